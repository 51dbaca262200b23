#include "launcher.h"
#include "desktopclasses.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <atomic>

QString FindProgram(const QString& program) {
    if (program.isEmpty()) return QString();
    if (program.contains(u'/')) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

bool TDesktopLauncher::Start(const QString& program, const QStringList& arguments) {
    const QString path = FindProgram(program);
    return !path.isEmpty() && QProcess::startDetached(path, arguments);
}

bool TDesktopLauncher::OpenDocument(const QString& file) {
    // The opener answers before the program it picks has started: a kind of file that no
    // installed program takes is known beforehand from the desktop's associations.
    const QString kind = QStringLiteral(".") + QFileInfo(file).suffix().toLower();
    const std::vector<TDesktopClassValue> classes = DesktopClasses();
    const bool associated = std::any_of(classes.begin(), classes.end(), [&](const TDesktopClassValue& c) {
        return c.Key.compare(kind, Qt::CaseInsensitive) == 0 && !c.Value.isEmpty();
    });
    return associated && QFileInfo(file).isFile() && Start(QStringLiteral("xdg-open"), {file});
}

bool TFakeLauncher::Start(const QString& program, const QStringList& arguments) {
    const TLaunch launch{program, arguments};
    Launches.push_back(launch);
    const bool started = Programs.contains(program);
    if (started && OnStart) OnStart(launch);
    return started;
}

bool TFakeLauncher::OpenDocument(const QString& file) {
    Launches.push_back({QString(), {file}});
    return OpensDocuments;
}

namespace {

std::atomic<IProgramLauncher*> InstalledLauncher{nullptr};

}  // namespace

IProgramLauncher& ProgramLauncher() {
    static TDesktopLauncher desktop;
    IProgramLauncher* l = InstalledLauncher.load();
    return l ? *l : desktop;
}

void SetProgramLauncher(IProgramLauncher* launcher) { InstalledLauncher.store(launcher); }
