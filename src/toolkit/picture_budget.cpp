// What the picture loaders share: reading a whole file within the budget.
#include "picture_budget.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "graphics.h"

// Loads a file in two steps, so that a caller's check can refuse it from its head before memory
// for the whole is allocated. Failures found here are thrown as ELoadError with the file's name,
// while PixelsOverBudget returns its refusal as text and leaves the throwing to its caller.
std::vector<unsigned char> ReadPictureFile(const std::string& fileName, const HeadCheck& checkHead)
{
    // Every name is UTF-8: on Windows a plain string would be read in the
    // ANSI code page, which only the game's manifest makes UTF-8.
    const std::filesystem::path path(std::u8string(fileName.begin(), fileName.end()));
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // A missing file may also set the error code; it is let through here to get its own message
    // below.
    if (error && error != std::errc::no_such_file_or_directory) {
        throw ELoadError(fileName, "cannot reach the file: " + error.message());
    }
    if (!std::filesystem::exists(status)) throw ELoadError(fileName, "the file does not exist");
    if (!std::filesystem::is_regular_file(status)) throw ELoadError(fileName, "not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) throw ELoadError(fileName, "cannot read the file's size: " + error.message());
    if (size > std::uintmax_t(MaxPictureFileBytes))
        throw ELoadError(fileName, "the file is too large for a picture");

    std::ifstream in(path, std::ios::binary);
    if (!in) throw ELoadError(fileName, "cannot open the file");
    const auto read = [&](unsigned char* into, std::size_t count) {
        in.read(reinterpret_cast<char*>(into), std::streamsize(count));
        // A short read is a failure, for instance when the file shrank after its size was taken.
        if (std::size_t(in.gcount()) != count) throw ELoadError(fileName, "cannot read the file");
    };
    std::vector<unsigned char> head(std::min<std::size_t>(size, PictureHeadBytes));
    read(head.data(), head.size());
    if (checkHead) checkHead(head.data(), head.size(), size);
    // A file of up to 256 bytes is complete already, an empty one included; of 1000 bytes, 256 are
    // copied and 744 read.
    if (head.size() == size) return head;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    std::copy(head.begin(), head.end(), bytes.begin());
    read(bytes.data() + head.size(), bytes.size() - head.size());
    return bytes;
}

std::string PixelsOverBudget(const char* kind, std::int64_t width, std::int64_t height)
{
    // The limit itself passes: 6000 x 6000 is accepted, 6001 x 6000 is refused.
    if (width * height <= MaxPicturePixels) return {};
    return std::string("the ") + kind + " claims " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, more than the " + std::to_string(MaxPicturePixels) + " a picture may have";
}
