// One band of X shared memory per window, the frame put through it in rows.
#include "x11_present.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>

#include "window_system.h"

namespace {

// Half a mebibyte: the X server copies a band of it in well under a
// millisecond, and its pages are touched once for the whole run.
constexpr int BandPixels = 512 * 1024 / 4;

// Set by the handler below while a segment is being attached.
bool attachRefused = false;

}  // namespace

struct X11Band::Shared {
    Display* display = nullptr;
    ::Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    XShmSegmentInfo segment{};
    XImage* image = nullptr;

    ~Shared() { Release(); }

    void Release()
    {
        if (image) {
            XShmDetach(display, &segment);
            // The image's data is the segment, which XDestroyImage must not free.
            image->data = nullptr;
            XDestroyImage(image);
            image = nullptr;
        }
        if (segment.shmaddr) shmdt(segment.shmaddr);
        segment = XShmSegmentInfo{};
    }

    // A segment of `width` x `rows` pixels attached to the X server, or false.
    bool Make(int width, int rows)
    {
        Release();
        image = XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &segment, unsigned(width),
                                unsigned(rows));
        if (!image) return false;
        // Our pixels are 32-bit words of 0x00RRGGBB in the processor's order.
        const bool ours = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                          image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
                          image->bytes_per_line == width * 4 &&
                          (image->byte_order == LSBFirst) == (std::endian::native == std::endian::little);
        segment.shmid = ours ? shmget(IPC_PRIVATE, std::size_t(image->bytes_per_line) * std::size_t(rows),
                                      IPC_CREAT | 0600)
                             : -1;
        if (segment.shmid < 0) {
            XDestroyImage(image);
            image = nullptr;
            return false;
        }
        void* address = shmat(segment.shmid, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1)) {
            shmctl(segment.shmid, IPC_RMID, nullptr);
            XDestroyImage(image);
            image = nullptr;
            segment = XShmSegmentInfo{};
            return false;
        }
        segment.shmaddr = image->data = static_cast<char*>(address);
        segment.readOnly = True;
        // A server that cannot reach our memory (a display across the network)
        // refuses the attach with an error, which must not reach the game's handler.
        XSync(display, False);
        attachRefused = false;
        const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) -> int {
            attachRefused = true;
            return 0;
        });
        const bool attached = XShmAttach(display, &segment);
        XSync(display, False);
        XSetErrorHandler(previous);
        // Marked for removal once attached: it goes with the last process that has it.
        shmctl(segment.shmid, IPC_RMID, nullptr);
        if (!attached || attachRefused) {
            image->data = nullptr;
            XDestroyImage(image);
            image = nullptr;
            shmdt(segment.shmaddr);
            segment = XShmSegmentInfo{};
            return false;
        }
        return true;
    }
};

std::unique_ptr<X11Band> X11Band::For(SDL_Window* window)
{
    const auto info = WindowSystemOf(window);
    if (!info || info->subsystem != SDL_SYSWM_X11) return nullptr;
    auto shared = std::make_unique<Shared>();
    shared->display = info->info.x11.display;
    shared->window = info->info.x11.window;
    if (!XShmQueryExtension(shared->display)) return nullptr;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(shared->display, shared->window, &attributes)) return nullptr;
    shared->visual = attributes.visual;
    shared->depth = attributes.depth;
    // A first segment tells whether the server takes ours and reads our pixels.
    if (!shared->Make(1, 1)) return nullptr;
    shared->gc = XCreateGC(shared->display, shared->window, 0, nullptr);
    if (!shared->gc) return nullptr;
    return std::unique_ptr<X11Band>(new X11Band(std::move(shared)));
}

X11Band::X11Band(std::unique_ptr<Shared> shared) : shared_(std::move(shared)), width_(1), size_(1) {}

X11Band::~X11Band()
{
    if (!shared_) return;
    shared_->Release();
    if (shared_->gc) XFreeGC(shared_->display, shared_->gc);
}

int X11Band::RowsFor(int width)
{
    return std::max(1, BandPixels / std::max(width, 1));
}

int X11Band::Fit(int width)
{
    const int rows = RowsFor(width);
    if (width == width_ && width * rows == size_) return size_;
    if (!shared_->Make(width, rows)) {
        width_ = size_ = 0;
        return 0;
    }
    width_ = width;
    size_ = width * rows;
    at_ = next_ = 0;
    return size_;
}

TBitmap* X11Band::Pixels(const TRect& area)
{
    const int width = area.Right - area.Left;
    const int height = area.Bottom - area.Top;
    if (!shared_->image || width <= 0 || height <= 0 || width > width_ || height > size_ / width)
        return nullptr;
    // Only a part that would reach pixels the X server may not have read yet
    // waits for it, once for the whole band.
    if (next_ + width * height > size_) {
        XSync(shared_->display, False);
        unsent_ = false;
        next_ = 0;
    }
    at_ = next_;
    next_ += width * height;
    view_.UsePixels(reinterpret_cast<TColor*>(shared_->image->data) + at_, width, height, width);
    return &view_;
}

void X11Band::Put(const TRect& area)
{
    const int width = area.Right - area.Left;
    const int height = area.Bottom - area.Top;
    if (!shared_->image || width <= 0 || height <= 0 || width > width_ || height > size_ / width) return;
    // The part as an image of its own, lying at its place in the segment.
    XImage part = *shared_->image;
    part.width = width;
    part.height = height;
    part.bytes_per_line = width * 4;
    part.data = shared_->image->data + std::size_t(at_) * 4;
    XShmPutImage(shared_->display, shared_->window, shared_->gc, &part, 0, 0, area.Left, area.Top,
                 unsigned(width), unsigned(height), False);
    unsent_ = true;
}

void X11Band::Flush()
{
    if (!unsent_) return;
    XFlush(shared_->display);
    unsent_ = false;
}
