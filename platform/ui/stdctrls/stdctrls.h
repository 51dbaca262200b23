#pragma once

#include "platform/rtl/classes.h"
// The standard controls: label, push button, check box, radio button, group box and scroll
// bar. What the platform's native control did in its window procedure (pushing on a press,
// toggling on Space, moving a thumb) happens in DefaultHandler, after the framework's events.
// The text-entry controls (TCustomEdit, TEdit, TMemo) come with it from edit.h.

#include "platform/ui/stdctrls/edit.h"
#include "platform/ui/window/controls.h"

#include <QString>
#include <functional>
#include <memory>

class TTimer;
class TBitmap;

// Horizontal placement of a caption: the same type as a field's alignment.
using TTextAlignment = TAlignment;
enum class TTextLayout { tlTop, tlCenter, tlBottom };
using enum TTextLayout;

// True when caption marks key as its accelerator ("&Save" for S or s; "&&" is no mark).
bool IsAccel(QChar key, const QString& caption);
// A caption as the classic controls draw it: in the font's colour, or embossed grey when
// disabled. The canvas's font is used as it is; the brush does not paint behind the text.
void DrawControlText(TCanvas& canvas, const QString& text, TRect r, unsigned flags, bool enabled);

// ================================================================ TLabel

class TLabel : public TGraphicControl {
    RTL_CLASS(TLabel, TGraphicControl)
public:
    explicit TLabel(TComponent* owner = nullptr);

    TTextAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TTextAlignment alignment);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout layout);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool on);
    // Fits the bounds to the text (the width too unless WordWrap); on by default.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool on);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool on);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool on);
    // The control the label's accelerator focuses.
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* control);

    void Dispatch(TMessage& message) override;

protected:
    void Paint() override;
    void Notification(TComponent* component, TOperation operation) override;
    // The text shown; data-aware labels show a field's instead of the caption.
    virtual QString GetLabelText() const { return Caption(); }
    // How the text is drawn and measured.
    virtual unsigned TextFlags() const;
    void AdjustBounds();

private:

    TTextAlignment FAlignment = TTextAlignment::taLeftJustify;
    TTextLayout FLayout = tlTop;
    bool FWordWrap = false;
    bool FAutoSize = true;
    bool FTransparent = false;
    bool FShowAccelChar = true;
    TWinControl* FFocusControl = nullptr;
};

// ================================================================ buttons

// The press of the native buttons: the left mouse button or Space pushes, releasing over the
// control reports the click (ButtonClicked); leaving while pressed shows it up again.
class TButtonControl : public TCustomControl {
    RTL_CLASS(TButtonControl, TCustomControl)
public:
    explicit TButtonControl(TComponent* owner = nullptr);
    void DefaultHandler(TMessage& message) override;

protected:
    // Drawn pushed in.
    bool Pressed() const { return FPressed; }
    virtual void ButtonClicked() = 0;
    virtual unsigned DialogCode() const { return DLGC_BUTTON; }

private:
    void SetPressed(bool pressed);
    bool FMouseDown = false;
    bool FSpaceDown = false;
    bool FPressed = false;
};

class TButton : public TButtonControl {
    RTL_CLASS(TButton, TButtonControl)
public:
    explicit TButton(TComponent* owner = nullptr);

    // The default button takes Enter from controls that do not want it and wears a thicker
    // frame while no other button has the focus.
    bool Default() const { return FDefault; }
    void SetDefault(bool on);
    // The cancel button takes Escape.
    bool Cancel() const { return FCancel; }
    void SetCancel(bool on) { FCancel = on; }
    // Given to the parent form on a click; a non-zero one ends its modal run.
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int result) { FModalResult = result; }
    // Takes Enter now: the focused button or, while none is focused, the default one.
    bool Active() const { return FActive; }

    void Click() override;
    void Dispatch(TMessage& message) override;

protected:
    void Paint() override;
    // The face inside the frame: the caption, moved by a pixel while pushed.
    virtual void PaintContent(TCanvas& canvas, const TRect& face, bool pushed);
    void ButtonClicked() override { Click(); }
    unsigned DialogCode() const override;

private:
    void UpdateActive(TWinControl* focused);

    bool FDefault = false;
    bool FCancel = false;
    bool FActive = false;
    int FModalResult = 0;
};

enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
using enum TCheckBoxState;

class TCheckBox : public TButtonControl {
    RTL_CLASS(TCheckBox, TButtonControl)
public:
    explicit TCheckBox(TComponent* owner = nullptr);

    TCheckBoxState State() const { return FState; }
    // Every change fires OnClick, as the classic check box does.
    void SetState(TCheckBoxState state);
    bool Checked() const { return FState == cbChecked; }
    void SetChecked(bool on) { SetState(on ? cbChecked : cbUnchecked); }
    // Clicks then cycle unchecked, grayed, checked.
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool on) { FAllowGrayed = on; }
    // Where the caption goes: taRightJustify (default) puts it right of the box.
    TTextAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TTextAlignment alignment);

    void Dispatch(TMessage& message) override;

protected:
    void Paint() override;
    virtual void Toggle();
    void ButtonClicked() override { Toggle(); }

private:
    TCheckBoxState FState = cbUnchecked;
    bool FAllowGrayed = false;
    TTextAlignment FAlignment = TTextAlignment::taRightJustify;
};

// Checking one unchecks the radio buttons that share its parent. Only the checked one is a
// tab stop; the arrow keys move to the previous or next sibling and check it.
class TRadioButton : public TButtonControl {
    RTL_CLASS(TRadioButton, TButtonControl)
public:
    explicit TRadioButton(TComponent* owner = nullptr);

    bool Checked() const { return FChecked; }
    // Checking fires OnClick; unchecking is silent.
    void SetChecked(bool on);
    TTextAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TTextAlignment alignment);

    void Dispatch(TMessage& message) override;
    void DefaultHandler(TMessage& message) override;

protected:
    void Paint() override;
    void ButtonClicked() override { SetChecked(true); }
    unsigned DialogCode() const override { return DLGC_BUTTON | DLGC_RADIOBUTTON | DLGC_WANTARROWS; }

private:
    void SelectSibling(bool goForward);

    bool FChecked = false;
    TTextAlignment FAlignment = TTextAlignment::taRightJustify;
};

// ================================================================ TGroupBox

// An etched frame with the caption in its top line. Aligned children stay below the caption
// and inside the frame.
class TGroupBox : public TCustomControl {
    RTL_CLASS(TGroupBox, TCustomControl)
public:
    explicit TGroupBox(TComponent* owner = nullptr);
    void AdjustClientRect(TRect& rect) const override;
    void Dispatch(TMessage& message) override;

protected:
    void Paint() override;
    int CaptionHeight() const;
};

// ================================================================ TScrollBar

enum class TScrollBarKind { sbHorizontal, sbVertical };
using enum TScrollBarKind;
// The codes of WM_HSCROLL/WM_VSCROLL (SB_LINEUP ... SB_ENDSCROLL), in the same order.
enum class TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
using enum TScrollCode;
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

// The native part (arrows, track and thumb under the mouse; arrows, PageUp/PageDown,
// Home/End on the keyboard) reports to the control itself as CN_HSCROLL or CN_VSCROLL with
// the scroll code in WParam and the thumb position in LParam. Each report runs OnScroll,
// which may change the position about to be taken, then moves Position.
class TScrollBar : public TCustomControl {
    RTL_CLASS(TScrollBar, TCustomControl)
public:
    explicit TScrollBar(TComponent* owner = nullptr);
    ~TScrollBar() override;

    TScrollBarKind Kind() const { return FKind; }
    // Turns the control on its side.
    void SetKind(TScrollBarKind kind);
    int Min() const { return FMin; }
    int Max() const { return FMax; }
    int Position() const { return FPosition; }
    void SetMin(int v) { SetParams(FPosition, v, FMax); }
    void SetMax(int v) { SetParams(FPosition, FMin, v); }
    void SetPosition(int v) { SetParams(v, FMin, FMax); }
    // EInvalidOperation when max < min; the position is kept inside the range.
    void SetParams(int position, int min, int max);
    int SmallChange() const { return FSmallChange; }
    void SetSmallChange(int v) { FSmallChange = v; }
    int LargeChange() const { return FLargeChange; }
    void SetLargeChange(int v) { FLargeChange = v; }

    TNotifyEvent OnChange;
    TScrollEvent OnScroll;

    // The parts along the bar, in client coordinates.
    enum class TPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };
    TRect PartRect(TPart part) const;
    TPart PartAt(int x, int y) const;

    void Dispatch(TMessage& message) override;
    void DefaultHandler(TMessage& message) override;

protected:
    void Paint() override;
    virtual void Change();
    virtual void Scroll(TScrollCode code, int& pos);

private:
    struct TGeometry {
        int Length = 0, Button = 0, Thumb = 0, ThumbStart = 0;
    };
    TGeometry Geometry() const;
    int Along(int x, int y) const { return FKind == sbHorizontal ? x : y; }
    void DoScroll(TScrollCode code, int pos);
    void Notify(TScrollCode code, int pos = 0);
    void RepeatStep();
    void StopTracking();

    TScrollBarKind FKind = sbHorizontal;
    int FMin = 0, FMax = 100, FPosition = 0;
    int FSmallChange = 1, FLargeChange = 1;
    TPart FTracking = TPart::None;  // the part the left button went down on
    bool FTrackingOver = false;     // and the mouse is over it still
    int FDragOffset = 0;            // where the thumb was grabbed
    int FDragPos = 0;
    TPoint FMousePos;
    std::unique_ptr<TTimer> FRepeat;
    std::unique_ptr<TBitmap> FTrackPattern;
};
