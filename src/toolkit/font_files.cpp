// The font files the game brings, and which family each stands for. Plain
// data, built everywhere, so that the Linux tests measure the table Windows uses.
#include "font_files.h"

namespace {

// Liberation Sans has Arial's metrics, Lato's black face is the heaviest match
// for Arial Black, and DejaVu Sans is the plain sans-serif for any other family.
struct Face {
    const char* family;
    const char* regular;
    const char* bold;
};
const Face Faces[] = {
    {"Arial", "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"},
    {"Arial Black", "Lato-Black.ttf", "Lato-Black.ttf"},
};
const Face SansSerif = {"sans-serif", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};

}  // namespace

const char* BundledFontFile(const std::string& family, bool bold)
{
    const Face* face = &SansSerif;
    for (const Face& f : Faces)
        if (family == f.family) face = &f;
    return bold ? face->bold : face->regular;
}
