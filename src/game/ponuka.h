// The help screen: the goal of the game and its controls, drawn once, at its
// first showing, with the pictures read at start-up.
#pragma once

#include <memory>

#include "forms.h"

class TForm2 : public TForm {
public:
    TForm2();

    TImage* Image1;
    TLabel* Label1;
    TLabel* Label2;
    TBitBtn* BitBtn1;
    TStaticText* StaticText1;
    TStaticText* StaticText2;
    TStaticText* StaticText3;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void FormDestroy(TObject* Sender);

    // The two mouse pictures beside the lines on shooting and reloading; either
    // may be absent or empty after a failed load.
    std::unique_ptr<TBitmap> PicRightButton;
    std::unique_ptr<TBitmap> PicLeftButton;

private:
    void DrawRules();
    bool rulesDrawn_ = false;
};

extern TForm2* Form2;
