#pragma once
// The desktop around the spreadsheet link in tests: a directory of conversation servers with a
// scripted one and a built-in spreadsheet writing into a folder of its own, a recording
// program launcher, and a virtual clock. Nothing is ever started.

#include "platform/rtl/services.h"
#include "platform/sys/dde.h"
#include "platform/sys/launcher.h"
#include "platform/sys/spreadsheet.h"

#include <QTemporaryDir>

struct TSpreadsheetDesktop {
    TFakeDdeServer Fake;
    TSpreadsheetServer BuiltIn;
    QTemporaryDir Folder;
    TDdeServices Services;
    TFakeLauncher Launcher;
    TFakeClock Clock;

    TSpreadsheetDesktop() {
        BuiltIn.SetFolder(Folder.path());
        Fake.Reply("Status", {"Ready"});
        SetDdeServices(&Services);
        SetProgramLauncher(&Launcher);
        SetClock(&Clock);
    }
    ~TSpreadsheetDesktop() {
        SetClock(nullptr);
        SetProgramLauncher(nullptr);
        SetDdeServices(nullptr);
    }
    TSpreadsheetDesktop(const TSpreadsheetDesktop&) = delete;
    TSpreadsheetDesktop& operator=(const TSpreadsheetDesktop&) = delete;

    void AnswerWithFake() { Services.Register("Excel", &Fake); }
    void AnswerWithBuiltIn() { Services.Register("Excel", &BuiltIn); }
    QStringList Macros() const {
        QStringList macros;
        for (const auto& e : Fake.Executes) macros << e.Macro;
        return macros;
    }
};
