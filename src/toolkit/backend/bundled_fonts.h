// The font files the game brings along where it cannot ask the system for
// fonts (Windows, the browser): the same files as fontconfig finds on Debian,
// so that the text has the same pixels everywhere.
#pragma once

#include <string>

// The file name, without a folder, that stands in for a family in a weight:
// Liberation Sans has Arial's metrics, Lato's black face is the heaviest
// match for Arial Black, and DejaVu Sans is the plain sans-serif for any
// other family.
inline const char* BundledFontName(const std::string& family, bool bold)
{
    struct Face {
        const char* family;
        const char* regular;
        const char* bold;
    };
    static const Face Faces[] = {
        {"Arial", "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"},
        {"Arial Black", "Lato-Black.ttf", "Lato-Black.ttf"},
    };
    static const Face SansSerif = {"sans-serif", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
    const Face* face = &SansSerif;
    for (const Face& f : Faces)
        if (family == f.family) face = &f;
    return bold ? face->bold : face->regular;
}
