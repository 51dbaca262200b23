// What a user types into the document's input grid on the real desktop, with a Portuguese or a
// German keyboard: the desktop composes the dead keys, and the cells, the height combo and the
// type editor take what it composed; the document saves it and reads it back.
#include "app/programdir.h"
#include "app/tabela.h"
#include "engine/calculo.h"
#include "platform/host/host.h"
#include "platform/rtl/services.h"

#include "tests/platform/host/desktopkeyboard.h"
#include "tests/platform/host/standinwm.h"
#include "tests/platform/sys/isolateddesktop.h"

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

bool OnX11() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

using namespace DesktopKey;
constexpr uint8_t kUp = 111, kHome = 110, kInsert = 118;
const QString kType = QStringLiteral("Q15-4 1V1");

// A document on the desktop, over the shipped slab range, with its grid holding the keyboard.
struct DesktopDocument : ::testing::Test {
    TFakeDialogs dialogs;
    TFakeCommonDialogs files;
    TIsolatedDesktop isolated;
    QTemporaryDir dir;
    TFrmCalculo* doc = nullptr;
    void SetUp() override {
        if (!OnX11()) GTEST_SKIP() << "no X display";
        SetDialogService(&dialogs);
        SetCommonDialogService(&files);
        SetProgramDir(QStringLiteral(QUARZENO_BIN));
        FrmTabela = new TFrmTabela(Application);
        FrmTabela->AfterConstruction();
        doc = new TFrmCalculo(nullptr);
        doc->AfterConstruction();
        doc->NovoCalculo(1);
        doc->SetBounds(40, 40, 900, 400);
        doc->Show();
        QWidget* window = Window(doc);
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        ASSERT_TRUE(WaitFor([&] { return window->isActiveWindow(); }));
        doc->GridDados->SetFocus();
        Application->ProcessMessages();
    }
    void TearDown() override {
        delete doc;
        delete FrmTabela;
        FrmTabela = nullptr;
        SetDialogService(nullptr);
        SetCommonDialogService(nullptr);
    }
    // Tab presses from the grid's column to a field's.
    int TabsTo(const char* field) const {
        TdaCustomDBGrid* grid = doc->GridDados;
        int to = 0;
        for (int i = 0; i < grid->FieldCount(); ++i)
            if (grid->Fields(i)->FieldName() == QLatin1String(field)) to = i;
        return to - grid->SelectedIndex();
    }
    void TabTo(TDesktopKeyboard& keyboard, const char* field) {
        for (int n = TabsTo(field); n > 0; --n) keyboard.Strike({{kTab}});
    }
    QString Value(const char* field) const { return doc->CDSDados->FieldByName(QLatin1String(field))->AsString(); }
};

}  // namespace

TEST_F(DesktopDocument, NamesTypedWithDeadKeysTheHeightAndTheTypeAreStoredAndReadBack) {
    TDesktopKeyboard keyboard;
    ASSERT_TRUE(keyboard.Ok()) << "the display's keyboard cannot be set (setxkbmap)";
    struct Case {
        const char* Layout;
        std::initializer_list<TDesktopStroke> Piso;
        const char* PisoTyped;
        std::initializer_list<TDesktopStroke> Laje;
        const char* LajeTyped;
    };
    const Case cases[] = {
        {"pt",
         {{Letter('j'), true}, {Letter('o')}, {kBKSL}, {Letter('a')}, {Letter('o')}},
         "João",
         {{Letter('p')}, {kAD12}, {Letter('e')}},
         "pé"},
        {"pt", {{Letter('c'), true}, {Letter('a')}, {Letter('v')}, {kAD12}, {Letter('e')}}, "Cavé",
         {{Letter('l'), true}, {kAC10}, {kBKSL}, {Letter('o')}}, "Lçõ"},
        {"de", {{kAD11}, {Letter('z')}}, "üy", {{kTLDE}, {Letter('o')}, {kTLDE, true}}, "ô°"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Layout) + " " + c.PisoTyped + " " + c.LajeTyped);
        ASSERT_TRUE(keyboard.SetLayout(QString::fromLatin1(c.Layout)));
        keyboard.Strike({{kInsert}, {kHome}});  // a new row, from its first column
        ASSERT_EQ(doc->CDSDados->State(), TDataSetState::dsInsert);
        keyboard.Strike(c.Piso);
        keyboard.Strike({{kTab}});
        keyboard.Strike(c.Laje);
        keyboard.Strike({{kTab}, {Digit(4)}});  // the span
        // The height combo takes the height typed...
        TabTo(keyboard, "AlturaLaje");
        keyboard.Strike({{Digit(2)}, {Digit(0)}});
        EXPECT_EQ(doc->DBCBAlturaLaje->Text(), "20");
        keyboard.Strike({{kTab}});
        EXPECT_EQ(Value("AlturaLaje"), "20");
        // ...and the type editor a type (on a new row the height typed stays).
        keyboard.Strike({{Letter('q'), true}, {Digit(1)}, {Digit(5)}, {kAB10}, {Digit(4)}, {kSpace}, {Digit(1)},
                         {Letter('v'), true}, {Digit(1)}});
        EXPECT_EQ(doc->DBLCTipoLaje->Text(), kType);
        keyboard.Strike({{kTab}});
        EXPECT_EQ(Value("TipoLaje"), kType);
        EXPECT_EQ(Value("AlturaLaje"), "20");
        keyboard.Strike({{kUp}});  // the row is posted
        ASSERT_TRUE(doc->CDSDados->FindKey({QString::fromUtf8(c.PisoTyped), QString::fromUtf8(c.LajeTyped)}))
            << Value("Piso").toStdString() << " " << Value("Laje").toStdString();
        EXPECT_EQ(Value("Vao"), "4");
    }
    // Saved and opened again, every name is as typed.
    const QString file = dir.filePath(QStringLiteral("teclado.qzl"));
    files.ChooseFile(file);
    ASSERT_TRUE(doc->Gravar());
    auto* reopened = new TFrmCalculo(nullptr);
    reopened->AfterConstruction();
    reopened->AbrirCalculo(file);
    for (const Case& c : cases)
        EXPECT_TRUE(reopened->CDSDados->FindKey({QString::fromUtf8(c.PisoTyped), QString::fromUtf8(c.LajeTyped)}))
            << c.PisoTyped << " " << c.LajeTyped;
    delete reopened;
}

// The desktop's primary selection: text selected in a cell is offered as it, and the middle
// button pastes it into the cell clicked, at the point clicked, as Ctrl+V would; a read-only
// cell refuses it.
TEST_F(DesktopDocument, TheMiddleButtonPastesThePrimarySelectionIntoTheCellClicked) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_TRUE(clipboard->supportsSelection());
    TDesktopKeyboard keyboard;
    ASSERT_TRUE(keyboard.Ok());
    ASSERT_TRUE(keyboard.SetLayout(QStringLiteral("us")));
    doc->CDSDados->AppendRecord({"1", "L1", 4.0, 2.0});
    doc->CDSDados->AppendRecord({"1", "L2", 5.0, 2.0});
    doc->CDSDados->First();
    TQuarzenoDBGrid* grid = doc->GridDados;
    grid->SetFocus();
    Application->ProcessMessages();
    // Selected with Shift+Home in L1's editor: offered to the desktop.
    TabTo(keyboard, "Laje");
    keyboard.Strike({{static_cast<uint8_t>(68)}});  // F2: the editor, its caret at the end
    keyboard.Strike({{static_cast<uint8_t>(110), true}});
    EXPECT_TRUE(WaitFor([&] { return clipboard->text(QClipboard::Selection) == QStringLiteral("L1"); }))
        << clipboard->text(QClipboard::Selection).toStdString();
    keyboard.Strike({{static_cast<uint8_t>(9)}});  // Escape
    // Text another program selected, pasted by the middle button at the end of L2's name.
    clipboard->setText(QStringLiteral("sala"), QClipboard::Selection);
    auto middleClick = [&](int row, const char* field, bool atEnd) {
        int col = grid->IndicatorOffset();
        for (int i = 0; i < grid->FieldCount(); ++i)
            if (grid->Fields(i)->FieldName() == QLatin1String(field)) col += i;
        const TRect cell = grid->CellRect(col, row);
        const TPoint client = doc->ScreenToClient(grid->ClientToScreen({atEnd ? cell.Right - 3 : cell.Left + 2, cell.Top + 4}));
        const TRect in = doc->BorderInsets();
        QWidget* window = Window(doc);
        const QPointF at(client.X + in.Left, client.Y + in.Top);
        QMouseEvent press(QEvent::MouseButtonPress, at, window->mapToGlobal(at), Qt::MiddleButton, Qt::MiddleButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, window->mapToGlobal(at), Qt::MiddleButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(window, &press);
        QCoreApplication::sendEvent(window, &release);
        Application->ProcessMessages();
    };
    middleClick(grid->Row() + 1, "Laje", true);
    EXPECT_EQ(doc->CDSDados->State(), TDataSetState::dsEdit);
    keyboard.Strike({{kUp}});  // the row is posted
    EXPECT_TRUE(doc->CDSDados->FindKey({"1", "L2sala"}));
    // A read-only cell takes nothing.
    doc->CDSDados->FieldByName("Piso")->SetReadOnly(true);
    doc->CDSDados->First();
    middleClick(grid->Row(), "Piso", true);
    EXPECT_EQ(doc->CDSDados->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Value("Piso"), "1");
}
