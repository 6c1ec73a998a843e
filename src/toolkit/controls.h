// The controls a form holds: picture surfaces, labels, static texts, picture buttons.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "canvas.h"
#include "fonts.h"
#include "graphics.h"

class TForm;

// The face of buttons and the message box, as the system paints it.
constexpr TColor clBtnFace = MakeColor(240, 240, 240);

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Modifier keys, held buttons and the double-click flag, as bits.
using TShiftState = unsigned;
constexpr TShiftState ssShift = 1u << 0;
constexpr TShiftState ssAlt = 1u << 1;
constexpr TShiftState ssCtrl = 1u << 2;
constexpr TShiftState ssLeft = 1u << 3;
constexpr TShiftState ssRight = 1u << 4;
constexpr TShiftState ssMiddle = 1u << 5;
constexpr TShiftState ssDouble = 1u << 6;

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift)>;

// Something a form owns: a control or a timer.
class TComponent : public TObject {
public:
    explicit TComponent(TForm* owner) : Owner(owner) {}
    TForm* const Owner;
};

// A rectangle of a form that draws itself into the form's frame. Controls are
// stacked in creation order; buttons lie above all other controls.
class TControl : public TComponent {
public:
    using TComponent::TComponent;

    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Visible = true;

    void Show() { Visible = true; }
    void Hide() { Visible = false; }
    void SetBounds(int left, int top, int width, int height);
    bool Contains(int x, int y) const
    {
        return x >= Left && y >= Top && x < Left + Width && y < Top + Height;
    }

    // Draws the control into the form's frame at its place.
    virtual void Paint(TBitmap& frame) = 0;
    // A press goes to the topmost visible control under the pointer, whatever its
    // kind; labels and static texts take it and do nothing.
    virtual void MouseDown(TMouseButton, TShiftState, int /*x*/, int /*y*/) {}
    virtual void MouseUp(TMouseButton, TShiftState, int /*x*/, int /*y*/) {}
    // A press that will get no release: a modal window came up above the form.
    virtual void CancelPress() {}
    virtual bool IsButton() const { return false; }
};

// A picture surface. It has no picture until the first drawing on its Canvas,
// which makes a white bitmap of the surface's size at that moment and keeps it.
class TImage : public TControl {
public:
    explicit TImage(TForm* owner);

    TCanvas* Canvas() { return &canvas_; }
    // The picture, or null before the first drawing.
    TBitmap* Picture() { return picture_.get(); }

    bool Transparent = false;  // leaves out the picture's bottom-left colour
    bool Stretch = false;      // scales the picture to the surface's size
    TMouseEvent OnMouseDown;

    void Paint(TBitmap& frame) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    std::unique_ptr<TBitmap> picture_;
    TCanvas canvas_;
};

// Text drawn straight onto whatever lies beneath, sized to the text; the left edge
// stays where it was placed and a longer text grows to the right.
class TLabel : public TControl {
public:
    explicit TLabel(TForm* owner);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    // Changing the font resizes the label as a new caption would.
    void SetFont(const TFont& font);
    const TFont& Font() const { return font_; }

    void Paint(TBitmap& frame) override;

private:
    void Resize();
    std::string caption_;
    TFont font_;
    TTextMask mask_;
};

// One line of text on the window's colour, in a box of fixed size.
class TStaticText : public TControl {
public:
    explicit TStaticText(TForm* owner);

    std::string Caption;
    TFont Font;

    void Paint(TBitmap& frame) override;

private:
    // The text as last rendered, kept while caption and font stay the same.
    std::string renderedCaption_;
    TFont renderedFont_;
    TTextMask mask_;
};

// A push button with a picture and no text.
class TBitBtn : public TControl {
public:
    explicit TBitBtn(TForm* owner);

    // The picture, centred on the face; its bottom-left colour shows the face.
    TBitmap Glyph;
    bool TabStop = true;
    TNotifyEvent OnClick;

    // Runs OnClick, as a press released over the button or Space or Enter do.
    void Click();
    bool Focused() const;
    void SetFocus();
    bool Held() const { return held_; }

    void Paint(TBitmap& frame) override;
    bool IsButton() const override { return true; }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void CancelPress() override { held_ = false; }

private:
    bool held_ = false;
};
