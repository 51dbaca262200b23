// What a complete run tells and writes, line by line: its progress log, its error boxes, the
// input row it leaves current and the main results of every table, for a building with every
// kind of floor, against the record of the same run kept in the fixtures.
#include "engine_fixture.h"

#include <QFile>

namespace {

struct LogFixture : EngineFixture {
    void Building() {
        const QVariant none;
        // Simple slabs: a typed type, one no type carries, a shear check, one left out.
        Row({"1", "L1", 4.0, 2.0, 1.5, 1.0});
        Row({"1", "L2", 5.0, 3.0, 1.5, 1.0, none, "Q20-5 1V2"});
        Row({"1", "L3", 12.0, 5.0, 2.0, 1.5});
        Row({"1", "L4", 4.5, 2.0, 1.5, 1.0, none, none, none, none, none, none, none, none, none, none, none,
             none, none, true});
        Row({"1", "L5", 0.0, 2.0, 1.5, 1.0});
        // A typed height holds the floor; a typed deflection limit.
        Row({"2", "L1", 3.5, 2.0, 1.5, 1.0, 24.0});
        Row({"2", "L2", 4.0, 2.0, 1.5, 1.0});
        Row({"2", "L3", 5.5, 2.0, 1.5, 1.0, none, none, none, none, none, 1.0});
        // Two beams beside simple slabs, heights evened out.
        Row({"3", "L1", 5.0, 3.0, 1.5, 1.0, none, none, none, none, none, none, none, none, "L2"});
        Row({"3", "L2", 6.0, 3.0, 1.5, 1.0, none, none, none, none, none, none, none, "L1", "L3"});
        Row({"3", "L3", 4.5, 3.0, 1.5, 1.0, none, none, none, none, none, none, none, "L2"});
        Row({"3", "L4", 3.0, 2.0, 1.5, 1.0});
        Row({"3", "L5", 3.0, 2.0, 1.5, 1.0, none, none, none, none, none, none, none, none, "L6"});
        Row({"3", "L6", 3.5, 2.0, 1.5, 1.0, none, none, none, none, none, none, none, "L5"});
        Row({"3", "L7", 2.5, 2.0, 1.5, 1.0});
        // One floor in two letter cases; a last floor of one beam only.
        Row({"Cave", "L1", 4.0, 2.0, 1.5, 1.0});
        Row({"cave", "L2", 4.5, 2.0, 1.5, 1.0});
        Row({"Z", "L1", 4.0, 2.0, 1.5, 1.0, none, none, none, none, none, none, none, none, "L2"});
        Row({"Z", "L2", 4.0, 2.0, 1.5, 1.0, none, none, none, none, none, none, none, "L1"});
    }
    QStringList Record() {
        QStringList out;
        TStringList* log = FrmEnquantoCalcula->Output->Lines();
        for (int i = 0; i < log->Count(); ++i) out << log->Strings(i);
        out << "-- messages" << dialogs.Texts();
        out << "-- input row " + doc->CDSDados->FieldByName("Piso")->AsString() + " " +
                   doc->CDSDados->FieldByName("Laje")->AsString();
        const std::pair<const char*, TClientDataSet*> tables[] = {{"1", doc->CDSCalculo1}, {"3", doc->CDSCalculo3},
                                                                   {"4", doc->CDSCalculo4}, {"5", doc->CDSCalculo5},
                                                                   {"6", doc->CDSCalculo6}};
        for (const auto& [step, t] : tables) {
            out << QStringLiteral("-- step ") + step;
            for (t->First(); !t->Eof(); t->Next()) {
                QStringList values;
                for (const char* f : {"Piso", "Laje", "TipoLaje", "AlturaLaje", "MsdMeio", "MsdEsq", "LPrazo", "ArmEsqArm", "NTar"})
                    values << t->FieldByName(QLatin1String(f))->AsString();
                out << values.join(u';');
            }
        }
        return out;
    }
};

}  // namespace

TEST_F(LogFixture, ACompleteRunTellsAndWritesWhatItAlwaysDid) {
    Building();
    doc->CalcularLajes(doc->Cross1);
    const QStringList got = Record();

    QFile file(QStringLiteral(QUARZENO_FIXTURES "/calculo/corrida_completa.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QStringList expected = QString::fromUtf8(file.readAll()).split(u'\n');
    if (!expected.isEmpty() && expected.last().isEmpty()) expected.removeLast();
    for (qsizetype i = 0; i < std::min(got.size(), expected.size()); ++i)
        ASSERT_EQ(got[i].toStdString(), expected[i].toStdString()) << "line " << i + 1;
    EXPECT_EQ(got.size(), expected.size());
}
