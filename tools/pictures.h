// Every picture of the game, drawn from code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "raster.h"

// The faces of the menu buttons and of the help screen's close button, 200 x 100.
// At a scale the faces are drawn from the same design at that many pixels to
// one of the design's, so that their lettering is as sharp as the game's text.
Picture DrawMenuFace(const std::string& word, const std::string& fontFile, double scale = 1);
Picture DrawCloseFace(const std::string& word, const std::string& fontFile, double scale = 1);

// The window icon: 32 x 32 palette indices into the 16 colours of the classic palette.
struct IconPicture {
    int width = 32;
    int height = 32;
    std::vector<std::uint8_t> indices;
    std::array<Rgb8, 16> palette;
};
IconPicture DrawIcon();

// The lice and the explosion stand on this colour, which the game leaves out.
constexpr Rgb8 LouseKey{255, 0, 255};
enum class LouseKind { Wood, Arctic };
Picture DrawLouse(LouseKind kind);
// The desktop icon: the game's wood louse drawn for a square of `size` pixels, on
// a transparent ground.
Layer DrawDesktopIcon(int size);
Picture DrawExplosion();

Picture DrawHair();

// The see-through colour of the panel and the one the cartridge stands on.
constexpr Rgb8 PanelKey{0, 0, 255};
constexpr Rgb8 CartridgeKey{255, 255, 255};
Picture DrawPanel();
Picture DrawCartridge();
// The panel's surface colour in a row, where the cartridges stand.
Color PanelSurface(float y);

Picture DrawMouse(bool leftButton);
