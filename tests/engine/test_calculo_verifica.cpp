// Slabs a run cannot design are named once and left without a design; the others are designed.
#include "engine_fixture.h"

#include <QRegularExpression>

namespace {

struct TCampo {
    const char* Nome;
    QVariant Valor;
};

struct VerificaFixture : EngineFixture {
    // A slab of floor "1" on 4 m under ordinary loads, with the fields given.
    void Laje(const QString& laje, const std::vector<TCampo>& campos = {}) {
        TDataSet* d = doc->CDSDados;
        d->Append();
        d->FieldByName("Piso")->SetAsString("1");
        d->FieldByName("Laje")->SetAsString(laje);
        d->FieldByName("Vao")->SetAsFloat(4.0);
        d->FieldByName("Sobrecarga")->SetAsFloat(2.0);
        d->FieldByName("Revestimento")->SetAsFloat(1.5);
        d->FieldByName("ParedesDivisorias")->SetAsFloat(1.0);
        for (const TCampo& c : campos) d->FieldByName(c.Nome)->SetValue(c.Valor);
        d->Post();
    }
    void Ligada(const QString& laje, const QVariant& esq, const QVariant& dir) {
        Laje(laje, {{"LigacaoApoioEsq", esq}, {"LigacaoApoioDir", dir}});
    }
    // Runs every step, with only the run's own messages recorded.
    QStringList Corre() {
        dialogs.Calls.clear();
        doc->CalcularLajes(doc->Cross1);
        EXPECT_EQ(doc->SBCalculo->SimpleText(), "Cálculo terminado.");
        EXPECT_TRUE(FrmEnquantoCalcula->BtnOK->Enabled());
        EXPECT_FALSE(doc->CDSDados->ControlsDisabled());
        EXPECT_FALSE(doc->CDSCalculo1->ControlsDisabled());
        for (const TDialogCall& c : dialogs.Calls) EXPECT_EQ(c.Type, mtError) << c.Text.toStdString();
        return dialogs.Texts();
    }
    std::vector<TClientDataSet*> Tabelas() const {
        return {doc->CDSCalculo1, doc->CDSCalculo3, doc->CDSCalculo4, doc->CDSCalculo5, doc->CDSCalculo6};
    }
    // Designed in every step's table.
    void ExpectCalculada(const QString& laje) {
        for (TClientDataSet* t : Tabelas()) {
            EXPECT_NE(Result(t, "1", laje, "TipoLaje"), "") << laje.toStdString() << " " << t->Name().toStdString();
            EXPECT_NE(Result(t, "1", laje, "AlturaLaje"), "") << laje.toStdString();
        }
    }
    // In every step's table with the copied input only.
    void ExpectSemCalculo(const QString& laje) {
        for (TClientDataSet* t : Tabelas()) {
            for (const char* f : {"TipoLaje", "AlturaLaje", "MsdMeio", "Qt", "DH_Mrd"})
                EXPECT_EQ(Result(t, "1", laje, f), "") << laje.toStdString() << " " << f << " " << t->Name().toStdString();
            EXPECT_EQ(Result(t, "1", laje, "Piso"), "1");
        }
    }
};

int Nomeada(const QStringList& mensagens, const QString& laje) {
    const QRegularExpression nome(QStringLiteral("\\b%1\\b").arg(laje));
    return static_cast<int>(std::count_if(mensagens.begin(), mensagens.end(),
                                          [&](const QString& m) { return m.contains(nome); }));
}

}  // namespace

// Every slab of the case, plus a simple one beside them, is either designed or named in exactly
// one message.
TEST_F(VerificaFixture, LinkedSlabsThatNoBeamTakesAreNamedOnce) {
    struct Ligacao {
        const char* laje;
        QVariant esq, dir;
    };
    struct Caso {
        const char* nome;
        std::vector<Ligacao> lajes;
        QStringList mensagens;
        QStringList calculadas;  // the rest must be named
    };
    const QVariant _;
    const Caso casos[] = {
        {"two slabs linked on both sides", {{"L1", "L2", "L2"}, {"L2", "L1", "L1"}},
         {"Erro: As lajes L1, L2 do piso 1 ligam-se em anel."}, {}},
        {"three slabs in a ring", {{"L1", "L3", "L2"}, {"L2", "L1", "L3"}, {"L3", "L2", "L1"}},
         {"Erro: As lajes L1, L2, L3 do piso 1 ligam-se em anel."}, {}},
        {"a slab linked to itself on both sides", {{"L1", "L1", "L1"}},
         {"Erro: A laje L1 do piso 1 liga-se a si própria."}, {}},
        {"a slab with only a left link that no chain reaches",
         {{"L1", _, "L2"}, {"L2", "L1", _}, {"L3", "L2", _}},
         {"Erro: A laje L3 do piso 1 não é alcançada por nenhuma laje."}, {"L1", "L2"}},
        {"two slabs that link only to each other", {{"L4", "L9", "L5"}, {"L5", "L4", _}},
         {"Erro: As lajes L4, L5 do piso 1 ligam-se entre si mas não são alcançadas por nenhuma outra laje."}, {}},
        {"a chain that comes back into itself, beside a sound beam",
         {{"L1", _, "L2"}, {"L2", "L1", "L3"}, {"L3", "L2", "L2"}, {"M1", _, "M2"}, {"M2", "M1", _}},
         {"Erro: As lajes L2, L3 do piso 1 ligam-se em anel. A laje L1 liga a esse anel."}, {"M1", "M2"}},
        {"a sound chain", {{"L1", _, "L2"}, {"L2", "L1", "L3"}, {"L3", "L2", _}}, {}, {"L1", "L2", "L3"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        doc->CDSDados->EmptyDataSet();
        Laje("S1");
        for (const Ligacao& l : caso.lajes) Ligada(l.laje, l.esq, l.dir);
        const QStringList mensagens = Corre();
        EXPECT_EQ(mensagens, caso.mensagens);
        ExpectCalculada("S1");
        for (const Ligacao& l : caso.lajes) {
            SCOPED_TRACE(l.laje);
            if (caso.calculadas.contains(l.laje)) {
                ExpectCalculada(l.laje);
                EXPECT_EQ(Nomeada(mensagens, l.laje), 0);
            } else {
                ExpectSemCalculo(l.laje);
                EXPECT_EQ(Nomeada(mensagens, l.laje), 1);
            }
        }
    }
}
