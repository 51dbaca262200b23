// The simple slabs of one floor: each takes the first slab type that passes the step, the
// floor's height settles pass after pass, and the results go to the step's result table.
#include "calculo.h"
#include "app/enquantocalcula.h"
#include "app/tabela.h"
#include "platform/rtl/sysutils.h"

#include <QStringBuilder>
#include <cmath>

namespace {

// Callers test the result for null before writing to it, so progress text is written only while
// that window exists.
TFrmEnquantoCalcula* Progress() { return FrmEnquantoCalcula; }

}  // namespace

// Uses fifteen significant digits, so a height such as 0.25 goes into the filter as "0.25" and
// matches the table's stored value exactly.
QString FilterNumber(double v) { return QString::number(v, 'g', 15); }

// Copies the text, doubles any single quote inside it and wraps the result in quotes, so O'B
// becomes 'O''B' in the filter expression.
QString FilterText(const QString& text) {
    return QStringLiteral("'") + QString(text).replace(u'\'', QStringLiteral("''")) + QStringLiteral("'");
}

// A positive exact height wins over the minimum: exact 0.2 with minimum 0.15 gives
// "ESP_TOTAL=0.2", while exact 0 with minimum 0.15 gives "ESP_TOTAL>=0.15". When both are zero or
// less, the filter is removed.
void TFrmCalculo::FiltraAlturas(double AlturaExacta, double AlturaMinima) {
    TDataSet* tabela = FrmTabela->Tabela;
    if (AlturaExacta > 0 || AlturaMinima > 0) {
        const std::pair<double, double> alturas = AlturaExacta > 0 ? std::pair(AlturaExacta, 0.0) : std::pair(0.0, AlturaMinima);
        // The filter text is rebuilt only when the pair differs from the one cached in
        // FAlturasFiltro, so floors that repeat the same heights reuse FTextoFiltro.
        if (alturas != FAlturasFiltro) {
            FAlturasFiltro = alturas;
            FTextoFiltro = AlturaExacta > 0 ? QStringLiteral("ESP_TOTAL=") + FilterNumber(AlturaExacta)
                                            : QStringLiteral("ESP_TOTAL>=") + FilterNumber(AlturaMinima);
        }
        // The filter is applied on every call, even when its text is unchanged, because a slab
        // with a typed type replaces it with a LAJE= filter in between.
        tabela->SetFilter(FTextoFiltro);
        tabela->SetFiltered(true);
    } else {
        tabela->SetFiltered(false);
        tabela->SetFilter(QString());
    }
}

void TFrmCalculo::ListaLajesSimples() {
    // The simple slabs of each floor (no link on either side), in the input's index order, so
    // that a floor's pass visits its own rows without filtering the whole input again.
    FLajesSimples.clear();
    // Every row is mapped here, simple or linked, from its (floor name, slab) pair to the floor as
    // stored; for a repeated pair, a later row overwrites an earlier one.
    FPisosGuardados.clear();
    TField* piso = CDSDados->FieldByName("Piso");
    TField* laje = CDSDados->FieldByName("Laje");
    TField* tipo = CDSDados->FieldByName("TipoLaje");
    TField* esq = CDSDados->FieldByName("LigacaoApoioEsq");
    TField* dir = CDSDados->FieldByName("LigacaoApoioDir");
    for (CDSDados->First(); !CDSDados->Eof(); CDSDados->Next()) {
        const QString stored = piso->AsString();
        const QString nome = NomePiso(stored);
        FPisosGuardados[{nome, laje->AsString()}] = stored;
        // Only rows with both link fields null are listed. Each entry also keeps the row's
        // bookmark and its input, read now by EntradaDados from the current row.
        if (esq->IsNull() && dir->IsNull())
            FLajesSimples[nome].push_back({CDSDados->GetBookmark(), stored, laje->AsString(), tipo->AsString(), EntradaDados(),
                                           LinhaResultado(stored, laje->AsString())});
    }
}

int TFrmCalculo::IndicePiso(const QString& Nome) const {
    // The list ignores letter case as case folding does, one character at a time.
    const auto it = FIndicePisos.constFind(Nome.toCaseFolded());
    // -1 means the name is not in the list.
    return it == FIndicePisos.constEnd() ? -1 : *it;
}

// Trims the stored floor; when FPisos holds that name in any letter case, the list's spelling is
// returned, so " piso 1 " and "Piso 1" give one key.
QString TFrmCalculo::NomePiso(const QString& Guardado) const {
    const QString nome = Guardado.trimmed();
    const int i = FPisos ? IndicePiso(nome) : -1;
    return i < 0 ? nome : FPisos->Strings(i);
}

// Zero means no height was typed and is accepted. Other values must be finite and equal to an
// ESP_TOTAL that LeLinhasTabela gathered.
bool TFrmCalculo::AlturaNaGama(double Altura) const {
    return Altura == 0 || (std::isfinite(Altura) && FAlturasGama.count(Altura) > 0);
}

// Falls back to the given name when the pair was never read by ListaLajesSimples.
QString TFrmCalculo::PisoGuardado(const QString& Piso, const QString& Laje) const {
    const auto it = FPisosGuardados.constFind({Piso, Laje});
    return it == FPisosGuardados.constEnd() ? Piso : *it;
}

const std::vector<TFrmCalculo::TLinhaLaje>& TFrmCalculo::LajesSimples(const QString& Piso) const {
    // The static empty list lets a floor with no simple slabs return a reference that stays valid.
    static const std::vector<TLinhaLaje> none;
    const auto it = FLajesSimples.constFind(Piso);
    return it == FLajesSimples.constEnd() ? none : *it;
}

// With no table window, the default parameters are returned.
TParametrosAco TFrmCalculo::ParametrosAco() const {
    TParametrosAco p;
    if (!FrmTabela) return p;
    p.Aco = FrmTabela->CBAco->Text();
    p.AcoDistribuicao = FrmTabela->CBAcoDistribuicao->Text();
    // Each table's first two fields are read as the bar name and area, in the table's order, and
    // the cursor is put back afterwards. MostraFaltasArmadura names the last row read.
    auto read = [](TDataSet* t, TTabelaArmadura& out) {
        const TBookmark mark = t->GetBookmark();
        for (t->First(); !t->Eof(); t->Next()) out.push_back({t->Fields(0)->AsString(), t->Fields(1)->AsFloat()});
        if (mark) t->GotoBookmark(mark);
    };
    read(FrmTabela->CDSArmaduras, p.Armaduras);
    read(FrmTabela->CDSArmDistribuicao, p.ArmDistribuicao);
    read(FrmTabela->CDSFerroTarugos, p.FerroTarugos);
    return p;
}

namespace {

// Gives the type names used in the column messages below; any type not listed reads
// "desconhecido".
QString NomeTipo(TFieldType tipo) {
    switch (tipo) {
    case TFieldType::ftString: return QStringLiteral("texto");
    case TFieldType::ftSmallint: return QStringLiteral("inteiro de 16 bits");
    case TFieldType::ftInteger: return QStringLiteral("inteiro de 32 bits");
    case TFieldType::ftFloat: return QStringLiteral("real");
    case TFieldType::ftBoolean: return QStringLiteral("lógico");
    case TFieldType::ftDate: return QStringLiteral("data");
    case TFieldType::ftTime: return QStringLiteral("hora");
    case TFieldType::ftDateTime: return QStringLiteral("data e hora");
    case TFieldType::ftMemo: return QStringLiteral("memorando");
    case TFieldType::ftGraphic: return QStringLiteral("imagem");
    default: return QStringLiteral("desconhecido");
    }
}

}  // namespace

// Throws on the first column of ColunasTabela that is missing or whose type differs.
// LeLinhasTabela reads these columns by their position in that list.
void VerificaColunasTabela(TDataSet* Tabela, const QString& FileName) {
    for (const TColunaTabela& c : ColunasTabela) {
        const QString nome = QLatin1String(c.Nome);
        const TField* f = Tabela->FindField(nome);
        if (!f)
            throw EDatabaseError(
                QStringLiteral("O ficheiro \"%1\" não tem a coluna %2, de que o cálculo precisa.").arg(FileName, nome));
        if (f->DataType() != c.Tipo)
            throw EDatabaseError(QStringLiteral("A coluna %2 do ficheiro \"%1\" é do tipo %3, mas o cálculo precisa do tipo %4.")
                                     .arg(FileName, nome, NomeTipo(f->DataType()), NomeTipo(c.Tipo)));
    }
}

void TFrmCalculo::LeLinhasTabela() {
    // The slab table is read-only and its controls are off for the whole run: each row is read
    // once here, and the thousands of rows tried later are found by their bookmark.
    FLinhasTabela.clear();
    FTemLinhaTabela.clear();
    FVistasTabela.clear();
    FAlturasGama.clear();
    FTiposGama.clear();
    TDataSet* t = FrmTabela->Tabela;
    // The f array follows the order of ColunasTabela, and the assignments to l below depend on
    // that order.
    TField* f[std::size(ColunasTabela)];
    for (size_t k = 0; k < std::size(ColunasTabela); ++k) f[k] = t->FieldByName(QLatin1String(ColunasTabela[k].Nome));
    const TBookmark mark = t->GetBookmark();
    const bool filtrada = t->Filtered();
    // The filter is lifted so that every row is stored, and it is restored after the loop.
    t->SetFiltered(false);
    for (t->First(); !t->Eof(); t->Next()) {
        TLinhaTabela l;
        l.LAJE = f[0]->AsString();
        l.ESP_TOTAL = f[1]->AsFloat();
        l.L_COMPRES = f[2]->AsFloat();
        l.P_PROPRIO = f[3]->AsFloat();
        l.MRD = f[4]->AsFloat();
        l.VRD = f[5]->AsFloat();
        l.MFCTK = f[6]->AsFloat();
        l.EI = f[7]->AsFloat();
        l.A235 = f[8]->AsFloat();
        l.A400 = f[9]->AsFloat();
        l.A500 = f[10]->AsFloat();
        // These sets hold every height and type in the table, for AlturaNaGama and for the checks
        // of the input.
        FAlturasGama.insert(l.ESP_TOTAL);
        FTiposGama.insert(l.LAJE);
        // Rows are stored by bookmark Id less the smallest Id seen. For Ids 7, 5, 9: Id 7 goes to
        // index 0; Id 5 inserts two slots in front, giving Id 5 at 0, a gap at 1 and Id 7 at 2; Id
        // 9 grows the list to index 4. Gaps stay flagged false.
        const qint64 id = t->GetBookmark().Id;
        if (FTemLinhaTabela.empty()) FPrimeiraLinhaTabela = id;
        if (id < FPrimeiraLinhaTabela) {
            const size_t antes = static_cast<size_t>(FPrimeiraLinhaTabela - id);
            FLinhasTabela.insert(FLinhasTabela.begin(), antes, TLinhaTabela{});
            FTemLinhaTabela.insert(FTemLinhaTabela.begin(), antes, false);
            FPrimeiraLinhaTabela = id;
        }
        const size_t i = static_cast<size_t>(id - FPrimeiraLinhaTabela);
        if (i >= FLinhasTabela.size()) {
            FLinhasTabela.resize(i + 1);
            FTemLinhaTabela.resize(i + 1, false);
        }
        FLinhasTabela[i] = l;
        FTemLinhaTabela[i] = true;
    }
    t->SetFiltered(filtrada);
    // The earlier position is restored only when its bookmark is still valid.
    if (mark && t->BookmarkValid(mark)) t->GotoBookmark(mark);
}

// Returns the stored row under the table's cursor. An Id outside the stored range, or a gap, gives
// a static empty row.
const TLinhaTabela& TFrmCalculo::LinhaTabela() const {
    static const TLinhaTabela nenhuma;
    const qint64 i = FrmTabela->Tabela->GetBookmark().Id - FPrimeiraLinhaTabela;
    return i >= 0 && i < static_cast<qint64>(FTemLinhaTabela.size()) && FTemLinhaTabela[static_cast<size_t>(i)]
               ? FLinhasTabela[static_cast<size_t>(i)]
               : nenhuma;
}

TEntradaLaje TFrmCalculo::EntradaDados() const {
    // The input fields by their fixed positions in the input table (1-based, as ValorDados).
    auto field = [this](int n) { return CDSDados->Fields(n - 1); };
    TEntradaLaje e;
    e.Vao = field(3)->AsFloat();
    e.Sobrecarga = field(4)->AsFloat();
    e.Revestimento = field(5)->AsFloat();
    e.ParedesDivisorias = field(6)->AsFloat();
    e.Continuidade = field(9)->AsFloat();
    e.CargaPontual = field(10)->AsFloat();
    e.DistanciaApoioEsq = field(11)->AsFloat();
    // A null deflection leaves Flecha empty, so step 6 sets no deflection limit for this slab.
    if (!field(12)->IsNull()) e.Flecha = field(12)->AsFloat();
    e.FactorReducao = field(13)->AsFloat();
    e.MomentoInicialEsq = field(16)->AsFloat();
    e.MomentoInicialDir = field(17)->AsFloat();
    e.SemiEncastraEsq = field(18)->AsBoolean();
    e.SemiEncastraDir = field(19)->AsBoolean();
    e.TestaVsd = field(20)->AsBoolean();
    return e;
}

// Returns true when a row is chosen, or when none passes and the slab is marked "NÃO EXISTE".
// Returns false when ErroNaLaje has reported an arithmetic error in the input. The cursor is left
// on the chosen row for CalculaPiso.
bool TFrmCalculo::EscolheLaje(int Passo, int i, const TEntradaLaje& Entrada) {
    TResultadoLaje& r = EntradaLaje(FResultados, i);
    TDataSet* tabela = FrmTabela->Tabela;
    if (tabela->IsEmpty()) {
        // No row of the table has what the slab asks for (a typed height or type).
        r.Limpa();
        r.Texto[txTipoLaje] = QStringLiteral("NÃO EXISTE");
        return true;
    }
    TDadosLaje& dados = FDadosLaje;
    dados.Entrada = Entrada;
    static const TMensagemErro erro = [](const QString& m) { MessageDlg(m, mtError, mbOK, 0); };
    tabela->First();
    // The rows are tried from the copy of the table's view; the table itself is moved once, to
    // where the search stops (m: past the last row, which is then tried once more).
    const std::vector<const TLinhaTabela*>& linhas = LinhasDaVista();
    const size_t m = linhas.size();
    size_t onde = 0, alvo = 0;
    // Moves only forward from the first row, by the distance between where the cursor is and where
    // the search stopped.
    const auto vai = [&] {
        if (alvo > onde) tabela->MoveBy(static_cast<int>(alvo - onde));
        onde = alvo;
    };
    for (int n = 1;; ++n) {
        // With m = 3, passes 1 to 3 try rows 0 to 2. Pass 4 tries row 2 again with alvo 3, and if
        // it fails, vai moves the cursor three rows to Eof, so CalculaPiso copies no table values.
        alvo = std::min(static_cast<size_t>(n - 1), m);
        // A dot is written for every third row tried.
        if (n % 3 == 0)
            if (TFrmEnquantoCalcula* p = Progress()) p->AcrescentaTexto(".");
        dados.Linha = *linhas[std::min(alvo, m - 1)];
        if (IRegistoFormulas* registo = Registo()) registo->Laje(dados);
        try {
            CalculaLaje(dados, r, erro);
        } catch (const EMathError& e) {
            vai();
            // The cursor is moved before any exit, so it matches the last row tried. An error that
            // ErroNaLaje does not trace to the input is rethrown.
            if (!ErroNaLaje(dados, FPisoActual, FLajeActual, e)) throw;
            return false;
        } catch (...) {
            vai();
            throw;
        }
        const double vrd = dados.Linha.VRD;
        // The shear check is skipped when TestaVsd is off; otherwise VRD must cover the shear at
        // both supports.
        const bool corte = !dados.Entrada.TestaVsd || (vrd >= r.Valor[slVsdEsq] && vrd >= r.Valor[slVsdDir]);
        const bool flecha = !dados.Entrada.Flecha || *dados.Entrada.Flecha >= r.Valor[slLPrazo];
        const bool passo1 = dados.Linha.MRD >= r.Valor[slMsdMeio] && corte;
        const bool passo3 = passo1 && dados.Linha.MFCTK >= r.Valor[slMfctk];
        bool aceite = false;
        // Step 1 checks moment and shear; step 3 adds MFCTK; step 4 adds long-term deflection
        // within the L400 value; step 5 within 1.5; step 6 within the typed limit. Any other Passo
        // value accepts no row.
        switch (Passo) {
        case 1: aceite = passo1; break;
        case 3: aceite = passo3; break;
        case 4: aceite = passo3 && r.Valor[slLPrazo] <= r.Valor[slL400]; break;
        case 5: aceite = passo3 && r.Valor[slLPrazo] <= 1.5; break;
        case 6: aceite = passo3 && flecha; break;
        default: break;
        }
        if (aceite || alvo == m) {
            vai();
            // r keeps the results of the last row tried.
            if (!aceite) r.Texto[txTipoLaje] = QStringLiteral("NÃO EXISTE");
            return true;
        }
    }
}

// Each view is cached under its filter text, which is empty when the table is unfiltered. The
// pointers point into FLinhasTabela, and LeLinhasTabela clears both FLinhasTabela and
// FVistasTabela together.
const std::vector<const TLinhaTabela*>& TFrmCalculo::LinhasDaVista() {
    // The slab table is read-only during a run, so each filter shows the same rows.
    TDataSet* tabela = FrmTabela->Tabela;
    const QString filtro = tabela->Filtered() ? tabela->Filter() : QString();
    auto it = FVistasTabela.find(filtro);
    if (it == FVistasTabela.end()) {
        std::vector<const TLinhaTabela*> linhas;
        for (tabela->First(); !tabela->Eof(); tabela->Next()) linhas.push_back(&LinhaTabela());
        // The cursor is left on the first row, which EscolheLaje assumes when it starts moving
        // from index zero.
        tabela->First();
        it = FVistasTabela.emplace(filtro, std::move(linhas)).first;
    }
    return it->second;
}

// The index i is the slab's 1-based place in the floor's list, as in GravaResultados, so the
// results line up. Returns the largest chosen height, rounded: heights of 22.4 and 25.6 return 26.
int TFrmCalculo::CalculaPiso(int Passo, const QString& Piso, double AlturaExacta, double AlturaMinima) {
    TDataSet* tabela = FrmTabela->Tabela;
    FResultados.clear();
    const std::vector<TLinhaLaje>& lajes = LajesSimples(Piso);
    double hmax = 0;
    for (int i = 1; i <= static_cast<int>(lajes.size()); ++i) {
        const TLinhaLaje& linha = lajes[static_cast<size_t>(i - 1)];
        const QString& laje = linha.Laje;
        if (SemCalculo(Piso, laje)) continue;
        FPisoActual = Piso;
        FLajeActual = laje;
        const QString& tipo = linha.TipoLaje;
        if (!tipo.trimmed().isEmpty()) {
            // A typed type selects its own rows and overrides the height filter.
            tabela->SetFilter(QStringLiteral("LAJE=") + FilterText(TrimLeft(tipo)));
            tabela->SetFiltered(true);
        } else {
            FiltraAlturas(AlturaExacta, AlturaMinima);
        }
        if (TFrmEnquantoCalcula* p = Progress()) p->AcrescentaLinha(QStringLiteral("Piso ") % Piso % QStringLiteral("; Laje ") % laje);
        // A slab whose input gave an arithmetic error gets no height.
        if (!EscolheLaje(Passo, i, linha.Entrada)) continue;
        TResultadoLaje& r = EntradaLaje(FResultados, i);
        if (r.Valor[slAltura] > hmax) hmax = r.Valor[slAltura];
        if (TFrmEnquantoCalcula* p = Progress())
            p->AcrescentaTexto(QStringLiteral(" Altura: ") + QString::number(std::llround(r.Valor[slAltura])));
        // Table values are copied only when the cursor is on a row, which is not the case after a
        // failed search (Eof) or with an empty view.
        if (!tabela->Eof() && !tabela->IsEmpty()) {
            const TLinhaTabela& l = LinhaTabela();
            r.Valor[slDHPProprio] = l.P_PROPRIO;
            r.Valor[slDHMrd] = l.MRD;
            r.Valor[slDHVrd] = l.VRD;
            r.Valor[slDHMfctk] = l.MFCTK;
            r.Valor[slDHEI] = l.EI;
            r.Valor[slEspTotal] = l.ESP_TOTAL;
            r.Valor[slLc] = l.L_COMPRES;
        }
    }
    // The filter is removed so that later use of the table sees every row.
    tabela->SetFiltered(false);
    tabela->SetFilter(QString());
    return static_cast<int>(std::llround(hmax));
}

void TFrmCalculo::GravaResultados(int Passo, const QString& Piso) {
    TClientDataSet* t = TabelaPasso(Passo);
    const std::vector<TLinhaLaje>& lajes = LajesSimples(Piso);
    const TEscrita escrita{CamposEscritos(t)};
    for (int i = 1; i <= static_cast<int>(lajes.size()); ++i) {
        const TLinhaLaje& linha = lajes[static_cast<size_t>(i - 1)];
        if (SemCalculo(Piso, linha.Laje)) continue;
        // A slab whose result row VaiParaResultado does not find is left unwritten.
        if (VaiParaResultado(t, linha.Resultado)) {
            const TResultadoLaje& r = EntradaLaje(FResultados, i);
            const double* v = r.Valor;
            t->Edit();
            escrita.Texto(ceTipoLaje, r.Texto[txTipoLaje]);
            escrita.Valor(ceAlturaLaje, v[slAltura]);
            escrita.Valor(ceHt, v[slAltura]);
            escrita.Valor(ceQt, v[slQt]);
            escrita.Valor(ceQa, v[slQa]);
            escrita.Valor(ceMfctk, v[slMfctk]);
            escrita.Valor(ceMsdMeio, v[slMsdMeio]);
            escrita.Valor(ceMsdEsq, v[slMsdEsq]);
            escrita.Valor(ceMsdDir, v[slMsdDir]);
            escrita.Valor(ceVsdEsq, v[slVsdEsq]);
            escrita.Valor(ceVsdDir, v[slVsdDir]);
            escrita.Valor(ceFlecha, v[slFlecha]);
            escrita.Valor(ceLPrazo, v[slLPrazo]);
            escrita.Valor(ceL400, v[slL400]);
            escrita.Valor(ceNTar, v[slNTar]);
            escrita.Texto(ceFerroTar, r.Texto[txFerroTar]);
            escrita.Texto(ceArmDist, r.Texto[txArmDist]);
            escrita.Valor(ceFaq, v[slFaq]);
            escrita.Valor(ceSeccao, v[slSeccao]);
            escrita.ValorOuNada(ceArmEsqSeccao, v[slArmEsqSeccao]);
            escrita.Texto(ceArmEsqArm, r.Texto[txArmEsqArm]);
            escrita.ValorOuNada(ceArmDirSeccao, v[slArmDirSeccao]);
            escrita.Texto(ceArmDirArm, r.Texto[txArmDirArm]);
            escrita.ValorOuNada(ceMacApoioEsq, v[slMacApoioEsq]);
            escrita.ValorOuNada(ceMacApoioDir, v[slMacApoioDir]);
            escrita.Valor(ceDH_P_PROPRIO, v[slDHPProprio]);
            escrita.Valor(ceDH_Mrd, v[slDHMrd]);
            escrita.Valor(ceDH_Vrd, v[slDHVrd]);
            escrita.Valor(ceDH_Mfctk, v[slDHMfctk]);
            escrita.Valor(ceDH_EI, v[slDHEI]);
            escrita.Valor(ceLc, v[slLc]);
            t->Post();
            // Records this step's bar shortfall, or clears one left by an earlier write.
            AnotaFaltaArmadura(Passo, Piso, linha.Laje, r.SeccaoEmFalta);
        }
    }
    // Set to the bookmark of the floor's last simple slab, including slabs that were skipped.
    if (!lajes.empty()) FLinhaDadosFinal = lajes.back().Marca;
}
