// The engine over a real SQLite file: aliases, field and index descriptions, order, ranges,
// key search, parameterised writes, filter blobs and callbacks, query cursors and the stand-ins.

#include "platform/dbengine/dbengine.h"
#include "platform/dbengine/engfilter.h"
#include "platform/rtl/datetime.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Lays out a filter blob from nodes given in slot order (children by slot index).
class TBlobBuilder {
public:
    // A binary node's children are passed as slot numbers, the indexes returned by the earlier
    // calls, so a tree can be laid out before its children are added.
    int Binary(int op, int left, int right) { return Add({engNodeBinary, op, left, right, {}}); }
    // The name is stored with a trailing zero byte in the literal area; the node keeps no separate
    // length for it.
    int Field(const QString& name) { return Add({engNodeField, engOpField, 0, 0, name.toUtf8() + '\0'}); }
    int Int(qint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        // For an integer constant, A carries the value type and B the byte count (4). The literal
        // holds the value in little-endian order.
        return Add({engNodeConst, engOpConst, engValInteger, 4, b});
    }
    int Text(const QString& s) {
        const QByteArray b = s.toUtf8() + '\0';
        // The size includes the terminating zero, so "nut" is stored as 4 bytes.
        return Add({engNodeConst, engOpConst, engValString, static_cast<int>(b.size()), b});
    }
    // Lays out a 10-byte header, then 14 bytes per node, then the literals in slot order. For the
    // seven-node filter below, the node area ends at 10 + 14 * 7 = 108. The literals take 4 + 4 +
    // 5 + 4 = 17 bytes, so the total size written at offset 2 is 125.
    QByteArray Build() const {
        const int n = static_cast<int>(FNodes.size());
        QByteArray lits;
        QByteArray out(10 + 14 * n, '\0');
        auto put16 = [&](int at, int v) { qToLittleEndian<quint16>(static_cast<quint16>(v), out.data() + at); };
        auto put32 = [&](int at, int v) { qToLittleEndian<quint32>(static_cast<quint32>(v), out.data() + at); };
        for (int i = 0; i < n; ++i) {
            const TNode& nd = FNodes[static_cast<size_t>(i)];
            const int at = 10 + 14 * i;
            put32(at, nd.Class);
            put32(at + 4, nd.Op);
            if (nd.Class == engNodeBinary) {
                // A child is written as its byte offset within the node area, its slot times 14,
                // not as a slot number.
                put16(at + 8, nd.A * 14);
                put16(at + 10, nd.B * 14);
            } else if (nd.Class == engNodeField) {
                // A field's number is its slot plus one, not its column in the table. Name ends up
                // as 6 although it is the table's second column, so only the field name can match
                // it to the table.
                put16(at + 8, i + 1);
                put16(at + 10, static_cast<int>(lits.size()));
                lits += nd.Value;
            } else {
                put16(at + 8, nd.A);
                put16(at + 10, nd.B);
                put16(at + 12, static_cast<int>(lits.size()));
                lits += nd.Value;
            }
        }
        out += lits;
        // The header is filled last because the total size is known only after the literals are
        // appended.
        put16(0, 1);
        put16(2, static_cast<int>(out.size()));
        put16(4, n);
        put16(6, 10);
        put16(8, 10 + 14 * n);
        return out;
    }

private:
    struct TNode {
        int Class, Op, A, B;
        QByteArray Value;
    };
    int Add(TNode n) {
        FNodes.push_back(n);
        return static_cast<int>(FNodes.size()) - 1;
    }
    std::vector<TNode> FNodes;
};

class EngineTest : public ::testing::Test {
protected:
    // The alias section names ("Shop") differ in case from the name opened ("shop"), and the paths
    // are relative. Test 1 shows they resolve inside the temporary directory.
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        const QString config = FDir.filePath(QStringLiteral("engine.cfg"));
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("; test aliases\n[Shop]\npath=shop.sqlite\nsqlbased=false\n\n[Remote]\npath=remote.sqlite\nsqlbased=true\n"
                "[Locked]\npath=locked.sqlite\npassword=k9\n");
        f.close();
        Engine().LoadConfigFile(config);
        FDb = Engine().OpenDatabase(QStringLiteral("shop"));
        // Each field entry gives name, type, size and required. In each index entry, the third
        // flag is primary, the fifth descending and the sixth case-insensitive, as the description
        // test reads them back.
        FDb->CreateTable(QStringLiteral("parts.db"),
                         {{QStringLiteral("Id"), TEngFieldType::Integer, 0, true},
                          {QStringLiteral("Name"), TEngFieldType::String, 20, false},
                          {QStringLiteral("Qty"), TEngFieldType::SmallInt, 0, false},
                          {QStringLiteral("Price"), TEngFieldType::BCD, 2, false},
                          {QStringLiteral("Due"), TEngFieldType::Date, 0, false}},
                         {{QStringLiteral("PrimaryKey"), {QStringLiteral("Id")}, true, true, false, false},
                          {QStringLiteral("ByName"), {QStringLiteral("Name")}, false, false, false, true},
                          {QStringLiteral("ByQtyDesc"), {QStringLiteral("Qty")}, false, false, true, false}});
        FParts = FDb->OpenTable(QStringLiteral("parts.db"), std::nullopt, false);
        const char* names[] = {"bolt", "Anchor", "nut", "Clamp", "washer"};
        // Qty comes from (i * 7) % 5, giving 0, 2, 4, 1, 3 for bolt, Anchor, nut, Clamp, washer.
        // Due runs from 10 to 14 January.
        for (int i = 0; i < 5; ++i)
            FParts->Insert({i + 1, QString::fromLatin1(names[i]), (i * 7) % 5, 1.25 * (i + 1), EncodeDate(2024, 1, 10 + i)});
    }
    // The cursor is released before its database. The singleton engine keeps aliases and passwords
    // between tests, so both are wiped here.
    void TearDown() override {
        FParts.reset();
        FDb.reset();
        Engine().ClearAliases();
        Engine().RemoveAllPasswords();
    }
    static TDbEngine& Engine() { return TDbEngine::Instance(); }
    // Lists the names in the cursor's current order, range and filters. The lowercase "name"
    // relies on the field lookup ignoring case.
    QStringList Names() {
        QStringList out;
        const int name = FParts->FieldIndex(QStringLiteral("name"));
        for (int i = 0; i < FParts->Count(); ++i) out << FParts->Row(FParts->IdAt(i))[name].toString();
        return out;
    }

    QTemporaryDir FDir;
    std::shared_ptr<TEngDatabase> FDb;
    std::unique_ptr<TEngCursor> FParts;
};

TEST_F(EngineTest, AliasesComeFromTheConfigurationFile) {
    EXPECT_EQ(Engine().AliasNames(), (QStringList{QStringLiteral("Locked"), QStringLiteral("Remote"), QStringLiteral("Shop")}));
    // Section lookup ignores case ("SHOP" finds "Shop"), and an unknown section gives no value
    // rather than an empty string.
    EXPECT_EQ(Engine().ConfigValue(QStringLiteral("\\Databases\\SHOP\\db info"), QStringLiteral("path")),
              FDir.filePath(QStringLiteral("shop.sqlite")));
    EXPECT_EQ(Engine().ConfigValue(QStringLiteral("\\Databases\\Nowhere\\db info"), QStringLiteral("path")), std::nullopt);
    EXPECT_FALSE(FDb->IsSQLBased());
    EXPECT_TRUE(Engine().OpenDatabase(QStringLiteral("Remote"))->IsSQLBased());
    EXPECT_EQ(FParts->Driver(), TEngDriver::Paradox);
    EXPECT_EQ(FDb->DriverOf(QStringLiteral("x.DBF"), std::nullopt), TEngDriver::DBase);
    try {
        Engine().OpenDatabase(QStringLiteral("Locked"));
        FAIL() << "opened without the password";
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), engErrInvalidPassword);
    }
    // The password is registered with the engine, not with the alias, so the same open that failed
    // just above now succeeds.
    Engine().AddPassword(QStringLiteral("k9"));
    EXPECT_NO_THROW(Engine().OpenDatabase(QStringLiteral("Locked")));
}

TEST_F(EngineTest, FieldsAndIndexesAreDescribed) {
    const auto& f = FParts->Fields();
    ASSERT_EQ(f.size(), 5u);
    EXPECT_EQ(f[1].Type, TEngFieldType::String);
    EXPECT_EQ(f[1].Size, 20);
    EXPECT_EQ(f[2].Type, TEngFieldType::SmallInt);
    EXPECT_EQ(f[3].Type, TEngFieldType::BCD);
    EXPECT_EQ(f[3].Size, 2);
    EXPECT_EQ(f[4].Type, TEngFieldType::Date);
    EXPECT_TRUE(f[0].Required);
    const auto idx = FParts->Indexes();
    ASSERT_EQ(idx.size(), 3u);
    EXPECT_EQ(idx[0].Name, QStringLiteral("PrimaryKey"));
    EXPECT_TRUE(idx[0].Primary);
    bool sawName = false, sawQty = false;
    for (const auto& d : idx) {
        if (d.Name == u"ByName") sawName = d.CaseInsensitive && !d.Descending && d.Fields == QStringList{QStringLiteral("Name")};
        if (d.Name == u"ByQtyDesc") sawQty = d.Descending && !d.CaseInsensitive;
    }
    EXPECT_TRUE(sawName);
    EXPECT_TRUE(sawQty);
}

TEST_F(EngineTest, OrderRangeAndKeySearch) {
    // With the second argument true the order ignores case. Setting it to false below puts "Clamp"
    // ahead of "bolt", since capitals sort first.
    FParts->SetOrder({QStringLiteral("Name")}, true, false);
    FParts->Refresh();
    EXPECT_EQ(Names(), (QStringList{"Anchor", "bolt", "Clamp", "nut", "washer"}));
    // FindKey returns a position in the current order. An exact search for "c" fails, while a
    // partial one (true) lands on Clamp at position 2.
    EXPECT_EQ(FParts->FindKey({QStringLiteral("CLAMP")}, false), 2);
    EXPECT_EQ(FParts->FindKey({QStringLiteral("c")}, false), -1);
    EXPECT_EQ(FParts->FindKey({QStringLiteral("c")}, true), 2);
    EXPECT_EQ(FParts->FindKey({QStringLiteral("zz")}, true), -1);
    // The range is compared without case. "nut" lies past "N" because it is longer with an equal
    // first letter, so only bolt and Clamp remain.
    FParts->SetRange({QStringLiteral("B")}, {QStringLiteral("N")});
    FParts->Refresh();
    EXPECT_EQ(Names(), (QStringList{"bolt", "Clamp"}));
    FParts->CancelRange();
    FParts->SetOrder({QStringLiteral("Name")}, false, false);
    FParts->Refresh();
    EXPECT_EQ(Names(), (QStringList{"Anchor", "Clamp", "bolt", "nut", "washer"}));
    FParts->SetOrder({QStringLiteral("Qty")}, false, true);
    // On a descending order, the range's start is the larger key.
    FParts->SetRange({3}, {1});
    FParts->Refresh();
    // Qty: bolt 0, Anchor 2, nut 4, Clamp 1, washer 3; descending from 3 down to 1.
    EXPECT_EQ(Names(), (QStringList{"washer", "Anchor", "Clamp"}));
}

TEST_F(EngineTest, WritesBindTheirValues) {
    const QString tricky = QStringLiteral("x'); DROP TABLE parts; --");
    // The quote and semicolon must arrive as data. The string reads back unchanged below, and a
    // parameterised query finds it.
    const qint64 id = FParts->Insert({6, tricky, 1, 2.5, EncodeDate(2024, 2, 29)});
    const QVariant* row = FParts->Row(id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[1].toString(), tricky);
    EXPECT_DOUBLE_EQ(row[4].toDouble(), EncodeDate(2024, 2, 29));
    auto check = FDb->OpenQuery(QStringLiteral("SELECT Due FROM parts WHERE Name = :n"), {{QStringLiteral(":n"), tricky}});
    ASSERT_EQ(check->Count(), 0);  // not refreshed yet
    check->Refresh();
    ASSERT_EQ(check->Count(), 1);
    EXPECT_EQ(check->Row(check->IdAt(0))[0].toDouble(), EncodeDate(2024, 2, 29));
    // An invalid QVariant writes a null, which reads back as an invalid value.
    FParts->Update(id, {6, QStringLiteral("renamed"), 1, 2.5, QVariant()});
    EXPECT_EQ(FParts->Row(id)[1].toString(), QStringLiteral("renamed"));
    EXPECT_FALSE(FParts->Row(id)[4].isValid());
    FParts->Delete(id);
    EXPECT_EQ(FParts->Row(id), nullptr);
    try {
        // Id 1 already belongs to bolt and Id is the primary key, so the insert must fail with a
        // key violation.
        FParts->Insert({1, QStringLiteral("again"), 0, 0.0, QVariant()});
        FAIL() << "a second key 1 was stored";
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), engErrKeyViolation);
    }
}

TEST_F(EngineTest, FilterBlobsFindTheirFieldsByName) {
    // Qty > 1 AND Name <> "nut", the field nodes numbered 7 and 9 on purpose.
    TBlobBuilder b;
    // Slots 0 to 6: AND over slot 1 (Qty > 1) and slot 4 (Name <> "nut"). Qty > 1 keeps Anchor,
    // nut and washer; dropping nut leaves Anchor and washer.
    const int root = b.Binary(engOpAnd, 1, 4);
    (void)root;
    b.Binary(engOpGt, 2, 3);
    b.Field(QStringLiteral("QTY"));
    b.Int(1);
    b.Binary(engOpNe, 5, 6);
    b.Field(QStringLiteral("name"));
    b.Text(QStringLiteral("nut"));
    const int handle = FParts->AddFilter(b.Build(), 1);
    FParts->SetOrder({QStringLiteral("Id")}, false, false);
    FParts->Refresh();
    EXPECT_EQ(Names().size(), 5);  // not active yet
    FParts->ActivateFilter(handle, true);
    FParts->Refresh();
    EXPECT_EQ(Names(), (QStringList{"Anchor", "washer"}));
    FParts->DropFilter(handle);
    TBlobBuilder unknown;
    unknown.Binary(engOpEq, 1, 2);
    unknown.Field(QStringLiteral("Colour"));
    unknown.Int(1);
    // A field name the table lacks is rejected when the filter is added, not when it is applied.
    EXPECT_THROW(FParts->AddFilter(unknown.Build(), 1), EDBEngineError);
    QByteArray cut = b.Build();
    // Chopping three bytes cuts into the "nut" literal, so the declared size no longer matches the
    // blob.
    cut.chop(3);
    EXPECT_THROW(FParts->AddFilter(cut, 1), EDBEngineError);
}

TEST_F(EngineTest, CallbacksRunInPriorityOrderAndSeeTheRecord) {
    QStringList calls;
    const int name = FParts->FieldIndex(QStringLiteral("Name"));
    // The second argument is the priority: 1 runs before 5. When the early callback rejects bolt,
    // the late one is never asked about bolt, hence the first three calls expected below.
    const int late = FParts->AddFilter([&](qint64 id) {
        calls << QStringLiteral("late:") + FParts->Row(id)[name].toString();
        return true;
    }, 5);
    const int early = FParts->AddFilter([&](qint64 id) {
        calls << QStringLiteral("early:") + FParts->Row(id)[name].toString();
        return FParts->Row(id)[name].toString() != u"bolt";
    }, 1);
    FParts->ActivateFilter(late, true);
    FParts->ActivateFilter(early, true);
    FParts->SetOrder({QStringLiteral("Id")}, false, false);
    FParts->Refresh();
    EXPECT_EQ(calls.mid(0, 3), (QStringList{"early:bolt", "early:Anchor", "late:Anchor"}));
    EXPECT_EQ(FParts->Count(), 4);
}

TEST_F(EngineTest, QueryCursorsAreReadOnlyAndRefuseLiveWhereCallbacks) {
    // Qty > 1 matches Anchor, nut and washer. The computed column Qty * 2 is still described as
    // Integer.
    auto q = FDb->OpenQuery(QStringLiteral("SELECT Name, Qty * 2 AS Twice FROM parts WHERE Qty > :q ORDER BY Name"),
                            {{QStringLiteral(":q"), 1}}, true);
    q->Refresh();
    ASSERT_EQ(q->Count(), 3);
    EXPECT_EQ(q->Fields()[1].Type, TEngFieldType::Integer);
    EXPECT_EQ(q->Row(q->IdAt(0))[0].toString(), QStringLiteral("Anchor"));
    EXPECT_THROW(q->Insert({QStringLiteral("x"), 1}), EDBEngineError);
    // With true as the last argument the query refuses a callback filter; the same call with false
    // accepts one.
    EXPECT_THROW(q->AddFilter([](qint64) { return true; }, 1), EDBEngineError);
    auto plain = FDb->OpenQuery(QStringLiteral("SELECT Name FROM parts"), {}, false);
    EXPECT_NO_THROW(plain->AddFilter([](qint64) { return true; }, 1));
}

TEST(EngineValues, BCDAndDayNumbers) {
    // Rounding -12.345 to 2 places gives -12.35, which is what decoding returns.
    const auto bcd = EngEncodeBCD(-12.345, 2);
    ASSERT_TRUE(bcd);
    ASSERT_EQ(bcd->size(), 34);
    EXPECT_EQ(static_cast<unsigned char>((*bcd)[0]), 32);
    EXPECT_EQ(static_cast<unsigned char>((*bcd)[1]), 0x82);
    EXPECT_EQ(static_cast<unsigned char>((*bcd)[16]), 0x12);  // ...0001235: digits 29..32
    EXPECT_EQ(static_cast<unsigned char>((*bcd)[17]), 0x35);
    EXPECT_DOUBLE_EQ(*EngDecodeBCD(*bcd), -12.35);
    // 1e40 has more digits than the 34-byte layout can hold, so encoding yields nothing.
    EXPECT_FALSE(EngEncodeBCD(1e40, 2));
    EXPECT_EQ(EngDayNumber(EncodeDate(1, 1, 1)), 1);
    EXPECT_EQ(EngDayNumber(EncodeDate(1899, 12, 30)), 693594);
    // (12 * 3600 + 30 * 60 + 15) * 1000 + 250 = 45015250.
    EXPECT_EQ(EngMillisOfDay(EncodeTime(12, 30, 15, 250)), 45015250);
    EXPECT_EQ(EngDateToText(TEngFieldType::DateTime, EncodeDate(2024, 3, 5) + EncodeTime(7, 8, 9, 10)),
              QStringLiteral("2024-03-05 07:08:09.010"));
    EXPECT_DOUBLE_EQ(*EngTextToDate(TEngFieldType::Date, QStringLiteral("2024-03-05")), EncodeDate(2024, 3, 5));
    EXPECT_FALSE(EngTextToDate(TEngFieldType::Date, QStringLiteral("yesterday")));
}

TEST(EngineStandIns, ModulesProceduresAndQBEAreAbsentUntilGiven) {
    TDbEngine& e = TDbEngine::Instance();
    EXPECT_EQ(e.Module(QStringLiteral("SDE3032")), nullptr);
    e.LoadModule(QStringLiteral("SDE3032"), TEngModule{});
    // Module names, and stored procedure names below, are looked up without regard to case.
    EXPECT_NE(e.Module(QStringLiteral("sde3032")), nullptr);
    e.UnloadModule(QStringLiteral("SDE3032"));
    EXPECT_EQ(e.Module(QStringLiteral("SDE3032")), nullptr);
    EXPECT_FALSE(e.StoredProc(QStringLiteral("Totals")));
    e.RegisterStoredProc(QStringLiteral("Totals"), {QStringLiteral("SELECT 1"), {}});
    EXPECT_EQ(e.StoredProc(QStringLiteral("TOTALS"))->Sql, QStringLiteral("SELECT 1"));
    // There is no fixture here, so the singleton's procedures are cleared by hand to keep later
    // tests unaffected.
    e.ClearStoredProcs();
}

}  // namespace
