// The settings hold the user's name, address and telephone: the folders and files the program
// makes for them are the user's alone, whatever the umask. What was there before keeps its
// permissions.
#include "platform/sys/inifiles.h"
#include "platform/sys/registry.h"
#include "tests/platform/rtl/ordinaryuser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace {

mode_t Mode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A home folder of its own, with nothing in it, for as long as it lives: no ~/.config yet, and
// XDG_CONFIG_HOME unset or naming a folder below the home that is not there yet. The umask is the
// usual 022, under which the program's own choice shows.
struct TFreshHome {
    QTemporaryDir Home;
    std::optional<QByteArray> SavedHome, SavedConfig;
    mode_t SavedUmask;

    explicit TFreshHome(const QString& configBelowHome = {}) : SavedUmask(::umask(022)) {
        for (auto [name, saved] : {std::pair{"HOME", &SavedHome}, std::pair{"XDG_CONFIG_HOME", &SavedConfig}})
            if (qEnvironmentVariableIsSet(name)) *saved = qgetenv(name);
        qputenv("HOME", Home.path().toUtf8());
        if (configBelowHome.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
        else qputenv("XDG_CONFIG_HOME", Path(configBelowHome).toUtf8());
    }
    ~TFreshHome() {
        ::umask(SavedUmask);
        for (auto [name, saved] : {std::pair{"HOME", &SavedHome}, std::pair{"XDG_CONFIG_HOME", &SavedConfig}}) {
            if (*saved) qputenv(name, **saved);
            else qunsetenv(name);
        }
    }
    QString Path(const QString& below) const { return QDir(Home.path()).filePath(below); }
};

const QString kKey = QStringLiteral("Software\\K9\\Quarzeno");

// The two kinds of settings file the program writes; each answers with its file.
const struct {
    const char* name;
    std::function<QString()> write;
} kWriters[] = {
    {"the registry",
     [] {
         TRegistry registry;
         registry.OpenKey(kKey, true);
         registry.WriteString("Telefone do Utilizador", "22 000 0001");
         return TRegistry::StoreFileName(HKEY_CURRENT_USER);
     }},
    {"a settings file",
     [] {
         TIniFile ini("quarzeno.ini");
         ini.WriteString("Barra", "Topo", "1");
         return ini.FileName();
     }},
};

}  // namespace

// Written as an ordinary user, in a home of their own.
TEST(PrivateSettings, WhatTheProgramMakesForItsSettingsIsTheUsersAlone) {
    const TOrdinaryUser user;
    if (!user.Ready()) GTEST_SKIP() << "no ordinary user to become";
    for (const char* config : {"", "definicoes/xdg"})
        for (const auto& w : kWriters) {
            SCOPED_TRACE(std::string(w.name) + " under " + (*config ? config : "~/.config"));
            TFreshHome home(QString::fromLatin1(config));
            ASSERT_TRUE(user.Own(home.Home.path()));
            const QString file = user.Run(w.write);
            ASSERT_TRUE(file.startsWith(home.Path(*config ? config : ".config") + "/DimQUARZENO/")) << file.toStdString();
            // Every folder from the first one missing down to the file's own.
            for (QString folder = QFileInfo(file).absolutePath(); folder != home.Home.path();
                 folder = QFileInfo(folder).absolutePath())
                EXPECT_EQ(Mode(folder), 0700u) << folder.toStdString();
            EXPECT_EQ(Mode(file), 0600u);
        }
}

TEST(PrivateSettings, FoldersAndFilesAlreadyThereKeepTheirPermissions) {
    for (const auto& w : kWriters) {
        SCOPED_TRACE(w.name);
        TFreshHome home;
        const QString config = home.Path(".config"), own = home.Path(".config/DimQUARZENO");
        ASSERT_TRUE(QDir().mkpath(own));
        ASSERT_EQ(::chmod(QFile::encodeName(config).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0750), 0);
        const QString file = w.write();
        EXPECT_EQ(Mode(config), 0755u);
        EXPECT_EQ(Mode(own), 0750u);
        EXPECT_EQ(Mode(QFileInfo(file).absolutePath()), QFileInfo(file).absolutePath() == own ? 0750u : 0700u);
        // A file the user opened to others stays so: the program changes no permission it did
        // not set.
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
        w.write();
        EXPECT_EQ(Mode(file), 0640u);
    }
}
