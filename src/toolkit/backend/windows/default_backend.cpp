// On Windows SDL is the window system's one way.
#include "../sdl/sdl_backend.h"

std::unique_ptr<Backend> MakeDefaultBackend()
{
    return MakeSdlBackend();
}
