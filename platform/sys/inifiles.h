#pragma once
// Settings files of sections and "name=value" lines, and the same reading and writing over a
// registry key. A file name without a folder lies in the program's configuration folder
// ($XDG_CONFIG_HOME, default ~/.config, in "DimQUARZENO"). Section and value names compare
// ignoring case. Each write reaches the file at once, atomically: a failed write raises with
// the system's reason and leaves the file as it was. A missing file reads as empty. Settings are
// the user's alone: a file made new is 0600, a folder made for it 0700.

#include "platform/rtl/classes.h"
#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"

#include <QString>
#include <QStringList>
#include <memory>

RTL_DECLARE_EXCEPTION(EIniFileException, Exception)

class TIniFile : public TObject {
    RTL_CLASS(TIniFile, TObject)
public:
    explicit TIniFile(const QString& fileName);
    ~TIniFile() override;

    // The full path of the file.
    QString FileName() const { return FFileName; }

    QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const;
    void WriteString(const QString& section, const QString& ident, const QString& value);
    // A value that is not a whole number reads as the default.
    int ReadInteger(const QString& section, const QString& ident, int defaultValue) const;
    void WriteInteger(const QString& section, const QString& ident, int value);
    bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;
    void WriteBool(const QString& section, const QString& ident, bool value);
    // The names of the section's values, in file order.
    void ReadSection(const QString& section, TStringList* idents) const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& ident);

    // The folder of the files named without a folder.
    static QString ConfigFolder();

private:
    struct TSection;
    std::vector<TSection> Load() const;
    void Save(const std::vector<TSection>& sections);

    QString FFileName;
};

// The settings file's routines over the registry of the current user: the file name is a key
// path ("Software\DimQUARZENO"), each section a key below it, each value a string. An integer
// is written as text and read from text or from an integer value.
class TRegIniFile : public TObject {
    RTL_CLASS(TRegIniFile, TObject)
public:
    explicit TRegIniFile(const QString& fileName);
    ~TRegIniFile() override;

    QString FileName() const { return FFileName; }

    QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const;
    void WriteString(const QString& section, const QString& ident, const QString& value);
    int ReadInteger(const QString& section, const QString& ident, int defaultValue) const;
    void WriteInteger(const QString& section, const QString& ident, int value);
    bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;
    void WriteBool(const QString& section, const QString& ident, bool value);
    void ReadSection(const QString& section, TStringList* idents) const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& ident);

private:
    QString KeyOf(const QString& section) const;

    QString FFileName;
};
