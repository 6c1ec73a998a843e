// The rules of play.
#include "hra.h"

#include <cassert>
#include <cstdint>

#include "random.h"

namespace {

// How far a louse may stray beyond the field before it is dropped.
constexpr int LeftLimit = -200;
constexpr int RightMargin = 100;
constexpr int TopLimit = -100;
constexpr int BottomMargin = 100;

}  // namespace

void TGameState::SetField(TCanvas* canvas, int width, int height)
{
    field_ = TField{canvas, width, height, this};
    shownBackground_ = nullptr;
    // The canvas tells the next tick what was drawn over the background.
    if (canvas) canvas->NoteDrawings(true);
}

void TGameState::Start()
{
    TickPhase = 0;
    SpawnToggle = true;
    SecondsLeft = SecondsPerGame;
    Ammo = MagazineSize;
    Score = 0;
    Playing = true;
}

TOutcome TGameState::Tick()
{
    TOutcome outcome;
    if (!Playing) return outcome;
    PlayFrame();
    if (TickPhase == 0) {
        --SecondsLeft;
        outcome.SecondPassed = true;
        if (SecondsLeft == 0) {
            // The game ends in this tick: no spawn, and the phase stays for the next start to set.
            outcome.Ending = TEnding::TimeUp;
            outcome.FinalScore = Score;
            return outcome;
        }
        SpawnToggle = !SpawnToggle;
    }
    if (TickPhase == 0 && SpawnToggle) SpawnLice();
    TickPhase = (TickPhase + 1) % TicksPerSecond;
    return outcome;
}

TOutcome TGameState::Press(TMouseButton Button, int X, int Y)
{
    TOutcome outcome;
    if (Button == mbLeft && Playing && Ammo > 0) {
        // Kept on purpose: a shot at a field without lice costs no cartridge.
        if (Shapes.empty()) return outcome;
        --Ammo;
        outcome.AmmoChanged = true;
        Shoot(X, Y, outcome);
    } else if (Button == mbRight && Playing && Ammo == 0) {
        Ammo = MagazineSize;
        outcome.AmmoChanged = true;
        outcome.Points.push_back(AddPoints(false, ReloadPenaltyScale));
    }
    return outcome;
}

TOutcome TGameState::Key(std::uint16_t Key)
{
    TOutcome outcome;
    if (Key == 'R' && Playing && Ammo == 0) {
        Ammo = MagazineSize;
        outcome.AmmoChanged = true;
    }
    if ((Key == VK_ESCAPE || Key == 'Q') && Playing) {
        outcome.Ending = TEnding::EndedEarly;
        outcome.FinalScore = Score;
    }
    return outcome;
}

void TGameState::End()
{
    Playing = false;
    Clear();
}

void TGameState::PlayFrame()
{
    PaintBackground();
    MoveShapes();
    DrawHits();
    RemoveShapesOffField();
}

int TGameState::AddPoints(bool Good, double Scale)
{
    const int points = Good ? PointsFor(Scale) : -PointsFor(Scale);
    Score += points;
    return points;
}

void TGameState::RemoveShape(std::size_t i)
{
    assert(i < Shapes.size() && "RemoveShape outside the list");
    if (i >= Shapes.size()) return;
    std::swap(Shapes[i], Shapes.back());
    Shapes.pop_back();
}

void TGameState::Clear()
{
    for (auto& louse : Shapes) louse.reset();
    for (auto& flash : Hits) flash.reset();
    Shapes.clear();
    Hits.clear();
    // The next game's first tick paints the whole field: its background is read anew.
    shownBackground_ = nullptr;
}

// The field shows the whole background again. Where the field already shows this
// background, only what was drawn over it since is put back: the pixels come out
// the same as a whole drawing, for a fraction of its cost.
// Changed on purpose: the background goes back only where the last tick drew, not over the whole field.
void TGameState::PaintBackground()
{
    TCanvas* canvas = field_.Canvas;
    if (!canvas) return;
    const TRect whole = Rect(0, 0, field_.Width, field_.Height);
    const std::vector<TRect> drawnOver = canvas->TakeDrawings();
    std::int64_t area = 0;
    for (const TRect& r : drawnOver) area += std::int64_t(r.Right - r.Left) * (r.Bottom - r.Top);
    if (shownBackground_ != PicBackground.get() || area >= std::int64_t(field_.Width) * field_.Height) {
        canvas->StretchDraw(whole, PicBackground.get());
        shownBackground_ = PicBackground.get();
    } else {
        for (const TRect& r : drawnOver) canvas->StretchDrawWithin(whole, PicBackground.get(), r);
    }
    canvas->TakeDrawings();  // what was just painted is background, nothing to put back
}

void TGameState::MoveShapes()
{
    const std::size_t count = Shapes.size();
    for (std::size_t i = 0; i < count; ++i) Shapes[i]->Move();
}

// Kept on purpose: from the last to the first, so an older flash covers a newer one.
void TGameState::DrawHits()
{
    for (std::size_t i = Hits.size(); i-- > 0;) Hits[i]->Draw();
}

void TGameState::RemoveShapesOffField()
{
    const auto off = [this](const TUtvar& l) {
        return l.X < LeftLimit || l.X > field_.Width + RightMargin || l.Y < TopLimit ||
               l.Y > field_.Height + BottomMargin;
    };
    // Kept on purpose: the louse swapped into a freed place is tested only in the next tick.
    for (std::size_t i = 0; i < Shapes.size(); ++i)
        if (off(*Shapes[i])) RemoveShape(i);
}

namespace {

// One louse entering at a random height from a random side. The numbers are drawn
// in this order, and a recorded game depends on it: height, vertical step, speed,
// size, side.
template <class Louse>
std::unique_ptr<TUtvar> NewLouse(const TField& field, int pictureWidth, int speeds)
{
    const int H = field.Height;
    const int r = Random(H);
    const int c = Random(5);
    const int d = Random(speeds);
    const int e = Random(3);
    const int f = Random(2);
    const int Y = (2 * r) / 3 + H / 10;
    const int DY = 2 - c;
    const int speed = d + 5;
    const double Scale = 1.0 / (e + 1);
    // From the left it starts wholly outside the field, its right edge at -1.
    const bool fromLeft = f == 1;
    const int X = fromLeft ? 0 - RoundHalfEven(pictureWidth * Scale) - 1 : field.Width + 1;
    const int DX = fromLeft ? speed : -speed;
    return std::make_unique<Louse>(field, X, Y, DX, DY, Scale);
}

}  // namespace

void TGameState::SpawnLice()
{
    const int good = Random(3);
    const int bad = Random(3);
    for (int k = 0; k < good; ++k) Shapes.push_back(NewLouse<TDobry>(field_, GoodWidth, 10));
    for (int k = 0; k < bad; ++k) Shapes.push_back(NewLouse<TZly>(field_, BadWidth, 5));
}

// Kept on purpose: every louse is hit in the box of the wood louse's picture at
// its scale, an arctic louse too, whatever its own picture is.
bool TGameState::Under(const TUtvar& louse, int x, int y) const
{
    return louse.X < x && louse.Y < y && x < louse.X + GoodWidth * louse.Scale &&
           y < louse.Y + GoodHeight * louse.Scale;
}

void TGameState::Shoot(int x, int y, TOutcome& outcome)
{
    // Kept on purpose: the louse swapped into a freed place is not tested by this shot.
    for (std::size_t i = 0; i < Shapes.size(); ++i) {
        const TUtvar& louse = *Shapes[i];
        if (!Under(louse, x, y)) continue;
        Hits.push_back(std::make_unique<TTrafil>(field_, louse.X, louse.Y,
                                                 RoundHalfEven(GoodWidth * louse.Scale),
                                                 RoundHalfEven(GoodHeight * louse.Scale)));
        outcome.Points.push_back(AddPoints(louse.Good, louse.Scale));
        RemoveShape(i);
    }
}

int PointsFor(double Scale)
{
    return PointsPerSize * RoundHalfEven(1.0 / Scale);
}
