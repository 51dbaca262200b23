#include "engine_fixture.h"
#include "watch.h"
#include "platform/rtl/services.h"
#include "tests/app/paintwatch.h"
#include "tests/platform/ui/uitestutil.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <stdexcept>

namespace {

struct RunFixture : EngineFixture {
    TMenuItem* simple = nullptr;
    TMenuItem* complete = nullptr;
    void SetUp() override {
        EngineFixture::SetUp();
        simple = doc->Simples1;
        complete = doc->Cross1;
    }
};

}  // namespace

TEST_F(RunFixture, ASimpleRunFillsOnlyTheFirstTable) {
    Row({"1", "L1", 4.0, 2.0, 1.5, 1.0});
    doc->CalcularLajes(simple);
    EXPECT_TRUE(dialogs.Calls.empty()) << dialogs.Texts().join("|").toStdString();
    EXPECT_NE(Result(doc->CDSCalculo1, "1", "L1", "TipoLaje"), "");
    EXPECT_EQ(Result(doc->CDSCalculo3, "1", "L1", "TipoLaje"), "");  // copied input only
    EXPECT_EQ(Result(doc->CDSCalculo3, "1", "L1", "Vao"), "4");
    EXPECT_TRUE(doc->Calculo1->TabVisible());
    EXPECT_FALSE(doc->Calculo3->TabVisible());
    EXPECT_EQ(doc->ts->ActivePage(), doc->Calculo1);
    EXPECT_EQ(doc->SBCalculo->SimpleText(), "Cálculo terminado.");
    EXPECT_TRUE(FrmEnquantoCalcula->BtnOK->Enabled());
}

TEST_F(RunFixture, ACompleteRunShowsEveryTabAndChecksEachStep) {
    Row({"1", "L1", 5.5, 3.0, 1.5, 1.0});
    doc->CalcularLajes(complete);
    for (TTabSheet* s : {doc->Calculo1, doc->Calculo3, doc->Calculo4, doc->Calculo5, doc->Calculo6})
        EXPECT_TRUE(s->TabVisible()) << s->Name().toStdString();
    EXPECT_EQ(doc->ts->ActivePage(), doc->Calculo1);
    // A later step asks more of the slab: its height never drops.
    const double h1 = Result(doc->CDSCalculo1, "1", "L1", "AlturaLaje").toDouble();
    const double h4 = Result(doc->CDSCalculo4, "1", "L1", "AlturaLaje").toDouble();
    EXPECT_GT(h1, 0);
    EXPECT_GE(h4, h1);
}

TEST_F(RunFixture, AnEmptyDocumentAndFloorNamesIgnoringCase) {
    doc->CalcularLajes(complete);
    EXPECT_EQ(doc->CDSCalculo1->RecordCount(), 0);
    EXPECT_EQ(doc->Pisos()->Count(), 0);
    EXPECT_EQ(doc->SBCalculo->SimpleText(), "Cálculo terminado.");
    Row({"Cave", "L1", 4.0, 2.0});
    Row({"cave", "L2", 4.0, 2.0});
    doc->CalcularLajes(simple);
    EXPECT_EQ(doc->Pisos()->Count(), 1);
}

TEST_F(RunFixture, LinkedSlabsMakeOneBeamAndABrokenLinkNone) {
    Row({"1", "L1", 4.0, 2.0, 1.5, 1.0, {}, {}, {}, {}, {}, {}, {}, {}, "L2"});
    Row({"1", "L2", 5.0, 2.0, 1.5, 1.0, {}, {}, {}, {}, {}, {}, {}, "L1"});
    doc->CalcularLajes(simple);
    EXPECT_TRUE(dialogs.Calls.empty()) << FirstMessage();
    ASSERT_EQ(doc->CDSBarras->RecordCount(), 2);
    doc->CDSBarras->SetFiltered(false);
    doc->CDSBarras->First();
    EXPECT_EQ(doc->CDSBarras->FieldByName("Barra")->AsInteger(), 1);
    EXPECT_EQ(doc->CDSBarras->FieldByName("Laje")->AsString(), "L1");
    EXPECT_NE(Result(doc->CDSCalculo1, "1", "L1", "TipoLaje"), "");
    EXPECT_EQ(Result(doc->CDSCalculo1, "1", "L1", "AlturaLaje"), Result(doc->CDSCalculo1, "1", "L2", "AlturaLaje"));

    doc->CDSDados->First();
    doc->CDSDados->Edit();
    doc->CDSDados->FieldByName("LigacaoApoioDir")->SetAsString("L9");
    doc->CDSDados->Post();
    dialogs.Calls.clear();
    doc->CalcularLajes(simple);
    // The broken link once, then the linked slabs it leaves without a design.
    ASSERT_EQ(dialogs.Calls.size(), 2u) << dialogs.Texts().join('|').toStdString();
    EXPECT_TRUE(dialogs.Calls[0].Text.startsWith("Erro: A laje L1 não liga à ")) << dialogs.Calls[0].Text.toStdString();
    EXPECT_EQ(dialogs.Calls[1].Text, "Erro: As lajes L1, L2 do piso 1 não são calculadas porque uma ligação errada "
                                     "impede o cálculo das lajes ligadas.");
    EXPECT_EQ(doc->CDSBarras->RecordCount(), 0);
}

TEST_F(RunFixture, ATypedHeightHoldsTheWholeFloor) {
    Row({"1", "L1", 3.0, 2.0, 1.5, 1.0, 24.0});
    Row({"1", "L2", 3.0, 2.0, 1.5, 1.0});
    doc->CalcularLajes(simple);
    EXPECT_EQ(Result(doc->CDSCalculo1, "1", "L1", "AlturaLaje"), "24");
    EXPECT_EQ(Result(doc->CDSCalculo1, "1", "L2", "AlturaLaje"), "24");
}

TEST_F(RunFixture, HeightsSettleAcrossTheFloorAndItsBeams) {
    const QVariant _;
    // A short and a long simple slab: the passes bring the short one up to the long one.
    Row({"1", "C1", 3.0, 2.0, 1.5, 1.0});
    Row({"1", "C2", 6.0, 2.0, 1.5, 1.0});
    // A floor whose beam needs more than its simple slab: the simple slab is redone higher.
    Row({"2", "S1", 2.5, 2.0, 1.5, 1.0});
    Row({"2", "B1", 6.5, 2.0, 1.5, 1.0, _, _, _, _, _, _, _, _, "B2"});
    Row({"2", "B2", 6.5, 2.0, 1.5, 1.0, _, _, _, _, _, _, _, "B1"});
    // Two beams: the second, shorter one starts its search at the first one's height.
    Row({"3", "P1", 6.5, 3.0, 1.5, 1.0, _, _, _, _, _, _, _, _, "P2"});
    Row({"3", "P2", 6.5, 3.0, 1.5, 1.0, _, _, _, _, _, _, _, "P1"});
    Row({"3", "Q1", 2.5, 1.0, 1.0, 0.0, _, _, _, _, _, _, _, _, "Q2"});
    Row({"3", "Q2", 2.5, 1.0, 1.0, 0.0, _, _, _, _, _, _, _, "Q1"});
    doc->CalcularLajes(simple);
    EXPECT_TRUE(dialogs.Calls.empty()) << FirstMessage();
    TClientDataSet* r = doc->CDSCalculo1;
    EXPECT_EQ(Result(r, "1", "C1", "AlturaLaje"), Result(r, "1", "C2", "AlturaLaje"));
    EXPECT_GT(Result(r, "1", "C2", "AlturaLaje").toDouble(), 12);
    EXPECT_EQ(Result(r, "2", "S1", "AlturaLaje"), Result(r, "2", "B1", "AlturaLaje"));
    EXPECT_GT(Result(r, "2", "B1", "AlturaLaje").toDouble(), 12);
    EXPECT_EQ(Result(r, "3", "Q1", "AlturaLaje"), Result(r, "3", "P1", "AlturaLaje"));
}

TEST_F(RunFixture, ASlabNoTypeCarriesKeepsTheLastRowTried) {
    Row({"1", "L1", 12.0, 10.0, 3.0, 3.0});
    doc->CalcularLajes(simple);
    TClientDataSet* r = doc->CDSCalculo1;
    EXPECT_EQ(Result(r, "1", "L1", "TipoLaje"), "NÃO EXISTE");
    EXPECT_EQ(Result(r, "1", "L1", "AlturaLaje"), "32");  // the last row of the range
    EXPECT_EQ(Result(r, "1", "L1", "DH_Mrd"), "0");
    EXPECT_GT(Result(r, "1", "L1", "MsdMeio").toDouble(), 0);  // the last row's values stand
}

TEST_F(RunFixture, AFloorTypedWithBlanksIsTheSameFloor) {
    const QVariant _;
    Row({" 1", "L1", 4.0, 2.0, 1.5, 1.0, _, _, _, _, _, _, _, _, "L2"});
    Row({" 1", "L2", 5.0, 2.0, 1.5, 1.0, _, _, _, _, _, _, _, "L1"});
    Row({"1", "L3", 4.0, 2.0, 1.5, 1.0});
    doc->CalcularLajes(simple);
    EXPECT_TRUE(dialogs.Calls.empty()) << FirstMessage();
    EXPECT_EQ(doc->Pisos()->Count(), 1);
    EXPECT_NE(Result(doc->CDSCalculo1, " 1", "L1", "TipoLaje"), "");
    EXPECT_NE(Result(doc->CDSCalculo1, " 1", "L2", "TipoLaje"), "");
    EXPECT_NE(Result(doc->CDSCalculo1, "1", "L3", "TipoLaje"), "");
}

// A row still being typed is the user's: saving, calculating and closing take it through the
// input rules first, even when it is the document's only change; a new row nobody typed into is
// dropped without a word.
TEST_F(RunFixture, ARowBeingTypedIsNeverLost) {
    TFakeCommonDialogs files;
    SetCommonDialogService(&files);
    QTemporaryDir dir;
    struct Case {
        const char* name;
        bool typed;  // the new row has a slab in it
        const char* action;
    };
    const Case cases[] = {
        {"saved", true, "save"},
        {"calculated", true, "calculate"},
        {"closed: the user is asked to save it", true, "close"},
        {"an untouched row saved", false, "save"},
        {"an untouched row calculated", false, "calculate"},
        {"an untouched row closed", false, "close"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFrmCalculo* d = new TFrmCalculo(Application);
        d->AfterConstruction();
        d->NovoCalculo(++n);
        TWatch watch(d);
        d->CDSDados->Append();
        if (c.typed) {
            d->CDSDados->FieldByName("Piso")->SetAsString("1");
            d->CDSDados->FieldByName("Laje")->SetAsString("L1");
            d->CDSDados->FieldByName("Vao")->SetAsFloat(5.0);
        }
        dialogs.Calls.clear();
        const QString file = dir.filePath(QStringLiteral("doc%1.qzl").arg(n));
        const QString action = c.action;
        if (action == "save") {
            files.ChooseFile(file);
            ASSERT_TRUE(d->Gravar());
        } else if (action == "calculate") {
            d->CalcularLajes(d->Cross1);
            EXPECT_EQ(d->CDSCalculo1->RecordCount(), c.typed ? 1 : 0);
            if (c.typed) {
                EXPECT_NE(Result(d->CDSCalculo1, "1", "L1", "TipoLaje"), "");
            }
        } else {
            dialogs.Answer(mrYes);
            files.ChooseFile(file);
            d->Close();
            Application->ProcessMessages();
            EXPECT_TRUE(watch.Gone);
            EXPECT_EQ(dialogs.Texts(), c.typed ? QStringList{QStringLiteral("Quer gravar Calculo%1.qzl?").arg(n)} : QStringList{});
        }
        if (action != "calculate") {
            EXPECT_EQ(QFile::exists(file), c.typed || action == "save");
            if (QFile::exists(file)) {
                TClientDataSet saved;
                saved.LoadFromFile(file);
                EXPECT_EQ(saved.RecordCount(), c.typed ? 1 : 0);
            }
        }
        if (!watch.Gone) {
            EXPECT_EQ(d->CDSDados->State(), TDataSetState::dsBrowse);
            EXPECT_EQ(d->CDSDados->RecordCount(), c.typed ? 1 : 0);
            // Posted through the input rules, with their defaults.
            if (c.typed) {
                EXPECT_EQ(d->CDSDados->FieldByName("Continuidade")->AsFloat(), 8.0);
            }
            delete d;
        }
    }
    SetCommonDialogService(nullptr);
}

namespace {

// Breaks a run from inside the design of a slab, as an error the run does not expect would.
struct TRegistoQueFalha : IRegistoFormulas {
    TRegistoQueFalha() { SetRegistoFormulas(this); }
    ~TRegistoQueFalha() override { SetRegistoFormulas(nullptr); }
    std::function<void()> Falha;
    void Laje(const TDadosLaje&) override { Falha(); }
    void Barra(const std::vector<TVaoBarra>&) override {}
};

}  // namespace

// An interrupted run says so, and why, in the log and the status bar, never "Cálculo terminado.";
// the windows are usable again whatever the error was.
TEST_F(RunFixture, ARunThatAnErrorStopsSaysItWasInterruptedAndWhy) {
    const struct {
        const char* name;
        std::function<void()> falha;
        const char* motivo;
    } cases[] = {
        {"an arithmetic error", [] { throw EZeroDivide("Floating point division by zero"); },
         "Floating point division by zero"},
        {"a database error", [] { throw EDatabaseError("Record not found"); }, "Record not found"},
        {"no memory left", [] { throw std::bad_alloc(); }, "Out of memory"},
        {"a standard exception", [] { throw std::runtime_error("disk gone"); }, "disk gone"},
    };
    Row({"1", "L1", 4.0, 2.0, 1.5, 1.0});
    auto registo = std::make_unique<TRegistoQueFalha>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        registo->Falha = c.falha;
        dialogs.Calls.clear();
        doc->CalcularLajes(complete);
        const QString esperado = QStringLiteral("Cálculo interrompido: %1 (piso 1, laje L1)").arg(c.motivo);
        EXPECT_EQ(doc->SBCalculo->SimpleText(), esperado);
        TStringList* log = FrmEnquantoCalcula->Output->Lines();
        ASSERT_GT(log->Count(), 0);
        EXPECT_EQ(log->Strings(log->Count() - 1), esperado);
        EXPECT_EQ(log->IndexOf("Cálculo terminado."), -1);
        ASSERT_EQ(dialogs.Calls.size(), 1u);
        EXPECT_EQ(dialogs.Calls[0].Text, QStringLiteral("%1 (piso 1, laje L1)").arg(c.motivo));
        EXPECT_EQ(dialogs.Calls[0].Type, mtError);
        EXPECT_TRUE(FrmEnquantoCalcula->BtnOK->Enabled());
        for (TDataSet* t : std::initializer_list<TDataSet*>{doc->CDSDados, doc->CDSCalculo1, doc->CDSCalculo6,
                                                          FrmTabela->Tabela})
            EXPECT_FALSE(t->ControlsDisabled()) << t->Name().toStdString();
    }
    // The next run that nothing stops ends as usual.
    registo.reset();
    doc->CalcularLajes(complete);
    EXPECT_EQ(doc->SBCalculo->SimpleText(), "Cálculo terminado.");
}

namespace {

// What the desktop would show of the progress window each time it paints: step, floor and slab.
QString ProgressShown(TCustomForm* form) {
    auto* p = dynamic_cast<TFrmEnquantoCalcula*>(form);
    if (!p || p != FrmEnquantoCalcula) return QString();
    return QStringList{p->LabelPasso->Caption(), p->LabelPiso->Caption(), p->LabelLaje->Caption()}.join(u'|');
}

}  // namespace

// A run in no time at all (the clock stands still), three times over: after a fresh start, after
// the user's OK, and while the last run's window still shows. Each starts with its own step,
// floor and slab, never the last run's, and every step and floor is painted as it comes.
TEST_F(RunFixture, EachRunShowsItsOwnStepFloorAndSlabAsTheyCome) {
    static TPaintWatch watch;  // its hosts may outlive the test in forms it showed
    watch.Describe = ProgressShown;
    TFakeClock clock;
    SetClock(&clock);
    Application->SetHostFactory(&watch);
    delete FrmEnquantoCalcula;
    FrmEnquantoCalcula = new TFrmEnquantoCalcula(Application);
    FrmEnquantoCalcula->AfterConstruction();
    Row({"1", "L1", 4.0, 2.0, 1.5, 1.0});
    Row({"2", "L1", 5.0, 2.0, 1.5, 1.0});
    const struct {
        const char* name;
        bool ok;  // the user pressed OK after the run before
    } runs[] = {{"the first run", false}, {"after OK", true}, {"with the last run still shown", false}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.name);
        if (r.ok) {
            TypeKey(VK_RETURN, u'\r');
            ASSERT_FALSE(FrmEnquantoCalcula->Visible());
        }
        watch.Seen.clear();
        doc->CalcularLajes(complete);
        ASSERT_FALSE(watch.Seen.isEmpty());
        EXPECT_EQ(watch.Seen.first(), "1|Todos|-");
        EXPECT_EQ(watch.Seen.last(), "6||");
        // Each step, and within it each floor as its heights are evened out.
        QStringList steps;
        for (const QString& seen : watch.Seen) {
            const QString step = seen.section(u'|', 0, 0);
            if (steps.isEmpty() || steps.last() != step) steps << step;
        }
        EXPECT_EQ(steps, QStringList({"1", "3", "4", "5", "6"}));
        for (const char* step : {"1", "3", "4", "5", "6"})
            for (const char* floor : {"1", "2"})
                EXPECT_TRUE(watch.Seen.contains(QStringLiteral("%1|%2|-").arg(step, floor)))
                    << "step " << step << ", floor " << floor << ": " << watch.Seen.join(", ").toStdString();
    }
    delete FrmEnquantoCalcula;
    FrmEnquantoCalcula = nullptr;
    Application->SetHostFactory(nullptr);
    SetClock(nullptr);
}
