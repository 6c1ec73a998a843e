// Starts a program and measures how long its first frame takes to reach the X
// server: the time from fork to the moment a screen pixel takes a given colour.
//
//   first_frame X Y RRGGBB PROGRAM [ARGS...]
//
// Prints "pid N" as soon as the program runs and "first frame after T ms" once
// the pixel has the colour; it then leaves the program running and exits, so a
// script can go on measuring it. Exits with 1 when the program ends first or
// nothing shows within 20 s.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

double MonotonicMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

unsigned long PixelAt(Display* display, int x, int y)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return ~0ul;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFFul;
    XDestroyImage(image);
    return pixel;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: first_frame X Y RRGGBB PROGRAM [ARGS...]\n");
        return 2;
    }
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    const unsigned long want = std::strtoul(argv[3], nullptr, 16);
    // Connected before the program starts, so the connection costs the program nothing.
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "first_frame: cannot open the display\n");
        return 1;
    }
    if (PixelAt(display, x, y) == want) {
        std::fprintf(stderr, "first_frame: the pixel has the colour before the program starts\n");
        return 1;
    }

    const double start = MonotonicMs();
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        execvp(argv[4], argv + 4);
        std::perror("first_frame: exec");
        _exit(127);
    }
    std::printf("pid %d\n", int(child));
    std::fflush(stdout);

    // Polled every half millisecond: a one-pixel read costs the server microseconds.
    while (MonotonicMs() - start < 20000) {
        if (PixelAt(display, x, y) == want) {
            std::printf("first frame after %.1f ms\n", MonotonicMs() - start);
            return 0;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "first_frame: the program ended before its first frame\n");
            return 1;
        }
        usleep(500);
    }
    std::fprintf(stderr, "first_frame: no frame within 20 s\n");
    return 1;
}
