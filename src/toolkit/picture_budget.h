// What the picture loaders share: the memory one picture may cost, and reading a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Changed on purpose: the original loaded whatever its library could, so a file could exhaust its memory.
// A player may drop any file in under a picture's name, and a few bytes can
// claim a huge picture. Loading and first drawing any one picture must keep the
// whole program under this many bytes resident at its peak.
constexpr std::int64_t PictureBudgetBytes = 400'000'000;
// What the program holds besides the picture: code, SDL, fonts, the other
// pictures and the window's frames at full HD.
constexpr std::int64_t ProgramBytes = 100'000'000;
// What is left for the picture itself.
constexpr std::int64_t PictureBytes = PictureBudgetBytes - ProgramBytes;
// At its peak a picture is held twice at 4 bytes a pixel at most: as read (the
// file's bytes or SDL's picture) and as our 32-bit copy, beside a few megabytes
// of rows and tables. So 36 megapixels; 8K (7680 x 4320) is 33.2.
constexpr std::int64_t MaxPicturePixels = 36'000'000;
static_assert(MaxPicturePixels * 8 + (8 << 20) <= PictureBytes);
// The largest file worth reading: a 32-bit picture at the largest size, plus headers.
constexpr std::int64_t MaxPictureFileBytes = MaxPicturePixels * 4 + (1 << 20);

// Checks the first bytes of a file, given with the file's size, and throws
// ELoadError when the file cannot hold a picture within the budget.
using HeadCheck =
    std::function<void(const unsigned char* head, std::size_t headSize, std::uintmax_t fileSize)>;
// How many bytes a HeadCheck is given (fewer for a shorter file): every header a picture has.
constexpr std::size_t PictureHeadBytes = 256;

// The whole file, or ELoadError naming it: missing, not a regular file, larger
// than MaxPictureFileBytes, unreadable, or refused by `checkHead`, which sees
// the head before the rest is read, so that a huge claim is refused at once.
std::vector<unsigned char> ReadPictureFile(const std::string& fileName, const HeadCheck& checkHead = {});

// Why a picture of width x height is refused, or empty when its pixels fit the budget.
std::string PixelsOverBudget(const char* kind, std::int64_t width, std::int64_t height);
