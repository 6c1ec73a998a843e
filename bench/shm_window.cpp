// The yardstick for the game's start on Wayland: the least a client does to show
// one full-screen frame. An xdg-shell toplevel asks for the full-screen state,
// and at its first configure gets one wl_shm buffer of the size it was given,
// filled with one colour, attached and committed. It then waits until the
// compositor has shown the frame (the frame callback) and, unless told to stay,
// exits; a script that times the first frame from the screen tells it to stay.
//
//   shm_window RRGGBB [stay]      (WAYLAND_DISPLAY names the compositor)
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "xdg-shell-client-protocol.h"

namespace {

struct Client {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wmBase = nullptr;
    wl_surface* surface = nullptr;
    std::uint32_t colour = 0;
    int width = 0, height = 0;
    int outputWidth = 0, outputHeight = 0;
    bool configured = false, shown = false, closed = false;
};

// The output's mode, for a compositor whose first configure leaves the size to
// the client (sway's does, full screen or not).
void OutputGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    const char*, const char*, std::int32_t)
{
}
void OutputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
                std::int32_t)
{
    auto* client = static_cast<Client*>(data);
    if (flags & WL_OUTPUT_MODE_CURRENT) client->outputWidth = width, client->outputHeight = height;
}
const wl_output_listener outputListener = {OutputGeometry, OutputMode, nullptr, nullptr, nullptr, nullptr};

void Announce(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    auto* client = static_cast<Client*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        client->compositor =
            static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        client->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        client->wmBase =
            static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    else if (std::strcmp(interface, wl_output_interface.name) == 0 && client->outputWidth == 0)
        wl_output_add_listener(
            static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1)),
            &outputListener, client);
}
void Remove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener registryListener = {Announce, Remove};

void Ping(void*, xdg_wm_base* base, std::uint32_t serial)
{
    xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener wmBaseListener = {Ping};

void ToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*)
{
    auto* client = static_cast<Client*>(data);
    if (width > 0 && height > 0) client->width = width, client->height = height;
}
void ToplevelClose(void* data, xdg_toplevel*)
{
    static_cast<Client*>(data)->closed = true;
}
// Bound at version 1: the later events never come.
void ToplevelBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
void ToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener toplevelListener = {ToplevelConfigure, ToplevelClose, ToplevelBounds,
                                                ToplevelCapabilities};

void FrameDone(void* data, wl_callback* callback, std::uint32_t)
{
    static_cast<Client*>(data)->shown = true;
    wl_callback_destroy(callback);
}
const wl_callback_listener frameListener = {FrameDone};

// One buffer of the configured size in one colour, attached whole.
bool ShowFrame(Client& client)
{
    const int stride = client.width * 4;
    const std::size_t size = std::size_t(stride) * std::size_t(client.height);
    const int fd = memfd_create("shm_window", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, off_t(size)) != 0) return false;
    void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) return false;
    auto* row = static_cast<std::uint32_t*>(pixels);
    for (std::size_t i = 0; i < size / 4; ++i) row[i] = client.colour;
    wl_shm_pool* pool = wl_shm_create_pool(client.shm, fd, int(size));
    wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, client.width, client.height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_surface_attach(client.surface, buffer, 0, 0);
    wl_surface_damage(client.surface, 0, 0, client.width, client.height);
    wl_callback_add_listener(wl_surface_frame(client.surface), &frameListener, &client);
    wl_surface_commit(client.surface);
    return true;
}

void SurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial)
{
    auto* client = static_cast<Client*>(data);
    xdg_surface_ack_configure(surface, serial);
    if (client->configured) return;
    if (client->width <= 0) client->width = client->outputWidth, client->height = client->outputHeight;
    if (client->width <= 0) return;
    client->configured = true;
    if (!ShowFrame(*client)) {
        std::perror("shm_window: buffer");
        std::exit(1);
    }
}
const xdg_surface_listener surfaceListener = {SurfaceConfigure};

}  // namespace

int main(int argc, char** argv)
{
    Client client;
    client.colour = argc > 1 ? std::uint32_t(std::strtoul(argv[1], nullptr, 16)) : 0x999999u;
    const bool stay = argc > 2 && std::strcmp(argv[2], "stay") == 0;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "shm_window: cannot connect to the compositor\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &client);
    wl_display_roundtrip(display);
    wl_display_roundtrip(display);
    if (!client.compositor || !client.shm || !client.wmBase) {
        std::fprintf(stderr, "shm_window: the compositor lacks wl_compositor, wl_shm or xdg_wm_base\n");
        return 1;
    }
    xdg_wm_base_add_listener(client.wmBase, &wmBaseListener, nullptr);
    client.surface = wl_compositor_create_surface(client.compositor);
    xdg_surface* shell = xdg_wm_base_get_xdg_surface(client.wmBase, client.surface);
    xdg_surface_add_listener(shell, &surfaceListener, &client);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(shell);
    xdg_toplevel_add_listener(toplevel, &toplevelListener, &client);
    xdg_toplevel_set_fullscreen(toplevel, nullptr);
    wl_surface_commit(client.surface);
    while (!client.closed && (stay || !client.shown))
        if (wl_display_dispatch(display) < 0) break;
    wl_display_disconnect(display);
    return 0;
}
