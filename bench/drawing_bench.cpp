// What a tick costs to draw, against the cheapest thing a frame can cost: one
// memcpy of it. The background is stretched over the whole field every tick and
// up to a few dozen lice are drawn on it with their key colour; the whole tick
// adds the flashes of a long game, and the whole frame the composition of the
// main window in play into the pixels its window shows.
//
// Build it in Release and run it by hand; the last lines give the ratios:
//   build/bench/drawing_bench --benchmark_repetitions=5
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "canvas.h"
#include "hra.h"
#include "main.h"
#include "sdl_ptrs.h"

namespace {

constexpr int Sprites = 40;
constexpr int SpriteWidth = 64;
constexpr int SpriteHeight = 48;

// A louse: a filled ellipse in two colours on a white background (its key).
TBitmap MakeSprite(bool mirrored)
{
    TBitmap sprite(SpriteWidth, SpriteHeight);
    for (int y = 0; y < SpriteHeight; ++y) {
        for (int x = 0; x < SpriteWidth; ++x) {
            const double dx = (x - SpriteWidth / 2.0) / (SpriteWidth / 2.0);
            const double dy = (y - SpriteHeight / 2.0) / (SpriteHeight / 2.0);
            if (dx * dx + dy * dy < 0.8) {
                const bool head = mirrored ? x < SpriteWidth / 4 : x > 3 * SpriteWidth / 4;
                sprite.SetPixel(x, y, head ? MakeColor(128, 128, 128) : MakeColor(128, 128, 0));
            }
        }
    }
    return sprite;
}

TBitmap MakeBackground(int width, int height)
{
    TBitmap background(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) background.SetPixel(x, y, MakeColor(x * 7, y * 3, (x ^ y) & 0xFF));
    return background;
}

struct Placement {
    TRect rect;  // Right < Left for a mirrored louse
    bool mirrored;
};

// Sizes as the game paints them: 1, 1/2 and 1/3 of the picture, half of the lice
// facing left; spread over the frame, some of them cut by its edges.
std::vector<Placement> PlaceSprites(int frameWidth, int frameHeight)
{
    std::vector<Placement> placements;
    const int sizes[3][2] = {{64, 48}, {32, 24}, {21, 16}};
    for (int i = 0; i < Sprites; ++i) {
        const int w = sizes[i % 3][0];
        const int h = sizes[i % 3][1];
        const int x = (i * 997) % (frameWidth + w) - w / 2;
        const int y = (i * 613) % (frameHeight + h) - h / 2;
        const bool mirrored = i % 2 == 1;
        placements.push_back({mirrored ? Rect(x + w, y, x, y + h) : Rect(x, y, x + w, y + h), mirrored});
    }
    return placements;
}

void FrameMemcpy(benchmark::State& state)
{
    const std::size_t bytes = std::size_t(state.range(0) * state.range(1)) * sizeof(TColor);
    std::vector<unsigned char> from(bytes, 1), to(bytes, 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

void BackgroundStretch(benchmark::State& state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const TBitmap background = MakeBackground(1024, 768);
    TBitmap frame(width, height);
    for (auto _ : state) {
        StretchBlit(frame, Rect(0, 0, width, height), background, nullptr);
        benchmark::DoNotOptimize(frame.ScanLine(0));
        benchmark::ClobberMemory();
    }
}

void SpritesStretchBlit(benchmark::State& state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    TBitmap sprite = MakeSprite(false);
    const TColor key = clWhite;
    const std::vector<Placement> placements = PlaceSprites(width, height);
    TBitmap frame(width, height);
    for (auto _ : state) {
        for (const Placement& p : placements) StretchBlit(frame, p.rect, sprite, &key);
        benchmark::DoNotOptimize(frame.ScanLine(0));
        benchmark::ClobberMemory();
    }
}

SurfacePtr SurfaceOf(TBitmap& bitmap)
{
    SurfacePtr s = WrapPixels(bitmap.ScanLine(0), bitmap.Width(), bitmap.Height(), bitmap.Stride());
    SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_NONE);
    return s;
}

// SDL cannot mirror while it scales, so the lice facing left get a mirrored
// picture of their own, as the game makes at each start.
void SpritesSdlBlitScaled(benchmark::State& state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    TBitmap right = MakeSprite(false);
    TBitmap left(SpriteWidth, SpriteHeight);
    StretchBlit(left, Rect(SpriteWidth, 0, 0, SpriteHeight), right, nullptr);
    TBitmap frame(width, height);
    SurfacePtr frameSurface = SurfaceOf(frame);
    SurfacePtr rightSurface = SurfaceOf(right);
    SurfacePtr leftSurface = SurfaceOf(left);
    for (SDL_Surface* s : {rightSurface.get(), leftSurface.get()}) SDL_SetColorKey(s, SDL_TRUE, clWhite);

    const std::vector<Placement> placements = PlaceSprites(width, height);
    for (auto _ : state) {
        for (const Placement& p : placements) {
            SDL_Rect dest{std::min(p.rect.Left, p.rect.Right), p.rect.Top,
                          std::abs(p.rect.Right - p.rect.Left), p.rect.Bottom - p.rect.Top};
            SDL_BlitScaled(p.mirrored ? leftSurface.get() : rightSurface.get(), nullptr, frameSurface.get(),
                           &dest);
        }
        benchmark::DoNotOptimize(frame.ScanLine(0));
        benchmark::ClobberMemory();
    }
}

// The lice and flashes of a long game: 40 lice of both kinds, sizes and
// directions, and 1003 flashes, all but three of them finished.
void PlaceLongGame(TGameState& game, int width, int height)
{
    game.Shapes.clear();
    game.Hits.clear();
    for (int i = 0; i < Sprites; ++i) {
        const double scale = 1.0 / (1 + i % 3);
        const int x = (i * 997) % width - 40;
        const int y = (i * 613) % height;
        const int dx = i % 2 ? 5 + i % 10 : -(5 + i % 10);
        if (i % 4 < 2)
            game.Shapes.push_back(std::make_unique<TDobry>(game.Field(), x, y, dx, 2 - i % 5, scale));
        else
            game.Shapes.push_back(std::make_unique<TZly>(game.Field(), x, y, dx, 2 - i % 5, scale));
    }
    for (int i = 0; i < 1003; ++i) {
        game.Hits.push_back(
            std::make_unique<TTrafil>(game.Field(), (i * 37) % width, (i * 53) % height, 40, 30));
        if (i < 1000) game.Hits.back()->Frame = 4;
    }
}

// After a tick the lice and flashes go back to where they were, so that every
// round draws the same frame.
void PutBackAfterTick(TGameState& game)
{
    for (auto& louse : game.Shapes) louse->X -= louse->DX, louse->Y -= louse->DY;
    for (std::size_t i = 1000; i < game.Hits.size(); ++i) game.Hits[i]->Frame = 1 + int(i % 3);
}

// The frame of a tick, drawn by the rules alone.
void DrawTick(TGameState& game)
{
    game.PlayFrame();
    PutBackAfterTick(game);
}

// A whole tick as a game runs it, on a field of its own with the shipped pictures:
// at a scale, the field holds the device's pixels of the size given and the game
// is laid out in its units.
void GameTickAt(benchmark::State& state, double scale)
{
    const int width = int(state.range(0) / scale);
    const int height = int(state.range(1) / scale);
    TBitmap field(int(state.range(0)), int(state.range(1)));
    field.Canvas()->Scale = TScale(scale);
    TGameState game;
    game.SetField(field.Canvas(), width, height);
    const std::string data = LICE_DATA_DIR "/";
    auto load = [&](const char* name) {
        auto picture = std::make_unique<TBitmap>();
        picture->LoadFromFile(data + name);
        picture->Transparent = true;
        return picture;
    };
    game.PicGood = load("vos_ne.bmp");
    game.PicBad = load("vos_ok.bmp");
    game.PicBoom = load("bum.bmp");
    game.PicGoodMirrored = load("vos_ne.bmp");
    game.PicBadMirrored = load("vos_ok.bmp");
    game.GoodWidth = game.PicGood->Width();
    game.GoodHeight = game.PicGood->Height();
    game.BadWidth = game.PicBad->Width();
    game.BadHeight = game.PicBad->Height();
    game.PicBackground = std::make_unique<TJPEGImage>();
    game.PicBackground->LoadFromFile(data + "hair.jpg");
    PlaceLongGame(game, width, height);
    DrawTick(game);  // the first drawing decodes the background
    for (auto _ : state) {
        DrawTick(game);
        benchmark::DoNotOptimize(field.ScanLine(0));
        benchmark::ClobberMemory();
    }
}

void GameTick(benchmark::State& state)
{
    GameTickAt(state, 1);
}

// Named by the device's size, beside the unscaled tick of that size.
void GameTickAtScale2(benchmark::State& state)
{
    GameTickAt(state, 2);
}

// Windows kept in memory, as SDL keeps a window's surface: composing a frame
// writes the pixels the window shows, and presenting them costs the program
// nothing more (the X server's copy to the screen is the server's own time).
// With `band`, windows are composed a part at a time in a band of half a
// mebibyte, each part as wide as itself, as the X11 back end shows them.
// At a scale, the screen is that many device pixels to a unit.
class MemoryWindows : public Backend {
public:
    MemoryWindows(int width, int height, bool band = false, double scale = 1)
        : width_(width),
          height_(height),
          bandRows_(band ? std::max(1, 512 * 1024 / 4 / width) : 0),
          scale_(scale)
    {
        if (band) band_.SetSize(width, bandRows_);
    }
    int ScreenWidth() const override { return width_; }
    int ScreenHeight() const override { return height_; }
    int CreateWindow(int, int, int width, int height, bool) override
    {
        windows_.push_back(
            std::make_unique<TBitmap>(TScale(scale_).Length(width), TScale(scale_).Length(height)));
        return int(windows_.size()) - 1;
    }
    void DestroyWindow(int) override {}
    void SetWindowBounds(int, int, int, int, int) override {}
    void ShowWindow(int, bool) override {}
    void RaiseWindow(int) override {}
    void SetWindowIcon(int, const TBitmap&) override {}
    Frame BeginFrame(int window) override
    {
        const TBitmap& pixels = *windows_.at(std::size_t(window));
        return {pixels.Width(), pixels.Height(), scale_, true};
    }
    TBitmap* FramePixels(int window, const TRect& area) override
    {
        const int width = area.Right - area.Left;
        if (bandRows_ > 0) {
            view_.UsePixels(band_.ScanLine(0), width,
                            std::min(area.Bottom - area.Top, bandRows_ * width_ / width), width);
            return &view_;
        }
        return view_.UseArea(*windows_.at(std::size_t(window)), area) ? &view_ : nullptr;
    }
    void EndFrame(int, const std::vector<TRect>&) override {}
    void SetCursor(TCursor, const TCursorImage*) override {}
    std::uint64_t Now() const override { return 0; }
    bool WaitEvent(BackendEvent&, int) override { return false; }

private:
    int width_;
    int height_;
    int bandRows_;
    double scale_;
    TBitmap band_;
    TBitmap view_;
    std::vector<std::unique_ptr<TBitmap>> windows_;
};

// The game's main window on a screen of the given size, started as its start
// button starts it, with the lice and flashes of a long game on the field.
class StartedGame {
public:
    StartedGame(int width, int height, bool band = false, double scale = 1)
    {
        Application = &application_;
        Screen = &screen_;
        // The game reads its pictures from the working directory.
        std::filesystem::current_path(LICE_DATA_DIR);
        application_.Initialize(std::make_unique<MemoryWindows>(width, height, band, scale));
        application_.CreateForm(Form1);
        Form1->Show();
        Form1->BitBtn1->Click();
        // The benchmark draws the ticks itself, always the same one.
        Form1->Timer1->Enabled = false;
        PlaceLongGame(Form1->Game, width, height);
        DrawTick(Form1->Game);  // the first drawing decodes the background
        application_.Synchronize();
    }
    ~StartedGame()
    {
        application_.DestroyForms();
        Form1 = nullptr;
        std::filesystem::current_path(directory_);
        Application = application_before_;
        Screen = screen_before_;
    }
    StartedGame(const StartedGame&) = delete;
    StartedGame& operator=(const StartedGame&) = delete;

private:
    TApplication* const application_before_ = Application;
    TScreen* const screen_before_ = Screen;
    const std::filesystem::path directory_ = std::filesystem::current_path();
    TApplication application_;
    TScreen screen_;
};

// The main window's tick as its timer runs it, always the same one: within a
// second, so that no louse comes and no second goes.
void FormTick()
{
    Form1->Game.TickPhase = 1;
    Form1->Timer1Timer(nullptr);
    PutBackAfterTick(Form1->Game);
}

// The whole frame of a game in play: the tick draws the field, and the main
// window composes the field, the strip and the labels into its pixels.
void WholeFrame(benchmark::State& state)
{
    StartedGame started(int(state.range(0)), int(state.range(1)), state.range(2) != 0);
    for (auto _ : state) {
        FormTick();
        Form1->Compose();
        benchmark::ClobberMemory();
    }
}

// The same on a screen of half the size in units at scale 2: the device's
// pixels of the larger screen, drawn for the smaller one's layout.
void WholeFrameAtScale2(benchmark::State& state)
{
    StartedGame started(int(state.range(0)) / 2, int(state.range(1)) / 2, false, 2);
    for (auto _ : state) {
        FormTick();
        Form1->Compose();
        benchmark::ClobberMemory();
    }
}

// The composition alone, of a field changed whole since the last frame (a pixel
// set by hand): the most a frame can cost the window. In play only the parts the
// tick drew on are composed, which WholeFrame counts.
void Composition(benchmark::State& state)
{
    StartedGame started(int(state.range(0)), int(state.range(1)), state.range(2) != 0);
    TBitmap* field = Form1->Image1->Picture();
    for (auto _ : state) {
        field->SetPixel(0, 0, field->Pixel(0, 0));
        Form1->Compose();
        benchmark::ClobberMemory();
    }
}

void FrameSizes(benchmark::internal::Benchmark* b)
{
    b->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
}

// The same sizes composed into the window's own frame (0) and through a band (1);
// the band's runs are named with a third number.
void WindowSizes(benchmark::internal::Benchmark* b)
{
    for (const int band : {0, 1}) b->Args({1920, 1080, band})->Args({3840, 2160, band});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(FrameMemcpy)->Apply(FrameSizes);
BENCHMARK(BackgroundStretch)->Apply(FrameSizes);
BENCHMARK(SpritesStretchBlit)->Apply(FrameSizes);
BENCHMARK(SpritesSdlBlitScaled)->Apply(FrameSizes);
BENCHMARK(GameTick)->Apply(FrameSizes);
BENCHMARK(GameTickAtScale2)->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK(Composition)->Apply(WindowSizes);
BENCHMARK(WholeFrame)->Apply(WindowSizes);
// Named by the device's size, beside the unscaled frame of that size.
BENCHMARK(WholeFrameAtScale2)->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

// Keeps the console output and remembers each time, for the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With --benchmark_report_aggregates_only only the aggregates come here;
        // the median then stands in for the single runs.
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Iteration ||
                (run.aggregate_name == "median" && runs.front().run_type == Run::RT_Aggregate)) {
                // "1920/1080/1" is the band's run at 1920 x 1080, "1920/1080/0" the frame's.
                std::string size = run.run_name.args;
                std::string name = run.run_name.function_name;
                if (std::count(size.begin(), size.end(), '/') == 2) {
                    if (size.back() == '1') name += "Band";
                    size.erase(size.rfind('/'));
                }
                times_[size][name].push_back(run.GetAdjustedRealTime());
            }
        }
    }

    // The best of the repetitions: the machine is shared, and a busy moment only
    // ever makes a run slower.
    double Time(const std::string& size, const std::string& name) const
    {
        const auto bySize = times_.find(size);
        if (bySize == times_.end()) return 0;
        const auto found = bySize->second.find(name);
        if (found == bySize->second.end()) return 0;
        return *std::min_element(found->second.begin(), found->second.end());
    }

    void PrintSummary() const
    {
        std::printf("\nBest times in microseconds, ratios to one memcpy of the frame\n");
        for (const auto& [size, _] : times_) {
            const double copy = Time(size, "FrameMemcpy");
            const double background = Time(size, "BackgroundStretch");
            const double ours = Time(size, "SpritesStretchBlit");
            const double sdl = Time(size, "SpritesSdlBlitScaled");
            const double tick = Time(size, "GameTick");
            const double composition = Time(size, "Composition");
            const double frame = Time(size, "WholeFrame");
            const double bandComposition = Time(size, "CompositionBand");
            const double bandFrame = Time(size, "WholeFrameBand");
            if (copy <= 0) continue;
            std::printf("%-10s memcpy %9.1f | background stretch %9.1f = %5.2f x memcpy (target <= 1.20)\n",
                        size.c_str(), copy, background, background / copy);
            std::printf(
                "%-10s 40 sprites: ours %7.1f = %5.3f x memcpy; SDL_BlitScaled %7.1f = %5.3f x memcpy; "
                "SDL / ours = %5.1f (target >= 5)\n",
                size.c_str(), ours, ours / copy, sdl, sdl / copy, ours > 0 ? sdl / ours : 0.0);
            std::printf("%-10s whole tick %9.1f = %5.2f x memcpy (target <= 1.30)\n", size.c_str(), tick,
                        tick / copy);
            std::printf("%-10s composition of a field changed whole %9.1f = %5.2f x memcpy\n", size.c_str(),
                        composition, composition / copy);
            std::printf("%-10s whole frame (tick + composition) %9.1f = %5.2f x memcpy (target <= 2.00)\n",
                        size.c_str(), frame, frame / copy);
            std::printf(
                "%-10s through the band: composition %9.1f = %5.2f x memcpy; whole frame %9.1f = %5.2f x "
                "memcpy (target <= 2.00)\n",
                size.c_str(), bandComposition, bandComposition / copy, bandFrame, bandFrame / copy);
            if (const double scaled = Time(size, "GameTickAtScale2"); scaled > 0)
                std::printf(
                    "%-10s at scale 2, laid out for half the size: whole tick %9.1f = %5.2f x memcpy, "
                    "%5.2f x the unscaled tick\n",
                    size.c_str(), scaled, scaled / copy, tick > 0 ? scaled / tick : 0.0);
            if (const double scaled = Time(size, "WholeFrameAtScale2"); scaled > 0)
                std::printf(
                    "%-10s at scale 2, laid out for half the size: whole frame %9.1f = %5.2f x memcpy\n",
                    size.c_str(), scaled, scaled / copy);
        }
    }

private:
    std::map<std::string, std::map<std::string, std::vector<double>>> times_;
};

}  // namespace

// The back end linked into the benchmark: windows in memory.
std::unique_ptr<Backend> MakeDefaultBackend()
{
    return std::make_unique<MemoryWindows>(1920, 1080);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintSummary();
    benchmark::Shutdown();
    return 0;
}
