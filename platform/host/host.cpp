#include "host.h"
#include "hostdialogs.h"
#include "hostkeyboard.h"
#include "platform/ui/window/appcore.h"
#include "platform/ui/window/beep.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qwindowsysteminterface.h>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <QWidget>
#include <algorithm>

namespace {

Qt::CursorShape CursorShape(TCursor c) {
    switch (c) {
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: case crVSplit: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: case crHSplit: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: case crSQLWait: return Qt::WaitCursor;
    case crAppStart: return Qt::BusyCursor;
    case crDrag: case crMultiDrag: return Qt::DragMoveCursor;
    case crNoDrop: case crNo: return Qt::ForbiddenCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    case crNone: return Qt::BlankCursor;
    default: return Qt::ArrowCursor;
    }
}

void UpdateModifiers(Qt::KeyboardModifiers mods) {
    SetKeyPressed(VK_SHIFT, mods & Qt::ShiftModifier);
    SetKeyPressed(VK_CONTROL, mods & Qt::ControlModifier);
    SetKeyPressed(VK_MENU, mods & Qt::AltModifier);
}

intptr_t MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    intptr_t k = 0;
    if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
    if (buttons & Qt::RightButton) k |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
    if (mods & Qt::ControlModifier) k |= MK_CONTROL;
    return k;
}

// Runs our code inside the toolkit's delivery of an event, which no exception may cross: it
// reaches the exception box like one from a queued message.
template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (...) {
        ShowException(std::current_exception());
    }
}

bool Sizeable(TFormBorderStyle style) {
    return style == TFormBorderStyle::bsSizeable || style == TFormBorderStyle::bsSizeToolWin;
}

// A borderless window that stays on top or never takes the activation (a menu, a list, a hint,
// a drag picture) is a popup: the program places it, and no window manager frames, moves or
// activates it. Nor does a modal window block its mouse: a modal form's lists and menus are
// used with the mouse like any other's.
bool IsPopup(const TCustomForm* form) {
    return form->BorderStyle() == TFormBorderStyle::bsNone &&
           (form->FormStyle() == TFormStyle::fsStayOnTop || !form->ActivateOnShow());
}

// The window has a maximize box: a border that has one, its system menu and the icon.
bool MaximizeBox(const TCustomForm* form) {
    const TFormBorderStyle style = form->BorderStyle();
    return (style == TFormBorderStyle::bsSingle || style == TFormBorderStyle::bsSizeable) &&
           (form->BorderIcons() & biSystemMenu) && (form->BorderIcons() & biMaximize);
}

// A stay-on-top window stands below the modal windows while they run.
bool StaysOnTop(const TCustomForm* form) {
    return form->FormStyle() == TFormStyle::fsStayOnTop && !Application->TopMostsNormalized();
}

// What the window manager is told the window has: a title bar with the boxes the form's border
// icons ask for, where its border style has them at all. Dialogs and tool windows have no
// minimize or maximize box, and no box shows without the system menu.
Qt::WindowFlags FrameFlags(const TCustomForm* form, bool overModal) {
    const TFormBorderStyle style = form->BorderStyle();
    const bool tool = style == TFormBorderStyle::bsToolWindow || style == TFormBorderStyle::bsSizeToolWin;
    Qt::WindowFlags flags = style == TFormBorderStyle::bsDialog ? Qt::Dialog : tool ? Qt::Tool : Qt::Window;
    // A modal box must never open under a stay-on-top window such as the progress window, where
    // nobody could see what it waits for; nor may a window shown while a modal one runs (the
    // editor's find dialog) open under that one.
    if (form->IsModal() || StaysOnTop(form) || overModal) flags |= Qt::WindowStaysOnTopHint;
    if (style == TFormBorderStyle::bsNone) return flags | Qt::FramelessWindowHint;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    const TBorderIcons icons = form->BorderIcons();
    if (!(icons & biSystemMenu)) return flags;
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style == TFormBorderStyle::bsSingle || style == TFormBorderStyle::bsSizeable) {
        if (icons & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
        if (MaximizeBox(form)) flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

// The window manager's close request (its close box, Alt+F4) reaches only a form that has a
// close box: the one it lacks is no way to close it either.
bool HasCloseBox(const TCustomForm* form) {
    return form->BorderStyle() != TFormBorderStyle::bsNone && (form->BorderIcons() & biSystemMenu);
}

// The window manager frames its windows alike: one not yet framed is placed with the last frame
// seen on another, so that it can stand wholly on the screen when it first shows.
bool Framed(const TRect& extents) {
    return extents.Left > 0 || extents.Top > 0 || extents.Right > 0 || extents.Bottom > 0;
}
TRect& LastFrameSeen() {
    static TRect seen;
    return seen;
}

class TFormWindow : public QWidget, public IFormHost {
public:
    explicit TFormWindow(TCustomForm* form) : FForm(form), FPopup(IsPopup(form)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        // What the desktop composes (dead keys, compose sequences, an input method's words)
        // reaches a form's focused control; a popup never has the keyboard.
        setAttribute(Qt::WA_InputMethodEnabled, !FPopup);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        // A popup must not take the activation, or a click elsewhere could not close it.
        if (FPopup) setAttribute(Qt::WA_ShowWithoutActivating);
        SetFlags(FPopup ? Qt::ToolTip | Qt::FramelessWindowHint : FrameFlags(form, false));
        CaptionChanged();
        BoundsChanged();
    }

    void ShowWindow(bool visible) override {
        if (visible) {
            setWindowModality(FForm->IsModal() ? Qt::ApplicationModal : Qt::NonModal);
            setAttribute(Qt::WA_ShowWithoutActivating, FPopup || !FForm->ActivateOnShow());
            // Shown while a modal form runs, a window belongs to it: the window manager keeps it
            // above that form, and the modal form leaves it the keyboard and the mouse.
            TCustomForm* modal = ModalForm(FForm);
            if (!FPopup) SetFlags(FrameFlags(FForm, modal != nullptr));
            // Else it stays above the window it belongs to.
            TCustomForm* parent = FForm->PopupParent();
            if (parent && parent->MDIFrame()) parent = parent->MDIFrame();
            BelongTo(modal ? modal : parent);
            BoundsChanged();
            FShowing = true;
            show();
            FShowing = false;
            // Shown again, a popup must come above whatever was raised meanwhile.
            if (FPopup) raise();
        } else {
            hide();
        }
    }
    void BoundsChanged() override {
        // The form is only following what the desktop did: asking for it back would be answered
        // by another move, and so on without end.
        if (FSyncing) {
            UpdateCursor();
            return;
        }
        FSyncing = true;
        ApplySizeLimits();
        switch (FForm->WindowState()) {
        case TWindowState::wsMaximized:
            if (!isMaximized()) {
                // Without a window manager nothing maximizes: fill the screen ourselves.
                if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
                showMaximized();
            }
            break;
        case TWindowState::wsMinimized: if (!isMinimized()) showMinimized(); break;
        default: {
            if (isMaximized() || isMinimized()) showNormal();
            const QRect wanted(FForm->Left(), FForm->Top(), std::max(1, FForm->Width()), std::max(1, FForm->Height()));
            if (wanted != geometry()) setGeometry(wanted);
        }
        }
        FSyncing = false;
        // The form takes the size its limits allowed a normal window.
        if (FForm->WindowState() == TWindowState::wsNormal && !FPopup &&
            (width() != std::max(1, FForm->Width()) || height() != std::max(1, FForm->Height())))
            Guarded([this] { FForm->SetBounds(FForm->Left(), FForm->Top(), width(), height()); });
        // The form takes the place and size the desktop gave a maximized window.
        if (FForm->WindowState() == TWindowState::wsMaximized) Follow();
        UpdateCursor();
    }
    void CaptionChanged() override { setWindowTitle(FForm->WindowCaption()); }
    // Shown at once: a long calculation paints its progress without running the event loop.
    void Flush() override {
        if (!FInPaint && isVisible()) repaint();
    }
    void Activate() override {
        // Asked only of a window the desktop has not made active already: the request would be
        // answered by an activation, which comes back here. A popup never takes the keyboard.
        if (!isVisible() || isActiveWindow()) return;
        raise();
        if (!FPopup) ActivateDesktopWindow(this);
    }
    void StackingChanged() override {
        if (FPopup || FForm->IsModal()) return;
        Qt::WindowFlags flags = FFlags;
        flags.setFlag(Qt::WindowStaysOnTopHint, StaysOnTop(FForm));
        if (flags == FFlags) return;
        FFlags = flags;
        if (!windowHandle()) {
            setWindowFlags(flags);
            return;
        }
        // Told the window manager as it stands: setWindowFlags would take a shown window off the
        // screen and show it anew.
        overrideWindowFlags(flags);
        windowHandle()->setFlags(flags);
        // Below the modal window, it stays above the other windows: in sight, not in the way.
        if (isVisible()) raise();
    }
    std::optional<TPoint> ScreenOrigin() const override {
        if (!isVisible()) return std::nullopt;
        // A popup is where the program put it.
        if (FPopup) return Point(FForm->Left(), FForm->Top());
        const QPoint p = mapToGlobal(QPoint(0, 0));
        return Point(p.x(), p.y());
    }
    TRect FrameExtents() const override {
        if (FPopup) return TRect{};
        const TRect own = isVisible() ? NoteFrame() : TRect{};
        return Framed(own) ? own : LastFrameSeen();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        FInPaint = true;
        try {
            FForm->PaintNow();
        } catch (...) {
            // Shown once the paint is over: a box opened in the middle of it would paint again.
            QTimer::singleShot(0, [error = std::current_exception()] { ShowException(error); });
        }
        FInPaint = false;
        QPainter p(this);
        p.drawImage(0, 0, FForm->Image());
    }
    void resizeEvent(QResizeEvent*) override {
        Follow();
        // Only a size the desktop gave runs what waits in the queue. One the program asked for,
        // placing or showing a window in the middle of a handler (a menu dropping down on Alt+E),
        // would run the next key inside that handler.
        if (!FSyncing && !FShowing) Application->ProcessMessages();
    }
    void moveEvent(QMoveEvent*) override {
        if (!FPopup) NoteFrame();
        Follow();
    }
    void closeEvent(QCloseEvent* e) override {
        e->ignore();  // the form decides, through its close query
        if (!FPopup && HasCloseBox(FForm)) PostMessage(FForm, WM_CLOSE);
    }
    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::ActivationChange && isActiveWindow() && !FPopup)
            Guarded([this] { Application->ActivateForm(FForm); });
        if (e->type() == QEvent::WindowStateChange && !FSyncing) {
            // Maximized or restored from the window's frame: the form's state follows, or the
            // next change of its bounds would undo it.
            const TWindowState state = isMinimized()   ? TWindowState::wsMinimized
                                       : isMaximized() ? TWindowState::wsMaximized
                                                       : TWindowState::wsNormal;
            FSyncing = true;
            Guarded([this, state] { FForm->SetWindowState(state); });
            FSyncing = false;
        }
        QWidget::changeEvent(e);
    }
    void mousePressEvent(QMouseEvent* e) override { PostButton(e, false); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { PostButton(e, true); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        UpdateModifiers(e->modifiers());
        const unsigned msg = e->button() == Qt::RightButton ? WM_RBUTTONUP
                           : e->button() == Qt::MiddleButton ? WM_MBUTTONUP : WM_LBUTTONUP;
        Post(msg, e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        UpdateModifiers(e->modifiers());
        Post(WM_MOUSEMOVE, e);
        UpdateCursor();
    }
    void wheelEvent(QWheelEvent* e) override {
        UpdateModifiers(e->modifiers());
        // Whole turns of the wheel, 120 each: a touchpad's small steps add up to one.
        const int delta = e->angleDelta().y();
        if (delta == 0) return;  // a sideways turn: nothing here scrolls sideways by the wheel
        if ((delta < 0) != (FWheelRest < 0)) FWheelRest = 0;
        FWheelRest += delta;
        const int turns = std::clamp(FWheelRest / kWheelTurn, -100, 100);
        if (turns == 0) return;
        FWheelRest -= turns * kWheelTurn;
        const QPoint p = e->position().toPoint();
        const TRect in = FForm->BorderInsets();
        const intptr_t keys = MouseKeys(e->buttons(), e->modifiers()) |
                              (static_cast<intptr_t>(static_cast<uint16_t>(turns * kWheelTurn)) << 16);
        Application->PostMouse(FForm, WM_MOUSEWHEEL, p.x() - in.Left, p.y() - in.Top, keys);
    }
    void keyPressEvent(QKeyEvent* e) override { PostKeyEvent(e, true); }
    // The text the desktop composed, typed into the focused control as its characters; what an
    // input method only proposes (its pre-edit) waits until it commits.
    void inputMethodEvent(QInputMethodEvent* e) override {
        // The toolkit composes as it reads a key from the display, while the keys read before
        // it still wait in its queue: they go first, or a fast typist's "pé" would come out "ép".
        QWindowSystemInterface::flushWindowSystemEvents(QEventLoop::AllEvents);
        for (QChar unit : e->commitString()) Application->PostKey(WM_CHAR, unit.unicode(), 1);
        e->accept();
    }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        switch (query) {
        case Qt::ImEnabled: return !FPopup;
        case Qt::ImHints: return int(Qt::ImhNone);
        case Qt::ImCursorRectangle: {
            // The input method's own window goes beside the control typed into.
            const TWinControl* focus = Application->Focus();
            if (!focus) return QRect();
            const TPoint screen = focus->ClientToScreen(Point(0, 0));
            return QRect(mapFromGlobal(QPoint(screen.X, screen.Y)), QSize(1, focus->ClientHeight()));
        }
        default: return QWidget::inputMethodQuery(query);
        }
    }
    void keyReleaseEvent(QKeyEvent* e) override { PostKeyEvent(e, false); }
    bool focusNextPrevChild(bool) override { return false; }  // Tab is ours

private:
    // A modal window blocks the keyboard and the mouse of every other window but its own, and
    // those that belong to it: a window shown while a form is modal is that form's (its list,
    // its menu, its hint, its find dialog, a box it asks).
    static TCustomForm* ModalForm(const TCustomForm* besides) {
        const auto modal = [besides](TCustomForm* f) {
            return f && f != besides && f->IsModal() && f->Visible() && f->Host();
        };
        if (TCustomForm* active = Application->ActiveWindow(); modal(active)) return active;
        for (int i = Screen->FormCount() - 1; i >= 0; --i)
            if (TCustomForm* f = Screen->Forms(i); modal(f)) return f;
        return nullptr;
    }
    void BelongTo(TCustomForm* owner) {
        auto* window = owner ? dynamic_cast<QWidget*>(owner->Host()) : nullptr;
        if (!window && !windowHandle()) return;  // a window never made belongs to nobody yet
        create();
        if (QWindow* own = windowHandle()) own->setTransientParent(window ? window->windowHandle() : nullptr);
    }
    // Told the window manager before the window shows, and only when they change.
    void SetFlags(Qt::WindowFlags flags) {
        if (flags == FFlags) return;
        FFlags = flags;
        setWindowFlags(flags);
    }
    void Post(unsigned msg, QMouseEvent* e) {
        // The queue speaks in client coordinates; a menu bar lies above the client area.
        const QPoint p = e->position().toPoint();
        const TRect in = FForm->BorderInsets();
        Application->PostMouse(FForm, msg, p.x() - in.Left, p.y() - in.Top, MouseKeys(e->buttons(), e->modifiers()));
    }
    void PostButton(QMouseEvent* e, bool dbl) {
        UpdateModifiers(e->modifiers());
        unsigned msg = WM_LBUTTONDOWN;
        if (e->button() == Qt::RightButton) msg = WM_RBUTTONDOWN;
        else if (e->button() == Qt::MiddleButton) msg = WM_MBUTTONDOWN;
        if (dbl) msg += 2;
        Post(msg, e);
    }
    void PostKeyEvent(QKeyEvent* e, bool down) {
        UpdateModifiers(e->modifiers());
        const unsigned short vk = VirtualKeyFromQt(e->key());
        if (vk == 0 && e->text().isEmpty()) return;
        const bool alt = e->modifiers() & Qt::AltModifier;
        const intptr_t keyData = (alt ? KF_ALTDOWN : 0) | (e->isAutoRepeat() ? 0x40000000 : 0) | 1;
        if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) SetKeyPressed(vk, down);
        // All the key typed: a character beyond the basic plane is two UTF-16 units.
        QString typed;
        if (down && !e->text().isEmpty() && !(e->modifiers() & Qt::ControlModifier)) typed = e->text();
        if (down && vk == VK_RETURN) typed = QStringLiteral("\r");
        if (down && vk == VK_ESCAPE) typed = QString(QChar(27));
        if (down && vk == VK_BACK) typed = QString(QChar(8));
        if (down && vk == VK_TAB) typed = QStringLiteral("\t");
        const unsigned msg = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
        // A key with no code of its own has a text (see above): its first character names it.
        Application->PostKeyText(msg, vk ? vk : VirtualKeyFromChar(e->text().at(0)), keyData, typed);
    }
    // The window manager sizes the window within the limits the form gives when asked as the
    // desktop asks a window, and not at all when the form says its lower-right corner is no
    // sizing border.
    void ApplySizeLimits() {
        if (FPopup || FApplyingLimits || FForm->WindowState() != TWindowState::wsNormal) return;
        FApplyingLimits = true;
        Guarded([this] {
            TMinMaxInfo info;
            TMessage limits{WM_GETMINMAXINFO, 0, reinterpret_cast<intptr_t>(&info), 0};
            FForm->WindowProc(limits);
            const TPoint corner = Point(FForm->Left() + FForm->Width() - 1, FForm->Top() + FForm->Height() - 1);
            TMessage hit{WM_NCHITTEST, 0, MakeLParam(corner.X, corner.Y), HTBOTTOMRIGHT};
            FForm->WindowProc(hit);
            QSize least(std::max(0, info.ptMinTrackSizeX), std::max(0, info.ptMinTrackSizeY));
            QSize most(info.ptMaxTrackSizeX > 0 ? info.ptMaxTrackSizeX : QWIDGETSIZE_MAX,
                       info.ptMaxTrackSizeY > 0 ? info.ptMaxTrackSizeY : QWIDGETSIZE_MAX);
            if (!Sizeable(FForm->BorderStyle()) || hit.Result < HTLEFT || hit.Result > HTBOTTOMRIGHT) {
                least = most = QSize(FForm->Width(), FForm->Height());
                // A window manager maximizes only a window it may size: a fixed window with a
                // maximize box keeps its size as the least, never cut by a drag.
                if (!Sizeable(FForm->BorderStyle()) && MaximizeBox(FForm))
                    most = QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            }
            setMinimumSize(least);
            setMaximumSize(most);
        });
        FApplyingLimits = false;
    }
    // The desktop moved or sized the window (the window manager, the user dragging its frame,
    // or the answer to our own request): the form takes the client area's real place. That is
    // geometry(), never pos(), which counts the frame the window manager put around it.
    void Follow() {
        // A popup does not follow: what the desktop reports of it while it maps the window is
        // not yet where the window shows.
        if (FSyncing || FPopup) return;
        const QRect real = geometry();
        if (real == QRect(FForm->Left(), FForm->Top(), FForm->Width(), FForm->Height())) return;
        FSyncing = true;
        Guarded([&] { FForm->SetBounds(real.x(), real.y(), real.width(), real.height()); });
        FSyncing = false;
    }
    TRect NoteFrame() const {
        const QRect frame = frameGeometry(), inner = geometry();
        const TRect seen{inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                         frame.bottom() - inner.bottom()};
        if (Framed(seen)) LastFrameSeen() = seen;
        return seen;
    }
    void UpdateCursor() {
        TCursor c = Screen->Cursor();
        if (c == crDefault)
            for (TControl* m = Application->MouseControl(); m && c == crDefault; m = m->Parent()) c = m->Cursor();
        if (const TScreen::TCursorImage* custom = Screen->Cursors(c)) {
            setCursor(QCursor(QPixmap::fromImage(custom->Image), custom->HotSpot.X, custom->HotSpot.Y));
            return;
        }
        setCursor(CursorShape(c));
    }

    static constexpr int kWheelTurn = 120;
    TCustomForm* FForm;
    const bool FPopup;
    Qt::WindowFlags FFlags;
    int FWheelRest = 0;
    bool FSyncing = false;
    bool FShowing = false;
    bool FApplyingLimits = false;
    bool FInPaint = false;
};

TDesktopHostFactory gFactory;

}  // namespace

std::unique_ptr<IFormHost> TDesktopHostFactory::CreateHost(TCustomForm* form) {
    return std::make_unique<TFormWindow>(form);
}

TRect TDesktopHostFactory::FrameExtents() const { return LastFrameSeen(); }

void ActivateDesktopWindow(QWidget* window) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    QScreen* screen = window->screen();
    if (native && screen && QGuiApplication::platformName() == QLatin1String("xcb") &&
        QGuiApplication::applicationState() == Qt::ApplicationActive) {
        using TSetTime = void (*)(QScreen*, uint32_t);
        const auto now =
            static_cast<uint32_t>(reinterpret_cast<quintptr>(native->nativeResourceForScreen("gettimestamp", screen)));
        // The platform hands its setters out under a type of its own: through the plain one.
        for (const char* setter : {"setapptime", "setappusertime"})
            if (const auto function = native->nativeResourceFunctionForScreen(setter); function && now)
                reinterpret_cast<TSetTime>(reinterpret_cast<void (*)()>(function))(screen, now);
    }
    window->activateWindow();
}

void InstallDesktopHost() {
    Application->SetHostFactory(&gFactory);
    SetBeepHandler([](unsigned) { QApplication::beep(); });
    InstallHostDialogs();
    InstallHostKeyboardLocks();
    InstallSuggestionListComposition();
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect g = s->availableGeometry();
        Screen->SetMetrics(g.width(), g.height(), static_cast<int>(s->logicalDotsPerInch() + 0.5));
    }
}

unsigned short VirtualKeyFromChar(QChar ch) {
    const char16_t c = ch.toUpper().unicode();
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ') return c;
    if (c >= 0x80) return c > 0xFF ? 0xE5 : c;  // letters of other alphabets: past the moving keys
    static constexpr struct {
        const char* Chars;
        unsigned short Key;
    } kOem[] = {{";:", 0xBA}, {"=+", 0xBB}, {",<", 0xBC}, {"-_", 0xBD}, {".>", 0xBE}, {"/?", 0xBF},
                {"`~", 0xC0}, {"[{", 0xDB}, {"\\|", 0xDC}, {"]}", 0xDD}, {"'\"", 0xDE}};
    for (const auto& oem : kOem)
        if (QByteArray(oem.Chars).contains(static_cast<char>(c))) return oem.Key;
    return 0xDF;
}

unsigned short VirtualKeyFromQt(int k) {
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<unsigned short>('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<unsigned short>('0' + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return static_cast<unsigned short>(VK_F1 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    default: return 0;
    }
}
