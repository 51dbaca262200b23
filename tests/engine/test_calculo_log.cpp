// What a complete run tells and writes, line by line: its progress log, its error boxes, the
// input row it leaves current and the main results of every table, for a building with every
// kind of floor, against the record of the same run kept in the fixtures; and the same for one
// long continuous beam, every result of every span to the last bit.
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
    // One floor of one beam of 60 spans of four lengths and five loads, a point load on every
    // seventh span and a semi-fixed far end: many spans decided on each of several rows.
    void LongBeam() {
        const QVariant none;
        auto name = [](int k) { return QStringLiteral("L%1").arg(k, 2, 10, QChar('0')); };
        const int spans = 60;
        for (int k = 1; k <= spans; ++k) {
            const QVariant left = k > 1 ? QVariant(name(k - 1)) : none;
            const QVariant right = k < spans ? QVariant(name(k + 1)) : none;
            const QVariant point = k % 7 == 0 ? QVariant(8.0) : none;
            const QVariant at = k % 7 == 0 ? QVariant(1.5) : none;
            Row({"B", name(k), 3.5 + (k % 4) * 0.5, 2.0 + (k % 5) * 1.5, 1.5, 1.0, none, none, none, point, at, none, none,
                 left, right, none, none, false, k == spans});
        }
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
    // Every computed result of every row, numbers in full.
    QStringList FullRecord() {
        QStringList out = Record();
        const std::pair<const char*, TClientDataSet*> tables[] = {{"1", doc->CDSCalculo1}, {"3", doc->CDSCalculo3},
                                                                   {"4", doc->CDSCalculo4}, {"5", doc->CDSCalculo5},
                                                                   {"6", doc->CDSCalculo6}};
        for (const auto& [step, t] : tables) {
            out << QStringLiteral("-- step %1 in full").arg(step);
            for (t->First(); !t->Eof(); t->Next()) {
                QStringList values;
                for (int i = 20; i < t->FieldCount(); ++i) {
                    TField* f = t->Fields(i);
                    values << (f->IsNull() || f->DataType() != TFieldType::ftFloat ? f->AsString()
                                                                                   : QString::number(f->AsFloat(), 'g', 17));
                }
                out << t->FieldByName("Laje")->AsString() + u':' + values.join(u';');
            }
        }
        return out;
    }
    void ExpectRecord(const QStringList& got, const char* fixture) {
        QFile file(QStringLiteral(QUARZENO_FIXTURES "/calculo/") + QLatin1String(fixture));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        QStringList expected = QString::fromUtf8(file.readAll()).split(u'\n');
        if (!expected.isEmpty() && expected.last().isEmpty()) expected.removeLast();
        for (qsizetype i = 0; i < std::min(got.size(), expected.size()); ++i)
            ASSERT_EQ(got[i].toStdString(), expected[i].toStdString()) << fixture << " line " << i + 1;
        EXPECT_EQ(got.size(), expected.size());
    }
};

}  // namespace

TEST_F(LogFixture, ACompleteRunTellsAndWritesWhatItAlwaysDid) {
    Building();
    doc->CalcularLajes(doc->Cross1);
    ExpectRecord(Record(), "corrida_completa.txt");
}

TEST_F(LogFixture, ALongBeamTellsAndWritesWhatItAlwaysDid) {
    LongBeam();
    doc->CalcularLajes(doc->Cross1);
    const QStringList got = FullRecord();
    if (qEnvironmentVariableIsSet("QUARZENO_WRITE_RECORD")) {
        QFile out(qEnvironmentVariable("QUARZENO_WRITE_RECORD"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write((got.join(u'\n') + u'\n').toUtf8());
    }
    ExpectRecord(got, "viga_longa.txt");
}
