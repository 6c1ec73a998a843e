// The main window and the game played in it. The file keeps the name of the game's
// main unit, so main.cpp holds the main window, not int main (that is projekt.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "forms.h"
#include "lice.h"

// Everything a game keeps between two events: counters, the lice and flashes on
// the field, and the eight pictures with the two louse sizes.
struct TGameState {
    bool Playing = false;
    int SecondsLeft = 0;
    int TickPhase = 0;
    bool SpawnToggle = false;
    int Ammo = 0;
    int Score = 0;
    std::vector<std::unique_ptr<TUtvar>> Shapes;
    std::vector<std::unique_ptr<TTrafil>> Hits;

    std::unique_ptr<TBitmap> PicGood;
    std::unique_ptr<TBitmap> PicGoodMirrored;
    std::unique_ptr<TBitmap> PicBad;
    std::unique_ptr<TBitmap> PicBadMirrored;
    std::unique_ptr<TBitmap> PicBoom;
    std::unique_ptr<TJPEGImage> PicBackground;
    std::unique_ptr<TBitmap> PicPanel;
    std::unique_ptr<TBitmap> PicBullet;
    int GoodWidth = 0;
    int GoodHeight = 0;
    int BadWidth = 0;
    int BadHeight = 0;
};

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
    void AddPoints(bool Good, double Scale);

    TGameState Game;

private:
    bool LoadPictures();
    void MakeMirroredCopies();
    void LayOutStrip();
};

extern TForm1* Form1;

// A real value rounded to the nearest integer, halves to the even neighbour.
int RoundHalfEven(double value);
