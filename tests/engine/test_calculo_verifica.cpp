// Slabs a run cannot design are named once and left without a design; the others are designed.
#include "engine_fixture.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// One field of an input row, set by name once the standard loads are in, so a case can replace a
// default (Vao 0 replaces the 4 m) or add a field the default row leaves empty.
struct TCampo {
    const char* Nome;
    QVariant Valor;
};

// Builds floor "1" row by row in CDSDados, runs the complete calculation and reads each slab back
// from the five step tables by floor and slab name.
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
        // The case's fields go in after the defaults and before Post, so the posted row is the one
        // the input rules see, with any override in place.
        for (const TCampo& c : campos) d->FieldByName(c.Nome)->SetValue(c.Valor);
        // Posting each row before the next Append keeps one row per call and leaves the dataset
        // browsing when Corre starts.
        d->Post();
    }
    // An empty QVariant on a side leaves that support unlinked, as the cases pass it.
    void Ligada(const QString& laje, const QVariant& esq, const QVariant& dir) {
        Laje(laje, {{"LigacaoApoioEsq", esq}, {"LigacaoApoioDir", dir}});
    }
    // Runs every step, with only the run's own messages recorded.
    QStringList Corre() {
        // Cleared first, so the returned texts are only this run's and can be compared whole.
        dialogs.Calls.clear();
        doc->CalcularLajes(doc->Cross1);
        // An error that escapes the run shows "Cálculo interrompido" here instead, so every case
        // also checks that its bad input was caught rather than thrown.
        EXPECT_EQ(doc->SBCalculo->SimpleText(), "Cálculo terminado.");
        // The OK button and the dataset controls must be usable again once the run ends, messages
        // or not.
        EXPECT_TRUE(FrmEnquantoCalcula->BtnOK->Enabled());
        EXPECT_FALSE(doc->CDSDados->ControlsDisabled());
        EXPECT_FALSE(doc->CDSCalculo1->ControlsDisabled());
        // Each message a bad slab produces must come as an error dialog; the texts are returned in
        // the order shown.
        for (const TDialogCall& c : dialogs.Calls) EXPECT_EQ(c.Type, mtError) << c.Text.toStdString();
        return dialogs.Texts();
    }
    // The step tables in run order; the run has no table for a step 2.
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
        // Each design field must be blank in every step.
        for (TClientDataSet* t : Tabelas()) {
            for (const char* f : {"TipoLaje", "AlturaLaje", "MsdMeio", "Qt", "DH_Mrd"})
                EXPECT_EQ(Result(t, "1", laje, f), "") << laje.toStdString() << " " << f << " " << t->Name().toStdString();
            // Piso is still copied, which proves the row exists: the blank design fields come from
            // a row left undesigned, not from a missing one.
            EXPECT_EQ(Result(t, "1", laje, "Piso"), "1");
        }
    }
};

int Nomeada(const QStringList& mensagens, const QString& laje) {
    // Word boundaries keep L1 from matching inside L10 or L11.
    const QRegularExpression nome(QStringLiteral("\\b%1\\b").arg(laje));
    // Counts messages, not mentions: the message naming "L1, L3 e das lajes L2, L3" counts once
    // for L3.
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
        // Slabs not listed here must be undesigned and named in exactly one message.
        QStringList calculadas;  // the rest must be named
    };
    // The empty value marks a side with no link.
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
        {"a slab that two chains reach, which two beams would design over each other",
         {{"L1", _, "L3"}, {"L2", _, "L3"}, {"L3", "L1", _}},
         {"Erro: A laje L3 do piso 1 é alcançada por mais de uma laje, por isso as vigas contínuas das lajes L1, L3 "
          "e das lajes L2, L3 não são calculadas."},
         {}},
        {"a sound chain", {{"L1", _, "L2"}, {"L2", "L1", "L3"}, {"L3", "L2", _}}, {}, {"L1", "L2", "L3"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        doc->CDSDados->EmptyDataSet();
        // S1 is unlinked in every case, so a bad link must never stop the rest of the floor from
        // being designed.
        Laje("S1");
        for (const Ligacao& l : caso.lajes) Ligada(l.laje, l.esq, l.dir);
        const QStringList mensagens = Corre();
        EXPECT_EQ(mensagens, caso.mensagens);
        ExpectCalculada("S1");
        for (const Ligacao& l : caso.lajes) {
            SCOPED_TRACE(l.laje);
            if (caso.calculadas.contains(l.laje)) {
                ExpectCalculada(l.laje);
                // A designed slab must appear in no message, even when it links into a bad chain.
                EXPECT_EQ(Nomeada(mensagens, l.laje), 0);
            } else {
                ExpectSemCalculo(l.laje);
                // Exactly once: in the ring-with-a-tail case L1 is named only in the ring's
                // message, as the slab that links to it.
                EXPECT_EQ(Nomeada(mensagens, l.laje), 1);
            }
        }
    }
}

// One message per bad slab, before the steps, whatever the number of steps and table rows;
// the slab (and the beam it is part of) keeps its copied input only, its neighbour is designed.
TEST_F(VerificaFixture, InputThatCannotBeDesignedIsNamedOnceAndLeftOut) {
    struct Caso {
        const char* nome;
        std::vector<TCampo> campos;
        QString mensagem;  // empty: a valid slab
        // Off by default; set, L0 is built linked to L1, so the bad slab takes a whole beam with
        // it.
        bool naViga = false;  // L1 is the second span of a beam that starts at L0
    };
    // Added to the slab's message when it is a beam span; the beam is reported in that one
    // message, not in a second.
    const QString viga = "\nPor isso a viga contínua das lajes L0, L1 não é calculada.";
    // The continuity limits are tested from both sides: 8 and 12 are accepted, while 80, -8 and
    // 1e308 are rejected, the last shown as 1E308.
    const Caso casos[] = {
        {"continuity 80", {{"Continuidade", 80.0}},
         "Erro: A laje L1 do piso 1 tem a continuidade inválida (80). A continuidade só pode variar entre 8 e 12."},
        {"continuity -8", {{"Continuidade", -8.0}},
         "Erro: A laje L1 do piso 1 tem a continuidade inválida (-8). A continuidade só pode variar entre 8 e 12."},
        {"continuity 1e308", {{"Continuidade", 1e308}},
         "Erro: A laje L1 do piso 1 tem a continuidade inválida (1E308). A continuidade só pode variar entre 8 e 12."},
        {"continuity 12", {{"Continuidade", 12.0}}, {}},
        {"continuity 8", {{"Continuidade", 8.0}}, {}},
        {"span 0", {{"Vao", 0.0}, {"Continuidade", 8.0}},
         "Erro: A laje L1 do piso 1 tem o vão inválido (0). O valor tem de ser maior que zero."},
        {"span 0, with the continuity the input rules give a warned row", {{"Vao", 0.0}},
         "Erro: A laje L1 do piso 1 tem o vão inválido (0). O valor tem de ser maior que zero."},
        {"span -1", {{"Vao", -1.0}},
         "Erro: A laje L1 do piso 1 tem o vão inválido (-1). O valor tem de ser maior que zero."},
        {"negative imposed load", {{"Sobrecarga", -1.0}},
         "Erro: A laje L1 do piso 1 tem a sobrecarga inválida (-1). O valor não pode ser negativo."},
        {"negative finishes", {{"Revestimento", -1.0}},
         "Erro: A laje L1 do piso 1 tem o revestimento inválido (-1). O valor não pode ser negativo."},
        {"negative partitions", {{"ParedesDivisorias", -0.5}},
         "Erro: A laje L1 do piso 1 tem a carga das paredes divisórias inválida (-0.5). O valor não pode ser negativo."},
        {"negative point load", {{"CargaPontual", -10.0}, {"DistanciaApoioEsq", 2.0}},
         "Erro: A laje L1 do piso 1 tem a carga pontual inválida (-10). O valor não pode ser negativo."},
        {"negative distance", {{"CargaPontual", 10.0}, {"DistanciaApoioEsq", -1.0}},
         "Erro: A laje L1 do piso 1 tem a distância ao apoio esquerdo inválida (-1). O valor não pode ser negativo."},
        {"a load that overflows the arithmetic", {{"Sobrecarga", 1e308}},
         "Erro: A laje L1 do piso 1 não é calculada: a sobrecarga (1E308) dá um erro aritmético "
         "(Floating point overflow)."},
        {"a bad span of a beam", {{"Sobrecarga", -1.0}},
         "Erro: A laje L1 do piso 1 tem a sobrecarga inválida (-1). O valor não pode ser negativo." + viga, true},
        {"a span of a beam that overflows the arithmetic", {{"Sobrecarga", 1e308}},
         "Erro: A laje L1 do piso 1 não é calculada: a sobrecarga (1E308) dá um erro aritmético "
         "(Floating point overflow)." + viga,
         true},
        {"a sound beam", {}, {}, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        doc->CDSDados->EmptyDataSet();
        if (caso.naViga) Ligada("L0", {}, "L1");
        std::vector<TCampo> campos = caso.campos;
        // L1's left link must name L0 back, or the link would be reported as broken rather than
        // forming a beam L0-L1.
        if (caso.naViga) campos.push_back({"LigacaoApoioEsq", "L0"});
        Laje("L1", campos);
        // L2 is unlinked and sound in every case, and must be designed whatever L1 does.
        Laje("L2");
        const QStringList mensagens = Corre();
        // The slabs that lose their design: L1 alone, or the whole beam L0, L1.
        const QStringList lajes = caso.naViga ? QStringList{"L0", "L1"} : QStringList{"L1"};
        if (caso.mensagem.isEmpty()) {
            EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('|').toStdString();
            for (const QString& l : lajes) ExpectCalculada(l);
        } else {
            EXPECT_EQ(mensagens, QStringList{caso.mensagem});
            for (const QString& l : lajes) ExpectSemCalculo(l);
        }
        ExpectCalculada("L2");
    }
}

TEST_F(VerificaFixture, AValidContinuityDividesTheSpanMoment) {
    for (double c : {8.0, 12.0}) {
        SCOPED_TRACE(c);
        doc->CDSDados->EmptyDataSet();
        Laje("L1", {{"Continuidade", c}});
        EXPECT_TRUE(Corre().isEmpty());
        // Qt is taken from the run's own table so the check holds whatever the loads add up to.
        const double qt = Result(doc->CDSCalculo1, "1", "L1", "Qt").toDouble();
        // The midspan moment is Qt·16/c: with Qt 10, continuity 8 gives 20 and 12 gives about
        // 13.33, so both limits must reach the formula unchanged.
        EXPECT_NEAR(Result(doc->CDSCalculo1, "1", "L1", "MsdMeio").toDouble(), qt * 16 / c, 1e-9);
    }
}
