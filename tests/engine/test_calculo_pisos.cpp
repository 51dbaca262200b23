// A floor is one floor however its rows spell it, and a height or type that the slab range
// lacks is named with what it leaves out: no slab of the run ends silently without a design.
#include "engine_fixture.h"

namespace {

struct PisosFixture : EngineFixture {
    const QVariant _;
    std::vector<TClientDataSet*> Tabelas() const {
        return {doc->CDSCalculo1, doc->CDSCalculo3, doc->CDSCalculo4, doc->CDSCalculo5, doc->CDSCalculo6};
    }
    // Runs every step; the run's own messages.
    QStringList Corre() {
        dialogs.Calls.clear();
        doc->CalcularLajes(doc->Cross1);
        EXPECT_EQ(doc->SBCalculo->SimpleText(), "Cálculo terminado.");
        for (const TDialogCall& c : dialogs.Calls) EXPECT_EQ(c.Type, mtError) << c.Text.toStdString();
        return dialogs.Texts();
    }
    // A type chosen in every step's table (the row as the input spells its floor).
    void ExpectCalculada(const QString& piso, const QString& laje) {
        for (TClientDataSet* t : Tabelas()) {
            SCOPED_TRACE(piso.toStdString() + "/" + laje.toStdString() + " " + t->Name().toStdString());
            const QString tipo = Result(t, piso, laje, "TipoLaje");
            EXPECT_NE(tipo, "");
            EXPECT_NE(tipo, "NÃO EXISTE");
            EXPECT_GT(Result(t, piso, laje, "AlturaLaje").toDouble(), 0);
            EXPECT_GT(Result(t, piso, laje, "DH_Mrd").toDouble(), 0);
        }
    }
    // The copied input only, in every step's table.
    void ExpectSemCalculo(const QString& piso, const QString& laje) {
        for (TClientDataSet* t : Tabelas()) {
            SCOPED_TRACE(piso.toStdString() + "/" + laje.toStdString() + " " + t->Name().toStdString());
            for (const char* f : {"TipoLaje", "AlturaLaje", "MsdMeio", "DH_Mrd"}) EXPECT_EQ(Result(t, piso, laje, f), "") << f;
            EXPECT_NE(Result(t, piso, laje, "Vao"), "");
        }
    }
    double Altura(TClientDataSet* t, const QString& piso, const QString& laje) {
        return Result(t, piso, laje, "AlturaLaje").toDouble();
    }
};

const QString kAlturas = "12, 15, 17, 20, 24, 28 e 32";

}  // namespace

// The floor list ignores letter case and blanks; so do the simple slabs, the beams and the links
// between them: every slab is designed with its floor, at the floor's height.
TEST_F(PisosFixture, AFloorSpelledInAnyLetterCaseIsDesignedWhole) {
    struct Linha {
        const char* piso;
        const char* laje;
        QVariant esq, dir;
    };
    struct Caso {
        const char* nome;
        std::vector<Linha> linhas;
    };
    const QVariant _;
    const Caso casos[] = {
        {"two simple slabs and a beam, the beam spelled as the second slab",
         {{"Cave", "L1", _, _}, {"cave", "L2", _, _}, {"cave", "B1", _, "B2"}, {"cave", "B2", "B1", _}}},
        {"a beam whose spans spell the floor each their own way",
         {{"CAVE", "L1", _, _}, {" Cave", "B1", _, "B2"}, {"cave ", "B2", "B1", "B3"}, {"CaVe", "B3", "B2", _}}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        doc->CDSDados->EmptyDataSet();
        for (const Linha& l : caso.linhas)
            Row({l.piso, l.laje, 4.5, 2.0, 1.5, 1.0, _, _, _, _, _, _, _, l.esq, l.dir});
        EXPECT_EQ(Corre(), QStringList());
        ASSERT_EQ(doc->Pisos()->Count(), 1);
        // A row keeps no blanks around its floor.
        auto piso = [](const Linha& l) { return QString::fromUtf8(l.piso).trimmed(); };
        for (const Linha& l : caso.linhas) ExpectCalculada(piso(l), l.laje);
        // One floor: the simple slabs and the beam end at one height in every step.
        for (TClientDataSet* t : Tabelas())
            for (const Linha& l : caso.linhas)
                EXPECT_EQ(Altura(t, piso(l), l.laje), Altura(t, piso(caso.linhas[0]), caso.linhas[0].laje))
                    << l.piso << "/" << l.laje << " " << t->Name().toStdString();
    }
}

// Two rows of one floor with one slab name would be designed over each other: the slab is named
// and left out, whatever beam it is part of; the floor's other slabs are designed.
TEST_F(PisosFixture, ASlabTwiceOnItsFloorIsNamedAndLeftOut) {
    Row({"1", "D1", 4.0, 2.0, 1.5, 1.0});
    Row({"1", "D1", 5.0, 2.0, 1.5, 1.0});
    Row({"1", "S1", 4.0, 2.0, 1.5, 1.0});
    Row({"Cave", "B1", 4.0, 2.0, 1.5, 1.0, _, _, _, _, _, _, _, _, "B2"});
    Row({"Cave", "B2", 4.0, 2.0, 1.5, 1.0, _, _, _, _, _, _, _, "B1"});
    Row({"cave", "B2", 4.5, 2.0, 1.5, 1.0});
    Row({"cave", "S2", 4.0, 2.0, 1.5, 1.0});
    EXPECT_EQ(Corre(), QStringList({
                           "Erro: A laje D1 do piso 1 está em 2 linhas, por isso não é calculada.",
                           "Erro: A laje B2 do piso Cave está em 2 linhas (piso escrito Cave e cave), por isso não é "
                           "calculada.\nPor isso a viga contínua das lajes B1, B2 não é calculada.",
                       }));
    ExpectSemCalculo("1", "D1");
    for (TClientDataSet* t : Tabelas()) {
        // The second row too: the key finds the first, so both are checked by position.
        t->First();
        EXPECT_EQ(t->FieldByName("Laje")->AsString(), "D1");
        t->Next();
        EXPECT_EQ(t->FieldByName("Laje")->AsString(), "D1");
        EXPECT_EQ(t->FieldByName("TipoLaje")->AsString(), "") << t->Name().toStdString();
    }
    for (const auto& [piso, laje] : {std::pair{"Cave", "B1"}, {"Cave", "B2"}, {"cave", "B2"}}) ExpectSemCalculo(piso, laje);
    ExpectCalculada("1", "S1");
    ExpectCalculada("cave", "S2");
}

// A typed height that no row of the range has is named with the heights the range has; the slab
// (and the beam it is part of) is left out, and the floor's other slabs are designed as if it had
// not been typed: at the floor's other typed height, or free.
TEST_F(PisosFixture, AHeightTheRangeLacksIsNamedAndTheFloorGoesOnWithoutIt) {
    struct Caso {
        const char* nome;
        QVariant altura2;  // L2's own typed height
        bool naViga;       // L1 is the first span of a beam L1-L3
        double alturaL2;   // L2's height in the first step; 0: the free design
    };
    const Caso casos[] = {
        {"the floor's only typed height", QVariant(), false, 0},
        {"beside a height the range has", 24.0, false, 24},
        {"on a beam's span", QVariant(), true, 0},
    };
    // L2 designed on its own, for the free height.
    Row({"1", "L2", 4.0, 2.0, 1.5, 1.0});
    ASSERT_EQ(Corre(), QStringList());
    const double livre = Altura(doc->CDSCalculo1, "1", "L2");
    ASSERT_LT(livre, 24);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        doc->CDSDados->EmptyDataSet();
        if (caso.naViga) {
            Row({"1", "L1", 4.0, 2.0, 1.5, 1.0, 23.0, _, _, _, _, _, _, _, "L3"});
            Row({"1", "L3", 4.0, 2.0, 1.5, 1.0, _, _, _, _, _, _, _, "L1"});
        } else {
            Row({"1", "L1", 4.0, 2.0, 1.5, 1.0, 23.0});
        }
        Row({"1", "L2", 4.0, 2.0, 1.5, 1.0, caso.altura2});
        QString mensagem = "Erro: A laje L1 do piso 1 tem a altura 23, que a gama de lajes não tem (só tem as alturas " +
                           kAlturas + ").";
        if (caso.naViga) mensagem += "\nPor isso a viga contínua das lajes L1, L3 não é calculada.";
        mensagem += "\nAs outras lajes do piso 1 são calculadas sem essa altura.";
        EXPECT_EQ(Corre(), QStringList{mensagem});
        ExpectSemCalculo("1", "L1");
        if (caso.naViga) ExpectSemCalculo("1", "L3");
        ExpectCalculada("1", "L2");
        EXPECT_EQ(Altura(doc->CDSCalculo1, "1", "L2"), caso.alturaL2 ? caso.alturaL2 : livre);
    }
}

// A typed type that the range lacks (from a document written elsewhere, or by an older range) is
// named and its slab left out; a type the range has, with blanks before it, is designed.
TEST_F(PisosFixture, ATypeTheRangeLacksIsNamedAndLeftOut) {
    struct Caso {
        const char* tipo;
        QString mensagem;  // empty: designed with that type
    };
    const Caso casos[] = {
        {"Q99-9 9V9", "Erro: A laje L1 do piso 1 tem o tipo \"Q99-9 9V9\", que a gama de lajes não tem."},
        {"q15-4 1v5", "Erro: A laje L1 do piso 1 tem o tipo \"q15-4 1v5\", que a gama de lajes não tem."},
        {"  Q15-4 1V5", {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.tipo);
        doc->CDSDados->EmptyDataSet();
        Row({"1", "L1", 3.0, 2.0, 1.0, 0.0, _, caso.tipo});
        Row({"1", "L2", 4.0, 2.0, 1.5, 1.0});
        const QStringList mensagens = Corre();
        if (caso.mensagem.isEmpty()) {
            EXPECT_EQ(mensagens, QStringList());
            ExpectCalculada("1", "L1");
            EXPECT_EQ(Result(doc->CDSCalculo1, "1", "L1", "TipoLaje"), "Q15-4 1V5");
        } else {
            EXPECT_EQ(mensagens, QStringList{caso.mensagem});
            ExpectSemCalculo("1", "L1");
        }
        ExpectCalculada("1", "L2");
    }
    // Both at once: one message, the two problems in it.
    doc->CDSDados->EmptyDataSet();
    Row({"1", "L1", 3.0, 2.0, 1.0, 0.0, 23.0, "Q99"});
    EXPECT_EQ(Corre(), QStringList{"Erro: A laje L1 do piso 1 tem a altura 23, que a gama de lajes não tem (só tem as "
                                   "alturas " + kAlturas + ").\nTem também o tipo \"Q99\", que a gama de lajes não tem."});
    ExpectSemCalculo("1", "L1");
}
