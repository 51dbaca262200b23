#pragma once
// A print server of the test's own: the system's scheduler started on a private configuration
// in a temporary folder, listening on its own socket only, with the process's print client
// pointed at it. Each queue keeps the jobs it takes as files in a folder of its own: "<id>.pdf"
// with "<id>.title" and "<id>.copies" beside it. The scheduler runs its backend as root, so the server needs root
// and the scheduler installed (`cups`); otherwise Why says what is missing.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cups/cups.h>
#include <unistd.h>

class TTestPrintServer {
public:
    TTestPrintServer() {
        if (::geteuid() != 0) {
            Why = QStringLiteral("a print server of the test's own needs root to run its backend");
            return;
        }
        const QString scheduler = QStringLiteral("/usr/sbin/cupsd");
        if (!QFileInfo(scheduler).isExecutable() || !QFileInfo(QStringLiteral("/usr/sbin/lpadmin")).isExecutable()) {
            Why = QStringLiteral("the print server (Debian package cups) is not installed");
            return;
        }
        const QDir root(FRoot.path());
        for (const char* folder : {"spool", "cache", "state", "tmp", "log", "out", "bin/backend"}) root.mkpath(folder);
        // The scheduler runs filters and backends through its own helpers, found under ServerBin.
        QFile::link(QStringLiteral("/usr/lib/cups/daemon"), root.filePath("bin/daemon"));
        QFile::link(QStringLiteral("/usr/lib/cups/filter"), root.filePath("bin/filter"));
        Write(root.filePath("bin/backend/keep"),
              "#!/bin/sh\n"
              "[ $# -eq 0 ] && exit 0\n"
              "out=${DEVICE_URI#keep:}\n"
              "cat \"${6:--}\" > \"$out/$1.part\" && printf '%s' \"$3\" > \"$out/$1.title\" &&\n"
              "printf '%s' \"$4\" > \"$out/$1.copies\" && mv \"$out/$1.part\" \"$out/$1.pdf\"\n",
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        Socket = root.filePath("cups.sock");
        Write(root.filePath("cups-files.conf"), QStringLiteral("ServerRoot %1\nServerBin %1/bin\nRequestRoot %1/spool\n"
                                                               "CacheDir %1/cache\nStateDir %1/state\nTempDir %1/tmp\n"
                                                               "ErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                                                               "PageLog %1/log/page_log\nPrintcap %1/printcap\n"
                                                               "SystemGroup root\n")
                                                    .arg(root.path())
                                                    .toUtf8());
        Write(root.filePath("cupsd.conf"), QStringLiteral("Listen %1\nBrowsing Off\nWebInterface No\nLogLevel warn\n"
                                                          "DefaultAuthType None\n"
                                                          "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n"
                                                          "<Location />\nOrder allow,deny\nAllow all\n</Location>\n")
                                               .arg(Socket)
                                               .toUtf8());
        FScheduler.setProcessChannelMode(QProcess::MergedChannels);
        FScheduler.start(scheduler, {"-f", "-c", root.filePath("cupsd.conf"), "-s", root.filePath("cups-files.conf")});
        if (!FScheduler.waitForStarted(5000)) {
            Why = QStringLiteral("the print server did not start: ") + FScheduler.errorString();
            return;
        }
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(Socket) && FScheduler.state() == QProcess::Running && waited.elapsed() < 10000)
            QThread::msleep(20);
        if (!QFileInfo::exists(Socket)) {
            Why = QStringLiteral("the print server did not open its socket: ") + QString::fromLocal8Bit(FScheduler.readAll());
            Stop();
            return;
        }
        qputenv("CUPS_SERVER", Socket.toLocal8Bit());
        cupsSetServer(Socket.toLocal8Bit().constData());
    }

    ~TTestPrintServer() {
        Stop();
        qunsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
    }

    bool Running() const { return FScheduler.state() == QProcess::Running && Why.isEmpty(); }
    // Ends the server, as when it is stopped under a running program.
    void Stop() {
        if (FScheduler.state() == QProcess::NotRunning) return;
        FScheduler.terminate();
        if (!FScheduler.waitForFinished(5000)) {
            FScheduler.kill();
            FScheduler.waitForFinished(5000);
        }
    }

    // A queue that keeps its jobs, accepting and enabled.
    bool AddQueue(const QString& name) {
        QDir(FRoot.path()).mkpath("out/" + name);
        return Admin("lpadmin", {"-p", name, "-E", "-v", "keep:" + Out(name)});
    }
    bool RemoveQueue(const QString& name) { return Admin("lpadmin", {"-x", name}); }
    // The queue takes no more jobs, for the reason given.
    bool Reject(const QString& name, const QString& reason) { return Admin("cupsreject", {"-r", reason, name}); }

    // The titles of the jobs the queue has kept, waiting up to ten seconds for `count` of them.
    QStringList Titles(const QString& name, int count) const { return Kept(name, "title", count); }
    // The number of copies each kept job asked for.
    QStringList Copies(const QString& name) const { return Kept(name, "copies", 0); }
    // The PDF files of the jobs the queue has kept.
    QStringList Files(const QString& name) const {
        const QDir out(Out(name));
        QStringList files;
        for (const QString& pdf : out.entryList({"*.pdf"}, QDir::Files, QDir::Name)) files << out.filePath(pdf);
        return files;
    }
    QString Log() const {
        QFile log(QDir(FRoot.path()).filePath("log/error_log"));
        log.open(QIODevice::ReadOnly);
        return QString::fromUtf8(log.readAll());
    }

    QString Socket;
    QString Why;

private:
    QStringList Kept(const QString& name, const QString& what, int count) const {
        QElapsedTimer waited;
        waited.start();
        QStringList kept;
        do {
            kept.clear();
            const QDir out(Out(name));
            for (const QString& pdf : out.entryList({"*.pdf"}, QDir::Files, QDir::Name)) {
                QFile f(out.filePath(QFileInfo(pdf).completeBaseName() + "." + what));
                f.open(QIODevice::ReadOnly);
                kept << QString::fromUtf8(f.readAll());
            }
            if (kept.size() >= count) break;
            QThread::msleep(50);
        } while (waited.elapsed() < 10000);
        return kept;
    }
    QString Out(const QString& name) const { return QDir(FRoot.path()).filePath("out/" + name); }
    static void Write(const QString& file, const QByteArray& text,
                      QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                             QFileDevice::ReadGroup | QFileDevice::ReadOther) {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        f.close();
        f.setPermissions(permissions);
    }
    bool Admin(const QString& program, const QStringList& arguments) {
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CUPS_SERVER", Socket);
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start("/usr/sbin/" + program, arguments);
        const bool done = run.waitForFinished(10000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
        if (!done) AdminOutput = QString::fromLocal8Bit(run.readAll());
        return done;
    }

public:
    QString AdminOutput;

private:
    QTemporaryDir FRoot;
    QProcess FScheduler;
};
