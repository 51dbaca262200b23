#pragma once
// Forms, the application object with its message queue and timers, and the screen.

#include "platform/rtl/exceptions.h"
#include "platform/ui/window/controls.h"
#include "platform/ui/window/scrolling.h"

#include <QImage>
#include <array>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TCustomForm;
class TTimer;
class THintTracker;
class TMainMenu;
class TMenuItem;
class TMDIClient;

enum class TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : unsigned { biSystemMenu = 1u, biMinimize = 2u, biMaximize = 4u, biHelp = 8u };
using TBorderIcons = unsigned;
enum class TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

using TModalResult = int;
enum : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
    mrNo = 7, mrAll = 8,
};

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// What puts a top-level form on the desktop. The host layer supplies real windows; without a
// host (tests) forms live only in memory.
class IFormHost {
public:
    virtual ~IFormHost() = default;
    virtual void ShowWindow(bool visible) = 0;
    virtual void BoundsChanged() = 0;
    virtual void CaptionChanged() = 0;
    virtual void Flush() = 0;         // the form's image changed
    virtual void Activate() = 0;      // bring to front and take the keyboard
    // Where the desktop shows the window's top-left corner, wherever the window manager put it
    // and however it framed it; nothing while the window is not shown.
    virtual std::optional<TPoint> ScreenOrigin() const { return std::nullopt; }
    // How far the window manager's frame reaches beyond the client area on each side (a title
    // bar above); before the window is framed, the frame another window was given.
    virtual TRect FrameExtents() const { return TRect{}; }
    // The form's top-most standing changed (TApplication::NormalizeTopMosts).
    virtual void StackingChanged() {}
};

class IHostFactory {
public:
    virtual ~IHostFactory() = default;
    virtual std::unique_ptr<IFormHost> CreateHost(TCustomForm* form) = 0;
    // The frame the window manager puts round the windows it frames (the last one seen), for a
    // window not shown yet; none before the first.
    virtual TRect FrameExtents() const { return TRect{}; }
};

// The least client width of a window whose whole caption shows on the window manager's title
// bar, beside the window's icon and its boxes; 0 without a caption.
int CaptionClientWidth(const QString& caption);

// Runs a form modally: the real one loops on the application queue until ModalResult is set;
// a scripted one in tests decides the result at once.
class IModalRunner {
public:
    virtual ~IModalRunner() = default;
    virtual TModalResult RunModal(TCustomForm* form) = 0;
};

// One window of an MDI frame as its window menu lists it.
struct TWindowListEntry {
    QString Caption;
    bool Active = false;
    std::function<void()> Select;
};

// A command of a menu the window layer opens itself (a window's own menu); "-" is a line.
struct TMenuCommand {
    QString Caption;
    unsigned short Key = 0;  // its shortcut, shown beside it
    TShiftState Shift = 0;
    bool Enabled = true;
    std::function<void()> Run;
};

// What forms and the application queue ask of the menus: the bar of a form's main menu (its
// height and face, a press or a key on it), the menu's shortcuts, an MDI child's menu merged
// into its frame's, and every key while a menu is open. The menus install it as they make
// their first menu; before that no form has a menu and none is open.
class IMenuService {
public:
    virtual ~IMenuService() = default;
    // The menu as a component, for free notification.
    virtual TComponent* MenuComponent(TMainMenu* menu) = 0;
    // What runs when something the bar shows changes.
    virtual void SetOnChange(TMainMenu* menu, TNotifyEvent onChange) = 0;
    virtual int BarHeight(const TMainMenu* menu) = 0;
    virtual void PaintBar(TCanvas& canvas, const TRect& bar, TMainMenu* menu) = 0;
    virtual bool BarMouseDown(TMainMenu* menu, const TRect& bar, TPoint point, TPoint barScreenOrigin) = 0;
    virtual bool BarKeyDown(TMainMenu* menu, const TMessage& keyDown, const TRect& bar, TPoint barScreenOrigin) = 0;
    virtual bool IsShortCut(TMainMenu* menu, const TMessage& keyDown) = 0;
    virtual bool LoopKey(const TMessage& key) = 0;
    virtual void Merge(TMainMenu* frameMenu, TMainMenu* childMenu) = 0;
    virtual void Unmerge(TMainMenu* frameMenu, TMainMenu* childMenu) = 0;
    virtual void SetWindowMenu(TMainMenu* menu, TMenuItem* item,
                               std::function<std::vector<TWindowListEntry>()> windows) = 0;
    // Opens the commands as a popup menu at a screen point.
    virtual void PopupCommands(const std::vector<TMenuCommand>& commands, TPoint at) = 0;
};

// nullptr until the first menu is made. Not owned.
IMenuService* MenuService();
void SetMenuService(IMenuService* service);

// The standard exception box.
class IExceptionBox {
public:
    virtual ~IExceptionBox() = default;
    virtual void ShowException(const QString& message) = 0;
};

// The box an exception is shown in when the application has none of its own: the dialogs'
// error box, which the dialogs install as the program starts. Not owned.
void SetStandardExceptionBox(IExceptionBox* box);

class TCustomForm : public TScrollingWinControl {
    RTL_CLASS(TCustomForm, TScrollingWinControl)
public:
    explicit TCustomForm(TComponent* owner = nullptr);
    ~TCustomForm() override;

    // Runs OnCreate: called once the form's components exist (CreateForm does it).
    virtual void AfterConstruction();
    // Runs OnDestroy, once. A form class whose OnDestroy handler uses its own members calls it
    // first thing in its destructor, while those members still exist.
    void BeforeDestruction();
    // Names a form from its design name; a second instance under the same owner becomes
    // Name_1, then Name_2 and so on, as the platform names forms it creates again.
    void SetFormName(const QString& name);

    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle style) { FFormStyle = style; }
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle style) { FBorderStyle = style; }
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons icons) { FBorderIcons = icons; }
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition position) { FPosition = position; }
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState state);
    // Where the form stands when its state is normal; kept while it is minimized or maximized.
    TRect NormalBounds() const;
    void SetNormalBounds(const TRect& bounds);
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool on) { FKeyPreview = on; }
    bool Active() const { return FActive; }

    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* control);
    TWinControl* FocusedControl() const { return FFocusedControl; }
    void FocusControl(TWinControl* control);
    bool SetFocusedControl(TWinControl* control);
    void DefocusControl(TWinControl* control, bool removing);
    void SendCancelMode(TControl* sender);
    void SetFocus() override;
    bool CanFocus() const override { return Visible() && Enabled(); }

    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult result) { FModalResult = result; }
    bool IsModal() const { return FModal; }
    TModalResult ShowModal();
    void Show();
    // Shows a top-level form and leaves the activation where it is: a popup (a menu, a list, a
    // hint), which the form it belongs to keeps the keyboard through.
    void ShowNoActivate();
    // Whether the desktop may give the window the activation as it shows it: not when it was
    // shown without activation (popups, hints, the field help beside the grid).
    bool ActivateOnShow() const { return FActivateOnShow; }
    void Close();
    bool CloseQuery();
    // Frees the form once the queue reaches the request.
    void Release();
    // Called by the modal loop when ModalResult became non-zero.
    void CloseModal();

    // The window this one belongs to, as a search box to the window it searches: the desktop
    // keeps it above that window, and it closes when that window hides.
    TCustomForm* PopupParent() const { return FPopupParent; }
    void SetPopupParent(TCustomForm* parent);

    // Keyboard shortcuts of the form's menus; true when one ran.
    virtual bool IsShortCut(TMessage& keyDown);
    TMainMenu* Menu() const { return FMenu; }
    void SetMenu(TMainMenu* menu);

    // --- MDI: a frame (fsMDIForm) shows its children (fsMDIChild) inside its client area.
    // The children in z-order, the active one first.
    TCustomForm* ActiveMDIChild() const;
    int MDIChildCount() const;
    TCustomForm* MDIChildren(int index) const;
    void Cascade();
    void Tile();
    void ArrangeIcons();
    void Next();
    void Previous();
    // A child's own window menu (Alt+minus): restore, move, size, minimize, maximize, close and
    // the next child, each acting on this child alone.
    void ShowWindowMenu();
    // The menu item whose drop-down lists the children.
    TMenuItem* WindowMenu() const { return FWindowMenu; }
    void SetWindowMenu(TMenuItem* item);
    TMDIClient* MDIClient() const { return FMDIClient; }
    // A child shown inside its frame (not merely a form marked as a child).
    bool InMDIFrame() const;
    // The frame a child is shown in, or nullptr.
    TCustomForm* MDIFrame() const;
    // What the desktop shows as the window's title: a frame adds its maximized child's caption.
    QString WindowCaption() const;

    // The form's own image, as the desktop shows it.
    QImage& Image();
    void PaintNow();
    // Paints everything and returns the picture of the whole form.
    QImage RenderToImage();
    IFormHost* Host() const { return FHost.get(); }

    void SetBounds(int left, int top, int width, int height) override;
    // The screen point of the window's top-left corner (the menu bar's, for a form with one):
    // the real window's when the desktop shows it, else the form's own bounds. Every popup
    // is placed from it.
    TPoint WindowOrigin() const;
    TPoint ClientOrigin() const override;
    // The desktop frame's reach beyond the window on each side; none without a desktop window.
    TRect FrameExtents() const { return FHost && !Parent() ? FHost->FrameExtents() : TRect{}; }

    TNotifyEvent OnCreate, OnShow, OnHide, OnActivate, OnDeactivate, OnDestroy, OnPaint;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    void Dispatch(TMessage& message) override;

protected:
    virtual void DoCreate();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& action);
    virtual void Activate();
    virtual void Deactivate();
    virtual void ActiveChanged() {}
    void VisibleChanging() override;
    void PaintWindow(TCanvas& canvas) override;
    void Notification(TComponent* component, TOperation operation) override;
    void SetActive(bool active);
    void SetWindowFocus();
    void PaintNonClient(TCanvas& canvas) override;
    // A child's frame and caption, or a top-level form's menu bar.
    TRect FrameInsets() const override;
    // An icon shows no bars.
    bool CanScroll() const override;

private:
    void ShowWindow(bool activate);
    void ShowOnDesktop();
    friend class TApplication;
    friend class TMDIClient;
    void CMDialogKey(TMessage& m);
    void EnsureHost();
    void AttachToMDIFrame();
    void CaptionMouseDown(TPoint p);
    // The window menu's move, size and next-window commands.
    void SysCommandByKeys(unsigned command);
    // A mouse message on a top-level form's menu bar (p in window coordinates); true when
    // the bar took it.
    bool MenuBarMouse(TPoint p, unsigned msg);
    TRect MaximizedChildButton(int index) const;
    TCustomForm* TopForm();
    void FrameChanged();

    TFormStyle FFormStyle = TFormStyle::fsNormal;
    TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
    TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
    TPosition FPosition = TPosition::poDesigned;
    TWindowState FWindowState = TWindowState::wsNormal;
    bool FKeyPreview = false;
    bool FActive = false;
    bool FModal = false;
    bool FActivateOnShow = true;
    bool FShowingWindow = false;
    bool FCentreInFrame = false;           // a child centred on its frame's client area when first placed
    bool FCreated = false;
    bool FDestroyed = false;
    TWinControl* FActiveControl = nullptr;
    TWinControl* FFocusedControl = nullptr;
    TMainMenu* FMenu = nullptr;
    TCustomForm* FPopupParent = nullptr;
    TComponent* FMenuComponent = nullptr;  // the same menu, as the component that notifies its going
    TModalResult FModalResult = mrNone;
    int FFocusCount = 0;
    QImage FImage;
    std::unique_ptr<IFormHost> FHost;
    TMDIClient* FMDIClient = nullptr;     // a frame's client area
    TMenuItem* FWindowMenu = nullptr;
    TRect FNormalBounds;                   // a child's place while minimized or maximized
    bool FHasNormalBounds = false;
};

// The client area of an MDI frame: it holds the children, keeps their z-order and their
// creation order, lays out the maximized and minimized ones, and merges the active one's menu.
class TMDIClient : public TScrollingWinControl {
    RTL_CLASS(TMDIClient, TScrollingWinControl)
public:
    explicit TMDIClient(TCustomForm* frame);
    ~TMDIClient() override;
    TCustomForm* Frame() const { return FFrame; }
    TCustomForm* Active() const { return FActive; }
    const std::vector<TCustomForm*>& CreationOrder() const { return FChildren; }
    std::vector<TCustomForm*> ZOrder() const;
    void Attach(TCustomForm* child);
    void Detach(TCustomForm* child);
    void ActivateChild(TCustomForm* child);
    // The active child went to an icon: the next child shown as a window takes the keyboard,
    // in full size where the icon had it.
    void HandOnFromIcon(TCustomForm* child, bool wasMaximized);
    // Puts a child where its window state says.
    void Place(TCustomForm* child);
    void PlaceIcons();
    // The height the rows of minimized children take at the bottom: windows laid out over the
    // area leave them free.
    int IconRowsHeight() const;

    // Sizes of a child's frame.
    static constexpr int kBorder = 4;
    static constexpr int kCaption = 18;
    static constexpr int kIconWidth = 160;
    static constexpr int kIconHeight = kCaption + 2 * kBorder;  // a minimized child: its caption
    // The three caption buttons of a child (minimize, maximize or restore, close), in the
    // child's window coordinates.
    static TRect CaptionButton(const TCustomForm* child, int index);

protected:
    // Children beyond the area show its bars, unless one fills it maximized.
    void CalcAutoRange(int& width, int& height) const override;
    // Icons keep to the bottom of the area and a maximized child fills it, scrolled or not.
    bool ScrollsWithContent(const TControl* child) const override;
    void AlignControls(TControl* control, TRect& rect) override;

private:
    int IconsPerRow() const;

    TCustomForm* FFrame;
    TCustomForm* FActive = nullptr;
    std::vector<TCustomForm*> FChildren;
    TPoint FPlacedSize{-1, -1};  // the client size the maximized children and icons were placed for
};

class TForm : public TCustomForm {
    RTL_CLASS(TForm, TCustomForm)
public:
    using TCustomForm::TCustomForm;
};

class TScreen : public TComponent {
    RTL_CLASS(TScreen, TComponent)
public:
    explicit TScreen(TComponent* owner = nullptr) : TComponent(owner) {}
    int FormCount() const { return static_cast<int>(FForms.size()); }
    TCustomForm* Forms(int i) const { return FForms.at(static_cast<size_t>(i)); }
    TCustomForm* ActiveForm() const { return FActiveForm; }
    TCustomForm* ActiveCustomForm() const { return FActiveForm; }
    TWinControl* ActiveControl() const { return FActiveControl; }
    TCustomForm* FocusedForm() const { return FFocusedForm; }
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor cursor);
    // Cursors the program installs (id above 0): a picture and its hot spot.
    struct TCursorImage {
        QImage Image;
        TPoint HotSpot;
    };
    const TCursorImage* Cursors(TCursor id) const;
    void SetCursors(TCursor id, const TCursorImage& image);
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetMetrics(int width, int height, int pixelsPerInch);
    QStringList Fonts() const;
    TNotifyEvent OnActiveControlChange, OnActiveFormChange;

private:
    friend class TCustomForm;
    friend class TApplication;
    std::vector<TCustomForm*> FForms;
    std::vector<std::pair<TCursor, TCursorImage>> FCursors;
    TCustomForm* FActiveForm = nullptr;
    TCustomForm* FFocusedForm = nullptr;
    TWinControl* FActiveControl = nullptr;
    TCursor FCursor = crDefault;
    int FWidth = 1024, FHeight = 768, FPixelsPerInch = 96;
};

using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;
using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;

class TApplication : public TComponent {
    RTL_CLASS(TApplication, TComponent)
public:
    explicit TApplication(TComponent* owner = nullptr);
    ~TApplication() override;

    QString Title() const { return FTitle; }
    void SetTitle(const QString& title) { FTitle = title; }
    QString HelpFile() const { return FHelpFile; }
    void SetHelpFile(const QString& file) { FHelpFile = file; }
    QString ExeName() const;
    TCustomForm* MainForm() const { return FMainForm; }
    void SetMainForm(TCustomForm* form) { FMainForm = form; }
    bool Terminated() const { return FTerminated; }
    void Terminate() { FTerminated = true; }
    void ResetTerminated() { FTerminated = false; }
    QString Hint() const { return FHint; }
    void SetHint(const QString& hint);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool on) { FShowHint = on; }

    // Creates a form owned by the application, runs its OnCreate; the first is the main form.
    template <class T, class... Args>
    T* CreateForm(T*& reference, Args&&... args) {
        auto* form = new T(this, std::forward<Args>(args)...);
        reference = form;
        if (!FMainForm) FMainForm = form;
        form->AfterConstruction();
        return form;
    }

    // --- the queue
    void PostMessage(TControl* target, const TMessage& message, bool input = false);
    // Keyboard input as the host delivers it (to the focused window when it is processed), with
    // the character a key-down types.
    void PostKey(unsigned msg, unsigned short virtualKey, intptr_t keyData, QChar ch = QChar());
    // The same with all a key-down types: a character beyond the basic plane is two UTF-16
    // units, each reaching the focused window as a character message of its own.
    void PostKeyText(unsigned msg, unsigned short virtualKey, intptr_t keyData, const QString& typed);
    // Mouse input at a point of a form's client area; a wheel turn (WM_MOUSEWHEEL, the keys held
    // in the low word, the delta in the high one) reaches the window under the point.
    void PostMouse(TCustomForm* form, unsigned msg, int x, int y, intptr_t keys);
    // Lets the desktop hand over the keys and clicks it holds, as the host turns them into
    // queued input, without running anything of the program: what else the desktop sends
    // meanwhile (painting, moves and sizes, activation, close requests) follows at the next turn.
    void TakeDesktopInput();
    // Takes the next keyboard message off the queue (false when none is waiting).
    bool TakeKeyMessage(TMessage& message);
    // Takes the first waiting keyboard message that wanted accepts; the others stay queued.
    bool TakeKeyMessageIf(TMessage& message, const std::function<bool(const TMessage&)>& wanted);
    // The first waiting mouse message numbered first..last, with its point on the screen;
    // remove takes it off the queue. False when none waits.
    bool PeekMouseMessage(unsigned first, unsigned last, unsigned& msg, TPoint& screenPoint, bool remove);
    // Processes one queued message or due timer; false when there was nothing to do.
    bool ProcessOne();
    void ProcessMessages();
    // Processes one queued message, due timer or hint. With nothing to do it runs the idle
    // handler and waits for the desktop or the next timer: with sleep, until something happens
    // (the program's own loops, which cost nothing while the user is away); else a short while
    // at most, for a caller that polls something else between calls.
    void HandleMessage(bool sleep = false);
    void Run();
    void HandleException(std::exception_ptr error);
    void PaintPending();
    bool PaintRequested() const { return FPaintRequested; }
    void RequestPaint() { FPaintRequested = true; }

    // --- services
    void SetModalRunner(IModalRunner* runner) { FModalRunner = runner; }
    IModalRunner* ModalRunner() const { return FModalRunner; }
    void SetExceptionBox(IExceptionBox* box) { FExceptionBox = box; }
    void SetHostFactory(IHostFactory* factory) { FHostFactory = factory; }
    IHostFactory* HostFactory() const { return FHostFactory; }

    // --- desktop state
    TWinControl* Focus() const { return FFocus; }
    void SetFocusWindow(TWinControl* window);
    TControl* Capture() const { return FCapture; }
    void SetCapture(TControl* control);
    TControl* MouseControl() const { return FMouseControl; }
    // The control the mouse is over, or one it lies in, went out of sight.
    void MouseLeaves(TControl* gone);
    THintTracker* Hints() const { return FHints.get(); }
    void Forget(TControl* control);
    // Makes a top-level form the active one (deactivating the previous).
    void ActivateForm(TCustomForm* form);
    TCustomForm* ActiveWindow() const { return FActiveWindow; }
    // The window that takes the activation back when the leaving one hides or closes: the one
    // that had it last before, as the desktop hands it back; nullptr when none is left.
    TCustomForm* PreviousActiveWindow(const TCustomForm* leaving) const;
    // While a modal window runs (a form, a message box, a desktop dialog) the windows that stay
    // on top stand below it, as the platform does with its top-most windows; they come back
    // above when the last modal window ends. The calls nest.
    void NormalizeTopMosts();
    void RestoreTopMosts();
    bool TopMostsNormalized() const { return FTopMostsNormalized > 0; }

    // --- timers
    void RegisterTimer(TTimer* timer);
    void UnregisterTimer(TTimer* timer);
    // Milliseconds until the next timer is due (-1 when none).
    int NextTimerDelay() const;

    TExceptionEvent OnException;
    TNotifyEvent OnHint;
    TIdleEvent OnIdle;

private:
    // The modifier keys whose state travels with the desktop's input.
    static constexpr unsigned short kModifierKeys[] = {VK_SHIFT, VK_CONTROL, VK_MENU};
    using TModifierStates = std::array<uint8_t, std::size(kModifierKeys)>;
    struct TQueued {
        TControl* Target;
        TMessage Message;
        QString Typed;
        TCustomForm* Form;
        // Input: the modifier keys as they stood when the desktop gave it, which its handling
        // reads, however the keys changed since (keys typed ahead keep their Ctrl and Alt).
        TModifierStates Modifiers{};
    };
    // The modifier keys' state now, for input posted now.
    TModifierStates ModifierStates() const;
    void DispatchQueued(TQueued& q);
    void TopMostsChanged();
    // The keys the desktop gives every MDI child (Ctrl+F4, Ctrl+F6, Ctrl+Tab, Alt+minus, and
    // the keys of a child moved or sized from its window menu); true when one ran.
    bool MDIKey(const TMessage& keyDown);
    // A click ends a child's move or size by the keys where it stands.
    static void EndChildTracking();
    void DispatchMouse(TQueued& q);
    void TrackMouse(TControl* control);
    bool FireDueTimer();

    QString FTitle;
    QString FHelpFile;
    QString FHint;
    bool FShowHint = true;
    TCustomForm* FMainForm = nullptr;
    bool FTerminated = false;
    bool FPaintRequested = false;
    std::deque<TQueued> FPosted;
    std::deque<TQueued> FInput;
    std::vector<TTimer*> FTimers;
    TWinControl* FFocus = nullptr;
    TControl* FCapture = nullptr;
    TControl* FMouseControl = nullptr;
    TCustomForm* FActiveWindow = nullptr;
    std::vector<TCustomForm*> FActivated;  // top-level windows in the order they were last active
    IModalRunner* FModalRunner = nullptr;
    int FTopMostsNormalized = 0;
    IExceptionBox* FExceptionBox = nullptr;
    IHostFactory* FHostFactory = nullptr;
    uint8_t FKeyState[256] = {};
    std::unique_ptr<THintTracker> FHints;
    friend short GetKeyState(int);
    friend void SetKeyPressed(int, bool);
    friend void GetKeyboardState(uint8_t[256]);
    friend void SetKeyboardState(const uint8_t[256]);
};

class TTimer : public TComponent {
    RTL_CLASS(TTimer, TComponent)
public:
    explicit TTimer(TComponent* owner = nullptr);
    ~TTimer() override;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool on);
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned ms);
    TNotifyEvent OnTimer() const { return FOnTimer; }
    void SetOnTimer(const TNotifyEvent& handler);
    quint32 DueTick() const { return FDue; }

private:
    friend class TApplication;
    void UpdateTimer();
    bool FEnabled = true;
    unsigned FInterval = 1000;
    TNotifyEvent FOnTimer;
    quint32 FDue = 0;
    bool FRegistered = false;
};

extern TApplication* Application;
extern TScreen* Screen;

// Normalizes the top-most windows while it lives.
class TTopMostsNormalized {
public:
    TTopMostsNormalized() { Application->NormalizeTopMosts(); }
    ~TTopMostsNormalized() { Application->RestoreTopMosts(); }
    TTopMostsNormalized(const TTopMostsNormalized&) = delete;
    TTopMostsNormalized& operator=(const TTopMostsNormalized&) = delete;
};
