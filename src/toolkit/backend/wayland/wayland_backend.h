// The back end on Wayland: the game's own client of the compositor. SDL 2.26's
// Wayland driver loads EGL and libdecor for every window and crashes on a
// keyboard without a keymap; showing pixels we compose ourselves needs none of
// that: xdg-shell toplevels, frames in shared memory, the seat's pointers and
// keyboards (xkbcommon), and the outputs the windows stand on.
#pragma once

#include <memory>

#include "backend/backend.h"

// Connects to the compositor of WAYLAND_DISPLAY; throws EToolkitError when none
// answers or it lacks what a window needs.
std::unique_ptr<Backend> MakeWaylandBackend();
