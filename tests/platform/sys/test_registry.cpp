/*
 * Tests TRegistry, which keeps keys and typed values in a JSON store file per root key whose path
 * TRegistry::StoreFileName gives. Tests either drive one or more TRegistry objects through open,
 * write, read and delete, or plant bytes in the store with WriteFile before the first open. Values
 * written by one object are read by a fresh one, so everything checked must have passed through
 * the file. The damage tests compare the exact ERegistryException text and then check that the
 * file's bytes are unchanged.
 */
#include "isolateddesktop.h"
#include "platform/sys/registry.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The TIsolatedDesktop member is built before each test body and destroyed after it, so every
// StoreFileName call in a test runs while it lives.
struct RegistryFixture : ::testing::Test {
    TIsolatedDesktop desktop;
    // Parent folders are made first, and the file is then truncated. ASSERT_TRUE inside this void
    // helper only returns from the helper, so the calling test goes on after a failed open.
    static void WriteFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

// The path has no leading backslash, yet later tests reach the same key as
// "\\software\\k9\\QUARZENO" and "\\Software\\K9\\Quarzeno".
const QString kKey = QStringLiteral("Software\\K9\\Quarzeno");

}  // namespace

// The inner block's object is destroyed before the second one is made, so the second starts from
// the store alone.
TEST_F(RegistryFixture, ValuesKeepTheirTextAndTypeAcrossObjects) {
    {
        TRegistry reg;
        EXPECT_FALSE(reg.OpenKey(kKey, false));  // first run: nothing there
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        EXPECT_FALSE(reg.ValueExists("Título do Utilizador"));
        reg.WriteString("Título do Utilizador", "Eng.ª");
        // An empty text is stored as a value: ValueExists is true for it below, and it reads back
        // as "".
        reg.WriteString("Nome do Utilizador", "");
        reg.WriteString("Aço Armadura Ordinária", "A 400 NR");
        reg.WriteInteger("Janelas", 3);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\software\\k9\\QUARZENO", false));  // names ignore letter case
    struct Case { const char* name; const char* text; };
    // "título" differs in case from the written "Título", so value names ignore letter case as key
    // names do.
    const Case cases[] = {{"título do utilizador", "Eng.ª"}, {"Nome do Utilizador", ""},
                          {"Aço Armadura Ordinária", "A 400 NR"}};
    for (const Case& c : cases) {
        EXPECT_TRUE(reg.ValueExists(c.name)) << c.name;
        EXPECT_EQ(reg.ReadString(c.name), QString::fromUtf8(c.text)) << c.name;
    }
    EXPECT_EQ(reg.ReadInteger("Janelas"), 3);
    EXPECT_EQ(reg.GetDataType("Janelas"), TRegDataType::rdInteger);
    EXPECT_THROW(reg.ReadString("Janelas"), ERegistryException);  // no silent conversion
    // A missing value reads as a null QString without throwing, unlike the type mismatch just
    // above.
    EXPECT_EQ(reg.ReadString("Ausente"), QString());
    EXPECT_TRUE(reg.DeleteValue("Janelas"));
    EXPECT_FALSE(reg.ValueExists("Janelas"));
}

// With a key open, a path without a leading backslash is taken below it, so "Software" then
// "K9\\Quarzeno" ends at kKey. CloseKey returns to the root, so the third OpenKey starts from
// there.
TEST_F(RegistryFixture, RelativeKeysAndKeyListing) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software", true));
    ASSERT_TRUE(reg.OpenKey("K9\\Quarzeno", true));  // below the key already open
    EXPECT_EQ(reg.CurrentPath(), kKey);
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKey("Software\\K9", false));
    // Only the direct children of Software\K9 are listed.
    EXPECT_EQ(reg.GetKeyNames(), QStringList{"Quarzeno"});
    // DeleteKey's name is relative to the open key, while KeyExists with a leading backslash
    // checks from the root.
    EXPECT_TRUE(reg.DeleteKey("Quarzeno"));
    EXPECT_FALSE(reg.KeyExists("\\Software\\K9\\Quarzeno"));
}

// Opening with create true must still throw on unparsable bytes; the store is not replaced by an
// empty tree, as the byte comparison at the end shows.
TEST_F(RegistryFixture, ADamagedFileIsReportedAndNeverEmptied) {
    const QString file = TRegistry::StoreFileName(HKEY_CURRENT_USER);
    WriteFile(file, "{ \"keys\": { broken");
    TRegistry reg;
    try {
        reg.OpenKey(kKey, true);
        FAIL() << "a damaged file must be reported";
    } catch (const ERegistryException& e) {
        EXPECT_TRUE(e.Message().contains(file)) << e.Message().toStdString();
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("{ \"keys\": { broken"));
}

TEST_F(RegistryFixture, AFailedWriteRaises) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    // The registry folder becomes a file: nothing can be written there any more.
    const QString folder = QFileInfo(TRegistry::StoreFileName(HKEY_CURRENT_USER)).absolutePath();
    // The key was opened while the folder existed. Putting a plain file in the folder's place
    // means the next save cannot create the store, and WriteString must throw.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    WriteFile(folder, "not a folder");
    EXPECT_THROW(reg.WriteString("Nome do Utilizador", "x"), ERegistryException);
}

TEST_F(RegistryFixture, TheClassesRootIsReadOnly) {
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    // Before the store file exists, a create request on this root returns false instead of
    // throwing.
    EXPECT_FALSE(reg.OpenKey(".xls", true));  // never created here
    WriteFile(TRegistry::StoreFileName(HKEY_CLASSES_ROOT),
              R"({"keys": {".xls": {"values": {"": {"type": "string", "data": "Excel.Sheet"}}}}})");
    ASSERT_TRUE(reg.OpenKey(".xls", false));
    EXPECT_EQ(reg.ReadString(""), "Excel.Sheet");
    EXPECT_THROW(reg.WriteString("", "other"), ERegistryException);
}

namespace {

// On failure this returns a marker text, not an empty array, so a missing file cannot pass the
// "empty" case, which expects "".
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// A file holding only the program's key, with these members of its "values".
QByteArray QuarzenoValues(const QByteArray& values) {
    // Eight objects are opened (root, Software, K9, Quarzeno, each under "keys", then "values")
    // and eight are closed. With empty values the text holds "{}" exactly once, which the "values
    // are a list" case relies on when it replaces it with "[]".
    return QByteArray(R"({"keys": {"Software": {"keys": {"K9": {"keys": {"Quarzeno": {"values": {)") + values +
           "}}}}}}}}";
}

}  // namespace

// Every way in, reading or writing, meets the damage and names the file and the reason; the
// file is left exactly as it was.
TEST_F(RegistryFixture, ADamagedFileRefusesEveryReadAndWrite) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    // For "truncated", chopped(4) drops four of the eight closing braces, so the parser reports an
    // unterminated object.
    const Case cases[] = {
        {"not JSON", "Nome=Eng.", "illegal value at byte 1"},
        {"empty", "", "the file is empty"},
        {"truncated", QuarzenoValues(R"("Nome do Utilizador": {"type": "string", "data": "Ana"})").chopped(4),
         "unterminated object at byte 131"},
        {"an array, not a key tree", "[]", "it holds an array, not a key tree"},
        {"the root's keys are a list", R"({"keys": ["Software"]})",
         R"("keys" of the key "HKEY_CURRENT_USER" is an array, not an object)"},
        {"a key is a text", R"({"keys": {"Software": "K9"}})",
         R"(the key "HKEY_CURRENT_USER\Software" is text, not an object)"},
        {"keys two levels down are a number", R"({"keys": {"Software": {"keys": {"K9": {"keys": 7}}}}})",
         R"("keys" of the key "HKEY_CURRENT_USER\Software\K9" is a number, not an object)"},
        {"the program key's values are a list", QuarzenoValues("").replace("{}", "[]"),
         R"("values" of the key "HKEY_CURRENT_USER\Software\K9\Quarzeno" is an array, not an object)"},
        {"a key beside the program's is null", R"({"keys": {"Other": null, "Software": {}}})",
         R"(the key "HKEY_CURRENT_USER\Other" is null, not an object)"},
    };
    const QString file = TRegistry::StoreFileName(HKEY_CURRENT_USER);
    // For each case, the store is written sound and `open` opens the key. Only then is the damage
    // written, so an object opened earlier must also meet the damage on its later calls.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(file, QuarzenoValues(R"("Nome do Utilizador": {"type": "string", "data": "Ana"})"));
        TRegistry open;  // opened while the file was sound
        ASSERT_TRUE(open.OpenKey(kKey, false));
        WriteFile(file, c.bytes);
        const QString damaged =
            QStringLiteral("The registry file \"%1\" is damaged: %2").arg(file, QString::fromUtf8(c.reason));
        // The prefix is empty for every call except the two writes, which wrap the damage text in
        // "Failed to set data for '<name>': ". OpenKey, OpenKeyReadOnly, KeyExists and DeleteKey
        // use fresh objects; the rest use `open`.
        const std::pair<const char*, std::function<void()>> ways[] = {
            {"", [] { TRegistry().OpenKey(kKey, true); }},
            {"", [] { TRegistry().OpenKeyReadOnly(kKey); }},
            {"", [] { TRegistry().KeyExists(kKey); }},
            {"", [&] { open.ReadString("Nome do Utilizador"); }},
            {"", [&] { open.ValueExists("Nome do Utilizador"); }},
            {"", [&] { open.GetValueNames(); }},
            {"Failed to set data for 'Nome do Utilizador': ", [&] { open.WriteString("Nome do Utilizador", "Nome"); }},
            {"Failed to set data for 'Janelas': ", [&] { open.WriteInteger("Janelas", 2); }},
            {"", [&] { open.DeleteValue("Nome do Utilizador"); }},
            {"", [] { TRegistry().DeleteKey(kKey); }},
        };
        // ADD_FAILURE lets the loop go on to the remaining calls. Each message must match exactly,
        // not merely contain the path.
        for (const auto& [prefix, way] : ways) {
            try {
                way();
                ADD_FAILURE() << "not refused";
            } catch (const ERegistryException& e) {
                EXPECT_EQ(e.Message().toStdString(), (QString::fromUtf8(prefix) + damaged).toStdString());
            }
        }
        // After all ten calls, including the writes and deletes, the file must hold the damaged
        // bytes unchanged.
        EXPECT_EQ(ReadAll(file), c.bytes);
    }
}

// A folder at the store path must give the "it is a folder" message, and the folder must still be
// there afterwards.
TEST_F(RegistryFixture, AFolderInPlaceOfTheFileIsNeverReplaced) {
    const QString file = TRegistry::StoreFileName(HKEY_CURRENT_USER);
    ASSERT_TRUE(QDir().mkpath(file));
    try {
        TRegistry().OpenKey(kKey, true);
        FAIL() << "not refused";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message().toStdString(),
                  QStringLiteral("Cannot read the registry file \"%1\": it is a folder").arg(file).toStdString());
    }
    EXPECT_TRUE(QFileInfo(file).isDir());
}

// One damaged value is reported by its name when read; the others read, and writing them
// leaves the damaged one as it was.
TEST_F(RegistryFixture, EachValueIsReadOnItsOwn) {
    // A null reason means the entry is well formed but not of the type read, so "Invalid data
    // type" is expected instead. This covers the unknown type "dword" and an integer whose text is
    // not a number ("doze"). An integer stored as a JSON number is damage: integers are kept as
    // text. A null "expand" entry is damaged when read by ReadString.
    struct Case {
        const char* name;
        const char* entry;
        TRegDataType readAs;
        const char* reason;  // none: the value has another type
    };
    const Case cases[] = {
        {"Número", R"({"type": "string", "data": 4000})", TRegDataType::rdString, "its data is a number, not text"},
        {"Lista", R"({"type": "string", "data": ["Rua", "1"]})", TRegDataType::rdString, "its data is an array, not text"},
        {"Objecto", R"({"type": "string", "data": {"text": "Rua"}})", TRegDataType::rdString,
         "its data is an object, not text"},
        {"Nulo", R"({"type": "expand", "data": null})", TRegDataType::rdString, "its data is null, not text"},
        {"Sem dados", R"({"type": "string"})", TRegDataType::rdString, "its data is missing, not text"},
        {"Solto", R"("Eng.")", TRegDataType::rdString, "it is text, not a typed value"},
        {"Inteiro", R"({"type": "integer", "data": "4000"})", TRegDataType::rdString, nullptr},
        {"Desconhecido", R"({"type": "dword", "data": "1"})", TRegDataType::rdString, nullptr},
        {"Inteiro em texto", R"({"type": "integer", "data": 12})", TRegDataType::rdInteger,
         "its data is a number, not text"},
        {"Inteiro mal escrito", R"({"type": "integer", "data": "doze"})", TRegDataType::rdInteger, nullptr},
        {"Bytes ímpares", R"({"type": "binary", "data": "0a1"})", TRegDataType::rdBinary,
         "its data is not hexadecimal bytes"},
        {"Bytes estranhos", R"({"type": "binary", "data": "0g"})", TRegDataType::rdBinary,
         "its data is not hexadecimal bytes"},
    };
    QByteArray values = R"("Nome do Utilizador": {"type": "string", "data": "Ana"})";
    // The sound value comes first and each case is appended after a comma, giving one values
    // object.
    for (const Case& c : cases) values += QByteArray(", \"") + c.name + "\": " + c.entry;
    const QString file = TRegistry::StoreFileName(HKEY_CURRENT_USER);
    WriteFile(file, QuarzenoValues(values));
    // Each call parses the file afresh, so entries() sees what the last save wrote.
    auto entries = [&] {
        return QJsonDocument::fromJson(ReadAll(file))["keys"]["Software"]["keys"]["K9"]["keys"]["Quarzeno"]["values"]
            .toObject();
    };
    const QJsonObject before = entries();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    // This write saves the store while every damaged entry sits beside the written value.
    reg.WriteString("Nome do Utilizador", "Rita");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        // Damaged entries still count as existing.
        EXPECT_TRUE(reg.ValueExists(name));
        const QString expected =
            c.reason ? QStringLiteral("The registry value '%1' in \"%2\" is damaged: %3")
                           .arg(name, file, QString::fromUtf8(c.reason))
                     : QStringLiteral("Invalid data type for '%1'").arg(name);
        try {
            if (c.readAs == TRegDataType::rdString) reg.ReadString(name);
            else if (c.readAs == TRegDataType::rdInteger) reg.ReadInteger(name);
            else reg.ReadBinaryData(name);
            ADD_FAILURE() << "read as if sound";
        } catch (const ERegistryException& e) {
            EXPECT_EQ(e.Message().toStdString(), expected.toStdString());
        }
        // Each damaged entry must match its JSON from before the write.
        EXPECT_EQ(entries().value(name), before.value(name));
    }
    EXPECT_EQ(reg.ReadString("Nome do Utilizador"), "Rita");
}
