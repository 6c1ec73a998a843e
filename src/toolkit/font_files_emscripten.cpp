// Font files in the browser: the page's data file brings the game's own, cut
// down to the letters it draws, into /fonts/ of the program's file system.
#include <sys/stat.h>

#include "errors.h"
#include "font_files.h"

// The tests under node name the build's copy of the whole fonts instead.
#ifndef LICE_FONT_FOLDER
#define LICE_FONT_FOLDER "/fonts/"
#endif

FontFile FindFontFile(const std::string& family, bool bold)
{
    FontFile found;
    found.path = std::string(LICE_FONT_FOLDER) + BundledFontFile(family, bold);
    struct stat file;
    if (stat(found.path.c_str(), &file) != 0)
        throw EToolkitError("No font could be found: the file " + found.path +
                            " did not come with the page. Load the page again.");
    return found;
}
