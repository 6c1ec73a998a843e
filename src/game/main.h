// The main window and the game played in it. The file keeps the name of the game's
// main unit, so main.cpp holds the main window, not int main (that is projekt.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "forms.h"
#include "hra.h"

// The number the game gives its crosshair among the screen's cursors.
constexpr TCursor crCrosshair = 5;

class TForm1 : public TForm {
public:
    TForm1();

    TImage* Image1;    // the playing field
    TTimer* Timer1;    // the game tick
    TImage* Image2;    // the status strip
    TLabel* Label1;    // points of the last scoring event
    TLabel* Label2;    // the score
    TBitBtn* BitBtn1;  // start
    TBitBtn* BitBtn2;  // help
    TBitBtn* BitBtn3;  // quit
    TLabel* Label3;    // seconds left

    void FormCreate(TObject* Sender);
    void FormResize(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void Image1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void BitBtn2Click(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void BitBtn3Click(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormKeyDown(TObject* Sender, std::uint16_t& Key, TShiftState Shift);

    void ResetGame();
    void ShowMenu();
    void DrawPanel();
    // Shows a scoring event the rules have counted: its points and the new score.
    void AddPoints(int Points);

    TGameState Game;

private:
    // The field and the menu buttons, placed for the screen's size.
    void LayOutForScreen();
    bool LoadPictures();
    void MakeMirroredCopies();
    // What a start lays out for play, again whenever the screen changes during it.
    void LayOutPlay();
    void LayOutStrip();
    void FitFieldPicture();
    // The labels, the strip and the end message for what an event did.
    void ShowOutcome(const TOutcome& outcome);

    // From the layout of a started game until the menu; a start that failed to
    // read its pictures never gets there.
    bool playLaidOut_ = false;
};

extern TForm1* Form1;
