/*
 * Implements a data-aware edit with a button on its right edge. The constructor puts the button
 * inside a small holder window, and LayoutButton places the holder against the right client edge,
 * while EditRect and GetTextRect keep the text to its left. A button click toggles between
 * DropDown and CloseUp. DropDown only raises OnDropDown and reports itself as dropped down while
 * that handler runs. Alt+Up/Down, Enter and Escape, and presses on a pick list that does not allow
 * typing, drive the same two calls.
 */
#include "dadotdot.h"

#include "dataaware/dacommon.h"
#include "dataaware/dadatsrc.h"
#include "platform/ui/window/appcore.h"

#include <algorithm>

TdaComboDlgButton::TdaComboDlgButton(TComponent* owner, TdaDBCustomCombo* combo) : TSpeedButton(owner), FCombo(combo) {
    FControlStyle |= csReplicatable;
}

void TdaComboDlgButton::Paint() {
    // All button drawing, with the arrow or ellipsis style, is left to the combo.
    FCombo->PaintButton(*Canvas(), ClientRect(), State());
}

// ================================================================ TdaDBCustomCombo

TdaDBCustomCombo::TdaDBCustomCombo(TComponent* owner) : TdaDBCustomEdit(owner) {
    FHolder = new TWinControl(this);
    FHolder->SetControlStyle(FHolder->ControlStyle() | csReplicatable);
    // The holder starts at least 17 pixels wide, and wider when the scroll bar size plus 4 is
    // larger; LayoutButton sizes it again.
    FHolder->SetBounds(0, 0, std::max(17, ScrollBarSize + 4), 17);
    FHolder->SetParent(this);
    FButton = new TdaComboDlgButton(this, this);
    FButton->SetBounds(0, 0, FHolder->Width(), FHolder->Height());
    FButton->SetWidth(ButtonWidth());
    FButton->SetParent(FHolder);
    FButton->OnClick = [this](TObject*) { ButtonClick(); };
    LayoutButton();
}

TdaDBCustomCombo::~TdaDBCustomCombo() = default;

// The button width is the scroll bar size, but never less than 15 pixels.
int TdaDBCustomCombo::ButtonWidth() const { return std::max(ScrollBarSize, 15); }

void TdaDBCustomCombo::SetButtonStyle(TdaComboButtonStyle style) {
    if (style == FButtonStyle) return;
    FButtonStyle = style;
    FButton->Invalidate();
}

bool TdaDBCustomCombo::ShowButton() const { return FHolder->Visible(); }

void TdaDBCustomCombo::SetShowButton(bool on) {
    if (on == ShowButton()) return;
    // Showing or hiding the holder changes the text area, so the layout is recalculated and the
    // edit repainted.
    FHolder->SetVisible(on);
    LayoutChanged();
    Invalidate();
}

void TdaDBCustomCombo::Loaded() {
    // The button width and holder are set again before the base Loaded runs.
    FButton->SetWidth(ButtonWidth());
    LayoutButton();
    TdaDBCustomEdit::Loaded();
}

void TdaDBCustomCombo::Resize() {
    LayoutButton();
    TdaDBCustomEdit::Resize();
}

void daLayoutDropDownButton(const TCustomEdit* edit, TWinControl* holder, TControl* button, int width) {
    // The client area already lies inside a single border.
    holder->SetBounds(edit->ClientWidth() - width, 0, width, edit->ClientHeight());
    const bool border = edit->BorderStyle() == bsSingle;
    // Without a single border, the button starts one pixel above the holder and is one pixel
    // taller.
    button->SetBounds(0, border ? 0 : -1, width, holder->Height() + (border ? 0 : 1));
}

TRect daDropDownEditRect(const TCustomEdit* edit, const TWinControl* holder) {
    // A borderless edit is inset by 2 pixels. The right side stops 2 pixels before the holder, or
    // before the client edge when the holder is hidden: with the holder at 103, right is 101.
    const int inset = edit->BorderStyle() == bsNone ? 2 : 0;
    const int right = holder->Visible() ? holder->Left() : edit->ClientWidth();
    return Rect(inset, inset, right - 2, edit->ClientHeight() + 1);
}

void TdaDBCustomCombo::LayoutButton() {
    daLayoutDropDownButton(this, FHolder, FButton, ButtonWidth());
    LayoutChanged();
}

TRect TdaDBCustomCombo::EditRect() const { return daDropDownEditRect(this, FHolder); }

TRect TdaDBCustomCombo::GetTextRect() {
    TRect r = ClientRect();
    if (ShowButton()) r.Right = FHolder->Left();
    return r;
}

void TdaDBCustomCombo::PaintButton(TCanvas& canvas, const TRect& rect, TButtonState state) {
    const TControlState copyState = ControlState();
    if (FButtonStyle == cbsDownArrow) daDrawComboButton(&canvas, rect, state, Enabled(), copyState);
    else daDrawEllipsisButton(&canvas, rect, state, Enabled(), copyState);
}

void TdaDBCustomCombo::ButtonClick() {
    if (IsDroppedDown()) {
        CloseUp(true);
        return;
    }
    if (CanFocus()) SetFocus();
    if (Focused()) DropDown();
}

void TdaDBCustomCombo::DropDown() {
    // Without an OnDropDown handler nothing happens. FDroppedDown is true only while the handler
    // runs, and it is reset if the handler throws.
    if (!OnDropDown) return;
    FDroppedDown = true;
    Invalidate();
    if (DataSource() && DataSource()->DataSet()) EditCanModify();
    try {
        OnDropDown(this);
    } catch (...) {
        FDroppedDown = false;
        throw;
    }
    if (!IsTextEditable()) HideCaret();
    Invalidate();
    FDroppedDown = false;
}

void TdaDBCustomCombo::CloseUp(bool accept) {
    // The base version only marks the edit modified when the choice is accepted.
    if (accept) SetModified(true);
}

void TdaDBCustomCombo::DropDownKeys(unsigned short& key, TShiftState shift) {
    // Alt counts when it is in the shift state or the Menu key is down. Enter or Escape close the
    // list only when it is dropped down and Alt is not held, with Enter accepting. Alt+Up/Down
    // toggles the list. Any key used here is zeroed.
    const bool alt = (shift & ssAlt) || GetKeyState(VK_MENU) < 0;
    if ((key == VK_RETURN || key == VK_ESCAPE) && !alt && IsDroppedDown()) {
        CloseUp(key == VK_RETURN);
        key = 0;
    } else if ((key == VK_UP || key == VK_DOWN) && alt) {
        if (IsDroppedDown()) CloseUp(true);
        else DropDown();
        key = 0;
    }
}

void TdaDBCustomCombo::KeyDown(unsigned short& key, TShiftState shift) {
    DropDownKeys(key, shift);
    if (key == 0) return;
    TdaDBCustomEdit::KeyDown(key, shift);
    // When the text cannot be edited, keys in the 32–255 range are zeroed after the base handling.
    if (key >= 32 && key <= 255 && !IsTextEditable()) key = 0;
}

void TdaDBCustomCombo::KeyPress(QChar& key) {
    // Inside a grid, Tab is swallowed.
    if (key == u'\t' && InGrid()) {
        key = QChar();
        return;
    }
    TdaDBCustomEdit::KeyPress(key);
}

void TdaDBCustomCombo::Dispatch(TMessage& m) {
    switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Editable text keeps the normal edit behaviour for left presses.
        if (TypingAllowed()) break;
        // A pick list: a press anywhere on it opens or closes the list.
        if (!InGrid() && CanFocus()) SetFocus();
        if (IsDroppedDown()) CloseUp(true);
        else DropDown();
        if (FControlStyle & csClickEvents) FControlState |= csClicked;
        // MouseDown still gets the press, with coordinates from LParam, and the base edit never
        // sees the message.
        MouseDown(TMouseButton::mbLeft, KeysToShiftState(m.WParam), LoWordSigned(m.LParam), HiWordSigned(m.LParam));
        return;
    case WM_LBUTTONUP:
        if (!TypingAllowed() && GetCaptureControl() == this) ReleaseCapture();
        break;
    case CM_ENABLEDCHANGED:
        // The button's enabled state follows the edit's.
        FButton->SetEnabled(Enabled());
        break;
    default:
        break;
    }
    TdaDBCustomEdit::Dispatch(m);
}
