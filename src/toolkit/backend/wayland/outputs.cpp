// The outputs and the scales: what each output tells of its mode and scale,
// which outputs a window stands on, the scale the compositor prefers for it,
// and from all that the screen's size and how a window's surface is scaled.
#include <algorithm>

#include "wayland_client.h"

namespace wayland {

const wl_output_listener outputListener = {
    [](void* data, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
       const char*, const char*, std::int32_t transform) {
        // The odd transforms turn the output by a quarter, flipped or not.
        static_cast<Output*>(data)->turned = transform % 2 == 1;
    },
    [](void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t) {
        auto* o = static_cast<Output*>(data);
        if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
        o->width = width;
        o->height = height;
    },
    [](void* data, wl_output*) {
        auto* o = static_cast<Output*>(data);
        o->backend->OutputChanged();
    },
    [](void* data, wl_output*, std::int32_t scale) {
        static_cast<Output*>(data)->scale = std::max(scale, 1);
    },
    [](void* data, wl_output*, const char* name) { static_cast<Output*>(data)->label = name; },
    [](void*, wl_output*, const char*) {},
};

const wl_surface_listener surfaceListener = {
    [](void* data, wl_surface*, wl_output* output) {
        auto* w = static_cast<Window*>(data);
        w->backend->Entered(*w, output, true);
    },
    [](void* data, wl_surface*, wl_output* output) {
        auto* w = static_cast<Window*>(data);
        w->backend->Entered(*w, output, false);
    },
};

const wp_fractional_scale_v1_listener fractionalListener = {
    [](void* data, wp_fractional_scale_v1*, std::uint32_t scale) {
        auto* w = static_cast<Window*>(data);
        w->backend->PreferredScale(*w, scale);
    },
};

void WaylandBackend::OutputChanged()
{
    UpdateScreen();
}

void WaylandBackend::PreferredScale(Window& w, std::uint32_t scale)
{
    w.preferredScale = int(scale);
    UpdateScreen();
}

void WaylandBackend::Entered(Window& w, wl_output* output, bool on)
{
    for (auto& o : outputs_) {
        if (o->output != output) continue;
        std::erase(w.outputs, o.get());
        if (on) w.outputs.push_back(o.get());
    }
    UpdateScreen();
}

ScaleFacts WaylandBackend::FactsOf(const Window& w) const
{
    ScaleFacts facts;
    facts.unitsWide = w.logicalWidth;
    facts.unitsHigh = w.logicalHeight;
    for (const Output* o : w.outputs) facts.outputScale = std::max(facts.outputScale, o->scale);
    if (w.outputs.empty() && w.guessed) facts.outputScale = w.guessed->scale;
    const Output* on = !w.outputs.empty() ? w.outputs.back() : w.guessed;
    if ((facts.unitsWide <= 0 || facts.unitsHigh <= 0) && on) {
        // Left to us: the output's size in the compositor's units.
        facts.unitsWide = UnitsOfOutput(on->Wide(), on->scale);
        facts.unitsHigh = UnitsOfOutput(on->High(), on->scale);
    }
    if (on) {
        facts.modeWide = on->Wide();
        facts.modeHigh = on->High();
    }
    facts.viewport = w.viewport != nullptr;
    facts.preferred = w.fractional ? w.preferredScale : 0;
    return facts;
}

SurfaceScale WaylandBackend::ScaleOf(const Window& w) const
{
    if (!w.fillsScreen) {
        SurfaceScale own;
        own.bufferWidth = w.width;
        own.bufferHeight = w.height;
        return own;
    }
    return ChooseSurfaceScale(FactsOf(w));
}

std::pair<int, int> WaylandBackend::UnitsOf(const Window& w) const
{
    if (!w.fillsScreen) return {w.width, w.height};
    const ScaleFacts facts = FactsOf(w);
    return {facts.unitsWide, facts.unitsHigh};
}

void WaylandBackend::UpdateScreen()
{
    // The screen is what the window that fills it is given.
    Window* fill = nullptr;
    for (auto& [id, w] : windows_)
        if (w->fillsScreen) fill = w.get();
    if (!fill) return;
    // Before the window stands on an output, the output whose size in the
    // compositor's units it was given is the one it will stand on.
    if (fill->outputs.empty()) {
        fill->guessed = outputs_.empty() ? nullptr : outputs_.front().get();
        for (auto& o : outputs_)
            if (UnitsOfOutput(o->Wide(), o->scale) == fill->logicalWidth &&
                UnitsOfOutput(o->High(), o->scale) == fill->logicalHeight) {
                fill->guessed = o.get();
                break;
            }
    }
    // A new scale of the same units changes no layout, but what is shown must
    // be drawn and told at the new scale at once.
    if (fill->shown && !fill->starved && ScaleChanged(*fill)) {
        fill->lost = true;
        BackendEvent repaint;
        repaint.kind = BackendEvent::Repaint;
        repaint.window = fill->id;
        Push(repaint);
    }
    // The screen is in the compositor's units; the frames are at real pixels.
    const ScaleFacts facts = FactsOf(*fill);
    const int width = facts.unitsWide;
    const int height = facts.unitsHigh;
    if (width <= 0 || height <= 0 || (width == screenWidth_ && height == screenHeight_)) return;
    screenWidth_ = width;
    screenHeight_ = height;
    BackendEvent event;
    event.kind = BackendEvent::ScreenChange;
    Push(event);
}

}  // namespace wayland
