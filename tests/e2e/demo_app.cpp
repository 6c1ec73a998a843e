// A small program on the real back end for the end-to-end tests: a main form with
// a field, a label and a button, which reports on standard output what reaches
// it, one line per event, so the harness can check it from outside.
//
//   start         -> "screen WIDTH HEIGHT"
//   field press   -> "press left|right|middle X Y", and a red 5 x 5 mark there
//   key down      -> "key CODE"; M shows a message box ("message closed" after),
//                    C switches between the crosshair and the hand ("cursor N"),
//                    X closes the main form
//   button click  -> "click", and the main form closes
//   end           -> "bye", exit status 0
#include <cstdio>

#include "forms.h"
#include "message_box.h"

namespace {

// The field's colour, easy to tell from anything X draws by itself.
constexpr TColor FieldColour = MakeColor(0, 128, 128);

class TDemoForm : public TForm {
public:
    TDemoForm()
    {
        Field = Add<TImage>();
        Caption = Add<TLabel>();
        Quit = Add<TBitBtn>();
        Idle = Add<TTimer>();
        Idle->Enabled = false;
        Idle->Interval = 100;
        // Keys must reach the form: the button never takes the focus from it.
        Quit->TabStop = false;
        Icon = "MAINICON";
        OnCreate = [this](TObject*) { FormCreate(); };
        OnKeyDown = [this](TObject*, std::uint16_t& key, TShiftState) { FormKeyDown(key); };
        Field->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int x, int y) {
            FieldMouseDown(b, x, y);
        };
        Quit->OnClick = [this](TObject*) {
            std::printf("click\n");
            Close();
        };
    }

private:
    void FormCreate()
    {
        std::printf("screen %d %d\n", Screen->Width, Screen->Height);
        Field->SetBounds(0, 0, Screen->Width, Screen->Height);
        Field->Canvas()->Brush.Color = FieldColour;
        Field->Canvas()->FillRect(Rect(0, 0, Screen->Width, Screen->Height));
        TFont font;
        font.Name = "Arial";
        font.Height = 27;
        font.Color = clWhite;
        Caption->SetFont(font);
        Caption->Left = 20;
        Caption->Top = 20;
        Caption->SetCaption("Demo " + std::to_string(Screen->Width) + " x " + std::to_string(Screen->Height));
        Quit->SetBounds(Screen->Width / 2 - 100, 100, 199, 99);
        Quit->Glyph.LoadFromResourceName("BUTTON_KONIEC");
        Screen->Cursor = crHandPoint;
    }

    void FieldMouseDown(TMouseButton button, int x, int y)
    {
        const char* name = button == mbLeft ? "left" : button == mbRight ? "right" : "middle";
        std::printf("press %s %d %d\n", name, x, y);
        Field->Canvas()->Brush.Color = clRed;
        Field->Canvas()->FillRect(Rect(x - 2, y - 2, x + 3, y + 3));
    }

    void FormKeyDown(std::uint16_t key)
    {
        std::printf("key %u\n", unsigned(key));
        if (key == 'M') {
            ShowMessage("A message from the demo\nEnter closes it");
            std::printf("message closed\n");
        } else if (key == 'C') {
            Screen->Cursors[5] = LoadCursorFromResource("KURZOR1");
            Screen->Cursor = Screen->Cursor == 5 ? crHandPoint : 5;
            std::printf("cursor %d\n", Screen->Cursor);
        } else if (key == 'X') {
            Close();
        }
    }

    TImage* Field;
    TLabel* Caption;
    TBitBtn* Quit;
    TTimer* Idle;
};

TDemoForm* DemoForm = nullptr;

}  // namespace

int main()
{
    // The harness reads the lines while the program runs.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    try {
        Application->Initialize();
        Application->CreateForm(DemoForm);
        Application->Run();
    } catch (const EToolkitError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::printf("bye\n");
    return 0;
}
