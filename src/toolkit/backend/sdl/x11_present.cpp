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
#include <utility>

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

X11Band::X11Band(std::unique_ptr<Shared> shared) : shared_(std::move(shared)) {}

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

Backend::Frame X11Band::Begin(int width, int height, bool lost, bool& serves)
{
    serves = true;
    if (width <= 0 || height <= 0) return {};
    const bool kept = !lost && width == width_ && height == height_;
    if (width != width_) {
        // A band of rows of the new width; one the X server refuses leaves the
        // window to SDL's surface.
        if (!shared_->Make(width, RowsFor(width))) {
            serves = false;
            width_ = 0;
            return {};
        }
        width_ = width;
        book_ = BandBook(width * RowsFor(width));
    }
    height_ = height;
    part_ = TRect{};
    return {width, height, 1, kept};
}

TBitmap* X11Band::Pixels(const TRect& area)
{
    PutPart();
    const int width = area.Right - area.Left;
    if (!shared_->image || width <= 0 || area.Bottom <= area.Top) return nullptr;
    const BandBook::Place place = book_.Take(width, area.Bottom - area.Top);
    if (place.rows <= 0) return nullptr;
    if (place.wait) XSync(shared_->display, False);
    at_ = place.offset;
    part_ = Rect(area.Left, area.Top, area.Right, area.Top + place.rows);
    view_.UsePixels(reinterpret_cast<TColor*>(shared_->image->data) + at_, width, place.rows, width);
    return &view_;
}

void X11Band::PutPart()
{
    const TRect to = std::exchange(part_, TRect{});
    const int width = to.Right - to.Left;
    const int height = to.Bottom - to.Top;
    if (!shared_->image || width <= 0 || height <= 0) return;
    // The part as an image of its own, lying at its place in the segment.
    XImage part = *shared_->image;
    part.width = width;
    part.height = height;
    part.bytes_per_line = width * 4;
    part.data = shared_->image->data + std::size_t(at_) * 4;
    XShmPutImage(shared_->display, shared_->window, shared_->gc, &part, 0, 0, to.Left, to.Top,
                 unsigned(width), unsigned(height), False);
    book_.Put();
}

void X11Band::End(const std::vector<TRect>&)
{
    PutPart();
}

void X11Band::Flush()
{
    if (book_.FlushBeforeWait()) XFlush(shared_->display);
}
