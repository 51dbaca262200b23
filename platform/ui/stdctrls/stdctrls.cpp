/*
 * Implements labels, push buttons, check boxes, radio buttons, group boxes and scroll bars, each
 * painted by the program through a TCanvas. Component messages such as dialog keys and
 * accelerators are handled in Dispatch, while mouse, keyboard and focus messages go to
 * DefaultHandler. TButtonControl turns mouse and space-bar presses into a pressed look and a
 * ButtonClicked call for its descendants. The check box and radio button share one
 * mark-and-caption painter. The scroll bar derives its parts from its size and range, and sends
 * every user step back to itself as a scroll notification that ends in DoScroll.
 */
#include "stdctrls.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/window/forms.h"

#include <algorithm>
#include <cmath>

namespace {

// Both coordinates are read as signed halves of LParam, so points left of or above the control
// come out negative.
TPoint MousePoint(const TMessage& m) { return Point(LoWordSigned(m.LParam), HiWordSigned(m.LParam)); }

// A CM_DIALOGCHAR carries its character in WParam as one UTF-16 unit.
QChar MessageChar(const TMessage& m) { return QChar(static_cast<char16_t>(m.WParam)); }

// Text extent as DrawText lays it out with these flags, width limiting word breaks.
TRect MeasureText(const TFont* font, const QString& text, unsigned flags, int width) {
    // A throwaway canvas with a copy of the font; DT_CALCRECT makes DrawText grow r to the text's
    // extent instead of drawing.
    TCanvas measure;
    measure.Font()->Assign(font);
    TRect r = Rect(0, 0, width, 0);
    measure.DrawText(text, r, flags | DT_CALCRECT);
    return r;
}

// Side, in pixels, of the square check or radio mark.
constexpr int CheckSize = 13;

// A check box or radio button: the mark at one side, the caption at the other, a focus
// rectangle around the caption.
void PaintMarkAndCaption(TControl& control, TCanvas& c, unsigned markState, TTextAlignment alignment,
                         bool focused) {
    const TRect r = control.ClientRect();
    c.Brush()->SetStyle(bsSolid);
    c.Brush()->SetColor(control.Color());
    c.FillRect(r);
    // taLeftJustify puts the mark at the right edge; any other alignment puts it at the left.
    const bool markLeft = alignment != TTextAlignment::taLeftJustify;
    // The mark is centred vertically, e.g. a height of 17 puts its top at (17 - 13) / 2 = 2.
    const TRect mark = Bounds(markLeft ? 0 : r.Right - CheckSize, (r.Height() - CheckSize) / 2, CheckSize, CheckSize);
    c.DrawFrameControl(mark, DFC_BUTTON, markState | (control.Enabled() ? 0u : DFCS_INACTIVE));
    // The caption keeps a 4-pixel gap from the mark on whichever side it sits.
    const TRect text = markLeft ? Rect(CheckSize + 4, 0, r.Right, r.Bottom) : Rect(0, 0, r.Right - CheckSize - 4, r.Bottom);
    const QString caption = control.Caption();
    DrawControlText(c, caption, text, DT_SINGLELINE | DT_VCENTER, control.Enabled());
    if (!focused) return;
    // With no caption, the focus rectangle surrounds the mark, one pixel larger on each side.
    if (caption.isEmpty()) {
        c.DrawFocusRect(InflateRect(mark, 1, 1));
        return;
    }
    TRect extent = text;
    c.DrawText(caption, extent, DT_SINGLELINE | DT_CALCRECT);
    const int top = (r.Height() - extent.Height()) / 2;
    // The rectangle hugs the measured caption, is centred as DT_VCENTER centres the text, has a
    // pixel to spare at each end and is clipped to the client area.
    c.DrawFocusRect(IntersectRect(Rect(text.Left - 1, top, extent.Right + 1, top + extent.Height()), r));
}

}  // namespace

// Finds the first '&' that is not doubled ("&&" is a literal ampersand and is skipped whole) and
// compares the next character with the key, ignoring case. For example, "Save && E&xit" matches
// 'x' and 'X', and a trailing '&' matches nothing.
bool IsAccel(QChar key, const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return caption[i + 1].toUpper() == key.toUpper();
    }
    return false;
}

// The clear brush leaves the background untouched, and the caller's brush style is put back at the
// end.
void DrawControlText(TCanvas& canvas, const QString& text, TRect r, unsigned flags, bool enabled) {
    const TBrushStyle brushStyle = canvas.Brush()->Style();
    canvas.Brush()->SetStyle(bsClear);
    if (enabled) {
        canvas.DrawText(text, r, flags);
    } else {
        TFont* font = canvas.Font();
        const TColor color = font->Color();
        TRect shifted = OffsetRect(r, 1, 1);
        font->SetColor(clBtnHighlight);
        canvas.DrawText(text, shifted, flags);
        font->SetColor(clBtnShadow);
        canvas.DrawText(text, r, flags);
        font->SetColor(color);
    }
    canvas.Brush()->SetStyle(brushStyle);
}

// ================================================================ TLabel

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
    FControlStyle |= csOpaque | csReplicatable;
    SetBounds(0, 0, 65, 17);
}

// Painting and AdjustBounds both use these flags, so the measured size matches what Paint draws.
unsigned TLabel::TextFlags() const {
    unsigned flags = DT_EXPANDTABS;
    if (FWordWrap) flags |= DT_WORDBREAK;
    if (FAlignment == TTextAlignment::taCenter) flags |= DT_CENTER;
    else if (FAlignment == TTextAlignment::taRightJustify) flags |= DT_RIGHT;
    if (!FShowAccelChar) flags |= DT_NOPREFIX;
    return flags;
}

void TLabel::AdjustBounds() {
    // Nothing is resized while AutoSize is off or the component is loading.
    if (!FAutoSize || IsLoading()) return;
    QString text = GetLabelText();
    // An empty label keeps the height of a line.
    if (text.isEmpty() || (FShowAccelChar && text == QLatin1String("&"))) text += u' ';
    // The width passed matters only with DT_WORDBREAK: a wrapped label keeps its width and takes
    // the wrapped height, and an unwrapped one takes the text's width.
    const TRect r = MeasureText(Font(), text, TextFlags(), Width());
    const int width = FWordWrap ? Width() : r.Width();
    int left = Left();
    // A right-aligned label grows to the left.
    if (FAlignment == TTextAlignment::taRightJustify) left += Width() - width;
    SetBounds(left, Top(), width, r.Height());
}

void TLabel::Paint() {
    TCanvas& c = *Canvas();
    TRect r = ClientRect();
    if (!FTransparent) {
        c.Brush()->SetStyle(bsSolid);
        c.Brush()->SetColor(Color());
        c.FillRect(r);
    }
    const QString text = GetLabelText();
    const unsigned flags = TextFlags();
    // A top layout draws from the client top; bottom and centre measure at the client width and
    // move the top, e.g. client height 40 and text 16 high give top 24 or 12.
    if (FLayout != tlTop) {
        const int h = MeasureText(c.Font(), text, flags, r.Width()).Height();
        r.Top = FLayout == tlBottom ? r.Bottom - h : (r.Height() - h) / 2;
    }
    DrawControlText(c, text, r, flags, Enabled());
}

void TLabel::SetAlignment(TTextAlignment alignment) {
    if (alignment == FAlignment) return;
    FAlignment = alignment;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout layout) {
    if (layout == FLayout) return;
    FLayout = layout;
    Invalidate();
}

void TLabel::SetWordWrap(bool on) {
    if (on == FWordWrap) return;
    FWordWrap = on;
    // Wrapping changes the measured size, so bounds are recomputed before the repaint.
    AdjustBounds();
    Invalidate();
}

void TLabel::SetAutoSize(bool on) {
    if (on == FAutoSize) return;
    FAutoSize = on;
    AdjustBounds();
}

void TLabel::SetTransparent(bool on) {
    if (on == FTransparent) return;
    FTransparent = on;
    // The label is opaque only while it fills its own background.
    if (on) FControlStyle &= ~csOpaque;
    else FControlStyle |= csOpaque;
    Invalidate();
}

void TLabel::SetShowAccelChar(bool on) {
    if (on == FShowAccelChar) return;
    FShowAccelChar = on;
    AdjustBounds();
    Invalidate();
}

void TLabel::SetFocusControl(TWinControl* control) {
    if (control == FFocusControl) return;
    // The free notification moves to the new control so that Notification can clear the pointer
    // when that control is removed.
    if (FFocusControl) RemoveFreeNotification(FFocusControl);
    FFocusControl = control;
    if (control) FreeNotification(control);
}

void TLabel::Notification(TComponent* component, TOperation operation) {
    TGraphicControl::Notification(component, operation);
    if (operation == TOperation::opRemove && component == FFocusControl) FFocusControl = nullptr;
}

void TLabel::Dispatch(TMessage& m) {
    switch (m.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
        // A change of text or font re-measures an auto-sized label.
        AdjustBounds();
        break;
    // An accelerator hands the focus to FocusControl; Result 1 marks the message handled and skips
    // the base handler.
    case CM_DIALOGCHAR:
        if (FFocusControl && Enabled() && FShowAccelChar && IsAccel(MessageChar(m), Caption()) &&
            FFocusControl->CanFocus()) {
            FFocusControl->SetFocus();
            m.Result = 1;
            return;
        }
        break;
    default:
        break;
    }
    TGraphicControl::Dispatch(m);
}

// ================================================================ TButtonControl

TButtonControl::TButtonControl(TComponent* owner) : TCustomControl(owner) {
    // A second click soon after the first is another press, not a double click; the click
    // itself is ours to report.
    FControlStyle &= ~(csClickEvents | csDoubleClicks);
    SetTabStop(true);
}

void TButtonControl::SetPressed(bool pressed) {
    if (pressed == FPressed) return;
    FPressed = pressed;
    Invalidate();
}

void TButtonControl::DefaultHandler(TMessage& m) {
    switch (m.Msg) {
    case WM_GETDLGCODE:
        // Each button kind answers with its own DialogCode.
        m.Result = DialogCode();
        return;
    case WM_LBUTTONDOWN:
        if (CanFocus()) SetFocus();
        // A control that kept the focus (an exit check refused) leaves the button up.
        if (!Focused()) {
            // Releasing capture keeps a button that never went down from holding the mouse.
            SetMouseCapture(false);
            break;
        }
        FMouseDown = true;
        SetPressed(true);
        break;
    case WM_MOUSEMOVE:
        // While the mouse is held, the button looks pressed only with the pointer inside it.
        if (FMouseDown) SetPressed(PtInRect(ClientRect(), MousePoint(m)));
        break;
    case WM_LBUTTONUP:
        if (FMouseDown) {
            FMouseDown = false;
            // The button stays pressed if the space bar is still down; a click happens only when
            // the mouse is released inside the button.
            SetPressed(FSpaceDown);
            if (PtInRect(ClientRect(), MousePoint(m))) ButtonClicked();
        }
        break;
    case WM_KEYDOWN:
        // Space is ignored during a mouse press, so a single press cannot click twice.
        if (m.WParam == VK_SPACE && !FMouseDown) {
            FSpaceDown = true;
            SetPressed(true);
        }
        break;
    case WM_KEYUP:
        if (m.WParam == VK_SPACE && FSpaceDown) {
            FSpaceDown = false;
            SetPressed(false);
            ButtonClicked();
        }
        break;
    case WM_SETFOCUS:
        Invalidate();
        break;
    case WM_KILLFOCUS:
    case WM_CANCELMODE:
        // Losing the focus or a cancelled mode drops both kinds of press without a click.
        FMouseDown = FSpaceDown = false;
        SetPressed(false);
        Invalidate();
        break;
    default:
        break;
    }
    TCustomControl::DefaultHandler(m);
}

// ================================================================ TButton

TButton::TButton(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, 75, 25); }

void TButton::SetDefault(bool on) {
    if (on == FDefault) return;
    FDefault = on;
    // The form's active control decides, since a focused button takes the active look from the
    // default one.
    const TCustomForm* form = ParentForm();
    UpdateActive(form ? form->ActiveControl() : nullptr);
}

void TButton::UpdateActive(TWinControl* focused) {
    // While any button has the focus, only that button is active; otherwise the default button is.
    // With default B and focus on button A, A is active; with focus on an edit, B is.
    const bool active = dynamic_cast<TButton*>(focused) ? focused == this : FDefault;
    if (active == FActive) return;
    FActive = active;
    Invalidate();
}

unsigned TButton::DialogCode() const {
    return DLGC_BUTTON | (FActive ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

void TButton::Click() {
    // The parent form receives FModalResult before the base Click runs.
    if (TCustomForm* form = ParentForm()) form->SetModalResult(FModalResult);
    TButtonControl::Click();
}

void TButton::Dispatch(TMessage& m) {
    switch (m.Msg) {
    case CM_DIALOGKEY: {
        // Enter belongs to the active button and Escape to a Cancel button, and either counts only
        // with no shift keys held.
        const bool mine = (m.WParam == VK_RETURN && FActive) || (m.WParam == VK_ESCAPE && FCancel);
        if (mine && KeyDataToShiftState(m.LParam) == 0 && CanFocus()) {
            Click();
            m.Result = 1;
            return;
        }
        break;
    }
    case CM_DIALOGCHAR:
        if (IsAccel(MessageChar(m), Caption()) && CanFocus()) {
            Click();
            m.Result = 1;
            return;
        }
        break;
    case CM_FOCUSCHANGED:
        // The newly focused control arrives in LParam.
        UpdateActive(reinterpret_cast<TWinControl*>(m.LParam));
        break;
    default:
        break;
    }
    TButtonControl::Dispatch(m);
}

void TButton::Paint() {
    TCanvas& c = *Canvas();
    TRect r = ClientRect();
    const bool pushed = Pressed();
    c.Brush()->SetStyle(bsSolid);
    // The active button gets an extra window-frame border, which shrinks the face by a pixel on
    // each side.
    if (FActive) {
        c.Brush()->SetColor(clWindowFrame);
        c.FrameRect(r);
        r = InflateRect(r, -1, -1);
    }
    // Pushed is a flat shadow frame around the face; otherwise the raised push frame is drawn and
    // its 2-pixel edge is kept out of the content.
    if (pushed) {
        c.Brush()->SetColor(clBtnShadow);
        c.FrameRect(r);
        r = InflateRect(r, -1, -1);
        c.Brush()->SetColor(clBtnFace);
        c.FillRect(r);
    } else {
        c.DrawFrameControl(r, DFC_BUTTON, DFCS_BUTTONPUSH);
        r = InflateRect(r, -2, -2);
    }
    PaintContent(c, r, pushed);
    // The focus rectangle sits 4 pixels inside the client area whatever border was drawn.
    if (Focused()) c.DrawFocusRect(InflateRect(ClientRect(), -4, -4));
}

void TButton::PaintContent(TCanvas& canvas, const TRect& face, bool pushed) {
    // Pushed content shifts one pixel down and right.
    DrawControlText(canvas, Caption(), pushed ? OffsetRect(face, 1, 1) : face,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE, Enabled());
}

// ================================================================ TCheckBox

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, 97, 17); }

// Every real change calls Click, including one made from code rather than by the user.
void TCheckBox::SetState(TCheckBoxState state) {
    if (state == FState) return;
    FState = state;
    Invalidate();
    Click();
}

void TCheckBox::Toggle() {
    switch (FState) {
    // Only with AllowGrayed does the cycle pass through grayed: unchecked, grayed, checked,
    // unchecked.
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
    }
}

void TCheckBox::SetAlignment(TTextAlignment alignment) {
    if (alignment == FAlignment) return;
    FAlignment = alignment;
    Invalidate();
}

void TCheckBox::Dispatch(TMessage& m) {
    // An accelerator toggles the box only if the focus really arrived, but the message counts as
    // handled either way.
    if (m.Msg == CM_DIALOGCHAR && IsAccel(MessageChar(m), Caption()) && CanFocus()) {
        SetFocus();
        if (Focused()) Toggle();
        m.Result = 1;
        return;
    }
    TButtonControl::Dispatch(m);
}

void TCheckBox::Paint() {
    unsigned state = DFCS_BUTTONCHECK;
    if (FState != cbUnchecked) state |= DFCS_CHECKED;
    // The grayed state: a grey mark on the face colour.
    if (FState == cbGrayed) state |= DFCS_INACTIVE;
    if (Pressed()) state |= DFCS_PUSHED;
    PaintMarkAndCaption(*this, *Canvas(), state, FAlignment, Focused());
}

// ================================================================ TRadioButton

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {
    SetBounds(0, 0, 113, 17);
    // Radio buttons start outside the tab order; SetChecked gives the tab stop back only to the
    // checked one.
    SetTabStop(false);
}

void TRadioButton::SetChecked(bool on) {
    if (on == FChecked) return;
    FChecked = on;
    SetTabStop(on);
    Invalidate();
    if (!on) return;
    // Checking clears every other radio button with the same parent, and only a check calls Click.
    // A sibling's SetChecked(false) stops after its repaint, so this never recurses further.
    if (TWinControl* parent = Parent())
        for (int i = 0; i < parent->ControlCount(); ++i)
            if (auto* sibling = dynamic_cast<TRadioButton*>(parent->Controls(i)); sibling && sibling != this)
                sibling->SetChecked(false);
    Click();
}

void TRadioButton::SetAlignment(TTextAlignment alignment) {
    if (alignment == FAlignment) return;
    FAlignment = alignment;
    Invalidate();
}

void TRadioButton::SelectSibling(bool goForward) {
    TWinControl* parent = Parent();
    if (!parent) return;
    std::vector<TRadioButton*> group;
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto* radio = dynamic_cast<TRadioButton*>(parent->Controls(i))) group.push_back(radio);
    // The group runs in TabOrder, and ties keep the parent's control order.
    std::stable_sort(group.begin(), group.end(),
                     [](TRadioButton* a, TRadioButton* b) { return a->TabOrder() < b->TabOrder(); });
    const int count = static_cast<int>(group.size());
    const int self = static_cast<int>(std::find(group.begin(), group.end(), this) - group.begin());
    for (int step = 1; step < count; ++step) {
        // Walks around the group in the chosen direction, skipping buttons that cannot take focus.
        // For example, with 4 buttons and self at 0, going back tries 3, 2, then 1.
        TRadioButton* next = group[static_cast<size_t>((self + (goForward ? step : count - step)) % count)];
        if (!next->CanFocus()) continue;
        next->SetFocus();
        // The button is checked only when the focus really moved to it.
        if (next->Focused()) next->SetChecked(true);
        return;
    }
}

void TRadioButton::Dispatch(TMessage& m) {
    if (m.Msg == CM_DIALOGCHAR && IsAccel(MessageChar(m), Caption()) && CanFocus()) {
        SetFocus();
        if (Focused()) SetChecked(true);
        m.Result = 1;
        return;
    }
    TButtonControl::Dispatch(m);
}

void TRadioButton::DefaultHandler(TMessage& m) {
    if (m.Msg == WM_KEYDOWN) {
        switch (m.WParam) {
        // Arrow keys move through the group and still reach the base handler afterwards.
        case VK_LEFT: case VK_UP: SelectSibling(false); break;
        case VK_RIGHT: case VK_DOWN: SelectSibling(true); break;
        default: break;
        }
    }
    TButtonControl::DefaultHandler(m);
}

void TRadioButton::Paint() {
    unsigned state = DFCS_BUTTONRADIO;
    if (FChecked) state |= DFCS_CHECKED;
    if (Pressed()) state |= DFCS_PUSHED;
    PaintMarkAndCaption(*this, *Canvas(), state, FAlignment, Focused());
}

// ================================================================ TGroupBox

TGroupBox::TGroupBox(TComponent* owner) : TCustomControl(owner) {
    FControlStyle |= csAcceptsControls;
    SetBounds(0, 0, 185, 105);
}

// The caption height is the height of one digit in the box's font, measured on a throwaway canvas.
int TGroupBox::CaptionHeight() const {
    TCanvas measure;
    measure.Font()->Assign(Font());
    return measure.TextHeight(QStringLiteral("0"));
}

// Children are laid out below the caption and 2 pixels in from each edge, so the top inset is the
// caption height plus 2.
void TGroupBox::AdjustClientRect(TRect& rect) const {
    rect.Top += CaptionHeight();
    rect = InflateRect(rect, -2, -2);
}

void TGroupBox::Dispatch(TMessage& m) {
    switch (m.Msg) {
    case CM_DIALOGCHAR:
        if (IsAccel(MessageChar(m), Caption()) && CanFocus()) {
            // An accelerator sends the focus to the first control FindNextControl returns, and
            // counts as handled even when there is none.
            if (TWinControl* first = FindNextControl(nullptr, true, true, false)) first->SetFocus();
            m.Result = 1;
            return;
        }
        break;
    case CM_FONTCHANGED:
        // The base handler runs first so the new font is in place before Realign lays out children
        // against the new caption height.
        TCustomControl::Dispatch(m);
        Realign();
        return;
    default:
        break;
    }
    TCustomControl::Dispatch(m);
}

void TGroupBox::Paint() {
    TCanvas& c = *Canvas();
    c.Brush()->SetStyle(bsSolid);
    c.Brush()->SetColor(Color());
    c.FillRect(ClientRect());
    const int h = CaptionHeight();
    // The frame starts at half the caption height, so its top edge runs through the caption.
    const TRect frame = Rect(0, h / 2 - 1, Width(), Height());
    // The etched line: a light frame a pixel below and right of a dark one.
    c.Brush()->SetColor(clBtnHighlight);
    c.FrameRect(Rect(frame.Left + 1, frame.Top + 1, frame.Right, frame.Bottom));
    c.Brush()->SetColor(clBtnShadow);
    c.FrameRect(Rect(frame.Left, frame.Top, frame.Right - 1, frame.Bottom - 1));
    if (Caption().isEmpty()) return;
    // The caption starts 8 pixels in, and the zero-width rect grows to the text under DT_CALCRECT.
    // That stretch is refilled with the box colour to hide the frame behind the caption.
    TRect text = Rect(8, 0, 8, h);
    c.DrawText(Caption(), text, DT_SINGLELINE | DT_CALCRECT);
    c.Brush()->SetColor(Color());
    c.FillRect(Rect(text.Left, 0, text.Right, h));
    DrawControlText(c, Caption(), text, DT_SINGLELINE, Enabled());
}

// ================================================================ TScrollBar

namespace {
// The timer waits FirstRepeatDelay once, then RepeatInterval between the later repeats.
constexpr unsigned FirstRepeatDelay = 400, RepeatInterval = 100;
}

TScrollBar::TScrollBar(TComponent* owner) : TCustomControl(owner), FRepeat(std::make_unique<TTimer>()) {
    FControlStyle &= ~csDoubleClicks;
    SetBounds(0, 0, 121, 16);
    SetTabStop(true);
    FRepeat->SetEnabled(false);
    // Each tick sets the shorter interval and repeats the held step.
    FRepeat->SetOnTimer([this](TObject*) {
        FRepeat->SetInterval(RepeatInterval);
        RepeatStep();
    });
}

TScrollBar::~TScrollBar() = default;

void TScrollBar::SetKind(TScrollBarKind kind) {
    if (kind == FKind) return;
    FKind = kind;
    // Switching orientation swaps width and height, except while loading.
    if (!IsLoading()) SetBounds(Left(), Top(), Height(), Width());
    Invalidate();
}

void TScrollBar::SetParams(int position, int min, int max) {
    // A max below min throws. The position is clamped into range, e.g. (150, 0, 100) gives 100,
    // and Change runs only when the position moves, not when only the range changes.
    if (max < min) throw EInvalidOperation(QStringLiteral("Scroll bar property out of range"));
    position = std::clamp(position, min, max);
    if (position == FPosition && min == FMin && max == FMax) return;
    const bool moved = position != FPosition;
    FMin = min;
    FMax = max;
    FPosition = position;
    Invalidate();
    if (moved) Change();
}

void TScrollBar::Change() {
    if (OnChange) OnChange(this);
}

void TScrollBar::Scroll(TScrollCode code, int& pos) {
    if (OnScroll) OnScroll(this, code, pos);
}

TScrollBar::TGeometry TScrollBar::Geometry() const {
    TGeometry g;
    const int thick = FKind == sbHorizontal ? Height() : Width();
    g.Length = FKind == sbHorizontal ? Width() : Height();
    // Each arrow button is as long as the bar is thick, but never more than half its length.
    g.Button = std::min(thick, g.Length / 2);
    const int track = g.Length - 2 * g.Button;
    // A square thumb, left out when the track is too short for it.
    g.Thumb = track >= std::max(thick, 8) ? std::max(thick, 8) : 0;
    // Taking the product in long long keeps (FPosition - FMin) * travel from overflowing int.
    const long long range = FMax - FMin, travel = track - g.Thumb;
    g.ThumbStart = g.Button + (range > 0 ? static_cast<int>((FPosition - FMin) * travel / range) : 0);
    return g;
}

TRect TScrollBar::PartRect(TPart part) const {
    const TGeometry g = Geometry();
    const auto span = [this](int from, int to) {
        return FKind == sbHorizontal ? Rect(from, 0, to, Height()) : Rect(0, from, Width(), to);
    };
    switch (part) {
    case TPart::LineUp: return span(0, g.Button);
    case TPart::LineDown: return span(g.Length - g.Button, g.Length);
    // Without a thumb, there are no thumb or page parts, only the two arrow buttons.
    case TPart::Thumb: return g.Thumb ? span(g.ThumbStart, g.ThumbStart + g.Thumb) : TRect{};
    case TPart::PageUp: return g.Thumb ? span(g.Button, g.ThumbStart) : TRect{};
    case TPart::PageDown: return g.Thumb ? span(g.ThumbStart + g.Thumb, g.Length - g.Button) : TRect{};
    case TPart::None: break;
    }
    return TRect{};
}

TScrollBar::TPart TScrollBar::PartAt(int x, int y) const {
    // The first part containing the point wins, tried in this order.
    for (TPart part : {TPart::LineUp, TPart::LineDown, TPart::Thumb, TPart::PageUp, TPart::PageDown})
        if (PtInRect(PartRect(part), Point(x, y))) return part;
    return TPart::None;
}

void TScrollBar::Notify(TScrollCode code, int pos) {
    // Mouse and keyboard steps go out as a scroll notification to this control, which Dispatch
    // turns into DoScroll.
    Perform(FKind == sbHorizontal ? CN_HSCROLL : CN_VSCROLL, static_cast<intptr_t>(code), pos);
}

void TScrollBar::DoScroll(TScrollCode code, int pos) {
    int p = FPosition;
    switch (code) {
    case scLineUp: p -= FSmallChange; break;
    case scLineDown: p += FSmallChange; break;
    case scPageUp: p -= FLargeChange; break;
    case scPageDown: p += FLargeChange; break;
    // The step is clamped before OnScroll, which may still change p through its reference;
    // SetPosition then receives whatever OnScroll leaves.
    case scPosition: case scTrack: p = pos; break;
    case scTop: p = FMin; break;
    case scBottom: p = FMax; break;
    case scEndScroll: break;
    }
    p = std::clamp(p, FMin, FMax);
    Scroll(code, p);
    SetPosition(p);
}

void TScrollBar::RepeatStep() {
    // A page step repeats until the thumb reaches the mouse.
    const bool over = PartAt(FMousePos.X, FMousePos.Y) == FTracking;
    // The held part looks pushed only while the pointer is over it, and it steps only then.
    if (over != FTrackingOver) {
        FTrackingOver = over;
        Invalidate();
    }
    if (!over) return;
    switch (FTracking) {
    case TPart::LineUp: Notify(scLineUp); break;
    case TPart::LineDown: Notify(scLineDown); break;
    case TPart::PageUp: Notify(scPageUp); break;
    case TPart::PageDown: Notify(scPageDown); break;
    default: break;
    }
}

void TScrollBar::StopTracking() {
    FTracking = TPart::None;
    FTrackingOver = false;
    FRepeat->SetEnabled(false);
    Invalidate();
}

void TScrollBar::Dispatch(TMessage& m) {
    if (m.Msg == CN_HSCROLL || m.Msg == CN_VSCROLL) {
        DoScroll(static_cast<TScrollCode>(m.WParam), static_cast<int>(m.LParam));
        return;
    }
    TCustomControl::Dispatch(m);
}

void TScrollBar::DefaultHandler(TMessage& m) {
    switch (m.Msg) {
    case WM_GETDLGCODE:
        m.Result = DLGC_WANTARROWS;
        return;
    case WM_LBUTTONDOWN: {
        if (CanFocus()) SetFocus();
        FMousePos = MousePoint(m);
        const TPart part = PartAt(FMousePos.X, FMousePos.Y);
        if (part == TPart::None) break;
        FTracking = part;
        FTrackingOver = true;
        if (part == TPart::Thumb) {
            // The offset from the thumb's start is kept so the thumb stays at the same spot under
            // the pointer while it is dragged.
            FDragOffset = Along(FMousePos.X, FMousePos.Y) - Geometry().ThumbStart;
            FDragPos = FPosition;
        } else {
            // A held arrow or page part steps at once, then repeats after the first delay.
            RepeatStep();
            FRepeat->SetInterval(FirstRepeatDelay);
            FRepeat->SetEnabled(true);
        }
        Invalidate();
        break;
    }
    case WM_MOUSEMOVE:
        if (FTracking == TPart::None) break;
        FMousePos = MousePoint(m);
        if (FTracking == TPart::Thumb) {
            const TGeometry g = Geometry();
            const int travel = g.Length - 2 * g.Button - g.Thumb;
            const int start = Along(FMousePos.X, FMousePos.Y) - FDragOffset - g.Button;
            // Maps the thumb's start back to a rounded position, e.g. start 36 with travel 73 over
            // 0..100 gives round(49.3) = 49.
            const int pos = travel > 0 ? FMin + static_cast<int>(std::lround(double(start) * (FMax - FMin) / travel)) : FMin;
            const int clamped = std::clamp(pos, FMin, FMax);
            // scTrack is sent only when the dragged position changes.
            if (clamped != FDragPos) {
                FDragPos = clamped;
                Notify(scTrack, clamped);
            }
        } else if (const bool over = PartAt(FMousePos.X, FMousePos.Y) == FTracking; over != FTrackingOver) {
            FTrackingOver = over;
            Invalidate();
        }
        break;
    case WM_LBUTTONUP:
        if (FTracking == TPart::None) break;
        // Releasing the thumb commits the last dragged position with scPosition, and every release
        // then ends with scEndScroll.
        if (FTracking == TPart::Thumb) Notify(scPosition, FDragPos);
        StopTracking();
        Notify(scEndScroll, FPosition);
        break;
    case WM_CANCELMODE:
    case WM_KILLFOCUS:
        if (FTracking != TPart::None) {
            StopTracking();
            Notify(scEndScroll, FPosition);
        }
        Invalidate();
        break;
    case WM_SETFOCUS:
        Invalidate();
        break;
    case WM_KEYDOWN:
        switch (m.WParam) {
        case VK_LEFT: case VK_UP: Notify(scLineUp); break;
        case VK_RIGHT: case VK_DOWN: Notify(scLineDown); break;
        case VK_PRIOR: Notify(scPageUp); break;
        case VK_NEXT: Notify(scPageDown); break;
        case VK_HOME: Notify(scTop); break;
        case VK_END: Notify(scBottom); break;
        default: break;
        }
        break;
    case WM_KEYUP:
        switch (m.WParam) {
        case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
        case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END:
            // Releasing any scroll key closes the step with scEndScroll.
            Notify(scEndScroll, FPosition);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    TCustomControl::DefaultHandler(m);
}

void TScrollBar::Paint() {
    TCanvas& c = *Canvas();
    const bool horizontal = FKind == sbHorizontal;
    const unsigned inactive = Enabled() ? 0u : DFCS_INACTIVE;
    const auto pushed = [this](TPart part) { return FTracking == part && FTrackingOver; };
    c.DrawFrameControl(PartRect(TPart::LineUp), DFC_SCROLL,
                       (horizontal ? DFCS_SCROLLLEFT : DFCS_SCROLLUP) | inactive |
                           (pushed(TPart::LineUp) ? DFCS_PUSHED : 0u));
    c.DrawFrameControl(PartRect(TPart::LineDown), DFC_SCROLL,
                       (horizontal ? DFCS_SCROLLRIGHT : DFCS_SCROLLDOWN) | inactive |
                           (pushed(TPart::LineDown) ? DFCS_PUSHED : 0u));
    // The track: the classic dither of light and face, dark where a page step is held.
    if (!FTrackPattern) {
        // A checkerboard of face and highlight pixels, built once on first paint and kept for
        // later paints.
        FTrackPattern = std::make_unique<TBitmap>(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                FTrackPattern->Image().setPixel(x, y, ColorToQColor((x + y) % 2 ? clBtnFace : clBtnHighlight).rgb());
    }
    const TGeometry g = Geometry();
    const TRect track = horizontal ? Rect(g.Button, 0, g.Length - g.Button, Height())
                                   : Rect(0, g.Button, Width(), g.Length - g.Button);
    c.Brush()->SetBitmap(FTrackPattern.get());
    c.FillRect(track);
    c.Brush()->SetBitmap(nullptr);
    c.Brush()->SetStyle(bsSolid);
    c.Brush()->SetColor(cl3DDkShadow);
    // A page part that is held with the pointer over it is filled dark.
    for (TPart part : {TPart::PageUp, TPart::PageDown})
        if (pushed(part)) c.FillRect(PartRect(part));
    // A disabled bar, or one too short for a thumb, shows no thumb.
    if (g.Thumb && Enabled()) {
        const TRect thumb = PartRect(TPart::Thumb);
        c.DrawFrameControl(thumb, DFC_BUTTON, DFCS_BUTTONPUSH);
        if (Focused()) c.DrawFocusRect(InflateRect(thumb, -3, -3));
    }
}
