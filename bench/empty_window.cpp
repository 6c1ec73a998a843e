// The yardstick for the game's start: the least an SDL2 program does to show
// one full-screen frame on X11 as the game shows its own. A borderless window of
// the screen's size, its surface in X shared memory, filled with one colour and
// shown; it then waits for events until it is ended.
//
//   empty_window RRGGBB
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const Uint32 colour = argc > 1 ? Uint32(std::strtoul(argv[1], nullptr, 16)) : 0x999999u;
    // A window surface in shared memory, as the game asks for on X11.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "empty_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(0, &screen) != 0) {
        std::fprintf(stderr, "empty_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("empty", screen.x, screen.y, screen.w, screen.h, SDL_WINDOW_BORDERLESS);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) {
        std::fprintf(stderr, "empty_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_FillRect(surface, nullptr,
                 SDL_MapRGB(surface->format, Uint8(colour >> 16), Uint8(colour >> 8), Uint8(colour)));
    SDL_UpdateWindowSurface(window);
    for (SDL_Event e; SDL_WaitEvent(&e);)
        if (e.type == SDL_QUIT) break;
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
