#include "isolateddesktop.h"
#include "platform/sys/registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct RegistryFixture : ::testing::Test {
    TIsolatedDesktop desktop;
    static void WriteFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

const QString kKey = QStringLiteral("Software\\K9\\Quarzeno");

}  // namespace

TEST_F(RegistryFixture, ValuesKeepTheirTextAndTypeAcrossObjects) {
    {
        TRegistry reg;
        EXPECT_FALSE(reg.OpenKey(kKey, false));  // first run: nothing there
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        EXPECT_FALSE(reg.ValueExists("Título do Utilizador"));
        reg.WriteString("Título do Utilizador", "Eng.ª");
        reg.WriteString("Nome do Utilizador", "");
        reg.WriteString("Aço Armadura Ordinária", "A 400 NR");
        reg.WriteInteger("Janelas", 3);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\software\\k9\\QUARZENO", false));  // names ignore letter case
    struct Case { const char* name; const char* text; };
    const Case cases[] = {{"título do utilizador", "Eng.ª"}, {"Nome do Utilizador", ""},
                          {"Aço Armadura Ordinária", "A 400 NR"}};
    for (const Case& c : cases) {
        EXPECT_TRUE(reg.ValueExists(c.name)) << c.name;
        EXPECT_EQ(reg.ReadString(c.name), QString::fromUtf8(c.text)) << c.name;
    }
    EXPECT_EQ(reg.ReadInteger("Janelas"), 3);
    EXPECT_EQ(reg.GetDataType("Janelas"), TRegDataType::rdInteger);
    EXPECT_THROW(reg.ReadString("Janelas"), ERegistryException);  // no silent conversion
    EXPECT_EQ(reg.ReadString("Ausente"), QString());
    EXPECT_TRUE(reg.DeleteValue("Janelas"));
    EXPECT_FALSE(reg.ValueExists("Janelas"));
}

TEST_F(RegistryFixture, RelativeKeysAndKeyListing) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software", true));
    ASSERT_TRUE(reg.OpenKey("K9\\Quarzeno", true));  // below the key already open
    EXPECT_EQ(reg.CurrentPath(), kKey);
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKey("Software\\K9", false));
    EXPECT_EQ(reg.GetKeyNames(), QStringList{"Quarzeno"});
    EXPECT_TRUE(reg.DeleteKey("Quarzeno"));
    EXPECT_FALSE(reg.KeyExists("\\Software\\K9\\Quarzeno"));
}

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
    ASSERT_TRUE(QDir(folder).removeRecursively());
    WriteFile(folder, "not a folder");
    EXPECT_THROW(reg.WriteString("Nome do Utilizador", "x"), ERegistryException);
}

TEST_F(RegistryFixture, TheClassesRootIsReadOnly) {
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    EXPECT_FALSE(reg.OpenKey(".xls", true));  // never created here
    WriteFile(TRegistry::StoreFileName(HKEY_CLASSES_ROOT),
              R"({"keys": {".xls": {"values": {"": {"type": "string", "data": "Excel.Sheet"}}}}})");
    ASSERT_TRUE(reg.OpenKey(".xls", false));
    EXPECT_EQ(reg.ReadString(""), "Excel.Sheet");
    EXPECT_THROW(reg.WriteString("", "other"), ERegistryException);
}
