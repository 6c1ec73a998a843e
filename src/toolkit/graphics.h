// Pictures: 32-bit bitmaps and JPEG pictures decoded on first use.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "errors.h"

class TCanvas;

// Every object of the toolkit and of the game derives from TObject, so that an
// event handler can be given its sender.
class TObject {
public:
    virtual ~TObject() = default;
};

// A colour as 0x00RRGGBB. Colours are compared exactly.
using TColor = std::uint32_t;

constexpr TColor MakeColor(int r, int g, int b)
{
    return (TColor(r & 0xFF) << 16) | (TColor(g & 0xFF) << 8) | TColor(b & 0xFF);
}
constexpr int RedOf(TColor c)
{
    return int((c >> 16) & 0xFF);
}
constexpr int GreenOf(TColor c)
{
    return int((c >> 8) & 0xFF);
}
constexpr int BlueOf(TColor c)
{
    return int(c & 0xFF);
}

constexpr TColor clBlack = MakeColor(0, 0, 0);
constexpr TColor clWhite = MakeColor(255, 255, 255);
constexpr TColor clRed = MakeColor(255, 0, 0);
constexpr TColor clBlue = MakeColor(0, 0, 255);
// The colour the system draws window text in.
constexpr TColor clWindowText = clBlack;

// A rectangle; Right and Bottom are exclusive. Right < Left mirrors a stretched
// picture left to right, Bottom < Top upside down.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Rect(int left, int top, int right, int bottom)
{
    return TRect{left, top, right, bottom};
}

// Whether the rectangle holds no pixel.
inline bool IsEmpty(const TRect& r)
{
    return r.Left >= r.Right || r.Top >= r.Bottom;
}

// The part the two rectangles share; empty (all zero) when they do not meet.
inline TRect Intersect(const TRect& a, const TRect& b)
{
    const TRect r = Rect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                         std::min(a.Bottom, b.Bottom));
    return IsEmpty(r) ? TRect{} : r;
}

class TBitmap;

// How a transparent picture finds its key colour.
enum class TTransparentMode {
    Auto,  // the colour of the bottom-left pixel at the time of drawing
    Fixed  // the colour given to SetTransparentColor
};

// Anything that can be drawn on a canvas.
class TGraphic : public TObject {
public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    bool Empty() const { return Width() <= 0 || Height() <= 0; }

    // The pixels to draw from; a JPEG decodes itself here the first time.
    // Null for a picture that has nothing to show.
    virtual const TBitmap* Pixels() = 0;
    // For a picture whose pixels never change once made (a decoded JPEG): where the
    // canvas keeps the whole picture stretched to the size it was last drawn at,
    // smaller than itself one way at least, since the background is drawn at the
    // same size every tick. Null for others.
    virtual TBitmap* StretchCache() { return nullptr; }
    // Told once the stretch cache holds the whole picture: a picture that can
    // make its pixels again lets them go, since drawings at that size read the
    // cache only.
    virtual void StretchCacheFilled() {}

    bool Transparent = false;
    TTransparentMode TransparentMode = TTransparentMode::Auto;
    // Setting a colour fixes the key; in Auto mode the getter reads the bottom-left pixel.
    void SetTransparentColor(TColor color);
    TColor TransparentColor();

    // Pictures of every kind alive in the program, so that a long run can show
    // that nothing piles up.
    static std::size_t Alive() { return LiveCount::alive; }

private:
    struct LiveCount {
        LiveCount() { ++alive; }
        LiveCount(const LiveCount&) { ++alive; }
        LiveCount& operator=(const LiveCount&) = default;
        ~LiveCount() { --alive; }
        static inline std::size_t alive = 0;
    };
    TColor fixedKey_ = clWhite;
    LiveCount counted_;
};

// A picture of 32-bit pixels, stored top-down.
class TBitmap : public TGraphic {
public:
    TBitmap();
    TBitmap(int width, int height);  // filled white
    ~TBitmap() override;
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    const TBitmap* Pixels() override { return Empty() ? nullptr : this; }

    // Resizes and fills white.
    void SetSize(int width, int height);

    // Draws on pixels owned elsewhere (a window's) instead of its own, rows
    // `stride` pixels apart; they must outlive the use. SetSize, a load or an
    // assignment gives the bitmap pixels of its own again.
    void UsePixels(TColor* pixels, int width, int height, int stride);
    // Shows the pixels of `area` of `whole` in place, as UsePixels does: the
    // area's columns and its top row must lie within it, and rows past its
    // bottom are left out. False, showing nothing, when the area is elsewhere.
    bool UseArea(TBitmap& whole, const TRect& area);
    // Pixels from one row to the next.
    int Stride() const { return borrowed_ ? stride_ : width_; }

    // Reads a BMP of any depth, header and compression; throws ELoadError, also
    // for a picture too large for the memory budget of one picture.
    void LoadFromFile(const std::string& fileName);
    // The same from bytes in memory; the name only labels the error.
    void LoadFromMemory(const void* data, std::size_t size, const std::string& name);
    // A picture compiled into the executable (see resources.h); throws ELoadError.
    void LoadFromResourceName(const std::string& name);
    // The resource the pixels were loaded from, while nothing has changed them
    // since; empty otherwise. The program may hold the same picture drawn for
    // other scales beside it (LoadScaledResource).
    std::string LoadedResource() const { return version_ == resourceVersion_ ? resource_ : std::string(); }

    // A row to write counts as a change (see Version); reading takes a const bitmap.
    TColor* ScanLine(int y)
    {
        ChangedWhole();
        return First() + std::size_t(y) * std::size_t(Stride());
    }
    const TColor* ScanLine(int y) const { return First() + std::size_t(y) * std::size_t(Stride()); }
    TColor Pixel(int x, int y) const { return ScanLine(y)[x]; }
    void SetPixel(int x, int y, TColor c) { ScanLine(y)[x] = c; }

    // Grows whenever the pixels may have changed, so that a window recomposes
    // a picture only when it has been drawn on. Together with the address of
    // the pixels (a load puts new ones in place) it tells one state from another.
    std::uint64_t Version() const { return version_; }

    // For drawing within `area` (inside the bitmap, not empty): its top-left pixel,
    // rows Stride() apart. Only the area counts as changed.
    TColor* DrawArea(const TRect& area);
    // The areas drawn on through DrawArea since the last call, or nothing when any
    // pixel may have changed since: a row handed out by ScanLine, new pixels, or
    // too many areas to keep apart. A new bitmap counts as changed whole.
    std::optional<std::vector<TRect>> TakeChangedAreas();

    // A canvas that draws on this bitmap (made by the canvas's own file, which
    // knows how to draw; the bitmap only keeps it).
    TCanvas* Canvas();

private:
    void ChangedWhole()
    {
        ++version_;
        changedWhole_ = true;
    }
    TColor* First() { return borrowed_ ? borrowed_ : pixels_.data(); }
    const TColor* First() const { return borrowed_ ? borrowed_ : pixels_.data(); }

    int width_ = 0;
    int height_ = 0;
    std::vector<TColor> pixels_;
    TColor* borrowed_ = nullptr;
    int stride_ = 0;
    std::uint64_t version_ = 0;
    bool changedWhole_ = true;
    std::vector<TRect> changedAreas_;
    std::string resource_;
    std::uint64_t resourceVersion_ = ~std::uint64_t(0);
    std::unique_ptr<TCanvas, void (*)(TCanvas*)> canvas_{nullptr, nullptr};
};

// The resource `name` as the program holds it drawn for a scale: the picture
// drawn for the least scale at or above `scale` (or for the greatest there is),
// named "NAME@SCALE" beside the one for scale 1 ("BUTTON_START@1.5"), with the
// scale it was drawn for. Null when the program holds none for a scale above 1.
struct TScaledPicture {
    std::unique_ptr<TBitmap> Picture;
    double Scale = 1;
};
TScaledPicture LoadScaledResource(const std::string& name, double scale);

// Fills the part of the rectangle that lies on the bitmap with the colour.
void Fill(TBitmap& bitmap, const TRect& rect, TColor color);

// A JPEG picture: the header is read and checked at load; the image is decoded
// in full at the first drawing only, and kept until it is held stretched to a
// smaller size (a 2560 x 1440 picture takes 14 MiB, more than a full HD field it
// is stretched to); one drawn larger both ways is drawn from these pixels.
// The file's bytes stay, to decode it again for a drawing at another size.
class TJPEGImage : public TGraphic {
public:
    TJPEGImage();
    ~TJPEGImage() override;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    const TBitmap* Pixels() override;

    // Throws ELoadError when the file has no readable JPEG header or would not
    // decode within the memory budget of one picture.
    void LoadFromFile(const std::string& fileName);
    // The same from bytes in memory, which are copied; the name only labels the error.
    void LoadFromMemory(const void* data, std::size_t size, const std::string& name);

    // Whether the image has been decoded yet, and whether its decoded pixels are
    // still held (tests look at them).
    bool Decoded() const { return decodedOnce_; }
    bool HoldsDecoded() const { return decoded_ != nullptr; }

    TBitmap* StretchCache() override { return &stretched_; }
    void StretchCacheFilled() override { decoded_.reset(); }

private:
    void Load(std::vector<unsigned char> bytes, const std::string& name);

    int width_ = 0;
    int height_ = 0;
    std::string fileName_;
    std::vector<unsigned char> data_;
    std::unique_ptr<TBitmap> decoded_;
    bool decodedOnce_ = false;
    TBitmap stretched_;
};
