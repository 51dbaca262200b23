#pragma once
// The registry: a tree of keys holding typed values, one file per root key under the user's
// configuration folder ($XDG_CONFIG_HOME, default ~/.config, in "DimQUARZENO/registry"), private
// to the user: the folders it makes are 0700, a file it makes 0600.
// Key and value names compare ignoring case, as the platform's registry does; values keep
// their type, so reading a value as the wrong type is an error, not a silent conversion.
// A file that is not a key tree is damaged: every read and write of its root raises
// (ERegistryDamaged), naming the file and the reason, and the file is left as it is until the
// user lets it be set aside. One value whose entry is damaged raises only when that value is
// read.
// The classes root is never written: it shows its file's keys over the desktop's file
// associations (desktopclasses.h).

#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

RTL_DECLARE_EXCEPTION(ERegistryException, Exception)
// A root key's file that is not a key tree.
RTL_DECLARE_EXCEPTION(ERegistryDamaged, ERegistryException)

using HKEY = unsigned;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;

enum class TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

class TRegistry : public TObject {
    RTL_CLASS(TRegistry, TObject)
public:
    TRegistry();
    ~TRegistry() override;

    HKEY RootKey() const { return FRootKey; }
    void SetRootKey(HKEY root);
    // Opens a key below the root ("Software\K9\Quarzeno"); a path without a leading "\" is
    // relative to the key already open. False when it is missing and may not be created.
    bool OpenKey(const QString& path, bool canCreate);
    bool OpenKeyReadOnly(const QString& path);
    void CloseKey();
    QString CurrentPath() const { return FCurrentPath; }
    bool KeyExists(const QString& path);
    bool DeleteKey(const QString& path);

    bool ValueExists(const QString& name);
    TRegDataType GetDataType(const QString& name);
    QStringList GetValueNames();
    QStringList GetKeyNames();
    QString ReadString(const QString& name);
    void WriteString(const QString& name, const QString& value);
    int ReadInteger(const QString& name);
    void WriteInteger(const QString& name, int value);
    QByteArray ReadBinaryData(const QString& name);
    void WriteBinaryData(const QString& name, const QByteArray& data);
    bool DeleteValue(const QString& name);

    // The file that holds a root key's tree.
    static QString StoreFileName(HKEY root);
    // A name beside a root key's file that no file has, where a damaged one can be set aside.
    static QString DamagedFileAsideName(HKEY root);
    // Moves a root key's damaged file, untouched, to that name, so that the key starts anew; a
    // file that reads as sound by then stays where it is. Raises with the system's reason.
    static void SetDamagedFileAside(HKEY root, const QString& aside);

private:
    QString Resolve(const QString& path) const;
    void CheckOpen(const char* what) const;
    void Write(const QString& name, TRegDataType type, const QString& data);
    QString ReadTyped(const QString& name, TRegDataType wanted);
    ERegistryException Unreadable(const QString& name, const QString& reason) const;

    HKEY FRootKey = HKEY_CURRENT_USER;
    QString FCurrentPath;
    bool FOpen = false;
    bool FReadOnly = false;
};
