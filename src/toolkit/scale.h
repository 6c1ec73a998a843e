// The screen's units and the device's pixels under them: one rounding of unit
// edges to device edges, used by every drawing so that neighbours tile.
#pragma once

#include <cmath>
#include <cstdint>

#include "graphics.h"

// Device pixels per unit of the screen. Unit edge u lies on device edge
// round(u × factor), halves upwards: a rectangle's device pixels are those
// between the device edges of its own edges, so rectangles that share an edge in
// units share it on the device, with no gap and no overlap at any scale.
class TScale {
public:
    TScale() = default;
    explicit TScale(double factor) : factor_(factor > 0 && std::isfinite(factor) ? factor : 1) {}

    double Factor() const { return factor_; }
    bool IsOne() const { return factor_ == 1; }

    // The device edge of unit edge u.
    int Edge(int u) const { return IsOne() ? u : int(std::floor(double(u) * factor_ + 0.5)); }
    // The same for edges beyond the int range, where a drawing placed near its end still clips.
    std::int64_t Edge(std::int64_t u) const
    {
        return IsOne() ? u : std::int64_t(std::floor(double(u) * factor_ + 0.5));
    }
    // Device pixels a length of units takes from unit edge 0.
    int Length(int units) const { return Edge(units); }
    TRect Device(const TRect& r) const
    {
        return IsOne() ? r : Rect(Edge(r.Left), Edge(r.Top), Edge(r.Right), Edge(r.Bottom));
    }
    // The unit pixel that device pixel d shows: the last unit whose edge lies at or before it.
    int UnitAt(int d) const
    {
        if (IsOne()) return d;
        int u = int(std::floor((double(d) + 0.5) / factor_));
        while (Edge(u) > d) --u;
        while (Edge(u + 1) <= d) ++u;
        return u;
    }
    // The least rectangle of units whose device rectangle holds `device`.
    TRect UnitsCovering(const TRect& device) const
    {
        if (IsOne() || IsEmpty(device)) return device;
        return Rect(UnitAt(device.Left), UnitAt(device.Top), UnitAt(device.Right - 1) + 1,
                    UnitAt(device.Bottom - 1) + 1);
    }

    friend bool operator==(const TScale&, const TScale&) = default;

private:
    double factor_ = 1;
};
