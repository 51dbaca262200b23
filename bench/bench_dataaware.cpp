// The check every input row passes before it is stored: each of the calculation document's 21
// input fields against its picture mask.
#include "dataaware/daclient.h"
#include "dataaware/dacommon.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using FT = TFieldType;

struct TInputField {
    const char* Name;
    FT Type;
    int Size;
    const char* Mask;
    QVariant Value;
};

// The input table's fields, in file order, with a typical row.
std::vector<TInputField> InputFields() {
    return {
        {"Piso", FT::ftString, 6, "*!", QStringLiteral("P1")},
        {"Laje", FT::ftString, 6, "*!", QStringLiteral("L1")},
        {"Vao", FT::ftFloat, 0, "[-]*#[.*#]", 4.5},
        {"Sobrecarga", FT::ftFloat, 0, "[-]*#[.*#]", 2.0},
        {"Revestimento", FT::ftFloat, 0, "[-]*#[.*#]", 1.5},
        {"ParedesDivisorias", FT::ftFloat, 0, "[-]*#[.*#]", 1.0},
        {"AlturaLaje", FT::ftFloat, 0, "[-]*#[.*#]", 20.0},
        {"TipoLaje", FT::ftString, 15, "*@", QStringLiteral("V2/12-40")},
        {"Continuidade", FT::ftFloat, 0, "[-]*#[.*#]", 1.0},
        {"CargaPontual", FT::ftFloat, 0, "[-]*#[.*#]", 3.25},
        {"DistanciaApoioEsq", FT::ftFloat, 0, "[-]*#[.*#]", 1.2},
        {"Flecha", FT::ftFloat, 0, "[-]*#[.*#]", 1.5},
        {"FactorReducao", FT::ftFloat, 0, "[-]*#[.*#]", 0.85},
        {"LigacaoApoioEsq", FT::ftString, 6, "*!", QStringLiteral("L0")},
        {"LigacaoApoioDir", FT::ftString, 6, "*!", QStringLiteral("L2")},
        {"MomentoInicialEsq", FT::ftFloat, 0, "[-]*#[.*#]", -12.5},
        {"MomentoInicialDir", FT::ftFloat, 0, "[-]*#[.*#]", 0.0},
        {"SemiEncastraEsq", FT::ftBoolean, 0, "{True,False}", true},
        {"SemiEncastraDir", FT::ftBoolean, 0, "{True,False}", false},
        {"TestaVsd", FT::ftBoolean, 0, "{True,False}", true},
        {"Aco", FT::ftString, 6, "*!", QStringLiteral("A400")},
    };
}

std::unique_ptr<TdaClientDataSet> InputTable() {
    auto t = std::make_unique<TdaClientDataSet>();
    QVariantList row;
    for (const TInputField& f : InputFields()) {
        t->FieldDefs().Add(QString::fromLatin1(f.Name), f.Type, f.Size);
        t->PictureMasks()->Add(QString::fromLatin1(f.Name) + u'\t' + QString::fromLatin1(f.Mask) +
                               QStringLiteral("\tF\tT"));
        row << f.Value;
    }
    t->CreateDataSet();
    t->AppendRecord(row);  // also proves that the row passes every mask
    return t;
}

// Edit a value, post the row: the mask check runs inside the post.
void PostEditedRow(benchmark::State& state) {
    auto t = InputTable();
    t->SetValidateWithMask(state.range(0) != 0);
    TField* vao = t->FieldByName(QStringLiteral("Vao"));
    int k = 0;
    for (auto _ : state) {
        t->Edit();
        vao->SetAsFloat((k++ & 1) ? 4.5 : 5.25);
        t->Post();
    }
}
BENCHMARK(PostEditedRow)->Arg(1)->Arg(0)->ArgName("ValidateWithMask")->Unit(benchmark::kMicrosecond);

// The check alone, on a row in edit.
void ValidateFieldMasks21(benchmark::State& state) {
    auto t = InputTable();
    t->Edit();
    for (auto _ : state) daValidateFieldMasks(t.get(), nullptr);
    t->Cancel();
}
BENCHMARK(ValidateFieldMasks21)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
