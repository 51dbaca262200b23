/*
 * Checks how the registry's classes root is filled from freedesktop settings (default-application
 * lists, the MIME cache, desktop entries and their Exec lines) and how the desktop launcher opens
 * files with those defaults. The fixture points the XDG variables at one temporary tree, names the
 * current desktop "Mesa" so the mesa- prefixed list applies, and places an executable script under
 * bin/ for entries to name. Read opens a classes-root key read-only through a fresh TRegistry and
 * returns its default value, or "(none)" when the key does not open.
 */
#include "platform/sys/desktopclasses.h"
#include "platform/sys/launcher.h"
#include "platform/sys/registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// A desktop of its own: configuration and data folders, and a spreadsheet program in bin/.
struct DesktopFixture : ::testing::Test {
    QTemporaryDir dir;
    std::vector<std::pair<const char*, QByteArray>> saved;
    QString program;

    void SetUp() override {
        // All five variables are saved before any is overwritten, and TearDown writes the saved
        // values back.
        for (const char* v : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP"})
            saved.emplace_back(v, qgetenv(v));
        qputenv("XDG_CONFIG_HOME", Path("config").toUtf8());
        qputenv("XDG_CONFIG_DIRS", Path("etc").toUtf8());
        qputenv("XDG_DATA_HOME", Path("home").toUtf8());
        // Two data folders, usr listed before opt.
        qputenv("XDG_DATA_DIRS", (Path("usr") + ":" + Path("opt")).toUtf8());
        qputenv("XDG_CURRENT_DESKTOP", "Mesa");
        program = Path("bin/folhas");
        Write(program, "#!/bin/sh\n");
        // The owner's execute bit is what lets an entry naming this script count as installed.
        QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override {
        for (const auto& [v, value] : saved) qputenv(v, value);
    }
    QString Path(const QString& relative) const { return QDir(dir.path()).filePath(relative); }
    void Write(const QString& path, const QByteArray& text) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A minimal application entry under the given data folder; extra key lines are appended as
    // given.
    void Entry(const QString& folder, const QString& id, const QByteArray& exec, const QByteArray& more = {}) {
        Write(Path(folder + "/applications/" + id), "[Desktop Entry]\nType=Application\nName=Folhas\nExec=" + exec + "\n" + more);
    }
    static QString Read(const QString& key) {
        TRegistry reg;
        reg.SetRootKey(HKEY_CLASSES_ROOT);
        // The empty value name reads the key's default value.
        return reg.OpenKeyReadOnly(key) ? reg.ReadString("") : QStringLiteral("(none)");
    }
};

const char* const kXls = "application/vnd.ms-excel";
const char* const kXlsx = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

}  // namespace

TEST_F(DesktopFixture, TheDefaultProgramOfAKindNamesItsCommand) {
    Entry("opt", "folhas.desktop", QFile::encodeName(program) + " --calc %U");
    Entry("usr", "outra.desktop", "nada-instalado %f");
    // The desktop's own list comes first; an entry whose program is missing is passed over.
    Write(Path("config/mesa-mimeapps.list"),
          QByteArray("[Added Associations]\n") + kXls + "=outra.desktop;\n[Default Applications]\n" + kXls +
              "=outra.desktop;ausente.desktop;folhas.desktop;\n");
    // The default list names outra.desktop, whose program is absent, then ausente.desktop, which
    // has no entry, then folhas.desktop, so folhas wins; the added association for outra changes
    // nothing.
    EXPECT_EQ(Read(".xls"), "folhas.desktop");
    // Extensions match ignoring case.
    EXPECT_EQ(Read(".XLS"), "folhas.desktop");
    // The command quotes the program's full path, keeps --calc and turns %U into a quoted "%1".
    EXPECT_EQ(Read("folhas.desktop\\shell\\Open\\command"), "\"" + program + "\" --calc \"%1\"");
    EXPECT_EQ(Read(".xlsx"), "(none)");  // nothing opens that kind

    // With no default, a program that declares the kind.
    Write(Path("home/applications/mimeinfo.cache"), QByteArray("[MIME Cache]\n") + kXlsx + "=outra.desktop;folhas.desktop;\n");
    EXPECT_EQ(Read(".xlsx"), "folhas.desktop");
}

TEST_F(DesktopFixture, HiddenEntriesAndTheFileOfTheClassesRoot) {
    // Hidden=true hides the entry, so the default that names it resolves to nothing.
    Entry("usr", "folhas.desktop", QFile::encodeName(program), "Hidden=true\n");
    Write(Path("etc/mimeapps.list"), QByteArray("[Default Applications]\n") + kXls + "=folhas.desktop\n");
    EXPECT_EQ(Read(".xls"), "(none)");

    // Rewriting the entry without Hidden is seen by the very next Read.
    Entry("usr", "folhas.desktop", QFile::encodeName(program));
    EXPECT_EQ(Read(".xls"), "folhas.desktop");
    // What the classes root's own file says stands above the desktop.
    Write(TRegistry::StoreFileName(HKEY_CLASSES_ROOT),
          R"({"keys": {".xls": {"values": {"": {"type": "string", "data": "Livro.Folha"}}}}})");
    EXPECT_EQ(Read(".xls"), "Livro.Folha");
    // The file's value covers only .xls, so the command key still comes from the desktop entry.
    EXPECT_EQ(Read("folhas.desktop\\shell\\Open\\command"), "\"" + program + "\"");
}

TEST_F(DesktopFixture, ExecLinesBecomeCommandLines) {
    const QByteArray saved = qgetenv("PATH");
    // PATH holds only bin/, so a bare "folhas" resolves to the script's full path and
    // "sem-programa" to nothing.
    qputenv("PATH", Path("bin").toUtf8());
    const std::pair<QString, QString> cases[] = {
        {"folhas %U", "\"" + program + "\" \"%1\""},
        {"\"" + program + "\" --calc %f", "\"" + program + "\" --calc \"%1\""},
        {"folhas %i %c %k --nova-janela %F", "\"" + program + "\" --nova-janela \"%1\""},
        {"folhas \"--titulo=Uma folha\" 100%% %u", "\"" + program + "\" \"--titulo=Uma folha\" 100% \"%1\""},
        {"sem-programa %f", ""},
        {"", ""},
    };
    // %i, %c and %k are dropped, each file code becomes a quoted "%1", %% becomes %, a quoted
    // argument stays quoted, and a program that cannot be found or an empty line gives an empty
    // command.
    for (const auto& [exec, command] : cases) EXPECT_EQ(DesktopOpenCommand(exec), command) << exec.toStdString();
    // Only EXPECT checks come before this, so PATH is always restored.
    qputenv("PATH", saved);
}

// The launcher hands a file to the program the desktop's defaults give its kind, whatever the
// kind (web pages as well as workbooks), as the desktop's opener does; a kind that nothing opens
// is refused at once.
TEST_F(DesktopFixture, TheLauncherOpensEachKindWithItsDefaultProgram) {
    // Each run of the script appends its arguments, each followed by "|", as one line of this
    // file.
    const QString received = Path("recebido.txt");
    Write(program, "#!/bin/sh\nprintf '%s|' \"$@\" >> \"" + received.toUtf8() + "\"\necho >> \"" + received.toUtf8() + "\"\n");
    Entry("home", "navegador.desktop", QFile::encodeName(program) + " --nova %u");
    Entry("usr", "folhas.desktop", QFile::encodeName(program));  // names no file: it comes last
    Write(Path("config/mimeapps.list"), QByteArray("[Default Applications]\ntext/html=navegador.desktop\n") + kXlsx +
                                           "=folhas.desktop\n");
    // Reads back the recorded runs; an absent file gives an empty list.
    const auto lines = [&] {
        QFile f(received);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts) : QStringList();
    };
    TDesktopLauncher launcher;
    QStringList expected;
    // The uppercase .HTM still resolves to the web-page default.
    for (const char* name : {"ajuda.html", "livro.xlsx", "Pagina.HTM"}) {
        const QString file = Path(name);
        Write(file, "x");
        EXPECT_TRUE(launcher.OpenDocument(file)) << name;
        // The browser entry puts --nova before the file; the workbook entry's Exec has no file
        // code, so the file follows the program alone.
        expected << (QString(name).endsWith("xlsx") ? file + "|" : "--nova|" + file + "|");
        // Opening does not wait for the program, so the loop polls for up to 300 × 10 ms before
        // the next file, which keeps the recorded lines in opening order.
        for (int i = 0; i < 300 && lines().size() < expected.size(); ++i) QThread::msleep(10);
    }
    EXPECT_EQ(lines(), expected);
    Write(Path("nota.txt"), "x");
    // Text files have no default and the HTML file does not exist, so both opens fail.
    EXPECT_FALSE(launcher.OpenDocument(Path("nota.txt")));
    EXPECT_FALSE(launcher.OpenDocument(Path("falta.html")));
}
