// The program's windows on the real desktop, under the stand-in window manager, driven from the
// keyboard as a user drives them and read back from the display: where the keyboard goes when a
// window that took it goes, the result pages by Ctrl+Tab and the windows by Ctrl+F6, a message
// box and the parameters window on a small screen, and the tick of the field help.
#include "app/desenhosunit.h"
#include "app/helpontop.h"
#include "app/tabela.h"
#include "platform/host/host.h"

#include "tests/app/desktop/programonthedesktop.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

using namespace DisplayKey;

// The program on a screen of 800 x 600.
class ProgramOnTheDesktop : public TProgramOnTheDesktop {
protected:
    ProgramOnTheDesktop() : TProgramOnTheDesktop(800, 600) {}

    // Ctrl+H, and the help shows or hides as asked.
    void Help(bool shows) {
        if (FrmHelpOnTop->Visible() == shows) return;
        Press('h', kControl);
        ASSERT_TRUE(Until([&] { return FrmHelpOnTop->Visible() == shows; }));
    }
    // What the display shows as the main window's title.
    QString Title() { return wm.Title(XWindow(Window(FrmPrincipal))); }
    // Where a control stands on the screen.
    static QRect OnScreen(const TControl* c) {
        const TPoint p = c->Parent()->ClientToScreen(Point(c->Left(), c->Top()));
        return QRect(p.X, p.Y, c->Width(), c->Height());
    }
    // The client area of a window on the screen, however it is framed.
    static QRect ClientOnScreen(const TCustomForm* form) {
        const TPoint p = form->ClientOrigin();
        return QRect(p.X, p.Y, form->ClientWidth(), form->ClientHeight());
    }
};

}  // namespace

// With the help showing, F10 then Enter on the progress window's OK left the help active: the
// main window's caption grey, Right moving the help's caret and Alt+F opening no menu. When the
// progress window, a dialog or a message box goes, the keyboard goes back to the window and the
// control that had it, the help showing or not.
TEST_F(ProgramOnTheDesktop, TheKeyboardGoesBackToTheDocumentWhenTheWindowThatTookItGoes) {
    TFrmCalculo* doc = NewDocument();
    ASSERT_TRUE(doc);
    Fill(doc);
    TModalStep step;
    TModalScope scope(&step);
    int closed = 0;
    // A modal window takes the keyboard and a key closes it; the next key waits until it has.
    const auto closeWith = [&](uint32_t key) {
        const int before = closed;
        step.Step = [this, key, &closed](TCustomForm* shown) {
            EXPECT_TRUE(Until([&] { return HasKeyboard(wm, Window(shown)); })) << "the box did not take the keyboard";
            Press(key);
            EXPECT_TRUE(Until([&] { return shown->ModalResult() != mrNone; }));
            ++closed;
            return shown->ModalResult();
        };
        return [&closed, before] { return closed > before; };
    };
    struct Case {
        const char* Name;
        std::function<void()> Goes;
    };
    const Case cases[] = {
        {"the progress window, after a run", [&] { Run(doc); }},
        {"the about box, a dialog",
         [&] {
             const auto gone = closeWith(kReturn);
             Press('a', kAlt);
             ASSERT_TRUE(Until([] { return TMenuTracker::Get().IsOpen(); }));
             Press('a');
             ASSERT_TRUE(Until(gone));
         }},
        {"the question to save, a message box",
         [&] {
             const auto gone = closeWith(kEscape);  // Cancel: the document stays
             Press(kF4, kControl);
             ASSERT_TRUE(Until(gone));
         }},
    };
    for (const bool helpShows : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (helpShows ? ", the help showing" : ", the help hidden"));
            Help(helpShows);
            ASSERT_TRUE(Until([&] { return InDocument(doc); }));
            c.Goes();
            EXPECT_TRUE(Until([&] { return InDocument(doc); })) << "the keyboard did not come back to the document";
            EXPECT_EQ(FrmHelpOnTop->Visible(), helpShows);
            EXPECT_FALSE(FrmHelpOnTop->Active());
            // Keys reach the grid and the menu again.
            TQuarzenoDBGrid* grid = doc->GrelhaVisivel();
            const int column = grid->Col();
            Press(kRight);
            EXPECT_TRUE(Until([&] { return grid->Col() == column + 1; })) << "Right did not reach the grid";
            Press('f', kAlt);
            EXPECT_TRUE(Until([] { return TMenuTracker::Get().IsOpen(); })) << "Alt+F opened no menu";
            Press(kEscape);
            EXPECT_TRUE(Until([] { return !TMenuTracker::Get().IsOpen(); }));
        }
    }
    EXPECT_EQ(FrmPrincipal->Documento(), doc);
    EXPECT_TRUE(box.Shown.isEmpty()) << box.Shown.join('\n').toStdString();
}

// After a run the keyboard is in the "Msd" grid: Tab is its next cell and Ctrl+Tab went to the
// windows, so the other result pages were for the mouse alone. Ctrl+Tab goes round the pages,
// the keyboard staying in each page's grid; Ctrl+F6 goes round the windows from there, and so
// does Ctrl+Tab in a document of one page.
TEST_F(ProgramOnTheDesktop, CtrlTabGoesRoundTheResultPagesAndCtrlF6RoundTheWindows) {
    TFrmCalculo* other = NewDocument();
    TFrmCalculo* doc = NewDocument();
    ASSERT_TRUE(other && doc);
    Fill(doc);
    Run(doc);
    ASSERT_TRUE(Until([&] { return InDocument(doc); }));
    const struct {
        const char* Keys;
        uint16_t Held;
        TTabSheet* Page;
    } moves[] = {
        {"Ctrl+Tab", kControl, doc->Calculo3},
        {"Ctrl+Tab", kControl, doc->Calculo4},
        {"Ctrl+Shift+Tab", kControl | kShift, doc->Calculo3},
        {"Ctrl+Shift+Tab", kControl | kShift, doc->Calculo1},
        {"Ctrl+Shift+Tab", kControl | kShift, doc->Dados},
        {"Ctrl+Shift+Tab, round", kControl | kShift, doc->Calculo6},
        {"Ctrl+Tab, round", kControl, doc->Dados},
        {"Ctrl+Tab", kControl, doc->Calculo1},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(std::string(m.Keys) + " to " + m.Page->Caption().toStdString());
        Press(kTab, m.Held);
        EXPECT_TRUE(Until([&] { return doc->ts->ActivePage() == m.Page && InDocument(doc); }));
        EXPECT_EQ(FrmPrincipal->Documento(), doc);
    }
    // Tab alone is the grid's next cell.
    const int column = doc->GridCalculo1->Col();
    Press(kTab);
    EXPECT_TRUE(Until([&] { return doc->GridCalculo1->Col() == column + 1; }));
    EXPECT_EQ(doc->ts->ActivePage(), doc->Calculo1);

    Press(kF6, kControl);
    EXPECT_TRUE(Until([&] { return InDocument(other); })) << "Ctrl+F6 did not go to the other document";
    EXPECT_EQ(other->WindowState(), TWindowState::wsMaximized);
    // Before its first run a document has one page: Ctrl+Tab goes round the windows.
    Press(kTab, kControl);
    EXPECT_TRUE(Until([&] { return FrmPrincipal->ActiveMDIChild() != other; }));
    Press(kF6, kControl | kShift);
    EXPECT_TRUE(Until([&] { return InDocument(other); }));
    EXPECT_EQ(doc->ts->ActivePage(), doc->Calculo1);
}

// Two documents maximized, the parameters and drawings windows minimized, as at start-up:
// Ctrl+F6 onto a minimized window made it active as an icon and took the documents out of full
// size. Each window that comes forward shows maximized, an icon restored to full size.
TEST_F(ProgramOnTheDesktop, CtrlF6FromAMaximizedDocumentShowsEachWindowMaximized) {
    TFrmCalculo* first = NewDocument();
    TFrmCalculo* second = NewDocument();
    ASSERT_TRUE(first && second);
    ASSERT_EQ(FrmTabela->WindowState(), TWindowState::wsMinimized);
    ASSERT_EQ(FrmDesenhos->WindowState(), TWindowState::wsMinimized);
    const struct {
        const char* Keys;
        uint16_t Held;
        TCustomForm* Comes;
    } moves[] = {
        {"Ctrl+F6", kControl, first},
        {"Ctrl+F6", kControl, FrmTabela},
        {"Ctrl+F6", kControl, FrmDesenhos},
        {"Ctrl+Shift+F6", kControl | kShift, FrmTabela},
        {"Ctrl+Shift+F6", kControl | kShift, first},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(std::string(m.Keys) + " to " + m.Comes->Caption().toStdString());
        Press(kF6, m.Held);
        EXPECT_TRUE(Until([&] { return FrmPrincipal->ActiveMDIChild() == m.Comes; }));
        EXPECT_EQ(m.Comes->WindowState(), TWindowState::wsMaximized);
        EXPECT_EQ(Title(), FrmPrincipal->Caption() + " - [" + m.Comes->Caption() + "]");
        EXPECT_TRUE(KeyboardIn(FrmPrincipal, m.Comes));
        for (TCustomForm* w : {static_cast<TCustomForm*>(first), static_cast<TCustomForm*>(second),
                               static_cast<TCustomForm*>(FrmTabela), static_cast<TCustomForm*>(FrmDesenhos)})
            if (w != m.Comes) {
                EXPECT_NE(w->WindowState(), TWindowState::wsMaximized) << w->Caption().toStdString();
            }
    }
}

// A file name with no blank, long enough, made the box "Já está um ficheiro '…' aberto." wider
// than the screen, its icon and text off the left edge. On a screen of 800 x 600 the box
// stands wholly on it, the name wrapped.
TEST_F(ProgramOnTheDesktop, AMessageBoxWithALongNameStandsWhollyOnASmallScreen) {
    QTemporaryDir folder;
    QString path = QDir(folder.path()).filePath(QString(150, u'p'));
    ASSERT_TRUE(QDir().mkpath(path));
    path += "/" + QString(300 - path.size() - 5, u'n') + ".qzl";
    ASSERT_EQ(path.size(), 300);
    ASSERT_FALSE(path.contains(u' '));
    TFrmCalculo* doc = NewDocument();
    ASSERT_TRUE(doc);
    files.ChooseFile(path);
    Press('s', kControl);
    ASSERT_TRUE(Until([&] { return doc->NomeFicheiro() == path; }));

    TModalStep step;
    TModalScope scope(&step);
    bool shown = false;
    step.Step = [&](TCustomForm* message) {
        shown = true;
        QWidget* window = Window(message);
        EXPECT_TRUE(Until([&] { return HasKeyboard(wm, window); }));
        const QRect real = wm.OnScreen(XWindow(window));
        const TRect frame = message->FrameExtents();
        const QRect framed = real.adjusted(-frame.Left, -frame.Top, frame.Right, frame.Bottom);
        EXPECT_TRUE(QRect(0, 0, 800, 600).contains(framed))
            << framed.x() << "," << framed.y() << " " << framed.width() << "x" << framed.height();
        // The icon and every line of the text inside the box.
        auto* text = static_cast<TLabel*>(message->FindComponent("Message"));
        auto* icon = static_cast<TControl*>(message->FindComponent("Image"));
        EXPECT_EQ(text->Caption(), "Já está um ficheiro '" + path + "' aberto.");
        EXPECT_TRUE(ClientOnScreen(message).contains(OnScreen(icon)));
        EXPECT_TRUE(ClientOnScreen(message).contains(OnScreen(text)));
        TCanvas measure;
        measure.Font()->Assign(text->Font());
        TRect lines = Rect(0, 0, text->Width(), 0);
        measure.DrawText(text->Caption(), lines, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
        EXPECT_LE(lines.Width(), text->Width());
        EXPECT_LE(lines.Height(), text->Height());
        Press(kReturn);
        EXPECT_TRUE(Until([&] { return message->ModalResult() != mrNone; }));
        return message->ModalResult();
    };
    files.ChooseFile(path);
    Press('o', kControl);
    EXPECT_TRUE(Until([&] { return shown && InDocument(doc); }));
    EXPECT_EQ(FrmPrincipal->MDIChildCount(), 3);
}

// At 800 x 600 the parameters window, maximized beside a document, was cut on the right: the
// steel grades' drop-downs and "Procurar..." lay beyond the edge with no scroll bar. The form's
// bar reaches them, by the mouse, and Tab brings each control it reaches into view.
TEST_F(ProgramOnTheDesktop, TheParametersWindowOnASmallScreenScrollsToItsFarControls) {
    ASSERT_TRUE(NewDocument());
    Press('p', kAlt);
    ASSERT_TRUE(Until([] { return TMenuTracker::Get().IsOpen(); }));
    Press('p');
    ASSERT_TRUE(Until([] { return FrmPrincipal->ActiveMDIChild() == FrmTabela; }));
    ASSERT_EQ(FrmTabela->WindowState(), TWindowState::wsMaximized);
    ASSERT_EQ(FrmTabela->PCTabela->ActivePage(), FrmTabela->TSUser);
    ASSERT_TRUE(FrmTabela->HorzScrollBar()->IsScrollBarVisible());
    QWidget* main = Window(FrmPrincipal);
    const QRect mainOnScreen = wm.OnScreen(XWindow(main));
    // Shown as far as the window reaches on the screen, and within the form's client area.
    const auto inView = [&](const TControl* c) {
        const QRect r = OnScreen(c);
        return ClientOnScreen(FrmTabela).contains(r) && mainOnScreen.contains(r);
    };
    const TControl* far[] = {FrmTabela->CBAco, FrmTabela->CBAcoDistribuicao, FrmTabela->Button1};
    for (const TControl* c : far) EXPECT_FALSE(inView(c)) << c->Name().toStdString();

    // A click on the bar's track, near its end, as the desktop delivers it.
    const auto clickBar = [&](int fromRight) {
        const TPoint at = FrmTabela->ClientToScreen(Point(FrmTabela->ClientWidth() - fromRight,
                                                          FrmTabela->ClientHeight() + ScrollBarSize / 2));
        const TPoint origin = FrmPrincipal->WindowOrigin();
        wm.Click(XWindow(main), QPoint(at.X - origin.X, at.Y - origin.Y), QPoint(at.X, at.Y));
    };
    clickBar(ScrollBarSize + 3);
    EXPECT_TRUE(Until([&] { return FrmTabela->HorzScrollBar()->Position() > 0; })) << "the click did not scroll";
    for (const TControl* c : far) EXPECT_TRUE(inView(c)) << c->Name().toStdString();

    // Back to the start, then Tab from the path of the spreadsheet to the button beside it.
    FrmTabela->HorzScrollBar()->SetPosition(0);
    ASSERT_FALSE(inView(FrmTabela->Button1));
    FrmTabela->ExcelPath->SetFocus();
    ASSERT_TRUE(Until([&] { return KeyboardIn(FrmPrincipal, FrmTabela->ExcelPath); }));
    Press(kTab);
    EXPECT_TRUE(Until([&] { return KeyboardIn(FrmPrincipal, FrmTabela->Button1); }));
    EXPECT_TRUE(inView(FrmTabela->Button1));
}

// Closed by its frame's close box (or Alt+F4), or hidden when a result page was chosen, the help
// left "Ajuda visível" ticked, and the next Ctrl+H only took the tick off. The tick follows the
// help, and one Ctrl+H shows it again.
TEST_F(ProgramOnTheDesktop, TheTickOfTheFieldHelpFollowsWhetherItShows) {
    TFrmCalculo* doc = NewDocument();
    ASSERT_TRUE(doc);
    Help(true);
    EXPECT_TRUE(FrmPrincipal->Ajudavisvel1->Checked());
    EXPECT_TRUE(InDocument(doc));

    wm.Close(XWindow(Window(FrmHelpOnTop)));
    ASSERT_TRUE(Until([] { return !FrmHelpOnTop->Visible(); }));
    EXPECT_FALSE(FrmPrincipal->Ajudavisvel1->Checked());
    Press('h', kControl);
    EXPECT_TRUE(Until([] { return FrmHelpOnTop->Visible(); })) << "one Ctrl+H did not show the help";
    EXPECT_TRUE(FrmPrincipal->Ajudavisvel1->Checked());

    Fill(doc);
    Run(doc);
    ASSERT_TRUE(Until([&] { return InDocument(doc); }));
    Press(kTab, kControl);  // the next result page: the help goes
    ASSERT_TRUE(Until([&] { return doc->ts->ActivePage() == doc->Calculo3 && !FrmHelpOnTop->Visible(); }));
    EXPECT_FALSE(FrmPrincipal->Ajudavisvel1->Checked());
    Press('h', kControl);
    EXPECT_TRUE(Until([] { return FrmHelpOnTop->Visible(); }));
    EXPECT_TRUE(FrmPrincipal->Ajudavisvel1->Checked());
    Press('h', kControl);
    EXPECT_TRUE(Until([] { return !FrmHelpOnTop->Visible(); }));
    EXPECT_FALSE(FrmPrincipal->Ajudavisvel1->Checked());
}
