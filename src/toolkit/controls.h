// The controls a form holds: picture surfaces, labels, static texts, picture buttons.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "canvas.h"
#include "fonts.h"
#include "graphics.h"
#include "keys.h"

class TBitBtn;
class TCustomForm;
class TForm;

// The face of buttons and the message box, as the system paints it.
constexpr TColor clBtnFace = MakeColor(240, 240, 240);

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift)>;

// Something a form owns: a control or a timer.
class TComponent : public TObject {
public:
    explicit TComponent(TCustomForm* owner) : Owner(owner) {}
    TCustomForm* const Owner;
};

// What the controls see of the form that holds them: the colour a static text
// shows on, and the button that holds the keyboard focus. Only the form moves
// the focus (TForm).
class TCustomForm : public TComponent {
public:
    TCustomForm() : TComponent(nullptr) {}

    TColor Color = clBlack;
    // The button holding the keyboard focus, or null when the form itself holds it.
    // A button that is hidden loses the focus.
    TBitBtn* ActiveControl = nullptr;
    // Device pixels to a unit in the window the form last showed in (the
    // screen's before it first shows): what its controls make pictures and text for.
    const TScale& Scale() const { return scale_; }

protected:
    TScale scale_;
};

// What a picture held when a window last showed it: the same bitmap, pixels and
// version mean nothing has been drawn on it since.
struct TPictureState {
    const TBitmap* Bitmap = nullptr;
    const TColor* Pixels = nullptr;
    int Width = 0;
    int Height = 0;
    std::uint64_t Version = 0;
    static TPictureState Of(const TBitmap* bitmap);
    friend bool operator==(const TPictureState&, const TPictureState&) = default;
};

// A rectangle of a form that draws itself into the form's window. Controls are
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

    // Draws the control into `target` with its top-left corner at (x, y); the
    // form gives it the part of the window being composed, in the device's
    // pixels, and says beforehand where the control lies (Place).
    virtual void Paint(TBitmap& target, int x, int y) = 0;
    // The device's scale changed: what the control keeps at the old one is made anew.
    virtual void ScaleChanged(const TScale& /*scale*/) {}
    // Where the control paints, in its form's client area.
    virtual TRect PaintedRect() const { return Rect(Left, Top, Left + Width, Top + Height); }
    // The part it covers with pixels of its own: what lies beneath never shows there.
    virtual TRect OpaqueRect() const { return TRect{}; }
    // Whether the control would paint differently from the last time it was
    // asked; remembers how it paints now. Its place is the form's concern.
    virtual bool TakeLookChange() = 0;
    // When TakeLookChange said no: the parts, in the control's own coordinates,
    // that were drawn on since and must be shown again. Asked right after it.
    virtual std::vector<TRect> TakeChangedParts() { return {}; }
    // A press goes to the topmost visible control under the pointer, whatever its
    // kind; labels and static texts take it and do nothing.
    virtual void MouseDown(TMouseButton, TShiftState, int /*x*/, int /*y*/) {}
    virtual void MouseUp(TMouseButton, TShiftState, int /*x*/, int /*y*/) {}
    // A press that will get no release: a modal window came up above the form.
    virtual void CancelPress() {}
    virtual bool IsButton() const { return false; }

protected:
    // Where the control lies as it paints: the scale, and its top-left corner in
    // units of its window, from which its own edges are rounded onto the device.
    struct TPlace {
        TScale Scale;
        int Left = 0;
        int Top = 0;
    };
    const TPlace& Place() const { return place_; }
    // A rectangle of the control's own units in the pixels painted, its corner at (x, y).
    TRect DeviceRect(int x, int y, const TRect& own) const;

private:
    friend class TForm;
    TRect composed_;  // where the form last composed it; empty while hidden
    TPlace place_;
};

// A picture surface. It has no picture until the first drawing on its Canvas,
// which makes a white bitmap of the surface's size at that moment and keeps it.
class TImage : public TControl {
public:
    explicit TImage(TCustomForm* owner);

    TCanvas* Canvas() { return &canvas_; }
    // The picture, or null before the first drawing.
    TBitmap* Picture() { return picture_.get(); }
    // Lets the picture go: the surface shows nothing, and the next drawing makes
    // a new picture of the surface's size at that moment.
    void ReleasePicture() { picture_.reset(); }
    // Whether there is a picture made for the surface's present size (in
    // units: at another scale it is the same picture, picked anew).
    bool PictureFits() const;

    bool Transparent = false;  // leaves out the picture's bottom-left colour
    bool Stretch = false;      // scales the picture to the surface's size
    TMouseEvent OnMouseDown;

    void Paint(TBitmap& target, int x, int y) override;
    TRect OpaqueRect() const override;
    bool TakeLookChange() override;
    std::vector<TRect> TakeChangedParts() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

    // The picture is made at the scale of the moment and drawn on in units; at
    // another scale it is stretched until it is made anew.
    void ScaleChanged(const TScale& scale) override;

private:
    // The picture's size in units: what it was made for, or its pixels over its scale.
    int PictureUnits(int pixels, int made) const;
    std::unique_ptr<TBitmap> picture_;
    int madeWidth_ = 0;  // the surface's size when the picture was made
    int madeHeight_ = 0;
    std::vector<TRect> changedParts_;
    TCanvas canvas_;
    struct Look {
        TPictureState picture;
        bool transparent = false;
        TColor key = 0;  // the colour left out, which a drawing may change
        bool stretch = false;
        friend bool operator==(const Look&, const Look&) = default;
    } look_;
};

// Text drawn straight onto whatever lies beneath, sized to the text; the left edge
// stays where it was placed and a longer text grows to the right.
class TLabel : public TControl {
public:
    explicit TLabel(TCustomForm* owner);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    // Changing the font resizes the label as a new caption would.
    void SetFont(const TFont& font);
    const TFont& Font() const { return font_; }

    void Paint(TBitmap& target, int x, int y) override;
    // The text's own box: a label paints its whole caption wherever its bounds say.
    TRect PaintedRect() const override { return Rect(Left, Top, Left + boxWidth_, Top + boxHeight_); }
    bool TakeLookChange() override;
    void ScaleChanged(const TScale& scale) override;

private:
    void Resize();
    std::string caption_;
    TFont font_;
    TTextMask mask_;  // at the device's pixels
    double maskScale_ = 1;
    int boxWidth_ = 0;
    int boxHeight_ = 0;
    bool changed_ = true;  // caption or font set since the last TakeLookChange
};

// One line of text on the window's colour, in a box of fixed size.
class TStaticText : public TControl {
public:
    explicit TStaticText(TCustomForm* owner);

    std::string Caption;
    TFont Font;

    void Paint(TBitmap& target, int x, int y) override;
    TRect OpaqueRect() const override { return PaintedRect(); }
    bool TakeLookChange() override;

private:
    // The text as last rendered, kept while caption, font and scale stay the same.
    std::string renderedCaption_;
    TFont renderedFont_;
    double renderedScale_ = 1;
    TTextMask mask_;
    std::string lookCaption_;
    TFont lookFont_;
    TColor lookColor_ = clBlack;
};

// A push button with a picture and no text.
class TBitBtn : public TControl {
public:
    explicit TBitBtn(TCustomForm* owner);

    // The picture, centred on the face; its bottom-left colour shows the face.
    TBitmap Glyph;
    // Draws the glyph anew for a scale other than 1, as sharp as that scale
    // allows (text at its size). Without it, a glyph loaded from the program's
    // resources takes the one drawn for the scale there, and any other is stretched.
    std::function<TBitmap(double scale)> DrawGlyph;
    bool TabStop = true;
    TNotifyEvent OnClick;

    // Runs OnClick, as a press released over the button or Space or Enter do.
    void Click();
    // Whether the button holds its form's keyboard focus; a left press on it
    // gives it the focus (the form moves it, see TForm::HandleMouseDown).
    bool Focused() const;
    bool Held() const { return held_; }

    void Paint(TBitmap& target, int x, int y) override;
    TRect OpaqueRect() const override { return PaintedRect(); }
    bool TakeLookChange() override;
    bool IsButton() const override { return true; }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void CancelPress() override { held_ = false; }

private:
    // The glyph to show at the place's scale, and the device rectangle it fills.
    const TBitmap& GlyphAtScale();
    bool held_ = false;
    TBitmap scaledGlyph_;
    TPictureState scaledFrom_;
    double scaledFor_ = 1;
    struct Look {
        TPictureState glyph;
        bool held = false;
        bool focused = false;
        friend bool operator==(const Look&, const Look&) = default;
    } look_;
};
