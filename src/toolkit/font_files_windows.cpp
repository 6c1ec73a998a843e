// Font files on Windows: the game brings its own, beside the executable, so
// that it draws the same letters as on Linux whatever fonts the system has.
#include "font_files.h"

#include <windows.h>

#include "backend/windows/program_folder.h"
#include "errors.h"

namespace {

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
    const std::string name = BundledFontFile(family, bold);
    const std::wstring path = folder + std::wstring(name.begin(), name.end());
    FontFile found;
    found.path = Utf8(path);
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        throw EToolkitError("No font could be found: the file " + found.path +
                            " is missing. Unpack the whole zip of the game into one folder.");
    return found;
}
