// Font files on Windows: the game brings its own, beside the executable, so
// that it draws the same letters as on Linux whatever fonts the system has.
#include "backend/font_files.h"

#include <windows.h>

#include "errors.h"
#include "program_folder.h"

namespace {

// What the game names, and the files that stand in for it: Liberation Sans
// has Arial's metrics, Lato's black face is the heaviest match for Arial
// Black, and DejaVu Sans is the plain sans-serif for any other family.
struct Face {
    const char* family;
    const char* regular;
    const char* bold;
};
const Face Faces[] = {
    {"Arial", "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"},
    {"Arial Black", "Lato-Black.ttf", "Lato-Black.ttf"},
};
const Face SansSerif = {"sans-serif", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};

std::string Utf8(const std::wstring& wide)
{
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

}  // namespace

FontFile FindFontFile(const std::string& family, bool bold)
{
    static const std::wstring folder = ProgramFolder();
    const Face* face = &SansSerif;
    for (const Face& f : Faces)
        if (family == f.family) face = &f;
    const std::string name = bold ? face->bold : face->regular;
    const std::wstring path = folder + std::wstring(name.begin(), name.end());
    FontFile found;
    found.path = Utf8(path);
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        throw EToolkitError("No font could be found: the file " + found.path +
                            " is missing. Unpack the whole zip of the game into one folder.");
    return found;
}
