// In the browser, until the canvas has a back end of its own, SDL's
// Emscripten video shows the game.
#include "../sdl/sdl_backend.h"

std::unique_ptr<Backend> MakeDefaultBackend()
{
    return MakeSdlBackend();
}
