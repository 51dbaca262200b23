// A small building run end to end, its results checked against values worked out by hand.
#include "engine_fixture.h"

#include <cmath>

namespace {

struct BuildingFixture : EngineFixture {
    void SetUp() override {
        EngineFixture::SetUp();
        const QVariant _;
        Row({"1", "L1", 4.5, 2.0, 1.5, 1.0});
        Row({"1", "L2", 4.0, 2.0, 1.5, 1.0, _, _, _, _, _, _, _, _, "L3"});
        Row({"1", "L3", 5.0, 2.0, 1.5, 1.0, _, _, _, _, _, _, _, "L2"});
        Row({"2", "L1", 4.0, 3.0, 1.5, 1.0, _, _, _, 10.0, 2.0});
        Row({"2", "L2", 3.5, 3.0, 1.5, 1.0, 24.0});
        Row({"2", "L3", 4.2, 3.0, 1.5, 1.0, _, _, _, _, _, _, _, _, _, _, _, true, true});
        Row({"3", "L1", 3.0, 2.0, 1.0, 0.0, _, "Q15-4 1V5"});
        doc->CalcularLajes(doc->Simples1);
    }
    double Value(const QString& piso, const QString& laje, const QString& field) {
        TClientDataSet* t = doc->CDSCalculo1;
        EXPECT_TRUE(t->FindKey({piso, laje})) << piso.toStdString() << " " << laje.toStdString();
        return t->FieldByName(field)->AsFloat();
    }
    QString Text(const QString& piso, const QString& laje, const QString& field) {
        TClientDataSet* t = doc->CDSCalculo1;
        EXPECT_TRUE(t->FindKey({piso, laje}));
        return t->FieldByName(field)->AsString();
    }
};

constexpr double kTol = 1e-9;

}  // namespace

TEST_F(BuildingFixture, RunsWithoutComplaint) {
    EXPECT_TRUE(dialogs.Calls.empty()) << FirstMessage();
    EXPECT_EQ(doc->Pisos()->Count(), 3);
}

TEST_F(BuildingFixture, ASimpleSlabByHand) {
    // Floor 1, L1: 4.5 m, imposed 2, finishes 1.5, partitions 1, on the chosen type's self weight PP.
    const double pp = Value("1", "L1", "DH_P_PROPRIO");
    const double g = 1.5 + 1.0 + pp, q = 2.0, L = 4.5;
    const double qt = 1.5 * (g + q);     // design load
    const double qa = g + 0.3 * q;       // service load, the imposed load reduced by 0.3
    EXPECT_NEAR(Value("1", "L1", "Qt"), qt, kTol);
    EXPECT_NEAR(Value("1", "L1", "Qa"), qa, kTol);
    EXPECT_NEAR(Value("1", "L1", "MsdMeio"), qt * L * L / 8, kTol);  // continuity 8: pinned ends
    EXPECT_NEAR(Value("1", "L1", "VsdEsq"), qt * L / 2, kTol);
    EXPECT_NEAR(Value("1", "L1", "Mfctk"), qa * L * L / 8, kTol);
    EXPECT_GE(Value("1", "L1", "DH_Mrd"), Value("1", "L1", "MsdMeio"));  // the chosen type carries it
    EXPECT_EQ(Value("1", "L1", "NTar"), 2);  // 4.2 < L <= 6.2
}

TEST_F(BuildingFixture, TwoSpanBeamByHand) {
    // L2 (4 m) and L3 (5 m) continuous over one support, one type for both: by the three-moment
    // equation M = q (L1³ + L2³) / (8 (L1 + L2)), then halved by the redistribution.
    const double qt = Value("1", "L2", "Qt");
    EXPECT_NEAR(Value("1", "L3", "Qt"), qt, kTol);
    const double support = qt * (64.0 + 125.0) / (8 * 9.0) / 2;
    EXPECT_NEAR(Value("1", "L2", "MsdDir"), support, 0.01);  // within the distribution's threshold
    EXPECT_NEAR(Value("1", "L3", "MsdEsq"), support, 0.01);
    EXPECT_EQ(Value("1", "L2", "AlturaLaje"), Value("1", "L3", "AlturaLaje"));
    EXPECT_EQ(Text("1", "L2", "TipoLaje"), Text("1", "L3", "TipoLaje"));
    EXPECT_FALSE(Text("1", "L2", "ArmDirArm").isEmpty());  // support steel over the inner support
}

TEST_F(BuildingFixture, APointLoadAddsItsMoment) {
    // Floor 2, L1: 4 m with 10 kN at 2 m: the distributed moment plus the point load's moment at
    // mid-span, 1.5 P min(a, L - a) / 2; each support takes its share of the factored load.
    const double qt = Value("2", "L1", "Qt");
    EXPECT_NEAR(Value("2", "L1", "MsdMeio"), qt * 16.0 / 8 + 1.5 * 10.0 * 2.0 / 2, kTol);
    EXPECT_NEAR(Value("2", "L1", "VsdEsq"), 1.5 * 10.0 * 2.0 / 4.0 + qt * 4.0 / 2, kTol);
    EXPECT_NEAR(Value("2", "L1", "VsdDir"), 1.5 * 10.0 - 1.5 * 10.0 * 2.0 / 4.0 + qt * 4.0 / 2, kTol);
}

TEST_F(BuildingFixture, ASemiFixedSlabByHand) {
    // Floor 2, L3: 4.2 m semi-fixed at both ends. Fully fixed, the supports take qL²/12; half of
    // it stays over each support and the span takes back what they gave up, so the span carries
    // qL²/24 + qL²/24 = qL²/12 and support plus span still make qL²/8.
    const double qt = Value("2", "L3", "Qt"), L2 = 4.2 * 4.2;
    EXPECT_NEAR(Value("2", "L3", "MsdEsq"), qt * L2 / 24, kTol);
    EXPECT_NEAR(Value("2", "L3", "MsdDir"), qt * L2 / 24, kTol);
    EXPECT_NEAR(Value("2", "L3", "MsdMeio"), qt * L2 / 12, kTol);
    EXPECT_NEAR(Value("2", "L3", "MsdMeio") + Value("2", "L3", "MsdEsq"), qt * L2 / 8, kTol);
    EXPECT_NEAR(Value("2", "L3", "VsdEsq"), qt * 4.2 / 2, kTol);
    EXPECT_EQ(Value("2", "L3", "AlturaLaje"), 24);  // the floor's typed height
}

TEST_F(BuildingFixture, TypedHeightsAndTypesHold) {
    // A height typed on floor 2 holds every slab of the floor; a type typed on floor 3 is kept.
    for (const char* laje : {"L1", "L2", "L3"}) EXPECT_EQ(Value("2", laje, "AlturaLaje"), 24) << laje;
    EXPECT_EQ(Text("3", "L1", "TipoLaje"), "Q15-4 1V5");
    EXPECT_EQ(Value("3", "L1", "AlturaLaje"), 15);
}
