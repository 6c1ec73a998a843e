// Draws every picture of the game from code and writes them where the build and
// the game take them from:
//
//   draw_pictures <repository>                  res/*.bmp, data/*, packaging/icons/* and
//                                               packaging/windows/vsi.ico
//   draw_pictures <repository> <name>...        only those files, e.g. vos_ne.bmp
//   draw_pictures --sheet <repository> <dir>    contact sheets of what is written
//
// The output is committed; the build does not run this program. The same program
// writes the same bytes on every run.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "files.h"
#include "lettering.h"
#include "pictures.h"
#include "sheet.h"

namespace {

struct Output {
    std::string path;  // relative to the repository
    std::function<void(const std::string&)> write;
};

std::vector<Output> Outputs()
{
    // The button faces need a bold sans-serif with Slovak capitals.
    auto bold = [] { return FindFontFile("Liberation Sans:bold"); };
    auto bmp = [](std::function<Picture()> draw) {
        return [draw](const std::string& path) { WriteBmp24(path, draw()); };
    };
    std::vector<Output> outputs = {
        {"res/button_start.bmp", bmp([=] { return DrawMenuFace("ŠTART", bold()); })},
        {"res/button_navod.bmp", bmp([=] { return DrawMenuFace("NÁVOD", bold()); })},
        {"res/button_koniec.bmp", bmp([=] { return DrawMenuFace("KONIEC", bold()); })},
        {"res/button_zavriet.bmp", bmp([=] { return DrawCloseFace("ZAVRIEŤ", bold()); })},
        {"res/mainicon.bmp",
         [](const std::string& path) {
             IconPicture icon = DrawIcon();
             WriteBmp4(path, icon.width, icon.height, icon.indices, icon.palette);
         }},
        {"data/vos_ne.bmp", bmp([] { return DrawLouse(LouseKind::Wood); })},
        {"data/vos_ok.bmp", bmp([] { return DrawLouse(LouseKind::Arctic); })},
        {"data/bum.bmp", bmp(DrawExplosion)},
        {"data/hair.jpg", [](const std::string& path) { WriteJpeg(path, DrawHair(), 88); }},
        {"data/panel.bmp", bmp(DrawPanel)},
        {"data/naboj.bmp", bmp(DrawCartridge)},
        {"data/lavy.bmp", bmp([] { return DrawMouse(true); })},
        {"data/pravy.bmp", bmp([] { return DrawMouse(false); })},
    };
    // The faces again for the scales desktops offer, as the toolkit looks them up
    // (LoadScaledResource): "res/button_start@1.5.bmp".
    for (const char* scale : {"1.25", "1.5", "1.75", "2", "2.5", "3"}) {
        const double factor = std::strtod(scale, nullptr);
        auto grey = [](std::function<Picture()> draw) {
            return [draw](const std::string& path) { WriteBmpGrey(path, draw()); };
        };
        const std::string at = std::string("@") + scale + ".bmp";
        outputs.push_back(
            {"res/button_start" + at, grey([=] { return DrawMenuFace("ŠTART", bold(), factor); })});
        outputs.push_back(
            {"res/button_navod" + at, grey([=] { return DrawMenuFace("NÁVOD", bold(), factor); })});
        outputs.push_back(
            {"res/button_koniec" + at, grey([=] { return DrawMenuFace("KONIEC", bold(), factor); })});
        outputs.push_back(
            {"res/button_zavriet" + at, grey([=] { return DrawCloseFace("ZAVRIEŤ", bold(), factor); })});
    }
    for (int size : {16, 32, 48, 64, 128, 256, 512})
        outputs.push_back({"packaging/icons/vsi-" + std::to_string(size) + ".png",
                           [size](const std::string& path) { WritePng(path, DrawDesktopIcon(size)); }});
    outputs.push_back({"packaging/windows/vsi.ico", [](const std::string& path) {
                           std::vector<Layer> layers;
                           for (int size : {16, 24, 32, 48, 64, 128, 256})
                               layers.push_back(DrawDesktopIcon(size));
                           WriteIco(path, layers);
                       }});
    return outputs;
}

int Run(const std::vector<std::string>& args)
{
    if (args.size() == 3 && args[0] == "--sheet") {
        DrawContactSheet(args[1], args[2]);
        return 0;
    }
    if (args.empty() || args[0].starts_with("-")) {
        std::fprintf(stderr,
                     "usage: draw_pictures <repository> [file...]\n"
                     "       draw_pictures --sheet <repository> <output directory>\n");
        return 2;
    }
    const std::set<std::string> only(args.begin() + 1, args.end());
    for (const Output& out : Outputs()) {
        std::string name = out.path.substr(out.path.rfind('/') + 1);
        if (!only.empty() && !only.count(name)) continue;
        out.write(args[0] + "/" + out.path);
        std::printf("wrote %s\n", out.path.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "draw_pictures: SDL_ttf: %s\n", TTF_GetError());
        return 1;
    }
    int status = 1;
    try {
        status = Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "draw_pictures: %s\n", e.what());
    }
    TTF_Quit();
    ReleaseFontFinder();
    return status;
}
