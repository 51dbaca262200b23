/*
 * Tests the data packet format. WritePacket turns a TPacket of fields and rows into XML,
 * ReadPacket parses it back and names a source in its errors, and the file variants add opening,
 * reading and saving. The round trip covers every field type with nulls and extremes, and it also
 * checks the written text. Other tests pin down time rounding, a fixture file, error messages with
 * source and line, values and names the writer refuses, and saves that either replace a file whole
 * or leave it untouched. Helpers build one-value packets, wrap FIELD and ROW snippets, and turn an
 * EDatabaseError into its message.
 */
#include "platform/db/packet.h"
#include "platform/rtl/exceptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using enum TFieldType;

namespace {

QString Fixture(const char* name) {
    // QUARZENO_FIXTURES is a string literal macro joined to the subfolder at compile time.
    return QStringLiteral(QUARZENO_FIXTURES "/packet/") + QString::fromLatin1(name);
}

// Day counts worked out by hand: 2024-01-01 is day 45292, and 1800-01-01 lies 36522 days
// before 1899-12-30 (a century of 36524 days, less the last two).
constexpr double kLeapDay2024 = 45351;  // 2024-02-29
constexpr double kNewYear1800 = -36522;
// Half a millisecond as a fraction of a day. This is the tolerance for times read back, since the
// text keeps whole milliseconds.
constexpr double kHalfMs = 0.5 / 86400000.0;

QVariant Bytes(std::initializer_list<unsigned char> b) {
    // Appending byte by byte keeps embedded zero bytes, where a C string would stop.
    QByteArray a;
    for (unsigned char c : b) a.append(char(c));
    return a;
}

TPacket AllTypes() {
    TPacket p;
    p.Fields = {{"Nome", ftString, 40}, {"Piso", ftSmallint}, {"Blocos", ftInteger}, {"Ativo", ftBoolean},
                {"Vao", ftFloat},       {"Dia", ftDate},      {"Hora", ftTime},      {"Momento", ftDateTime},
                {"Nota", ftMemo},       {"Foto", ftGraphic}};
    const QVariant null;
    // Row 0 holds text that needs XML escaping plus a tab, CR LF and accents, the smallest
    // smallint and integer, a leap day at 15:30:00.5 and 18:00, and bytes with zeros. Row 1 holds
    // the largest integers, empty text and bytes, and a date before day 0 with a negative
    // fraction. Rows 2 and 3 are null except the float, and the last memo starts with U+FEFF.
    p.Rows = {
        {QString::fromUtf8("Laje \"A1\" <b> & 'c'\tção\r\nfim"), -32768, INT_MIN, true, 0.1, kLeapDay2024,
         55800.5 / 86400, kLeapDay2024 + 0.75, QString::fromUtf8("Lâmina\nCompressão"), Bytes({0x00, 0xFF, 0x7F, 0x00})},
        {QString(""), 32767, INT_MAX, false, 1e-300, kNewYear1800, 0.0, kNewYear1800 - 0.25, QString(""), QByteArray("")},
        {null, null, null, null, -1.7976931348623157e308, null, null, null, null, null},
        {null, null, null, null, 1.0 / 3, null, null, null, QChar(0xFEFF) + QStringLiteral("texto colado"), null},
    };
    return p;
}

TPacket OneValue(TPacketField field, const QVariant& value) {
    // A single field and a single row holding value, for checking how one value is written or
    // refused.
    TPacket p;
    p.Fields = {field};
    p.Rows = {{value}};
    return p;
}

// A packet around the given FIELD and ROW lines, for malformed cases where only these matter.
QByteArray Packet(const char* fields, const char* rows) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>\n")
        + fields + "\n</FIELDS><PARAMS/></METADATA><ROWDATA>\n" + rows + "\n</ROWDATA></DATAPACKET>\n";
}

QByteArray Contents(const QString& fileName) {
    QFile f(fileName);
    // An unreadable file yields a marker, so two failed reads never compare equal as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

template <class F> QString ErrorOf(F&& f) {
    // Returns the message of an EDatabaseError, or a marker when nothing is raised, so a test
    // checks both that an error occurred and what it says. Other exceptions pass through.
    try {
        f();
    } catch (const EDatabaseError& e) {
        return e.Message();
    }
    return QStringLiteral("<no EDatabaseError>");
}

}  // namespace

TEST(Packet, RoundTripsEveryTypeWithNullsAndExtremes) {
    const TPacket in = AllTypes();
    const QByteArray xml = WritePacket(in);

    // The written form itself, since a fault shared by writer and reader would survive a round trip.
    for (const char* piece : {"Vao=\"0.1\"", "Vao=\"1e-300\"", "Vao=\"0.3333333333333333\"", "Dia=\"20240229\"",
                              "Hora=\"15:30:00500\"", "Momento=\"20240229T18:00:00000\"", "Dia=\"18000101\"",
                              "Momento=\"18000101T06:00:00000\"", "Nota=\"4cc3a26d696e610a436f6d7072657373c3a36f\"",
                              "Foto=\"00ff7f00\"", "Ativo=\"TRUE\"", "Nome=\"\"", "&lt;b&gt; &amp;"})
        EXPECT_TRUE(xml.contains(piece)) << piece << "\n" << xml.constData();
    // Rows 0 and 1 both write Nome, the empty text included, while the two null rows leave it out.
    EXPECT_EQ(xml.count("Nome="), 2) << "a null is an absent attribute";

    const TPacket out = ReadPacket(xml, QStringLiteral("memory"));
    ASSERT_EQ(out.Fields.size(), in.Fields.size());
    for (size_t f = 0; f < in.Fields.size(); ++f) {
        EXPECT_EQ(out.Fields[f].Name, in.Fields[f].Name);
        EXPECT_EQ(out.Fields[f].DataType, in.Fields[f].DataType);
        EXPECT_EQ(out.Fields[f].Size, in.Fields[f].Size);
    }
    ASSERT_EQ(out.Rows.size(), in.Rows.size());
    for (size_t r = 0; r < in.Rows.size(); ++r) {
        ASSERT_EQ(out.Rows[r].size(), in.Fields.size());
        for (size_t f = 0; f < in.Fields.size(); ++f) {
            const QVariant& want = in.Rows[r][f];
            const QVariant& got = out.Rows[r][f];
            SCOPED_TRACE(QStringLiteral("row %1 field %2").arg(r).arg(in.Fields[f].Name).toStdString());
            // A value counts as empty only when both its text and its bytes are empty, which
            // numbers and booleans never are. Such values come back null, like real nulls.
            const bool empty = want.isValid() && want.toString().isEmpty() && want.toByteArray().isEmpty();
            if (!want.isValid() || empty) {
                EXPECT_FALSE(got.isValid()) << "null, and empty text or bytes, read back as null";
                continue;
            }
            const TFieldType t = in.Fields[f].DataType;
            if (t == ftDate || t == ftTime || t == ftDateTime) {
                // Dates and times come back as doubles, whatever the input held, and within half a
                // millisecond.
                ASSERT_EQ(got.metaType(), QMetaType::fromType<double>());
                EXPECT_NEAR(got.toDouble(), want.toDouble(), kHalfMs);
            } else {
                EXPECT_EQ(got.metaType(), want.metaType());
                EXPECT_EQ(got, want);  // doubles too: the text must read back to the same bits
            }
        }
    }
}

TEST(Packet, WritesTimesRoundedToTheMillisecond) {
    const double second = 1.0 / 86400;
    struct Case {
        TFieldType Type;
        double Value;
        const char* Text;
    } cases[] = {
        {ftTime, (55800 + 0.4996) * second, "15:30:00500"},
        {ftTime, (86400 - 0.0004) * second, "00:00:00000"},  // wraps: a time has no day to carry into
        {ftDateTime, kLeapDay2024 + (86400 - 0.0004) * second, "20240301T00:00:00000"},
        {ftDateTime, -1.25, "18991229T06:00:00000"},  // before day 0 the fraction still counts forward
        {ftDate, kLeapDay2024 + 0.9999, "20240229"},
    };
    // Each value is written alone and its attribute text checked. 55800.4996 s rounds to
    // 15:30:00.500. 86399.9996 s rounds up to a whole day, which a datetime carries into 1 March.
    // A date drops its fraction rather than rounding it.
    for (const Case& c : cases) {
        const QByteArray xml = WritePacket(OneValue({"T", c.Type}, c.Value));
        EXPECT_TRUE(xml.contains(QByteArray("T=\"") + c.Text + '"')) << c.Text << "\n" << xml.constData();
    }
}

TEST(Packet, ReadsAHandWrittenFile) {
    const TPacket p = ReadPacketFile(Fixture("hand_written.qzl"));
    ASSERT_EQ(p.Fields.size(), 4u);
    EXPECT_EQ(p.Fields[0].DataType, ftString);
    EXPECT_EQ(p.Fields[0].Size, 6);
    EXPECT_EQ(p.Fields[3].DataType, ftGraphic);
    ASSERT_EQ(p.Rows.size(), 2u);
    EXPECT_EQ(p.Rows[0][0], QVariant(QString::fromUtf8("Térreo")));
    EXPECT_EQ(p.Rows[0][1], QVariant(4.35));
    EXPECT_EQ(p.Rows[0][2], QVariant(true));
    EXPECT_EQ(p.Rows[0][3], Bytes({0x00, 0xFF, 0xAB}));
    EXPECT_FALSE(p.Rows[1][0].isValid()) << "empty text is null";
    EXPECT_EQ(p.Rows[1][1], QVariant(-0.001)) << "attribute names match fields ignoring case";
    EXPECT_EQ(p.Rows[1][2], QVariant(false));
    EXPECT_FALSE(p.Rows[1][3].isValid());

    // A packet without ROWDATA or PARAMS still reads, giving its fields and no rows.
    const TPacket noRows = ReadPacket("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/>"
                                      "</FIELDS></METADATA></DATAPACKET>", QStringLiteral("m"));
    EXPECT_EQ(noRows.Fields.size(), 1u);
    EXPECT_TRUE(noRows.Rows.empty());
}

TEST(Packet, RefusesMalformedFilesNamingSourceAndProblem) {
    struct Case {
        const char* File;
        const char* Word;
    } cases[] = {
        {"truncated.qzl", "truncated XML"},
        {"not_xml.qzl", "XML"},
        {"wrong_root.qzl", "DATAPACKET"},
        {"unknown_type.qzl", "unknown field type"},
        {"out_of_range.qzl", "line 6: value \"32768\" of field \"Blocos\" (i2) is out of range"},
        {"unknown_attribute.qzl", "\"Laje\" names no field"},
        {"missing_metadata.qzl", "missing METADATA"},
        {"duplicate_field.qzl", "duplicate field name \"PISO\""},
        {"string_too_long.qzl", "line 6: value \"abcd\" of field \"Piso\" (string) is longer than WIDTH 3"},
    };
    for (const Case& c : cases) {
        // Every message starts with the quoted file name and a line number, then names the
        // problem.
        const QString file = Fixture(c.File);
        const QString message = ErrorOf([&] { ReadPacketFile(file); });
        EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot read \"%1\": line ").arg(file))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1StringView(c.Word))) << c.File << ": " << message.toStdString();
    }
    // The full message for one file, pinning its exact wording and line.
    EXPECT_EQ(ErrorOf([] { ReadPacketFile(Fixture("unknown_type.qzl")); }),
              QStringLiteral("Cannot read \"%1\": line 4: unknown field type \"r9\" of field \"Vao\"")
                  .arg(Fixture("unknown_type.qzl")));
}

TEST(Packet, RefusesMalformedPacketsNamingSourceAndProblem) {
    // A valid field shared by the row cases, so only the row is at fault.
    const char* const piso = "<FIELD attrname=\"Piso\" fieldtype=\"string\" WIDTH=\"6\"/>";
    struct Case {
        QByteArray Xml;
        const char* Word;
    } cases[] = {
        {"", "XML"},
        {Packet("", "") + "<DATAPACKET/>", "XML"},
        {"<DATAPACKET><ROWDATA/><METADATA><FIELDS/></METADATA></DATAPACKET>", "ROWDATA before METADATA"},
        {"<DATAPACKET><METADATA><PARAMS/></METADATA></DATAPACKET>", "METADATA without FIELDS"},
        {"<DATAPACKET><METADATA><FIELDS/></METADATA><LOG/></DATAPACKET>", "unexpected element \"LOG\""},
        {Packet("<FIELD fieldtype=\"i4\"/>", ""), "attrname"},
        {Packet("<FIELD attrname=\"A\"/>", ""), "without fieldtype"},
        {Packet("<FIELD attrname=\"A\" fieldtype=\"string\"/>", ""), "WIDTH"},
        {Packet("<FIELD attrname=\"A\" fieldtype=\"string\" WIDTH=\"0\"/>", ""), "WIDTH"},
        {Packet("<FIELD attrname=\"A\" fieldtype=\"bin.hex\" SUBTYPE=\"Blob\"/>", ""), "unknown field type"},
        {Packet("<FIELD attrname=\"A\" fieldtype=\"bin.hex\"/>", ""), "unknown field type"},
        {Packet(piso, "<ROW Piso=\"1\" PISO=\"2\"/>"), "twice"},
        {Packet(piso, "<ROW Piso=\"1\">x</ROW>"), "unexpected text"},
        {Packet(piso, "<ROW Piso=\"1\"><ROW/></ROW>"), "unexpected element"},
        {Packet(piso, "<ROW Piso=\"1\"/>\n<LINHA/>"), "unexpected element \"LINHA\""},
        {Packet("<FIELD attrname=\"A\" fieldtype=\"i4\"/>", "<ROW A=\"2147483648\"/>"), "out of range"},
        {Packet("<FIELD attrname=\"A\" fieldtype=\"i4\"/>", "<ROW A=\"12.0\"/>"), "not an integer"},
        {Packet("<FIELD attrname=\"A\" fieldtype=\"i4\"/>", "<ROW A=\"\"/>"), "not an integer"},
        {Packet("<FIELD attrname=\"A\" fieldtype=\"r8\"/>", "<ROW A=\"4,35\"/>"), "not a finite number"},
        {Packet("<FIELD attrname=\"A\" fieldtype=\"r8\"/>", "<ROW A=\" 4.35\"/>"), "not a finite number"},
        {Packet("<FIELD attrname=\"A\" fieldtype=\"r8\"/>", "<ROW A=\"inf\"/>"), "not a finite number"},
        {Packet("<FIELD attrname=\"A\" fieldtype=\"boolean\"/>", "<ROW A=\"yes\"/>"), "TRUE or FALSE"},
        {Packet("<FIELD attrname=\"A\" fieldtype=\"date\"/>", "<ROW A=\"20230229\"/>"), "not a date"},
        {Packet("<FIELD attrname=\"A\" fieldtype=\"date\"/>", "<ROW A=\"2023-01-01\"/>"), "not a date"},
        {Packet("<FIELD attrname=\"A\" fieldtype=\"time\"/>", "<ROW A=\"24:00:00000\"/>"), "not a time"},
        {Packet("<FIELD attrname=\"A\" fieldtype=\"time\"/>", "<ROW A=\"15:30:00\"/>"), "not a time"},
        {Packet("<FIELD attrname=\"A\" fieldtype=\"dateTime\"/>", "<ROW A=\"20240229 15:30:00000\"/>"), "not a date"},
        {Packet("<FIELD attrname=\"A\" fieldtype=\"bin.hex\" SUBTYPE=\"Graphics\"/>", "<ROW A=\"0\"/>"), "hexadecimal"},
        {Packet("<FIELD attrname=\"A\" fieldtype=\"bin.hex\" SUBTYPE=\"Graphics\"/>", "<ROW A=\"0g\"/>"), "hexadecimal"},
        {Packet("<FIELD attrname=\"A\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>", "<ROW A=\"c328\"/>"), "UTF-8"},
    };
    // Integers take no fraction or empty text. Floats take no blank, comma or inf. Dates must
    // exist (2023 has no 29 February), and times need three millisecond digits and refuse 24:00. A
    // datetime joins its parts with T, hex needs whole pairs of valid digits, and a bin.hex field
    // needs a known SUBTYPE.
    for (const Case& c : cases) {
        // A packet read from memory uses the given name, lajes.qzl, where a file name would go.
        const QString message = ErrorOf([&] { ReadPacket(c.Xml, QStringLiteral("lajes.qzl")); });
        EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot read \"lajes.qzl\": line "))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1StringView(c.Word))) << c.Xml.constData() << "\n" << message.toStdString();
    }
}

TEST(Packet, RefusesToWriteWhatCannotBeReadBack) {
    // A row with two values in a packet of one field.
    TPacket wrongWidth = OneValue({"A", ftInteger}, 1);
    wrongWidth.Rows[0].push_back(2);
    struct Case {
        TPacket Packet;
        const char* Word;
    } cases[] = {
        {OneValue({"Vao", ftFloat}, std::numeric_limits<double>::infinity()), "\"Vao\": value is not a finite"},
        {OneValue({"Vao", ftFloat}, std::nan("")), "not a finite"},
        {OneValue({"Dia", ftDate}, std::nan("")), "not a finite"},
        {OneValue({"Dia", ftDate}, 3e6), "years 1 to 9999"},
        {OneValue({"Vão 1", ftInteger}, 1), "\"Vão 1\" is not a valid XML name"},
        {OneValue({"1Piso", ftInteger}, 1), "\"1Piso\""},
        {OneValue({"a:b", ftInteger}, 1), "\"a:b\""},
        {OneValue({"", ftInteger}, 1), "not a valid XML name"},
        {OneValue({"Piso", ftString, 3}, QStringLiteral("abcd")), "longer"},
        {OneValue({"Piso", ftString}, QStringLiteral("a")), "size"},
        {OneValue({"Piso", ftString, 9}, QStringLiteral("a\x01")), "character"},
        {OneValue({"Piso", ftSmallint}, 40000), "out of range"},
        {OneValue({"Piso", ftUnknown}, 1), "ftUnknown"},
        {wrongWidth, "2 values for 1 fields"},
    };
    // Refused: non-finite floats and dates, dates beyond year 9999, names that are not XML names,
    // texts over their width or holding a control character, a string field without a size, a
    // smallint outside its range, and ftUnknown.
    for (const Case& c : cases) {
        const QString message = ErrorOf([&] { WritePacket(c.Packet); });
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.Word))) << c.Word << ": " << message.toStdString();
    }
    TPacket twins;
    // Names differing only in letter case count as duplicates.
    twins.Fields = {{"Piso", ftInteger}, {"piso", ftInteger}};
    EXPECT_TRUE(ErrorOf([&] { WritePacket(twins); }).contains(QStringLiteral("duplicate field name")));

    // An accented name is a valid XML name and round-trips.
    const TPacket accented = ReadPacket(WritePacket(OneValue({"Vão", ftInteger}, 7)), QStringLiteral("m"));
    EXPECT_EQ(accented.Fields[0].Name, QString::fromUtf8("Vão"));
    EXPECT_EQ(accented.Rows[0][0], QVariant(7));
}

TEST(Packet, ReadsNoFieldNameTheWriterRefuses) {
    // Each name the writer refuses, in a hand-made packet: the reader refuses it too.
    const char* const refused[] = {"Vão 1", "1Piso", "-Piso", ".Piso", "\u00B7Piso", "a:b", "xmlns",
                                   "a<b",   "a&b",   "Piso\"", "Piso/", "Piso="};
    for (const char* n : refused) {
        const QString name = QString::fromUtf8(n);
        SCOPED_TRACE(n);
        EXPECT_TRUE(ErrorOf([&] { WritePacket(OneValue({name, ftInteger}, 1)); }).contains("not a valid XML name"));
        const QByteArray field = "<FIELD attrname=\"" + name.toHtmlEscaped().toUtf8() + "\" fieldtype=\"i4\"/>";
        EXPECT_EQ(ErrorOf([&] { ReadPacket(Packet(field.constData(), ""), QStringLiteral("lajes.qzl")); }),
                  QStringLiteral("Cannot read \"lajes.qzl\": line 3: field name \"%1\" is not a valid XML name").arg(name));
    }
    // What the writer takes still reads back.
    for (const char* n : {"_x", "a.b-c1", "xmlBase", "Área\u00B72"}) {
        // A middle dot may follow the first character but not start a name, and xmlBase passes
        // though xmlns does not.
        const QString name = QString::fromUtf8(n);
        EXPECT_EQ(ReadPacket(WritePacket(OneValue({name, ftInteger}, 1)), QStringLiteral("m")).Fields[0].Name, name);
    }
}

TEST(PacketFile, SavesAtomicallyAndReadsBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("lajes.qzl"));
    // The second save replaces the first file. Listing hidden files too shows that no temporary
    // file is left behind.
    WritePacketFile(file, OneValue({"A", ftInteger}, 1));
    WritePacketFile(file, AllTypes());
    EXPECT_EQ(ReadPacketFile(file).Rows.size(), AllTypes().Rows.size());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";
}

TEST(PacketFile, FailedSaveLeavesTheOldFileAndNamesTheFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("nao_existe/lajes.qzl"));
    // A nonexistent folder is named in the message, and nothing is created.
    QString message = ErrorOf([&] { WritePacketFile(missing, AllTypes()); });
    EXPECT_TRUE(message.contains(missing) && message.contains(QStringLiteral("folder"))) << message.toStdString();
    EXPECT_FALSE(QFile::exists(missing));

    // A directory as the target fails the same way and stays a directory.
    message = ErrorOf([&] { WritePacketFile(dir.path(), AllTypes()); });
    EXPECT_TRUE(message.contains(dir.path()) && message.contains(QStringLiteral("folder"))) << message.toStdString();
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());

    const QString file = dir.filePath(QStringLiteral("lajes.qzl"));
    WritePacketFile(file, AllTypes());
    const QByteArray before = Contents(file);
    // A NaN makes the save fail, and the existing file keeps its earlier bytes.
    message = ErrorOf([&] { WritePacketFile(file, OneValue({"Vao", ftFloat}, std::nan(""))); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot write \"%1\"").arg(file))) << message.toStdString();
    EXPECT_EQ(Contents(file), before);

    // A folder without write permission; root writes there anyway, so then this part says nothing.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The probe tells whether the permission really blocks writes, which it does not for root.
    QFile probe(dir.filePath(QStringLiteral("probe")));
    const bool permissionsHold = !probe.open(QIODevice::WriteOnly);
    probe.close();
    probe.remove();
    if (permissionsHold) {
        EXPECT_THROW(WritePacketFile(file, OneValue({"A", ftInteger}, 1)), EDatabaseError);
        EXPECT_EQ(Contents(file), before);
    }
    // Write permission is given back so the temporary directory can be removed.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(PacketFile, OpenFailuresNameTheFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("nada.qzl"));
    // A nonexistent file and a directory both fail at the open, and each message starts with the
    // name.
    for (const QString& name : {missing, dir.path()}) {
        const QString message = ErrorOf([&] { ReadPacketFile(name); });
        EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot open \"%1\": ").arg(name))) << message.toStdString();
    }
}
