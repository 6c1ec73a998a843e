// The rules of play: the state of a game and what its start, a tick, a press, a
// key and its end do to it. Everything here works on the field and the pictures
// it is given and reports what happened; the main window calls it and shows the
// results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "field.h"
#include "keys.h"
#include "lice.h"

constexpr int SecondsPerGame = 120;
constexpr int TicksPerSecond = 10;
// The game counts ticks, never real time; this is only how often the timer fires.
constexpr int TickMilliseconds = 1000 / TicksPerSecond;
constexpr int MagazineSize = 6;
// A louse of full size is worth this much; smaller ones twice or three times as much.
constexpr int PointsPerSize = 15;
// A right-button reload is scored as a hit on an arctic louse a quarter of full size: -60.
constexpr double ReloadPenaltyScale = 0.25;

// How a game came to its end.
enum class TEnding {
    None,        // it goes on
    TimeUp,      // the countdown reached 0
    EndedEarly,  // the player pressed Esc or Q
};

// What one event did to the game, for the window to show. The state has already
// changed when it is returned.
struct TOutcome {
    bool AmmoChanged = false;   // the magazine changed: the strip shows Ammo
    std::vector<int> Points;    // every scoring event in order, with its sign
    bool SecondPassed = false;  // the countdown moved: SecondsLeft is new
    TEnding Ending = TEnding::None;
    int FinalScore = 0;  // the score the game ended with, when it ended
};

// Everything a game keeps between two events: counters, the lice and flashes on
// the field, and the eight pictures with the two louse sizes.
struct TGameState : TPictures {
    TGameState() = default;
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
    // now on paint there and draw with this game's pictures. A new size in the
    // middle of a game changes nothing else: the lice keep their places, and the
    // next tick paints the whole field, drops those beyond its new bounds and
    // lets new ones in at its new edges.
    void SetField(TCanvas* canvas, int width, int height);
    const TField& Field() const { return field_; }

    // --- a game, event by event

    // Full magazine, score 0, the countdown at its start: the game runs.
    void Start();
    // One tick: the frame, and at every tenth tick a second of the countdown,
    // which ends the game at 0 or else spawns lice every second second.
    TOutcome Tick();
    // A press on the field: the left button shoots, the right one reloads an empty
    // magazine at a cost.
    TOutcome Press(TMouseButton Button, int X, int Y);
    // R reloads an empty magazine for free; Esc or Q end the game.
    TOutcome Key(std::uint16_t Key);
    // Back to the menu: no game runs, and its lice and flashes are destroyed.
    void End();

    // --- the pieces they are made of

    // The frame of a tick, in the order a tick takes its steps: the background
    // over the whole field, every louse moved and drawn, every flash drawn, then
    // the lice that strayed too far removed.
    void PlayFrame();
    // Changes Score by what a hit on a louse of this kind and scale is worth, and
    // returns the change with its sign.
    int AddPoints(bool Good, double Scale);
    // Takes the louse at i out of Shapes and destroys it; the last louse takes its place.
    void RemoveShape(std::size_t i);
    // Destroys the lice, then the flashes, and empties both lists.
    void Clear();
    // New lice at both edges: first the wood lice, then the arctic ones.
    void SpawnLice();
    // Whether a press at (x, y) hits the louse.
    bool Under(const TUtvar& louse, int x, int y) const;

private:
    void PaintBackground();
    void MoveShapes();
    void DrawHits();
    void RemoveShapesOffField();
    // Hits every louse under the press: a flash for each, its points, then the
    // louse removed.
    void Shoot(int x, int y, TOutcome& outcome);

    TField field_;
    // The background the whole field was last painted with; null when the field
    // must be painted whole at the next tick.
    const TGraphic* shownBackground_ = nullptr;
};

// What a hit on a louse of this scale is worth, before its sign: 15, 30 or 45.
int PointsFor(double Scale);
