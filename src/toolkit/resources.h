// Files compiled into the executable: button faces, the crosshair, the icon.
#pragma once

#include <cstddef>
#include <string>

struct TResource {
    const char* Name;
    const unsigned char* Data;
    std::size_t Size;
};

// The resource of that name, or null. The table is made by the build from res/.
const TResource* FindResource(const std::string& name);
