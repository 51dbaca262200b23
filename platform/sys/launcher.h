#pragma once
// Starting programs of the desktop. The real launcher starts them detached; install a
// TFakeLauncher and every request is recorded instead, so that tests never start anything.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class IProgramLauncher {
public:
    virtual ~IProgramLauncher() = default;
    // Starts a program (a path, or a name found on the search path) with its arguments. False
    // when there is no such program or it could not be started.
    virtual bool Start(const QString& program, const QStringList& arguments) = 0;
    // Opens a file with the program the desktop associates with its kind.
    virtual bool OpenDocument(const QString& file) = 0;
};

class TDesktopLauncher : public IProgramLauncher {
public:
    bool Start(const QString& program, const QStringList& arguments) override;
    bool OpenDocument(const QString& file) override;
};

// The program file a name stands for: an executable path, or the name found on the search
// path; empty when there is none.
QString FindProgram(const QString& program);

struct TLaunch {
    QString Program;  // empty for a document opened by the desktop's association
    QStringList Arguments;
    friend bool operator==(const TLaunch&, const TLaunch&) = default;
};

// Records each request. Start succeeds for the programs listed in Programs; OnStart runs after
// each start that succeeds, so a test can make the started program's services appear.
class TFakeLauncher : public IProgramLauncher {
public:
    std::vector<TLaunch> Launches;
    QStringList Programs;
    bool OpensDocuments = true;
    std::function<void(const TLaunch&)> OnStart;

    bool Start(const QString& program, const QStringList& arguments) override;
    bool OpenDocument(const QString& file) override;
};

// The desktop launcher unless a fake is installed.
IProgramLauncher& ProgramLauncher();
// nullptr restores the desktop launcher. Not owned: the caller keeps it alive while installed.
void SetProgramLauncher(IProgramLauncher* launcher);
