// The export of the table behind the shown page into a new worksheet of the spreadsheet: a
// title block, the field labels, one row per record, number formats, and on result pages the
// chosen slab types' table values.
#include "app/excels.h"
#include "app/main.h"
#include "calculo.h"
#include "platform/ui/window/appcore.h"
#include "platform/ui/window/beep.h"

namespace {

const QString kCalculoRecusado = QStringLiteral(
    "O cálculo não foi feito porque uma tabela deste cálculo está a ser exportada para a folha de cálculo. "
    "Calcule de novo quando a exportação terminar.");
const QString kAlteracaoRecusada = QStringLiteral(
    "Os dados não podem ser alterados enquanto uma tabela deste cálculo é exportada para a folha de cálculo.");

const QString kFormatoNumero = QStringLiteral("[FORMAT.NUMBER(\"#.###.###.##0,0#\")]");
const QString kFonteNegrito = QStringLiteral("[FORMAT.FONT(,8,TRUE,FALSE,FALSE,FALSE,0)]");

const char* const kTitulosTipos[] = {"Piso", "Laje", "Tipo Laje", "Peso Próprio", "Mrd",
                                     "Vrd",  "Mfctk", "EI",       "Lâmina Comp."};
const char* const kCamposTipoTexto[] = {"Piso", "Laje", "TipoLaje"};
const char* const kCamposTipoNumero[] = {"DH_P_PROPRIO", "DH_Mrd", "DH_Vrd", "DH_Mfctk", "DH_EI", "Lc"};

QString Seleccao(const QString& referencia) { return QStringLiteral("[SELECT(\"") + referencia + QStringLiteral("\")]"); }

// The records from the current one on, a row each from the given row; the row after them.
int EnviaRegistos(TAdvExcel* excel, TDataSet* tabela, int linha, const std::vector<TField*>& campos) {
    for (; !tabela->Eof(); tabela->Next(), ++linha) {
        int coluna = 1;
        for (TField* campo : campos) {
            // What the screen leaves empty stays an empty cell, never a 0 a reader would take
            // for a value.
            if (campo->DataType() == TFieldType::ftFloat && !campo->IsNull())
                excel->PutExtAt(linha, coluna, campo->AsFloat());
            else if (!campo->IsNull())
                excel->PutStrAt(linha, coluna, campo->AsString());
            ++coluna;
        }
        excel->WaitUntilReady();
    }
    return linha;
}

// The chosen types' table values, below the records of a result page.
void EnviaTipos(TAdvExcel* excel, TDataSet* tabela, int registos) {
    const int titulo = 6 + registos;
    int coluna = 1;
    for (const char* t : kTitulosTipos) excel->PutStrAt(titulo, coluna++, QString::fromUtf8(t));
    excel->Exec(Seleccao(QStringLiteral("R%1").arg(titulo)));
    excel->Exec(kFonteNegrito);
    std::vector<TField*> campos;
    for (const char* n : kCamposTipoTexto) campos.push_back(tabela->FieldByName(QLatin1String(n)));
    for (const char* n : kCamposTipoNumero) campos.push_back(tabela->FieldByName(QLatin1String(n)));
    tabela->First();
    EnviaRegistos(excel, tabela, titulo + 1, campos);
    excel->Exec(Seleccao(QStringLiteral("R%1C3:R%2C9").arg(titulo + 1).arg(titulo + registos)));
    excel->Exec(kFormatoNumero);
}

}  // namespace

bool TFrmCalculo::RecusaCalculo() {
    if (!FExportando) return false;
    MessageDlg(kCalculoRecusado, mtInformation, mbOK, 0);
    return true;
}

void TFrmCalculo::RecusaAlteracao() {
    if (!FExportando) return;
    SBCalculo->SetSimpleText(kAlteracaoRecusada);
    MessageBeep();
    Abort();
}

void TFrmCalculo::EnviaExcel(TObject*) {
    TTabSheet* pagina = ts->ActivePage();
    TClientDataSet* tabela = pagina == Dados ? CDSDados : TabelaResultadoVisivel();
    if (!tabela || !FrmPrincipal || FExportando) return;
    PostaLinhaPendente();
    TAdvExcel* excel = FrmPrincipal->Excel;

    Screen->SetCursor(crHourGlass);
    tabela->DisableControls();
    tabela->First();
    FExportando = true;
    const auto fim = [&] {
        tabela->EnableControls();
        Screen->SetCursor(crDefault);
        FExportando = false;
        if (SBCalculo->SimpleText() == kAlteracaoRecusada) SBCalculo->SetSimpleText(QString());
        if (FFecharNoFim) {
            FFecharNoFim = false;
            PostMessage(this, WM_CLOSE);
        }
    };
    try {
        // The records are read through a cursor of the export's own: the grid's moves, a save or
        // a print move the table's while the export waits, never what is sent. The labels and
        // formats are the table's fields'.
        auto leitura = std::make_unique<TClientDataSet>(this);
        leitura->CloneCursor(tabela, false);
        std::vector<TField*> campos, valores;
        for (int i = 0; i < tabela->FieldCount(); ++i)
            if (tabela->Fields(i)->Visible()) {
                campos.push_back(tabela->Fields(i));
                valores.push_back(leitura->FieldByName(tabela->Fields(i)->FieldName()));
            }

        excel->NewSheet();
        excel->WaitUntilReady();
        for (const char* macro : {"[SELECT(\"R4:R65536\")]", "[FORMAT.FONT(,8,FALSE,FALSE,FALSE,FALSE,0)]",
                                  "[SELECT(\"C1:C2\")]", "[ALIGNMENT(2,FALSE,3,0)]", "[COLUMN.WIDTH(7,\"C1:C18\")]",
                                  "[COLUMN.WIDTH(15,\"C3:C8\")]", "[SELECT(\"R1:R3\")]",
                                  "[FORMAT.FONT(,10,TRUE,FALSE,FALSE,FALSE,0)]"})
            excel->Exec(QLatin1String(macro));
        excel->PutStrAt(1, 2, QStringLiteral("DimQUARZENO"));
        excel->PutStrAt(2, 2, Caption());
        excel->PutStrAt(3, 2, QStringLiteral("Página: ") + pagina->Caption());
        int coluna = 1;
        for (TField* campo : campos) excel->PutStrAt(4, coluna++, QString(campo->DisplayLabel()).replace(u'~', u' '));
        excel->Exec(Seleccao(QStringLiteral("R4")));
        excel->Exec(kFonteNegrito);

        const int registos = EnviaRegistos(excel, leitura.get(), 5, valores) - 5;

        coluna = 1;
        for (TField* campo : campos) {
            if (campo->DataType() == TFieldType::ftFloat) excel->Exec(Seleccao(QStringLiteral("C%1").arg(coluna)));
            excel->Exec(kFormatoNumero);
            ++coluna;
        }
        if (tabela != CDSDados) EnviaTipos(excel, leitura.get(), registos);
        excel->Exec(Seleccao(QStringLiteral("R1C1")));
        excel->EndSheet();
    } catch (...) {
        fim();
        throw;
    }
    fim();
}
