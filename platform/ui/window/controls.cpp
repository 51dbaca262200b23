/*
 * Implements the base controls. TControl sends each message through WindowProc, then WndProc,
 * Dispatch and DefaultHandler; on the way, mouse messages become MouseDown, MouseUp and Click, and
 * colour, font, Ctl3D and hint follow the parent. TWinControl keeps its children in paint order
 * (FControls) and in tab order (FTabList), and hands mouse messages to window-less children. It
 * also routes keys through the CN_ and CM_ dialog messages to the parent form, aligns children
 * inside its client rect, and paints its tree into the form's image from the update rects it has
 * gathered. TGraphicControl and TCustomControl expose a Canvas that is bound to the paint in
 * progress, or to the form's image outside a paint.
 */
#include "controls.h"
#include "appcore.h"
#include "forms.h"
#include "platform/rtl/exceptions.h"

#include <algorithm>

// Key data carries only the Alt flag (KF_ALTDOWN), so Shift and Ctrl are read from the shared
// keyboard state, where a negative GetKeyState is taken as down.
TShiftState KeyDataToShiftState(intptr_t keyData) {
    TShiftState s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
    if (keyData & KF_ALTDOWN) s |= ssAlt;
    return s;
}

// Mouse messages carry the buttons and the Shift and Ctrl flags in WParam but not Alt, so Alt is
// read from the keyboard state.
TShiftState KeysToShiftState(intptr_t keys) {
    TShiftState s = 0;
    if (keys & MK_SHIFT) s |= ssShift;
    if (keys & MK_CONTROL) s |= ssCtrl;
    if (keys & MK_LBUTTON) s |= ssLeft;
    if (keys & MK_RBUTTON) s |= ssRight;
    if (keys & MK_MBUTTON) s |= ssMiddle;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

// Gives the text before the first '|', or the whole hint when there is no bar: "Save|Saves the
// file" gives "Save".
QString GetShortHint(const QString& hint) {
    const int bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.left(bar);
}

// Gives the text after the first '|', or the whole hint when there is no bar, so a hint without a
// bar serves as both the short and the long hint.
QString GetLongHint(const QString& hint) {
    const int bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}

// Walks up to the topmost parent, stopping early at a form held in an MDI frame. The result is
// returned only if it is a form, so a control not yet placed on one gives nullptr.
TCustomForm* GetParentForm(const TControl* control) {
    const TControl* c = control;
    // An MDI child is a form of its own, though its frame holds it.
    while (c && c->Parent()) {
        if (auto* f = dynamic_cast<const TCustomForm*>(c); f && f->InMDIFrame()) break;
        c = c->Parent();
    }
    return c ? dynamic_cast<TCustomForm*>(const_cast<TControl*>(c)) : nullptr;
}

// ================================================================ TControl

TControl::TControl(TComponent* owner) : TComponent(owner), FFont(std::make_unique<TFont>()) {
    // Every message goes through WindowProc, which can be replaced; by default it calls WndProc,
    // and Perform uses the same path.
    WindowProc = [this](TMessage& m) { WndProc(m); };
    // A change made to the font directly cuts the link to the parent's font. FUpdatingFont marks
    // the copy that UpdateParentFont makes, which must leave ParentFont on.
    FFont->OnChange = [this](TObject*) {
        if (FUpdatingFont) return;
        FParentFont = false;
        FontChanged();
    };
}

TControl::~TControl() {
    // Focus, capture and mouse tracking are cleared first, so the desktop state is not left
    // pointing at this control once it is gone.
    ForgetControl(this);
    if (FParent) FParent->RemoveControl(this);
}

// Sends the message at once through WindowProc and returns the Result a handler set, or 0 when no
// handler set one.
intptr_t TControl::Perform(unsigned msg, intptr_t wParam, intptr_t lParam) {
    TMessage m{msg, wParam, lParam, 0};
    WindowProc(m);
    return m.Result;
}

// For controls without csDoubleClicks, a double click becomes a plain press, so they see two
// presses. csLButtonDown is set before Dispatch, so handlers already see the button down.
void TControl::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (m.Msg == WM_LBUTTONDBLCLK && !(FControlStyle & csDoubleClicks)) m.Msg = WM_LBUTTONDOWN;
        FControlState |= csLButtonDown;
        break;
    case WM_LBUTTONUP:
        FControlState &= ~csLButtonDown;
        break;
    default:
        break;
    }
    Dispatch(m);
}

// Cases that return are handled here only. Cases that break also reach DefaultHandler, where
// subclasses act as the native control would.
void TControl::Dispatch(TMessage& m) {
    switch (m.Msg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
    case WM_MOUSEMOVE:
        HandleMouseMessage(m);
        return;
    case WM_CANCELMODE:
        // Drops the capture and forgets a pending click, so the next release does not fire Click.
        if (MouseCapture()) SetMouseCapture(false);
        FControlState &= ~csClicked;
        break;
    case CM_HITTEST:
        // Any point inside the bounds counts as a hit; ControlAtPos asks this before choosing a
        // control.
        m.Result = 1;
        return;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
        Invalidate();
        break;
    case CM_PARENTFONTCHANGED:
        // A change from the parent is followed only while the matching Parent flag is on. The
        // Update call copies the parent's value and passes the change on down.
        if (FParentFont) UpdateParentFont();
        return;
    case CM_PARENTCOLORCHANGED:
        if (FParentColor) UpdateParentColor();
        return;
    case CM_PARENTCTL3DCHANGED:
        if (FParentCtl3D) UpdateParentCtl3D();
        return;
    case CM_CTL3DCHANGED:
        Invalidate();
        break;
    case CM_PARENTSHOWHINTCHANGED:
        // Passed on down, so that a control inside a panel follows its form too.
        if (FParentShowHint && FParent && FShowHint != FParent->ShowHint()) {
            FShowHint = FParent->ShowHint();
            if (auto* w = dynamic_cast<TWinControl*>(this)) w->NotifyControls(CM_PARENTSHOWHINTCHANGED);
        }
        return;
    default:
        break;
    }
    DefaultHandler(m);
}

void TControl::DefaultHandler(TMessage& m) { (void)m; }

void TControl::HandleMouseMessage(TMessage& m) {
    // The coordinates are signed client coordinates, so while the mouse is captured a point left
    // of or above the control comes out negative.
    const int x = LoWordSigned(m.LParam), y = HiWordSigned(m.LParam);
    const TShiftState shift = KeysToShiftState(m.WParam);
    auto down = [&](TMouseButton b, bool dbl) {
        // The form is told first, through SendCancelMode, before this control takes the capture.
        if (TCustomForm* form = ParentForm()) form->SendCancelMode(this);
        if (b == TMouseButton::mbLeft) {
            if (FControlStyle & csCaptureMouse) SetMouseCapture(true);
            // csClicked marks a press that may end in a click; the release checks it.
            if (FControlStyle & csClickEvents) FControlState |= csClicked;
        }
        // DblClick runs before MouseDown, and the press is reported with ssDouble added.
        if (dbl && b == TMouseButton::mbLeft) DblClick();
        MouseDown(b, shift | (dbl ? ssDouble : 0u), x, y);
    };
    auto up = [&](TMouseButton b) {
        if (b == TMouseButton::mbLeft) {
            if (FControlStyle & csCaptureMouse) SetMouseCapture(false);
            if (FControlState & csClicked) {
                FControlState &= ~csClicked;
                // Click fires only when the release falls inside the client rect: pressing,
                // dragging off and releasing outside gives no click. With csCaptureMouse the
                // release still arrives here when it happens off the control.
                if (PtInRect(ClientRect(), Point(x, y))) Click();
            }
        }
        MouseUp(b, shift, x, y);
    };
    switch (m.Msg) {
    case WM_LBUTTONDOWN: down(TMouseButton::mbLeft, false); break;
    case WM_LBUTTONDBLCLK: down(TMouseButton::mbLeft, true); break;
    case WM_RBUTTONDOWN: down(TMouseButton::mbRight, false); break;
    case WM_RBUTTONDBLCLK: down(TMouseButton::mbRight, true); break;
    case WM_MBUTTONDOWN: down(TMouseButton::mbMiddle, false); break;
    case WM_MBUTTONDBLCLK: down(TMouseButton::mbMiddle, true); break;
    case WM_LBUTTONUP: up(TMouseButton::mbLeft); break;
    case WM_RBUTTONUP: up(TMouseButton::mbRight); break;
    case WM_MBUTTONUP: up(TMouseButton::mbMiddle); break;
    case WM_MOUSEMOVE: MouseMove(shift, x, y); break;
    default: break;
    }
    // DefaultHandler runs after the mouse events, so a subclass's native-style handling comes
    // after OnMouseDown and OnMouseUp.
    DefaultHandler(m);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}
void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}
void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}
void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}
void TControl::Click() {
    if (OnClick) OnClick(this);
}
void TControl::Resize() {
    if (OnResize) OnResize(this);
}

// Alignment is skipped while loading, because RequestAlign and AlignAll both check IsLoading, so
// it is asked for here once the stored properties are in.
void TControl::Loaded() {
    TComponent::Loaded();
    RequestAlign();
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == FParent) return;
    // The control leaves its old parent first. It then takes font, colour, Ctl3D and hint from the
    // new parent wherever the Parent flags are on.
    if (parent == this) throw EInvalidOperation(QStringLiteral("A control cannot have itself as its parent"));
    if (FParent) FParent->RemoveControl(this);
    if (parent) {
        parent->InsertControl(this);
        if (FParentFont) UpdateParentFont();
        if (FParentColor) UpdateParentColor();
        if (FParentCtl3D) UpdateParentCtl3D();
        if (FParentShowHint) FShowHint = parent->ShowHint();
    }
}

// Negative sizes become 0. Both the old and the new rectangle are invalidated, so the parent
// repaints where the control was and where it now is. Resize runs only when the size changes, not
// on a move.
void TControl::SetBounds(int left, int top, int width, int height) {
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
    Invalidate();
    const bool resized = width != FWidth || height != FHeight;
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    Invalidate();
    RequestAlign();
    if (resized) Resize();
}

TRect TControl::ClientRect() const { return Rect(0, 0, FWidth, FHeight); }

// The border is kept: a control 100 wide with a client area 96 wide becomes 124 wide when the
// client width is set to 120.
void TControl::SetClientWidth(int v) { SetWidth(FWidth - ClientWidth() + v); }
void TControl::SetClientHeight(int v) { SetHeight(FHeight - ClientHeight() + v); }

// Adds up the positions along the parent chain; each parent's client origin already includes its
// border insets.
TPoint TControl::ClientOrigin() const {
    if (!FParent) return Point(FLeft, FTop);
    const TPoint p = FParent->ClientOrigin();
    return Point(p.X + FLeft, p.Y + FTop);
}

TPoint TControl::ClientToScreen(TPoint p) const {
    const TPoint o = ClientOrigin();
    return Point(p.X + o.X, p.Y + o.Y);
}

TPoint TControl::ScreenToClient(TPoint p) const {
    const TPoint o = ClientOrigin();
    return Point(p.X - o.X, p.Y - o.Y);
}

void TControl::SetAlign(TAlign align) {
    if (align == FAlign) return;
    const TAlign old = FAlign;
    FAlign = align;
    auto horizontal = [](TAlign a) { return a == TAlign::alTop || a == TAlign::alBottom; };
    auto vertical = [](TAlign a) { return a == TAlign::alLeft || a == TAlign::alRight; };
    // Moving between a horizontal and a vertical edge turns the control on its side.
    if (!IsLoading() && ((horizontal(old) && vertical(align)) || (vertical(old) && horizontal(align))))
        SetBounds(FLeft, FTop, FHeight, FWidth);
    RequestAlign();
}

// Asks the parent to lay out all of its children again. Nothing happens without a parent or while
// loading.
void TControl::RequestAlign() {
    if (FParent && !IsLoading()) FParent->AlignAll();
}

// A control shows only when it and every parent above it are visible.
bool TControl::Showing() const {
    for (const TControl* c = this; c; c = c->FParent)
        if (!c->FVisible) return false;
    return true;
}

void TControl::SetVisible(bool visible) {
    if (visible == FVisible) return;
    VisibleChanging();
    // For a window-less control this marks the area it covered, because once FVisible is false
    // Invalidate does nothing.
    Invalidate();
    FVisible = visible;
    if (!visible) ControlHidden(this);
    Perform(CM_VISIBLECHANGED, visible ? 1 : 0);
    Invalidate();
    RequestAlign();
}

void TControl::SetEnabled(bool enabled) {
    if (enabled == FEnabled) return;
    FEnabled = enabled;
    Perform(CM_ENABLEDCHANGED);
}

void TControl::SetText(const QString& text) {
    if (text == FText) return;
    FText = text;
    Perform(CM_TEXTCHANGED);
}

// Setting a colour directly cuts the link to the parent's colour, and then the children are told
// so that those following it take the new one.
void TControl::SetColor(TColor color) {
    if (color == FColor) return;
    FColor = color;
    FParentColor = false;
    Perform(CM_COLORCHANGED);
    if (auto* w = dynamic_cast<TWinControl*>(this)) w->NotifyControls(CM_PARENTCOLORCHANGED);
}

void TControl::SetParentColor(bool on) {
    if (on == FParentColor) return;
    FParentColor = on;
    if (on) UpdateParentColor();
}

// The colour is copied and passed down only when it differs, which ends the walk down the tree.
// ParentColor is set on in either case.
void TControl::UpdateParentColor() {
    if (!FParent) return;
    const TColor c = FParent->Color();
    if (c != FColor) {
        FColor = c;
        Perform(CM_COLORCHANGED);
        if (auto* w = dynamic_cast<TWinControl*>(this)) w->NotifyControls(CM_PARENTCOLORCHANGED);
    }
    FParentColor = true;
}

void TControl::SetCtl3D(bool on) {
    if (on == FCtl3D) return;
    FCtl3D = on;
    FParentCtl3D = false;
    Perform(CM_CTL3DCHANGED);
    if (auto* w = dynamic_cast<TWinControl*>(this)) w->NotifyControls(CM_PARENTCTL3DCHANGED);
}

void TControl::SetParentCtl3D(bool on) {
    if (on == FParentCtl3D) return;
    FParentCtl3D = on;
    if (on) UpdateParentCtl3D();
}

void TControl::UpdateParentCtl3D() {
    if (!FParent) return;
    const bool on = FParent->Ctl3D();
    if (on != FCtl3D) {
        FCtl3D = on;
        Perform(CM_CTL3DCHANGED);
        if (auto* w = dynamic_cast<TWinControl*>(this)) w->NotifyControls(CM_PARENTCTL3DCHANGED);
    }
    FParentCtl3D = true;
}

// Copies the given font; the OnChange hook set in the constructor then turns ParentFont off. A
// null font is ignored.
void TControl::SetFont(const TFont* font) {
    if (font) FFont->Assign(font);
}

void TControl::SetParentFont(bool on) {
    if (on == FParentFont) return;
    FParentFont = on;
    if (on) UpdateParentFont();
}

// FUpdatingFont keeps the OnChange hook quiet during the copy, so ParentFont stays on. FontChanged
// then sends CM_FONTCHANGED, which a TWinControl passes on to its children.
void TControl::UpdateParentFont() {
    if (!FParent) return;
    FUpdatingFont = true;
    FFont->Assign(FParent->Font());
    FUpdatingFont = false;
    FParentFont = true;
    FontChanged();
}

void TControl::FontChanged() { Perform(CM_FONTCHANGED); }

// ParentShowHint is cleared even when the value does not change, so setting the hint directly
// always cuts the link to the parent.
void TControl::SetShowHint(bool on) {
    FParentShowHint = false;
    if (on == FShowHint) return;
    FShowHint = on;
    if (auto* w = dynamic_cast<TWinControl*>(this)) w->NotifyControls(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool on) {
    if (on == FParentShowHint) return;
    FParentShowHint = on;
    if (on && FParent) FShowHint = FParent->ShowHint();
}

void TControl::SetCursor(TCursor cursor) {
    if (cursor == FCursor) return;
    FCursor = cursor;
    Perform(CM_CURSORCHANGED);
}

bool TControl::MouseCapture() const { return GetCaptureControl() == this; }

// The capture is released only when this control holds it, so one control cannot free another's
// capture.
void TControl::SetMouseCapture(bool on) {
    if (on) SetCaptureControl(this);
    else if (MouseCapture()) ReleaseCapture();
}

TCustomForm* TControl::ParentForm() const { return GetParentForm(this); }

// A window-less control has no update rect of its own, so it marks its bounds in the parent's
// client area.
void TControl::Invalidate() {
    if (FParent && FVisible) FParent->InvalidateRect(BoundsRect());
}

void TControl::Update() {
    if (FParent) FParent->Update();
}

// Reorders the parent's paint list only: the last entry paints on top and is the first that
// ControlAtPos finds. The tab order stays as it was.
void TControl::BringToFront() {
    if (!FParent) return;
    auto& list = FParent->FControls;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
    Invalidate();
}

void TControl::SendToBack() {
    if (!FParent) return;
    auto& list = FParent->FControls;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.insert(list.begin(), this);
    Invalidate();
}

// ================================================================ TGraphicControl

// A canvas that draws on the form's image at the control's client area, outside a paint.
static void BindCanvasToForm(TCanvas& canvas, TControl* control) {
    // The canvas origin is the control's client origin in the form's client coordinates, and the
    // clip is the control's client rect. Without a form the canvas is left as it was.
    TCustomForm* form = control->ParentForm();
    if (!form) return;
    const TPoint origin = form->ScreenToClient(control->ClientOrigin());
    canvas.SetImage(&form->Image());
    canvas.SetOrigin(origin.X, origin.Y);
    canvas.SetClipRect(control->ClientRect());
    canvas.Font()->Assign(control->Font());
    RequestPaint();
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}
TGraphicControl::~TGraphicControl() = default;

TCanvas* TGraphicControl::Canvas() {
    // During a paint this is the canvas that came with WM_PAINT; FPaintCanvas is set only for that
    // call.
    if (FPaintCanvas) return FPaintCanvas;
    // Outside a paint: draw straight into the form's image at our place.
    if (!FOwnCanvas) FOwnCanvas = std::make_unique<TCanvas>();
    BindCanvasToForm(*FOwnCanvas, this);
    return FOwnCanvas.get();
}

void TGraphicControl::Dispatch(TMessage& m) {
    if (m.Msg == WM_PAINT) {
        // WParam carries the canvas from the parent's PaintControls, already moved to this control
        // and clipped. The pointer is cleared on exit, also on an exception, so Canvas never hands
        // out a paint canvas after the paint.
        FPaintCanvas = reinterpret_cast<TCanvas*>(m.WParam);
        try {
            Paint();
        } catch (...) {
            FPaintCanvas = nullptr;
            throw;
        }
        FPaintCanvas = nullptr;
        return;
    }
    TControl::Dispatch(m);
}

// ================================================================ TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    // Destroying is marked first, so the RemoveControl calls made while the children leave skip
    // realignment and CM_CONTROLCHANGE.
    Destroying();
    // The form moves its focus away from this window or any of its children before they go.
    if (TCustomForm* form = ParentForm()) form->DefocusControl(this, true);
    ForgetControl(this);
    // Children that others own stay alive but lose their parent.
    while (!FControls.empty()) FControls.back()->SetParent(nullptr);
    if (FParent) FParent->RemoveControl(this);
}

void TWinControl::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_SETFOCUS:
        // If the form's SetFocusedControl returns false, the message goes no further.
        if (TCustomForm* form = ParentForm())
            if (!form->SetFocusedControl(this)) return;
        break;
    case WM_KILLFOCUS:
        // The loss of focus is swallowed while csFocusing is set on this window.
        if (FControlState & csFocusing) return;
        break;
    case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
        // A mouse message over a window-less child is passed to that child and is not handled
        // here.
        if (IsControlMouseMsg(m)) return;
        break;
    default:
        break;
    }
    TControl::WndProc(m);
}

// A window-less child that holds the capture gets every mouse message. Otherwise, when nothing or
// this window holds the capture, the window-less child on top under the point gets it. The point
// is moved into the child's coordinates: (50,30) over a label at (40,20) becomes (10,10).
bool TWinControl::IsControlMouseMsg(TMessage& m) {
    TControl* target = nullptr;
    TControl* capture = GetCaptureControl();
    if (capture && capture->Parent() == this && dynamic_cast<TGraphicControl*>(capture)) {
        target = capture;
    } else if (!capture || capture == this) {
        TControl* c = ControlAtPos(Point(LoWordSigned(m.LParam), HiWordSigned(m.LParam)), false);
        if (c && dynamic_cast<TGraphicControl*>(c)) target = c;
    }
    if (!target) return false;
    const intptr_t lp = MakeLParam(LoWordSigned(m.LParam) - target->Left(), HiWordSigned(m.LParam) - target->Top());
    m.Result = target->Perform(m.Msg, m.WParam, lp);
    return true;
}

void TWinControl::Dispatch(TMessage& m) {
    switch (m.Msg) {
    // CN_ messages give the form's dialog handling its chance at a key or character before the WM_
    // message reaches the control.
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
        CNKeyDown(m);
        return;
    case CN_CHAR:
        CNChar(m);
        return;
    case CN_SYSCHAR:
        // Alt+letter: the form's accelerators (labels, buttons) get it.
        if (TCustomForm* form = ParentForm()) m.Result = form->Perform(CM_DIALOGCHAR, m.WParam, m.LParam);
        return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        WMKeyDown(m);
        return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        WMKeyUp(m);
        return;
    case WM_CHAR:
        WMChar(m);
        return;
    case CM_ENTER:
        DoEnter();
        return;
    case CM_EXIT:
        DoExit();
        return;
    case CM_CHILDKEY:
        if (FParent) FParent->WindowProc(m);
        return;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
    case CM_FOCUSCHANGED:  // buttons follow the focus to know which one takes Enter
        Broadcast(m);
        return;
    case CM_ENABLEDCHANGED:
        // A window that becomes disabled or hidden makes the form move its focus away from it and
        // its children.
        if (!Enabled() && FParent) ResetFocusOnHide();
        Invalidate();
        return;
    case CM_VISIBLECHANGED:
        if (!Visible() && FParent) ResetFocusOnHide();
        return;
    case CM_FONTCHANGED:
        // This window is invalidated first, and then children with ParentFont on take the new
        // font.
        TControl::Dispatch(m);
        NotifyControls(CM_PARENTFONTCHANGED);
        return;
    case WM_PAINT: {
        FPaintCanvas = reinterpret_cast<TCanvas*>(m.WParam);
        try {
            // The window's own client painting comes first and the window-less children are drawn
            // on top of it; the canvas pointer is cleared on exit as in TGraphicControl.
            PaintWindow(*FPaintCanvas);
            PaintControls(*FPaintCanvas);
        } catch (...) {
            FPaintCanvas = nullptr;
            throw;
        }
        FPaintCanvas = nullptr;
        return;
    }
    case WM_NCPAINT:
        // WParam is the frame canvas from PaintTree, with its origin at the window's outer
        // top-left corner.
        PaintNonClient(*reinterpret_cast<TCanvas*>(m.WParam));
        return;
    case WM_ERASEBKGND:
        // The window's own painting without its children, into the canvas given: what a
        // see-through child shows behind it.
        PaintWindow(*reinterpret_cast<TCanvas*>(m.WParam));
        m.Result = 1;
        return;
    default:
        break;
    }
    TControl::Dispatch(m);
}

// Unless a subclass overrides this, a window wants no special keys, so Tab, the arrows, Enter and
// Escape go to the form as dialog keys.
void TWinControl::DefaultHandler(TMessage& m) {
    switch (m.Msg) {
    case WM_GETDLGCODE:
    case CM_WANTSPECIALKEY:
        m.Result = 0;
        return;
    case WM_MOUSEWHEEL:
        // Not scrolled here: the window it lies in may scroll.
        if (FParent) m.Result = FParent->Perform(m.Msg, m.WParam, m.LParam);
        return;
    default:
        TControl::DefaultHandler(m);
    }
}

void TWinControl::ResetFocusOnHide() {
    // Without a form nothing happens.
    if (TCustomForm* form = ParentForm()) form->DefocusControl(this, false);
}

// --- children

void TWinControl::InsertControl(TControl* control) {
    // A control already here is ignored. Windowed children go at the end of both lists.
    // Window-less ones go in front of the first windowed child, so they paint under every windowed
    // sibling and are found after them.
    if (!control || control->FParent == this) return;
    control->FParent = this;
    // Window-less children go under the windowed ones.
    if (auto* w = dynamic_cast<TWinControl*>(control)) {
        FControls.push_back(control);
        FTabList.push_back(w);
    } else {
        auto firstWin = std::find_if(FControls.begin(), FControls.end(),
                                     [](TControl* c) { return dynamic_cast<TWinControl*>(c) != nullptr; });
        FControls.insert(firstWin, control);
    }
    control->Invalidate();
    if (control->FAlign != TAlign::alNone) AlignAll();
    // For CM_CONTROLCHANGE, WParam is the control and LParam is 1 when it is added and 0 when it
    // is removed.
    Perform(CM_CONTROLCHANGE, reinterpret_cast<intptr_t>(control), 1);
}

void TWinControl::RemoveControl(TControl* control) {
    if (!control || control->FParent != this) return;
    // Invalidate runs before the control is unlinked, because it needs the parent. A windowed
    // child also loses the form's focus while it is still in the tree.
    control->Invalidate();
    if (TCustomForm* form = ParentForm()) {
        if (auto* w = dynamic_cast<TWinControl*>(control)) form->DefocusControl(w, true);
    }
    FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), control), FTabList.end());
    control->FParent = nullptr;
    // While this window is being destroyed, both the realignment and the notice are skipped.
    if (control->FAlign != TAlign::alNone && !IsDestroying()) AlignAll();
    if (!IsDestroying()) Perform(CM_CONTROLCHANGE, reinterpret_cast<intptr_t>(control), 0);
}

bool TWinControl::ContainsControl(const TControl* control) const {
    // True for this window itself and for any of its descendants.
    for (const TControl* c = control; c; c = c->Parent())
        if (c == this) return true;
    return false;
}

TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled, bool allowWinControls) const {
    // Searches from the top of the paint order down, so the control painted last under the point
    // wins. CM_HITTEST lets a control turn down a point inside its bounds.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        const bool isWin = dynamic_cast<TWinControl*>(c) != nullptr;
        if (isWin && !allowWinControls) continue;
        if (!c->Visible() || (!allowDisabled && !c->Enabled())) continue;
        if (!PtInRect(c->BoundsRect(), p)) continue;
        const intptr_t lp = MakeLParam(p.X - c->Left(), p.Y - c->Top());
        if (c->Perform(CM_HITTEST, 0, lp) != 0) return c;
    }
    return nullptr;
}

void TWinControl::Broadcast(TMessage& m) {
    // Stops at the first child that sets a non-zero Result, which marks the message as handled. It
    // walks a copy, so a handler may add or remove children, and children removed in the meantime
    // are skipped.
    const auto children = FControls;
    for (TControl* c : children) {
        if (std::find(FControls.begin(), FControls.end(), c) == FControls.end()) continue;
        c->WindowProc(m);
        if (m.Result != 0) return;
    }
}

void TWinControl::NotifyControls(unsigned msg) {
    // Every child gets the message whatever it sets as Result, and all of them share the same
    // message record.
    TMessage m{msg, 0, 0, 0};
    const auto children = FControls;
    for (TControl* c : children) c->WindowProc(m);
}

// --- handle

void TWinControl::HandleNeeded() {
    // Parents get their handle first. FHandleAllocated is set before CreateWnd so that a nested
    // HandleNeeded returns at once. On an exception both flags are undone and the error is thrown
    // again.
    if (FHandleAllocated) return;
    if (FParent) FParent->HandleNeeded();
    FHandleAllocated = true;
    FControlState |= csCreating;
    try {
        CreateWnd();
    } catch (...) {
        FControlState &= ~csCreating;
        FHandleAllocated = false;
        throw;
    }
    FControlState &= ~csCreating;
}

void TWinControl::DestroyHandle() {
    if (!FHandleAllocated) return;
    // The children's handles go first; then this window's handle goes, with csDestroyingHandle set
    // during DestroyWnd.
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
    FControlState |= csDestroyingHandle;
    DestroyWnd();
    FControlState &= ~csDestroyingHandle;
    FHandleAllocated = false;
}

void TWinControl::RecreateWnd() {
    if (!FHandleAllocated) return;
    // The focus is noted before the handle is destroyed and given back afterwards.
    const bool hadFocus = Focused();
    DestroyHandle();
    HandleNeeded();
    if (hadFocus) SetWindowFocus(this);
    Invalidate();
}

// --- focus

bool TWinControl::Focused() const { return GetFocus() == this; }

bool TWinControl::CanFocus() const {
    // Every control from this one up to the form, but not the form itself, must be visible and
    // enabled. Without a form the answer is false.
    TCustomForm* form = ParentForm();
    if (!form) return false;
    for (const TControl* c = this; c && c != form; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return true;
}

void TWinControl::SetFocus() {
    // Goes through the form, which records the focused control; a window with no form takes the
    // platform focus directly.
    if (TCustomForm* form = ParentForm()) form->FocusControl(this);
    else SetWindowFocus(this);
}

void TWinControl::SetTabStop(bool on) {
    if (on == FTabStop) return;
    FTabStop = on;
    Perform(CM_TABSTOPCHANGED);
}

int TWinControl::TabOrder() const {
    // The position in the parent's FTabList, or -1 when there is no parent or the window is not in
    // the list.
    if (!FParent) return -1;
    const auto& list = FParent->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
    if (!FParent) return;
    auto& list = FParent->FTabList;
    const int current = TabOrder();
    const int count = static_cast<int>(list.size());
    // An order out of range, negative or too large, moves the control to the end: with 4 siblings,
    // SetTabOrder(9) gives 3.
    if (order < 0 || order >= count) order = count - 1;
    if (order == current) return;
    list.erase(list.begin() + current);
    list.insert(list.begin() + order, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
    // Depth first: each child is followed at once by its own descendants in their tab order, so a
    // panel's controls come right after the panel.
    for (TWinControl* w : FTabList) {
        list.push_back(w);
        w->GetTabOrderList(list);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
    // Steps round the flattened list from current, wrapping at the ends. If current is not in the
    // list, the search starts just before the first entry when going forward, or just after the
    // last when going backward. With 3 entries and current at index 2, going forward tries 0, then
    // 1, then 2 itself, and then stops.
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    const int count = static_cast<int>(list.size());
    auto found = std::find(list.begin(), list.end(), current);
    int start = found == list.end() ? (goForward ? count - 1 : 0) : static_cast<int>(found - list.begin());
    int i = start;
    do {
        if (goForward) i = (i + 1) % count;
        else i = (i == 0 ? count : i) - 1;
        TWinControl* c = list[static_cast<size_t>(i)];
        if (c->CanFocus() && (!checkTabStop || c->TabStop()) && (!checkParent || c->Parent() == this))
            return c;
    } while (i != start);
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
    // With TabStop checked the whole tree is searched; without it only direct children count.
    if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop))
        next->SetFocus();
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

// --- keyboard

void TWinControl::CNKeyDown(TMessage& m) {
    // Result 1 marks the key as taken; every path that does not return early ends by setting it
    // back to 0.
    m.Result = 1;
    const auto key = static_cast<unsigned>(m.WParam);
    // A menu shortcut of the form runs before the control hears the key.
    if (TCustomForm* form = ParentForm())
        if (form->IsShortCut(m)) return;
    // CM_CHILDKEY climbs through the parents (see Dispatch), and any of them may claim the key by
    // returning non-zero.
    if (Perform(CM_CHILDKEY, m.WParam, reinterpret_cast<intptr_t>(this)) != 0) return;
    // Tab, the arrows, Enter and Escape are dialog keys unless the control asks for them through
    // CM_WANTSPECIALKEY or the matching WM_GETDLGCODE bit. For example, a radio button's
    // DLGC_WANTARROWS keeps the arrows, while Tab still goes to the form.
    unsigned mask = 0;
    switch (key) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN: case VK_EXECUTE: case VK_ESCAPE: case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    default: break;
    }
    if (mask != 0 && Perform(CM_WANTSPECIALKEY, m.WParam) == 0 &&
        (static_cast<unsigned>(Perform(WM_GETDLGCODE)) & mask) == 0) {
        if (TCustomForm* form = ParentForm())
            if (form->Perform(CM_DIALOGKEY, m.WParam, m.LParam) != 0) return;
    }
    m.Result = 0;
}

void TWinControl::CNChar(TMessage& m) {
    m.Result = 1;
    // A character goes to the form's accelerators through CM_DIALOGCHAR unless the control asks
    // for characters with DLGC_WANTCHARS.
    if ((static_cast<unsigned>(Perform(WM_GETDLGCODE)) & DLGC_WANTCHARS) == 0) {
        if (TCustomForm* form = ParentForm())
            if (form->Perform(CM_DIALOGCHAR, m.WParam, m.LParam) != 0) return;
    }
    m.Result = 0;
}

bool TWinControl::DoKeyDown(TMessage& m) {
    TCustomForm* form = ParentForm();
    // With KeyPreview on, the form hears the key first and can swallow it by setting it to 0. The
    // handler may change the key; the new value is written back to WParam, and 0 means handled, so
    // WMKeyDown then skips DefaultHandler.
    if (form && form != this && form->KeyPreview() && static_cast<TWinControl*>(form)->DoKeyDown(m)) return true;
    auto key = static_cast<unsigned short>(m.WParam);
    KeyDown(key, KeyDataToShiftState(m.LParam));
    m.WParam = key;
    return key == 0;
}

bool TWinControl::DoKeyUp(TMessage& m) {
    TCustomForm* form = ParentForm();
    if (form && form != this && form->KeyPreview() && static_cast<TWinControl*>(form)->DoKeyUp(m)) return true;
    auto key = static_cast<unsigned short>(m.WParam);
    KeyUp(key, KeyDataToShiftState(m.LParam));
    m.WParam = key;
    return key == 0;
}

bool TWinControl::DoKeyPress(TMessage& m) {
    TCustomForm* form = ParentForm();
    // Works the same way for characters: a null character means the character was handled.
    if (form && form != this && form->KeyPreview() && static_cast<TWinControl*>(form)->DoKeyPress(m)) return true;
    QChar key(static_cast<char16_t>(m.WParam));
    KeyPress(key);
    m.WParam = key.unicode();
    return key.isNull();
}

void TWinControl::KeyDown(unsigned short& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(unsigned short& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(QChar& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::WMKeyDown(TMessage& m) {
    if (!DoKeyDown(m)) DefaultHandler(m);
}

void TWinControl::WMKeyUp(TMessage& m) {
    if (!DoKeyUp(m)) DefaultHandler(m);
}

void TWinControl::WMChar(TMessage& m) {
    if (!DoKeyPress(m)) DefaultHandler(m);
}

// --- layout

void TWinControl::EnableAlign() {
    // DisableAlign and EnableAlign calls nest, and only the outermost EnableAlign aligns. Extra
    // calls at level 0 are ignored.
    if (FAlignLevel > 0 && --FAlignLevel == 0) AlignAll();
}

void TWinControl::Realign() { AlignAll(); }

void TWinControl::AlignAll() {
    // FAligning stops re-entry: children's SetBounds calls RequestAlign on this window while it is
    // aligning.
    if (FAlignLevel > 0 || FAligning || IsLoading()) return;
    FAligning = true;
    try {
        TRect r = ClientRect();
        AdjustClientRect(r);
        AlignControls(nullptr, r);
    } catch (...) {
        FAligning = false;
        throw;
    }
    FAligning = false;
    // What a container holds changed (a page shown, a control moved): the window that scrolls
    // it measures its content again.
    if ((FControlStyle & csAcceptsControls) && !dynamic_cast<TScrollingWinControl*>(this))
        for (TWinControl* p = Parent(); p; p = p->Parent())
            if (auto* scrolling = dynamic_cast<TScrollingWinControl*>(p)) {
                scrolling->UpdateScrollBars();
                break;
            }
}

void TWinControl::AlignControls(TControl* control, TRect& rect) {
    (void)control;
    // Aligns in passes: all top controls, then bottom, left, right, and client last, each control
    // taking a strip off rect. Top and bottom strips span the full width, and left and right ones
    // only the height between them. In a 200x100 client, a top bar 20 high gets (0,0,200,20), a
    // left panel 50 wide gets (0,20,50,80), and a client control gets (50,20,150,80), as left,
    // top, width, height.
    const TAlign order[] = {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient};
    for (TAlign align : order) {
        std::vector<TControl*> list;
        for (TControl* c : FControls)
            if (c->FAlign == align && c->FVisible) list.push_back(c);
        // Controls nearest their edge come first.
        std::stable_sort(list.begin(), list.end(), [align](TControl* a, TControl* b) {
            switch (align) {
            case TAlign::alTop: return a->FTop < b->FTop;
            case TAlign::alBottom: return a->FTop + a->FHeight > b->FTop + b->FHeight;
            case TAlign::alLeft: return a->FLeft < b->FLeft;
            case TAlign::alRight: return a->FLeft + a->FWidth > b->FLeft + b->FWidth;
            default: return false;
            }
        });
        for (TControl* c : list) {
            int l = rect.Left, t = rect.Top, w = rect.Width(), h = rect.Height();
            switch (align) {
            case TAlign::alTop: h = c->FHeight; rect.Top += h; break;
            case TAlign::alBottom: h = c->FHeight; rect.Bottom -= h; t = rect.Bottom; break;
            case TAlign::alLeft: w = c->FWidth; rect.Left += w; break;
            case TAlign::alRight: w = c->FWidth; rect.Right -= w; l = rect.Right; break;
            default: break;
            }
            // A strip larger than the space left gives a negative size, which becomes 0, while
            // rect goes on shrinking past empty.
            c->SetBounds(l, t, std::max(0, w), std::max(0, h));
        }
    }
}

TRect TWinControl::ClientRect() const {
    // The client size is the outer size less the border insets, and never less than 0.
    const TRect in = BorderInsets();
    return Rect(0, 0, std::max(0, Width() - in.Left - in.Right), std::max(0, Height() - in.Top - in.Bottom));
}

TPoint TWinControl::ClientOrigin() const {
    const TRect in = BorderInsets();
    TPoint p = Parent() ? Parent()->ClientOrigin() : Point(0, 0);
    return Point(p.X + Left() + in.Left, p.Y + Top() + in.Top);
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    // Children are aligned again only when the size changes, since a move leaves the client rect
    // as it was.
    const bool resized = width != Width() || height != Height();
    TControl::SetBounds(left, top, width, height);
    if (resized) AlignAll();
}

void TWinControl::Loaded() {
    TControl::Loaded();
    AlignAll();
}

void TWinControl::FontChanged() {
    TControl::FontChanged();
}

void TWinControl::SetParent(TWinControl* parent) { TControl::SetParent(parent); }

// --- painting

void TWinControl::Invalidate() {
    // A windowed control marks its whole outer area in its own update rect, which PaintTree picks
    // up later; a control with no width or height has nothing to paint.
    if (Width() <= 0 || Height() <= 0) return;
    FUpdateRect = Rect(0, 0, Width(), Height());
    RequestPaint();
}

void TWinControl::InvalidateRect(const TRect& clientRect) {
    // Takes a rect in client coordinates, moves it by the border into window coordinates, clips it
    // to the window and merges it into the pending update rect.
    const TRect in = BorderInsets();
    const TRect w = IntersectRect(OffsetRect(clientRect, in.Left, in.Top), Rect(0, 0, Width(), Height()));
    if (w.IsEmpty()) return;
    FUpdateRect = FUpdateRect.IsEmpty() ? w : UnionRect(FUpdateRect, w);
    RequestPaint();
}

bool TWinControl::NeedsPaint() const {
    // True when this window or any windowed descendant has damage waiting; a hidden window never
    // needs painting.
    if (!Visible()) return false;
    if (!FUpdateRect.IsEmpty()) return true;
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c))
            if (w->NeedsPaint()) return true;
    return false;
}

void TWinControl::Update() {
    // Paints the whole form at once; no single control is updated on its own.
    if (TCustomForm* form = ParentForm()) form->PaintNow();
}

static TRect UnionOrEmpty(const TRect& a, const TRect& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return UnionRect(a, b);
}

void TWinControl::PaintTree(QImage& image, TPoint offset, const TRect& visible, const TRect& forced) {
    // Paints this window where it has damage inside visible, or where forced says the parent has
    // just painted over it, then recurses into the windowed children. visible and forced are in
    // this window's outer coordinates, and offset is where its top-left corner lies in the image.
    // The frame is painted with WM_NCPAINT at the outer origin and the client with WM_PAINT at the
    // inset origin.
    if (!Visible()) return;
    const TRect area = UnionOrEmpty(forced, IntersectRect(FUpdateRect, visible));
    // The update rect is cleared before painting, so damage raised during the paint stays for the
    // next one.
    FUpdateRect = TRect{};
    const TRect in = BorderInsets();
    if (!area.IsEmpty()) {
        TCanvas frame(&image);
        frame.SetOrigin(offset.X, offset.Y);
        frame.SetClipRect(area);
        Perform(WM_NCPAINT, reinterpret_cast<intptr_t>(&frame));
        const TRect clientArea = IntersectRect(OffsetRect(area, -in.Left, -in.Top), ClientRect());
        if (!clientArea.IsEmpty()) {
            TCanvas client(&image);
            client.SetOrigin(offset.X + in.Left, offset.Y + in.Top);
            client.SetClipRect(clientArea);
            client.Font()->Assign(Font());
            Perform(WM_PAINT, reinterpret_cast<intptr_t>(&client));
        }
    }
    const TRect clientVisible = IntersectRect(OffsetRect(visible, -in.Left, -in.Top), ClientRect());
    const TRect clientArea = IntersectRect(OffsetRect(area, -in.Left, -in.Top), ClientRect());
    for (TControl* c : FControls) {
        auto* w = dynamic_cast<TWinControl*>(c);
        if (!w || !w->Visible()) continue;
        // A child's areas are clipped to this window's client area and moved into the child's
        // outer coordinates.
        const TRect childVisible = OffsetRect(IntersectRect(clientVisible, w->BoundsRect()), -w->Left(), -w->Top());
        const TRect childForced = clientArea.IsEmpty()
            ? TRect{}
            : OffsetRect(IntersectRect(clientArea, w->BoundsRect()), -w->Left(), -w->Top());
        // A child is skipped when nothing is forced on it and neither it nor its subtree has
        // damage of its own.
        if (!childForced.IsEmpty() || w->NeedsPaint())
            w->PaintTree(image, Point(offset.X + in.Left + w->Left(), offset.Y + in.Top + w->Top()),
                         childVisible, childForced);
    }
}

void TWinControl::PaintWindow(TCanvas& canvas) {
    // The default client painting fills the client rect with the control's colour.
    canvas.Brush()->SetColor(Color());
    canvas.Brush()->SetStyle(bsSolid);
    canvas.FillRect(ClientRect());
}

void TWinControl::PaintControls(TCanvas& canvas) {
    // Draws the window-less children in paint order on the shared canvas. For each, the origin
    // moves to the child, the clip becomes its share of the damage and the font becomes the
    // child's. The canvas state is restored afterwards, also on an exception.
    const TRect clip = canvas.ClipRect();
    for (TControl* c : FControls) {
        if (dynamic_cast<TWinControl*>(c) || !c->Visible()) continue;
        const TRect r = IntersectRect(clip, c->BoundsRect());
        if (r.IsEmpty()) continue;
        canvas.SaveState();
        const TPoint o = canvas.Origin();
        canvas.SetOrigin(o.X + c->Left(), o.Y + c->Top());
        canvas.SetClipRect(OffsetRect(r, -c->Left(), -c->Top()));
        canvas.Font()->Assign(c->Font());
        try {
            c->Perform(WM_PAINT, reinterpret_cast<intptr_t>(&canvas));
        } catch (...) {
            canvas.RestoreState();
            throw;
        }
        canvas.RestoreState();
    }
}

// ================================================================ TCustomControl

TCanvas* TCustomControl::Canvas() {
    // Works like TGraphicControl::Canvas: during PaintWindow it is the paint canvas, and otherwise
    // an own canvas bound to the form's image.
    if (FCanvas) return FCanvas;
    if (!FOwnCanvas) FOwnCanvas = std::make_unique<TCanvas>();
    BindCanvasToForm(*FOwnCanvas, this);
    return FOwnCanvas.get();
}

void TCustomControl::PaintWindow(TCanvas& canvas) {
    // Paint draws through Canvas(), which returns this canvas during the call; FCanvas is cleared
    // afterwards, also on an exception. WM_ERASEBKGND also comes through here, so Paint also draws
    // what a see-through child shows behind it.
    FCanvas = &canvas;
    try {
        Paint();
    } catch (...) {
        FCanvas = nullptr;
        throw;
    }
    FCanvas = nullptr;
}
