#include "platform/host/host.h"
#include "tests/platform/host/desktopkeyboard.h"
#include "platform/ui/window/appcore.h"
#include "platform/ui/stdctrls/edit.h"
#include "platform/ui/stdctrls/maskedit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace {
bool gDisplay = false;

// Shows the form as a real window and waits until the desktop gives it the keyboard.
bool ShowWithTheKeyboard(TForm& form) {
    form.Show();
    auto* window = dynamic_cast<QWidget*>(form.Host());
    if (!window) return false;
    window->activateWindow();
    for (int i = 0; i < 200 && !window->isActiveWindow(); ++i) TDesktopKeyboard::Settle();
    return window->isActiveWindow();
}

class TKeyTarget : public TWinControl {
public:
    using TWinControl::TWinControl;
    QString Typed;

protected:
    void KeyPress(QChar& key) override { Typed += key; }
};
}  // namespace

TEST(DesktopHost, AFormOpensAsARealWindowAndTakesTheKeyboard) {
    if (!gDisplay) GTEST_SKIP() << "no display";
    TForm form;
    form.SetCaption(QStringLiteral("Cálculo.qzl"));
    form.SetBounds(50, 50, 300, 200);
    auto* target = new TKeyTarget(&form);
    target->SetParent(&form);
    target->SetBounds(10, 10, 100, 20);
    target->SetTabStop(true);
    form.Show();
    Application->ProcessMessages();
    auto* window = dynamic_cast<QWidget*>(form.Host());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Cálculo.qzl"));
    EXPECT_EQ(window->size(), QSize(300, 200));
    target->SetFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(window, &press);
    QCoreApplication::sendEvent(window, &release);
    Application->ProcessMessages();
    EXPECT_EQ(target->Typed, QStringLiteral("a"));
    // What the window shows is the form's own image.
    const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage ours = form.RenderToImage();
    EXPECT_EQ(shown.pixel(150, 150), ours.pixel(150, 150));
    form.Hide();
    EXPECT_FALSE(window->isVisible());
}

TEST(DesktopHost, ACharacterBeyondTheBasicPlaneReachesTheEditWhole) {
    if (!gDisplay) GTEST_SKIP() << "no display";
    TForm form;
    form.SetBounds(50, 50, 300, 200);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 200, 21);
    form.Show();
    edit->SetFocus();
    Application->ProcessMessages();
    auto* window = dynamic_cast<QWidget*>(form.Host());
    ASSERT_NE(window, nullptr);
    const QString smile = QString::fromUtf8("\U0001F600"), han = QString::fromUtf8("\U00020000");
    for (const QString& typed : {QStringLiteral("a"), smile, han, smile}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, typed);
        QCoreApplication::sendEvent(window, &press);
        QCoreApplication::sendEvent(window, &release);
        Application->ProcessMessages();
    }
    EXPECT_EQ(edit->Text().toStdU32String(), (QStringLiteral("a") + smile + han + smile).toStdU32String());
    // Backspace and the arrows take the character whole, never one of its halves.
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
    QCoreApplication::sendEvent(window, &back);
    Application->ProcessMessages();
    EXPECT_EQ(edit->Text().toStdU32String(), (QStringLiteral("a") + smile + han).toStdU32String());
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &left);
    Application->ProcessMessages();
    EXPECT_EQ(edit->CaretIndex(), 3);
    form.Hide();
}

// What a Portuguese (or German) keyboard types with its dead keys, its AltGr level and its own
// letters, struck on the display by key codes: composed by the desktop, it reaches every kind
// of text control whole.
TEST(DesktopHost, DeadKeysAndAltGrTypeWhatTheDesktopComposes) {
    if (!gDisplay) GTEST_SKIP() << "no display";
    TDesktopKeyboard keyboard;
    ASSERT_TRUE(keyboard.Ok()) << "the display's keyboard cannot be set (setxkbmap)";
    using namespace DesktopKey;
    struct Case {
        const char* Layout;
        std::initializer_list<TDesktopStroke> Keys;
        const char* Expected;
    };
    const Case cases[] = {
        {"pt", {{Letter('p')}, {kAD12}, {Letter('e')}}, "pé"},
        {"pt", {{Letter('j'), true}, {Letter('o')}, {kBKSL}, {Letter('a')}, {Letter('o')}}, "João"},
        {"pt", {{kBKSL, true}, {Letter('o')}, {kAD12, true}, {Letter('a')}, {kAC10}}, "ôàç"},
        {"pt", {{kAD12}, {Letter('e'), true}, {kBKSL}, {Letter('o'), true}}, "ÉÕ"},
        {"pt", {{Digit(2), false, true}, {Letter('e'), false, true}}, "@€"},
        {"de", {{kTLDE}, {Letter('o')}, {kAC10}, {Letter('z')}}, "ôöy"},
    };
    TForm form;
    form.SetBounds(50, 50, 400, 200);
    auto* edit = new TEdit(&form);
    auto* memo = new TMemo(&form);
    auto* mask = new TCustomMaskEdit(&form);
    const std::vector<TCustomEdit*> controls = {edit, memo, mask};
    int top = 10;
    for (TCustomEdit* control : controls) {
        control->SetParent(&form);
        control->SetBounds(10, top, 300, 40);
        top += 50;
    }
    ASSERT_TRUE(ShowWithTheKeyboard(form));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Layout) + " " + c.Expected);
        ASSERT_TRUE(keyboard.SetLayout(QString::fromLatin1(c.Layout)));
        for (TCustomEdit* control : controls) {
            SCOPED_TRACE(control->ClassName().toStdString());
            control->SetFocus();
            control->Clear();
            Application->ProcessMessages();
            keyboard.Strike(c.Keys);
            EXPECT_EQ(control->Text().toStdString(), c.Expected);
        }
    }
    form.Hide();
}

// Keys struck faster than the program reads them keep their order: the desktop composes the
// accented letter as it reads its key, while the keys before it still wait to be read.
TEST(DesktopHost, KeysTypedAheadOfTheProgramKeepTheirOrderAroundADeadKey) {
    if (!gDisplay) GTEST_SKIP() << "no display";
    TDesktopKeyboard keyboard;
    ASSERT_TRUE(keyboard.Ok()) << "the display's keyboard cannot be set (setxkbmap)";
    ASSERT_TRUE(keyboard.SetLayout(QStringLiteral("pt")));
    using namespace DesktopKey;
    TForm form;
    form.SetBounds(50, 50, 400, 100);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 300, 40);
    ASSERT_TRUE(ShowWithTheKeyboard(form));
    edit->SetFocus();
    keyboard.StrikeAhead({{Letter('p')}, {kAD12}, {Letter('e')}, {kSpace}, {Letter('j'), true}, {Letter('o')},
                          {kBKSL}, {Letter('a')}, {Letter('o')}});
    EXPECT_EQ(edit->Text().toStdString(), "pé João");
    form.Hide();
}

// A shortcut typed ahead of the program keeps its Ctrl: its handling reads the modifier keys as
// they were with it, not as they are once the user has typed on.
TEST(DesktopHost, AShortcutTypedAheadOfTheProgramKeepsItsCtrl) {
    if (!gDisplay) GTEST_SKIP() << "no display";
    class TKeyDowns : public TWinControl {
    public:
        using TWinControl::TWinControl;
        QStringList Seen;

    protected:
        void KeyDown(unsigned short& key, TShiftState shift) override {
            if (key != VK_CONTROL) Seen << QStringLiteral("%1%2").arg(shift & ssCtrl ? "Ctrl+" : "").arg(key);
        }
    };
    TDesktopKeyboard keyboard;
    ASSERT_TRUE(keyboard.Ok());
    ASSERT_TRUE(keyboard.SetLayout(QStringLiteral("us")));
    TForm form;
    form.SetBounds(50, 50, 300, 100);
    auto* target = new TKeyDowns(&form);
    target->SetParent(&form);
    target->SetBounds(10, 10, 100, 20);
    target->SetTabStop(true);
    ASSERT_TRUE(ShowWithTheKeyboard(form));
    target->SetFocus();
    using namespace DesktopKey;
    keyboard.StrikeAhead({{Letter('s'), false, false, true}, {Letter('x')}});
    EXPECT_EQ(target->Seen.join(u' ').toStdString(), QStringLiteral("Ctrl+%1 %2").arg(int('S')).arg(int('X')).toStdString());
    form.Hide();
}

namespace {
struct TRecordingBox : IExceptionBox {
    QStringList Shown;
    void ShowException(const QString& message) override { Shown << message; }
};
}  // namespace

// The toolkit delivers resizing and painting straight to the window, outside our queue: a
// handler's exception there still reaches the box, and the window goes on working.
TEST(DesktopHost, AnExceptionInAToolkitEventReachesTheBox) {
    TRecordingBox box;
    Application->SetExceptionBox(&box);
    TDesktopHostFactory factory;
    IHostFactory* previous = Application->HostFactory();
    Application->SetHostFactory(&factory);
    {
        TForm form;
        form.SetBounds(50, 50, 300, 200);
        form.Show();
        auto* window = dynamic_cast<QWidget*>(form.Host());
        ASSERT_NE(window, nullptr);

        // The resize event is sent at once, whether or not a window manager answers later.
        auto resize = [&](int w, int h) {
            window->resize(w, h);
            QResizeEvent e(QSize(w, h), window->size());
            QCoreApplication::sendEvent(window, &e);
        };
        form.OnResize = [](TObject*) { throw std::bad_alloc(); };
        resize(320, 220);
        EXPECT_EQ(form.Width(), 320);
        EXPECT_EQ(box.Shown.join('\n').toStdString(), "Out of memory");

        box.Shown.clear();
        form.OnPaint = [](TObject*) { throw std::runtime_error("Falhou a pintura"); };
        form.Invalidate();
        window->grab();
        EXPECT_TRUE(box.Shown.isEmpty());  // not in the middle of the paint
        QCoreApplication::processEvents();
        box.Shown.removeDuplicates();  // a desktop may have asked for more paints meanwhile
        EXPECT_EQ(box.Shown.join('\n').toStdString(), "Falhou a pintura");

        form.OnPaint = nullptr;
        form.OnResize = nullptr;
        resize(330, 230);
        EXPECT_EQ(form.Width(), 330);
        form.Hide();
    }
    Application->SetHostFactory(previous);
    Application->SetExceptionBox(nullptr);
}

// While a stay-on-top window shows (the progress window of a calculation), a message box
// opens above it, never hidden under it waiting for an answer.
TEST(DesktopHost, AModalFormOpensAboveAStayOnTopWindow) {
    TDesktopHostFactory factory;
    IHostFactory* previous = Application->HostFactory();
    Application->SetHostFactory(&factory);
    {
        TForm progress;
        progress.SetFormStyle(TFormStyle::fsStayOnTop);
        progress.SetBounds(100, 100, 300, 200);
        progress.Show();
        TForm box;
        box.SetBounds(150, 150, 200, 100);
        // Looks at the window while it is modal, then answers for the user.
        struct TLook : IModalRunner {
            Qt::WindowFlags Flags;
            TModalResult RunModal(TCustomForm* form) override {
                Flags = dynamic_cast<QWidget*>(form->Host())->windowFlags();
                return mrOk;
            }
        } look;
        IModalRunner* runner = Application->ModalRunner();
        Application->SetModalRunner(&look);
        box.ShowModal();
        Application->SetModalRunner(runner);
        EXPECT_TRUE(look.Flags & Qt::WindowStaysOnTopHint);
        // Shown again without being modal, it is an ordinary window.
        box.Show();
        EXPECT_FALSE(dynamic_cast<QWidget*>(box.Host())->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(dynamic_cast<QWidget*>(progress.Host())->windowFlags() & Qt::WindowStaysOnTopHint);
        box.Hide();
        progress.Hide();
    }
    Application->SetHostFactory(previous);
}

int main(int argc, char** argv) {
    gDisplay = !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
    if (!gDisplay) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (gDisplay) InstallDesktopHost();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

TEST(DesktopHost, InputTakenMidWorkLeavesPaintingForLater) {
    if (!gDisplay) GTEST_SKIP() << "no display";
    TForm form;
    form.SetBounds(60, 60, 300, 200);
    form.Show();
    Application->ProcessMessages();
    auto* window = dynamic_cast<QWidget*>(form.Host());
    ASSERT_NE(window, nullptr);
    QCoreApplication::processEvents();
    struct TPaintCounter : QObject {
        int Paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            Paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    window->installEventFilter(&counter);
    TMessage key;
    while (Application->TakeKeyMessage(key)) {}
    // A key and a repaint wait with the desktop, as while a long filter runs.
    window->update();
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    Application->TakeDesktopInput();
    ASSERT_TRUE(Application->TakeKeyMessage(key));
    EXPECT_EQ(key.WParam, intptr_t{VK_ESCAPE});
    EXPECT_EQ(counter.Paints, 0);  // the program's own painting did not run in the middle
    // The display server may be busy with other windows: give the repaint a while.
    QElapsedTimer waited;
    waited.start();
    while (counter.Paints == 0 && waited.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GT(counter.Paints, 0);  // and comes at the next turn
    window->removeEventFilter(&counter);
    form.Hide();
}

TEST(DesktopHost, ATypedSignIsNeverTakenForAMovingOrEditingKey) {
    struct Case {
        QChar ch;
        unsigned short key;
    };
    const Case cases[] = {{u'-', 0xBD}, {u'.', 0xBE}, {u',', 0xBC}, {u'/', 0xBF}, {u'a', 'A'}, {u'7', '7'},
                          {u' ', VK_SPACE}, {u'ç', 0xC7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.ch).toStdString());
        EXPECT_EQ(VirtualKeyFromChar(c.ch), c.key);
    }
    // No printable character shares the code of Page Up to Delete or Help.
    for (char16_t c = 33; c < 127; ++c) {
        const unsigned short key = VirtualKeyFromChar(QChar(c));
        EXPECT_FALSE(key >= VK_PRIOR && key <= VK_HELP) << char(c);
    }
}
