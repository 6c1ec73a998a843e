// Reading the X11 desktop's scale from GDK_SCALE and the X resources.
#include "x11_scale.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace x11 {

namespace {

// Beyond this the screen would be a few dozen units across: a mistyped value.
constexpr double MostScale = 8;
constexpr double UnscaledDpi = 96;

std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A number that is all of `text`, but for spaces around it.
std::optional<double> NumberIn(std::string_view text)
{
    const std::string number(Trimmed(text));
    if (number.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(number.c_str(), &end);
    if (errno != 0 || end != number.c_str() + number.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// GTK reads GDK_SCALE as a whole number, the digits before any fraction
// ("1.5" is 1), as atol does.
std::optional<double> GdkScale(const char* text)
{
    if (!text) return std::nullopt;
    const std::string_view value = Trimmed(text);
    std::size_t digits = 0;
    while (digits < value.size() && value[digits] >= '0' && value[digits] <= '9') ++digits;
    if (digits == 0 || digits > 3) return std::nullopt;
    const std::string_view rest = value.substr(digits);
    if (!rest.empty() && (rest[0] != '.' || !NumberIn(value))) return std::nullopt;
    const double scale = std::atoi(std::string(value.substr(0, digits)).c_str());
    if (scale < 1 || scale > MostScale) return std::nullopt;
    return scale;
}

// How closely a resource line's name matches Xft's dpi, as the resource
// manager ranks them: the full name before a loose one, `*dpi` last; 0 when
// it is another resource.
int DpiMatch(std::string_view name)
{
    if (name == "Xft.dpi") return 3;
    if (name == "Xft*dpi" || name == "*Xft.dpi" || name == "*Xft*dpi") return 2;
    if (name == "*dpi") return 1;
    return 0;
}

std::optional<double> XftDpi(const char* resources)
{
    if (!resources) return std::nullopt;
    std::string_view text = resources;
    std::optional<double> dpi;
    int best = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const int match = DpiMatch(Trimmed(line.substr(0, colon)));
        if (match == 0 || match < best) continue;
        best = match;
        dpi = NumberIn(line.substr(colon + 1));
    }
    if (!dpi || *dpi <= 0 || *dpi > MostScale * UnscaledDpi) return std::nullopt;
    return *dpi;
}

}  // namespace

double DesktopScale(const char* gdkScale, const char* resources)
{
    if (const auto scale = GdkScale(gdkScale)) return *scale;
    if (const auto dpi = XftDpi(resources)) return std::max(*dpi / UnscaledDpi, 1.0);
    return 1;
}

}  // namespace x11
