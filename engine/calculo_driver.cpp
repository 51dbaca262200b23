// The road of one calculation: prepare the tables, copy the input into the five result
// tables, list the floors, chain the linked slabs into beams, then for each check step and
// floor settle the height of the simple slabs, solve the beams and even the heights out.
#include "calculo.h"
#include "app/enquantocalcula.h"
#include "app/tabela.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/window/beep.h"

#include <QSet>
#include <algorithm>

namespace {

// The progress window may be absent, so every caller checks the pointer before using it.
TFrmEnquantoCalcula* Progress() { return FrmEnquantoCalcula; }

// Set by SetRegistoFormulas and returned by Registo; it stays null until something sets it.
IRegistoFormulas* gRegisto = nullptr;

// Fields copied from the input into each of the five result tables. LimpaResultados clears every
// other field. Piso and Laje must stay first, because CopiaDados builds its key from v[0] and
// v[1].
const char* const kCopiedFields[] = {
    "Piso", "Laje", "Vao", "Sobrecarga", "Revestimento", "ParedesDivisorias", "Continuidade",
    "CargaPontual", "DistanciaApoioEsq", "FactorReducao", "LigacaoApoioEsq", "LigacaoApoioDir",
    "MomentoInicialEsq", "MomentoInicialDir", "SemiEncastraEsq", "SemiEncastraDir",
};

}  // namespace

void SetRegistoFormulas(IRegistoFormulas* Registo) { gRegisto = Registo; }

IRegistoFormulas* TFrmCalculo::Registo() { return gRegisto; }

// The reference into FCampos is filled on the first lookup of a (dataset, name) pair, so later
// calls skip FieldByName. IniciaCalculo empties the cache at the start of each run.
TField* TFrmCalculo::Campo(TDataSet* ds, const char* name) {
    TField*& f = FCampos[{ds, name}];
    if (!f) f = ds->FieldByName(QLatin1String(name));
    return f;
}

// Steps are numbered 1, 3, 4, 5 and 6; step 2 and any other number get nullptr.
TClientDataSet* TFrmCalculo::TabelaPasso(int Passo) const {
    switch (Passo) {
    case 1: return CDSCalculo1;
    case 3: return CDSCalculo3;
    case 4: return CDSCalculo4;
    case 5: return CDSCalculo5;
    case 6: return CDSCalculo6;
    default: return nullptr;
    }
}

// Linear search of FPaginas for the active tab; null when that tab has no entry. Both the table
// and grid lookups below build on this.
const TFrmCalculo::TPagina* TFrmCalculo::PaginaVisivel() const {
    const TTabSheet* pagina = ts->ActivePage();
    for (const TPagina& p : FPaginas)
        if (p.Folha == pagina) return &p;
    return nullptr;
}

TClientDataSet* TFrmCalculo::TabelaResultadoVisivel() const {
    const TPagina* p = PaginaVisivel();
    return p ? p->Resultado : nullptr;
}

TQuarzenoDBGrid* TFrmCalculo::GrelhaVisivel() const {
    const TPagina* p = PaginaVisivel();
    return p ? p->Grelha : nullptr;
}

// n is 1-based: n = 1 reads field 0 of the current input row.
double TFrmCalculo::ValorDados(int n) { return CDSDados->Fields(n - 1)->AsFloat(); }

double TFrmCalculo::ValorTabela(const QString& Name) { return FrmTabela->Tabela->FieldByName(Name)->AsFloat(); }

// On success this leaves CDSDados positioned on the slab's row. On a miss it beeps, shows the
// error and returns null.
TField* TFrmCalculo::CampoLaje(const QString& Piso, const QString& Laje, const QString& Name) {
    if (CDSDados->FindKey({Piso, Laje})) return CDSDados->FieldByName(Name);
    MessageBeep();
    MessageDlg(QStringLiteral("Erro na procura dos dados da laje ") + Laje + QStringLiteral(" do piso ") + Piso,
               mtError, mbOK, 0);
    return nullptr;
}

// Gives -50000.0 when the slab's row is not found, after CampoLaje has shown its message.
double TFrmCalculo::ValorLaje(const QString& Piso, const QString& Laje, const QString& Name) {
    TField* f = CampoLaje(Piso, Laje, Name);
    return f ? f->AsFloat() : -50000.0;
}

// A sender tagged 5 asks for the simple run: only step 1, and only its page shown at the end.
void TFrmCalculo::CalcularLajes(TObject* Sender) {
    if (RecusaCalculo()) return;
    if (TFrmEnquantoCalcula* p = Progress()) {
        p->Output->Lines()->Clear();
        p->Recomeca();
        p->Show();
    }
    const auto* component = dynamic_cast<TComponent*>(Sender);
    // Any sender that is not a TComponent runs the full calculation.
    const bool simple = component && component->Tag() == 5;
    try {
        // The order matters: tables are prepared and the input copied before the floors are
        // listed, and the beams are chained before the links and data are checked.
        IniciaCalculo();
        CopiaDados();
        FreePisos();
        FPisos = std::make_unique<TStringList>();
        MontaPisos(CDSDados);
        ListaLajesSimples();
        IdentificaLajesLigadas();
        VerificaLigacoes();
        VerificaDados();
        for (int passo : {1, 3, 4, 5, 6}) {
            if (simple && passo > 1) break;
            if (TFrmEnquantoCalcula* p = Progress()) {
                p->MostraPasso(passo);
                p->AcrescentaLinha(QStringLiteral("Passo %1").arg(passo));
                p->AcrescentaLinha(QString(46, u'-'));
            }
            for (int i = 0; i < FPisos->Count(); ++i) {
                const QString piso = FPisos->Strings(i);
                auto* valor = static_cast<TValor*>(FPisos->Objects(i));
                // The first call starts from 0; each later call gets the height the previous one
                // returned, until a call returns that same height. For example 20, then 22, then
                // 22 stops at 22.
                int h = CalculaPiso(passo, piso, valor->AlturaMaxima, 0);
                // The floor's height only grows pass after pass; the bound is a safety net.
                for (int guard = 0; guard < 1000; ++guard) {
                    const int previous = h;
                    h = CalculaPiso(passo, piso, valor->AlturaMaxima, previous);
                    if (h == previous) break;
                }
                // The settled height is stored before CrossPiso solves the floor's beams, and
                // AcertaAlturas runs before the floor's results are written.
                valor->AlturaAdoptada = h;
                CrossPiso(passo, piso);
                AcertaAlturas(passo, i);
                // Only the floor's last pass stands: nothing reads the result tables during
                // the run, so the simple slabs are written once, not after every pass.
                GravaResultados(passo, piso);
            }
        }
        MostraFaltasArmadura();
        VaiParaLinhaFinal();
        TerminaCalculo(simple);
    } catch (...) {
        // Whatever ended the run (our errors, a failed allocation), the windows come back usable.
        QString motivo = ExceptionText(std::current_exception());
        // A failure while moving the cursor back is swallowed, so the original reason still
        // reaches the user.
        try {
            VaiParaLinhaFinal();
        } catch (...) {
        }
        // FPisoActual and FLajeActual hold the floor and slab being worked on when the run
        // stopped.
        if (!FPisoActual.isEmpty()) motivo += QStringLiteral(" (piso %1, laje %2)").arg(FPisoActual, FLajeActual);
        InterrompeCalculo(simple, motivo);
        MessageDlg(motivo, mtError, mbOK, 0);
    }
}

// Posts a pending edit first, so the copy of the input sees it. Then it disables display updates
// on every table it lists and records them in FControlled, so EnableAllControls re-enables exactly
// those.
void TFrmCalculo::IniciaCalculo() {
    PostaLinhaPendente();
    if (TFrmEnquantoCalcula* p = Progress()) {
        p->BtnOK->SetEnabled(false);
        p->Show();
    }
    // The result pages stay hidden until FechaCalculo shows them again.
    for (TTabSheet* s : {Calculo1, Calculo3, Calculo4, Calculo5, Calculo6}) s->SetTabVisible(false);
    FControlled.clear();
    FControlled = {CDSDados, CDSCalculo1, CDSCalculo3, CDSCalculo4, CDSCalculo5, CDSCalculo6};
    if (FrmTabela)
        for (TDataSet* t : std::initializer_list<TDataSet*>{FrmTabela->Tabela, FrmTabela->CDSArmaduras,
                                                          FrmTabela->CDSArmDistribuicao, FrmTabela->CDSFerroTarugos})
            FControlled.push_back(t);
    // The beam table's grid is never shown: it rests as well, instead of following every span.
    FControlled.push_back(CDSBarras);
    for (TDataSet* t : FControlled) t->DisableControls();
    // Empties the result tables so CopiaDados appends into clean tables. It then clears every
    // per-run cache and index.
    for (TClientDataSet* t : {CDSCalculo1, CDSCalculo3, CDSCalculo4, CDSCalculo5, CDSCalculo6}) t->EmptyDataSet();
    // The steel parameters are read once per run and shared with the slab data.
    FParametros = ParametrosAco();
    FDadosLaje.Parametros = FParametros;
    FCampos.clear();
    FCamposEscritos.clear();
    if (FrmTabela) LeLinhasTabela();
    FPisoActual.clear();
    FLajeActual.clear();
    FSemCalculo.clear();
    FBarrasSemCalculo.clear();
    FFaltasArmadura.clear();
    FLinhasResultado.clear();
    FIndiceResultado.clear();
    FLinhasBarras.clear();
    FAlturasBarras.clear();
    FBarrasCarregadas.clear();
    FLinhaDadosFinal = TBookmark{};
    FAlturasFiltro = {-1, -1};
}

// Moves only when a final row was recorded, its bookmark is still valid and the cursor is not
// already there.
void TFrmCalculo::VaiParaLinhaFinal() {
    if (FLinhaDadosFinal && CDSDados->BookmarkValid(FLinhaDadosFinal) && CDSDados->GetBookmark() != FLinhaDadosFinal)
        CDSDados->GotoBookmark(FLinhaDadosFinal);
}

// Returns -1 for a floor/slab pair that CopiaDados did not see.
int TFrmCalculo::LinhaResultado(const QString& Piso, const QString& Laje) const {
    return FIndiceResultado.value({Piso, Laje}, -1);
}

// Returns false for a table CopiaDados did not fill or a row outside its bookmarks; otherwise it
// moves the table to that row.
bool TFrmCalculo::VaiParaResultado(TClientDataSet* Tabela, int Linha) {
    const auto linhas = FLinhasResultado.find(Tabela);
    if (linhas == FLinhasResultado.end() || Linha < 0 || Linha >= static_cast<int>(linhas->second.size())) return false;
    Tabela->GotoBookmark(linhas->second[static_cast<size_t>(Linha)]);
    return true;
}

// The field array is built once per table. try_emplace inserts an empty entry, which is filled
// only when new. Entry c holds the field named nomes[c].
const TFrmCalculo::TCamposEscritos& TFrmCalculo::CamposEscritos(TDataSet* Tabela) {
    static const char* const nomes[ceNumCampos] = {
        "TipoLaje", "AlturaLaje", "Ht", "Qt", "Qa", "Mfctk", "MsdMeio", "MsdEsq", "MsdDir", "VsdEsq", "VsdDir",
        "Flecha", "LPrazo", "L400", "NTar", "FerroTar", "ArmDist", "Faq", "Seccao", "ArmEsqSeccao", "ArmEsqArm",
        "ArmDirSeccao", "ArmDirArm", "MacApoioEsq", "MacApoioDir", "DH_P_PROPRIO", "DH_Mrd", "DH_Vrd", "DH_Mfctk",
        "DH_EI", "Lc",
    };
    auto [it, novo] = FCamposEscritos.try_emplace(Tabela);
    if (novo)
        for (int c = 0; c < ceNumCampos; ++c) it->second[static_cast<size_t>(c)] = Campo(Tabela, nomes[c]);
    return it->second;
}

void TFrmCalculo::EnableAllControls() {
    for (TDataSet* t : FControlled) t->EnableControls();
    FControlled.clear();
}

// Clears the input filter first so that every input row is copied.
void TFrmCalculo::CopiaDados() {
    CDSDados->SetFilter(QString());
    constexpr size_t n = std::size(kCopiedFields);
    TField* origem[n];
    for (size_t k = 0; k < n; ++k) origem[k] = Campo(CDSDados, kCopiedFields[k]);
    const std::array<TClientDataSet*, 5> tabelas{CDSCalculo1, CDSCalculo3, CDSCalculo4, CDSCalculo5, CDSCalculo6};
    TField* destino[tabelas.size()][n];
    for (size_t t = 0; t < tabelas.size(); ++t)
        for (size_t k = 0; k < n; ++k) destino[t][k] = Campo(tabelas[t], kCopiedFields[k]);
    // The input is read once, then copied table by table, so that each table's rows lie
    // together as the steps visit them.
    std::vector<std::array<QVariant, n>> valores;
    // Row i of each result table is input row i. The bookmarks stored per table and the
    // FIndiceResultado indices both rely on this.
    valores.reserve(static_cast<size_t>(CDSDados->RecordCount()));
    FIndiceResultado.reserve(CDSDados->RecordCount());
    for (CDSDados->First(); !CDSDados->Eof(); CDSDados->Next()) {
        std::array<QVariant, n>& v = valores.emplace_back();
        for (size_t k = 0; k < n; ++k) v[k] = origem[k]->Value();
        // A key search finds the first of equal keys: so does the first row kept here.
        const std::pair<QString, QString> chave{v[0].toString(), v[1].toString()};
        if (!FIndiceResultado.contains(chave)) FIndiceResultado.insert(chave, static_cast<int>(valores.size()) - 1);
    }
    for (size_t t = 0; t < tabelas.size(); ++t) {
        std::vector<TBookmark>& linhas = FLinhasResultado[tabelas[t]];
        linhas.reserve(valores.size());
        for (const std::array<QVariant, n>& v : valores) {
            tabelas[t]->Append();
            for (size_t k = 0; k < n; ++k) destino[t][k]->SetValue(v[k]);
            tabelas[t]->Post();
            linhas.push_back(tabelas[t]->GetBookmark());
        }
    }
}

// Each result table is searched with the floor spelled as stored; a table without the slab is
// skipped.
void TFrmCalculo::LimpaResultados(const QString& Piso, const QString& Laje) {
    FFaltasArmadura.erase({Piso, Laje});
    // What the engine writes is every field the copy of the input leaves alone.
    const QString guardado = PisoGuardado(Piso, Laje);
    for (TClientDataSet* t : {CDSCalculo1, CDSCalculo3, CDSCalculo4, CDSCalculo5, CDSCalculo6}) {
        if (!t->FindKey({guardado, Laje})) continue;
        t->Edit();
        for (int i = 0; i < t->FieldCount(); ++i) {
            TField* f = t->Fields(i);
            const auto copiado = [f](const char* nome) { return f->FieldName() == QLatin1String(nome); };
            if (std::none_of(std::begin(kCopiedFields), std::end(kCopiedFields), copiado)) f->Clear();
        }
        t->Post();
    }
}

// Builds one TValor per floor, found through FIndicePisos by the case-folded, trimmed name.
void TFrmCalculo::MontaPisos(TDataSet* Dataset) {
    FIndicePisos.clear();
    Dataset->SetFilter(QString());
    Dataset->SetFiltered(false);
    TField* piso = Dataset->FieldByName("Piso");
    TField* alturaLaje = Dataset->FieldByName("AlturaLaje");
    TField* testaVsd = Dataset->FieldByName("TestaVsd");
    for (Dataset->First(); !Dataset->Eof(); Dataset->Next()) {
        const QString name = piso->AsString().trimmed();
        // A height the range lacks would leave every slab of the floor without a type: the check
        // of the input names it, and the floor is designed without it.
        double altura = alturaLaje->AsFloat();
        if (!AlturaNaGama(altura)) altura = 0;
        const bool testa = testaVsd->AsBoolean();
        const int index = IndicePiso(name);
        if (index < 0) {
            auto* v = new TValor;
            v->AlturaMaxima = altura;
            v->AlturaDada = altura != 0;
            v->VerificaCorte = testa;
            v->NumBarras = 0;
            FIndicePisos.insert(name.toCaseFolded(), FPisos->AddObject(name, v));
        } else {
            auto* v = static_cast<TValor*>(FPisos->Objects(index));
            if (altura > v->AlturaMaxima) {
                v->AlturaMaxima = altura;
                v->AlturaDada = true;
            }
            v->VerificaCorte = v->VerificaCorte || testa;
        }
    }
}

void TFrmCalculo::TerminaCalculo(bool Simple) { FechaCalculo(Simple, QStringLiteral("Cálculo terminado.")); }

void TFrmCalculo::InterrompeCalculo(bool Simple, const QString& Motivo) {
    FechaCalculo(Simple, QStringLiteral("Cálculo interrompido: ") + Motivo);
}

// Re-enables the tables disabled by IniciaCalculo. It shows only the first page for a simple run
// and all pages otherwise, then writes the status to the bar and the progress window.
void TFrmCalculo::FechaCalculo(bool Simple, const QString& Estado) {
    EnableAllControls();
    Calculo1->SetTabVisible(true);
    ts->SetActivePage(Calculo1);
    if (!Simple)
        for (TTabSheet* s : {Calculo3, Calculo4, Calculo5, Calculo6}) s->SetTabVisible(true);
    SBCalculo->SetSimpleText(Estado);
    if (TFrmEnquantoCalcula* p = Progress()) {
        p->BtnOK->SetEnabled(true);
        if (p->Visible() && p->BtnOK->CanFocus()) p->BtnOK->SetFocus();
        p->AcrescentaLinha(Estado);
        p->MostraPisoLaje(QString(), QString(), QString());
    }
}

// A beam starts at a slab with no left link and a nonempty right link. Each chain is followed
// through LigacaoApoioDir and its spans are written to CDSBarras.
void TFrmCalculo::IdentificaLajesLigadas() {
    if (TFrmEnquantoCalcula* p = Progress()) p->MostraPisoLaje("Todos", "-", QString());
    FLigacaoErrada = false;
    auto heads = std::make_unique<TdaClientDataSet>(this);
    // A cloned cursor is used so that filtering the heads does not disturb CDSDados, which the
    // chain search moves with FindKey.
    heads->CloneCursor(CDSDados, true);
    heads->SetFilter("LigacaoApoioEsq = NULL and LigacaoApoioDir <>''");
    heads->SetFiltered(true);
    CDSBarras->EmptyDataSet();
    // On a broken link this clears every beam, resets each floor's beam count and sets
    // FLigacaoErrada; the caller returns straight after.
    auto stop = [&](const QString& message) {
        MessageDlg(message, mtError, mbOK, 0);
        CDSDados->SetFilter(QString());
        CDSDados->SetFiltered(false);
        CDSBarras->EmptyDataSet();
        FLinhasBarras.clear();
        FAlturasBarras.clear();
        for (int i = 0; i < FPisos->Count(); ++i) static_cast<TValor*>(FPisos->Objects(i))->NumBarras = 0;
        FLigacaoErrada = true;
    };
    // Row layout: floor, beam number (filled in once the chain is complete), slab, the two fixity
    // flags, 0, span.
    auto span = [&](const QString& piso, TDataSet* row) {
        return QVariantList{piso, 0, row->FieldByName("Laje")->Value(),
                            row->FieldByName("SemiEncastraEsq")->Value(),
                            row->FieldByName("SemiEncastraDir")->Value(), 0,
                            row->FieldByName("Vao")->Value()};
    };
    for (heads->First(); !heads->Eof(); heads->Next()) {
        const QString piso = NomePiso(heads->FieldByName("Piso")->AsString());
        const QString head = heads->FieldByName("Laje")->AsString();
        // Heads whose floor is not listed in FPisos form no beam.
        const int index = IndicePiso(piso);
        if (index < 0) continue;
        std::vector<QVariantList> spans{span(piso, heads.get())};
        QSet<QString> chain{head};  // a long beam asks it at every span
        QString next = heads->FieldByName("LigacaoApoioDir")->AsString();
        bool ring = false;
        while (!next.trimmed().isEmpty()) {
            // The next slab is on the same floor however its row spells the floor.
            if (!CDSDados->FindKey({PisoGuardado(piso, next), next})) {
                stop(QStringLiteral("Erro: A laje ") + head + QStringLiteral(" não liga à ") +
                     CDSDados->FieldByName("Laje")->AsString());
                return;
            }
            const QString found = CDSDados->FieldByName("Laje")->AsString();
            // A chain that comes back to one of its slabs is no beam; the check of the links
            // names the ring.
            if (chain.contains(found)) {
                ring = true;
                break;
            }
            chain.insert(found);
            spans.push_back(span(piso, CDSDados));
            next = CDSDados->FieldByName("LigacaoApoioDir")->AsString().trimmed();
        }
        // A ring is dropped without using a number. If a floor has two heads and the second leads
        // into a ring, the floor ends with a single beam, numbered 1.
        if (ring) continue;
        // Beam numbers count from 1 on each floor, and every span of a chain gets the same number.
        const int barra = ++static_cast<TValor*>(FPisos->Objects(index))->NumBarras;
        for (QVariantList& row : spans) {
            row[1] = barra;
            CDSBarras->AppendRecord(row);
        }
    }
}
