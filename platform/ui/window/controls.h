#pragma once
// Controls of our own window model. Every control is a component in a parent tree; messages
// reach it through its replaceable WindowProc, then Dispatch (the message handlers), then
// DefaultHandler (what a native control of the platform would do). Windowed controls
// (TWinControl) take the keyboard focus and paint into the top-level form's image; window-less
// controls (TGraphicControl) are painted and fed the mouse by their parent.

#include "platform/rtl/component.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics.h"
#include "platform/ui/graphics/types.h"
#include "platform/ui/window/messages.h"

#include <QString>
#include <functional>
#include <vector>

class TWinControl;
class TCustomForm;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TControlStyleFlag : unsigned {
    csAcceptsControls = 1u << 0, csCaptureMouse = 1u << 1, csClickEvents = 1u << 2,
    csFramed = 1u << 3, csSetCaption = 1u << 4, csOpaque = 1u << 5, csDoubleClicks = 1u << 6,
    csFixedWidth = 1u << 7, csFixedHeight = 1u << 8, csNoStdEvents = 1u << 9,
    csReplicatable = 1u << 10,
};
using TControlStyle = unsigned;

enum TControlStateFlag : unsigned {
    csLButtonDown = 1u << 0, csClicked = 1u << 1, csAlignmentNeeded = 1u << 2,
    csFocusing = 1u << 3, csCreating = 1u << 4, csPaintCopy = 1u << 5, csCustomPaint = 1u << 6,
    csDestroyingHandle = 1u << 7,
};
using TControlState = unsigned;

// The look of a push-type button: up, greyed, pressed, or held down as one of a group.
enum class TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

using TCursor = int;
enum : int {
    crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
    crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11,
    crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16,
    crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20, crHandPoint = -21, crSizeAll = -22,
};

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, unsigned short& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, QChar& Key)>;

// Shift state from the keyboard state and a key message's LParam.
TShiftState KeyDataToShiftState(intptr_t keyData);
// Shift state from a mouse message's WParam.
TShiftState KeysToShiftState(intptr_t keys);

class TControl : public TComponent {
    RTL_CLASS(TControl, TComponent)
public:
    explicit TControl(TComponent* owner = nullptr);
    ~TControl() override;

    // --- messages
    std::function<void(TMessage&)> WindowProc;
    intptr_t Perform(unsigned msg, intptr_t wParam = 0, intptr_t lParam = 0);
    virtual void WndProc(TMessage& message);
    virtual void Dispatch(TMessage& message);
    virtual void DefaultHandler(TMessage& message);

    // --- tree and geometry (relative to the parent's client area)
    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* parent);
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
    void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
    void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
    virtual TRect ClientRect() const;
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }
    void SetClientWidth(int v);
    void SetClientHeight(int v);
    // Screen position of the client area's top-left corner.
    virtual TPoint ClientOrigin() const;
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign align);

    // --- state
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible, and every parent too.
    bool Showing() const;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    QString Caption() const { return FText; }
    void SetCaption(const QString& text) { SetText(text); }
    QString Text() const { return GetText(); }
    void SetText(const QString& text);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool on);
    // The sunken 3-D look (on by default); a control with ParentCtl3D follows its parent.
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool on);
    bool ParentCtl3D() const { return FParentCtl3D; }
    void SetParentCtl3D(bool on);
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* font);
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool on);
    QString Hint() const { return FHint; }
    void SetHint(const QString& hint) { FHint = hint; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool on);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool on);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor cursor);
    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle s) { FControlStyle = s; }
    TControlState ControlState() const { return FControlState; }
    void SetControlState(TControlState s) { FControlState = s; }
    bool MouseCapture() const;
    void SetMouseCapture(bool on);
    // The form this control lies on (the top-level one for a nested form), or nullptr.
    TCustomForm* ParentForm() const;

    // --- painting
    virtual void Invalidate();
    virtual void Update();
    void Repaint() { Invalidate(); Update(); }
    void Refresh() { Repaint(); }
    void BringToFront();
    void SendToBack();

    // --- events
    TNotifyEvent OnClick, OnDblClick, OnResize;
    TMouseEvent OnMouseDown, OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    virtual void Click();

protected:
    virtual QString GetText() const { return FText; }
    // The text itself, for a control that changes a long text in place (a memo's log); a
    // change made here sends no notice.
    QString& TextBuffer() { return FText; }
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DblClick();
    virtual void Resize();
    virtual void Loaded() override;
    // The parent lays its children out again (alignment).
    void RequestAlign();
    virtual void FontChanged();
    virtual void VisibleChanging() {}

    TControlStyle FControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
    TControlState FControlState = 0;

private:
    friend class TWinControl;
    void HandleMouseMessage(TMessage& m);
    void UpdateParentFont();
    void UpdateParentColor();
    void UpdateParentCtl3D();

    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TAlign FAlign = TAlign::alNone;
    bool FVisible = true;
    bool FEnabled = true;
    QString FText;
    TColor FColor = clBtnFace;
    bool FParentColor = true;
    bool FCtl3D = true;
    bool FParentCtl3D = true;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    bool FUpdatingFont = false;
    QString FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TCursor FCursor = crDefault;
};

// A control without a window of its own: its parent paints it and feeds it the mouse.
class TGraphicControl : public TControl {
    RTL_CLASS(TGraphicControl, TControl)
public:
    explicit TGraphicControl(TComponent* owner = nullptr);
    ~TGraphicControl() override;
    // The canvas of the current paint; outside a paint, one drawing straight on the form.
    TCanvas* Canvas();
    void Dispatch(TMessage& message) override;

protected:
    virtual void Paint() {}

private:
    TCanvas* FPaintCanvas = nullptr;
    std::unique_ptr<TCanvas> FOwnCanvas;
};

class TWinControl : public TControl {
    RTL_CLASS(TWinControl, TControl)
public:
    explicit TWinControl(TComponent* owner = nullptr);
    ~TWinControl() override;

    void WndProc(TMessage& message) override;
    void Dispatch(TMessage& message) override;
    void DefaultHandler(TMessage& message) override;

    // --- children, in z-order (window-less children are painted under windowed ones)
    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int index) const { return FControls.at(static_cast<size_t>(index)); }
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    bool ContainsControl(const TControl* control) const;
    // The topmost visible child at a client point (graphic or windowed).
    TControl* ControlAtPos(TPoint p, bool allowDisabled, bool allowWinControls = false) const;
    void Broadcast(TMessage& message);
    void NotifyControls(unsigned msg);

    // --- the "window handle": created on first need, destroyed and re-created on demand
    bool HandleAllocated() const { return FHandleAllocated; }
    void HandleNeeded();
    void DestroyHandle();
    void RecreateWnd();

    // --- focus and tab order
    bool Focused() const;
    virtual bool CanFocus() const;
    virtual void SetFocus();
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool on);
    int TabOrder() const;
    void SetTabOrder(int order);
    void GetTabOrderList(std::vector<TWinControl*>& list) const;
    TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                 bool checkParent) const;
    void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);
    // The control the form records as active when this one takes the focus (an in-place
    // editor answers its grid).
    virtual TWinControl* ActiveRoleControl() { return this; }

    // --- layout
    void DisableAlign() { ++FAlignLevel; }
    void EnableAlign();
    void Realign();
    virtual void AlignControls(TControl* control, TRect& rect);
    virtual void AdjustClientRect(TRect& rect) const { (void)rect; }
    // Widths of the border drawn outside the client area (a non-client frame).
    virtual TRect BorderInsets() const { return TRect{}; }
    TRect ClientRect() const override;
    TPoint ClientOrigin() const override;
    void SetBounds(int left, int top, int width, int height) override;

    // --- painting
    void Invalidate() override;
    void InvalidateRect(const TRect& clientRect);
    void Update() override;
    bool NeedsPaint() const;
    // Paints what is pending (and all of forced) of this window and its windowed children into
    // image, this window's top-left corner at offset; visible is what parents leave uncovered.
    void PaintTree(QImage& image, TPoint offset, const TRect& visible, const TRect& forced);
    // The pending update rectangle in window coordinates.
    TRect UpdateRect() const { return FUpdateRect; }

    TNotifyEvent OnEnter, OnExit;
    TKeyEvent OnKeyDown, OnKeyUp;
    TKeyPressEvent OnKeyPress;

    void SetParent(TWinControl* parent) override;

protected:
    virtual void CreateWnd() {}
    virtual void DestroyWnd() {}
    // Painting of the window itself: the background and the control's own drawing.
    virtual void PaintWindow(TCanvas& canvas);
    virtual void PaintNonClient(TCanvas& canvas) { (void)canvas; }
    void PaintControls(TCanvas& canvas);
    virtual void KeyDown(unsigned short& key, TShiftState shift);
    virtual void KeyUp(unsigned short& key, TShiftState shift);
    virtual void KeyPress(QChar& key);
    bool DoKeyDown(TMessage& m);
    bool DoKeyUp(TMessage& m);
    bool DoKeyPress(TMessage& m);
    virtual void DoEnter();
    virtual void DoExit();
    void Loaded() override;
    void FontChanged() override;

    void CNKeyDown(TMessage& m);
    void CNChar(TMessage& m);
    void WMKeyDown(TMessage& m);
    void WMKeyUp(TMessage& m);
    void WMChar(TMessage& m);

private:
    friend class TControl;
    friend class TCustomForm;
    friend class TApplication;
    bool IsControlMouseMsg(TMessage& m);
    void AlignAll();
    void ResetFocusOnHide();

    std::vector<TControl*> FControls;
    std::vector<TWinControl*> FTabList;
    bool FTabStop = false;
    bool FHandleAllocated = false;
    int FAlignLevel = 0;
    bool FAligning = false;
    TRect FUpdateRect;
    TCanvas* FPaintCanvas = nullptr;
};

// A windowed control that paints itself on its Canvas in Paint.
class TCustomControl : public TWinControl {
    RTL_CLASS(TCustomControl, TWinControl)
public:
    explicit TCustomControl(TComponent* owner = nullptr) : TWinControl(owner) {}
    TCanvas* Canvas();

protected:
    virtual void Paint() {}
    void PaintWindow(TCanvas& canvas) override;

private:
    TCanvas* FCanvas = nullptr;
    std::unique_ptr<TCanvas> FOwnCanvas;
};

// Walks up to the form that contains the control; nullptr when none.
TCustomForm* GetParentForm(const TControl* control);
// "short|long" hints.
QString GetShortHint(const QString& hint);
QString GetLongHint(const QString& hint);
