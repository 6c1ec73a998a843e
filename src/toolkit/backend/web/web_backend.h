// The back end in a browser: each window a canvas over the page, the page's
// viewport the screen.
#pragma once

#include <memory>

#include "backend/backend.h"

std::unique_ptr<Backend> MakeWebBackend();
