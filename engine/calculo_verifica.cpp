// The slabs a run cannot design: linked slabs that no beam took, input no slab can have, and
// input whose arithmetic fails. Each problem is named once, in one error box, and its slabs are
// kept out of every step; the run goes on with the others. At the end of the run, the slabs
// whose bars their tables cannot make big enough are named, each once.
#include "calculo.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

struct TTextoCampo {
    TCampoLaje Campo;
    const char* Nome;   // the input field
    const char* Frase;  // the field as the messages name it
    bool Feminino;
};

// In the order the messages name them.
const TTextoCampo kTextosCampos[] = {
    {TCampoLaje::Vao, "Vao", "o vão", false},
    {TCampoLaje::Sobrecarga, "Sobrecarga", "a sobrecarga", true},
    {TCampoLaje::Revestimento, "Revestimento", "o revestimento", false},
    {TCampoLaje::ParedesDivisorias, "ParedesDivisorias", "a carga das paredes divisórias", true},
    {TCampoLaje::Continuidade, "Continuidade", "a continuidade", true},
    {TCampoLaje::CargaPontual, "CargaPontual", "a carga pontual", true},
    {TCampoLaje::DistanciaApoioEsq, "DistanciaApoioEsq", "a distância ao apoio esquerdo", true},
    {TCampoLaje::FactorReducao, "FactorReducao", "o factor de redução", false},
};

QString Frase(TCampoLaje campo) {
    for (const TTextoCampo& t : kTextosCampos)
        if (t.Campo == campo) return QString::fromUtf8(t.Frase);
    return QString();
}

// "A laje L1" or "As lajes L1, L2".
QString Lajes(const QStringList& lajes) {
    return lajes.size() == 1 ? QStringLiteral("A laje ") + lajes[0]
                             : QStringLiteral("As lajes ") + lajes.join(QStringLiteral(", "));
}

// "a", "a e b", "a, b e c".
QString Enumera(const QStringList& itens) {
    if (itens.size() < 2) return itens.join(QString());
    return QStringList(itens.mid(0, itens.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" e ") + itens.last();
}

// The end of the message on a height the range lacks: the heights it has.
QString NaGama(const std::set<double>& alturas) {
    QStringList lista;
    for (double h : alturas) lista << FloatToStr(h);
    const QString tem = lista.size() == 1 ? QStringLiteral(" (só tem a altura ") : QStringLiteral(" (só tem as alturas ");
    return QStringLiteral("a gama de lajes não tem") + (lista.isEmpty() ? QString() : tem + Enumera(lista) + u')') + u'.';
}

QString Numero(const QStringList& lajes, const char* singular, const char* plural) {
    return QString::fromUtf8(lajes.size() == 1 ? singular : plural);
}

QString Viga(const QStringList& lajes) {
    return QStringLiteral("\nPor isso a viga contínua das lajes ") + lajes.join(QStringLiteral(", ")) +
           QStringLiteral(" não é calculada.");
}

// Why a field's value cannot be designed; empty when it can. A null number reads 0, as the
// formulae read it, but a simple slab needs a continuity.
QString Problema(TCampoLaje campo, const TField* f, double vao, bool simples) {
    const double v = f->AsFloat();
    if (campo == TCampoLaje::Continuidade) {
        if (!simples || (!f->IsNull() && ContinuidadeValida(v))) return QString();
        return QStringLiteral("A continuidade só pode variar entre 8 e 12.");
    }
    if (!std::isfinite(v)) return QStringLiteral("O valor tem de ser um número finito.");
    if (campo == TCampoLaje::Vao)
        return v > 0 ? QString() : QStringLiteral("O valor tem de ser maior que zero.");
    if (v < 0) return QStringLiteral("O valor não pode ser negativo.");
    if (campo == TCampoLaje::DistanciaApoioEsq && vao > 0 && v > vao)
        return QStringLiteral("O valor não pode ser maior que o vão.");
    return QString();
}

QString TextoValor(const TField* f) { return f->IsNull() ? QStringLiteral("sem valor") : FloatToStr(f->AsFloat()); }

QString ErroAritmetico(const QString& piso, const QString& laje, const TOrigemErro& origem, double valor,
                       const EMathError& erro) {
    const QString causa = origem.Campo ? Frase(*origem.Campo) + QStringLiteral(" (") + FloatToStr(valor) +
                                             QStringLiteral(") dá")
                                       : QStringLiteral("os seus dados dão");
    return QStringLiteral("Erro: A laje ") + laje + QStringLiteral(" do piso ") + piso +
           QStringLiteral(" não é calculada: ") + causa + QStringLiteral(" um erro aritmético (") + erro.Message() +
           QStringLiteral(").");
}

// A linked slab of one floor that no beam took.
struct TSolta {
    QString Laje;
    QString Dir;  // its right link, trimmed
};

// The messages for the linked slabs of one floor that no beam took, grouped by their right
// links: a group that closes on itself is a ring; any other group is reached by no slab, or,
// when a broken link stopped the chaining, is left out with every other such group in one
// message.
QStringList MensagensSoltas(const QString& piso, const std::vector<TSolta>& soltas, bool parado) {
    const int n = static_cast<int>(soltas.size());
    std::map<QString, int> indice;
    for (int k = 0; k < n; ++k) indice.emplace(soltas[k].Laje, k);
    std::vector<int> seguinte(n, -1);
    for (int k = 0; k < n; ++k)
        if (auto it = indice.find(soltas[k].Dir); it != indice.end()) seguinte[k] = it->second;

    std::vector<int> grupo(n);
    for (int k = 0; k < n; ++k) grupo[k] = k;
    std::function<int(int)> raiz = [&](int k) { return grupo[k] == k ? k : grupo[k] = raiz(grupo[k]); };
    for (int k = 0; k < n; ++k)
        if (seguinte[k] >= 0) grupo[raiz(k)] = raiz(seguinte[k]);

    // Each slab has one right link at most, so a group holds one ring at most.
    std::vector<bool> noAnel(n, false);
    std::vector<int> estado(n, 0);  // 0 not seen, 1 on the walk, 2 done
    for (int k = 0; k < n; ++k) {
        std::vector<int> caminho;
        int j = k;
        while (j >= 0 && estado[j] == 0) {
            estado[j] = 1;
            caminho.push_back(j);
            j = seguinte[j];
        }
        if (j >= 0 && estado[j] == 1)
            for (auto it = std::find(caminho.begin(), caminho.end(), j); it != caminho.end(); ++it) noAnel[*it] = true;
        for (int c : caminho) estado[c] = 2;
    }

    QStringList mensagens, paradas;
    const QString doPiso = QStringLiteral(" do piso ") + piso;
    std::vector<bool> dito(n, false);
    for (int k = 0; k < n; ++k) {
        if (dito[k]) continue;
        QStringList anel, outras;
        for (int j = k; j < n; ++j) {
            if (raiz(j) != raiz(k)) continue;
            dito[j] = true;
            (noAnel[j] ? anel : outras) << soltas[j].Laje;
        }
        if (!anel.isEmpty()) {
            const bool propria = anel.size() == 1;
            QString m = QStringLiteral("Erro: ") + Lajes(anel) + doPiso +
                        (propria ? QStringLiteral(" liga-se a si própria.") : QStringLiteral(" ligam-se em anel."));
            if (!outras.isEmpty())
                m += QStringLiteral(" ") + Lajes(outras) + Numero(outras, " liga ", " ligam ") +
                     (propria ? QStringLiteral("à ") + anel[0] : QStringLiteral("a esse anel")) + QStringLiteral(".");
            mensagens << m;
        } else if (parado) {
            paradas << outras;
        } else {
            mensagens << QStringLiteral("Erro: ") + Lajes(outras) + doPiso +
                             Numero(outras, " não é alcançada por nenhuma laje.",
                                    " ligam-se entre si mas não são alcançadas por nenhuma outra laje.");
        }
    }
    if (!paradas.isEmpty())
        mensagens << QStringLiteral("Erro: ") + Lajes(paradas) + doPiso +
                         Numero(paradas, " não é calculada", " não são calculadas") +
                         QStringLiteral(" porque uma ligação errada impede o cálculo das lajes ligadas.");
    return mensagens;
}

}  // namespace

TFrmCalculo::TVigas TFrmCalculo::Vigas() const {
    TVigas v;
    for (CDSBarras->First(); !CDSBarras->Eof(); CDSBarras->Next()) {
        const QString p = CDSBarras->FieldByName("Piso")->AsString();
        const QString l = CDSBarras->FieldByName("Laje")->AsString();
        const int b = CDSBarras->FieldByName("Barra")->AsInteger();
        v.Lajes[{p, b}] << l;
        v.DaLaje[{p, l}].push_back(b);
    }
    return v;
}

bool TFrmCalculo::SemCalculo(const QString& Piso, const QString& Laje) const {
    return !FSemCalculo.empty() && FSemCalculo.count({Piso, Laje}) > 0;
}

bool TFrmCalculo::BarraSemCalculo(const QString& Piso, int Barra) const {
    return !FBarrasSemCalculo.empty() && FBarrasSemCalculo.count({Piso, Barra}) > 0;
}

void TFrmCalculo::VerificaLigacoes() {
    const TVigas vigas = Vigas();
    // A slab that two chains reach would be designed twice, the second design written over the
    // first: neither beam is designed.
    for (const auto& [pisoLaje, barras] : vigas.DaLaje) {
        if (barras.size() < 2) continue;
        const auto& [p, l] = pisoLaje;
        QStringList quais;
        for (int b : barras) {
            FBarrasSemCalculo.insert({p, b});
            for (const QString& outra : vigas.Lajes.at({p, b})) FSemCalculo.insert({p, outra});
            quais << QStringLiteral("das lajes ") + vigas.Lajes.at({p, b}).join(QStringLiteral(", "));
        }
        MessageDlg(QStringLiteral("Erro: A laje ") + l + QStringLiteral(" do piso ") + p +
                       QStringLiteral(" é alcançada por mais de uma laje, por isso as vigas contínuas ") +
                       quais.join(QStringLiteral(" e ")) + QStringLiteral(" não são calculadas."),
                   mtError, mbOK, 0);
    }
    // Per floor (trimmed, in the order of its first row), the linked slabs no beam took.
    QStringList pisos;
    std::map<QString, std::vector<TSolta>> soltas;
    TField* piso = CDSDados->FieldByName("Piso");
    TField* laje = CDSDados->FieldByName("Laje");
    TField* esq = CDSDados->FieldByName("LigacaoApoioEsq");
    TField* dir = CDSDados->FieldByName("LigacaoApoioDir");
    for (CDSDados->First(); !CDSDados->Eof(); CDSDados->Next()) {
        if (esq->IsNull() && dir->IsNull()) continue;
        const QString p = NomePiso(piso->AsString());
        if (vigas.DaLaje.count({p, laje->AsString()})) continue;
        if (!soltas.count(p)) pisos << p;
        soltas[p].push_back({laje->AsString(), dir->AsString().trimmed()});
    }
    for (const QString& p : pisos)
        for (const QString& m : MensagensSoltas(p, soltas[p], FLigacaoErrada)) MessageDlg(m, mtError, mbOK, 0);
}

void TFrmCalculo::VerificaDados() {
    const TVigas todas = Vigas();
    const auto& vigas = todas.Lajes;
    const auto& vigasDaLaje = todas.DaLaje;
    TField* campoPiso = CDSDados->FieldByName("Piso");
    TField* campoLaje = CDSDados->FieldByName("Laje");
    // The spellings of each (floor, slab), and the rows of each floor.
    QHash<std::pair<QString, QString>, QStringList> grafias;
    QHash<QString, int> linhasDoPiso;
    for (CDSDados->First(); !CDSDados->Eof(); CDSDados->Next()) {
        const QString piso = NomePiso(campoPiso->AsString());
        grafias[{piso, campoLaje->AsString()}] << campoPiso->AsString().trimmed();
        ++linhasDoPiso[piso];
    }
    std::set<std::pair<QString, QString>> repetidas;
    for (CDSDados->First(); !CDSDados->Eof(); CDSDados->Next()) {
        const QString piso = NomePiso(campoPiso->AsString());
        const QString laje = campoLaje->AsString();
        const bool simples = Campo(CDSDados, "LigacaoApoioEsq")->IsNull() && Campo(CDSDados, "LigacaoApoioDir")->IsNull();
        const auto emVigas = vigasDaLaje.find({piso, laje});
        if (!simples && emVigas == vigasDaLaje.end()) continue;  // named by the check of the links
        const auto semViga = [&](QString& m) {
            if (emVigas == vigasDaLaje.end()) return;
            for (int b : emVigas->second) {
                FBarrasSemCalculo.insert({piso, b});
                m += Viga(vigas.at({piso, b}));
            }
        };
        const QStringList& escritas = *grafias.constFind({piso, laje});
        if (escritas.size() > 1) {
            // Rows of one slab would be designed over each other, and a link could reach either.
            if (!repetidas.insert({piso, laje}).second) continue;
            FSemCalculo.insert({piso, laje});
            QString m = QStringLiteral("Erro: A laje %1 do piso %2 está em %3 linhas").arg(laje, piso).arg(escritas.size());
            QStringList distintas = escritas;
            distintas.removeDuplicates();
            if (distintas.size() > 1) m += QStringLiteral(" (piso escrito ") + Enumera(distintas) + u')';
            m += QStringLiteral(", por isso não é calculada.");
            semViga(m);
            MessageDlg(m, mtError, mbOK, 0);
            continue;
        }
        const double vao = Campo(CDSDados, "Vao")->AsFloat();
        QStringList problemas;
        for (const TTextoCampo& t : kTextosCampos) {
            const TField* f = Campo(CDSDados, t.Nome);
            const QString porque = Problema(t.Campo, f, vao, simples);
            if (!porque.isEmpty())
                problemas << QString::fromUtf8(t.Frase) + (t.Feminino ? QStringLiteral(" inválida (") : QStringLiteral(" inválido (")) +
                                 TextoValor(f) + QStringLiteral("). ") + porque;
        }
        // A height or a type the range lacks leaves the slab with no row of the table to try.
        const double altura = Campo(CDSDados, "AlturaLaje")->AsFloat();
        const bool semAltura = !AlturaNaGama(altura);
        if (semAltura) problemas << QStringLiteral("a altura ") + FloatToStr(altura) + QStringLiteral(", que ") + NaGama(FAlturasGama);
        // A beam's spans take no typed type.
        const QString tipo = TrimLeft(Campo(CDSDados, "TipoLaje")->AsString());
        if (simples && !tipo.trimmed().isEmpty() && !FTiposGama.count(tipo))
            problemas << QStringLiteral("o tipo \"") + tipo + QStringLiteral("\", que a gama de lajes não tem.");
        if (problemas.isEmpty()) continue;
        FSemCalculo.insert({piso, laje});
        QString m = QStringLiteral("Erro: A laje ") + laje + QStringLiteral(" do piso ") + piso + QStringLiteral(" tem ") +
                    problemas.join(QStringLiteral("\nTem também "));
        semViga(m);
        if (semAltura && linhasDoPiso[piso] > 1)
            m += QStringLiteral("\nAs outras lajes do piso ") + piso + QStringLiteral(" são calculadas sem essa altura.");
        MessageDlg(m, mtError, mbOK, 0);
    }
}

bool TFrmCalculo::ErroNaLaje(const TDadosLaje& Dados, const QString& Piso, const QString& Laje, const EMathError& Erro) {
    const TOrigemErro origem = OrigemErroLaje(Dados);
    if (!origem.DaEntrada) return false;
    TEntradaLaje entrada = Dados.Entrada;
    const double valor = origem.Campo ? ValorDoCampo(entrada, *origem.Campo) : 0.0;
    MessageDlg(ErroAritmetico(Piso, Laje, origem, valor, Erro), mtError, mbOK, 0);
    FSemCalculo.insert({Piso, Laje});
    LimpaResultados(Piso, Laje);
    return true;
}

bool TFrmCalculo::ErroNaBarra(const EMathError& Erro) {
    const TOrigemErroBarra origem = OrigemErroBarra(FVaos, TensaoAco(FParametros.Aco));
    if (!origem.Origem.DaEntrada) return false;
    const QString& piso = FBarraCarregada.first;
    QStringList lajes;
    for (const TVaoBarra& v : FVaos) lajes << v.Laje;
    QString m;
    if (origem.Vao >= 0) {
        TVaoBarra vao = FVaos[static_cast<size_t>(origem.Vao)];
        const double* valor = origem.Origem.Campo ? CampoDoVao(vao.Dados, *origem.Origem.Campo) : nullptr;
        m = ErroAritmetico(piso, vao.Laje, origem.Origem, valor ? *valor : 0.0, Erro) + Viga(lajes);
    } else {
        m = QStringLiteral("Erro: A viga contínua das lajes ") + lajes.join(QStringLiteral(", ")) +
            QStringLiteral(" do piso ") + piso + QStringLiteral(" não é calculada: os dados das lajes dão um erro aritmético (") +
            Erro.Message() + QStringLiteral(").");
    }
    MessageDlg(m, mtError, mbOK, 0);
    FBarrasSemCalculo.insert(FBarraCarregada);
    for (const QString& l : lajes) {
        FSemCalculo.insert({piso, l});
        LimpaResultados(piso, l);
    }
    return true;
}

void TFrmCalculo::AnotaFaltaArmadura(int Passo, const QString& Piso, const QString& Laje, const TSeccoesEmFalta& Falta) {
    if (std::any_of(Falta.begin(), Falta.end(), [](double s) { return s > 0; })) {
        FFaltasArmadura[{Piso, Laje}][Passo] = Falta;
        return;
    }
    // Written again with bars enough, the step's earlier shortfall is gone.
    const auto laje = FFaltasArmadura.find({Piso, Laje});
    if (laje == FFaltasArmadura.end()) return;
    laje->second.erase(Passo);
    if (laje->second.empty()) FFaltasArmadura.erase(laje);
}

void TFrmCalculo::MostraFaltasArmadura() {
    struct TSitio {
        int Texto;
        const char* Onde;
        const char* Unidade;
    };
    static const TSitio sitios[] = {{txArmEsqArm, "no apoio esquerdo", "cm²/m"},
                                    {txArmDirArm, "no apoio direito", "cm²/m"},
                                    {txFerroTar, "nos tarugos", "cm²"},
                                    {txArmDist, "na armadura de distribuição", "cm²/m"}};
    const auto tabela = [this](int texto) -> const TTabelaArmadura& {
        if (texto == txFerroTar) return FParametros.FerroTarugos;
        if (texto == txArmDist && FParametros.AcoDistribuicao == QLatin1String("A500")) return FParametros.ArmDistribuicao;
        return FParametros.Armaduras;
    };
    // Each step's figure stands on its own page, so the figure named says which page shows it.
    const auto pagina = [this](int passo) {
        TClientDataSet* t = TabelaPasso(passo);
        for (const TPagina& p : FPaginas)
            if (p.Resultado == t) return p.Folha->Caption();
        return QString();
    };
    QStringList lajes;
    for (const auto& [laje, passos] : FFaltasArmadura) {
        QStringList onde;
        for (const TSitio& s : sitios) {
            // Named once, with the most any step's results need there: that of the first step
            // that needs it.
            const size_t texto = static_cast<size_t>(s.Texto);
            double seccao = 0;
            int passoMaior = 0;
            for (const auto& [passo, falta] : passos)
                if (falta[texto] > seccao) seccao = falta[texto], passoMaior = passo;
            const TTabelaArmadura& barras = tabela(s.Texto);
            if (seccao <= 0 || barras.empty()) continue;
            const QString unidade = QString::fromUtf8(s.Unidade);
            onde << QStringLiteral("de %1 %2 %3 na página \"%4\" (%5 tem %6 %2)")
                        .arg(FormatFloat(QStringLiteral("0.000"), seccao), unidade, QString::fromUtf8(s.Onde),
                             pagina(passoMaior), barras.back().Nome, FloatToStr(barras.back().Area));
        }
        if (!onde.isEmpty())
            lajes << QStringLiteral("A laje ") + laje.second + QStringLiteral(" do piso ") + laje.first +
                         QStringLiteral(" precisa ") + Enumera(onde) + u'.';
    }
    if (lajes.isEmpty()) return;
    MessageDlg(QStringLiteral("Onde as tabelas de armaduras não têm uma armadura que chegue, os resultados mostram a "
                              "maior delas marcada com \">\": é preciso mais do que ela.\n") +
                   lajes.join(u'\n'),
               mtWarning, mbOK, 0);
}
