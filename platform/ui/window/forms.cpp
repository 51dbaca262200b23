/*
 * Implements the window layer over Qt: the global Application and Screen objects, free functions
 * that forward focus, capture and key state to Application, forms, the screen's form list, cursors
 * and metrics, the application's message loop, and timers. Input arrives as queued entries: keys
 * and mouse in FInput, each with a snapshot of the modifier keys, and other messages in FPosted.
 * ProcessOne takes FPosted before FInput and restores the snapshot before dispatching to the
 * focused control or the form under the mouse. With both queues empty it fires one due timer, then
 * ticks the hints, and HandleMessage then paints, calls OnIdle and waits in a Qt event loop. Each
 * form's constructor adds it to Screen->FForms and its destructor removes it, and Forget clears
 * every application pointer and queued entry naming it.
 */
#include "forms.h"
#include "appcore.h"
#include "hintwindow.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/services.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFontDatabase>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <new>

// Both are built with no owner, and nothing in this file frees them; every function below reaches
// them directly.
TApplication* Application = new TApplication(nullptr);
TScreen* Screen = new TScreen(nullptr);

namespace {

// Both set before any code runs that could need them: constant initialization.
IExceptionBox* StandardExceptionBox = nullptr;
// FrameInsets, IsShortCut and SetMenu call through this without a null check whenever a form has a
// menu, so those paths need a service installed; only DispatchQueued tests it for null.
IMenuService* InstalledMenuService = nullptr;

}  // namespace

void SetStandardExceptionBox(IExceptionBox* box) { StandardExceptionBox = box; }
IMenuService* MenuService() { return InstalledMenuService; }
void SetMenuService(IMenuService* service) { InstalledMenuService = service; }

// ================================================================ appcore

TWinControl* GetFocus() { return Application->Focus(); }
void SetWindowFocus(TWinControl* window) { Application->SetFocusWindow(window); }
void ForgetControl(TControl* control) { Application->Forget(control); }
void ControlHidden(TControl* control) { Application->MouseLeaves(control); }
TControl* GetCaptureControl() { return Application->Capture(); }
void SetCaptureControl(TControl* control) { Application->SetCapture(control); }
void ReleaseCapture() { Application->SetCapture(nullptr); }
void RequestPaint() { Application->RequestPaint(); }
void ShowException(std::exception_ptr error) { Application->HandleException(error); }

// Bit 0x80 of the table is "down" and bit 0x01 the toggle; down maps to 0x8000, which makes the
// short negative. For example, 0x81 gives 0x8001 (down, toggled), so callers test ">= 0" for "not
// pressed".
short GetKeyState(int vk) {
    const uint8_t s = Application->FKeyState[vk & 0xFF];
    return static_cast<short>(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

// A press sets 0x80 and flips the toggle only if the key was not already down, so auto-repeat does
// not toggle. Example: 0x00 down gives 0x81, a repeat keeps 0x81, release gives 0x01, and the next
// press gives 0x80.
void SetKeyPressed(int vk, bool down) {
    uint8_t& s = Application->FKeyState[vk & 0xFF];
    if (down) s = static_cast<uint8_t>((s | 0x80) ^ ((s & 0x80) ? 0 : 0x01));
    else s = static_cast<uint8_t>(s & 0x7F);
}

// Both copy the whole 256-entry table, one byte per virtual key.
void GetKeyboardState(uint8_t state[256]) { std::copy(Application->FKeyState, Application->FKeyState + 256, state); }
void SetKeyboardState(const uint8_t state[256]) { std::copy(state, state + 256, Application->FKeyState); }

void PostMessage(TControl* target, unsigned msg, intptr_t wParam, intptr_t lParam) {
    Application->PostMessage(target, TMessage{msg, wParam, lParam, 0});
}

// Estimates how wide a form's client area must be for the caption to fit in the window manager's
// title bar. Example: with no frame known, bar is 24, the font is at least 6 + 8 = 14 pixels high,
// and the result is the text width + 144. With a frame of top 30 and sides 4, the font is at least
// 16 pixels and the result is text + 180 - 8.
int CaptionClientWidth(const QString& caption) {
    // An empty caption asks for no width at all.
    if (caption.isEmpty()) return 0;
    const IHostFactory* desktop = Application->HostFactory();
    const TRect frame = desktop ? desktop->FrameExtents() : TRect{};
    // Before the window manager has framed a window, a title bar of the usual height.
    constexpr int kUsualTitleBar = 24;
    const int bar = frame.Top > 0 ? frame.Top : kUsualTitleBar;
    // The window manager's own font is not ours to know: a bold one that grows with its bar (a
    // compact bar has little room round its text), and its icon, three boxes and the margins
    // round them and the title, six bars wide in all (openbox needs 5.5).
    TCanvas measure;
    measure.Font()->SetStyle(fsBold);
    // The height is negated, the larger of the current size and 6 + bar/3 is taken, and it is
    // negated back, so the font never shrinks below the font's current size.
    measure.Font()->SetHeight(-std::max(-measure.Font()->Height(), 6 + bar / 3));
    return measure.TextWidth(caption) + 6 * bar - frame.Left - frame.Right;
}

// ================================================================ TCustomForm

TCustomForm::TCustomForm(TComponent* owner) : TScrollingWinControl(owner) {
    // A form starts hidden, so the first Show or SetVisible(true) goes through ShowOnDesktop.
    SetVisible(false);
    // A form keeps its own colour: an MDI child must not take the frame's workspace grey.
    SetParentColor(false);
    FControlStyle |= csAcceptsControls;
    SetBounds(0, 0, 320, 240);
    // Registration here is what PaintPending, TopMostsChanged, SetCursor and PreviousActiveWindow
    // iterate over; the destructor undoes it.
    Screen->FForms.push_back(this);
}

// Tear-down runs in a fixed order. OnDestroy fires once, the form leaves its MDI client and the
// screen's lists, and Forget clears the application's pointers and queued messages. Only then are
// the child components and controls removed, and last the native host.
TCustomForm::~TCustomForm() {
    Destroying();
    BeforeDestruction();
    if (auto* client = dynamic_cast<TMDIClient*>(Parent())) client->Detach(this);
    auto& forms = Screen->FForms;
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    if (Screen->FActiveForm == this) Screen->FActiveForm = nullptr;
    if (Screen->FFocusedForm == this) Screen->FFocusedForm = nullptr;
    if (Application->MainForm() == this) Application->SetMainForm(nullptr);
    ForgetControl(this);
    // Children go first, while the form is still a form for them.
    DestroyComponents();
    while (ControlCount() > 0) Controls(ControlCount() - 1)->SetParent(nullptr);
    // The host goes last, after the children have left, so nothing below the form still reaches
    // it.
    FHost.reset();
}

// OnDestroy fires only for a form whose AfterConstruction ran, and at most once. A failure in it
// is shown, not thrown, because this runs from the destructor.
void TCustomForm::BeforeDestruction() {
    if (!FCreated || FDestroyed) return;
    FDestroyed = true;
    if (!OnDestroy) return;
    try {
        OnDestroy(this);
    } catch (...) {
        ShowException(std::current_exception());
    }
}

// Runs at most once: the creation handler fires, and then the form joins an MDI frame if its style
// asks for one.
void TCustomForm::AfterConstruction() {
    if (FCreated) return;
    FCreated = true;
    DoCreate();
    AttachToMDIFrame();
}

// Appends _1, _2, ... to the original name until the owner finds no other component with it.
// Example: with "Main" and "Main_1" taken, the result is "Main_2". The suffix always builds on the
// original name, never on the last candidate.
void TCustomForm::SetFormName(const QString& name) {
    QString candidate = name;
    for (int i = 1; Owner() && Owner()->FindComponent(candidate) && Owner()->FindComponent(candidate) != this; ++i)
        candidate = QStringLiteral("%1_%2").arg(name).arg(i);
    SetName(candidate);
}

void TCustomForm::DoCreate() {
    // A failure in the creation handler is shown, and the rest of the program goes on.
    try {
        if (OnCreate) OnCreate(this);
    } catch (...) {
        ShowException(std::current_exception());
    }
}

void TCustomForm::DoShow() {
    if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
    if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& action) {
    if (OnClose) OnClose(this, action);
}

void TCustomForm::Activate() {
    if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
    if (OnDeactivate) OnDeactivate(this);
}

// Acts only when a visible form is being hidden. The list is copied, because closing a popup runs
// handlers that can change Screen->FForms.
void TCustomForm::VisibleChanging() {
    if (!Visible()) return;
    // What belongs to the window goes with it, never left open on what nobody sees.
    const std::vector<TCustomForm*> forms = Screen->FForms;
    for (TCustomForm* f : forms)
        if (f->FPopupParent == this && f->Visible()) f->Close();
    // The keyboard goes to the most recently activated eligible window, or to nobody when
    // PreviousActiveWindow finds none.
    if (Application->ActiveWindow() == this) Application->ActivateForm(Application->PreviousActiveWindow(this));
}

// Creates a host once, only for a top-level form and only when a host factory is installed; an MDI
// child or embedded form never gets one.
void TCustomForm::EnsureHost() {
    if (!FHost && !Parent() && Application->HostFactory()) FHost = Application->HostFactory()->CreateHost(this);
}

// Three cases. An MDI child is made visible and brought forward within its client. A top-level
// form that is already visible is restored and activated. Any other form goes through ShowWindow,
// and a top-level one is then activated.
void TCustomForm::Show() {
    if (auto* client = dynamic_cast<TMDIClient*>(Parent())) {
        if (!Visible()) {
            SetVisible(true);
            DoShow();
        }
        client->ActivateChild(this);
        return;
    }
    if (Visible() && !Parent()) {
        // Shown again: a window the user minimized comes back, in front of the others.
        if (FWindowState == TWindowState::wsMinimized) SetWindowState(TWindowState::wsNormal);
        // ActivateForm on the form that is already active only resends WM_ACTIVATE, so the host is
        // raised here explicitly.
        const bool active = Application->ActiveWindow() == this;
        Application->ActivateForm(this);
        if (active && FHost) FHost->Activate();
        return;
    }
    ShowWindow(true);
    if (!Parent()) Application->ActivateForm(this);
}

void TCustomForm::ShowNoActivate() { ShowWindow(false); }

// FShowingWindow stays true exactly while SetVisible runs, so ShowOnDesktop, reached through
// CM_VISIBLECHANGED, can tell this path from a direct property change. The local guard clears it
// even if SetVisible throws.
void TCustomForm::ShowWindow(bool activate) {
    if (Visible()) return;
    FActivateOnShow = activate;
    // Visible, the form goes on the desktop (ShowOnDesktop), knowing it was not by its property.
    FShowingWindow = true;
    struct TShowing {
        bool& Flag;
        ~TShowing() { Flag = false; }
    } showing{FShowingWindow};
    SetVisible(true);
}

void TCustomForm::ShowOnDesktop() {
    // Made visible by its property, a form shows as by Show; a disabled one takes no input, so
    // it leaves the activation where it is (the tool bar's drag picture).
    const bool byProperty = !FShowingWindow;
    // A disabled form shown by its property does not take the activation.
    if (byProperty) FActivateOnShow = Enabled();
    if (FPosition == TPosition::poScreenCenter) {
        // Never off the top or the left of the screen, the window manager's frame included.
        const TRect frame = Application->HostFactory() ? Application->HostFactory()->FrameExtents() : TRect{};
        // Example: on a 1920x1080 screen, a 320x240 form goes to (800, 420). A form 2000 wide
        // would get -40 and is clamped to the frame's left extent instead.
        TWinControl::SetBounds(std::max(frame.Left, (Screen->Width() - Width()) / 2),
                               std::max(frame.Top, (Screen->Height() - Height()) / 2), Width(), Height());
    }
    EnsureHost();
    DoShow();
    if (FHost) FHost->ShowWindow(true);
    Invalidate();
    // Show activates after ShowWindow returns, so only the property path activates here.
    if (byProperty && FActivateOnShow) Application->ActivateForm(this);
}

// The bounds are saved only when leaving the normal state, so going maximized then minimized still
// restores the original normal bounds. An MDI child is placed by its client, while a top-level
// form restores its own bounds and tells its host.
void TCustomForm::SetWindowState(TWindowState state) {
    if (state == FWindowState) return;
    auto* client = dynamic_cast<TMDIClient*>(Parent());
    // A maximized child fills the area as it stands unscrolled: the others keep their places.
    if (client && state == TWindowState::wsMaximized) client->ScrollTo(0, 0);
    if (FWindowState == TWindowState::wsNormal) {
        FNormalBounds = BoundsRect();
        FHasNormalBounds = true;
    }
    const bool wasMaximized = FWindowState == TWindowState::wsMaximized;
    FWindowState = state;
    if (client) {
        client->Place(this);
        client->PlaceIcons();
        Realign();
        // The client receives wasMaximized so it can decide what happens to the other children
        // when a maximized child becomes an icon.
        if (state == TWindowState::wsMinimized) client->HandOnFromIcon(this, wasMaximized);
        client->Frame()->FrameChanged();
        return;
    }
    // Back to normal, a window takes the place it had before.
    if (state == TWindowState::wsNormal && FHasNormalBounds)
        TWinControl::SetBounds(FNormalBounds.Left, FNormalBounds.Top, FNormalBounds.Width(), FNormalBounds.Height());
    if (FHost) FHost->BoundsChanged();
}

// While the form is minimized or maximized, this gives the saved bounds; otherwise it gives the
// current ones.
TRect TCustomForm::NormalBounds() const {
    return FWindowState != TWindowState::wsNormal && FHasNormalBounds ? FNormalBounds : BoundsRect();
}

// In the normal state the bounds apply at once; otherwise they are kept for the next return to
// normal.
void TCustomForm::SetNormalBounds(const TRect& bounds) {
    if (FWindowState == TWindowState::wsNormal) {
        SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        return;
    }
    FNormalBounds = bounds;
    FHasNormalBounds = true;
}

bool TCustomForm::CanScroll() const { return TScrollingWinControl::CanScroll() && FWindowState != TWindowState::wsMinimized; }

// Insets of the frame drawn by the toolkit, not by the window manager. A non-maximized MDI child
// gets a border on every side plus a caption on top, and a maximized one gets none. A top-level
// form with a menu reserves the bar's height on top.
TRect TCustomForm::FrameInsets() const {
    if (InMDIFrame()) {
        if (FWindowState == TWindowState::wsMaximized) return TRect{};
        return Rect(TMDIClient::kBorder, TMDIClient::kBorder + TMDIClient::kCaption, TMDIClient::kBorder,
                    TMDIClient::kBorder);
    }
    // A child's own menu shows merged into its frame's bar, never on the child.
    if (!Parent() && FMenu && FFormStyle != TFormStyle::fsMDIChild)
        return Rect(0, MenuService()->BarHeight(FMenu), 0, 0);
    return TRect{};
}

// The host follows every bounds change of the form, whichever path set it.
void TCustomForm::SetBounds(int left, int top, int width, int height) {
    TWinControl::SetBounds(left, top, width, height);
    if (FHost) FHost->BoundsChanged();
}

// For a parented form, this is derived from the client origin. For a top-level form the client
// origin is derived from this instead, so the two never call each other in a loop.
TPoint TCustomForm::WindowOrigin() const {
    if (Parent()) {
        const TPoint client = ClientOrigin();
        const TRect in = BorderInsets();
        return Point(client.X - in.Left, client.Y - in.Top);
    }
    // The host's actual position is used when it reports one; before that, the form's own Left and
    // Top are used.
    if (FHost)
        if (const std::optional<TPoint> shown = FHost->ScreenOrigin()) return *shown;
    return Point(Left(), Top());
}

TPoint TCustomForm::ClientOrigin() const {
    if (Parent()) return TWinControl::ClientOrigin();
    const TPoint origin = WindowOrigin();
    const TRect in = BorderInsets();
    return Point(origin.X + in.Left, origin.Y + in.Top);
}

// The children are asked before the form's own handler, and the first refusal stops the query.
bool TCustomForm::CloseQuery() {
    // A frame closes only when every child agrees.
    for (int i = 0; i < MDIChildCount(); ++i)
        if (!MDIChildren(i)->CloseQuery()) return false;
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

// A modal form only sets mrCancel; the loop in ShowModal does the closing through CloseModal.
// Otherwise the default action is to hide a normal form, and an MDI child is minimized if it has a
// minimize icon and is left alone if it has none. Closing the main form terminates the application
// whatever action the handler chose.
void TCustomForm::Close() {
    if (FModal) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = FFormStyle == TFormStyle::fsMDIChild
                              ? ((FBorderIcons & biMinimize) ? TCloseAction::caMinimize : TCloseAction::caNone)
                              : TCloseAction::caHide;
    DoClose(action);
    if (action == TCloseAction::caNone) return;
    if (Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    switch (action) {
    case TCloseAction::caHide: Hide(); DoHide(); break;
    case TCloseAction::caMinimize: SetWindowState(TWindowState::wsMinimized); break;
    // caFree does not delete here: Release defers the deletion to the message queue.
    case TCloseAction::caFree: Release(); break;
    default: break;
    }
}

// Called by the modal loop once a result is set. If CloseQuery refuses, or the handler answers
// caNone, the result is reset to mrNone and the loop goes on.
void TCustomForm::CloseModal() {
    TCloseAction action = TCloseAction::caNone;
    if (CloseQuery()) {
        action = TCloseAction::caHide;
        DoClose(action);
    }
    switch (action) {
    case TCloseAction::caNone: FModalResult = mrNone; break;
    case TCloseAction::caFree: Release(); break;
    default: break;
    }
}

// The form is deleted when CM_RELEASE is dispatched, after the current handler has returned.
// Forget drops any other messages still queued for it.
void TCustomForm::Release() { PostMessage(this, CM_RELEASE); }

// Shows the form, then runs either the installed modal runner or a local loop until a result is
// set, an exit of the application counting as mrCancel. On an exception the form is hidden and the
// exception rethrown without OnHide. On success OnHide fires and the previously active window, if
// still visible, gets the activation back.
TModalResult TCustomForm::ShowModal() {
    if (Visible() || FModal)
        throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
    TCustomForm* previous = Application->ActiveWindow();
    // Until the keyboard is back where it was.
    const TTopMostsNormalized below;
    FModal = true;
    FModalResult = mrNone;
    TModalResult result = mrNone;
    try {
        Show();
        if (IModalRunner* runner = Application->ModalRunner()) {
            result = runner->RunModal(this);
            FModalResult = result;
        } else {
            // A handler that sets FModalResult, Close included, makes the loop call CloseModal,
            // which may reset it to mrNone and keep the form open.
            while (FModalResult == mrNone) {
                Application->HandleMessage(true);
                if (Application->Terminated()) FModalResult = mrCancel;
                else if (FModalResult != mrNone) CloseModal();
            }
            result = FModalResult;
        }
    } catch (...) {
        FModal = false;
        Hide();
        throw;
    }
    FModal = false;
    Hide();
    DoHide();
    if (previous && previous != this && previous->Visible()) Application->ActivateForm(previous);
    return result;
}

// The form's own menu shortcuts are checked first, then Alt with the bar's accelerators (only on a
// top-level form with a bar on top), and last the MDI frame's menu, recursively.
bool TCustomForm::IsShortCut(TMessage& keyDown) {
    if (FMenu && MenuService()->IsShortCut(FMenu, keyDown)) return true;
    // Alt with an accelerator letter opens a menu of the bar.
    if (FMenu && !Parent() && BorderInsets().Top > 0 &&
        MenuService()->BarKeyDown(FMenu, keyDown, Rect(0, 0, Width(), BorderInsets().Top), WindowOrigin()))
        return true;
    // A child's keys reach its frame's menu too.
    TCustomForm* frame = MDIFrame();
    return frame && frame->IsShortCut(keyDown);
}

// The form subscribes to the menu component's free notification, so deleting the menu clears FMenu
// through Notification. A change callback realigns the controls when the bar's height changes.
// Switching menus unsubscribes the old one first.
void TCustomForm::SetMenu(TMainMenu* menu) {
    if (menu == FMenu) return;
    if (FMenu) {
        FMenuComponent->RemoveFreeNotification(this);
        MenuService()->SetOnChange(FMenu, nullptr);
    }
    FMenu = menu;
    FMenuComponent = menu ? MenuService()->MenuComponent(menu) : nullptr;
    if (FMenu) {
        FMenuComponent->FreeNotification(this);
        // The bar lies outside the client area: a new bar height realigns the controls.
        MenuService()->SetOnChange(FMenu, [this](TObject*) {
            Realign();
            Invalidate();
        });
        // The window list is applied again to the new menu.
        SetWindowMenu(FWindowMenu);
    }
    Realign();
    Invalidate();
}

// Clears the references to a menu or popup parent that is being destroyed, so neither is left
// dangling.
void TCustomForm::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    if (operation == TOperation::opRemove && component && component == FMenuComponent) {
        FMenu = nullptr;
        FMenuComponent = nullptr;
    }
    if (operation == TOperation::opRemove && component && component == FPopupParent) FPopupParent = nullptr;
}

// A form cannot be its own popup parent; it is treated as having none.
void TCustomForm::SetPopupParent(TCustomForm* parent) {
    if (parent == this) parent = nullptr;
    if (parent == FPopupParent) return;
    if (FPopupParent) FPopupParent->RemoveFreeNotification(this);
    FPopupParent = parent;
    if (parent) parent->FreeNotification(this);
}

// An MDI frame passes activation down to its active child, but deactivation only clears the
// child's flag. Without children, activation focuses the active control, choosing the first tab
// stop when none was set.
void TCustomForm::SetActive(bool active) {
    FActive = active;
    // A frame's activation is its active child's.
    if (TCustomForm* child = ActiveMDIChild()) {
        if (active) child->SetActive(true);
        else child->FActive = false;
        return;
    }
    if (!active) return;
    if (!FActiveControl) FActiveControl = FindNextControl(nullptr, true, true, false);
    SetWindowFocus();
}

// Focus falls back to the form itself when the active control cannot take it.
void TCustomForm::SetWindowFocus() {
    TWinControl* target = FActiveControl && FActiveControl->CanFocus() ? FActiveControl : this;
    ::SetWindowFocus(target);
}

// An MDI child is brought forward and its frame activated, a top-level form is activated, and a
// form embedded in another control only takes the keyboard focus.
void TCustomForm::SetFocus() {
    if (!CanFocus()) throw EInvalidOperation(QStringLiteral("Cannot focus a disabled or invisible window"));
    if (auto* client = dynamic_cast<TMDIClient*>(Parent())) {
        client->ActivateChild(this);
        if (Application->ActiveWindow() != client->Frame()) Application->ActivateForm(client->Frame());
    } else if (!Parent()) {
        Application->ActivateForm(this);
    } else {
        SetWindowFocus();
    }
}

// The control must belong to this form. While the form is loading, focusability is not checked,
// because its controls may not yet be visible or enabled.
void TCustomForm::SetActiveControl(TWinControl* control) {
    if (control == FActiveControl) return;
    if (control && (control == this || GetParentForm(control) != this || (!IsLoading() && !control->CanFocus())))
        throw EInvalidOperation(QStringLiteral("Cannot focus a disabled or invisible window"));
    FActiveControl = control;
    if (!IsLoading()) {
        if (FActive) SetWindowFocus();
        ActiveChanged();
    }
}

// Activates the form as well if it was not active before the change.
void TCustomForm::FocusControl(TWinControl* control) {
    const bool wasActive = FActive;
    SetActiveControl(control);
    if (!wasActive) SetFocus();
}

// Moves the focus chain to control. Each call takes a new FFocusCount, and each sent message is
// checked against it, so a handler that moves the focus again ends this older change. The sequence
// is: the old form gets CM_DEACTIVATE, this form gets CM_ACTIVATE, CM_EXIT goes up from the
// focused control, and CM_ENTER goes down to control. csFocusing stops a nested call for the same
// control.
bool TCustomForm::SetFocusedControl(TWinControl* control) {
    const int count = ++FFocusCount;
    FActiveControl = control == this ? nullptr : control->ActiveRoleControl();
    Screen->FActiveControl = control;
    Screen->FActiveForm = this;
    // A change already under way for this control is not started twice; false tells the caller
    // nothing happened.
    if (control->ControlState() & csFocusing) return false;
    control->SetControlState(control->ControlState() | csFocusing);
    auto done = [&](bool result) {
        control->SetControlState(control->ControlState() & ~csFocusing);
        return result;
    };
    // A focus message whose handler moved the focus again (or failed) ends this change.
    auto send = [&](TControl* target, unsigned msg) {
        try {
            target->Perform(msg);
        } catch (...) {
            ShowException(std::current_exception());
            if (msg == CM_EXIT) {
                // The old control keeps the focus: an exit check refused to let go.
                TWinControl* back = dynamic_cast<TWinControl*>(target);
                if (back) {
                    FActiveControl = back->ActiveRoleControl();
                    FFocusedControl = back;
                    // Raising the counter makes every outer change that is still running stop as
                    // well.
                    ++FFocusCount;
                    ::SetWindowFocus(back);
                }
            }
            return false;
        }
        return FFocusCount == count;
    };
    if (Screen->FFocusedForm != this) {
        if (TCustomForm* old = Screen->FFocusedForm) {
            Screen->FFocusedForm = nullptr;
            if (!send(old, CM_DEACTIVATE)) return done(false);
        }
        Screen->FFocusedForm = this;
        if (!send(this, CM_ACTIVATE)) return done(false);
    }
    if (!FFocusedControl) FFocusedControl = this;
    if (FFocusedControl != control) {
        // Example: focus moves from Edit1 in Panel1 to Edit2 in Panel2 on the same form. Edit1 and
        // then Panel1 get CM_EXIT, leaving the form focused, and then Panel2 and Edit2 get
        // CM_ENTER. FFocusedControl moves before each message, so a handler sees the new state.
        while (FFocusedControl && !FFocusedControl->ContainsControl(control)) {
            TWinControl* leaving = FFocusedControl;
            FFocusedControl = FFocusedControl->Parent();
            if (!send(leaving, CM_EXIT)) return done(false);
        }
        while (FFocusedControl != control) {
            TWinControl* entering = control;
            while (entering->Parent() != FFocusedControl) entering = entering->Parent();
            FFocusedControl = entering;
            if (!send(entering, CM_ENTER)) return done(false);
        }
        Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<intptr_t>(control));
    }
    if (Screen->OnActiveControlChange) Screen->OnActiveControlChange(Screen);
    return done(true);
}

// Called when control is hidden or removed. If it held the active control, the form refocuses
// itself or the focus is dropped. When removing, a focus chain that points inside it is cut back
// to its parent.
void TCustomForm::DefocusControl(TWinControl* control, bool removing) {
    if (removing && control->ContainsControl(FFocusedControl)) FFocusedControl = control->Parent();
    if (control->ContainsControl(FActiveControl)) {
        FActiveControl = nullptr;
        if (FActive && !IsDestroying()) SetWindowFocus();
        else if (control->ContainsControl(GetFocus())) ::SetWindowFocus(nullptr);
    } else if (removing && control->ContainsControl(GetFocus())) {
        ::SetWindowFocus(FActive && !IsDestroying() ? this : nullptr);
    }
}

// Only the active control of an active form hears the cancel, with the sender in LParam.
void TCustomForm::SendCancelMode(TControl* sender) {
    if (FActive && FActiveControl) FActiveControl->Perform(CM_CANCELMODE, 0, reinterpret_cast<intptr_t>(sender));
}

// Only acts while Alt is up. Tab without Ctrl moves through the whole form, backwards with Shift.
// The arrows move among the siblings of the active control, forward for right and down. Arrow keys
// are never broadcast, even when nothing moved, while every other key is broadcast to the
// children.
void TCustomForm::CMDialogKey(TMessage& m) {
    if (GetKeyState(VK_MENU) >= 0) {
        switch (m.WParam) {
        case VK_TAB:
            if (GetKeyState(VK_CONTROL) >= 0) {
                SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
                m.Result = 1;
                return;
            }
            break;
        case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
            if (FActiveControl && FActiveControl->Parent()) {
                FActiveControl->Parent()->SelectNext(FActiveControl, m.WParam == VK_RIGHT || m.WParam == VK_DOWN, false);
                m.Result = 1;
            }
            return;
        default:
            break;
        }
    }
    Broadcast(m);
}

// Messages that return here never reach TScrollingWinControl::Dispatch; those that break out of
// the switch fall through to it.
void TCustomForm::Dispatch(TMessage& m) {
    switch (m.Msg) {
    case CM_DIALOGKEY:
        CMDialogKey(m);
        return;
    case CM_ACTIVATE:
        Activate();
        return;
    case CM_DEACTIVATE:
        Deactivate();
        return;
    case WM_ACTIVATE:
        SetActive(m.WParam != 0);
        return;
    case CM_RELEASE:
        // The form is gone after this line, so the case returns at once without touching any
        // member.
        delete this;
        return;
    case WM_CLOSE:
        Close();
        return;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are masked off before it is matched.
        switch (m.WParam & 0xFFF0) {
        case SC_MINIMIZE: SetWindowState(TWindowState::wsMinimized); return;
        case SC_MAXIMIZE: SetWindowState(TWindowState::wsMaximized); return;
        case SC_RESTORE: SetWindowState(TWindowState::wsNormal); return;
        case SC_CLOSE: Close(); return;
        case SC_MOVE: case SC_SIZE: case SC_NEXTWINDOW: SysCommandByKeys(m.WParam & 0xFFF0); return;
        default: break;
        }
        break;
    case CM_TEXTCHANGED:
        if (FHost) FHost->CaptionChanged();
        if (TCustomForm* frame = MDIFrame()) frame->FrameChanged();
        if (InMDIFrame()) Invalidate();
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (InMDIFrame()) {
            // LParam carries client coordinates, so clicks on an MDI child's caption or border
            // fall outside ClientRect. They are moved to window coordinates by adding the insets.
            // A double click off the three caption buttons switches between maximized and normal
            // when the form has a maximize icon; anything else goes to CaptionMouseDown.
            const TPoint p = Point(LoWordSigned(m.LParam), HiWordSigned(m.LParam));
            if (!PtInRect(ClientRect(), p)) {
                const TRect in = BorderInsets();
                const TPoint w = Point(p.X + in.Left, p.Y + in.Top);
                const bool onButton = PtInRect(TMDIClient::CaptionButton(this, 0), w) ||
                                      PtInRect(TMDIClient::CaptionButton(this, 1), w) ||
                                      PtInRect(TMDIClient::CaptionButton(this, 2), w);
                if (m.Msg == WM_LBUTTONDBLCLK && !onButton && (FBorderIcons & biMaximize))
                    SetWindowState(FWindowState == TWindowState::wsNormal ? TWindowState::wsMaximized
                                                                         : TWindowState::wsNormal);
                else
                    CaptionMouseDown(w);
                return;
            }
        }
        break;
    case CM_VISIBLECHANGED:
        // Showing a top-level form goes through ShowOnDesktop, and any other change only makes the
        // host follow; the base class still sees the message.
        if (m.WParam != 0 && !Parent()) ShowOnDesktop();
        else if (FHost) FHost->ShowWindow(m.WParam != 0);
        break;
    default:
        break;
    }
    TScrollingWinControl::Dispatch(m);
}

void TCustomForm::PaintWindow(TCanvas& canvas) {
    TWinControl::PaintWindow(canvas);
    if (OnPaint) OnPaint(this);
}

// The backing image is at least 1x1. A change of size reallocates it, fills it with the form's
// colour and invalidates the whole form, so the next paint redraws everything.
QImage& TCustomForm::Image() {
    const QSize size(std::max(1, Width()), std::max(1, Height()));
    if (FImage.size() != size) {
        FImage = QImage(size, QImage::Format_RGB32);
        FImage.fill(ColorToQColor(Color()));
        Invalidate();
    }
    return FImage;
}

void TCustomForm::PaintNow() {
    if (Parent()) {
        // A form inside another paints as part of the top-level window.
        if (TCustomForm* top = TopForm(); top && top != this) top->PaintNow();
        return;
    }
    // A hidden form keeps its last image, but one that was never painted still gets its first
    // picture.
    if (!Visible() && !FImage.isNull()) return;
    QImage& image = Image();
    if (!NeedsPaint()) return;
    PaintTree(image, Point(0, 0), Rect(0, 0, Width(), Height()), TRect{});
    if (FHost) FHost->Flush();
}

// Paints everything, whatever NeedsPaint says, and returns a deep copy, so later repaints do not
// change the caller's picture.
QImage TCustomForm::RenderToImage() {
    QImage& image = Image();
    Invalidate();
    PaintTree(image, Point(0, 0), Rect(0, 0, Width(), Height()), TRect{});
    return image.copy();
}

// ================================================================ TScreen

void TScreen::SetCursor(TCursor cursor) {
    if (cursor == FCursor) return;
    FCursor = cursor;
    for (TCustomForm* f : FForms)
        if (f->Host()) f->Host()->BoundsChanged();
}

// A linear search over the id and image pairs; an id never set gives null.
const TScreen::TCursorImage* TScreen::Cursors(TCursor id) const {
    for (const auto& c : FCursors)
        if (c.first == id) return &c.second;
    return nullptr;
}

// Replaces an existing entry or appends one, so each id appears at most once.
void TScreen::SetCursors(TCursor id, const TCursorImage& image) {
    for (auto& c : FCursors)
        if (c.first == id) {
            c.second = image;
            return;
        }
    FCursors.emplace_back(id, image);
}

void TScreen::SetMetrics(int width, int height, int pixelsPerInch) {
    FWidth = width;
    FHeight = height;
    FPixelsPerInch = pixelsPerInch;
}

// The families are sorted case-insensitively.
QStringList TScreen::Fonts() const {
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    return families;
}

// ================================================================ TApplication

TApplication::TApplication(TComponent* owner) : TComponent(owner), FHints(std::make_unique<THintTracker>()) {}

TApplication::~TApplication() = default;

// Empty when no Qt application object exists.
QString TApplication::ExeName() const {
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

// OnHint fires only when the text actually changes.
void TApplication::SetHint(const QString& hint) {
    if (hint == FHint) return;
    FHint = hint;
    if (OnHint) OnHint(this);
}

// Each entry records the modifier keys at the time it was posted; input entries have them restored
// by ProcessOne when taken.
void TApplication::PostMessage(TControl* target, const TMessage& message, bool input) {
    TQueued q{target, message, QString(), nullptr, ModifierStates()};
    (input ? FInput : FPosted).push_back(q);
}

// A null character posts a key with no typed text.
void TApplication::PostKey(unsigned msg, unsigned short virtualKey, intptr_t keyData, QChar ch) {
    PostKeyText(msg, virtualKey, keyData, ch.isNull() ? QString() : QString(ch));
}

// One byte of FKeyState for each entry of kModifierKeys, in the same order ProcessOne uses to
// restore them.
TApplication::TModifierStates TApplication::ModifierStates() const {
    TModifierStates states{};
    for (size_t i = 0; i < states.size(); ++i) states[i] = FKeyState[kModifierKeys[i]];
    return states;
}

void TApplication::PostKeyText(unsigned msg, unsigned short virtualKey, intptr_t keyData, const QString& typed) {
    TQueued q{nullptr, TMessage{msg, virtualKey, keyData, 0}, typed, nullptr, ModifierStates()};
    FInput.push_back(q);
}

// A non-null Form is what marks an entry as mouse input: DispatchQueued sends those to
// DispatchMouse, and the key lookups skip them. LParam packs the client coordinates.
void TApplication::PostMouse(TCustomForm* form, unsigned msg, int x, int y, intptr_t keys) {
    TQueued q{nullptr, TMessage{msg, keys, MakeLParam(x, y), 0}, QString(), form, ModifierStates()};
    FInput.push_back(q);
}

// Clears every pointer the application keeps to control and drops queued entries aimed at it, so
// nothing later reaches a destroyed control. Losing the mouse control also clears the hint.
void TApplication::Forget(TControl* control) {
    if (FHints) FHints->Forget(control);
    if (FFocus == control) FFocus = nullptr;
    if (FCapture == control) FCapture = nullptr;
    if (FMouseControl == control) {
        // Its hint, in the status bar, is gone with it.
        FMouseControl = nullptr;
        SetHint(QString());
    }
    if (FActiveWindow == control) FActiveWindow = nullptr;
    std::erase(FActivated, control);
    if (FMainForm == control) FMainForm = nullptr;
    if (Screen && Screen->FActiveControl == control) Screen->FActiveControl = nullptr;
    auto drop = [control](std::deque<TQueued>& queue) {
        queue.erase(std::remove_if(queue.begin(), queue.end(),
                                   [control](const TQueued& q) { return q.Target == control || q.Form == control; }),
                    queue.end());
    };
    drop(FPosted);
    drop(FInput);
}

// A hidden container takes the mouse state of any control inside it with it.
void TApplication::MouseLeaves(TControl* gone) {
    auto* container = dynamic_cast<TWinControl*>(gone);
    if (FMouseControl && (FMouseControl == gone || (container && container->ContainsControl(FMouseControl))))
        TrackMouse(nullptr);
}

// The old window hears WM_KILLFOCUS with the new one first. If its handler moved the focus
// somewhere else, that choice stands and the new window gets no WM_SETFOCUS.
void TApplication::SetFocusWindow(TWinControl* window) {
    if (window == FFocus) return;
    TWinControl* old = FFocus;
    if (old) {
        old->Perform(WM_KILLFOCUS, reinterpret_cast<intptr_t>(window));
        if (FFocus != old) return;  // the handler moved the focus itself
    }
    FFocus = window;
    if (window) window->Perform(WM_SETFOCUS, reinterpret_cast<intptr_t>(old));
}

void TApplication::SetCapture(TControl* control) {
    FCapture = control;
}

// Searches the activation history from the most recent entry. Failing that, it takes the last
// eligible form in Screen->FForms that activates on show.
TCustomForm* TApplication::PreviousActiveWindow(const TCustomForm* leaving) const {
    // A window that may take the keyboard: shown, enabled and on the desktop of its own.
    const auto eligible = [leaving](const TCustomForm* f) {
        return f != leaving && f->Visible() && f->Enabled() && !f->Parent();
    };
    for (auto it = FActivated.rbegin(); it != FActivated.rend(); ++it)
        if (eligible(*it)) return *it;
    // None had it yet: a visible window that takes the activation, never one shown without it
    // (a popup, the field help beside the grid).
    TCustomForm* next = nullptr;
    for (TCustomForm* f : Screen->FForms)
        if (eligible(f) && f->ActivateOnShow()) next = f;
    return next;
}

// Calls nest: only the first normalize and the matching last restore notify the forms, and a
// restore with none pending does nothing.
void TApplication::NormalizeTopMosts() {
    if (++FTopMostsNormalized == 1) TopMostsChanged();
}

void TApplication::RestoreTopMosts() {
    if (FTopMostsNormalized > 0 && --FTopMostsNormalized == 0) TopMostsChanged();
}

void TApplication::TopMostsChanged() {
    // The list is copied, because the hosts' handlers may add or remove forms.
    const std::vector<TCustomForm*> forms = Screen->FForms;
    for (TCustomForm* f : forms)
        if (f->FormStyle() == TFormStyle::fsStayOnTop && f->Host()) f->Host()->StackingChanged();
}

// The form moves to the end of FActivated, which keeps the history most-recent-last for
// PreviousActiveWindow. The old window is deactivated before the new one is activated and its host
// raised. A null form only deactivates the old one.
void TApplication::ActivateForm(TCustomForm* form) {
    if (form) {
        std::erase(FActivated, form);
        FActivated.push_back(form);
    }
    // Re-activating the current window only resends WM_ACTIVATE when the form has lost its active
    // flag; no change event fires.
    if (form == FActiveWindow) {
        if (form && !form->Active()) form->Perform(WM_ACTIVATE, 1);
        return;
    }
    TCustomForm* old = FActiveWindow;
    FActiveWindow = form;
    if (old) old->Perform(WM_ACTIVATE, 0);
    if (form) {
        form->Perform(WM_ACTIVATE, 1);
        if (form->Host()) form->Host()->Activate();
    }
    if (Screen->OnActiveFormChange) Screen->OnActiveFormChange(Screen);
}

// Order of reporting: OnException, then this application's exception box, then the standard box.
// EAbort is swallowed without a word, and any other type of exception is wrapped with
// ExceptionText.
void TApplication::HandleException(std::exception_ptr error) {
    auto show = [this](const Exception& e) {
        if (OnException) OnException(this, e);
        else if (FExceptionBox) FExceptionBox->ShowException(e.Message());
        else if (StandardExceptionBox) StandardExceptionBox->ShowException(e.Message());
    };
    if (!error) return;
    // Called from event loops, which nothing may leave by an exception.
    try {
        try {
            std::rethrow_exception(error);
        } catch (const EAbort&) {
            // The silent exception.
        } catch (const Exception& e) {
            show(e);
        } catch (...) {
            show(Exception(ExceptionText(std::current_exception())));
        }
    } catch (...) {
        // Not even the box could be shown (no memory left, or the box failed).
        std::fputs("An exception was raised while an exception was shown\n", stderr);
    }
}

static bool IsKeyMessage(unsigned msg) {
    return msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN || msg == WM_KEYUP || msg == WM_SYSKEYUP ||
           msg == WM_CHAR || msg == WM_SYSCHAR;
}

// Mouse entries go to DispatchMouse. For keys, an open menu's loop hears them first, then MDI
// handling for untargeted key downs, then the target or the focused control. Nothing is done when
// neither exists.
void TApplication::DispatchQueued(TQueued& q) {
    if (q.Form) {
        DispatchMouse(q);
        return;
    }
    TMessage& m = q.Message;
    // An open menu owns the keyboard: no key reaches the focused control meanwhile.
    if (IsKeyMessage(m.Msg) && MenuService() && MenuService()->LoopKey(m)) return;
    // As the desktop's MDI frame does, before the focused control hears the key.
    if ((m.Msg == WM_KEYDOWN || m.Msg == WM_SYSKEYDOWN) && !q.Target && MDIKey(m)) return;
    TControl* target = q.Target ? q.Target : FFocus;
    if (!target) return;
    if (IsKeyMessage(m.Msg)) {
        auto* win = dynamic_cast<TWinControl*>(target);
        if (win) {
            // The control hears the key as a notification first; handled there, it goes no further.
            if (win->Perform(CN_BASE + m.Msg, m.WParam, m.LParam) != 0) return;
            // Each UTF-16 unit of the typed text becomes a queued character message, handled after
            // this key down has finished.
            if (m.Msg == WM_KEYDOWN || m.Msg == WM_SYSKEYDOWN)
                for (QChar unit : q.Typed)
                    PostMessage(win, TMessage{m.Msg == WM_KEYDOWN ? unsigned(WM_CHAR) : unsigned(WM_SYSCHAR),
                                              unit.unicode(), m.LParam, 0});
        }
    }
    target->WindowProc(m);
}

// The old control hears CM_MOUSELEAVE before the new one hears CM_MOUSEENTER. The hint comes from
// the nearest control, walking up the parents, that has a non-empty Hint.
void TApplication::TrackMouse(TControl* control) {
    if (control == FMouseControl) return;
    TControl* old = FMouseControl;
    FMouseControl = control;
    if (old) old->Perform(CM_MOUSELEAVE);
    if (control) {
        control->Perform(CM_MOUSEENTER);
        QString hint;
        for (TControl* c = control; c; c = c->Parent())
            if (!c->Hint().isEmpty()) {
                hint = c->Hint();
                break;
            }
        SetHint(GetLongHint(hint));
    } else {
        SetHint(QString());
    }
}

static bool IsButtonDown(unsigned msg) {
    return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_LBUTTONDBLCLK ||
           msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
}

// Finds the control under the mouse or the capture holder, updates the mouse tracking and hints,
// and delivers the message in that control's client coordinates, or in screen coordinates for the
// wheel.
void TApplication::DispatchMouse(TQueued& q) {
    TCustomForm* form = q.Form;
    TMessage& m = q.Message;
    // A button press ends any child tracking before the press is handled.
    if (IsButtonDown(m.Msg)) EndChildTracking();
    const TPoint formPoint = Point(LoWordSigned(m.LParam), HiWordSigned(m.LParam));
    if (!FCapture) {
        const TRect in = form->BorderInsets();
        // The menu bar gets the first chance when nothing holds the capture, with the point moved
        // into window coordinates.
        if (form->MenuBarMouse(Point(formPoint.X + in.Left, formPoint.Y + in.Top), m.Msg)) return;
    }
    const TPoint screen = form->ClientToScreen(formPoint);
    // The deepest windowed control under the point, unless one holds the capture; the wheel
    // turns what is under the pointer whoever holds it (an open list's capture included).
    TWinControl* window = nullptr;
    if (FCapture && m.Msg != WM_MOUSEWHEEL) {
        window = dynamic_cast<TWinControl*>(FCapture);
        // A capture held by a control without a window is served through its parent.
        if (!window) window = FCapture->Parent();
    } else {
        window = form;
        // Descends from the form into the deepest enabled windowed control that contains the
        // point.
        for (;;) {
            const TPoint p = window->ScreenToClient(screen);
            // A control scrolled beyond the client area lies under the window's own scroll bars.
            if (!PtInRect(window->ClientRect(), p)) break;
            TControl* c = window->ControlAtPos(p, true, true);
            auto* w = dynamic_cast<TWinControl*>(c);
            if (!w) break;
            window = w;
        }
    }
    if (!window) return;
    const TPoint local = window->ScreenToClient(screen);
    TControl* under = FCapture;
    if (!under) {
        under = window;
        // The non-windowed control at the point, if any, is the one tracked; the message still
        // goes to its window.
        if (TControl* g = window->ControlAtPos(local, false)) under = g;
    }
    TrackMouse(under);
    // Only an uncaptured mouse move feeds the hint timer; anything else cancels it.
    if (m.Msg == WM_MOUSEMOVE && !FCapture) FHints->MouseAt(under, screen);
    else FHints->Cancel();
    // A disabled window receives nothing unless it holds the capture.
    if (!window->Enabled() && !FCapture) return;
    if (m.Msg == WM_MOUSEWHEEL) {
        // The wheel goes to the window under the pointer, with the point on the screen; one that
        // does not scroll passes it on to its parent.
        m.LParam = MakeLParam(screen.X, screen.Y);
        window->WindowProc(m);
        return;
    }
    // Walks up from the window to the first MDI child and activates it before the press is
    // delivered.
    if (IsButtonDown(m.Msg))
        for (TControl* c = window; c; c = c->Parent())
            if (auto* child = dynamic_cast<TCustomForm*>(c); child && child->InMDIFrame()) {
                // A click anywhere in a child brings it forward first.
                if (child->MDIFrame()->ActiveMDIChild() != child) child->MDIFrame()->MDIClient()->ActivateChild(child);
                break;
            }
    m.LParam = MakeLParam(local.X, local.Y);
    window->WindowProc(m);
}

// Takes the first key message, searching FPosted before FInput and skipping mouse entries, and
// removes it from its queue.
bool TApplication::TakeKeyMessage(TMessage& message) {
    for (auto* queue : {&FPosted, &FInput})
        for (auto it = queue->begin(); it != queue->end(); ++it)
            if (!it->Form && IsKeyMessage(it->Message.Msg)) {
                message = it->Message;
                queue->erase(it);
                return true;
            }
    return false;
}

bool TApplication::TakeKeyMessageIf(TMessage& message, const std::function<bool(const TMessage&)>& wanted) {
    for (auto* queue : {&FPosted, &FInput})
        for (auto it = queue->begin(); it != queue->end(); ++it)
            if (!it->Form && IsKeyMessage(it->Message.Msg) && wanted(it->Message)) {
                message = it->Message;
                queue->erase(it);
                return true;
            }
    return false;
}

// Looks only in FInput, at mouse entries whose message lies in [first, last], and converts the
// point to screen coordinates.
bool TApplication::PeekMouseMessage(unsigned first, unsigned last, unsigned& msg, TPoint& screenPoint, bool remove) {
    for (auto it = FInput.begin(); it != FInput.end(); ++it) {
        if (!it->Form || it->Message.Msg < first || it->Message.Msg > last) continue;
        msg = it->Message.Msg;
        screenPoint = it->Form->ClientToScreen(Point(LoWordSigned(it->Message.LParam), HiWordSigned(it->Message.LParam)));
        if (remove) FInput.erase(it);
        return true;
    }
    return false;
}

// Does one unit of work and says whether it found any. The priority is a posted message, then an
// input entry, then one due timer, then the hints' tick. Painting and idle work are left to the
// caller.
bool TApplication::ProcessOne() {
    std::deque<TQueued>* queue = !FPosted.empty() ? &FPosted : (!FInput.empty() ? &FInput : nullptr);
    if (queue) {
        // The entry is copied before it is popped, so the dispatch can freely push to or erase
        // from the queue.
        TQueued q = queue->front();
        queue->pop_front();
        if (queue == &FInput) {
            // As the desktop's own queue does: what handles a key or a click reads the modifier
            // keys as they were with it, not as they are once the user has typed on.
            for (size_t i = 0; i < q.Modifiers.size(); ++i) FKeyState[kModifierKeys[i]] = q.Modifiers[i];
            if (IsKeyMessage(q.Message.Msg)) FHints->Cancel();
        }
        try {
            DispatchQueued(q);
        } catch (...) {
            HandleException(std::current_exception());
        }
        return true;
    }
    if (FireDueTimer()) return true;
    return FHints->Tick();
}

// The comparison uses a signed difference, so it survives the tick count wrapping: with due
// 0xFFFFFFF0 and now 5, the difference is 21 and the timer is due. At most one timer fires per
// call.
bool TApplication::FireDueTimer() {
    const quint32 now = Clock().GetTickCount();
    for (TTimer* t : FTimers) {
        if (static_cast<qint32>(now - t->FDue) < 0) continue;
        t->FDue += t->FInterval;
        // Example: interval 100, due 1000, now 1350. Due becomes 1100, which still lies behind, so
        // it is set to 1450 and the missed ticks are skipped rather than fired in a burst.
        if (static_cast<qint32>(now - t->FDue) >= 0) t->FDue = now + t->FInterval;  // fell behind
        try {
            if (t->FOnTimer) t->FOnTimer(t);
        } catch (...) {
            HandleException(std::current_exception());
        }
        return true;
    }
    return false;
}

void TApplication::PaintPending() {
    // The flag is cleared first, so a paint that requests another one is not lost.
    FPaintRequested = false;
    const auto forms = Screen->FForms;
    for (TCustomForm* f : forms) {
        // A form deleted by an earlier form's paint handler is skipped. Only visible top-level
        // forms paint, and a child form paints as part of its top.
        if (std::find(Screen->FForms.begin(), Screen->FForms.end(), f) == Screen->FForms.end()) continue;
        if (f->Parent() || !f->Visible()) continue;
        try {
            f->PaintNow();
        } catch (...) {
            HandleException(std::current_exception());
        }
    }
}

// Drains the queues, timers and hints completely, then paints once.
void TApplication::ProcessMessages() {
    while (ProcessOne()) {
    }
    if (FPaintRequested) PaintPending();
}

// After one unit of work it returns; otherwise it paints, or else runs OnIdle. A handler leaving
// done false gets called again without waiting. Otherwise the function waits for a Qt event, with
// a wake-up at the next timer or hint. With sleep false the wait is capped at 50 ms, and with
// sleep true and nothing pending it waits for a Qt event alone.
void TApplication::HandleMessage(bool sleep) {
    if (ProcessOne()) return;
    if (FPaintRequested) {
        PaintPending();
        return;
    }
    bool done = true;
    if (OnIdle) OnIdle(this, done);
    if (!done || FTerminated || !QCoreApplication::instance()) return;
    // Wait for the desktop, the next timer or the hint to give us something to do.
    constexpr int kPoll = 50;
    int delay = NextTimerDelay();
    // Example: a timer due in 200 ms and a hint due in 30 ms give 30, and with sleep false,
    // min(30, 50) is still 30. With neither and sleep false, the wait is 50.
    if (const int hint = FHints->NextDelay(); hint >= 0 && (delay < 0 || hint < delay)) delay = hint;
    if (!sleep) delay = delay < 0 ? kPoll : std::min(delay, kPoll);
    QEventLoop loop;
    QTimer wake;
    if (delay >= 0) {
        wake.setSingleShot(true);
        QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
        wake.start(delay);
    }
    loop.processEvents(QEventLoop::WaitForMoreEvents);
}

// Shows a hidden main form, then loops until Terminate; an exception from any step is reported and
// the loop goes on.
void TApplication::Run() {
    if (FMainForm && !FMainForm->Visible()) FMainForm->Show();
    while (!FTerminated) {
        try {
            HandleMessage(true);
        } catch (...) {
            HandleException(std::current_exception());  // an idle handler's, say: the program goes on
        }
    }
}

// A timer is registered at most once.
void TApplication::RegisterTimer(TTimer* timer) {
    if (std::find(FTimers.begin(), FTimers.end(), timer) == FTimers.end()) FTimers.push_back(timer);
}

void TApplication::UnregisterTimer(TTimer* timer) {
    FTimers.erase(std::remove(FTimers.begin(), FTimers.end(), timer), FTimers.end());
}

// Gives -1 with no timers and 0 for an overdue one, using the same signed difference as
// FireDueTimer.
int TApplication::NextTimerDelay() const {
    if (FTimers.empty()) return -1;
    const quint32 now = Clock().GetTickCount();
    int best = -1;
    for (TTimer* t : FTimers) {
        const int d = std::max(0, static_cast<qint32>(t->FDue - now));
        if (best < 0 || d < best) best = d;
    }
    return best;
}

// ================================================================ TTimer

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

// Unregistering on destruction keeps FTimers from holding a deleted timer.
TTimer::~TTimer() { Application->UnregisterTimer(this); }

// A timer is registered only while it is enabled, has a positive interval and has a handler. Every
// setter that changes one of them restarts the count from now.
void TTimer::UpdateTimer() {
    Application->UnregisterTimer(this);
    if (FEnabled && FInterval > 0 && FOnTimer) {
        FDue = Clock().GetTickCount() + FInterval;
        Application->RegisterTimer(this);
    }
}

void TTimer::SetEnabled(bool on) {
    if (on == FEnabled) return;
    FEnabled = on;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned ms) {
    if (ms == FInterval) return;
    FInterval = ms;
    UpdateTimer();
}

void TTimer::SetOnTimer(const TNotifyEvent& handler) {
    FOnTimer = handler;
    UpdateTimer();
}
