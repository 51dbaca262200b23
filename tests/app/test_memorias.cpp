#include "exceltestutil.h"
#include "memoriatestutil.h"
#include "platform/print/reportrender.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "tests/platform/print/printtestutil.h"
#include "tests/platform/sys/xlsxread.h"

#include <QDir>

namespace {

struct Memorias : MemoriaFixture {
    // Two floors typed out of order: simple slabs, two spans linked into a beam, a point load.
    void Obra() {
        Row({"2", "L1", 4.2, 2.0, 1.5, 1.0});
        Row({"1", "L3", 3.8, 3.0, 1.5, 1.0, {}, {}, {}, 10.0, 1.5});
        Row({"1", "L1", 4.5, 2.0, 1.5, 1.0, {}, {}, {}, {}, {}, {}, {}, {}, "L2"});
        Row({"2", "L2", 5.0, 4.0, 1.5, 1.0});
        Row({"1", "L2", 5.2, 2.0, 1.5, 1.0, {}, {}, {}, {}, {}, {}, {}, "L1"});
        doc->CalcularLajes(doc->Cross1);
        ASSERT_TRUE(env.Dialogs.Calls.empty()) << env.Dialogs.Calls[0].Text.toStdString();
    }
    // Every text lies inside the margins, is as wide as its box at most and as tall as its
    // font's line at least, and overlaps no other text.
    static void Legivel(const std::vector<TReportPage>& pages) {
        for (const TReportPage& page : pages) {
            std::vector<const TReportItem*> texts;
            for (const TReportItem& item : page.Items) {
                const QRect& b = item.Box;
                EXPECT_TRUE(QRect(200, 120, 1750, 2730).contains(b.adjusted(0, 0, -1, -1)))
                    << item.Source.toStdString() << " on page " << page.Number;
                if (item.Kind != rkText || item.Text.isEmpty()) continue;
                TFont font;
                font.SetPixelsPerInch(72);
                font.SetName(item.FontName);
                font.SetSize(item.FontSize);
                font.SetStyle(item.FontStyle);
                EXPECT_LE(ReportTextWidth(font, item.Text), b.width() + 1) << item.Source.toStdString() << " " << item.Text.toStdString();
                EXPECT_GE(b.height() + 1, ReportLineHeight(font)) << item.Source.toStdString();
                texts.push_back(&item);
            }
            for (size_t i = 0; i < texts.size(); ++i)
                for (size_t j = i + 1; j < texts.size(); ++j)
                    EXPECT_FALSE(texts[i]->Box.intersects(texts[j]->Box))
                        << texts[i]->Source.toStdString() << " and " << texts[j]->Source.toStdString() << " on page "
                        << page.Number;
        }
    }
};

}  // namespace

TEST_F(Memorias, TheShearColumnShowsTheLargerShearAndFieldsTheirTwoDecimals) {
    Resultado(doc->CDSCalculo1, "1", "L1", {{"VsdEsq", 12.5}, {"VsdDir", 9.75}, {"NTar", 3.0}, {"ArmEsqSeccao", 1.2345}});
    Resultado(doc->CDSCalculo1, "1", "L2", {{"VsdEsq", 9.75}, {"VsdDir", 12.5}, {"NTar", 0.0}});

    FrmPrincipal->ImprimeMemoriaDescritiva(doc->CDSCalculo1, true);
    EXPECT_EQ(modal.Titulos.back(), "Memória Descritiva");
    EXPECT_EQ(Textos("QRLabelVsd"), QStringList({"12.50", "12.50"}));

    FrmPrincipal->ImprimeMemoriaDescritivaDet(doc->CDSCalculo1, true);
    EXPECT_EQ(modal.Titulos.back(), "CARACTERÍSTICAS DETALHADAS DAS LAJES");
    EXPECT_EQ(Textos("QRDBTextVsdEsq"), QStringList({"12.50", "9.75"}));
    EXPECT_EQ(Textos("QRDBTextVsdDir"), QStringList({"9.75", "12.50"}));
    EXPECT_EQ(Textos("QRDBTextNTar"), QStringList({"3", ""}));

    // The printed copy's formats are its own: the screen keeps three decimals and whole numbers.
    ASSERT_TRUE(doc->CDSCalculo1->FindKey({"1", "L1"}));
    EXPECT_EQ(doc->CDSCalculo1->FieldByName("ArmEsqSeccao")->DisplayFormat(), "0.000");
    EXPECT_EQ(doc->CDSCalculo1->FieldByName("ArmEsqSeccao")->DisplayText(), "1.235");
    EXPECT_EQ(doc->CDSCalculo1->FieldByName("NTar")->DisplayText(), "3");
}

TEST_F(Memorias, RowsTypedOutOfOrderPrintInFloorAndSlabOrderOneGroupPerFloor) {
    Row({"2", "L1", 4.0, 2.0});
    Row({"1", "L2", 4.0, 2.0});
    Row({"2", "L3", 4.0, 2.0});
    Row({"1", "L1", 4.0, 2.0});
    FrmPrincipal->ImprimeMemoriaDados(doc->CDSDados, true);
    EXPECT_EQ(modal.Titulos.back(), "Dados do Cálculo");
    EXPECT_EQ(Textos("QRDBTextPiso"), QStringList({"1", "2"}));
    EXPECT_EQ(Textos("QRDBTextLaje"), QStringList({"L1", "L2", "L1", "L3"}));
    EXPECT_EQ(Textos("QRDBTextVao"), QStringList({"4.00", "4.00", "4.00", "4.00"}));
    // Each floor's header stands above its slabs.
    const TReportPage& page = Preview().front();
    const auto pisos = page.ItemsOf("QRDBTextPiso");
    const auto lajes = page.ItemsOf("QRDBTextLaje");
    EXPECT_LT(pisos[0]->Box.y(), lajes[0]->Box.y());
    EXPECT_LT(lajes[1]->Box.y(), pisos[1]->Box.y());
    EXPECT_LT(pisos[1]->Box.y(), lajes[2]->Box.y());

    // A result table's rows, added out of order, print in the same order.
    for (const char* laje : {"L3", "L1"}) Resultado(doc->CDSCalculo1, "2", laje, {});
    for (const char* laje : {"L2", "L1"}) Resultado(doc->CDSCalculo1, "1", laje, {});
    FrmPrincipal->ImprimeMemoriaDescritivaDet(doc->CDSCalculo1, true);
    EXPECT_EQ(Textos("QRDBTextPiso"), QStringList({"1", "1", "2", "2"}));
    EXPECT_EQ(Textos("QRDBTextLaje"), QStringList({"L1", "L2", "L1", "L3"}));
}

// Two floors each with an "L1": in both tabular memoranda each floor's slabs stand under a
// "Piso:" header that names it, so the two "L1" can be told apart.
TEST_F(Memorias, BothTabularMemorandaGroupTheirSlabsUnderEachFloor) {
    Obra();
    const struct {
        const char* name;
        std::function<void()> print;
    } memorias[] = {
        {"input data", [&] { FrmPrincipal->ImprimeMemoriaDados(doc->CDSDados, true); }},
        {"descriptive", [&] { FrmPrincipal->ImprimeMemoriaDescritiva(doc->CDSCalculo1, true); }},
    };
    for (const auto& m : memorias) {
        SCOPED_TRACE(m.name);
        m.print();
        EXPECT_EQ(Textos("QRLabelPiso"), QStringList({"Piso:", "Piso:"}));
        EXPECT_EQ(Textos("QRDBTextPiso"), QStringList({"1", "2"}));
        ASSERT_EQ(Textos("QRDBTextLaje"), QStringList({"L1", "L2", "L3", "L1", "L2"}));
        ASSERT_EQ(Preview().size(), 1u);
        const auto pisos = Preview().front().ItemsOf("QRDBTextPiso");
        const auto lajes = Preview().front().ItemsOf("QRDBTextLaje");
        EXPECT_LT(pisos[0]->Box.bottom(), lajes[0]->Box.top());
        EXPECT_LT(lajes[2]->Box.bottom(), pisos[1]->Box.top());
        EXPECT_LT(pisos[1]->Box.bottom(), lajes[3]->Box.top());
        EXPECT_EQ(Preview().front().ItemsOf("QRDBTextPiso").front()->FontStyle, fsBold);
        Legivel(Preview());
    }
}

TEST_F(Memorias, TheLetterheadTakesTheParameterTextsAsTheyAreWhenPrinted) {
    FrmTabela->Nome->SetText("Ana Ribeiro");
    FrmTabela->Telefone->SetText("253 000 111");
    FrmPrincipal->ImprimeMemoriaDados(doc->CDSDados, true);
    const struct {
        const char* Source;
        const char* Text;
    } cases[] = {
        {"QRLabelEng", "Eng."}, {"QRLabelNome", "Ana Ribeiro"}, {"QRLabelEndereco1", "Endereco1"},
        {"QRLabelEndereco2", "Endereco2"}, {"QRLabelCodPostal", "CodPostal"}, {"QRLabelCodPostalLocal", "CodPostalLocal"},
        {"QRLabelTel", "Tel."}, {"QRTelefone", "253 000 111"}, {"QRLabelFax", "Fax"}, {"QRFax", "Fax"},
        {"QRSysDataPagina", "Página 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(Textos(c.Source), QStringList({QString::fromUtf8(c.Text)})) << c.Source;
    EXPECT_EQ(Textos("QRSysDataData"), QStringList({DateToStr(EncodeDate(2025, 3, 14))}));
    // The name follows the title on its line, the fax the telephone.
    const TReportPage& page = Preview().front();
    const QRect eng = page.ItemsOf("QRLabelEng").front()->Box;
    const QRect nome = page.ItemsOf("QRLabelNome").front()->Box;
    EXPECT_EQ(nome.y(), eng.y());
    EXPECT_GT(nome.x(), eng.x() + eng.width());
    EXPECT_GT(page.ItemsOf("QRLabelFax").front()->Box.x(), page.ItemsOf("QRTelefone").front()->Box.right());

    // Edited again, the next print follows; without the parameters window the labels keep
    // the texts they were made with.
    FrmTabela->Nome->SetText("Rui Sousa");
    FrmPrincipal->ImprimeMemoriaDados(doc->CDSDados, true);
    EXPECT_EQ(Textos("QRLabelNome"), QStringList({"Rui Sousa"}));
    delete FrmTabela;
    FrmTabela = nullptr;
    FrmPrincipal->ImprimeMemoriaDados(doc->CDSDados, true);
    EXPECT_EQ(Textos("QRLabelNome"), QStringList({"Nome"}));
    EXPECT_EQ(Textos("QRTelefone"), QStringList({"Telefone"}));
}

TEST_F(Memorias, EachMemorandumPrintsItsCaptionsAsWritten) {
    Row({"1", "L1", 4.0, 2.0});
    Resultado(doc->CDSCalculo1, "1", "L1", {});
    const QStringList marca = {"LAJES ALIJEIRADAS", "QUARZENO"};
    const struct {
        std::function<void()> Print;
        QStringList Captions;
    } memorias[] = {
        {[&] { FrmPrincipal->ImprimeMemoriaDados(doc->CDSDados, true); },
         marca + QStringList{"Dados do Cálculo", "Piso:", "Laje", "Vão", "(m)", "Sobrecarga", "Revestimento", "Paredes",
                             "Divisórias", "Carga", "Pontual", "Distância", "Apoio Esq.", "Ligação", "Apoio Dir."}},
        {[&] { FrmPrincipal->ImprimeMemoriaDescritiva(doc->CDSCalculo1, true); },
         marca + QStringList{"Memória Descritiva", "Laje", "Vão", "(m)", "Qt", "(KN/m2)", "Altura", "(cm)", "Msd",
                             "(KNm/m)", "Vsd", "(KN)", "Tipo da Laje", "Arm. Distri."}},
        {[&] { FrmPrincipal->ImprimeMemoriaDescritivaDet(doc->CDSCalculo1, true); },
         {"CARACTERÍSTICAS DETALHADAS DAS LAJES", "Características do Pavimento", "Características da Laje",
          "Cargas e Esforços", "Piso", "Laje", "Vão (m)", "Continuidade", "Sob. (KN/m2)", "Ht (cm)",
          "Carga Pontual (KN)", "Dist.Esq.(m)", "Rev. (KN/m2)", "Lig. Apoio Esq.", "Lig. Apoio Dir.", "Div. (KN/m2)",
          "Tipo de Laje", "Peso Próprio (KN/m2)", "Mrd (KNm/m)", "Mfctk (KNm/m)", "EI (KNm2/m)", "Vrd (KN/m)",
          "Qt (Últ.) (KN/m2)", "Msd Esq. (KNm/m)", "Qt (Util.) (KN/m2)", "Msd Dir. (KNm/m)", "Msd (meio) (KNm/m)",
          "Vsd Esq. (KN/m)", "Vsd Dir. (KN/m)", "Flecha inst. (cm)", "Flecha Longo Prazo (cm)",
          "Maciçamento Apoio Esq. (m)", "Maciçamento Apoio Dir. (m)", "Arm. Msd Esq.", "Arm. Msd Dir.",
          "Armadura de Distribuição", "Nº de Tarugos", "Ferro Tarugos"}},
    };
    for (const auto& m : memorias) {
        m.Print();
        QStringList printed;
        for (const TReportItem& item : Preview().front().Items) printed << item.Text;
        for (const QString& caption : m.Captions) EXPECT_TRUE(printed.contains(caption)) << caption.toStdString();
    }
    // Headings are bold and underlined, the brand bold and italic.
    const TReportPage& det = Preview().front();
    EXPECT_EQ(det.ItemsOf("QRLabelBlocoLaje").front()->FontStyle, fsBold | fsUnderline);
    FrmPrincipal->ImprimeMemoriaDescritiva(doc->CDSCalculo1, true);
    EXPECT_EQ(Preview().front().ItemsOf("QRLabelQuarzeno").front()->FontStyle, fsBold | fsItalic);
}

TEST_F(Memorias, TheThreeMemorandaOfACalculatedWorkAreLegibleOnA4) {
    Obra();
    FrmPrincipal->ImprimeMemoriaDados(doc->CDSDados, true);
    FrmPrincipal->ImprimeMemoriaDescritiva(doc->CDSCalculo4, true);
    FrmPrincipal->ImprimeMemoriaDescritivaDet(doc->CDSCalculo4, true);
    ASSERT_EQ(modal.Previews.size(), 3u);
    for (const auto& pages : modal.Previews) Legivel(pages);
    // Each slab got a type, and the shear column holds a figure for each.
    EXPECT_EQ(Textos("QRDBTextTipoLaje").size(), 5);
    EXPECT_FALSE(Textos("QRDBTextTipoLaje").contains(""));

    // For a person to look at: the three memoranda as PDF files in $QUARZENO_PDF_DIR.
    const QString dir = qEnvironmentVariable("QUARZENO_PDF_DIR");
    if (dir.isEmpty()) return;
    printers.Folder = dir;
    FrmPrincipal->ImprimeMemoriaDados(doc->CDSDados, false);
    FrmPrincipal->ImprimeMemoriaDescritiva(doc->CDSCalculo4, false);
    FrmPrincipal->ImprimeMemoriaDescritivaDet(doc->CDSCalculo4, false);
}

TEST_F(Memorias, ALongDetailedMemorandumHoldsThreeSlabsAPageAndNumbersEveryPage) {
    for (int i = 1; i <= 60; ++i)
        Row({QString::number((i - 1) / 20 + 1), QStringLiteral("L%1").arg(i, 2, 10, QChar('0')), 3.0 + (i % 5) * 0.4, 2.0, 1.5, 1.0});
    doc->CalcularLajes(doc->Simples1);
    FrmPrincipal->ImprimeMemoriaDescritivaDet(doc->CDSCalculo1, true);
    ASSERT_EQ(Preview().size(), 20u);
    for (const TReportPage& page : Preview()) {
        EXPECT_EQ(page.Texts("QRSysDataPagina"), QStringList({QStringLiteral("Página %1").arg(page.Number)}));
        EXPECT_EQ(page.Texts("QRDBTextLaje").size(), 3);
        EXPECT_EQ(page.Texts("QRLabelTitulo").size(), page.Number == 1 ? 1 : 0);
    }
    EXPECT_EQ(Textos("QRDBTextLaje").size(), 60);
    Legivel(Preview());

    // Printed, the same pages make one file.
    FrmPrincipal->ImprimeMemoriaDescritivaDet(doc->CDSCalculo1, false);
    EXPECT_EQ(PdfPageCount(Printer()->OutputFile()), 20);
}

// Where a bar table has no bar big enough, the results keep its largest bar, marked with ">" on
// the screen, in both memoranda and in the sheet; the run names each such slab once, with the
// section it needs. The rib and mesh tables are cut short here, as the user may edit them.
TEST_F(Memorias, ABarBeyondItsTableIsMarkedWhereverItIsShownAndItsSlabNamedOnce) {
    TClientDataSet* ferros = FrmTabela->CDSFerroTarugos;
    TClientDataSet* malhas = FrmTabela->CDSArmDistribuicao;
    for (TClientDataSet* t : {ferros, malhas})
        while (t->RecordCount() > 1) {
            t->Last();
            t->Delete();
        }
    ferros->First();
    ferros->Edit();
    ferros->FieldByName("Seccao")->SetAsFloat(0.3);  // "2Ø6" made smaller than it is
    ferros->Post();
    FrmTabela->CBAcoDistribuicao->SetText("A500");    // the mesh table, down to "CQ30" 0.47
    const QVariant _;
    // 5 m semi-fixed at its left end: 11.5 cm2/m over the support in A235, more than 8Ø12/m.
    Row({"1", "L1", 5.0, 2.0, 1.5, 1.0, _, _, _, _, _, _, _, _, _, _, _, true});
    Row({"1", "L2", 3.0, 2.0, 1.5, 1.0});
    // A beam of two long, heavily loaded spans: more than 8Ø12/m over the middle support.
    Row({"2", "V1", 7.0, 8.0, 1.5, 1.0, _, _, _, _, _, _, _, _, "V2"});
    Row({"2", "V2", 7.0, 8.0, 1.5, 1.0, _, _, _, _, _, _, _, "V1"});
    doc->CalcularLajes(doc->Cross1);

    TClientDataSet* t = doc->CDSCalculo1;
    const auto campo = [t](const char* laje, const char* nome) {
        EXPECT_TRUE(t->FindKey({laje[0] == 'V' ? "2" : "1", laje})) << laje;
        return t->FieldByName(nome);
    };
    EXPECT_EQ(campo("L1", "ArmEsqArm")->DisplayText(), ">8Ø12/m");
    EXPECT_GT(campo("L1", "ArmEsqSeccao")->AsFloat(), 9.04);
    EXPECT_EQ(campo("L1", "ArmDirArm")->DisplayText(), "");
    EXPECT_EQ(campo("V1", "ArmDirArm")->DisplayText(), ">8Ø12/m");
    EXPECT_EQ(campo("V2", "ArmEsqArm")->DisplayText(), ">8Ø12/m");
    EXPECT_EQ(campo("V1", "ArmEsqArm")->DisplayText(), "");
    for (const char* laje : {"L1", "L2", "V1", "V2"}) {
        EXPECT_EQ(campo(laje, "FerroTar")->DisplayText(), ">2Ø6") << laje;
        EXPECT_EQ(campo(laje, "ArmDist")->DisplayText(), ">CQ30") << laje;
    }

    // One message for the five steps, each slab in it once.
    ASSERT_EQ(env.Dialogs.Calls.size(), 1u) << env.Dialogs.Texts().join(" | ").toStdString();
    const QString mensagem = env.Dialogs.Calls[0].Text;
    EXPECT_EQ(env.Dialogs.Calls[0].Type, mtWarning);
    for (const char* laje : {"A laje L1 do piso 1 ", "A laje L2 do piso 1 ", "A laje V1 do piso 2 ", "A laje V2 do piso 2 "})
        EXPECT_EQ(mensagem.count(QString::fromUtf8(laje)), 1) << laje << "\n" << mensagem.toStdString();
    const QString seccao = FormatFloat("0.000", campo("L1", "ArmEsqSeccao")->AsFloat());
    EXPECT_TRUE(mensagem.contains("A laje L1 do piso 1 precisa de " + seccao + " cm²/m no apoio esquerdo na página \"Msd\" (8Ø12/m tem " +
                                  FloatToStr(9.04) + " cm²/m), de "))
        << mensagem.toStdString();

    // Both memoranda print the mark.
    FrmPrincipal->ImprimeMemoriaDescritivaDet(t, true);
    EXPECT_EQ(Textos("QRDBTextArmEsqArm").count(">8Ø12/m"), 2);  // L1's left, V2's left
    EXPECT_EQ(Textos("QRDBTextFerroTar").count(">2Ø6"), 4);
    Legivel(Preview());
    FrmPrincipal->ImprimeMemoriaDescritiva(t, true);
    EXPECT_EQ(Textos("QRDBTextArmDist").count(">CQ30"), 4);

    // And so does the sheet.
    TSpreadsheetDesktop folha;
    folha.AnswerWithBuiltIn();
    doc->ts->SetActivePage(doc->Calculo1);
    FrmPrincipal->ExcelClick(FrmPrincipal->Excel1);
    ASSERT_EQ(folha.BuiltIn.WrittenFiles().size(), 1);
    const TXlsxSheet sheet = ReadXlsx(folha.BuiltIn.WrittenFiles().value(0));
    const int coluna = static_cast<int>(sheet.Row(4).indexOf("Armadura Apoio Esq.")) + 1;
    ASSERT_GT(coluna, 0);
    QStringList marcadas;
    for (int row = 5; row <= 8; ++row) marcadas << sheet.Text(row, 1) + " " + sheet.Text(row, 2) + " " + sheet.Text(row, coluna);
    EXPECT_EQ(marcadas, QStringList({"1 L1 >8Ø12/m", "1 L2 ", "2 V1 ", "2 V2 >8Ø12/m"}));
}

// Each step's results stand on a page of their own; where the steps need different sections,
// the warning names the page whose figure it gives, and that page shows it.
TEST_F(Memorias, TheWarningOfABarBeyondItsTableNamesThePageThatShowsItsFigure) {
    TClientDataSet* barras = FrmTabela->CDSArmaduras;
    barras->Last();
    while (barras->FieldByName("Aco")->AsFloat() > 5.7) {  // the table ends at 5Ø12/m
        barras->Delete();
        barras->Last();
    }
    const QString maior = barras->FieldByName("Armadura")->AsString();
    const QVariant _;
    // At the height typed the slab takes a light type for its moment and a heavier one for the
    // deflection typed: more steel over its fixed support on the last page.
    Row({"1", "L1", 4.5, 3.0, 1.5, 1.0, 32.0, _, _, _, _, 0.11, _, _, _, _, _, true});
    doc->CalcularLajes(doc->Cross1);

    const std::pair<TTabSheet*, TClientDataSet*> paginas[] = {{doc->Calculo1, doc->CDSCalculo1}, {doc->Calculo3, doc->CDSCalculo3},
                                                              {doc->Calculo4, doc->CDSCalculo4}, {doc->Calculo5, doc->CDSCalculo5},
                                                              {doc->Calculo6, doc->CDSCalculo6}};
    const auto seccao = [&maior](TClientDataSet* t) {
        EXPECT_TRUE(t->FindKey({"1", "L1"}));
        EXPECT_EQ(t->FieldByName("ArmEsqArm")->DisplayText(), QString(kMarcaArmaduraInsuficiente) + maior);
        return t->FieldByName("ArmEsqSeccao")->AsFloat();
    };
    // The first page's section is not the largest: the situation the warning must not confuse.
    double daMaior = 0;
    const TTabSheet* paginaMaior = nullptr;
    for (const auto& [pagina, tabela] : paginas)
        if (seccao(tabela) > daMaior + 1e-9) daMaior = seccao(tabela), paginaMaior = pagina;
    ASSERT_NE(paginaMaior, doc->Calculo1);
    ASSERT_GT(daMaior, seccao(doc->CDSCalculo1) + 0.1);

    ASSERT_EQ(env.Dialogs.Calls.size(), 1u) << env.Dialogs.Texts().join(" | ").toStdString();
    const QString mensagem = env.Dialogs.Calls[0].Text;
    EXPECT_EQ(mensagem.count("A laje L1 do piso 1 "), 1) << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains(QStringLiteral("A laje L1 do piso 1 precisa de %1 cm²/m no apoio esquerdo na página \"%2\" (%3 tem ")
                                      .arg(FormatFloat("0.000", daMaior), paginaMaior->Caption(), maior)))
        << mensagem.toStdString();
}
