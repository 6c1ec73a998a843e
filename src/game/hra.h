// The rules of play: the state of a game and what a tick, a shot and a reload do
// to it. Everything here works on the field and the pictures it is given; the
// main window calls it and shows the results.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "field.h"
#include "lice.h"

constexpr int MagazineSize = 6;
constexpr int TicksPerSecond = 10;
constexpr int SecondsPerGame = 120;
// A right-button reload is scored as a hit on an arctic louse a quarter of full size: -60.
constexpr double ReloadPenaltyScale = 0.25;

// Everything a game keeps between two events: counters, the lice and flashes on
// the field, and the eight pictures with the two louse sizes.
struct TGameState : TPictures {
    TGameState() = default;
    ~TGameState();
    TGameState(const TGameState&) = delete;
    TGameState& operator=(const TGameState&) = delete;

    bool Playing = false;
    int SecondsLeft = 0;
    int TickPhase = 0;
    bool SpawnToggle = false;
    int Ammo = 0;
    int Score = 0;
    std::vector<std::unique_ptr<TUtvar>> Shapes;
    std::vector<std::unique_ptr<TTrafil>> Hits;

    // The surface the game is played on and its size; lice and flashes made from
    // now on paint there and draw with this game's pictures.
    void SetField(TCanvas* canvas, int width, int height);
    const TField& Field() const { return field_; }

    // Takes the louse at i out of Shapes and destroys it; the last louse takes its place.
    void RemoveShape(std::size_t i);
    // Destroys the lice, then the flashes, and empties both lists.
    void Clear();

    // The steps of a tick that touch the field, in the order a tick takes them.
    void PaintBackground();
    void MoveShapes();
    void DrawHits();
    void RemoveShapesOffField();
    // New lice at both edges: first the wood lice, then the arctic ones.
    void SpawnLice();

    // Whether a press at (x, y) hits the louse. Every louse is hit in the box of
    // the wood louse's picture at its scale, whatever its own picture is.
    bool Under(const TUtvar& louse, int x, int y) const;
    // Hits every louse under the press, walking Shapes from the start: a flash for
    // each, `scored` told of it, then the louse removed. The louse that a removal
    // moves into the place just visited is not tested by this shot.
    void Shoot(int x, int y, const std::function<void(const TUtvar& louse)>& scored);

private:
    TField field_;
    // The background the whole field was last painted with; null when the field
    // must be painted whole at the next tick.
    const TGraphic* shownBackground_ = nullptr;
};

// What a hit on a louse of this scale is worth, before its sign: 15, 30 or 45.
int PointsFor(double Scale);
