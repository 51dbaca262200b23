// The input grid's rules: the hint and the field help of each column entered, and the columns
// that exclude each other, cleared as the user leaves one of them.
#include "app/enquantocalcula.h"
#include "app/helpontop.h"
#include "app/programdir.h"
#include "app/tabela.h"
#include "documentfixture.h"
#include "tests/platform/sys/isolateddesktop.h"
#include "tests/platform/rtl/rtl_test_support.h"
#include "tests/platform/ui/uitestutil.h"
#include "platform/rtl/services.h"
#include "platform/ui/window/beep.h"
#include "tests/engine/watch.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

namespace {

// The field help window, recording what it is asked to show.
class TRecordingHelp : public TFrmHelpOnTop {
public:
    using TFrmHelpOnTop::TFrmHelpOnTop;
    struct TCall {
        QString Campo;
        TPoint Ponto;
    };
    std::vector<TCall> Calls;
    void MostraAjuda(const QString& Campo, TPoint Ponto) override { Calls.push_back({Campo, Ponto}); }
};

struct GridRulesFixture : DocumentFixture {
    TFrmCalculo* doc = nullptr;
    TRecordingHelp* help = nullptr;
    void SetUp() override {
        DocumentFixture::SetUp();
        help = new TRecordingHelp(Application);
        help->AfterConstruction();
        FrmHelpOnTop = help;
        doc = NewDocument();
        doc->Show();
        AddRow(doc, {"1", "L1", 4.0, 2.0});
        Application->ProcessMessages();
    }
    void TearDown() override {
        delete doc;
        FrmHelpOnTop = nullptr;
        delete help;
        DocumentFixture::TearDown();
    }
    // The grid's data column of the field (hidden fields have none).
    int Column(const char* field) const {
        for (int i = 0; i < doc->GridDados->FieldCount(); ++i)
            if (doc->GridDados->Fields(i)->FieldName() == QLatin1String(field)) return i;
        ADD_FAILURE() << field << " is not shown";
        return 0;
    }
    // Moves the grid into the column of the field, as the user would.
    void Enter(const char* field) { doc->GridDados->SetSelectedIndex(Column(field)); }
    QString Status() const { return doc->SBCalculo->SimpleText(); }
};

}  // namespace

TEST_F(GridRulesFixture, EachColumnEnteredGivesItsHintAndItsHelp) {
    const QString altura = "Se preencher a 'Altura da laje' não pode especificar 'Tipo de laje'.";
    const QString tipo = "Se preencher o 'Tipo de laje' não pode especificar a 'Altura da laje'.";
    const QString continuidade =
        "Se preencher a 'Continuidade' não pode especificar Ligações aos Apoios nem Momentos Iniciais.";
    const QString ligacoes =
        "Se preencher Ligações aos Apoios não pode especificar 'Continuidade' nem Momentos Iniciais no mesmo lado.";
    struct Case {
        const char* field;
        QString hint;
        bool help;          // the field help is asked for
        bool besideEditor;  // at the editor's place, else at (-1, -1)
    };
    const Case cases[] = {
        {"Vao", "", true, true},
        {"AlturaLaje", altura, false, false},
        {"TipoLaje", tipo, false, false},
        {"Continuidade", continuidade, true, true},
        {"LigacaoApoioEsq", ligacoes, true, true},
        {"LigacaoApoioDir", ligacoes, true, true},
        {"SemiEncastraEsq", "", true, false},  // a check box has no editor to stand beside
        {"TestaVsd", "", true, false},
        {"Sobrecarga", "", true, true},
    };
    doc->GridDados->SetFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        doc->SBCalculo->SetSimpleText("antes");
        help->Calls.clear();
        Enter(c.field);
        EXPECT_EQ(Status(), c.hint);
        ASSERT_EQ(help->Calls.size(), c.help ? 1u : 0u);
        if (!c.help) continue;
        EXPECT_EQ(help->Calls[0].Campo, c.field);
        const TInplaceEdit* editor = doc->GridDados->InplaceEditor();
        const TPoint expected = c.besideEditor && editor && editor->Visible() ? editor->ClientToScreen({0, 0})
                                                                              : TPoint{-1, -1};
        EXPECT_EQ(help->Calls[0].Ponto.X, expected.X);
        EXPECT_EQ(help->Calls[0].Ponto.Y, expected.Y);
        if (c.besideEditor) {
            EXPECT_NE(expected.X, -1) << "the editor shows in this column";
        }
    }
    // Entering the grid asks for the help of its column, a check box's too.
    help->Calls.clear();
    doc->GridDadosEnter(doc->GridDados);
    ASSERT_EQ(help->Calls.size(), 1u);
    EXPECT_EQ(help->Calls[0].Campo, "Sobrecarga");
}

TEST_F(GridRulesFixture, LeavingAColumnClearsTheColumnsItExcludes) {
    struct Case {
        const char* name;
        const char* field;
        QVariant value;
        bool inserting;               // a new row being typed, not a stored one
        std::vector<const char*> cleared;
    };
    const std::vector<const char*> all = {"TipoLaje", "Continuidade", "LigacaoApoioEsq", "LigacaoApoioDir",
                                          "MomentoInicialEsq", "MomentoInicialDir"};
    const Case cases[] = {
        {"a height clears the type", "AlturaLaje", 20.0, false, {"TipoLaje"}},
        {"a height of 0 clears nothing", "AlturaLaje", 0.0, false, {}},
        {"a continuity clears the links and the moments", "Continuidade", 10.0, false,
         {"LigacaoApoioEsq", "LigacaoApoioDir", "MomentoInicialEsq", "MomentoInicialDir"}},
        {"a continuity of 0 clears nothing", "Continuidade", 0.0, false, {}},
        {"a left link clears the continuity and both moments", "LigacaoApoioEsq", "L2", false,
         {"Continuidade", "MomentoInicialEsq", "MomentoInicialDir"}},
        {"a right link too", "LigacaoApoioDir", "L2", false, {"Continuidade", "MomentoInicialEsq", "MomentoInicialDir"}},
        {"a blank link clears nothing", "LigacaoApoioDir", " ", false, {}},
        {"nothing while a new row is typed", "AlturaLaje", 20.0, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDataSet* d = doc->CDSDados;
        if (c.inserting) d->Append();
        else d->Edit();
        if (c.inserting) {
            d->FieldByName("Piso")->SetAsString("1");
            d->FieldByName("Laje")->SetAsString("L9");
        }
        for (const char* f : all) d->FieldByName(f)->SetValue(QString(f).startsWith("Ligacao") || QString(f) == "TipoLaje"
                                                                   ? QVariant("X") : QVariant(5.0));
        Enter(c.field);
        d->FieldByName(c.field)->SetValue(c.value);  // changed on this visit
        Enter("Vao");  // leaving the column
        for (const char* f : all) {
            if (QString(f) == c.field) continue;
            const bool cleared = std::find(c.cleared.begin(), c.cleared.end(), QString(f)) != c.cleared.end();
            EXPECT_EQ(d->FieldByName(f)->IsNull(), cleared) << f;
        }
        d->Cancel();
    }
}

TEST_F(GridRulesFixture, EscapeOnATypedNewRowAsksBeforeDiscardingIt) {
    doc->GridDados->SetFocus();
    Application->ProcessMessages();
    TypeKey(VK_DOWN);  // past the last row: a new row
    ASSERT_EQ(doc->CDSDados->State(), TDataSetState::dsInsert);
    TypeText("2");
    TypeKey(VK_TAB);
    TypeText("L5");
    dialogs.Calls.clear();
    dialogs.Answer(mrYes);
    TypeKey(VK_ESCAPE);  // the editor's text is the field's: the row itself
    TypeKey(VK_ESCAPE);
    EXPECT_EQ(dialogs.Texts(), QStringList{"Discard changes to this record?"});
    EXPECT_EQ(doc->CDSDados->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(doc->CDSDados->RecordCount(), 1);
}

TEST_F(GridRulesFixture, ARowDeletedFromTheGridIsAChangeTheDocumentAsksToSave) {
    AddRow(doc, {"1", "L2", 5.0, 2.0});
    AddRow(doc, {"1", "L3", 6.0, 2.0});
    const QString file = dir.filePath("tres.qzl");
    files.ChooseFile(file);
    doc->Gravar();
    ASSERT_TRUE(QFile::exists(file));
    // Ctrl+Delete typed into the editor of L2's span: the row goes once the user says OK.
    doc->CDSDados->FindKey({"1", "L2"});
    Enter("Vao");
    doc->GridDados->SetFocus();
    Application->ProcessMessages();
    ASSERT_TRUE(doc->GridDados->InplaceEditor() && doc->GridDados->InplaceEditor()->Focused());
    dialogs.Calls.clear();
    dialogs.Answer(mrOk);
    TypeKeyWith(VK_DELETE, ssCtrl);
    ASSERT_EQ(dialogs.Texts(), QStringList{"Delete record?"});
    EXPECT_EQ(doc->CDSDados->RecordCount(), 2);
    // Closing asks, and Yes writes the file without the row.
    TWatch watch(doc);
    dialogs.Calls.clear();
    dialogs.Answer(mrYes);
    doc->Close();
    Application->ProcessMessages();
    EXPECT_EQ(dialogs.Texts(), QStringList{"Quer gravar " + file + "?"});
    ASSERT_TRUE(watch.Gone);
    doc = nullptr;
    TFrmCalculo* reopened = new TFrmCalculo(Application);
    reopened->AfterConstruction();
    reopened->AbrirCalculo(file);
    QStringList lajes;
    for (reopened->CDSDados->First(); !reopened->CDSDados->Eof(); reopened->CDSDados->Next())
        lajes << reopened->CDSDados->FieldByName("Laje")->AsString();
    EXPECT_EQ(lajes, QStringList({"L1", "L3"}));
    delete reopened;
}

TEST_F(GridRulesFixture, CharactersBeyondTheBasicPlaneAreTypedSavedAndReadBackWhole) {
    // Each is one key whose text the desktop sends as two UTF-16 units, with the key code it
    // gives characters outside the keyboard's own.
    auto typeAsDesktop = [](const QString& text) {
        for (int i = 0; i < text.size(); ++i) {
            const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
            const QString typed = pair ? text.mid(i, 2) : text.mid(i, 1);
            const unsigned short vk = pair ? 0xE5 : text[i].toUpper().unicode();
            Application->PostKeyText(WM_KEYDOWN, vk, 0, typed);
            Application->PostKeyText(WM_KEYUP, vk, 0, QString());
            Application->ProcessMessages();
            if (pair) ++i;
        }
    };
    const QString piso = QString::fromUtf8("a\U0001F600"), laje = QString::fromUtf8("\U0001F600\U0001F600");
    ASSERT_EQ(piso.size(), 3);
    doc->GridDados->SetFocus();
    Application->ProcessMessages();
    TypeKey(VK_DOWN);  // a new row
    ASSERT_EQ(doc->CDSDados->State(), TDataSetState::dsInsert);
    typeAsDesktop(piso);
    TypeKey(VK_TAB, u'\t');
    typeAsDesktop(laje);
    TypeKey(VK_TAB, u'\t');
    TypeText("4");
    TypeKey(VK_UP);  // the row is posted
    ASSERT_EQ(doc->CDSDados->State(), TDataSetState::dsBrowse);
    ASSERT_TRUE(doc->CDSDados->FindKey({piso, laje}));
    const QString file = dir.filePath("largos.qzl");
    files.ChooseFile(file);
    ASSERT_TRUE(doc->Gravar());
    EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.Texts().join(u'|').toStdString();

    TFrmCalculo* reopened = new TFrmCalculo(Application);
    reopened->AfterConstruction();
    reopened->AbrirCalculo(file);
    EXPECT_TRUE(reopened->CDSDados->FindKey({piso, laje}));
    EXPECT_EQ(reopened->CDSDados->FieldByName("Piso")->AsString().toStdU32String(), piso.toStdU32String());
    EXPECT_EQ(reopened->CDSDados->FieldByName("Laje")->AsString().toStdU32String(), laje.toStdU32String());
    delete reopened;
}

TEST_F(GridRulesFixture, TheHelpGoesBesideTheCellClickedOrReachedByKey) {
    AddRow(doc, {"1", "L2", 5.0, 2.0});
    AddRow(doc, {"1", "L3", 6.0, 2.0});
    help->Show();
    TQuarzenoDBGrid* grid = doc->GridDados;
    doc->CDSDados->First();
    Enter("Piso");
    grid->SetFocus();
    Application->ProcessMessages();
    auto cellOnScreen = [&] {
        const TRect cell = grid->CellRect(grid->Col(), grid->Row());
        return grid->ClientToScreen({cell.Left, cell.Top});
    };
    auto expectHelpBesideCell = [&](const char* campo) {
        ASSERT_FALSE(help->Calls.empty());
        EXPECT_EQ(help->Calls.back().Campo, campo);
        const TPoint cell = cellOnScreen();
        EXPECT_EQ(help->Calls.back().Ponto.X, cell.X);
        EXPECT_EQ(help->Calls.back().Ponto.Y, cell.Y);
    };
    // A click into L2's span: the help is asked for beside that cell, before its editor shows.
    help->Calls.clear();
    const TRect target = grid->CellRect(grid->IndicatorOffset() + Column("Vao"), grid->Row() + 1);
    const TPoint onForm = doc->ScreenToClient(grid->ClientToScreen({target.Left + 3, target.Top + 3}));
    ClickOn(doc, onForm.X, onForm.Y);
    Application->ProcessMessages();
    ASSERT_EQ(grid->SelectedField()->FieldName(), "Vao");
    ASSERT_EQ(doc->CDSDados->FieldByName("Laje")->AsString(), "L2");
    expectHelpBesideCell("Vao");
    // Down to L3 moves it along.
    help->Calls.clear();
    TypeKey(VK_DOWN);
    ASSERT_EQ(doc->CDSDados->FieldByName("Laje")->AsString(), "L3");
    expectHelpBesideCell("Vao");
}

namespace {

// The input grid with the parameters window's heights, and the slab L1 of height 15 and a type.
struct HeightComboFixture : GridRulesFixture {
    TIsolatedDesktop desktop;
    TQuarzenoDBGrid* grid = nullptr;
    TdaDBComboBox* combo = nullptr;
    void SetUp() override {
        SetProgramDir(QStringLiteral(QUARZENO_BIN));
        FrmTabela = new TFrmTabela(Application);
        FrmTabela->AfterConstruction();
        GridRulesFixture::SetUp();
        grid = doc->GridDados;
        combo = doc->DBCBAlturaLaje;
        doc->CDSDados->Edit();
        doc->CDSDados->FieldByName("AlturaLaje")->SetAsFloat(15);
        doc->CDSDados->FieldByName("TipoLaje")->SetAsString("X");
        doc->CDSDados->Post();
        grid->SetFocus();
        Enter("AlturaLaje");
        Settle();
    }
    void TearDown() override {
        GridRulesFixture::TearDown();
        delete FrmTabela;
        FrmTabela = nullptr;
    }
    static void Settle() {
        Application->ProcessMessages();
        Application->ProcessMessages();
    }
    static void AltDown() {
        SetKeyPressed(VK_MENU, true);
        Application->PostKey(WM_SYSKEYDOWN, VK_DOWN, KF_ALTDOWN);
        Application->PostKey(WM_SYSKEYUP, VK_DOWN, KF_ALTDOWN);
        Settle();
        SetKeyPressed(VK_MENU, false);
    }
    QVariant Field(const char* name) const { return doc->CDSDados->FieldByName(QLatin1String(name))->Value(); }
    QString Column() const { return grid->SelectedField()->FieldName(); }
};

}  // namespace

TEST_F(HeightComboFixture, TheHeightComboLiesOverItsCellAndDropsTheRangesHeightsUnderIt) {
    ASSERT_TRUE(combo->Visible());
    EXPECT_EQ(combo->Parent(), grid);
    EXPECT_EQ(combo->BoundsRect(), grid->CellRect(grid->Col(), grid->Row()));
    EXPECT_EQ(GetFocus(), combo);
    EXPECT_EQ(combo->Text(), "15");
    EXPECT_EQ(combo->Items()->Text(), FrmTabela->ListaAlturas()->Text());  // not "5", "15", "25"
    EXPECT_EQ(Status(), "Se preencher a 'Altura da laje' não pode especificar 'Tipo de laje'.");

    // Alt+Down on the grid: the list drops under the cell, the document stays the active window.
    TCustomForm* active = Application->ActiveWindow();
    grid->SetFocus();
    AltDown();
    ASSERT_TRUE(combo->IsDroppedDown());
    EXPECT_EQ(GetFocus(), combo);
    EXPECT_EQ(Application->ActiveWindow(), active);
    const TRect cell = grid->CellRect(grid->Col(), grid->Row());
    const TPoint corner = grid->ClientToScreen({cell.Left, cell.Top});
    const int rows = std::min(FrmTabela->ListaAlturas()->Count(), 8);
    EXPECT_EQ(combo->ListWindow()->BoundsRect(),
              Bounds(corner.X, corner.Y + cell.Height() - 1, cell.Width(), rows * combo->ItemHeight() + 4));
    EXPECT_EQ(combo->List()->Items()->Text(), FrmTabela->ListaAlturas()->Text());
    EXPECT_EQ(combo->List()->ItemIndex(), FrmTabela->ListaAlturas()->IndexOf("15"));

    // Down moves the list's row, Enter takes it; Alt+Down toggles the list away again.
    TypeKey(VK_DOWN);
    TypeKey(VK_RETURN, u'\r');
    EXPECT_FALSE(combo->IsDroppedDown());
    EXPECT_FALSE(combo->ListWindow()->Visible());
    const QString next = FrmTabela->ListaAlturas()->Strings(FrmTabela->ListaAlturas()->IndexOf("15") + 1);
    EXPECT_EQ(combo->Text(), next);
    AltDown();
    AltDown();
    EXPECT_FALSE(combo->IsDroppedDown());
}

TEST_F(HeightComboFixture, WhatIsTypedGoesToTheComboAndEnterTabAndEscapeGoBackToTheGrid) {
    struct Case {
        const char* name;
        unsigned short key;
        QChar ch;
        QVariant height;     // AlturaLaje afterwards
        bool typeCleared;    // TipoLaje cleared by leaving the column
        const char* column;  // the grid's column afterwards
    };
    const Case cases[] = {
        {"Tab writes the height and moves on", VK_TAB, u'\t', 20.0, true, "TipoLaje"},
        {"Enter too", VK_RETURN, u'\r', 20.0, true, "TipoLaje"},
        {"Escape restores the old value", VK_ESCAPE, QChar(27), 15.0, false, "AlturaLaje"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        help->Calls.clear();
        grid->SetFocus();
        Settle();
        ASSERT_EQ(Column(), "AlturaLaje");
        ASSERT_TRUE(combo->Visible());
        TypeText("20");  // typed on the grid: the first key lands in the combo
        EXPECT_EQ(GetFocus(), combo);
        EXPECT_EQ(combo->Text(), "20");
        // The editor's help beside it; the column's hint stays.
        ASSERT_FALSE(help->Calls.empty());
        EXPECT_EQ(help->Calls.back().Campo, "AlturaLaje");
        EXPECT_EQ(help->Calls.back().Ponto.X, combo->ClientToScreen({0, 0}).X);
        EXPECT_EQ(Status(), "Se preencher a 'Altura da laje' não pode especificar 'Tipo de laje'.");
        TypeKey(c.key, c.ch);
        Settle();
        EXPECT_EQ(Field("AlturaLaje").toDouble(), c.height.toDouble());
        EXPECT_EQ(Field("TipoLaje").isNull(), c.typeCleared);
        EXPECT_EQ(Column(), c.column);
        if (c.key == VK_ESCAPE) {
            EXPECT_EQ(combo->Text(), "15");
        }
        if (doc->CDSDados->State() != TDataSetState::dsBrowse) doc->CDSDados->Cancel();
        doc->CDSDados->Edit();
        doc->CDSDados->FieldByName("AlturaLaje")->SetAsFloat(15);
        doc->CDSDados->FieldByName("TipoLaje")->SetAsString("X");
        doc->CDSDados->Post();
        Enter("Vao");
        Enter("AlturaLaje");
    }
}

namespace {

// The same slab, with the grid in the type column and its type editor over the cell.
struct TypeComboFixture : HeightComboFixture {
    TdaDBLookupCombo* lookup = nullptr;
    void SetUp() override {
        HeightComboFixture::SetUp();
        lookup = doc->DBLCTipoLaje;
        help->Calls.clear();
        Enter("TipoLaje");
        Settle();
    }
    // Types a text as the desktop delivers it: the minus with its own key code, never Insert's.
    static void TypeType(const QString& text) {
        for (QChar c : text) TypeKey(c == u'-' ? 0xBD : c.toUpper().unicode(), c);
    }
    static QVariant Height(const QString& type) {
        return FrmTabela->Tabela->Lookup("LAJE", {type}, "ESP_TOTAL");
    }
    QString NthType(int n) const {
        TDataSet* clone = doc->CDSCloneTabela;
        clone->First();
        clone->MoveBy(n);
        return clone->FieldByName("LAJE")->AsString();
    }
};

}  // namespace

TEST_F(TypeComboFixture, ATypeChosenFromTheListIsWrittenAndLeavingTheColumnGivesTheSlabItsHeight) {
    ASSERT_TRUE(lookup->Visible());
    EXPECT_EQ(lookup->Parent(), grid);
    const TRect cell = grid->CellRect(grid->Col(), grid->Row());
    EXPECT_EQ(lookup->BoundsRect(), cell);
    EXPECT_EQ(GetFocus(), lookup);
    EXPECT_EQ(Status(), "Se preencher o 'Tipo de laje' não pode especificar a 'Altura da laje'.");
    ASSERT_FALSE(help->Calls.empty());
    EXPECT_EQ(help->Calls.back().Campo, "TipoLaje");
    EXPECT_EQ(help->Calls.back().Ponto.X, lookup->ClientToScreen({0, 0}).X);
    EXPECT_EQ(help->Calls.back().Ponto.Y, lookup->ClientToScreen({0, 0}).Y);

    // Alt+Down on the grid drops the slab table's types right under the cell.
    grid->SetFocus();
    AltDown();
    ASSERT_TRUE(lookup->ListVisible());
    EXPECT_EQ(GetFocus(), lookup);
    const TPoint corner = grid->ClientToScreen({cell.Left, cell.Top});
    EXPECT_EQ(lookup->ListWindow()->Left(), corner.X);
    EXPECT_EQ(lookup->ListWindow()->Top(), corner.Y + cell.Height());
    EXPECT_EQ(lookup->List()->VisibleDataRowCount(), 8);
    TypeKey(VK_DOWN);  // the slab's "X" is no type: the first one
    EXPECT_EQ(lookup->Text(), NthType(0));
    TypeKey(VK_DOWN);
    const QString chosen = NthType(1);
    EXPECT_EQ(lookup->Text(), chosen);
    TypeKey(VK_RETURN, u'\r');
    EXPECT_FALSE(lookup->ListVisible());
    EXPECT_EQ(Field("TipoLaje").toString(), chosen);
    EXPECT_EQ(Column(), "TipoLaje");
    TypeKey(VK_RETURN, u'\r');
    Settle();
    EXPECT_EQ(Column(), "Continuidade");
    EXPECT_EQ(Field("TipoLaje").toString(), chosen);
    EXPECT_EQ(Field("AlturaLaje").toDouble(), Height(chosen).toDouble());
}

TEST_F(TypeComboFixture, ATypeTypedWithTheListNeverOpenedIsFoundByKeyAndAnUnknownOneIsRefused) {
    const QString refused = "A laje %1 não é produzida pela QUARZENO";
    const QString tenth = NthType(9);
    struct Case {
        const char* name;
        QString typed;
        QVariant type;    // TipoLaje afterwards (null: cleared)
        QVariant height;  // AlturaLaje afterwards
        QString status;
    };
    const Case cases[] = {
        {"a type of the range", tenth, tenth, Height(tenth), ""},
        {"blanks round it are no part of the type", " " + tenth + " ", " " + tenth + " ", Height(tenth), ""},
        {"an unknown type", "Q99", QVariant(), 15.0, refused.arg("Q99")},
        {"the letter case counts", tenth.toLower(), QVariant(), 15.0, refused.arg(tenth.toLower())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->CDSCloneTabela->First();  // the clone stands on another type than the one typed
        grid->SetFocus();
        Settle();
        TBeepCounter beeps;
        TypeType(c.typed);  // typed on the grid: it lands in the type editor
        EXPECT_FALSE(lookup->ListVisible());
        EXPECT_EQ(lookup->Text(), c.typed);
        lookup->DataLink()->UpdateRecord();
        doc->SBCalculo->SetSimpleText(QString());
        doc->GridDadosColExit(grid);
        EXPECT_EQ(Field("TipoLaje"), c.type);
        EXPECT_EQ(Field("AlturaLaje").toDouble(), c.height.toDouble());
        EXPECT_EQ(Status(), c.status);
        EXPECT_EQ(beeps.Count(), c.status.isEmpty() ? 0 : 1);
        doc->CDSDados->Cancel();
        Settle();
    }
    // Tab after a typed type: written, the height taken, the next column entered.
    grid->SetFocus();
    Settle();
    TypeType(tenth);
    TypeKey(VK_TAB, u'\t');
    Settle();
    EXPECT_EQ(Column(), "Continuidade");
    EXPECT_EQ(Field("TipoLaje").toString(), tenth);
    EXPECT_EQ(Field("AlturaLaje").toDouble(), Height(tenth).toDouble());
}

TEST_F(TypeComboFixture, TheListMovesOnFromTheRowATypedPrefixFound) {
    TFakeClock clock;
    clock.Ticks = 5000;
    SetClock(&clock);
    QStringList types;  // as the list shows them
    TDataSet* clone = doc->CDSCloneTabela;
    for (clone->First(); !clone->Eof(); clone->Next()) types << clone->FieldByName("LAJE")->AsString();
    const int found = types.indexOf("Q15-4 1V1");
    ASSERT_GT(found, 0);
    const int page = 8;  // the rows the list shows
    struct Case {
        const char* name;
        unsigned short key;
        int row;    // the row the key leads to, which Enter stores
        int caret;  // -1: the row's type shows in the edit; else the typed text stays, caret there
    };
    const Case cases[] = {
        {"Down", VK_DOWN, found + 1, -1},        {"Up", VK_UP, found - 1, -1},
        {"PageDown", VK_NEXT, found + page, -1}, {"PageUp", VK_PRIOR, std::max(0, found - page), -1},
        // The text is the user's to edit: Home and End move its caret and leave the list's row.
        {"Home", VK_HOME, found, 0},             {"End", VK_END, found, 3},
    };
    for (bool open : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (open ? " in the open list" : " with the prefix typed before the list opened"));
            grid->SetFocus();
            Settle();
            ASSERT_EQ(Column(), "TipoLaje");
            if (open) {
                AltDown();
                TypeType("Q15");
                clock.Advance(333);
                Settle();
            } else {
                TypeType("Q15");
                AltDown();
            }
            ASSERT_TRUE(lookup->ListVisible());
            EXPECT_EQ(lookup->List()->LookupText().toStdString(), types[found].toStdString()) << "the prefix's row is highlighted";
            TypeKey(c.key);
            Settle();
            if (c.caret < 0) {
                EXPECT_EQ(lookup->Text().toStdString(), types[c.row].toStdString());
            } else {
                EXPECT_EQ(lookup->Text(), "Q15");
                EXPECT_EQ(lookup->CaretIndex(), c.caret);
            }
            EXPECT_EQ(lookup->List()->LookupText().toStdString(), types[c.row].toStdString()) << "highlighted";
            TypeKey(VK_RETURN, u'\r');
            Settle();
            EXPECT_FALSE(lookup->ListVisible());
            EXPECT_EQ(Field("TipoLaje").toString().toStdString(), types[c.row].toStdString());
            TypeKey(VK_TAB, u'\t');
            Settle();
            EXPECT_EQ(Field("TipoLaje").toString().toStdString(), types[c.row].toStdString());
            EXPECT_EQ(Field("AlturaLaje").toDouble(), Height(types[c.row]).toDouble());
            doc->CDSDados->Cancel();
            Enter("TipoLaje");
            Settle();
        }
    }
    SetClock(nullptr);
}

TEST_F(TypeComboFixture, MovingAcrossTheHeightAndTheTypeOfAnEditedRowChangesNeither) {
    // A stored slab whose height and type disagree, so that either rule, fired, shows.
    const QString tipo = NthType(5);
    ASSERT_NE(Height(tipo).toDouble(), 20.0);
    doc->CDSDados->Edit();
    doc->CDSDados->FieldByName("AlturaLaje")->SetAsFloat(20);
    doc->CDSDados->FieldByName("TipoLaje")->SetAsString(tipo);
    doc->CDSDados->Post();
    auto clickInto = [&](const char* field) {
        const TRect cell = grid->CellRect(grid->IndicatorOffset() + GridRulesFixture::Column(field), grid->Row());
        const TPoint onForm = doc->ScreenToClient(grid->ClientToScreen({cell.Left + 3, cell.Top + 3}));
        ClickOn(doc, onForm.X, onForm.Y);
        Settle();
        ASSERT_EQ(Column(), field);
    };
    auto keys = [](unsigned short key, TShiftState shift, int times) {
        for (int i = 0; i < times; ++i) {
            TypeKeyWith(key, shift, key == VK_TAB ? QChar(u'\t') : QChar());
            Settle();
        }
    };
    struct Case {
        const char* name;
        const char* from;  // the column typed into first, which puts the row into edit
        std::function<void()> move;
        const char* to;
    };
    const Case cases[] = {
        {"Shift+Tab back to the floor", "Continuidade", [&] { keys(VK_TAB, ssShift, GridRulesFixture::Column("Continuidade")); }, "Piso"},
        {"Tab on from the loads", "Revestimento",
         [&] { keys(VK_TAB, 0, GridRulesFixture::Column("Continuidade") - GridRulesFixture::Column("Revestimento")); }, "Continuidade"},
        {"clicks through both cells", "Vao",
         [&] {
             clickInto("AlturaLaje");
             clickInto("TipoLaje");
             clickInto("AlturaLaje");
             clickInto("Continuidade");
         },
         "Continuidade"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(c.from);
        grid->SetFocus();
        Settle();
        TypeType("9");
        ASSERT_EQ(doc->CDSDados->State(), TDataSetState::dsEdit);
        c.move();
        EXPECT_EQ(Column(), c.to);
        EXPECT_EQ(doc->CDSDados->State(), TDataSetState::dsEdit);
        EXPECT_EQ(Field("AlturaLaje").toDouble(), 20.0);
        EXPECT_EQ(Field("TipoLaje").toString(), tipo);
        doc->CDSDados->Cancel();
        Settle();
    }

    // What the user changes still rules: a typed height clears the type...
    Enter("AlturaLaje");
    grid->SetFocus();
    Settle();
    TypeText("25");
    TypeKey(VK_TAB, u'\t');
    Settle();
    EXPECT_EQ(Column(), "TipoLaje");
    EXPECT_EQ(Field("AlturaLaje").toDouble(), 25.0);
    EXPECT_TRUE(Field("TipoLaje").isNull());
    // ...a type picked gives the slab its height, and moving back across both keeps the pair.
    AltDown();
    TypeKey(VK_DOWN);
    TypeKey(VK_DOWN);
    const QString picked = lookup->Text();
    TypeKey(VK_RETURN, u'\r');
    TypeKeyWith(VK_TAB, ssShift, u'\t');
    Settle();
    EXPECT_EQ(Column(), "AlturaLaje");
    EXPECT_EQ(Field("TipoLaje").toString(), picked);
    EXPECT_EQ(Field("AlturaLaje").toDouble(), Height(picked).toDouble());
    TypeKeyWith(VK_TAB, ssShift, u'\t');
    Settle();
    EXPECT_EQ(Field("TipoLaje").toString(), picked);
    EXPECT_EQ(Field("AlturaLaje").toDouble(), Height(picked).toDouble());
    doc->CDSDados->Cancel();
}

TEST_F(GridRulesFixture, UpMovesOnFromARowTheIndexMovedWhereverItWasTypedFirst) {
    // A slab typed at the end sorts to the top; renamed, it sorts between the others, and Up
    // from there reaches the slab above it.
    AddRow(doc, {"1", "L2", 5.0, 2.0});
    doc->CDSDados->Last();
    Enter("Piso");
    doc->GridDados->SetFocus();
    Application->ProcessMessages();
    TypeKey(VK_DOWN);
    ASSERT_EQ(doc->CDSDados->State(), TDataSetState::dsInsert);
    TypeText("1");
    TypeKey(VK_TAB, u'\t');
    TypeText("L0");
    TypeKey(VK_TAB, u'\t');
    TypeText("3");
    TypeKey(VK_UP);  // posted: first in the table, and Up there goes nowhere
    ASSERT_EQ(doc->CDSDados->FieldByName("Laje")->AsString(), "L0");
    TypeKeyWith(VK_TAB, ssShift, u'\t');
    TypeText("L15");
    TypeKey(VK_TAB, u'\t');
    TypeKey(VK_UP);
    Application->ProcessMessages();
    EXPECT_EQ(doc->CDSDados->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(doc->CDSDados->FieldByName("Laje")->AsString(), "L1");
    TypeKey(VK_DOWN);
    TypeKey(VK_DOWN);
    EXPECT_EQ(doc->CDSDados->FieldByName("Laje")->AsString(), "L2");
}

// A type picked from the list gives the slab its height however the user leaves the row: a
// click on another row, the wheel and Tab alike. A row only highlighted in the open list is no
// choice: leaving the row by the wheel or a click elsewhere writes nothing.
TEST_F(TypeComboFixture, ATypePickedGivesItsHeightHoweverTheRowIsLeft) {
    AddRow(doc, {"1", "L2", 5.0, 2.0});
    const QString picked = NthType(1);
    auto onForm = [&](int row, const char* field) {
        const TRect cell = grid->CellRect(grid->IndicatorOffset() + GridRulesFixture::Column(field), row);
        return doc->ScreenToClient(grid->ClientToScreen({cell.Left + 3, cell.Top + 3}));
    };
    auto clickOnL2 = [&] {
        const TPoint p = onForm(grid->Row() + 1, "Vao");
        ClickOn(doc, p.X, p.Y);
    };
    auto wheelDown = [&] {
        const TPoint p = onForm(grid->Row(), "Vao");
        MouseOn(doc, WM_MOUSEWHEEL, p.X, p.Y, static_cast<intptr_t>(static_cast<uint16_t>(-WHEEL_DELTA)) << 16);
    };
    auto tab = [] { TypeKey(VK_TAB, u'\t'); };
    struct Case {
        const char* name;
        bool chosen;  // Enter took the highlighted row
        std::function<void()> leave;
        bool leavesRow = true;
    };
    const Case cases[] = {
        {"a click on another row", true, clickOnL2},
        {"the wheel", true, wheelDown},
        {"Tab", true, tab, false},
        {"the wheel, only highlighted", false, wheelDown},
        {"a click on another row, only highlighted", false, clickOnL2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->CDSDados->First();
        Enter("Vao");
        Enter("TipoLaje");
        grid->SetFocus();
        Settle();
        ASSERT_EQ(Field("Laje").toString(), "L1");
        AltDown();
        TypeKey(VK_DOWN);
        TypeKey(VK_DOWN);
        ASSERT_EQ(lookup->Text(), picked);
        if (c.chosen) TypeKey(VK_RETURN, u'\r');
        c.leave();
        Settle();
        EXPECT_FALSE(lookup->ListVisible());
        if (!c.leavesRow) {
            doc->CDSDados->Post();  // Tab only leaves the cell
        } else {
            EXPECT_EQ(doc->CDSDados->State(), TDataSetState::dsBrowse);
            EXPECT_EQ(Field("Laje").toString(), "L2");
        }
        ASSERT_TRUE(doc->CDSDados->FindKey({"1", "L1"}));
        EXPECT_EQ(Field("TipoLaje").toString(), c.chosen ? picked : "X");
        EXPECT_EQ(Field("AlturaLaje").toDouble(), c.chosen ? Height(picked).toDouble() : 15.0);
        doc->CDSDados->Edit();
        doc->CDSDados->FieldByName("AlturaLaje")->SetAsFloat(15);
        doc->CDSDados->FieldByName("TipoLaje")->SetAsString("X");
        doc->CDSDados->Post();
    }
}

// A type and names pasted from elsewhere with blanks around them: the type still gives the
// height, every name is stored without its blanks, and the run designs the slab with that type.
TEST_F(TypeComboFixture, ATypeAndNamesPastedWithBlanksAreStoredTrimmedAndTheRunDesignsTheSlab) {
    if (!FrmEnquantoCalcula) {
        FrmEnquantoCalcula = new TFrmEnquantoCalcula(Application);
        FrmEnquantoCalcula->AfterConstruction();
    }
    const QString type = NthType(9);
    auto paste = [](const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        TypeKeyWith('A', ssCtrl);
        TypeKeyWith('V', ssCtrl);
        Settle();
    };
    ASSERT_EQ(GetFocus(), lookup);
    paste(" " + type + " \n");
    TypeKey(VK_TAB, u'\t');
    Settle();
    EXPECT_EQ(Field("AlturaLaje").toDouble(), Height(type).toDouble());
    for (const char* field : {"Piso", "Laje"}) {
        Enter(field);
        grid->SetFocus();
        Settle();
        TypeKey(VK_F2);
        paste(field == QStringLiteral("Piso") ? "  Cave\t" : " L9 ");
    }
    TypeKey(VK_DOWN);
    Settle();
    ASSERT_TRUE(doc->CDSDados->FindKey({"Cave", "L9"}));
    EXPECT_EQ(Field("TipoLaje").toString(), type);
    EXPECT_EQ(Field("AlturaLaje").toDouble(), Height(type).toDouble());
    dialogs.Calls.clear();
    doc->CalcularLajes(doc->Simples1);
    EXPECT_EQ(doc->SBCalculo->SimpleText(), "Cálculo terminado.");
    ASSERT_TRUE(doc->CDSCalculo1->FindKey({"Cave", "L9"}));
    EXPECT_EQ(doc->CDSCalculo1->FieldByName("TipoLaje")->AsString(), type);
    for (const QString& text : dialogs.Texts()) EXPECT_FALSE(text.contains(type)) << text.toStdString();
}

// The wheel over an open list scrolls it, as its scroll bar's arrows do, and chooses nothing:
// the editor's text and the cell stay as they were.
TEST_F(TypeComboFixture, TheWheelOverAnOpenListScrollsItWithoutChoosing) {
    auto wheel = [](TCustomForm* list, int turns) {
        MouseOn(list, WM_MOUSEWHEEL, 5, 5, static_cast<intptr_t>(static_cast<uint16_t>(-turns * WHEEL_DELTA)) << 16);
        Settle();
    };
    // The type list: its first row moves down the range.
    auto topType = [&] {
        TdaGridDataLink* link = lookup->List()->DataLink();
        const int keep = link->ActiveRecord();
        link->SetActiveRecord(0);
        const QString type = doc->CDSCloneTabela->FieldByName("LAJE")->AsString();
        link->SetActiveRecord(keep);
        return type;
    };
    grid->SetFocus();
    Settle();
    AltDown();
    ASSERT_TRUE(lookup->ListVisible());
    const QString text = lookup->Text(), top = topType();
    wheel(lookup->ListWindow(), 1);
    EXPECT_TRUE(lookup->ListVisible());
    EXPECT_NE(topType(), top);
    EXPECT_EQ(lookup->Text(), text);
    wheel(lookup->ListWindow(), -1);
    EXPECT_EQ(topType(), top);
    TypeKey(VK_ESCAPE, QChar(27));
    Settle();
    EXPECT_EQ(Field("TipoLaje").toString(), "X");

    // The height list, shorter than the range's heights: its first item moves on.
    Enter("AlturaLaje");
    grid->SetFocus();
    Settle();
    combo->SetDropDownCount(4);
    AltDown();
    ASSERT_TRUE(combo->IsDroppedDown());
    EXPECT_EQ(combo->List()->TopIndex(), 0);
    wheel(combo->ListWindow(), 1);
    EXPECT_TRUE(combo->IsDroppedDown());
    EXPECT_GT(combo->List()->TopIndex(), 0);
    EXPECT_EQ(combo->Text(), "15");
    TypeKey(VK_ESCAPE, QChar(27));
    Settle();
    EXPECT_EQ(Field("AlturaLaje").toDouble(), 15.0);
}
