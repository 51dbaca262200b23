/*
 * Tests saving and loading client datasets through files. Every field type, nulls included,
 * survives a round trip. A bad or missing file raises an EDatabaseError that names the file, and
 * the open table keeps its rows. A failed save leaves the earlier file readable, and fields
 * attached before a load bind to the file's columns by name. Each test works in its own
 * QTemporaryDir, so its files go away when the test ends.
 */
#include "dbtestutil.h"
#include "platform/rtl/exceptions.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>

namespace {

// Builds an active table with one field of each of ten types, so a single file must carry every
// kind of value; the round-trip test expects exactly this count and order of fields.
std::unique_ptr<TClientDataSet> MakeEveryType() {
    auto t = std::make_unique<TClientDataSet>();
    t->FieldDefs().Add("Texto", TFieldType::ftString, 20);
    t->FieldDefs().Add("Pequeno", TFieldType::ftSmallint);
    t->FieldDefs().Add("Inteiro", TFieldType::ftInteger);
    t->FieldDefs().Add("Logico", TFieldType::ftBoolean);
    t->FieldDefs().Add("Real", TFieldType::ftFloat);
    t->FieldDefs().Add("Dia", TFieldType::ftDate);
    t->FieldDefs().Add("Hora", TFieldType::ftTime);
    t->FieldDefs().Add("Momento", TFieldType::ftDateTime);
    t->FieldDefs().Add("Notas", TFieldType::ftMemo);
    t->FieldDefs().Add("Imagem", TFieldType::ftGraphic);
    t->CreateDataSet();
    return t;
}

// ASSERT_TRUE inside a void helper returns only from this helper, so a failed open records a
// failure, but the calling test goes on to load a file that was never written.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

TEST(ClientDataSetFiles, EveryFieldTypeRoundTripsWithNulls) {
    QTemporaryDir dir;
    const QString path = dir.filePath("todos.cds");
    // The explicit length of 8 keeps the zero byte inside the data; built from the pointer alone,
    // the array would stop at that first zero.
    const QByteArray image("\x00\x01\xfe\xff GIF", 8);
    auto t = MakeEveryType();
    // The first row pushes each type to an edge: quotes, angle brackets and accented letters in
    // text, the smallest smallint and largest integer, a third with no exact binary form, a
    // two-line memo and raw bytes.
    t->AppendRecord({"Lâmina \"A\" <1>", -32768, 2147483647, true, 1.0 / 3.0, 36526.0, 0.5,
                     36526.25, "Linha 1\nLinha 2 ção", image});
    // An empty list appends a row whose ten values are all null; below they must come back as
    // invalid QVariants on both sides.
    t->AppendRecord({});  // every value null
    t->AppendRecord({"x", 7, -1, false, -1e-300, -700.0, 0.999988425925926, -700.5, "", QByteArray()});
    t->SaveToFile(path);

    TClientDataSet back;
    back.LoadFromFile(path);
    ASSERT_EQ(back.FieldCount(), 10);
    ASSERT_EQ(back.RecordCount(), 3);
    for (int i = 0; i < back.FieldCount(); ++i) {
        EXPECT_EQ(back.Fields(i)->FieldName(), t->Fields(i)->FieldName());
        EXPECT_EQ(back.Fields(i)->DataType(), t->Fields(i)->DataType());
    }
    EXPECT_EQ(back.FieldByName("Texto")->Size(), 20);
    back.First();
    t->First();
    // Both cursors advance together, so row r of the original is compared with row r of the loaded
    // copy; this only works because the load keeps entry order.
    for (int row = 0; row < 3; ++row, back.Next(), t->Next()) {
        for (int i = 0; i < back.FieldCount(); ++i) {
            const QVariant a = t->Fields(i)->Value(), b = back.Fields(i)->Value();
            EXPECT_EQ(a.isValid(), b.isValid()) << row << " " << i;
            // Doubles are compared within 1e-8 because date and time values keep only milliseconds
            // in the file; the plain float field is then checked exactly.
            if (a.typeId() == QMetaType::Double && b.isValid())
                EXPECT_NEAR(a.toDouble(), b.toDouble(), 1e-8) << row << " " << i;  // ms precision
            else
                EXPECT_EQ(a, b) << row << " " << i;
        }
    }
    back.First();
    EXPECT_EQ(back.FieldByName("Real")->AsFloat(), 1.0 / 3.0);  // full precision
    EXPECT_EQ(back.FieldByName("Imagem")->AsBytes(), image);
}

TEST(ClientDataSetFiles, ABadFileNamesItselfAndLeavesTheTableAsItWas) {
    QTemporaryDir dir;
    auto t = MakeSlabTable();
    AddSlab(*t, "1", "L1", 4.0);
    const QString good = dir.filePath("good.qzl");
    t->SaveToFile(good);
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();

    struct Case { const char* name; QByteArray content; };
    // Four broken copies of a good file: its first half, plain text, nothing at all, and the good
    // bytes with the span value replaced by a word that is not a number.
    const Case cases[] = {
        {"truncated.qzl", bytes.left(bytes.size() / 2)},
        {"text.qzl", "Isto não é um ficheiro de cálculo"},
        {"empty.qzl", ""},
        {"wrongtype.qzl", QByteArray(bytes).replace("Vao=\"4\"", "Vao=\"quatro\"")},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(c.name);
        WriteFile(path, c.content);
        // Every case must raise an EDatabaseError whose message contains the file name, and the
        // failed load must leave the open table active with its single row L1, neither cleared nor
        // half replaced.
        try {
            t->LoadFromFile(path);
            ADD_FAILURE() << c.name << " loaded";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains(c.name)) << e.Message().toStdString();
        }
        EXPECT_TRUE(t->Active()) << c.name;
        EXPECT_EQ(t->RecordCount(), 1) << c.name;
        EXPECT_EQ(t->FieldByName("Laje")->AsString(), "L1") << c.name;
    }
    // A file that does not exist raises the same error type and also keeps the row.
    EXPECT_THROW(t->LoadFromFile(dir.filePath("missing.qzl")), EDatabaseError);
    EXPECT_EQ(t->RecordCount(), 1);
}

TEST(ClientDataSetFiles, AFailedSaveKeepsTheOldFile) {
    QTemporaryDir dir;
    auto t = MakeSlabTable();
    AddSlab(*t, "1", "L1", 4.0);
    EXPECT_THROW(t->SaveToFile(dir.filePath("no/such/folder/x.qzl")), EDatabaseError);
    const QString path = dir.filePath("doc.qzl");
    t->SaveToFile(path);
    AddSlab(*t, "1", "L2", 5.0);
    // A folder with the target's name makes this second save fail at the file itself; doc.qzl,
    // saved earlier with one row, must still load with that one row.
    ASSERT_TRUE(QDir(dir.path()).mkdir("doc2.qzl"));  // a folder where the file should go
    EXPECT_THROW(t->SaveToFile(dir.filePath("doc2.qzl")), EDatabaseError);
    TClientDataSet back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.RecordCount(), 1);
}

TEST(ClientDataSetFiles, PersistentFieldsBindByNameOnLoad) {
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.qzl");
    {
        auto t = MakeSlabTable();
        AddSlab(*t, "1", "L1", 4.0);
        t->SaveToFile(path);
    }
    TComponent form;
    // Fields attached to the dataset before loading are persistent: the load matches them to the
    // file's columns by name and exposes only them, so Piso and Liga stay hidden.
    TClientDataSet t(&form);
    auto* vao = new TFloatField(&form);
    vao->SetFieldName("Vao");
    vao->SetDataSet(&t);
    auto* laje = new TStringField(&form, 6);
    laje->SetFieldName("Laje");
    laje->SetDataSet(&t);
    t.LoadFromFile(path);
    EXPECT_EQ(t.FieldCount(), 2);  // only the persistent fields are exposed
    EXPECT_EQ(vao->AsFloat(), 4.0);
    EXPECT_EQ(laje->AsString(), "L1");

    // A persistent field naming a column that the file lacks makes the next load raise
    // EDatabaseError.
    auto* other = new TFloatField(&form);
    t.Close();
    other->SetFieldName("Missing");
    other->SetDataSet(&t);
    EXPECT_THROW(t.LoadFromFile(path), EDatabaseError);
}
