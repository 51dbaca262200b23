// The memoranda as the PDF file printer writes them, read back with a PDF reader's tool: the
// letterhead with long texts, and long documents whose floors go on over pages.
#include "memoriatestutil.h"
#include "pdftestutil.h"
#include "app/memoriadados.h"

#include <QFile>
#include <QRegularExpression>

namespace {

struct MemoriasPdf : MemoriaFixture {
    // The last PDF printed, read back; for a person to look at, copied into $QUARZENO_PDF_DIR.
    std::vector<TPdfPage> Lido(const QString& nome) {
        const QString file = Printer()->OutputFile();
        if (const QString dir = qEnvironmentVariable("QUARZENO_PDF_DIR"); !dir.isEmpty()) {
            QFile::remove(dir + "/" + nome + ".pdf");
            QFile::copy(file, dir + "/" + nome + ".pdf");
        }
        return ReadPdfWords(file);
    }
    // The memorandum the print command makes of the page shown, printed.
    std::vector<TPdfPage> Imprime(const QString& nome) {
        modal.Dialogo = [](TFrmPrintQuarzeno*) { return mrOk; };
        FrmPrincipal->ImprimirNovo1Click(nullptr);
        return Lido(nome);
    }
};

}  // namespace

// A telephone and a fax of three numbers each printed over the date, and a long name was cut
// short with an ellipsis. Every text is printed whole, on more lines where its place is too
// short, and no two texts overlap, in each memorandum.
TEST_F(MemoriasPdf, TheLetterheadPrintsLongTextsWholeAndNoTextOverAnother) {
    const struct {
        TEdit* Edit;
        const char* Text;
    } textos[] = {
        {FrmTabela->Titulo, "Eng.ª"},
        {FrmTabela->Nome, "Maria da Conceição Albuquerque Vasconcelos de Sá Pereira Rodrigues Gonçalves"},
        {FrmTabela->Endereco1, "Rua Professor Doutor Egas Moniz de Albuquerque e Castro, n.º 1234, 5.º andar esquerdo frente"},
        {FrmTabela->Endereco2, "Urbanização Quinta das Laranjeiras do Alto"},
        {FrmTabela->CodPostal, "2795-123"},
        {FrmTabela->CodPostalLocal, "Carnaxide"},
        {FrmTabela->Telefone, "+351 213 456 789 / +351 912 345 678 / +351 934 567 890 (geral)"},
        {FrmTabela->Fax, "+351 213 456 790 / +351 912 345 679 / +351 934 567 891 (geral)"},
    };
    for (const auto& t : textos) t.Edit->SetText(QString::fromUtf8(t.Text));
    Row({"1", "L1", 4.0, 2.0});
    Resultado(doc->CDSCalculo1, "1", "L1", {{"Vao", 4.0}});
    const struct {
        const char* Name;
        std::function<void(bool)> Print;
    } memorias[] = {
        {"input data", [&](bool preview) { FrmPrincipal->ImprimeMemoriaDados(doc->CDSDados, preview); }},
        {"descriptive", [&](bool preview) { FrmPrincipal->ImprimeMemoriaDescritiva(doc->CDSCalculo1, preview); }},
        {"detailed", [&](bool preview) { FrmPrincipal->ImprimeMemoriaDescritivaDet(doc->CDSCalculo1, preview); }},
    };
    for (const auto& m : memorias) {
        SCOPED_TRACE(m.Name);
        m.Print(false);
        const std::vector<TPdfPage> pages = Lido(QStringLiteral("timbre-") + m.Name);
        ASSERT_EQ(pages.size(), 1u);
        const TPdfPage& page = pages.front();
        for (const auto& t : textos)
            EXPECT_TRUE(page.HoldsWhole(QString::fromUtf8(t.Text))) << t.Text << "\n" << page.Texts().join(' ').toStdString();
        EXPECT_TRUE(page.HoldsWhole("Tel. +351 213 456 789"));
        EXPECT_TRUE(page.HoldsWhole("Fax +351 213 456 790"));
        EXPECT_TRUE(page.HoldsWhole(DateToStr(Date())));
        EXPECT_TRUE(page.Overlaps().isEmpty()) << page.Overlaps().join(", ").toStdString();
        EXPECT_FALSE(page.Texts().join(' ').contains(QChar(0x2026))) << "a text was cut short";

        // The letterhead's rule runs below all of its texts, whatever room they took.
        m.Print(true);
        const TReportPage& laid = Preview().front();
        int fundo = 0;
        for (const TReportItem& item : laid.Items)
            if (item.Kind == rkText && item.Box.top() < laid.ItemsOf("QRShapeTimbre").front()->Box.top())
                fundo = std::max(fundo, item.Box.bottom());
        EXPECT_LT(fundo, laid.ItemsOf("QRShapeTimbre").front()->Box.top());
        EXPECT_GT(laid.ItemsOf("QRLabelTitulo").front()->Box.top(), laid.ItemsOf("QRShapeTimbre").front()->Box.top());
    }
}

// 75 slabs on 3 floors: a page that went on with a floor began with its slabs and no floor
// above them. Each such page begins with its floor's heading, in the input-data and in the
// descriptive memorandum.
TEST_F(MemoriasPdf, APageThatGoesOnWithAFloorBeginsWithThatFloorsHeading) {
    for (int piso = 1; piso <= 3; ++piso)
        for (int laje = 1; laje <= 25; ++laje)
            Row({QStringLiteral("P%1").arg(piso), QStringLiteral("L%1%2").arg(piso).arg(laje, 2, 10, QChar('0')),
                 3.0 + (laje % 5) * 0.4, 2.0, 1.5, 1.0});
    static const QRegularExpression lajeNome(QStringLiteral("^L([123])\\d\\d$"));
    const auto verifica = [](const std::vector<TPdfPage>& pages) {
        ASSERT_GT(pages.size(), 1u);
        int lajes = 0, continuadas = 0;
        QString pisoAnterior;
        for (size_t n = 0; n < pages.size(); ++n) {
            SCOPED_TRACE("page " + std::to_string(n + 1));
            const std::vector<TPdfWord>& words = pages[n].Words;
            QString cabecalho, primeiro;
            QStringList cabecalhos, pisos;
            for (size_t i = 0; i < words.size(); ++i) {
                if (words[i].Text == "Piso:" && i + 1 < words.size()) {
                    cabecalhos << words[i + 1].Text;
                    if (primeiro.isEmpty()) cabecalho = words[i + 1].Text;
                }
                const auto m = lajeNome.match(words[i].Text);
                if (!m.hasMatch()) continue;
                ++lajes;
                const QString piso = "P" + m.captured(1);
                if (!pisos.contains(piso)) pisos << piso;
                if (primeiro.isEmpty()) {
                    primeiro = piso;
                    if (piso == pisoAnterior) ++continuadas;
                }
                pisoAnterior = piso;
            }
            ASSERT_FALSE(primeiro.isEmpty());
            EXPECT_EQ(cabecalho.toStdString(), primeiro.toStdString()) << "the first slab of the page stands under no heading of its floor";
            // One heading for each floor on the page, none twice.
            EXPECT_EQ(cabecalhos.join(' ').toStdString(), pisos.join(' ').toStdString());
        }
        EXPECT_EQ(lajes, 75);
        EXPECT_GT(continuadas, 0) << "no page goes on with a floor";
    };
    {
        SCOPED_TRACE("input data");
        verifica(Imprime("pisos-dados"));
    }
    doc->CalcularLajes(doc->Simples1);
    ASSERT_EQ(doc->ts->ActivePage(), doc->Calculo1);
    {
        SCOPED_TRACE("descriptive");
        verifica(Imprime("pisos-descritiva"));
    }
}
