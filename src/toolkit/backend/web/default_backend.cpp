// In a browser the page is the one window system.
#include "web_backend.h"

std::unique_ptr<Backend> MakeDefaultBackend()
{
    return MakeWebBackend();
}
