// Font files through fontconfig, which knows every font the system has.
#include "font_files.h"

#include <fontconfig/fontconfig.h>

#include <memory>

#include "errors.h"

namespace {

const char* const NoFont =
    "No font could be found: install the packages fonts-liberation2 and fonts-dejavu-core.";

// Families the game names that Linux does not have, and what stands in for them.
// fontconfig alone maps "Arial Black" to a regular-weight face, so the heavy
// weight is asked for explicitly, with Lato's black face as the closest match.
struct StandIn {
    const char* family;
    const char* alternative;
    int weight;
};
const StandIn StandIns[] = {
    {"Arial Black", "Lato", FC_WEIGHT_BLACK},
};

// Started once, never finished: FcFini at exit aborts while another library
// still holds fontconfig's caches (libdecor's plugin, through pango).
struct Fontconfig {
    Fontconfig()
    {
        if (!FcInit()) throw EToolkitError(NoFont);
    }
};

}  // namespace

FontFile FindFontFile(const std::string& family, bool bold)
{
    static Fontconfig started;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
    int weight = bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    for (const StandIn& s : StandIns) {
        if (family == s.family) {
            FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(s.alternative));
            weight = s.weight;
        }
    }
    // A family that is missing falls back to a plain sans-serif, not to whatever
    // the system's default happens to be.
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, weight);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(
        FcFontMatch(nullptr, pattern.get(), &result), FcPatternDestroy);
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
        throw EToolkitError(NoFont);
    FontFile found;
    found.path = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &found.index);
    int matchedWeight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &matchedWeight);
    // A family without a bold face is emboldened by the renderer instead.
    found.syntheticBold = weight >= FC_WEIGHT_BOLD && matchedWeight < FC_WEIGHT_DEMIBOLD;
    return found;
}
