// The simple slabs of one floor: each takes the first slab type that passes the step, the
// floor's height settles pass after pass, and the results go to the step's result table.
#include "calculo.h"
#include "app/enquantocalcula.h"
#include "app/tabela.h"
#include "platform/rtl/sysutils.h"

#include <cmath>

namespace {

TFrmEnquantoCalcula* Progress() { return FrmEnquantoCalcula; }

}  // namespace

QString FilterNumber(double v) { return QString::number(v, 'g', 15); }

QString FilterText(const QString& text) {
    return QStringLiteral("'") + QString(text).replace(u'\'', QStringLiteral("''")) + QStringLiteral("'");
}

void TFrmCalculo::FiltraAlturas(double AlturaExacta, double AlturaMinima) {
    TDataSet* tabela = FrmTabela->Tabela;
    if (AlturaExacta > 0) {
        tabela->SetFilter(QStringLiteral("ESP_TOTAL=") + FilterNumber(AlturaExacta));
        tabela->SetFiltered(true);
    } else if (AlturaMinima > 0) {
        tabela->SetFilter(QStringLiteral("ESP_TOTAL>=") + FilterNumber(AlturaMinima));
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
    FPisosGuardados.clear();
    TField* piso = CDSDados->FieldByName("Piso");
    TField* laje = CDSDados->FieldByName("Laje");
    TField* esq = CDSDados->FieldByName("LigacaoApoioEsq");
    TField* dir = CDSDados->FieldByName("LigacaoApoioDir");
    for (CDSDados->First(); !CDSDados->Eof(); CDSDados->Next()) {
        const QString stored = piso->AsString();
        const QString nome = NomePiso(stored);
        FPisosGuardados[{nome, laje->AsString()}] = stored;
        if (esq->IsNull() && dir->IsNull()) FLajesSimples[nome].push_back(CDSDados->GetBookmark());
    }
}

QString TFrmCalculo::NomePiso(const QString& Guardado) const {
    const QString nome = Guardado.trimmed();
    const int i = FPisos ? FPisos->IndexOf(nome) : -1;
    return i < 0 ? nome : FPisos->Strings(i);
}

bool TFrmCalculo::AlturaNaGama(double Altura) const {
    return Altura == 0 || (std::isfinite(Altura) && FAlturasGama.count(Altura) > 0);
}

QString TFrmCalculo::PisoGuardado(const QString& Piso, const QString& Laje) const {
    auto it = FPisosGuardados.find({Piso, Laje});
    return it == FPisosGuardados.end() ? Piso : it->second;
}

const std::vector<TBookmark>& TFrmCalculo::LajesSimples(const QString& Piso) const {
    static const std::vector<TBookmark> none;
    auto it = FLajesSimples.find(Piso);
    return it == FLajesSimples.end() ? none : it->second;
}

TParametrosAco TFrmCalculo::ParametrosAco() const {
    TParametrosAco p;
    if (!FrmTabela) return p;
    p.Aco = FrmTabela->CBAco->Text();
    p.AcoDistribuicao = FrmTabela->CBAcoDistribuicao->Text();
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
    FAlturasGama.clear();
    FTiposGama.clear();
    TDataSet* t = FrmTabela->Tabela;
    TField* f[std::size(ColunasTabela)];
    for (size_t k = 0; k < std::size(ColunasTabela); ++k) f[k] = t->FieldByName(QLatin1String(ColunasTabela[k].Nome));
    const TBookmark mark = t->GetBookmark();
    const bool filtrada = t->Filtered();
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
        FAlturasGama.insert(l.ESP_TOTAL);
        FTiposGama.insert(l.LAJE);
        FLinhasTabela[t->GetBookmark().Id] = l;
    }
    t->SetFiltered(filtrada);
    if (mark && t->BookmarkValid(mark)) t->GotoBookmark(mark);
}

const TLinhaTabela& TFrmCalculo::LinhaTabela() const {
    static const TLinhaTabela nenhuma;
    const auto it = FLinhasTabela.find(FrmTabela->Tabela->GetBookmark().Id);
    return it == FLinhasTabela.end() ? nenhuma : it->second;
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
    if (!field(12)->IsNull()) e.Flecha = field(12)->AsFloat();
    e.FactorReducao = field(13)->AsFloat();
    e.MomentoInicialEsq = field(16)->AsFloat();
    e.MomentoInicialDir = field(17)->AsFloat();
    e.SemiEncastraEsq = field(18)->AsBoolean();
    e.SemiEncastraDir = field(19)->AsBoolean();
    e.TestaVsd = field(20)->AsBoolean();
    return e;
}

bool TFrmCalculo::EscolheLaje(int Passo, int i) {
    TResultadoLaje& r = EntradaLaje(FResultados, i);
    TDataSet* tabela = FrmTabela->Tabela;
    if (tabela->IsEmpty()) {
        // No row of the table has what the slab asks for (a typed height or type).
        r.Limpa();
        r.Texto[txTipoLaje] = QStringLiteral("NÃO EXISTE");
        return true;
    }
    TDadosLaje dados{EntradaDados(), {}, FParametros};
    const auto erro = [](const QString& m) { MessageDlg(m, mtError, mbOK, 0); };
    tabela->First();
    for (int n = 1;; ++n) {
        if (n % 3 == 0)
            if (TFrmEnquantoCalcula* p = Progress()) p->AcrescentaTexto(".");
        dados.Linha = LinhaTabela();
        if (IRegistoFormulas* registo = Registo()) registo->Laje(dados);
        try {
            CalculaLaje(dados, r, erro);
        } catch (const EMathError& e) {
            if (!ErroNaLaje(dados, FPisoActual, FLajeActual, e)) throw;
            return false;
        }
        const double vrd = dados.Linha.VRD;
        const bool corte = !dados.Entrada.TestaVsd || (vrd >= r.Valor[slVsdEsq] && vrd >= r.Valor[slVsdDir]);
        const bool flecha = !dados.Entrada.Flecha || *dados.Entrada.Flecha >= r.Valor[slLPrazo];
        const bool passo1 = dados.Linha.MRD >= r.Valor[slMsdMeio] && corte;
        const bool passo3 = passo1 && dados.Linha.MFCTK >= r.Valor[slMfctk];
        bool aceite = false;
        switch (Passo) {
        case 1: aceite = passo1; break;
        case 3: aceite = passo3; break;
        case 4: aceite = passo3 && r.Valor[slLPrazo] <= r.Valor[slL400]; break;
        case 5: aceite = passo3 && r.Valor[slLPrazo] <= 1.5; break;
        case 6: aceite = passo3 && flecha; break;
        default: break;
        }
        if (aceite) return true;
        if (tabela->Eof()) {
            r.Texto[txTipoLaje] = QStringLiteral("NÃO EXISTE");
            return true;
        }
        tabela->Next();
    }
}

int TFrmCalculo::CalculaPiso(int Passo, const QString& Piso, double AlturaExacta, double AlturaMinima) {
    TDataSet* tabela = FrmTabela->Tabela;
    FResultados.clear();
    const std::vector<TBookmark>& lajes = LajesSimples(Piso);
    double hmax = 0;
    for (int i = 1; i <= static_cast<int>(lajes.size()); ++i) {
        CDSDados->GotoBookmark(lajes[static_cast<size_t>(i - 1)]);
        const QString laje = CDSDados->FieldByName("Laje")->AsString();
        if (SemCalculo(Piso, laje)) continue;
        FPisoActual = Piso;
        FLajeActual = laje;
        const QString tipo = CDSDados->FieldByName("TipoLaje")->AsString();
        if (!tipo.trimmed().isEmpty()) {
            tabela->SetFilter(QStringLiteral("LAJE=") + FilterText(TrimLeft(tipo)));
            tabela->SetFiltered(true);
        } else {
            FiltraAlturas(AlturaExacta, AlturaMinima);
        }
        if (TFrmEnquantoCalcula* p = Progress()) p->AcrescentaLinha(QStringLiteral("Piso ") + Piso + QStringLiteral("; Laje ") + laje);
        if (!EscolheLaje(Passo, i)) continue;
        TResultadoLaje& r = EntradaLaje(FResultados, i);
        if (r.Valor[slAltura] > hmax) hmax = r.Valor[slAltura];
        if (TFrmEnquantoCalcula* p = Progress())
            p->AcrescentaTexto(QStringLiteral(" Altura: %1").arg(std::llround(r.Valor[slAltura])));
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
    tabela->SetFiltered(false);
    tabela->SetFilter(QString());
    return static_cast<int>(std::llround(hmax));
}

void TFrmCalculo::GravaResultados(int Passo, const QString& Piso) {
    TClientDataSet* t = TabelaPasso(Passo);
    const std::vector<TBookmark>& lajes = LajesSimples(Piso);
    auto set = [this, t](const char* field, double v) { Campo(t, field)->SetAsFloat(v); };
    auto setOrClear = [this, t](const char* field, double v) {
        if (v != 0) Campo(t, field)->SetAsFloat(v);
        else Campo(t, field)->Clear();
    };
    auto text = [this, t](const char* field, const QString& v) { Campo(t, field)->SetAsString(v); };
    for (int i = 1; i <= static_cast<int>(lajes.size()); ++i) {
        CDSDados->GotoBookmark(lajes[static_cast<size_t>(i - 1)]);
        if (SemCalculo(Piso, CDSDados->FieldByName("Laje")->AsString())) continue;
        if (t->FindKey({CDSDados->FieldByName("Piso")->Value(), CDSDados->FieldByName("Laje")->Value()})) {
            const TResultadoLaje& r = EntradaLaje(FResultados, i);
            const double* v = r.Valor;
            t->Edit();
            text("TipoLaje", r.Texto[txTipoLaje]);
            set("AlturaLaje", v[slAltura]);
            set("Ht", v[slAltura]);
            set("Qt", v[slQt]);
            set("Qa", v[slQa]);
            set("Mfctk", v[slMfctk]);
            set("MsdMeio", v[slMsdMeio]);
            set("MsdEsq", v[slMsdEsq]);
            set("MsdDir", v[slMsdDir]);
            set("VsdEsq", v[slVsdEsq]);
            set("VsdDir", v[slVsdDir]);
            set("Flecha", v[slFlecha]);
            set("LPrazo", v[slLPrazo]);
            set("L400", v[slL400]);
            set("NTar", v[slNTar]);
            text("FerroTar", r.Texto[txFerroTar]);
            text("ArmDist", r.Texto[txArmDist]);
            set("Faq", v[slFaq]);
            set("Seccao", v[slSeccao]);
            setOrClear("ArmEsqSeccao", v[slArmEsqSeccao]);
            text("ArmEsqArm", r.Texto[txArmEsqArm]);
            setOrClear("ArmDirSeccao", v[slArmDirSeccao]);
            text("ArmDirArm", r.Texto[txArmDirArm]);
            setOrClear("MacApoioEsq", v[slMacApoioEsq]);
            setOrClear("MacApoioDir", v[slMacApoioDir]);
            set("DH_P_PROPRIO", v[slDHPProprio]);
            set("DH_Mrd", v[slDHMrd]);
            set("DH_Vrd", v[slDHVrd]);
            set("DH_Mfctk", v[slDHMfctk]);
            set("DH_EI", v[slDHEI]);
            set("Lc", v[slLc]);
            t->Post();
        }
    }
}
