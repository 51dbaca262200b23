/*
 * Maps a help file to its folder of HTML pages and shows pages through a viewer that can be
 * swapped. The browser viewer checks that the page exists and hands it to the launcher or to its
 * own program; the fake only records requests. HelpFinder, HelpJump and HelpQuit go to whichever
 * viewer is installed at the time of the call.
 */
#include "helpviewer.h"
#include "launcher.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <atomic>

QString HelpFolder(const QString& helpFile) {
    if (helpFile.isEmpty()) return QString();
    const QFileInfo info(helpFile);
    // The help file need not exist: "/x/help/main.hlp" gives "/x/help", and a folder gives itself.
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

QString HelpPage(const QString& helpFile, const QString& topic) {
    const QString folder = HelpFolder(helpFile);
    if (folder.isEmpty()) return QString();
    const QDir dir(folder);
    // A topic names a page of the folder, never a path out of it.
    const bool plainName = !topic.isEmpty() && !topic.contains(u'/') && !topic.contains(u'\\') &&
                           topic != u"." && topic != u"..";
    if (plainName) {
        const QString page = dir.filePath(topic + QStringLiteral(".html"));
        if (QFileInfo(page).isFile()) return page;
    }
    // Also reached for a topic without its own page; index.html may itself be missing, in which
    // case Open returns false.
    return dir.filePath(QStringLiteral("index.html"));
}

bool TBrowserHelpViewer::Open(const QString& page) {
    if (page.isEmpty() || !QFileInfo(page).isFile()) return false;
    // The desktop's program for web pages, found by its associations: false when there is none.
    const bool started = FOpener.isEmpty() ? ProgramLauncher().OpenDocument(page) : QProcess::startDetached(FOpener, {page});
    if (!started) return false;
    // Recorded only after a program took the page, so a failed attempt leaves the previous page.
    FLastPage = page;
    return true;
}

bool TBrowserHelpViewer::ShowFinder(const QString& helpFile) { return Open(HelpPage(helpFile)); }

bool TBrowserHelpViewer::ShowTopic(const QString& helpFile, const QString& topic) {
    return Open(HelpPage(helpFile, topic));
}

bool TFakeHelpViewer::ShowFinder(const QString& helpFile) {
    Requests.push_back({THelpCommand::Finder, helpFile, QString()});
    // Records the request whether or not Opens is set; only the result follows it.
    return Opens;
}

bool TFakeHelpViewer::ShowTopic(const QString& helpFile, const QString& topic) {
    Requests.push_back({THelpCommand::Topic, helpFile, topic});
    return Opens;
}

void TFakeHelpViewer::Quit() { Requests.push_back({THelpCommand::Quit, QString(), QString()}); }

namespace {

std::atomic<IHelpViewer*> InstalledViewer{nullptr};

TBrowserHelpViewer& BrowserViewer() {
    static TBrowserHelpViewer viewer;
    return viewer;
}

}  // namespace

IHelpViewer& HelpViewer() {
    IHelpViewer* v = InstalledViewer.load();
    return v ? *v : BrowserViewer();
}

void SetHelpViewer(IHelpViewer* viewer) { InstalledViewer.store(viewer); }

bool HelpFinder(const QString& helpFile) { return HelpViewer().ShowFinder(helpFile); }
bool HelpJump(const QString& helpFile, const QString& topic) { return HelpViewer().ShowTopic(helpFile, topic); }
void HelpQuit() { HelpViewer().Quit(); }
