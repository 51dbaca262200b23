#include "launcher.h"
#include "desktopclasses.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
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
    if (!QFileInfo(file).isFile()) return false;
    // The program the desktop's associations give the file's kind, started as the desktop's
    // opener starts it: known beforehand, so a kind that nothing opens is said at once.
    QStringList args = DesktopOpener(DesktopFileKind(file));
    if (args.isEmpty()) return false;
    const QString program = args.takeFirst();
    // A program whose command names no file is handed it after its own arguments.
    if (!args.contains(QStringLiteral("%1"))) args << file;
    for (QString& a : args)
        if (a == u"%1") a = file;
    return Start(program, args);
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
