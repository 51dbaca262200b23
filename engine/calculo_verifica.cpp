// The slabs a run cannot design: linked slabs that no beam took. Each problem is named once,
// in one error box; the run goes on with the others.
#include "calculo.h"

#include <algorithm>
#include <map>

namespace {

// "A laje L1" or "As lajes L1, L2".
QString Lajes(const QStringList& lajes) {
    return lajes.size() == 1 ? QStringLiteral("A laje ") + lajes[0]
                             : QStringLiteral("As lajes ") + lajes.join(QStringLiteral(", "));
}

QString Numero(const QStringList& lajes, const char* singular, const char* plural) {
    return QString::fromUtf8(lajes.size() == 1 ? singular : plural);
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

void TFrmCalculo::VerificaLigacoes() {
    std::set<std::pair<QString, QString>> emBarra;
    for (CDSBarras->First(); !CDSBarras->Eof(); CDSBarras->Next())
        emBarra.insert({CDSBarras->FieldByName("Piso")->AsString(), CDSBarras->FieldByName("Laje")->AsString()});
    // Per floor (trimmed, in the order of its first row), the linked slabs no beam took.
    QStringList pisos;
    std::map<QString, std::vector<TSolta>> soltas;
    TField* piso = CDSDados->FieldByName("Piso");
    TField* laje = CDSDados->FieldByName("Laje");
    TField* esq = CDSDados->FieldByName("LigacaoApoioEsq");
    TField* dir = CDSDados->FieldByName("LigacaoApoioDir");
    for (CDSDados->First(); !CDSDados->Eof(); CDSDados->Next()) {
        if (esq->IsNull() && dir->IsNull()) continue;
        const QString p = piso->AsString().trimmed();
        if (emBarra.count({p, laje->AsString()})) continue;
        if (!soltas.count(p)) pisos << p;
        soltas[p].push_back({laje->AsString(), dir->AsString().trimmed()});
    }
    for (const QString& p : pisos)
        for (const QString& m : MensagensSoltas(p, soltas[p], FLigacaoErrada)) MessageDlg(m, mtError, mbOK, 0);
}
