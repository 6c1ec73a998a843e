/*
 * Forks a child that loads and draws one picture, then sends its figures back through a pipe as
 * one raw ChildMemory. The parent blocks on the pipe until the child has written or ended, then
 * reaps it. A load error leaves loaded at 0; without a whole record the parent returns the
 * defaults, where it is -1.
 */
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "canvas.h"
#include "child_memory.h"
#include "graphics.h"

bool ChildMemoryMeasured()
{
    return true;
}

ChildMemory LoadAndDrawInAChild(const std::string& path, bool isJpeg)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // Made before the first reading, so that the field isn't counted as growth caused by the
        // picture.
        TBitmap field(1920, 1080);
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        // Linux gives ru_maxrss in kilobytes.
        ChildMemory memory{usage.ru_maxrss * 1024L, 0, 0};
        try {
            std::unique_ptr<TGraphic> picture;
            if (isJpeg) {
                auto jpeg = std::make_unique<TJPEGImage>();
                jpeg->LoadFromFile(path);
                picture = std::move(jpeg);
            } else {
                auto bitmap = std::make_unique<TBitmap>();
                bitmap->LoadFromFile(path);
                picture = std::move(bitmap);
            }
            field.Canvas()->StretchDraw(Rect(1920, 0, 0, 1080), picture.get());
            memory.loaded = 1;
        } catch (const ELoadError&) {
        }
        ::getrusage(RUSAGE_SELF, &usage);
        memory.peakBytes = usage.ru_maxrss * 1024L;
        [[maybe_unused]] const auto written = ::write(pipeEnds[1], &memory, sizeof memory);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    ChildMemory memory;
    if (::read(pipeEnds[0], &memory, sizeof memory) != sizeof memory) memory = {};
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return memory;
}
