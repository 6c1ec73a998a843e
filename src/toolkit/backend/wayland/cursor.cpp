// The pointer's picture on the program's windows: the game's own cursor drawn
// into a buffer of ours, or a standard one looked up in the cursor theme, at
// the scale of the window it is over.
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "wayland_client.h"

namespace wayland {

wl_cursor_theme* WaylandBackend::Theme(int scale)
{
    if (auto it = themes_.find(scale); it != themes_.end()) return it->second;
    const char* sizeText = std::getenv("XCURSOR_SIZE");
    int size = sizeText ? std::atoi(sizeText) : 0;
    if (size <= 0) size = 24;
    wl_cursor_theme* theme = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), size * scale, shm_);
    themes_[scale] = theme;
    return theme;
}

std::optional<CursorBuffer> WaylandBackend::PictureCursor(const TCursorImage& image, int scale)
{
    // The picture comes at the device's pixels of the window's scale, image.Scale
    // of them to a unit, and the cursor's surface takes a whole scale only: each
    // of its pixels shows the picture's pixel under it, so that the pointer has
    // the size it has on a screen of scale 1. Wayland cannot invert what lies
    // under the pointer: those pixels are black.
    const double perUnit = image.Scale > 0 ? image.Scale : 1;
    CursorBuffer cursor;
    cursor.width = int(std::lround(image.Width / perUnit * scale));
    cursor.height = int(std::lround(image.Height / perUnit * scale));
    const std::size_t bytes = std::size_t(cursor.width) * std::size_t(cursor.height) * 4;
    void* memory = MAP_FAILED;
    const int fd = SharedMemory(bytes, &memory);
    if (fd < 0) return std::nullopt;
    auto* pixels = static_cast<std::uint32_t*>(memory);
    for (int y = 0; y < cursor.height; ++y)
        for (int x = 0; x < cursor.width; ++x) {
            std::uint32_t argb = 0;
            const int px = std::min(int(x * perUnit / scale), image.Width - 1);
            const int py = std::min(int(y * perUnit / scale), image.Height - 1);
            switch (image.At(px, py)) {
                case TCursorImage::Black:
                case TCursorImage::Invert:
                    argb = 0xFF000000;
                    break;
                case TCursorImage::White:
                    argb = 0xFFFFFFFF;
                    break;
                case TCursorImage::Clear:
                    break;
            }
            pixels[std::size_t(y) * std::size_t(cursor.width) + std::size_t(x)] = argb;
        }
    munmap(memory, bytes);
    wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, std::int32_t(bytes));
    cursor.buffer = wl_shm_pool_create_buffer(pool, 0, cursor.width, cursor.height, cursor.width * 4,
                                              WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    cursor.hotX = int(std::lround(image.HotX / perUnit));
    cursor.hotY = int(std::lround(image.HotY / perUnit));
    cursor.own = true;
    return cursor;
}

std::optional<CursorBuffer> WaylandBackend::ThemeCursor(TCursor id, int scale)
{
    wl_cursor_theme* theme = Theme(scale);
    if (!theme) return std::nullopt;
    // Themes name their pictures after X11's cursor font or after CSS.
    const char* names[3] = {"left_ptr", "default", nullptr};
    if (id == crHandPoint) names[0] = "hand2", names[1] = "pointer";
    if (id == crCross) names[0] = "crosshair", names[1] = "cross";
    wl_cursor* found = nullptr;
    for (const char* name : names)
        if (name && !found) found = wl_cursor_theme_get_cursor(theme, name);
    if (!found) found = wl_cursor_theme_get_cursor(theme, "left_ptr");
    if (!found || found->image_count == 0) return std::nullopt;
    wl_cursor_image* image = found->images[0];
    CursorBuffer cursor;
    cursor.buffer = wl_cursor_image_get_buffer(image);
    cursor.width = int(image->width);
    cursor.height = int(image->height);
    cursor.hotX = int(image->hotspot_x) / scale;
    cursor.hotY = int(image->hotspot_y) / scale;
    return cursor;
}

void WaylandBackend::ApplyCursor(Seat& seat)
{
    Window* w = WindowOf(seat.pointerOver);
    if (!seat.pointer || !w) return;
    const int scale = w->fillsScreen ? int(std::ceil(ScaleOf(*w).scale)) : 1;
    if (!seat.cursorSurface) seat.cursorSurface = wl_compositor_create_surface(compositor_);
    const std::optional<CursorBuffer> cursor =
        cursorImage_ ? PictureCursor(*cursorImage_, scale) : ThemeCursor(cursorId_, scale);
    if (!cursor || !cursor->buffer) return;
    if (compositorVersion_ >= 3) wl_surface_set_buffer_scale(seat.cursorSurface, scale);
    wl_surface_attach(seat.cursorSurface, cursor->buffer, 0, 0);
    wl_surface_damage(seat.cursorSurface, 0, 0, cursor->width, cursor->height);
    wl_surface_commit(seat.cursorSurface);
    wl_pointer_set_cursor(seat.pointer, seat.enterSerial, seat.cursorSurface, cursor->hotX, cursor->hotY);
    // The one it replaces is no longer shown once this commit is.
    if (seat.cursorBuffer) wl_buffer_destroy(seat.cursorBuffer);
    seat.cursorBuffer = cursor->own ? cursor->buffer : nullptr;
}

void WaylandBackend::SetCursor(TCursor id, const TCursorImage* image)
{
    cursorId_ = id;
    if (image)
        cursorImage_ = *image;
    else
        cursorImage_.reset();
    for (auto& s : seats_) ApplyCursor(*s);
    wl_display_flush(display_);
}

}  // namespace wayland
