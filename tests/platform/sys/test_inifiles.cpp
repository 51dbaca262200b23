/*
 * Runs one set of reads and writes against a settings file (TIniFile) and a registry key
 * (TRegIniFile), then checks error messages, a refusal by folder permissions and the parsing of
 * hand-written files. Each test runs inside a TIsolatedDesktop, so both kinds of storage read and
 * write under one empty temporary folder that lasts as long as the fixture. OnEach casts the
 * storage a kind makes back to its concrete class and passes it to a generic lambda, so one body
 * of calls is compiled and run against each class.
 */
#include "isolateddesktop.h"
#include "platform/sys/inifiles.h"
#include "platform/sys/registry.h"
#include "tests/platform/rtl/ordinaryuser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

struct IniFixture : ::testing::Test {
    TIsolatedDesktop desktop;
};

// The two kinds behind one set of calls, so each case runs on both.
struct TStorageKind {
    const char* name;
    // Each call builds a new storage object; writing through one and reading through another makes
    // the values pass through the file or the registry.
    std::function<std::unique_ptr<TObject>()> make;
    QString multiLine;  // how a text with a line break reads back
};

template <class F>
void OnEach(TObject* storage, F&& f) {
    // A storage of any other class is passed over without calling f.
    if (auto* ini = dynamic_cast<TIniFile*>(storage)) f(*ini);
    else if (auto* reg = dynamic_cast<TRegIniFile*>(storage)) f(*reg);
}

}  // namespace

TEST_F(IniFixture, ValuesRoundTripThroughAFileAndThroughTheRegistry) {
    const TStorageKind kinds[] = {
        // A file's value is one line: the break becomes a blank.
        {"settings file", [] { return std::make_unique<TIniFile>("dimquarzeno.INI"); }, "Cálculo, linha seguinte"},
        {"registry", [] { return std::make_unique<TRegIniFile>("Software\\dimquarzeno"); }, "Cálculo, linha\nseguinte"},
    };
    for (const TStorageKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        {
            // The writer is destroyed at the end of this block, before a second storage is opened
            // to read.
            auto storage = kind.make();
            OnEach(storage.get(), [](auto& s) {
                s.WriteString("TFrmPrincipal", "NormPos", "10,20,830,580");
                s.WriteInteger("TFrmPrincipal", "ShowCmd", 3);
                s.WriteString("TFrmPrincipalSpeedBar1", "Button1", "NovoButton,3,3");
                s.WriteBool("TFrmPrincipalSpeedBar1", "Flat", true);
                s.WriteString("TFrmPrincipalSpeedBar1", "Texto", "Cálculo, linha\nseguinte");
            });
        }
        auto storage = kind.make();
        OnEach(storage.get(), [&kind](auto& s) {
            // Names compare ignoring case.
            EXPECT_EQ(s.ReadString("tfrmprincipal", "NORMPOS", "x"), "10,20,830,580");
            EXPECT_EQ(s.ReadInteger("TFrmPrincipal", "ShowCmd", 0), 3);
            EXPECT_EQ(s.ReadInteger("TFrmPrincipal", "NormPos", -1), -1);  // not a number: the default
            EXPECT_EQ(s.ReadInteger("TFrmPrincipal", "Missing", 7), 7);
            EXPECT_TRUE(s.ReadBool("TFrmPrincipalSpeedBar1", "Flat", false));
            EXPECT_EQ(s.ReadString("TFrmPrincipalSpeedBar1", "Texto", ""), kind.multiLine);
            EXPECT_TRUE(s.SectionExists("TFrmPrincipalSpeedBar1"));
            EXPECT_TRUE(s.ValueExists("TFrmPrincipalSpeedBar1", "Button1"));
            TStringList names;
            // Three names are left in the section: Button1, Flat and Texto.
            s.ReadSection("TFrmPrincipalSpeedBar1", &names);
            EXPECT_EQ(names.Count(), 3);
            s.DeleteKey("TFrmPrincipalSpeedBar1", "Button1");
            EXPECT_EQ(s.ReadString("TFrmPrincipalSpeedBar1", "Button1", "none"), "none");
            s.EraseSection("TFrmPrincipalSpeedBar1");
            EXPECT_FALSE(s.SectionExists("TFrmPrincipalSpeedBar1"));
            EXPECT_EQ(s.ReadInteger("TFrmPrincipal", "ShowCmd", 0), 3);  // other sections stay
        });
    }
    // The file lies in the configuration folder; the registry's values are strings.
    EXPECT_TRUE(QFileInfo::exists(QDir(desktop.Path()).filePath("DimQUARZENO/dimquarzeno.INI")));
    TRegistry reg;
    // The leading backslash names the key from the root; each section is a subkey under
    // Software\dimquarzeno.
    ASSERT_TRUE(reg.OpenKey("\\Software\\dimquarzeno\\TFrmPrincipal", false));
    // The integer written through TRegIniFile was stored as a string.
    EXPECT_EQ(reg.GetDataType("ShowCmd"), TRegDataType::rdString);
    // An integer value written by another program reads as well.
    reg.WriteInteger("Flags", 2);
    // The integer-typed value is read as 2 even though TRegIniFile itself writes strings.
    EXPECT_EQ(TRegIniFile("Software\\dimquarzeno").ReadInteger("TFrmPrincipal", "Flags", 0), 2);
}

TEST_F(IniFixture, AWriteThatCannotBeMadeRaisesNamingTheFile) {
    // A folder that cannot be made: the write names the file.
    const QString blocker = QDir(desktop.Path()).filePath("ficheiro");
    // An ordinary file takes the name the folder would need, so the folder for a.ini cannot be
    // made.
    QFile b(blocker);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.close();
    TIniFile unwritable(QDir(blocker).filePath("a.ini"));
    try {
        unwritable.WriteString("S", "A", "1");
        // Reached only when the write did not throw.
        ADD_FAILURE() << "no error";
    } catch (const EIniFileException& e) {
        // The message carries the file's full path.
        EXPECT_TRUE(e.Message().contains(QDir(blocker).filePath("a.ini"))) << e.Message().toStdString();
    }
}

// Root passes over a folder's permissions: as root (as CI runs) the user is played by a child
// process.
TEST_F(IniFixture, AsAUserAWriteRefusedByTheFolderKeepsTheOldValue) {
    TOrdinaryUser user;
    // The user must be playable, or the permission check below proves nothing.
    ASSERT_TRUE(user.Ready());
    const QString folder = QDir(desktop.Path()).filePath("fixo");
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath("a.ini");
    TIniFile(path).WriteString("S", "A", "1");
    // The user is given the test folder, the folder and the file, so that the owner permission
    // bits apply to it.
    for (const QString& own : {desktop.Path(), folder, path}) ASSERT_TRUE(user.Own(own));
    // Only the folder loses its write bit; the file stays writable, so a refusal here comes from
    // the folder.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    // The lambda runs as that user, and its string comes back: "written" or the exception's
    // message.
    const QString answer = user.Run([&] {
        try {
            TIniFile(path).WriteString("S", "A", "2");
            return QStringLiteral("written");
        } catch (const EIniFileException& e) {
            return e.Message();
        }
    });
    // Write permission is given back before the checks so the temporary tree can be removed
    // afterwards.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The message names the file and gives the folder in double quotes.
    EXPECT_TRUE(answer.contains(path) && answer.contains('"' + folder + '"')) << answer.toStdString();
    // The refused write left the earlier value 1 in place.
    EXPECT_EQ(TIniFile(path).ReadString("S", "A", ""), "1");
}

TEST_F(IniFixture, HandWrittenFilesAreRead) {
    const QString path = QDir(desktop.Path()).filePath("mao.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A comment line, blanks around key and value, a line without "=" and a repeated section
    // spelled in another case, all read as the checks below show.
    f.write("; comentário\n[Barra]\n  Count = 2 \nButton1=BoldButton,315,3\nlixo sem igual\n[barra]\nButton2=x\n");
    f.close();
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("Barra", "Count", 0), 2);
    EXPECT_EQ(ini.ReadString("Barra", "Button1", ""), "BoldButton,315,3");
    EXPECT_EQ(ini.ReadString("Barra", "Button2", ""), "x");  // a repeated section joins the first
    EXPECT_EQ(ini.ReadInteger("Barra", "Hex", 0), 0);
    ini.WriteString("Barra", "Hex", "$1F");
    // A value starting with "$" is read as hexadecimal: "$1F" gives 31.
    EXPECT_EQ(ini.ReadInteger("Barra", "Hex", 0), 31);
}
