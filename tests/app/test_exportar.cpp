// The export command: the main window's link to the spreadsheet and the document's worksheet,
// written by the built-in spreadsheet and read back from its .xlsx file.
#include "app/enquantocalcula.h"
#include "app/main.h"
#include "app/tabela.h"
#include "apptestutil.h"
#include "engine/calculo.h"
#include "exceltestutil.h"
#include "tests/platform/sys/xlsxread.h"
#include "tests/platform/ui/uitestutil.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The built-in spreadsheet, telling of each request for its status: of each wait of the export.
struct TWatchedSpreadsheet : IDdeServer {
    // Held by reference, so the built-in spreadsheet must outlive the watcher; Waits counts Status
    // requests over every link it has handed out.
    TSpreadsheetServer& Server;
    int Waits = 0;
    std::function<void(int wait)> OnWait;
    explicit TWatchedSpreadsheet(TSpreadsheetServer& server) : Server(server) {}

    // Wraps each link the inner server grants; when the inner server refuses, so does this one.
    std::unique_ptr<IDdeServerLink> Connect(const TDdeLinkRequest& request, std::function<void()> closed) override {
        struct TLink : IDdeServerLink {
            std::unique_ptr<IDdeServerLink> Inner;
            TWatchedSpreadsheet& Owner;
            TLink(std::unique_ptr<IDdeServerLink> inner, TWatchedSpreadsheet& owner) : Inner(std::move(inner)), Owner(owner) {}
            bool Busy() const override { return Inner->Busy(); }
            std::optional<QByteArray> Request(const QString& item) override {
                // The count is raised before the callback, so the first Status request reports 1,
                // and the callback runs before the inner server answers.
                if (item == u"Status" && Owner.OnWait) Owner.OnWait(++Owner.Waits);
                return Inner->Request(item);
            }
            bool Execute(const QString& macro, bool wait) override { return Inner->Execute(macro, wait); }
        };
        std::unique_ptr<IDdeServerLink> inner = Server.Connect(request, std::move(closed));
        return inner ? std::make_unique<TLink>(std::move(inner), *this) : nullptr;
    }
};

struct ExportFixture : ::testing::Test {
    TAppSurroundings env{QStringLiteral(QUARZENO_BIN)};
    TFakeDialogs& dialogs = env.Dialogs;
    TFakeCommonDialogs common;
    TSpreadsheetDesktop desktop;

    // The common dialog service is set before the main window opens, the global table and progress
    // forms are created next, and the built-in spreadsheet answers last.
    void SetUp() override {
        SetCommonDialogService(&common);
        AbreJanelaPrincipal();
        FrmTabela = new TFrmTabela(nullptr);
        FrmTabela->AfterConstruction();
        FrmEnquantoCalcula = new TFrmEnquantoCalcula(nullptr);
        FrmEnquantoCalcula->AfterConstruction();
        desktop.AnswerWithBuiltIn();
    }
    // The forms are deleted and their globals set to null before the main window closes, so
    // nothing is left pointing at freed forms; then the dialog service is unset.
    void TearDown() override {
        delete FrmEnquantoCalcula;
        delete FrmTabela;
        FrmEnquantoCalcula = nullptr;
        FrmTabela = nullptr;
        FechaJanelaPrincipal();
        SetCommonDialogService(nullptr);
    }

    TFrmCalculo* NewDocument() {
        FrmPrincipal->Novo1Click(nullptr);
        return FrmPrincipal->Documento();
    }
    // Runs the export as the menu item would, with Excel1 as the sender.
    void Export() { FrmPrincipal->ExcelClick(FrmPrincipal->Excel1); }
    // The one workbook the export wrote.
    TXlsxSheet Sheet() const {
        const QStringList files = desktop.BuiltIn.WrittenFiles();
        EXPECT_EQ(files.size(), 1);
        return ReadXlsx(files.value(0));
    }
    // Only the visible fields, in field order, which is also the order of the sheet's columns.
    static std::vector<TField*> Visible(TDataSet* t) {
        std::vector<TField*> fields;
        for (int i = 0; i < t->FieldCount(); ++i)
            if (t->Fields(i)->Visible()) fields.push_back(t->Fields(i));
        return fields;
    }
    // The records of a table against rows from the given one: texts as they are, numbers in full,
    // and an empty cell where the field is empty.
    static void ExpectRecords(const TXlsxSheet& sheet, TDataSet* t, int firstRow, const std::vector<TField*>& fields) {
        int row = firstRow;
        // The sheet row moves on with each record, and column c + 1 is used because the sheet's
        // columns count from 1.
        for (t->First(); !t->Eof(); t->Next(), ++row) {
            for (size_t c = 0; c < fields.size(); ++c) {
                TField* f = fields[c];
                const TXlsxCell* cell = sheet.At(row, static_cast<int>(c) + 1);
                const std::string where = f->FieldName().toStdString() + " row " + std::to_string(row);
                if (f->IsNull()) {
                    EXPECT_EQ(cell, nullptr) << where << " holds " << (cell ? cell->Value.toStdString() : "");
                    continue;
                }
                // Any field not of float type is compared as the text it shows.
                if (f->DataType() != TFieldType::ftFloat) {
                    EXPECT_EQ(cell ? cell->Value : QString(), f->AsString()) << where;
                    continue;
                }
                ASSERT_TRUE(cell) << where;
                EXPECT_FALSE(cell->IsText) << where;
                // The file keeps 16 significant digits.
                EXPECT_NEAR(cell->Value.toDouble(), f->AsFloat(), 1e-14 * std::max(1.0, std::abs(f->AsFloat()))) << where;
                EXPECT_EQ(cell->NumberFormat, "#,###,###,##0.0#") << where;
                EXPECT_EQ(cell->Font.Size, 8) << where;
                EXPECT_FALSE(cell->Font.Bold) << where;
            }
        }
    }
    // The fixed rows of the sheet, and what the command leaves behind it.
    void ExpectTitleBlock(const TXlsxSheet& sheet, const QString& caption, const QString& page) {
        ASSERT_TRUE(sheet.Read);
        EXPECT_EQ(sheet.At(1, 1), nullptr);  // "Table not ready" is gone
        EXPECT_EQ(sheet.Row(1), QStringList({"DimQUARZENO"}));
        EXPECT_EQ(sheet.Row(2), QStringList({caption}));
        EXPECT_EQ(sheet.Row(3), QStringList({"Página: " + page}));
        // Row 1 column 1 is empty and the titles sit in column 2, in bold at size 10, while the
        // labels of row 4 are bold at size 8.
        for (int row = 1; row <= 3; ++row) {
            EXPECT_TRUE(sheet.At(row, 2)->Font.Bold);
            EXPECT_EQ(sheet.At(row, 2)->Font.Size, 10);
        }
        EXPECT_TRUE(sheet.At(4, 1)->Font.Bold);
        EXPECT_EQ(sheet.At(4, 1)->Font.Size, 8);
        // Widths are floored before comparing: columns 1 and 18 are 7, column 3 is 15, and no
        // width is set past column 18.
        EXPECT_EQ(std::floor(sheet.Widths.at(1)), 7);
        EXPECT_EQ(std::floor(sheet.Widths.at(3)), 15);
        EXPECT_EQ(std::floor(sheet.Widths.at(18)), 7);
        EXPECT_EQ(sheet.Widths.count(19), 0u);
        EXPECT_EQ(Screen->Cursor(), crDefault);
        EXPECT_FALSE(FrmPrincipal->Excel->Connected());
        const QString file = desktop.BuiltIn.WrittenFiles().value(0);
        // The written workbook is launched twice, first under the name "Excel" and then with an
        // empty program name.
        EXPECT_EQ(desktop.Launcher.Launches, std::vector<TLaunch>({{"Excel", {file}}, {"", {file}}}));
    }
    QStringList Messages() const { return dialogs.Texts(); }
};

}  // namespace

TEST_F(ExportFixture, TheInputPageGoesOutRecordByRecord) {
    TFrmCalculo* doc = NewDocument();
    // The records go in out of index order. The second has a slab name with quotes and bracket
    // characters that end a macro, and the third has no height but a text in the last field.
    doc->CDSDados->AppendRecord({"2", "L1", 5.0, 2.0, 1.5, 1.0});
    doc->CDSDados->AppendRecord({"1", "L\"2\")]", 4.35, 2.0, 1.5, 1.0, 22.0});
    doc->CDSDados->AppendRecord({"1", "L1", 3.1234567, 2.5, 1.25, 0.75, {}, "T-17"});
    ASSERT_TRUE(dialogs.Calls.empty());
    Export();
    // No dialog may appear; on failure the messages shown are printed.
    EXPECT_TRUE(dialogs.Calls.empty()) << Messages().join(" | ").toStdString();
    const TXlsxSheet sheet = Sheet();
    ExpectTitleBlock(sheet, doc->Caption(), "Dados");

    const std::vector<TField*> fields = Visible(doc->CDSDados);
    ASSERT_EQ(fields.size(), 18u);  // the two initial moments and the steel grade are hidden
    const QStringList labels = sheet.Row(4);
    ASSERT_EQ(labels.size(), 18);
    EXPECT_EQ(labels.mid(0, 3), QStringList({"Piso", "Laje", "Vão (m)"}));
    EXPECT_EQ(labels[6], "Altura da Laje (cm)");
    EXPECT_FALSE(labels.contains("Momento Inicial Esq. (kNm)"));
    // Every label is written without a tilde.
    for (const QString& l : labels) EXPECT_FALSE(l.contains('~')) << l.toStdString();

    // Three records from row 5 end at row 7.
    EXPECT_EQ(sheet.LastRow(), 7);
    ExpectRecords(sheet, doc->CDSDados, 5, fields);
    EXPECT_EQ(sheet.Text(5, 2), "L\"2\")]");  // index order: floor, then slab; the quotes are its own
    EXPECT_EQ(sheet.Text(6, 2), "L1");
    EXPECT_EQ(sheet.Text(7, 1), "2");
    EXPECT_EQ(sheet.Text(5, 3), "4.35");  // unrounded
    EXPECT_EQ(sheet.Text(6, 3), "3.1234567");
    // A typed height is a number; where none is typed, and where no deflection limit is, the
    // cell is empty, not a height or a limit of 0.
    ASSERT_NE(sheet.At(5, 7), nullptr);
    EXPECT_FALSE(sheet.At(5, 7)->IsText);
    EXPECT_EQ(sheet.At(5, 7)->Value, "22");
    EXPECT_EQ(sheet.At(6, 7), nullptr);
    EXPECT_EQ(sheet.At(7, 7), nullptr);
    // indexOf counts from 0, so adding 1 gives the sheet column; a missing label gives 0 and fails
    // the assertion.
    const int flecha = static_cast<int>(labels.indexOf("Flecha (cm)")) + 1;
    ASSERT_GT(flecha, 0);
    for (int row = 5; row <= 7; ++row) EXPECT_EQ(sheet.At(row, flecha), nullptr) << row;
    // Export leaves the data set's controls enabled again.
    EXPECT_FALSE(doc->CDSDados->ControlsDisabled());
}

TEST_F(ExportFixture, AWorkbookNoProgramOpensIsNamedToTheUser) {
    // The program's own spreadsheet, on a desktop where nothing opens a workbook.
    TSpreadsheetServer& programs = BuiltInSpreadsheet();
    programs.SetFolder(desktop.Folder.path());
    desktop.Services.Register("Excel", &programs);
    // Nothing opens the written workbook, so the message names the file, with native path
    // separators.
    desktop.Launcher.OpensDocuments = false;
    TFrmCalculo* doc = NewDocument();
    doc->CDSDados->AppendRecord({"1", "L1", 5.0, 2.0, 1.5, 1.0});
    Export();
    programs.SetFolder(QString());
    ASSERT_EQ(programs.WrittenFiles().size(), 1);
    EXPECT_EQ(Messages(), QStringList({QStringLiteral("A folha foi gravada no ficheiro %1, mas não há nenhum "
                                                      "programa de folhas de cálculo que a abra.")
                                           .arg(QDir::toNativeSeparators(programs.WrittenFiles().value(0)))}));
}

TEST_F(ExportFixture, AResultPageAddsTheChosenTypesBlock) {
    TFrmCalculo* doc = NewDocument();
    doc->CDSDados->AppendRecord({"1", "L1", 4.35, 2.0, 1.5, 1.0});
    doc->CDSDados->AppendRecord({"1", "L2", 5.2, 3.0, 1.5, 1.0});
    doc->CalcularLajes(doc->Cross1);
    ASSERT_TRUE(dialogs.Calls.empty()) << Messages().join(" | ").toStdString();
    doc->ts->SetActivePage(doc->Calculo4);
    Export();
    const TXlsxSheet sheet = Sheet();
    // Calculo4's caption on the page line is "+ Flecha < Vão/400".
    ExpectTitleBlock(sheet, doc->Caption(), "+ Flecha < Vão/400");

    TClientDataSet* t = doc->CDSCalculo4;
    const std::vector<TField*> fields = Visible(t);
    ASSERT_EQ(sheet.Row(4).size(), 29);
    EXPECT_EQ(sheet.Row(4).mid(13, 4),
              QStringList({"Flecha (cm)", "Factor Cor. Flecha LP (cm)", "Flecha Longo Prazo (cm)", "Flecha Vão/400 (cm)"}));
    ExpectRecords(sheet, t, 5, fields);

    // With n = 2 the records fill rows 5 and 6, row 7 is blank, row 8 holds the block's labels and
    // rows 9 and 10 its records, so the last row is 6 + 2n = 10.
    const int n = t->RecordCount();
    ASSERT_EQ(n, 2);
    EXPECT_EQ(sheet.Row(5 + n), QStringList());
    EXPECT_EQ(sheet.Row(6 + n), QStringList({"Piso", "Laje", "Tipo Laje", "Peso Próprio", "Mrd", "Vrd", "Mfctk", "EI",
                                             "Lâmina Comp."}));
    EXPECT_TRUE(sheet.At(6 + n, 9)->Font.Bold);
    std::vector<TField*> block;
    for (const char* name : {"Piso", "Laje", "TipoLaje", "DH_P_PROPRIO", "DH_Mrd", "DH_Vrd", "DH_Mfctk", "DH_EI", "Lc"})
        block.push_back(t->FieldByName(name));
    ExpectRecords(sheet, t, 7 + n, block);
    EXPECT_NE(sheet.Text(7 + n, 3), "");  // a type was chosen
    EXPECT_EQ(sheet.LastRow(), 6 + 2 * n);
    // Simple slabs of continuity 8 have no support steel and, here, no solid zone: their cells
    // are empty, not sections and lengths of 0.
    for (const char* label : {"Secção Apoio Esq. (cm2)", "Secção Apoio Dir. (cm2)", "Maciçamento Apoio Esq.",
                              "Maciçamento Apoio Dir."}) {
        const int c = static_cast<int>(sheet.Row(4).indexOf(QString::fromUtf8(label))) + 1;
        ASSERT_GT(c, 0) << label;
        for (int row = 5; row < 5 + n; ++row) EXPECT_EQ(sheet.At(row, c), nullptr) << label << " row " << row;
    }
}

TEST_F(ExportFixture, AnEmptyTableGivesTheTitlesOnly) {
    TFrmCalculo* doc = NewDocument();
    Export();
    // An empty table leaves the three title rows and the labels, ending at row 4.
    EXPECT_EQ(Sheet().LastRow(), 4);
    ExpectTitleBlock(Sheet(), doc->Caption(), "Dados");

    doc->CalcularLajes(doc->Cross1);
    doc->ts->SetActivePage(doc->Calculo1);
    // The launches are cleared so only the second export's are recorded.
    desktop.Launcher.Launches.clear();
    Export();
    const QStringList files = desktop.BuiltIn.WrittenFiles();
    ASSERT_EQ(files.size(), 2);
    const TXlsxSheet sheet = ReadXlsx(files[1]);
    EXPECT_EQ(sheet.LastRow(), 6);  // and on a result page the block's title row
    EXPECT_EQ(sheet.Row(5), QStringList());
    EXPECT_EQ(sheet.Row(6).size(), 9);
}

TEST_F(ExportFixture, AWindowThatIsNoDocumentStillConnects) {
    // The fake server answers, so each connection is counted.
    desktop.AnswerWithFake();
    // With no child window at all there is nothing to export.
    delete FrmTabela;
    FrmTabela = nullptr;
    ASSERT_EQ(FrmPrincipal->ActiveMDIChild(), nullptr);
    Export();
    EXPECT_EQ(Messages(), QStringList({"Não está nenhuma janela seleccionada."}));
    EXPECT_EQ(dialogs.Calls[0].Type, mtInformation);
    // Nothing was exported and no connection was made.
    EXPECT_TRUE(desktop.Fake.Connects.empty());
    dialogs.Calls.clear();
    FrmTabela = new TFrmTabela(nullptr);
    FrmTabela->AfterConstruction();
    // ParametrosClick makes the table form the active child.
    FrmPrincipal->ParametrosClick(nullptr);
    ASSERT_EQ(FrmPrincipal->ActiveMDIChild(), FrmTabela);
    Export();
    ASSERT_EQ(dialogs.Calls.size(), 1u);
    EXPECT_EQ(dialogs.Calls[0].Kind, dcShowMessage);
    EXPECT_EQ(dialogs.Calls[0].Text, "Ainda não preparado para exportar janelas TFrmTabela");
    // The link is made once and left with no link open and no macro sent.
    EXPECT_EQ(desktop.Fake.Connects.size(), 1u);
    EXPECT_EQ(desktop.Fake.OpenLinks(), 0);
    EXPECT_TRUE(desktop.Fake.Executes.empty());
}

TEST_F(ExportFixture, AConnectionThatFailsAsksForTheProgramOnce) {
    // Nothing answers under the spreadsheet's service name, so the connection fails.
    desktop.Services.Unregister("Excel");
    NewDocument();
    const QString failed = "Erro ao abrir o Excel. Verifique que o Excel está instalado.";
    // The path is asked for once; cancelling it gives the error message, leaves the program name
    // as "Excel" and restores the cursor.
    dialogs.CancelInput();
    Export();
    ASSERT_EQ(dialogs.Calls.size(), 2u);
    EXPECT_EQ(dialogs.Calls[0].Kind, dcInputQuery);
    EXPECT_EQ(dialogs.Calls[0].Caption, "O Microsoft Excel não foi encontrado");
    EXPECT_EQ(dialogs.Calls[0].Text, "Especifique o caminho para o Excel");
    EXPECT_EQ(dialogs.Calls[0].Value, "");
    EXPECT_EQ(dialogs.Calls[1].Text, failed);
    EXPECT_EQ(dialogs.Calls[1].Type, mtError);
    EXPECT_EQ(dialogs.Calls[1].Buttons, mbOK);
    EXPECT_EQ(FrmPrincipal->Excel->ExeName(), "Excel");
    EXPECT_EQ(Screen->Cursor(), crDefault);

    // A path typed in that does not answer either: the second failure is reported.
    dialogs.Calls.clear();
    dialogs.AnswerInput("/opt/nada/folhas");
    Export();
    EXPECT_EQ(Messages(), QStringList({"Especifique o caminho para o Excel", failed}));
    // The typed path becomes the program name even though it failed.
    EXPECT_EQ(FrmPrincipal->Excel->ExeName(), "/opt/nada/folhas");

    // A program typed in that starts and answers: the export goes on.
    dialogs.Calls.clear();
    dialogs.AnswerInput("folhas");
    // The launcher knows the typed program, and starting it makes the fake answer.
    desktop.Launcher.Programs = {"folhas"};
    desktop.Launcher.OnStart = [this](const TLaunch&) { desktop.AnswerWithFake(); };
    Export();
    EXPECT_EQ(Messages(), QStringList({"Especifique o caminho para o Excel"}));
    // Macro 0 is the minimize that opens a new sheet, so macro 1 is the new workbook.
    EXPECT_EQ(desktop.Macros().value(1), "[NEW(1)]");
    EXPECT_EQ(desktop.Macros().last(), "[APP.RESTORE()]");
    EXPECT_FALSE(FrmPrincipal->Excel->Connected());
}

TEST_F(ExportFixture, ALinkErrorEndsTheExportAndPutsEverythingBack) {
    desktop.AnswerWithFake();
    TFrmCalculo* doc = NewDocument();
    doc->CDSDados->AppendRecord({"1", "L1", 4.0, 2.0});
    struct Case {
        std::function<void()> script;
        const char* message;
    };
    const Case cases[] = {
        {[this] { desktop.Fake.Refused = {R"([COLUMN.WIDTH(7,"C1:C18")])"}; },
         R"("[COLUMN.WIDTH(7,"C1:C18")]" not accepted by Excel)"},
        {[this] {
             desktop.Fake.Refused.clear();
             desktop.Fake.Replies.clear();
             desktop.Fake.Reply("Status", {"Busy"});
             desktop.Fake.OnRequest = [this](const QString&) { desktop.Clock.Advance(3000); };
         },
         "Excel did not become ready within 10 seconds"},
    };
    for (const Case& c : cases) {
        c.script();
        try {
            Export();
            ADD_FAILURE() << "the export went through";
        } catch (const ExcelError& e) {
            // The link's error comes out of Export unchanged.
            EXPECT_EQ(e.Message(), c.message);
        }
        // After either failure the cursor is restored, the link is closed, the data set's controls
        // are enabled and no link is left open.
        EXPECT_EQ(Screen->Cursor(), crDefault);
        EXPECT_FALSE(FrmPrincipal->Excel->Connected());
        EXPECT_FALSE(doc->CDSDados->ControlsDisabled());
        EXPECT_EQ(desktop.Fake.OpenLinks(), 0);
    }
    // The command is there again for the next try.
    desktop.Fake.Replies.clear();
    desktop.Fake.Reply("Status", {"Ready"});
    desktop.Fake.Executes.clear();
    Export();
    EXPECT_EQ(desktop.Macros().last(), "[APP.RESTORE()]");
}

TEST_F(ExportFixture, WindowsClosedWhileTheExportWaitsCloseAfterIt) {
    desktop.AnswerWithFake();
    TFrmCalculo* doc = NewDocument();
    doc->CDSDados->AppendRecord({"1", "L1", 4.0, 2.0});
    doc->CDSDados->AppendRecord({"1", "L2", 4.0, 2.0});
    int requests = 0;
    // The first wait closes the document, the second quits the program and the third starts the
    // export again, each followed by message processing.
    desktop.Fake.OnRequest = [&](const QString&) {
        ++requests;
        if (requests == 1) doc->Close();                    // the document
        if (requests == 2) FrmPrincipal->Sair1Click(nullptr);  // the whole program
        if (requests == 3) Export();                        // and the export again
        Application->ProcessMessages();
    };
    Export();
    EXPECT_EQ(requests, 3);  // one wait after the new sheet, one per record
    EXPECT_TRUE(dialogs.Calls.empty());
    EXPECT_FALSE(Application->Terminated());
    // The nested export started no second workbook, the quit did not end the application and the
    // document is still open.
    EXPECT_EQ(desktop.Macros().count("[NEW(1)]"), 1);
    EXPECT_EQ(desktop.Macros().last(), "[APP.RESTORE()]");
    EXPECT_EQ(FrmPrincipal->Documento(), doc);

    // Once the export is over, the document closes as it was asked to.
    const QString caption = doc->Caption();
    // The queued No answers the save prompt raised once the deferred close runs.
    dialogs.Answer(mrNo);
    Application->ProcessMessages();
    EXPECT_EQ(Messages(), QStringList({"Quer gravar " + caption + "?"}));
    EXPECT_EQ(FrmPrincipal->Documento(), nullptr);
}

namespace {

// The texts expected when a calculation or an edit is asked for during the export.
const QString kCalculoRecusado = "O cálculo não foi feito porque uma tabela deste cálculo está a ser exportada para a "
                                 "folha de cálculo. Calcule de novo quando a exportação terminar.";
const QString kAlteracaoRecusada =
    "Os dados não podem ser alterados enquanto uma tabela deste cálculo é exportada para a folha de cálculo.";

// Four slabs calculated, exported while the user goes on working: what the user asks for on the
// wait after the second record is refused and said, and the worksheet comes out whole.
struct ExportWhileWorking : ExportFixture {
    // Wraps the built-in spreadsheet; SetUp registers it under the service name after the base
    // setup, so the export's waits are counted through it.
    TWatchedSpreadsheet watched{desktop.BuiltIn};
    TFrmCalculo* doc = nullptr;
    void SetUp() override {
        ExportFixture::SetUp();
        desktop.Services.Register("Excel", &watched);
        doc = NewDocument();
        // Four slabs on floor 1, each with a span of 4.5.
        for (const char* laje : {"L1", "L2", "L3", "L4"}) doc->CDSDados->AppendRecord({"1", laje, 4.5, 2.0, 1.5, 1.0});
        doc->CalcularLajes(doc->Cross1);
        ASSERT_TRUE(dialogs.Calls.empty()) << Messages().join(" | ").toStdString();
        // Hides the progress form, so the later check that it stays hidden shows that the refused
        // calculations never opened it.
        FrmEnquantoCalcula->BtnOKClick(nullptr);
    }
    // One wait after the new sheet, then one per record.
    void DuringTheThirdWait(std::function<void()> user) {
        // The callback keeps its own copy of user, since it runs after this method returns. Wait 1
        // follows the new sheet and wait 2 the first record, so wait 3 comes after the second
        // record.
        watched.OnWait = [user](int wait) {
            if (wait == 3) user();
        };
    }
    // The tool bar's calculate button, clicked as the user clicks it.
    static void ClickCalcular() {
        TSpeedItem* item = FrmPrincipal->BtnCalcula;
        // A point inside the button, turned into the main window's client coordinates; the move is
        // posted, then the press and release are sent there.
        const TPoint p = FrmPrincipal->ScreenToClient(item->Button()->ClientToScreen(Point(12, 11)));
        Application->PostMouse(FrmPrincipal, WM_MOUSEMOVE, p.X, p.Y, 0);
        MouseOn(FrmPrincipal, WM_LBUTTONDOWN, p.X, p.Y, MK_LBUTTON);
        MouseOn(FrmPrincipal, WM_LBUTTONUP, p.X, p.Y);
    }
    // The field's index among the grid's fields, or -1 when the grid has no such field.
    int Column(const char* field) const {
        for (int i = 0; i < doc->GridDados->FieldCount(); ++i)
            if (doc->GridDados->Fields(i)->FieldName() == QLatin1String(field)) return i;
        return -1;
    }
    // The table's records, field by field as text.
    static QStringList Snapshot(TDataSet* t) {
        QStringList rows;
        for (t->First(); !t->Eof(); t->Next()) {
            QStringList row;
            for (int i = 0; i < t->FieldCount(); ++i) row << t->Fields(i)->AsString();
            rows << row.join('|');
        }
        return rows;
    }
};

}  // namespace

TEST_F(ExportWhileWorking, ACalculationAskedForIsRefusedAndTheSheetComesOutWhole) {
    doc->ts->SetActivePage(doc->Calculo4);
    TClientDataSet* t = doc->CDSCalculo4;
    const QStringList before = Snapshot(t);
    DuringTheThirdWait([] {
        TypeKey(VK_F10);
        TypeKey(VK_F5);
        ClickCalcular();
    });
    Export();
    // F10, F5 and the button are each refused with the same information message.
    EXPECT_EQ(Messages(), QStringList({kCalculoRecusado, kCalculoRecusado, kCalculoRecusado}));
    for (const TDialogCall& c : dialogs.Calls) EXPECT_EQ(c.Type, mtInformation);
    EXPECT_FALSE(FrmEnquantoCalcula->Visible());
    EXPECT_EQ(Snapshot(t), before);

    const TXlsxSheet sheet = Sheet();
    ExpectTitleBlock(sheet, doc->Caption(), "+ Flecha < Vão/400");
    ExpectRecords(sheet, t, 5, Visible(t));
    std::vector<TField*> block;
    for (const char* name : {"Piso", "Laje", "TipoLaje", "DH_P_PROPRIO", "DH_Mrd", "DH_Vrd", "DH_Mfctk", "DH_EI", "Lc"})
        block.push_back(t->FieldByName(name));
    // With 4 records in rows 5 to 8 and a blank row 9, the block's labels are in row 10 and its
    // records start at row 11, ending at row 14 = 6 + 2 × 4.
    ExpectRecords(sheet, t, 11, block);
    EXPECT_EQ(sheet.LastRow(), 14);
    EXPECT_EQ(sheet.Text(14, 2), "L4");

    // The export over, the same key calculates again.
    dialogs.Calls.clear();
    // With the export over, F10 calculates again and shows the progress form ending with its final
    // line.
    TypeKey(VK_F10);
    EXPECT_TRUE(dialogs.Calls.empty()) << Messages().join(" | ").toStdString();
    EXPECT_TRUE(FrmEnquantoCalcula->Visible());
    EXPECT_EQ(FrmEnquantoCalcula->Output->Lines()->Strings(FrmEnquantoCalcula->Output->Lines()->Count() - 1),
              "Cálculo terminado.");
}

TEST_F(ExportWhileWorking, AnInputEditIsRefusedAndTheSheetComesOutWhole) {
    doc->ts->SetActivePage(doc->Dados);
    TClientDataSet* t = doc->CDSDados;
    const QStringList before = Snapshot(t);
    QStringList status;
    dialogs.Answer(mrOk);  // the deletion is asked for, then refused
    DuringTheThirdWait([&] {
        doc->GridDados->SetFocus();
        doc->GridDados->SetSelectedIndex(Column("Vao"));
        struct Key {
            unsigned short vk;
            TShiftState shift;
            QChar ch;
        };
        // A figure typed over the span and entered, a move down (the grid's own), a new row, and
        // the row deleted.
        const Key keys[] = {
            {'9', 0, u'9'}, {VK_RETURN, 0, u'\r'}, {VK_DOWN, 0, {}}, {VK_INSERT, 0, {}}, {VK_DELETE, ssCtrl, {}}};
        for (const Key& k : keys) {
            doc->SBCalculo->SetSimpleText(QString());
            TypeKeyWith(k.vk, k.shift, k.ch);
            status << doc->SBCalculo->SimpleText();
        }
    });
    Export();
    // Typing a figure, inserting and deleting are refused; Return and the move down leave the
    // status empty.
    EXPECT_EQ(status, QStringList({kAlteracaoRecusada, "", "", kAlteracaoRecusada, kAlteracaoRecusada}));
    EXPECT_EQ(doc->CDSDados->FieldByName("Laje")->AsString(), "L2");  // the grid moved on its own
    EXPECT_EQ(Messages(), QStringList{"Delete record?"});
    // The refused edits leave the data set browsing, with every record unchanged.
    EXPECT_EQ(doc->CDSDados->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Snapshot(t), before);

    const TXlsxSheet sheet = Sheet();
    ExpectTitleBlock(sheet, doc->Caption(), "Dados");
    ExpectRecords(sheet, t, 5, Visible(t));
    // Four records from row 5 end at row 8.
    EXPECT_EQ(sheet.LastRow(), 8);
    // The refusal is over with the export: the span takes the figure typed.
    EXPECT_EQ(doc->SBCalculo->SimpleText(), "");
    doc->GridDados->SetSelectedIndex(Column("Vao"));
    TypeKey('9', u'9');
    // Typing the figure now puts the data set into edit.
    EXPECT_EQ(doc->CDSDados->State(), TDataSetState::dsEdit);
}
