// Where the file of a font family lies on this platform: fontconfig finds it
// on Linux (linux/font_files.cpp); on Windows the game's own font files lie
// beside the executable (windows/font_files.cpp).
#pragma once

#include <string>

struct FontFile {
    std::string path;  // UTF-8
    int index = 0;     // the face within the file
    bool syntheticBold = false;
};

// The file for the family in the weight asked for. A family that is missing
// falls back to a plain sans-serif; no font at all throws EToolkitError with a
// sentence for the player.
FontFile FindFontFile(const std::string& family, bool bold);
