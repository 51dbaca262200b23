/*
 * Keeps settings in two interchangeable forms behind the same set of routines: TIniFile parses a
 * UTF-8 text file of bracketed sections and name=value lines, and TRegIniFile maps the same calls
 * onto keys and values of TRegistry. TIniFile holds no parsed state, so every read calls Load to
 * parse the whole file afresh. Every change loads, edits the section list in memory and hands it
 * to Save, which rewrites the whole file. The integer and boolean routines of both classes go
 * through their string routines and the shared TextToInt and TextToBool converters.
 */
#include "inifiles.h"
#include "registry.h"
#include "platform/rtl/fileio.h"
#include "platform/rtl/platformtexts.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

// ================================================================ TIniFile

struct TIniFile::TSection {
    // Spelling as first met in the file, or as passed to WriteString for a new section; lookups
    // ignore case.
    QString Name;
    // Values in file order; each name appears once, since Load keeps the first of duplicates and
    // WriteString replaces in place.
    std::vector<std::pair<QString, QString>> Values;

    // Case-insensitive linear search returning Values.end() when absent, e.g. "Width" finds a
    // stored "width".
    auto Find(const QString& ident) {
        return std::find_if(Values.begin(), Values.end(),
                            [&](const auto& v) { return v.first.compare(ident, Qt::CaseInsensitive) == 0; });
    }
};

namespace {

// Serves both const and non-const section lists; returns end() when no name matches ignoring case.
template <class List>
auto FindSection(List& sections, const QString& name) {
    return std::find_if(sections.begin(), sections.end(),
                        [&](const auto& s) { return s.Name.compare(name, Qt::CaseInsensitive) == 0; });
}

// "1", "0", "True" and "False" as the settings files write them; others give the default.
bool TextToBool(const QString& text, bool defaultValue) {
    bool ok = false;
    // Any whole number counts, not only 0 and 1: "2" reads true and "0" false, while "yes" or an
    // empty text falls to the default.
    const int n = text.toInt(&ok);
    if (ok) return n != 0;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    return defaultValue;
}

// A leading '$' marks hexadecimal: "$1F" gives 31 and "42" gives 42, while "abc", "" or a lone "$"
// give the default.
int TextToInt(const QString& text, int defaultValue) {
    bool ok = false;
    const QString t = text.trimmed();
    const int n = t.startsWith(u'$') ? t.mid(1).toInt(&ok, 16) : t.toInt(&ok);
    return ok ? n : defaultValue;
}

}  // namespace

// XDG_CONFIG_HOME is used only when set and not empty, otherwise ~/.config;
// TRegistry::StoreFileName builds the same base.
QString TIniFile::ConfigFolder() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/DimQUARZENO");
}

// A bare name such as "app.ini" equals its own file-name part and is placed in ConfigFolder(); a
// name with any folder, e.g. "conf/app.ini", is kept as given.
TIniFile::TIniFile(const QString& fileName)
    : FFileName(QFileInfo(fileName).fileName() == fileName ? QDir(ConfigFolder()).filePath(fileName) : fileName) {}

TIniFile::~TIniFile() = default;

std::vector<TIniFile::TSection> TIniFile::Load() const {
    std::vector<TSection> sections;
    // A missing file reads as no sections and a later write creates it; a file that exists but
    // cannot be read throws instead.
    if (!QFileInfo::exists(FFileName)) return sections;
    QByteArray data;
    QString reason;
    if (!ReadRegularFile(FFileName, data, reason))
        throw EIniFileException(PlatformText(TPlatformText::FileOpenError).arg(FFileName, reason));
    // Stays null until the first header, so lines before any section are dropped.
    TSection* current = nullptr;
    for (QString line : QString::fromUtf8(data).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';')) continue;
        // A header naming a section seen before continues it, so "[A]" and a later "[a]" merge
        // into one section.
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            auto it = FindSection(sections, name);
            if (it == sections.end()) {
                sections.push_back(TSection{name, {}});
                // Taken after push_back, which may move the vector's elements, so no pointer from
                // before it is reused.
                current = &sections.back();
            } else {
                current = &*it;
            }
            continue;
        }
        const int eq = line.indexOf(u'=');
        // Lines without '=' or with nothing before it, such as "=5", are skipped like ';'
        // comments; none of these reach Save, so the next write leaves them out of the file.
        if (!current || eq <= 0) continue;
        // Only the first '=' splits: "Path=a=b" gives name "Path" and value "a=b".
        const QString ident = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        auto v = current->Find(ident);
        // A repeated name keeps its first value; later lines for it are ignored.
        if (v == current->Values.end()) current->Values.emplace_back(ident, value);
    }
    return sections;
}

void TIniFile::Save(const std::vector<TSection>& sections) {
    QString text;
    for (const TSection& s : sections) {
        // Sections are separated by one blank line; a section without values is still written as
        // its header, and an empty list writes an empty file.
        if (!text.isEmpty()) text += u'\n';
        text += u'[' + s.Name + QStringLiteral("]\n");
        for (const auto& [ident, value] : s.Values) text += ident + u'=' + value + u'\n';
    }
    QString reason;
    // The folder is made first, so a file in a configuration folder that does not exist yet can be
    // written.
    if (!MakeFolderPath(QFileInfo(FFileName).absolutePath(), reason) ||
        !WriteFileAtomically(FFileName, text.toUtf8(), reason, nullptr, TNewFile::Private))
        throw EIniFileException(PlatformText(TPlatformText::FileWriteError).arg(FFileName, reason));
}

// The default comes back for a missing section and for a missing name alike, while a value present
// but empty reads as empty.
QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const {
    auto sections = Load();
    auto s = FindSection(sections, section);
    if (s == sections.end()) return defaultValue;
    auto v = s->Find(ident);
    return v == s->Values.end() ? defaultValue : v->second;
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value) {
    auto sections = Load();
    auto s = FindSection(sections, section);
    // A new section takes the caller's spelling and goes at the end; s is taken again because
    // push_back may invalidate it.
    if (s == sections.end()) {
        sections.push_back(TSection{section, {}});
        s = sections.end() - 1;
    }
    // One line per value: a line break would start a line of its own.
    QString flat = value;
    // e.g. "a\r\nb" is stored as "a  b", with two spaces.
    flat.replace(u'\n', u' ').replace(u'\r', u' ');
    auto v = s->Find(ident);
    // An existing name keeps its stored spelling and position; only its value changes.
    if (v == s->Values.end()) s->Values.emplace_back(ident, flat);
    else v->second = flat;
    Save(sections);
}

int TIniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue) const {
    // An empty default lets both a missing value and a non-number fall through TextToInt to
    // defaultValue.
    return TextToInt(ReadString(section, ident, QString()), defaultValue);
}

void TIniFile::WriteInteger(const QString& section, const QString& ident, int value) {
    WriteString(section, ident, QString::number(value));
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const {
    return TextToBool(ReadString(section, ident, QString()), defaultValue);
}

void TIniFile::WriteBool(const QString& section, const QString& ident, bool value) {
    // "1" and "0" read back through TextToBool, and through TextToInt as 1 and 0.
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::ReadSection(const QString& section, TStringList* idents) const {
    // Cleared first, so a missing section leaves idents empty.
    idents->Clear();
    auto sections = Load();
    auto s = FindSection(sections, section);
    if (s == sections.end()) return;
    for (const auto& v : s->Values) idents->Add(v.first);
}

bool TIniFile::SectionExists(const QString& section) const {
    auto sections = Load();
    return FindSection(sections, section) != sections.end();
}

bool TIniFile::ValueExists(const QString& section, const QString& ident) const {
    auto sections = Load();
    auto s = FindSection(sections, section);
    return s != sections.end() && s->Find(ident) != s->Values.end();
}

void TIniFile::EraseSection(const QString& section) {
    auto sections = Load();
    auto s = FindSection(sections, section);
    // Nothing is written when the section is absent, so erasing from a missing file does not
    // create it.
    if (s == sections.end()) return;
    sections.erase(s);
    Save(sections);
}

void TIniFile::DeleteKey(const QString& section, const QString& ident) {
    auto sections = Load();
    auto s = FindSection(sections, section);
    if (s == sections.end()) return;
    auto v = s->Find(ident);
    // As in EraseSection, an absent name means no write.
    if (v == s->Values.end()) return;
    s->Values.erase(v);
    Save(sections);
}

// ================================================================ TRegIniFile

TRegIniFile::TRegIniFile(const QString& fileName) : FFileName(fileName) {}
TRegIniFile::~TRegIniFile() = default;

// The leading backslash makes TRegistry resolve from the root rather than from an open key:
// FFileName "Software\X" with section "Win" gives "\Software\X\Win", and an empty section gives
// the key of FFileName itself.
QString TRegIniFile::KeyOf(const QString& section) const {
    QString key = u'\\' + FFileName;
    if (!section.isEmpty()) key += u'\\' + section;
    return key;
}

// A fresh TRegistry per call, so no key stays open between calls. Integer values come back as
// decimal text; binary and other types give the default.
QString TRegIniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const {
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(KeyOf(section)) || !reg.ValueExists(ident)) return defaultValue;
    switch (reg.GetDataType(ident)) {
    case TRegDataType::rdString:
    case TRegDataType::rdExpandString: return reg.ReadString(ident);
    case TRegDataType::rdInteger: return QString::number(reg.ReadInteger(ident));
    default: return defaultValue;
    }
}

void TRegIniFile::WriteString(const QString& section, const QString& ident, const QString& value) {
    TRegistry reg;
    // Opening with canCreate builds missing keys; a failed open writes nothing and raises nothing
    // here.
    if (reg.OpenKey(KeyOf(section), true)) reg.WriteString(ident, value);
}

int TRegIniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue) const {
    return TextToInt(ReadString(section, ident, QString()), defaultValue);
}

void TRegIniFile::WriteInteger(const QString& section, const QString& ident, int value) {
    WriteString(section, ident, QString::number(value));
}

bool TRegIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const {
    return TextToBool(ReadString(section, ident, QString()), defaultValue);
}

void TRegIniFile::WriteBool(const QString& section, const QString& ident, bool value) {
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TRegIniFile::ReadSection(const QString& section, TStringList* idents) const {
    idents->Clear();
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(KeyOf(section))) return;
    // Names come in the order TRegistry::GetValueNames gives them.
    for (const QString& name : reg.GetValueNames()) idents->Add(name);
}

bool TRegIniFile::SectionExists(const QString& section) const {
    TRegistry reg;
    return reg.KeyExists(KeyOf(section));
}

bool TRegIniFile::ValueExists(const QString& section, const QString& ident) const {
    TRegistry reg;
    return reg.OpenKeyReadOnly(KeyOf(section)) && reg.ValueExists(ident);
}

void TRegIniFile::EraseSection(const QString& section) {
    TRegistry reg;
    // With an empty section this deletes the key of FFileName itself, with all sections below it.
    if (reg.KeyExists(KeyOf(section))) reg.DeleteKey(KeyOf(section));
}

void TRegIniFile::DeleteKey(const QString& section, const QString& ident) {
    TRegistry reg;
    // Opened without canCreate, so deleting from a missing section creates nothing.
    if (reg.OpenKey(KeyOf(section), false)) reg.DeleteValue(ident);
}
