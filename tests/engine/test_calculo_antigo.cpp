// Documents written before the input table gained its last four columns (SemiEncastraEsq,
// SemiEncastraDir, TestaVsd, Aco) open with their own columns in place and the others as a new
// row has them, and calculate as a document that holds those values.
#include "engine_fixture.h"
#include "platform/db/packet.h"
#include "watch.h"

#include <QTemporaryDir>
#include <functional>

namespace {

// The first 17 columns of each row, in the input table's order; the rows in floor and slab
// order. Two linked slabs make a beam, whose ends may be semi-fixed; a short slab under a heavy
// load is held by its shear.
const QVariantList kRows[] = {
    {"1", "L1", 4.5, 2.0, 1.5, 1.0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 0.3,
     QVariant(), "L2", QVariant(), QVariant()},
    {"1", "L2", 4.0, 2.0, 1.5, 1.0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 0.3, "L1",
     QVariant(), QVariant(), QVariant()},
    {"1", "L3", 5.0, 3.0, 1.5, 1.0, QVariant(), QVariant(), 8.0, 10.0, 2.0, 1.5, 0.4, QVariant(), QVariant(),
     QVariant(), QVariant()},
    {"2", "L1", 1.5, 60.0, 2.0, 0.0, QVariant(), QVariant(), 8.0, QVariant(), QVariant(), QVariant(), 0.3, QVariant(),
     QVariant(), QVariant(), QVariant()},
};
constexpr int kOlderColumns = 17;

struct OlderDocuments : EngineFixture {
    QTemporaryDir dir;

    // A document file of the input table's first `columns` columns, the last four (where there
    // are any) given as `later` says, with one column appended or retyped where a case asks.
    QString Write(const QString& name, int columns, const QVariantList& later = {},
                  const std::function<void(TPacket&)>& change = {}) {
        TPacket p;
        for (int i = 0; i < columns; ++i) {
            const TField* f = doc->CDSDados->Fields(i);
            p.Fields.push_back({f->FieldName(), f->DataType(), f->DataType() == TFieldType::ftString ? f->Size() : 0});
        }
        for (const QVariantList& values : kRows) {
            std::vector<QVariant> row(values.begin(), values.end());
            for (int i = kOlderColumns; i < columns; ++i) row.push_back(later.value(i - kOlderColumns));
            p.Rows.push_back(row);
        }
        if (change) change(p);
        const QString file = dir.filePath(name);
        WritePacketFile(file, p);
        return file;
    }
    static TFrmCalculo* Open(const QString& file) {
        auto* d = new TFrmCalculo(Application);
        d->AfterConstruction();
        d->AbrirCalculo(file);
        return d;
    }
    // Every row of the five result tables after a complete run, with every field but the copied
    // flags (an empty flag and an unticked one read alike).
    static QStringList Results(TFrmCalculo* d) {
        d->Cross1->Click();
        QStringList out;
        for (TClientDataSet* t : {d->CDSCalculo1, d->CDSCalculo3, d->CDSCalculo4, d->CDSCalculo5, d->CDSCalculo6})
            for (t->First(); !t->Eof(); t->Next()) {
                QStringList row;
                for (int i = 0; i < t->FieldCount(); ++i)
                    if (t->Fields(i)->DataType() != TFieldType::ftBoolean) row << t->Fields(i)->AsString();
                out << row.join(u'|');
            }
        return out;
    }
};

}  // namespace

TEST_F(OlderDocuments, ADocumentOfTheFirst17ColumnsOpensAndCalculates) {
    const QString file = Write("antigo.qzl", kOlderColumns);
    dialogs.Calls.clear();
    TFrmCalculo* older = Open(file);
    TWatch watch(older);
    Application->ProcessMessages();
    ASSERT_FALSE(watch.Gone) << FirstMessage();
    EXPECT_TRUE(dialogs.Calls.empty()) << dialogs.Texts().join('|').toStdString();
    EXPECT_FALSE(older->Modificado());
    TDataSet* t = older->CDSDados;
    ASSERT_EQ(t->RecordCount(), int(std::size(kRows)));
    t->First();
    for (const QVariantList& values : kRows) {
        SCOPED_TRACE(values[0].toString().toStdString() + " " + values[1].toString().toStdString());
        for (int i = 0; i < kOlderColumns; ++i)
            EXPECT_EQ(t->Fields(i)->Value(), values[i]) << t->Fields(i)->FieldName().toStdString();
        // The later columns as a new row has them: not semi-fixed, the shear checked, no grade
        // of its own (the run takes the parameters' grade for every slab).
        EXPECT_TRUE(t->FieldByName("SemiEncastraEsq")->IsNull());
        EXPECT_TRUE(t->FieldByName("SemiEncastraDir")->IsNull());
        EXPECT_TRUE(t->FieldByName("TestaVsd")->AsBoolean());
        EXPECT_TRUE(t->FieldByName("Aco")->IsNull());
        t->Next();
    }

    // It calculates as the same rows written with those values do; and those values count: the
    // rows are such that a semi-fixed end or an unchecked shear would give other results.
    const QStringList results = Results(older);
    EXPECT_FALSE(results.isEmpty());
    EXPECT_TRUE(dialogs.Calls.empty()) << dialogs.Texts().join('|').toStdString();
    const struct {
        const char* name;
        QVariantList later;
        bool same;
    } full[] = {
        {"as a new row", {false, false, true, QVariant()}, true},
        {"semi-fixed ends", {true, true, true, QVariant()}, false},
        {"shear unchecked", {false, false, false, QVariant()}, false},
    };
    int n = 0;
    for (const auto& c : full) {
        SCOPED_TRACE(c.name);
        TFrmCalculo* d = Open(Write(QStringLiteral("completo%1.qzl").arg(++n), 21, c.later));
        EXPECT_EQ(Results(d) == results, c.same);
        delete d;
    }
    delete older;
}

// Only columns the file lacks are taken as empty: what it has must still be the input table's.
TEST_F(OlderDocuments, AnOlderDocumentWithAColumnNotOfTheInputTableIsRefused) {
    const struct {
        const char* name;
        int columns;  // of the input table, before the change
        std::function<void(TPacket&)> change;
        const char* mention;
    } cases[] = {
        {"an unknown column", kOlderColumns,
         [](TPacket& p) {
             p.Fields.push_back({"Cor", TFieldType::ftString, 6});
             for (auto& row : p.Rows) row.push_back("azul");
         },
         "\"Cor\""},
        {"a column of another type", kOlderColumns,
         [](TPacket& p) {
             p.Fields[2].DataType = TFieldType::ftString;
             p.Fields[2].Size = 6;
             for (auto& row : p.Rows) row[2] = row[2].toString();
         },
         "\"Vao\""},
        {"more than 21 columns", 21,
         [](TPacket& p) {
             p.Fields.push_back({"Coluna22", TFieldType::ftFloat, 0});
             for (auto& row : p.Rows) row.push_back(1.0);
         },
         "\"Coluna22\""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file =
            Write(QStringLiteral("recusado%1.qzl").arg(++n), c.columns, {false, false, true, QVariant()}, c.change);
        dialogs.Calls.clear();
        auto* d = new TFrmCalculo(Application);
        d->AfterConstruction();
        TWatch watch(d);
        d->AbrirCalculo(file);
        Application->ProcessMessages();
        ASSERT_EQ(dialogs.Calls.size(), 1u) << dialogs.Texts().join('|').toStdString();
        EXPECT_TRUE(dialogs.Calls[0].Text.startsWith("Ficheiro inválido.\r"));
        EXPECT_TRUE(dialogs.Calls[0].Text.contains(QString::fromUtf8(c.mention))) << dialogs.Calls[0].Text.toStdString();
        EXPECT_TRUE(watch.Gone);
    }
}
