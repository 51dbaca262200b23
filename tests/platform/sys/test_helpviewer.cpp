#include "platform/sys/helpviewer.h"
#include "platform/sys/launcher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// help/ holds the contents and two topics; a page outside it must stay out of reach.
struct HelpFolderFixture : ::testing::Test {
    QTemporaryDir root;
    QString helpDir;
    void SetUp() override {
        QDir(root.path()).mkdir("help");
        helpDir = QDir(root.path()).filePath("help");
        for (const char* page : {"help/index.html", "help/Acordo.html", "help/Novidades.html", "segredo.html"}) {
            QFile f(QDir(root.path()).filePath(page));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    QString Page(const char* name) const { return QDir(helpDir).filePath(name); }
};

}  // namespace

TEST_F(HelpFolderFixture, ATopicIsItsPageAndAnythingElseTheContents) {
    struct Case {
        const char* topic;
        const char* page;
    };
    const Case cases[] = {
        {"Acordo", "Acordo.html"},
        {"Novidades", "Novidades.html"},
        {"", "index.html"},
        {"Funcionalidade", "index.html"},  // no page of its own
        {"acordo", "index.html"},          // names are exact
        {"../segredo", "index.html"},
        {"/tmp/Acordo", "index.html"},
    };
    // The program's help file names the folder it lies in; the folder itself names itself.
    for (const QString& helpFile : {QDir(helpDir).filePath("Quarzeno.hlp"), helpDir}) {
        EXPECT_EQ(HelpFolder(helpFile), helpDir);
        for (const Case& c : cases)
            EXPECT_EQ(HelpPage(helpFile, c.topic), Page(c.page)) << helpFile.toStdString() << " " << c.topic;
    }
    EXPECT_EQ(HelpPage(QString(), "Acordo"), QString());
}

TEST_F(HelpFolderFixture, TheBrowserViewerHandsOverOnlyPagesThatExist) {
    const QString helpFile = QDir(helpDir).filePath("Quarzeno.hlp");
    TBrowserHelpViewer viewer(QStringLiteral("true"));
    EXPECT_TRUE(viewer.ShowTopic(helpFile, "Acordo"));
    EXPECT_EQ(viewer.LastPage(), Page("Acordo.html"));
    EXPECT_TRUE(viewer.ShowFinder(helpFile));
    EXPECT_EQ(viewer.LastPage(), Page("index.html"));

    // No contents page to fall back on, no help file, no program to open with: nothing opens.
    QTemporaryDir bare;
    EXPECT_FALSE(viewer.ShowTopic(QDir(bare.path()).filePath("Quarzeno.hlp"), "Acordo"));
    EXPECT_FALSE(viewer.ShowFinder(QString()));
    EXPECT_EQ(viewer.LastPage(), Page("index.html"));
    TBrowserHelpViewer missing(QDir(bare.path()).filePath("no-such-opener"));
    EXPECT_FALSE(missing.ShowTopic(helpFile, "Acordo"));
    viewer.Quit();  // the browser is left alone
}

// By default the desktop's association for web pages opens them: where none is, the viewer
// says so instead of starting a program that opens nothing.
TEST_F(HelpFolderFixture, TheDefaultViewerOpensPagesThroughTheDesktopsAssociation) {
    const QString helpFile = QDir(helpDir).filePath("Quarzeno.hlp");
    TFakeLauncher launcher;
    SetProgramLauncher(&launcher);
    TBrowserHelpViewer viewer;
    launcher.OpensDocuments = false;
    EXPECT_FALSE(viewer.ShowTopic(helpFile, "Acordo"));
    EXPECT_EQ(viewer.LastPage(), "");
    launcher.OpensDocuments = true;
    EXPECT_TRUE(viewer.ShowFinder(helpFile));
    EXPECT_EQ(viewer.LastPage(), Page("index.html"));
    SetProgramLauncher(nullptr);
    const std::vector<TLaunch> expected = {{{}, {Page("Acordo.html")}}, {{}, {Page("index.html")}}};
    EXPECT_EQ(launcher.Launches, expected);
}

TEST(HelpViewer, TheCallsGoToTheInstalledViewerInOrder) {
    TFakeHelpViewer fake;
    SetHelpViewer(&fake);
    EXPECT_TRUE(HelpFinder("/p/help/Quarzeno.hlp"));
    EXPECT_TRUE(HelpJump("/p/help/Quarzeno.hlp", "Acordo"));
    HelpQuit();
    SetHelpViewer(nullptr);
    EXPECT_NE(&HelpViewer(), &fake);
    const std::vector<THelpRequest> expected = {
        {THelpCommand::Finder, "/p/help/Quarzeno.hlp", ""},
        {THelpCommand::Topic, "/p/help/Quarzeno.hlp", "Acordo"},
        {THelpCommand::Quit, "", ""},
    };
    EXPECT_EQ(fake.Requests, expected);
}
