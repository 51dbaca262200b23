// The keyboard alone on the real desktop: every control of a window reached by Tab and Shift+Tab
// and none keeping the keyboard, a document's own window menu on Alt+minus, a dead key composed
// while the file dialog's suggestion list shows, a row of a spreadsheet pasted into a name, and
// the help pages handed to the desktop's program for web pages.
#include "app/desenhosunit.h"
#include "app/tabela.h"
#include "platform/rtl/platformtexts.h"
#include "platform/ui/menus/menubar.h"
#include "platform/ui/menus/menus.h"

#include "tests/app/desktop/programonthedesktop.h"
#include "tests/platform/host/desktopkeyboard.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using namespace DisplayKey;
constexpr uint32_t kSpace = 0x20, kMinus = 0x2d;

// The program on a screen of 1024 x 768, the help file in place and message boxes recorded.
class KeyboardOnTheDesktop : public TProgramOnTheDesktop {
protected:
    KeyboardOnTheDesktop() : TProgramOnTheDesktop(1024, 768) {}
    void SetUp() override {
        SetDialogService(&dialogs);
        Application->SetHelpFile(QStringLiteral(QUARZENO_BIN "/help/Quarzeno.hlp"));
        TProgramOnTheDesktop::SetUp();
    }
    void TearDown() override {
        TProgramOnTheDesktop::TearDown();
        Application->SetHelpFile(QString());
        SetDialogService(nullptr);
        SetTextLanguage(TTextLanguage::tlEnglish);
    }

    // A menu of the bar by its letter, then an item of it by its letter.
    void Menu(char bar, char item) {
        Press(static_cast<uint32_t>(bar), kAlt);
        ASSERT_TRUE(Until([] { return TMenuTracker::Get().IsOpen(); }));
        Press(static_cast<uint32_t>(item));
        ASSERT_TRUE(Until([] { return !TMenuTracker::Get().IsOpen(); }));
    }
    bool KeyboardIn(const TWinControl* control) { return TProgramOnTheDesktop::KeyboardIn(FrmPrincipal, control); }
    // From the last record, Tab through the grid's last cells until the keyboard leaves it; the
    // empty row Tab offers at the end of a table the user may edit goes with it.
    bool TabOutOf(TDBGrid* grid) {
        TDataSet* table = grid->DataSource()->DataSet();
        const int rows = table->RecordCount();
        Press(kEnd, kControl);
        for (int i = 0; i < 2 * grid->FieldCount() + 1 && KeyboardIn(grid); ++i) Press(kTab);
        return !KeyboardIn(grid) && table->State() == TDataSetState::dsBrowse && table->RecordCount() == rows;
    }
    static QString Result(TFrmCalculo* doc, const char* field) {
        doc->CDSCalculo1->First();
        return doc->CDSCalculo1->FieldByName(QLatin1String(field))->AsString();
    }

    TFakeDialogs dialogs;
};

}  // namespace

// In "Tabela de Armaduras" Tab reached the read-only "Armaduras" grid and stayed in it, its
// last cell keeping the keyboard: the two grids the user may edit were for the mouse alone. A
// grid leaves at its last cell with Tab and at its first with Shift+Tab, so each one is reached,
// and what is typed into them is what the next run chooses from.
TEST_F(KeyboardOnTheDesktop, TheEditableGridsOfTheParametersAreReachedAndEditedByKeysAlone) {
    TFrmCalculo* doc = NewDocument();
    ASSERT_TRUE(doc);
    // Distribution steel of grade A500 is chosen from the meshes of "Armaduras de Distribuição".
    FrmTabela->CBAcoDistribuicao->SetText(QStringLiteral("A500"));
    doc->CDSDados->AppendRecord({"1", "L1", 4.0, 2.0, 1.5, 1.0});
    Run(doc);
    const QString mesh = Result(doc, "ArmDist"), bars = Result(doc, "FerroTar");
    ASSERT_FALSE(mesh.isEmpty());
    ASSERT_FALSE(bars.isEmpty());
    // The rows the run took, counted from the top of each table.
    const auto rowOf = [](TDataSet* table, const QString& name) {
        int row = 0;
        for (table->First(); !table->Eof() && table->Fields(0)->AsString() != name; table->Next()) ++row;
        table->First();
        return row;
    };
    const int meshRow = rowOf(FrmTabela->CDSArmDistribuicao, mesh), barsRow = rowOf(FrmTabela->CDSFerroTarugos, bars);

    Menu('i', 'a');  // "Informações" > "Armaduras"
    ASSERT_TRUE(Until([] { return FrmPrincipal->ActiveMDIChild() == FrmTabela; }));
    ASSERT_EQ(FrmTabela->PCTabela->ActivePage(), FrmTabela->TSArmaduras);
    // From the page's tab into the first grid, and through it by its last cell.
    FrmTabela->PCTabela->SetFocus();
    ASSERT_TRUE(Until([&] { return KeyboardIn(FrmTabela->PCTabela); }));
    Press(kTab);
    ASSERT_TRUE(Until([&] { return KeyboardIn(FrmTabela->DBGrid2); })) << "Tab did not reach \"Armaduras\"";
    EXPECT_TRUE(TabOutOf(FrmTabela->DBGrid2)) << "\"Armaduras\" kept the keyboard";
    EXPECT_TRUE(KeyboardIn(FrmTabela->DBGrid3));
    // Back by Shift+Tab from the first cell, and on again.
    Press(kTab, kShift);
    EXPECT_TRUE(Until([&] { return KeyboardIn(FrmTabela->DBGrid2); })) << "\"Armaduras de Distribuição\" kept it";
    Press(kTab);
    ASSERT_TRUE(Until([&] { return KeyboardIn(FrmTabela->DBGrid3); }));

    // The name of the mesh the run took, typed over.
    for (int i = 0; i < meshRow; ++i) Press(kDown);
    ASSERT_EQ(FrmTabela->CDSArmDistribuicao->Fields(0)->AsString(), mesh);
    for (const char c : {'m', '9', '9'}) Press(static_cast<uint32_t>(c));
    Press(kDown);
    // Through it to "Ferro dos Tarugos", the bars the run took typed over as well.
    ASSERT_TRUE(TabOutOf(FrmTabela->DBGrid3));
    ASSERT_TRUE(Until([&] { return KeyboardIn(FrmTabela->DBGrid4); })) << "\"Armaduras de Distribuição\" kept it";
    for (int i = 0; i < barsRow; ++i) Press(kDown);
    ASSERT_EQ(FrmTabela->CDSFerroTarugos->Fields(0)->AsString(), bars);
    for (const char c : {'t', '9', '9'}) Press(static_cast<uint32_t>(c));
    Press(kReturn);
    // Nor does the last grid keep the keyboard.
    EXPECT_TRUE(TabOutOf(FrmTabela->DBGrid4)) << "\"Ferro dos Tarugos\" kept the keyboard";
    EXPECT_TRUE(KeyboardIn(FrmTabela));

    // Back in the document, the next run chooses the rows as typed.
    Press(kF6, kControl);
    ASSERT_TRUE(Until([&] { return FrmPrincipal->ActiveMDIChild() != FrmTabela; }));
    for (int i = 0; i < 4 && FrmPrincipal->Documento() != doc; ++i) {
        Press(kF6, kControl);
        Until([&] { return FrmPrincipal->Documento() == doc; });
    }
    ASSERT_TRUE(Until([&] { return KeyboardIn(doc); }));
    Run(doc);
    EXPECT_EQ(Result(doc, "ArmDist"), "m99");
    EXPECT_EQ(Result(doc, "FerroTar"), "t99");
    EXPECT_TRUE(box.Shown.isEmpty()) << box.Shown.join('\n').toStdString();
}

// In "Desenhos de Pormenor" Tab walked the list of titles and stopped at its last: "Ajusta
// tamanho" could not be reached. Tab leaves the list at its last title for the check box, Space
// toggles it, and Shift+Tab from the list's first title goes back to it.
TEST_F(KeyboardOnTheDesktop, AjustaTamanhoIsReachedAndToggledByKeys) {
    ASSERT_TRUE(NewDocument());
    Menu('i', 'd');  // "Informações" > "Desenhos de Pormenor"
    ASSERT_TRUE(Until([] { return FrmPrincipal->ActiveMDIChild() == FrmDesenhos; }));
    TdaDBGrid* list = FrmDesenhos->GridTitulos;
    ASSERT_GT(FrmDesenhos->CDSDesenhos->RecordCount(), 1);
    list->SetFocus();
    ASSERT_TRUE(Until([&] { return KeyboardIn(list); }));
    FrmDesenhos->CDSDesenhos->First();
    const int titles = FrmDesenhos->CDSDesenhos->RecordCount();
    for (int i = 1; i < titles; ++i) {
        Press(kTab);
        ASSERT_TRUE(Until([&] { return FrmDesenhos->CDSDesenhos->RecNo() == i + 1; }));
        ASSERT_TRUE(KeyboardIn(list));
    }
    Press(kTab);
    ASSERT_TRUE(Until([&] { return KeyboardIn(FrmDesenhos->CBStretch); })) << "the last title kept the keyboard";
    const bool stretch = FrmDesenhos->DBImage1->Stretch();
    Press(kSpace);
    EXPECT_TRUE(Until([&] { return FrmDesenhos->CBStretch->Checked() && FrmDesenhos->DBImage1->Stretch() != stretch; }));
    Press(kSpace);
    EXPECT_TRUE(Until([&] { return !FrmDesenhos->CBStretch->Checked() && FrmDesenhos->DBImage1->Stretch() == stretch; }));
    Press(kTab, kShift);
    ASSERT_TRUE(Until([&] { return KeyboardIn(list); }));
    FrmDesenhos->CDSDesenhos->First();
    Press(kTab, kShift);
    EXPECT_TRUE(Until([&] { return !KeyboardIn(list) && KeyboardIn(FrmDesenhos); })) << "the first title kept the keyboard";
}

// After "Janelas > Cascata" Alt+minus did nothing, and "Janelas" acts on every window at once.
// Alt+minus opens the document's own window menu, whose commands act on that window alone.
TEST_F(KeyboardOnTheDesktop, AltMinusOpensTheWindowMenuOfTheDocumentAndItActsOnItAlone) {
    SetTextLanguage(TTextLanguage::tlPortuguese);
    TFrmCalculo* first = NewDocument();
    TFrmCalculo* second = NewDocument();
    ASSERT_TRUE(first && second);
    Menu('j', 'c');  // "Janelas" > "Cascata"
    ASSERT_EQ(second->WindowState(), TWindowState::wsNormal);
    ASSERT_EQ(first->WindowState(), TWindowState::wsNormal);
    ASSERT_TRUE(Until([&] { return KeyboardIn(second); }));

    const auto openMenu = [&] {
        Press(kMinus, kAlt);
        return Until([] { return TMenuTracker::Get().IsOpen(); });
    };
    ASSERT_TRUE(openMenu()) << "Alt+minus opened no menu";
    {
        const std::vector<TCustomForm*> open = OpenDropDowns();
        ASSERT_EQ(open.size(), 1u);
        QStringList items;
        for (int line = 0; TMenuItem* item = DropDownItem(open[0], line); ++line)
            items << StripHotkey(item->Caption()) + (item->ShortCut() ? " " + ShortCutToText(item->ShortCut()) : "") +
                         (item->Enabled() ? "" : " (off)");
        EXPECT_EQ(items.join(", "), "Restaurar (off), Mover, Tamanho, Minimizar, Maximizar, -, Fechar Ctrl+F4, -, "
                                    "Seguinte Ctrl+F6");
        // Below the document's own caption.
        const TRect menu = Bounds(open[0]->Left(), open[0]->Top(), open[0]->Width(), open[0]->Height());
        EXPECT_NEAR(menu.Left, second->WindowOrigin().X, 10);
        EXPECT_NEAR(menu.Top, second->ClientOrigin().Y, 10);
    }
    Press(kEscape);
    ASSERT_TRUE(Until([] { return !TMenuTracker::Get().IsOpen(); }));

    // Ctrl+F6 round the windows up to one of them.
    const auto reach = [&](TFrmCalculo* doc) {
        for (int i = 0; i < 4 && FrmPrincipal->ActiveMDIChild() != doc; ++i) {
            Press(kF6, kControl);
            Until([&] { return FrmPrincipal->ActiveMDIChild() == doc; });
        }
        ASSERT_EQ(FrmPrincipal->ActiveMDIChild(), doc);
    };

    // Each command by its letter, on the window that has the keyboard.
    const TRect placed = second->BoundsRect();
    struct Step {
        const char* Name;
        std::vector<std::pair<uint32_t, uint16_t>> Keys;
        std::function<bool()> Done;
        std::function<void()> Before = [] {};
    };
    const Step steps[] = {
        {"Mover, two steps right and one down, Enter", {{'m', 0}, {kRight, 0}, {kRight, 0}, {kDown, 0}, {kReturn, 0}},
         [&] { return second->BoundsRect() == OffsetRect(placed, 16, 8); }},
        {"Mover, Escape puts it back", {{'m', 0}, {kLeft, 0}, {kUp, 0}, {kEscape, 0}},
         [&] { return second->BoundsRect() == OffsetRect(placed, 16, 8); }},
        {"Tamanho, the right edge out by two steps",
         {{'t', 0}, {kRight, 0}, {kRight, 0}, {kRight, 0}, {kReturn, 0}},
         [&] { return second->Width() == placed.Width() + 16 && second->Left() == placed.Left + 16; }},
        // The icon hands the keyboard to the window in front of the others.
        {"Minimizar", {{'n', 0}}, [&] {
             return second->WindowState() == TWindowState::wsMinimized && FrmPrincipal->ActiveMDIChild() == first &&
                    KeyboardIn(first);
         }},
        {"Restaurar, the icon reached by Ctrl+F6", {{'r', 0}}, [&] { return second->WindowState() == TWindowState::wsNormal; },
         [&] { reach(second); }},
        {"Maximizar", {{'x', 0}}, [&] { return second->WindowState() == TWindowState::wsMaximized; }},
        {"Restaurar", {{'r', 0}}, [&] { return second->WindowState() == TWindowState::wsNormal; }},
        {"Seguinte", {{'s', 0}}, [&] { return FrmPrincipal->ActiveMDIChild() != second; }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Name);
        s.Before();
        ASSERT_TRUE(openMenu());
        for (const auto& [key, held] : s.Keys) Press(key, held);
        EXPECT_TRUE(Until(s.Done));
        // The others stay as they were.
        EXPECT_EQ(first->WindowState(), TWindowState::wsNormal);
        EXPECT_EQ(FrmTabela->WindowState(), TWindowState::wsMinimized);
        EXPECT_EQ(FrmDesenhos->WindowState(), TWindowState::wsMinimized);
    }
    // "Fechar" closes the window with the keyboard: the first document, now.
    reach(first);
    ASSERT_TRUE(Until([&] { return KeyboardIn(first); }));
    ASSERT_TRUE(openMenu());
    Press('f');
    EXPECT_TRUE(Until([&] { return FrmPrincipal->MDIChildCount() == 3; }));
    EXPECT_EQ(second->WindowState(), TWindowState::wsNormal);
    EXPECT_TRUE(box.Shown.isEmpty()) << box.Shown.join('\n').toStdString();
}

// With a file "ação.qzl" in the folder, typing "aç" in "Abrir" brought up the list of names,
// and then ~ and a gave "aça": the list had the keyboard and composed nothing. Typed with the
// list up, "ação" opens that file, and "ação2" in "Guardar como" saves under that name.
TEST_F(KeyboardOnTheDesktop, ADeadKeyComposesWhileTheFileDialogsListOfNamesShows) {
    TDesktopKeyboard keyboard;
    ASSERT_TRUE(keyboard.Ok()) << "the display's keyboard cannot be set (setxkbmap)";
    ASSERT_TRUE(keyboard.SetLayout(QStringLiteral("pt")));
    QTemporaryDir folder;
    const QString existing = QDir(folder.path()).filePath(QStringLiteral("ação.qzl"));
    {
        TFrmCalculo* doc = NewDocument();
        ASSERT_TRUE(doc);
        files.ChooseFile(existing);
        ASSERT_TRUE(doc->Gravar());
        Press('w', kControl);
        ASSERT_TRUE(Until([&] { return FrmPrincipal->Documento() == nullptr; }));
        SetCommonDialogService(nullptr);
    }
    FrmPrincipal->ODAbrir->SetInitialDir(folder.path());

    // Typed into the dialog's name box once it has the keyboard: the list shows after "aç". A
    // box the dialog asks (a name it cannot find) is answered, and the dialog closed, so that a
    // wrong name fails the test instead of waiting for a person.
    bool listShown = false;
    QStringList asked;
    QTimer answer;
    answer.setInterval(100);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        asked << box->text();
        box->reject();
    });
    answer.start();
    // Each time a file dialog comes up, the keys go into it.
    std::vector<TDesktopStroke> tail;
    QTimer driver;
    driver.setInterval(50);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->inherits("QFileDialog")) return;
        driver.stop();
        QLineEdit* name = nullptr;
        // The dialog reads the folder in its own time: the names are there before typing.
        const bool ready = WaitFor([&] {
            name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            const auto* files = dialog->findChild<QFileSystemModel*>();
            return name && name->window() == dialog && dialog->isActiveWindow() && files &&
                   files->rowCount(files->index(folder.path())) > 0;
        });
        if (ready) {
            keyboard.Strike({{DesktopKey::Letter('a')}, {DesktopKey::kAC10}});
            listShown = WaitFor([] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (qobject_cast<QAbstractItemView*>(w) && w->isVisible() && w->windowType() == Qt::Popup)
                        return true;
                return false;
            });
            keyboard.Strike({{DesktopKey::kBKSL}, {DesktopKey::Letter('a')}, {DesktopKey::Letter('o')}});
            for (const TDesktopStroke& k : tail) keyboard.Strike({k});
        }
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog stayed, its name reading " << (name ? name->text().toStdString() : "");
            dialog->reject();
        }
    });
    const auto typeIntoDialog = [&](std::vector<TDesktopStroke> keys) {
        tail = std::move(keys);
        driver.start();
    };
    typeIntoDialog({{DesktopKey::kReturn}});
    Press('o', kControl);
    EXPECT_TRUE(Until([&] { return FrmPrincipal->Documento() != nullptr; })) << "nothing was opened";
    EXPECT_TRUE(listShown) << "the list of names did not show";
    TFrmCalculo* opened = FrmPrincipal->Documento();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->NomeFicheiro(), existing);
    // The dialog gone, a window manager gives the keyboard back to the main window.
    Window(FrmPrincipal)->activateWindow();
    ASSERT_TRUE(Until([&] { return HasKeyboard(wm, Window(FrmPrincipal)); }));

    TFrmCalculo* doc = NewDocument();
    ASSERT_TRUE(doc);
    doc->SDGravar->SetInitialDir(folder.path());
    listShown = false;
    typeIntoDialog({{DesktopKey::Digit(2)}, {DesktopKey::kReturn}});
    Press('s', kControl);
    const QString saved = QDir(folder.path()).filePath(QStringLiteral("ação2.qzl"));
    EXPECT_TRUE(Until([&] { return !doc->NomeFicheiro().isEmpty(); })) << "nothing was saved";
    EXPECT_TRUE(listShown) << "the list of names did not show";
    EXPECT_EQ(doc->NomeFicheiro(), saved);
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
}

// A row copied from a spreadsheet, "P9⇥L9⇥4,5⇥2", pasted into "Piso" stored "P9\tL9". A name
// takes what its cell shows of a pasted text: up to the first tab or line end, without any
// other control character; so in every name column.
TEST_F(KeyboardOnTheDesktop, APastedSpreadsheetRowStoresNoTabInAName) {
    TFrmCalculo* doc = NewDocument();
    ASSERT_TRUE(doc);
    for (const char* slab : {"L1", "L2", "L3"}) doc->CDSDados->AppendRecord({"1", slab, 4.0, 2.0, 1.5, 1.0});
    doc->CDSDados->First();
    doc->CDSDados->Next();  // L2, between the two it is linked to
    TQuarzenoDBGrid* grid = doc->GridDados;
    struct Case {
        const char* Field;
        const char* Pasted;
        const char* Stored;
    };
    const Case cases[] = {
        {"LigacaoApoioEsq", "L1\r\nL7", "L1"},
        {"LigacaoApoioDir", "L\x01" "3\x7f", "L3"},
        {"Laje", "L9\t4,5\t2\r\n", "L9"},
        {"Piso", "P9\tL9\t4,5\t2", "P9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Field);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.Pasted));
        int to = 0;
        for (int i = 0; i < grid->FieldCount(); ++i)
            if (grid->Fields(i)->FieldName() == QLatin1String(c.Field)) to = i;
        Press(kHome);
        for (int i = 0; i < to; ++i) Press(kTab);
        ASSERT_TRUE(Until([&] { return grid->SelectedField() && grid->SelectedField()->FieldName() == c.Field; }));
        Press('v', kControl);  // over the cell's text, which Tab selected
        Press(kDown);  // the row is posted
        Press(kUp);
        ASSERT_TRUE(Until([&] { return doc->CDSDados->State() == TDataSetState::dsBrowse; }));
        EXPECT_EQ(doc->CDSDados->FieldByName(QLatin1String(c.Field))->AsString(), QString::fromUtf8(c.Stored));
    }
    EXPECT_TRUE(dialogs.Calls.empty()) << dialogs.Texts().join('\n').toStdString();
}

// Ajuda > Índice said "Nenhum programa abriu a ajuda…" with a program set for web pages: the
// launcher handed the desktop spreadsheets only. The help pages go to the desktop's program for
// web pages (here a stand-in that notes what it was handed); with none, the message stays.
TEST_F(KeyboardOnTheDesktop, TheHelpPagesGoToTheDesktopsProgramForWebPages) {
    const QDir desktop(isolated.Path());
    const QString received = desktop.filePath(QStringLiteral("recebido.txt"));
    const QString browser = desktop.filePath(QStringLiteral("navegador"));
    {
        QFile script(browser);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + received.toUtf8() + "\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Set as the default for web pages, as xdg-mime does it: a desktop entry and the default.
    ASSERT_TRUE(desktop.mkpath(QStringLiteral("applications")));
    {
        QFile entry(desktop.filePath(QStringLiteral("applications/navegador.desktop")));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Navegador\nExec=" + browser.toUtf8() +
                    " %u\nMimeType=text/html;\n");
    }
    QFile defaults(desktop.filePath(QStringLiteral("mimeapps.list")));
    ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
    defaults.write("[Default Applications]\ntext/html=navegador.desktop\n");
    defaults.close();

    const QString pages = QStringLiteral(QUARZENO_BIN "/help/");
    const auto handed = [&] {
        QFile f(received);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts) : QStringList();
    };
    Menu('a', 'i');  // "Ajuda" > "Índice"
    EXPECT_TRUE(Until([&] { return handed().size() == 1; })) << "the program for web pages was handed nothing";
    Menu('a', 'd');  // "Ajuda" > "Descrição dos Dados"
    EXPECT_TRUE(Until([&] { return handed().size() == 2; }));
    EXPECT_EQ(handed(), QStringList({pages + "index.html", pages + "Introducao_de_Dados.html"}));
    EXPECT_TRUE(dialogs.Calls.empty()) << dialogs.Texts().join('\n').toStdString();

    // No program for web pages: the message says where the page is.
    ASSERT_TRUE(defaults.remove());
    ASSERT_TRUE(QFile::remove(desktop.filePath(QStringLiteral("applications/navegador.desktop"))));
    Menu('a', 'i');
    ASSERT_TRUE(Until([&] { return !dialogs.Calls.empty(); }));
    EXPECT_TRUE(dialogs.Texts().first().startsWith("Nenhum programa abriu a ajuda.")) << dialogs.Texts().first().toStdString();
    EXPECT_EQ(handed().size(), 2);
}
