#pragma once
// While it lives, every folder the desktop's settings, associations and the registry are read
// from is one empty folder of its own, so that nothing installed on this machine shows through
// (a spreadsheet program, say, would turn up in the registry's classes root).

#include <QTemporaryDir>
#include <optional>
#include <utility>
#include <vector>

struct TIsolatedDesktop {
    QTemporaryDir Folder;

    TIsolatedDesktop() {
        for (const char* v : kVariables) {
            Saved.emplace_back(v, qEnvironmentVariableIsSet(v) ? std::optional(qgetenv(v)) : std::nullopt);
            qputenv(v, Folder.path().toUtf8());
        }
    }
    ~TIsolatedDesktop() {
        for (const auto& [v, value] : Saved) {
            if (value) qputenv(v, *value);
            else qunsetenv(v);
        }
    }
    TIsolatedDesktop(const TIsolatedDesktop&) = delete;
    TIsolatedDesktop& operator=(const TIsolatedDesktop&) = delete;
    QString Path() const { return Folder.path(); }

private:
    static constexpr const char* kVariables[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME",
                                                 "XDG_DATA_DIRS"};
    std::vector<std::pair<const char*, std::optional<QByteArray>>> Saved;
};
