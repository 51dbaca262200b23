// The print command of the main window and the memoranda it prints.
#include "main.h"
#include "app/imprimirunitquarzeno.h"
#include "app/memoriadados.h"
#include "app/memoriadescritiva.h"
#include "app/memoriadescritivadet.h"
#include "engine/calculo.h"

#include <memory>

namespace {

// A report form of its own for one print, freed when the print is done.
template <class T>
std::unique_ptr<T> NovaMemoria(TComponent* owner) {
    auto form = std::make_unique<T>(owner);
    form->AfterConstruction();
    return form;
}

// The form's table becomes a second cursor on the table's rows, with none of its filter, in
// floor and slab order whatever order the rows were typed in.
void Clona(TFrmMemoria* form, TClientDataSet* Tabela) {
    form->CDSMemoria->CloneCursor(Tabela, true);
    form->CDSMemoria->SetIndexFieldNames("Piso;Laje");
    form->FormataCampos();
}

void Imprime(TFrmMemoria* form, bool Preview) {
    if (Preview) form->QRMemoria->Preview();
    else form->QRMemoria->Print();
}

}  // namespace

void TFrmPrincipal::ImprimeMemoriaDescritiva(TClientDataSet* Tabela, bool Preview) {
    auto form = NovaMemoria<TFrmMemoriaDescritiva>(this);
    TFrmCalculo::DefineCamposResultado(form->CDSMemoria);
    Clona(form.get(), Tabela);
    Imprime(form.get(), Preview);
}

void TFrmPrincipal::ImprimeMemoriaDescritivaDet(TClientDataSet* Tabela, bool Preview) {
    auto form = NovaMemoria<TFrmMemoriaDescritivaDet>(this);
    TFrmCalculo::DefineCamposResultado(form->CDSMemoria);
    Clona(form.get(), Tabela);
    form->CDSMemoria->FieldByName("NTar")->SetDisplayFormat("#");
    Imprime(form.get(), Preview);
}

void TFrmPrincipal::ImprimeMemoriaDados(TClientDataSet* Tabela, bool Preview) {
    auto form = NovaMemoria<TFrmMemoriaDados>(this);
    Clona(form.get(), Tabela);
    Imprime(form.get(), Preview);
}

void TFrmPrincipal::ImprimeMemoria(TFrmCalculo* Documento, bool Preview) {
    if (TClientDataSet* tabela = Documento->TabelaResultadoVisivel()) ImprimeMemoriaDescritiva(tabela, Preview);
}

void TFrmPrincipal::ImprimeMemoriaDet(TFrmCalculo* Documento, bool Preview) {
    if (TClientDataSet* tabela = Documento->TabelaResultadoVisivel()) ImprimeMemoriaDescritivaDet(tabela, Preview);
}

void TFrmPrincipal::ImprimeDocumento(TFrmCalculo* Documento) {
    // The dialog lives for this request only.
    auto dialog = std::make_unique<TFrmPrintQuarzeno>(this);
    dialog->AfterConstruction();
    TTabSheet* page = Documento->ts->ActivePage();
    dialog->SetCaption(QStringLiteral("Imprimir: ") + (page ? page->Caption() : QString()));
    const bool dados = page == Documento->Dados;
    if (dados) dialog->RGRepetir->SetEnabled(false);
    const TModalResult result = dialog->ShowModal();
    const bool detalhada = dialog->RGRepetir->ItemIndex() == 1;
    dialog.reset();
    if (result != mrOk && result != mrNo) return;
    const bool preview = result == mrNo;
    // What the user sees in the grid is what is printed, the cell being typed included.
    Documento->PostaLinhaPendente();
    if (dados) ImprimeMemoriaDados(Documento->CDSDados, preview);
    else if (detalhada) ImprimeMemoriaDet(Documento, preview);
    else ImprimeMemoria(Documento, preview);
}
