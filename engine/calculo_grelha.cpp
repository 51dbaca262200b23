// The input grid's rules: the hint and the field help of the column entered, and the columns
// that exclude each other, cleared as the user leaves one of them after changing it.
#include "calculo.h"
#include "app/helpontop.h"
#include "platform/ui/window/beep.h"

namespace {

struct TDica {
    const char* Campo;
    const char* Texto;
};

const TDica kDicas[] = {
    {"AlturaLaje", "Se preencher a 'Altura da laje' não pode especificar 'Tipo de laje'."},
    {"TipoLaje", "Se preencher o 'Tipo de laje' não pode especificar a 'Altura da laje'."},
    {"Continuidade", "Se preencher a 'Continuidade' não pode especificar Ligações aos Apoios nem Momentos Iniciais."},
    {"LigacaoApoioEsq",
     "Se preencher Ligações aos Apoios não pode especificar 'Continuidade' nem Momentos Iniciais no mesmo lado."},
    {"LigacaoApoioDir",
     "Se preencher Ligações aos Apoios não pode especificar 'Continuidade' nem Momentos Iniciais no mesmo lado."},
};

QString Dica(const QString& campo) {
    for (const TDica& d : kDicas)
        if (campo == QLatin1String(d.Campo)) return QString::fromUtf8(d.Texto);
    return QString();
}

// Where the help goes: beside the cell's editor when one shows, else beside the current cell
// (a click moves into a column before its editor shows); nowhere while the cell is out of view.
TPoint PontoAjuda(TQuarzenoDBGrid* grelha) {
    TInplaceEdit* editor = grelha->InplaceEditor();
    if (editor && editor->Visible()) return editor->ClientToScreen({0, 0});
    const TRect celula = grelha->CellRect(grelha->Col(), grelha->Row());
    if (celula.IsEmpty() || !grelha->SelectedField()) return {-1, -1};
    return grelha->ClientToScreen({celula.Left, celula.Top});
}

void MostraAjuda(const QString& campo, TPoint ponto) {
    if (FrmHelpOnTop) FrmHelpOnTop->MostraAjuda(campo, ponto);
}

bool Preenchido(const TField* f) { return !f->IsNull() && f->AsFloat() != 0; }
bool TemTexto(const TField* f) { return !f->IsNull() && !f->AsString().trimmed().isEmpty(); }

}  // namespace

void TFrmCalculo::GuardaValorVisitado() {
    const TField* campo = GridDados->SelectedField();
    FCampoVisitado = campo ? campo->FieldName() : QString();
    FValorVisitado = campo && !campo->IsNull() ? campo->Value() : QVariant();
}

bool TFrmCalculo::AlteradoNaVisita(const TField* Campo) const {
    // A cell reached some way no event told of counts as changed, as before.
    if (Campo->FieldName() != FCampoVisitado) return true;
    if (Campo->IsNull() || !FValorVisitado.isValid()) return Campo->IsNull() != !FValorVisitado.isValid();
    return Campo->Value() != FValorVisitado;
}

void TFrmCalculo::GridDadosColEnter(TObject*) {
    GuardaValorVisitado();
    const TField* campo = GridDados->SelectedField();
    const QString nome = campo ? campo->FieldName() : QString();
    const bool caixa = nome == u"SemiEncastraEsq" || nome == u"SemiEncastraDir" || nome == u"TestaVsd";
    const TPoint ponto = caixa ? TPoint{-1, -1} : PontoAjuda(GridDados);
    if (nome != u"AlturaLaje" && nome != u"TipoLaje") MostraAjuda(nome, ponto);
    SBCalculo->SetSimpleText(Dica(nome));
}

void TFrmCalculo::GridDadosEnter(TObject*) {
    if (CDSDados->State() == TDataSetState::dsBrowse) GuardaValorVisitado();
    const TField* campo = GridDados->SelectedField();
    MostraAjuda(campo ? campo->FieldName() : QString(), PontoAjuda(GridDados));
}

void TFrmCalculo::DSDadosDataChange(TObject*, TField* Field) {
    // Another record reached (or the same one read again): its cell's value as it stands.
    if (!Field && CDSDados->State() == TDataSetState::dsBrowse) GuardaValorVisitado();
    // The help follows the current cell to another record too, so that it never stands over the
    // cell being typed into.
    if (Field || !FrmHelpOnTop || !FrmHelpOnTop->Visible() || ts->ActivePage() != Dados) return;
    const TWinControl* ativo = ActiveControl();
    if (ativo != GridDados && !(ativo && ativo->Parent() == GridDados)) return;
    const TField* campo = GridDados->SelectedField();
    if (campo) MostraAjuda(campo->FieldName(), PontoAjuda(GridDados));
}

void TFrmCalculo::GridDadosColExit(TObject*) {
    // Only while a stored row is edited, not while a new one is typed.
    if (CDSDados->State() != TDataSetState::dsEdit) return;
    const TField* campo = GridDados->SelectedField();
    if (!campo || !AlteradoNaVisita(campo)) return;
    const QString nome = campo->FieldName();
    auto limpa = [this](std::initializer_list<const char*> campos) {
        for (const char* c : campos) CDSDados->FieldByName(QLatin1String(c))->Clear();
    };
    if (nome == u"AlturaLaje") {
        if (Preenchido(campo)) limpa({"TipoLaje"});
    } else if (nome == u"TipoLaje") {
        if (TemTexto(campo)) AlturaDoTipo(campo->AsString().trimmed());
    } else if (nome == u"Continuidade") {
        if (Preenchido(campo)) limpa({"LigacaoApoioEsq", "LigacaoApoioDir", "MomentoInicialEsq", "MomentoInicialDir"});
    } else if (nome == u"LigacaoApoioEsq" || nome == u"LigacaoApoioDir") {
        if (TemTexto(campo)) limpa({"Continuidade", "MomentoInicialEsq", "MomentoInicialDir"});
    }
}

void TFrmCalculo::AlturaDoTipo(const QString& Tipo) {
    // Found by key, not read from the clone's current row: a type typed without opening the
    // list is as good as one chosen from it.
    const TField* laje = CDSCloneTabela->Active() ? CDSCloneTabela->FindField("LAJE") : nullptr;
    if (laje && CDSCloneTabela->FindKey({Tipo}) && laje->AsString() == Tipo) {
        CDSDados->FieldByName("AlturaLaje")->SetValue(CDSCloneTabela->FieldByName("ESP_TOTAL")->Value());
        return;
    }
    MessageBeep(0);
    SBCalculo->SetSimpleText(QStringLiteral("A laje %1 não é produzida pela QUARZENO").arg(Tipo));
    CDSDados->FieldByName("TipoLaje")->Clear();
}

void TFrmCalculo::DBLCTipoLajeEnter(TObject*) {
    MostraAjuda(QStringLiteral("TipoLaje"), DBLCTipoLaje->ClientToScreen({0, 0}));
}

void TFrmCalculo::DBCBAlturaLajeEnter(TObject*) {
    // The column's hint stays in the status bar; the help goes beside the editor.
    MostraAjuda(QStringLiteral("AlturaLaje"), DBCBAlturaLaje->ClientToScreen({0, 0}));
}

void TFrmCalculo::tsChange(TObject*) {
    if (ts->ActivePage() != Dados && FrmHelpOnTop && FrmHelpOnTop->Visible()) FrmHelpOnTop->Close();
}
