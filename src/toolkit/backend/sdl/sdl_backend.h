// The SDL back end: X11 on Linux, and Windows.
#pragma once

#include <memory>

#include "backend/backend.h"

// Starts SDL's video; throws EToolkitError when there is no display to show on.
std::unique_ptr<Backend> MakeSdlBackend();
