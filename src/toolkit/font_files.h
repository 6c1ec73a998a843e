// Where the file of a font family lies on this platform: fontconfig finds it
// on Linux (font_files_linux.cpp); on Windows the game's own font files lie
// beside the executable (font_files_windows.cpp), in a browser in the page's
// data file (font_files_emscripten.cpp), named by the table in font_files.cpp.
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

// The name of the font file the game brings for the family in the weight asked
// for, where it cannot count on the system's fonts (Windows, a browser): any family it
// does not name gets the plain sans-serif.
const char* BundledFontFile(const std::string& family, bool bold);
