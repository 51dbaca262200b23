// The export of a 2,500-row result table into the built-in spreadsheet, from the command to
// the written .xlsx file: every cell a macro, a wait for the spreadsheet after every record.
#include "program_bench.h"
#include "app/main.h"
#include "app/programdir.h"
#include "engine/calculo.h"
#include "platform/sys/dde.h"
#include "platform/sys/launcher.h"
#include "platform/sys/spreadsheet.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 2500;

// A result table as a run leaves it: every visible field filled, values with many decimals.
void FillResults(TClientDataSet* t) {
    t->DisableControls();
    for (int i = 0; i < kRows; ++i) {
        t->Append();
        for (int f = 0; f < t->FieldCount(); ++f) {
            TField* field = t->Fields(f);
            if (field->DataType() == TFieldType::ftFloat) field->SetAsFloat(1.0 + i * 0.001 + f / 7.0);
            else if (field->DataType() == TFieldType::ftString) field->SetAsString(QStringLiteral("%1").arg(i % 97));
        }
        t->FieldByName("Piso")->SetAsString(QString::number(i / 25 + 1));
        t->FieldByName("Laje")->SetAsString(QStringLiteral("L%1").arg(i % 25 + 1, 2, 10, QChar('0')));
        t->Post();
    }
    t->EnableControls();
}

void ExportOfAResultTable(benchmark::State& state) {
    QTemporaryDir folder;
    TSpreadsheetServer spreadsheet;
    spreadsheet.SetFolder(folder.path());
    TDdeServices services;
    services.Register("Excel", &spreadsheet);
    SetDdeServices(&services);
    TFakeLauncher launcher;
    SetProgramLauncher(&launcher);

    FrmPrincipal = new TFrmPrincipal(nullptr);
    Application->SetMainForm(FrmPrincipal);
    FrmPrincipal->AfterConstruction();
    FrmPrincipal->Novo1Click(nullptr);
    TFrmCalculo* doc = FrmPrincipal->Documento();
    FillResults(doc->CDSCalculo1);
    doc->Calculo1->SetTabVisible(true);
    doc->ts->SetActivePage(doc->Calculo1);

    for (auto _ : state) {
        FrmPrincipal->ExcelClick(FrmPrincipal->Excel1);
        state.PauseTiming();
        if (spreadsheet.WrittenFiles().isEmpty()) state.SkipWithError("nothing was written");
        for (const QString& f : QDir(folder.path()).entryList(QDir::Files)) QFile::remove(QDir(folder.path()).filePath(f));
        state.ResumeTiming();
    }
    state.counters["rows"] = kRows;
    delete FrmPrincipal;
    Application->SetMainForm(nullptr);
    SetProgramLauncher(nullptr);
    SetDdeServices(nullptr);
}
BENCHMARK(ExportOfAResultTable)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return RunProgramBenchmarks(argc, argv); }
