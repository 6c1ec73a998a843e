// Watches a rectangle of the screen and prints the time (seconds since 1970,
// as the shell's EPOCHREALTIME) and how many pixels of one colour it holds, each
// time the places of that colour's pixels change, until it is stopped. The game
// draws its countdown in pure red and the cases mark the hit flash in a colour
// of its own, so this tells how fast the seconds go by, or that a flash came,
// without the cost of a screenshot tool in the loop: a flash lasts three ticks,
// which a burst of screenshots on a busy machine can miss.
//   watch_colour RRGGBB X Y WIDTH HEIGHT
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: watch_colour RRGGBB X Y WIDTH HEIGHT\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "watch_colour: cannot open the display\n");
        return 1;
    }
    const unsigned long colour = std::strtoul(argv[1], nullptr, 16);
    const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
    const unsigned width = unsigned(std::atoi(argv[4])), height = unsigned(std::atoi(argv[5]));
    const Window root = DefaultRootWindow(display);
    std::uint64_t last = 0;
    bool first = true;
    for (;;) {
        XImage* image = XGetImage(display, root, x, y, width, height, AllPlanes, ZPixmap);
        if (!image) return 1;
        std::uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a over the colour's places
        unsigned long count = 0;
        for (unsigned row = 0; row < height; ++row)
            for (unsigned column = 0; column < width; ++column)
                if ((XGetPixel(image, int(column), int(row)) & 0xFFFFFF) == colour) {
                    hash ^= row * width + column;
                    hash *= 0x100000001B3ull;
                    ++count;
                }
        XDestroyImage(image);
        if (first || hash != last) {
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::printf("%.3f %lu\n", std::chrono::duration<double>(now).count(), count);
            std::fflush(stdout);
        }
        first = false;
        last = hash;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
