#include "printtestutil.h"
#include "platform/db/clientdataset.h"
#include "platform/print/reportrender.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"
#include "platform/rtl/sysutils.h"

#include <QImage>
#include <memory>

namespace {

// A report over a table of named values in groups, with bands of round heights so that the
// pages can be counted by hand: the sheet is 2970 high, the margins 100.
struct ReportFixture : PrintFixture {
    TComponent root;
    TClientDataSet* data = nullptr;
    TReport* report = nullptr;

    void SetUp() override {
        PrintFixture::SetUp();
        data = new TClientDataSet(&root);
        data->SetName("Tabela");
        data->FieldDefs().Add("Grupo", TFieldType::ftString, 6);
        data->FieldDefs().Add("Nome", TFieldType::ftString, 10);
        data->FieldDefs().Add("Valor", TFieldType::ftFloat);
        data->CreateDataSet();
        data->FieldByName("Valor")->SetDisplayFormat("0.00");
        report = new TReport(&root);
        report->SetDataSet(data);
        report->SetReportTitle("Relatório");
        report->SetMargins(QMargins(100, 100, 100, 100));
    }

    TReportBand* Band(const QString& name, TReportBandType type, int height) {
        auto* band = new TReportBand(&root);
        band->SetName(name);
        band->SetBandType(type);
        band->SetHeight(height);
        band->SetReport(report);
        return band;
    }
    template <class T>
    T* Put(TReportBand* band, const QString& name, int left, int width) {
        auto* p = new T(&root);
        p->SetName(name);
        p->SetParent(band);
        p->SetBounds(left, 10, width, 50);
        return p;
    }
    TReportLabel* Label(TReportBand* band, const QString& name, const QString& caption, int left = 0) {
        auto* l = Put<TReportLabel>(band, name, left, 300);
        l->SetCaption(caption);
        return l;
    }
    TReportDBText* Text(TReportBand* band, const QString& name, const QString& field, int left, int width) {
        auto* t = Put<TReportDBText>(band, name, left, width);
        t->SetDataField(field);
        t->SetAutoSize(false);
        return t;
    }
    // Rows in the order given; the report reads them in the order of the index.
    void Rows(int count, const QStringList& groups = {"A"}) {
        for (int i = 0; i < count; ++i)
            data->AppendRecord({groups[i % groups.size()], QStringLiteral("N%1").arg(i, 3, 10, QChar('0')), i * 1.5});
        data->SetIndexFieldNames("Grupo;Nome");
    }
    // Every text of a component over all pages.
    QStringList AllTexts(const QString& source) const {
        QStringList texts;
        for (const TReportPage& p : report->Pages()) texts << p.Texts(source);
        return texts;
    }
};

}  // namespace

TEST_F(ReportFixture, ALongDocumentRunsOverPagesWithItsHeadersAndNumberedFooters) {
    Label(Band("Cabecalho", rbPageHeader, 100), "Timbre", "Timbre");
    Label(Band("Titulo", rbTitle, 200), "TituloTexto", "Relatório");
    Label(Band("Colunas", rbColumnHeader, 100), "Coluna", "Nome");
    Text(Band("Detalhe", rbDetail, 100), "NomeTexto", "Nome", 0, 300);
    auto* numero = Put<TReportSysData>(Band("Rodape", rbPageFooter, 100), "Numero", 0, 1700);
    numero->SetData(sdPageNumber);
    numero->SetText("Página ");
    numero->SetAutoSize(false);
    numero->SetAlignment(TAlignment::taCenter);
    Rows(100);

    report->Prepare();
    // The first page holds (2770 - 500) / 100 = 22 rows, the others (2770 - 300) / 100 = 24.
    ASSERT_EQ(report->PageCount(), 5);
    const std::vector<int> rowsPerPage = {22, 24, 24, 24, 6};
    for (int i = 0; i < report->PageCount(); ++i) {
        const TReportPage& page = report->Pages()[static_cast<size_t>(i)];
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(page.Number, i + 1);
        EXPECT_EQ(page.Texts("Timbre"), QStringList({"Timbre"}));
        EXPECT_EQ(page.Texts("TituloTexto").size(), i == 0 ? 1 : 0);
        EXPECT_EQ(page.Texts("Coluna"), QStringList({"Nome"}));
        EXPECT_EQ(page.Texts("NomeTexto").size(), rowsPerPage[static_cast<size_t>(i)]);
        ASSERT_EQ(page.Texts("Numero"), QStringList({QStringLiteral("Página %1").arg(i + 1)}));
        // The footer stands at the foot of the sheet, below every row.
        const TReportItem* footer = page.ItemsOf("Numero").front();
        EXPECT_EQ(footer->Box.y(), 2770 + 10);
        for (const TReportItem* row : page.ItemsOf("NomeTexto")) EXPECT_LE(row->Box.y() + row->Box.height(), 2770);
    }
    const QStringList names = AllTexts("NomeTexto");
    ASSERT_EQ(names.size(), 100);
    EXPECT_EQ(names.front(), "N000");
    EXPECT_EQ(names.back(), "N099");
}

TEST_F(ReportFixture, AGroupHeaderStartsEachGroupInTheIndexOrderAndKeepsWithItsFirstRow) {
    auto* grupo = Band("Grupo", rbGroupHeader, 150);
    grupo->SetExpression("Tabela.Grupo");
    Text(grupo, "GrupoTexto", "Grupo", 0, 300);
    Text(Band("Detalhe", rbDetail, 100), "NomeTexto", "Nome", 0, 300);
    // Typed out of order: the index brings each group's rows together.
    Rows(50, {"B", "A", "C", "A"});

    report->Prepare();
    EXPECT_EQ(AllTexts("GrupoTexto"), QStringList({"A", "B", "C"}));
    for (const TReportPage& page : report->Pages()) {
        const auto headers = page.ItemsOf("GrupoTexto");
        const auto rows = page.ItemsOf("NomeTexto");
        // No header stands last on a page without a row of its group below it.
        for (const TReportItem* h : headers)
            EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [h](const TReportItem* r) { return r->Box.y() > h->Box.y(); }));
    }
}

TEST_F(ReportFixture, TextsTakeTheFieldFormatTheirHandlersAndTheirAlignment) {
    auto* detalhe = Band("Detalhe", rbDetail, 100);
    Text(detalhe, "ValorTexto", "Valor", 0, 300)->SetAlignment(TAlignment::taRightJustify);
    auto* dobro = Label(detalhe, "Dobro", "", 1000);
    dobro->SetAlignment(TAlignment::taRightJustify);
    dobro->OnPrint = [this](TObject*, QString& value) { value = FormatFloat("0.000", data->FieldByName("Valor")->AsFloat() * 2); };
    Label(detalhe, "Longo", QString(200, u'x'), 1500);
    bool skip = true;
    detalhe->BeforePrint = [&skip](TObject*, bool& print) {
        print = !skip;
        skip = false;
    };
    Rows(3);  // 0, 1.5, 3

    report->Prepare();
    const TReportPage& page = report->Pages().front();
    // The first row was left out, and its room with it.
    EXPECT_EQ(page.Texts("ValorTexto"), QStringList({"1.50", "3.00"}));
    EXPECT_EQ(page.ItemsOf("ValorTexto").front()->Box.y(), 100 + 10);
    EXPECT_EQ(page.Texts("Dobro"), QStringList({"3.000", "6.000"}));
    // A right-aligned label fitted to its text keeps its right edge.
    for (const TReportItem* item : page.ItemsOf("Dobro")) {
        EXPECT_EQ(item->Box.x() + item->Box.width(), 100 + 1000 + 300);
        EXPECT_LT(item->Box.width(), 300);
    }
    // A text too long for the band is cut short at the band's right edge.
    const TReportItem* cut = page.ItemsOf("Longo").front();
    EXPECT_EQ(cut->Box.x() + cut->Box.width(), 100 + report->BandWidth());
    EXPECT_TRUE(cut->Text.endsWith(QChar(0x2026)));
}

TEST_F(ReportFixture, TheDateFollowsTheLocaleAndTheClock) {
    TFakeClock clock;
    clock.NowValue = EncodeDate(2024, 3, 7);
    SetClock(&clock);
    FormatSettings().ShortDateFormat = "dd/mm/yyyy";
    auto* data = Put<TReportSysData>(Band("Cabecalho", rbPageHeader, 100), "Data", 0, 500);
    data->SetData(sdDate);
    report->Prepare();
    EXPECT_EQ(report->Pages().front().Texts("Data"), QStringList({"07/03/2024"}));
    SetClock(nullptr);
    ResetFormatSettings();
}

TEST_F(ReportFixture, PagesAreDrawnInkInsideTheBoxesOnWhitePaper) {
    auto* caixa = Put<TReportShape>(Band("Cabecalho", rbPageHeader, 400), "Caixa", 0, 1000);
    caixa->SetBounds(0, 0, 1000, 300);
    auto* titulo = Label(report->Bands().front(), "Titulo", "MMMM", 100);
    titulo->Font()->SetSize(20);
    report->Prepare();
    const TReportPage& page = report->Pages().front();
    const double dpi = 254;  // one pixel per tenth of a millimetre
    const QImage image = ReportPageImage(page, dpi);
    EXPECT_EQ(image.size(), QSize(2100, 2970));
    auto dark = [&image](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    const QRect text = page.ItemsOf("Titulo").front()->Box;
    int ink = 0;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x) ink += dark(x, y);
    EXPECT_GT(ink, 100);
    EXPECT_TRUE(dark(100, 250));     // the frame's left side
    EXPECT_FALSE(dark(600, 250));    // inside the frame
    EXPECT_FALSE(dark(1500, 1500));  // the paper
}

TEST_F(ReportFixture, PrintingWithoutAPrinterWritesEveryPageToOnePdf) {
    Text(Band("Detalhe", rbDetail, 100), "NomeTexto", "Nome", 0, 300);
    Rows(60);
    data->SetRecNo(7);
    report->Print();
    EXPECT_EQ(report->PageCount(), 3);
    EXPECT_EQ(PdfPageCount(Printer()->OutputFile()), 3);
    EXPECT_TRUE(Printer()->OutputFile().endsWith("Relatório.pdf"));
    // The table was read to its end and left where it stood.
    EXPECT_EQ(data->RecNo(), 7);
}
