// Pointers and the window icon compiled into the program.
#include "cursors.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "resources.h"
#include "text_lines.h"

// Turns pointers written as rows of characters into pixel images, fits them to a device scale, and
// loads pointers and icons from the program's resources. A named pointer is looked up, its bytes
// are read as text and checked, and only then are the rows made into pixels, so the conversion
// itself does no checking. Scaling is a separate step that leaves the source image untouched. A
// missing resource or malformed pointer text ends in an ELoadError carrying the name.
TCursorImage TCursorImage::FromText(const std::vector<std::string>& rows, int hotX, int hotY)
{
    TCursorImage image;
    image.Height = int(rows.size());
    image.Width = 0;
    for (const std::string& row : rows) image.Width = std::max(image.Width, int(row.size()));
    image.HotX = hotX;
    image.HotY = hotY;
    // Starting with every pixel clear pads rows shorter than the widest one on their right.
    image.Pixels.assign(std::size_t(image.Width) * std::size_t(image.Height), Clear);
    for (int y = 0; y < image.Height; ++y) {
        const std::string& row = rows[std::size_t(y)];
        for (int x = 0; x < int(row.size()); ++x) {
            Pixel p = Clear;
            switch (row[std::size_t(x)]) {
                case 'X':
                    p = Black;
                    break;
                case 'O':
                    p = White;
                    break;
                case '~':
                    p = Invert;
                    break;
                default:
                    p = Clear;
                    break;
            }
            image.Pixels[std::size_t(y) * std::size_t(image.Width) + std::size_t(x)] = p;
        }
    }
    return image;
}

TCursorImage ScaledCursor(const TCursorImage& image, const TScale& scale)
{
    if (scale.IsOne()) return image;
    TCursorImage scaled;
    scaled.Width = scale.Length(image.Width);
    scaled.Height = scale.Length(image.Height);
    scaled.HotX = scale.Edge(image.HotX);
    scaled.HotY = scale.Edge(image.HotY);
    // Multiplied rather than set, so scaling an already scaled picture keeps the total.
    scaled.Scale = image.Scale * scale.Factor();
    scaled.Pixels.resize(std::size_t(scaled.Width) * std::size_t(scaled.Height));
    // Each device pixel copies the unit it falls in: at scale 2 the width 32 becomes 64, and
    // device column 5 takes column 2. The limit to the last column and row guards against a
    // rounded size reaching past the source.
    for (int y = 0; y < scaled.Height; ++y)
        for (int x = 0; x < scaled.Width; ++x)
            scaled.Pixels[std::size_t(y) * std::size_t(scaled.Width) + std::size_t(x)] = image.At(
                std::min(scale.UnitAt(x), image.Width - 1), std::min(scale.UnitAt(y), image.Height - 1));
    return scaled;
}

namespace {

// Throws instead of returning null, so callers can use the result unchecked.
const TResource& Resource(const std::string& name)
{
    const TResource* resource = FindResource(name);
    if (!resource) throw ELoadError(name, "the program holds no resource of that name");
    return *resource;
}

// The text form kept beside the sources: "hotspot X Y", then 32 rows of 32
// characters as TCursorImage::FromText reads them.
TCursorImage ReadTextCursor(const std::string& text, const std::string& name)
{
    std::vector<std::string> lines = SplitLines(text);
    // The line feed that ends the last row starts no row of its own.
    if (lines.back().empty()) lines.pop_back();
    int hotX = -1, hotY = -1;
    char rest = 0;
    // The last conversion is there to fail: it catches anything but blanks after the two numbers.
    // "hotspot 3 4" yields 2 and passes, "hotspot 3 4 x" yields 3 and "hotspot 3" yields 1, and
    // both are refused.
    if (lines.empty() || std::sscanf(lines[0].c_str(), "hotspot %d %d %c", &hotX, &hotY, &rest) != 2)
        throw ELoadError(name, "the first line must be \"hotspot X Y\"");
    lines.erase(lines.begin());
    if (lines.size() != 32) throw ELoadError(name, "a pointer must have 32 rows");
    for (const std::string& row : lines)
        if (row.size() != 32 || row.find_first_not_of("X.O~") != std::string::npos)
            throw ELoadError(name, "every row must hold 32 of the characters X . O ~");
    // The numbers are read as signed, so negatives get this far and must be refused as well.
    if (hotX < 0 || hotX > 31 || hotY < 0 || hotY > 31)
        throw ELoadError(name, "the hot spot lies outside the pointer");
    return TCursorImage::FromText(lines, hotX, hotY);
}

}  // namespace

TCursorImage LoadCursorFromMemory(const void* data, std::size_t size, const std::string& name)
{
    // The length is passed explicitly, so the bytes need no terminating zero.
    return ReadTextCursor(std::string(static_cast<const char*>(data), size), name);
}

TCursorImage LoadCursorFromResource(const std::string& name)
{
    const TResource& resource = Resource(name);
    return LoadCursorFromMemory(resource.Data, resource.Size, name);
}

TBitmap LoadIconFromResource(const std::string& name)
{
    const TResource& resource = Resource(name);
    TBitmap icon;
    icon.LoadFromMemory(resource.Data, resource.Size, name);
    return icon;
}
