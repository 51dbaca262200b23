/*
 * Reads the desktop's file associations from the XDG configuration and data folders and turns them
 * into command lines. ProgramFor tries the default applications of every mimeapps.list, then each
 * mimeinfo.cache, and takes the first desktop entry that is present, not hidden and whose Exec
 * program FindProgram resolves. DesktopOpenArguments turns an Exec line into a program path and
 * arguments with "%1" for the file, and CommandLine quotes them. DesktopClasses presents the
 * spreadsheet kinds as classes-root keys.
 */
#include "desktopclasses.h"
#include "platform/rtl/fileio.h"
#include "launcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringList>
#include <QTextStream>

namespace {

struct TFileKind {
    const char* Extension;
    const char* MimeType;
    bool InClasses;  // shown in the classes root
};

// The kinds the program hands the desktop, known even where the system has no MIME database.
const TFileKind kFileKinds[] = {
    {".xls", "application/vnd.ms-excel", true},
    {".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", true},
    {".html", "text/html", false},
    {".htm", "text/html", false},
};

// The variable's colon-separated list, or the fallback when the variable is unset or empty; empty
// parts are dropped, so "a::b" gives two folders.
QStringList Folders(const char* variable, const QString& fallback) {
    const QString value = qEnvironmentVariable(variable);
    return (value.isEmpty() ? fallback : value).split(u':', Qt::SkipEmptyParts);
}

QString Home(const char* variable, const QString& below) {
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? QDir::homePath() + below : value;
}

// The values of one group of a desktop-style key file, in file order.
std::vector<std::pair<QString, QString>> ReadGroup(const QString& path, const QString& group) {
    std::vector<std::pair<QString, QString>> values;
    QByteArray bytes;
    QString reason;
    if (!ReadRegularFile(path, bytes, reason)) return values;
    QTextStream in(bytes);
    bool inside = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            // Each header decides anew, so values are taken only between "[group]" and the next
            // header, and a group that appears twice is read both times.
            inside = line == u'[' + group + u']';
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // eq > 0 skips lines without "=" and lines with an empty key; repeated keys are all kept,
        // in file order.
        if (inside && eq > 0) values.emplace_back(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return values;
}

QStringList ListFor(const std::vector<std::pair<QString, QString>>& group, const QString& key) {
    for (const auto& [k, v] : group)
        if (k == key) return v.split(u';', Qt::SkipEmptyParts);
    return {};
}

QStringList DataFolders() {
    // The user's data folder comes first, so its entries shadow the system ones in
    // DesktopEntryFile.
    return QStringList{Home("XDG_DATA_HOME", QStringLiteral("/.local/share"))} +
           Folders("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
}

// The mimeapps.list files in the order the desktop reads them.
QStringList MimeAppsLists() {
    QStringList desktops;
    for (const QString& d : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        desktops << d.toLower();
    QStringList folders = QStringList{Home("XDG_CONFIG_HOME", QStringLiteral("/.config"))} +
                          Folders("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    for (const QString& data : DataFolders()) folders << data + QStringLiteral("/applications");
    QStringList lists;
    for (const QString& folder : folders) {
        // With XDG_CURRENT_DESKTOP "GNOME:Unity", each folder yields gnome-mimeapps.list,
        // unity-mimeapps.list, then mimeapps.list; configuration folders come before the data
        // folders' applications folders.
        for (const QString& d : desktops) lists << folder + u'/' + d + QStringLiteral("-mimeapps.list");
        lists << folder + QStringLiteral("/mimeapps.list");
    }
    return lists;
}

QString DesktopEntryFile(const QString& id) {
    for (const QString& data : DataFolders()) {
        const QString path = data + QStringLiteral("/applications/") + id;
        if (QFileInfo(path).isFile()) return path;
    }
    return QString();
}

// The open command of an installed, shown desktop entry, as arguments; empty otherwise.
QStringList EntryArguments(const QString& id) {
    const QString file = DesktopEntryFile(id);
    if (file.isEmpty()) return {};
    const auto entry = ReadGroup(file, QStringLiteral("Desktop Entry"));
    QString exec;
    for (const auto& [k, v] : entry) {
        // A hidden entry gives no command, whatever the order of its keys; of several Exec keys
        // the last wins.
        if (k == u"Hidden" && v == u"true") return {};
        if (k == u"Exec") exec = v;
    }
    return DesktopOpenArguments(exec);
}

// The first installed program that opens the kind: the defaults, then the declared ones.
std::pair<QString, QStringList> ProgramFor(const QString& mimeType) {
    const QString defaults = QStringLiteral("Default Applications");
    for (const QString& list : MimeAppsLists())
        for (const QString& id : ListFor(ReadGroup(list, defaults), mimeType))
            if (QStringList args = EntryArguments(id); !args.isEmpty()) return {id, args};
    for (const QString& data : DataFolders()) {
        // Reached only when no default in any list is usable.
        const auto cache = ReadGroup(data + QStringLiteral("/applications/mimeinfo.cache"), QStringLiteral("MIME Cache"));
        for (const QString& id : ListFor(cache, mimeType))
            if (QStringList args = EntryArguments(id); !args.isEmpty()) return {id, args};
    }
    return {};
}

// The arguments of an Exec line: blanks separate them, double quotes group, and inside
// quotes a backslash takes the next character as it is.
QStringList SplitExec(const QString& line) {
    QStringList args;
    QString current;
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Example: "/opt/my app/run" --x "a\"b" gives /opt/my app/run, --x and a"b. A backslash
        // outside quotes, or last in the line, is kept as an ordinary character.
        if (quoted && c == u'\\' && i + 1 < line.size()) {
            current += line[++i];
        } else if (c == u'"') {
            quoted = !quoted;
            // Marking the argument as seen lets "" stand as an empty argument.
            any = true;
        } else if (!quoted && c.isSpace()) {
            if (any || !current.isEmpty()) args << current;
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    if (any || !current.isEmpty()) args << current;
    return args;
}

QString Quote(const QString& arg) {
    // An argument holding a blank or a double quote, or an empty one, is wrapped as it is; an
    // empty one becomes "".
    return arg.contains(u' ') || arg.contains(u'"') || arg.isEmpty() ? u'"' + arg + u'"' : arg;
}

// The program's full path in double quotes, then its arguments, "%1" for the file in quotes.
QString CommandLine(const QStringList& args) {
    if (args.isEmpty()) return QString();
    QString command = u'"' + args.first() + u'"';
    for (qsizetype i = 1; i < args.size(); ++i)
        command += u' ' + (args[i] == u"%1" ? QStringLiteral("\"%1\"") : Quote(args[i]));
    return command;
}

}  // namespace

QStringList DesktopOpenArguments(const QString& execLine) {
    const QStringList args = SplitExec(execLine);
    if (args.isEmpty()) return {};
    // When FindProgram finds nothing, the entry counts as not installed and the result is empty.
    const QString program = FindProgram(args.first());
    if (program.isEmpty()) return {};
    QStringList out{program};
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        static const QStringList fileCodes{"%f", "%F", "%u", "%U"};
        if (fileCodes.contains(a)) {
            out << QStringLiteral("%1");
            continue;
        }
        // Other field codes (icon, name, location) have no place in a plain command line.
        if (a.size() == 2 && a[0] == u'%' && a[1] != u'%') continue;
        out << QString(a).replace(QStringLiteral("%%"), QStringLiteral("%"));
    }
    return out;
}

QString DesktopOpenCommand(const QString& execLine) { return CommandLine(DesktopOpenArguments(execLine)); }

QStringList DesktopOpener(const QString& mimeType) { return ProgramFor(mimeType).second; }

QString DesktopFileKind(const QString& file) {
    // A name without a suffix gives "." and so falls through to the MIME database, which goes by
    // extension only.
    const QString suffix = u'.' + QFileInfo(file).suffix();
    for (const TFileKind& kind : kFileKinds)
        if (suffix.compare(QLatin1String(kind.Extension), Qt::CaseInsensitive) == 0) return QLatin1String(kind.MimeType);
    return QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).name();
}

std::vector<TDesktopClassValue> DesktopClasses() {
    std::vector<TDesktopClassValue> values;
    for (const TFileKind& kind : kFileKinds) {
        if (!kind.InClasses) continue;
        const auto [id, args] = ProgramFor(QLatin1String(kind.MimeType));
        if (id.isEmpty()) continue;
        // Each associated kind adds two values: the extension naming the entry id, then the
        // entry's open command.
        values.push_back({QLatin1String(kind.Extension), id});
        values.push_back({id + QStringLiteral("\\shell\\Open\\command"), CommandLine(args)});
    }
    return values;
}
