/*
 * Emulates a registry on top of JSON files, one per root key, kept under the user's configuration
 * folder. TStore is the in-memory tree of one such file: its constructor loads and checks the
 * whole file, adding the desktop's associations for the classes root, and Modify rebuilds the tree
 * along a path and saves it atomically. TRegistry keeps only a root, the path of the open key and
 * a read-only flag. Every operation constructs a new TStore, so each read sees the file as it is
 * now and each change loads, edits and saves the whole file. Names of keys and values match
 * ignoring case, and a damaged file raises ERegistryDamaged, which the set-aside routines let a
 * caller move out of the way.
 */
#include "registry.h"
#include "platform/rtl/platformtexts.h"
#include "desktopclasses.h"
#include "platform/rtl/fileio.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <algorithm>
#include <optional>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A key is {"keys": {name: key...}, "values": {name: {"type": t, "data": d}}}.
const QString kKeys = QStringLiteral("keys");
// Members are read with toObject(), which gives an empty object when a member is absent, so a key
// without them reads as having no subkeys or values.
const QString kValues = QStringLiteral("values");

// Empty parts are dropped, so "\Software\\X\" gives ["Software", "X"] and leading, doubled or
// trailing backslashes do not matter.
QStringList SplitPath(const QString& path) {
    QStringList parts;
    for (const QString& p : path.split(u'\\', Qt::SkipEmptyParts)) parts << p;
    return parts;
}

// The stored spelling of a name, found ignoring case (the default value's name is empty).
std::optional<QString> FindName(const QJsonObject& obj, const QString& name) {
    // Returning the stored spelling lets a write replace an entry rather than add a second one
    // that differs only in case.
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.key();
    return std::nullopt;
}

// Inverse of TypeOf for the four known types; any name TypeOf does not know maps back to
// rdUnknown.
QString TypeName(TRegDataType t) {
    switch (t) {
    case TRegDataType::rdString: return QStringLiteral("string");
    case TRegDataType::rdExpandString: return QStringLiteral("expand");
    case TRegDataType::rdInteger: return QStringLiteral("integer");
    case TRegDataType::rdBinary: return QStringLiteral("binary");
    default: return QStringLiteral("unknown");
    }
}

TRegDataType TypeOf(const QString& s) {
    if (s == QLatin1String("string")) return TRegDataType::rdString;
    if (s == QLatin1String("expand")) return TRegDataType::rdExpandString;
    if (s == QLatin1String("integer")) return TRegDataType::rdInteger;
    if (s == QLatin1String("binary")) return TRegDataType::rdBinary;
    return TRegDataType::rdUnknown;
}

// Any root other than the classes root maps to the current user's name, and with it to that user's
// file.
QString RootName(HKEY root) {
    return root == HKEY_CLASSES_ROOT ? QStringLiteral("HKEY_CLASSES_ROOT") : QStringLiteral("HKEY_CURRENT_USER");
}

// A JSON value as a damage report names it.
QString KindOf(const QJsonValue& v) {
    // The default branch covers an undefined value, which is what value() gives for a missing
    // member.
    switch (v.type()) {
    case QJsonValue::Null: return PlatformText(TPlatformText::JsonNull);
    case QJsonValue::Bool: return PlatformText(TPlatformText::JsonBoolean);
    case QJsonValue::Double: return PlatformText(TPlatformText::JsonNumber);
    case QJsonValue::String: return PlatformText(TPlatformText::JsonText);
    case QJsonValue::Array: return PlatformText(TPlatformText::JsonArray);
    case QJsonValue::Object: return PlatformText(TPlatformText::JsonObject);
    default: return PlatformText(TPlatformText::JsonMissing);
    }
}

// Where key, at path, is not shaped as a key tree. A value's own entry is not checked here:
// one bad value is reported when it is read and must not hide the others.
std::optional<QString> KeyFault(const QJsonObject& key, const QString& path) {
    // Only a present member of the wrong kind is a fault; a missing member reads as empty.
    for (const QString& member : {kKeys, kValues})
        if (key.contains(member) && !key.value(member).isObject())
            return PlatformText(TPlatformText::RegistryMemberNotObject).arg(member, path, KindOf(key.value(member)));
    const QJsonObject subs = key.value(kKeys).toObject();
    for (auto it = subs.begin(); it != subs.end(); ++it) {
        const QString sub = path + u'\\' + it.key();
        if (!it.value().isObject())
            return PlatformText(TPlatformText::RegistryKeyNotObject).arg(sub, KindOf(it.value()));
        // Recurses into each subkey with its path extended, e.g. "HKEY_CURRENT_USER\Software", and
        // returns the first fault found.
        if (auto fault = KeyFault(it.value().toObject(), sub)) return fault;
    }
    return std::nullopt;
}

class TStore {
public:
    // Load may throw, so a TStore exists only for a readable, well-shaped file or a missing one.
    explicit TStore(HKEY root) : FFile(TRegistry::StoreFileName(root)), FRootName(RootName(root)) {
        Load();
        if (root == HKEY_CLASSES_ROOT) AddDesktopClasses();
    }

    void Load() {
        const QFileInfo info(FFile);
        // A missing file leaves FRoot an empty object, an empty tree; an existing but empty file
        // is reported as damaged instead.
        if (!info.exists()) return;
        auto damaged = [this](const QString& reason) {
            return ERegistryDamaged(PlatformText(TPlatformText::RegistryDamaged).arg(FFile, reason));
        };
        QByteArray bytes;
        QString reason;
        if (!ReadRegularFile(FFile, bytes, reason, kLargestFile))
            throw ERegistryException(PlatformText(TPlatformText::RegistryReadError).arg(FFile, reason));
        if (bytes.isEmpty()) throw damaged(PlatformText(TPlatformText::RegistryFileEmpty));
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        // The report gives the parser's message and the byte offset where parsing stopped.
        if (error.error != QJsonParseError::NoError)
            throw damaged(PlatformText(TPlatformText::RegistryAtByte).arg(error.errorString()).arg(error.offset));
        if (!doc.isObject()) throw damaged(PlatformText(TPlatformText::RegistryNotKeyTree));
        // Anything read past a bad member as "absent" would be replaced by the next write.
        if (const auto fault = KeyFault(doc.object(), FRootName)) throw damaged(*fault);
        // Assigned only after every check has passed.
        FRoot = doc.object();
    }

    // The key at path; nullptr-like (false) when missing.
    bool Find(const QStringList& path, QJsonObject& key) const {
        // Works on copies; an empty path yields the root itself, and key is left untouched when a
        // part is missing.
        QJsonObject k = FRoot;
        for (const QString& part : path) {
            const QJsonObject subs = k.value(kKeys).toObject();
            const auto name = FindName(subs, part);
            if (!name) return false;
            k = subs.value(*name).toObject();
        }
        key = k;
        return true;
    }

    // Applies change to the key at path (created on the way) and writes the file atomically.
    template <class F>
    void Modify(const QStringList& path, F change) {
        // Every call saves; if Save throws, FRoot already holds the change, but the file does not.
        FRoot = ModifyAt(FRoot, path, 0, change);
        Save();
    }

private:
    // The desktop's associations stand beneath what the file says.
    void AddDesktopClasses() {
        // Sets the default (empty-named) value only where the file has none, creating keys along
        // the way. This changes only the in-memory tree: the constructor never saves it.
        for (const TDesktopClassValue& v : DesktopClasses()) {
            auto setDefault = [&v](QJsonObject& key) {
                QJsonObject values = key.value(kValues).toObject();
                if (FindName(values, QString())) return;
                QJsonObject value;
                value.insert(QStringLiteral("type"), TypeName(TRegDataType::rdString));
                value.insert(QStringLiteral("data"), v.Value);
                values.insert(QString(), value);
                key.insert(kValues, values);
            };
            FRoot = ModifyAt(FRoot, SplitPath(v.Key), 0, setDefault);
        }
    }

    // QJsonObject is a value, so each level is copied, changed and put back into its parent.
    // Existing keys keep their stored spelling and missing ones take the caller's: path ["A","b"]
    // over a stored "a" changes "a" and creates "b" inside it.
    template <class F>
    static QJsonObject ModifyAt(QJsonObject key, const QStringList& path, int i, F& change) {
        if (i == path.size()) {
            change(key);
            return key;
        }
        QJsonObject subs = key.value(kKeys).toObject();
        const QString name = FindName(subs, path[i]).value_or(path[i]);
        subs.insert(name, ModifyAt(subs.value(name).toObject(), path, i + 1, change));
        key.insert(kKeys, subs);
        return key;
    }

    // Writes indented JSON of the whole tree as a private file.
    void Save() {
        QString reason;
        // A settings folder that cannot be made is named, with the system's reason.
        if (!MakeFolderPath(QFileInfo(FFile).absolutePath(), reason) ||
            !WriteFileAtomically(FFile, QJsonDocument(FRoot).toJson(QJsonDocument::Indented), reason, nullptr,
                                 TNewFile::Private))
            throw ERegistryException(PlatformText(TPlatformText::RegistryWriteError).arg(FFile, reason));
    }

    // A settings file is small; anything this large is not one.
    static constexpr qint64 kLargestFile = 16 * 1024 * 1024;

    // Full path of this root's JSON file, from TRegistry::StoreFileName.
    QString FFile;
    // Root name used as the first part of paths in damage reports.
    QString FRootName;
    // Whole key tree; keys nest under "keys", values under "values".
    QJsonObject FRoot;
};

}  // namespace

// e.g. the current user's root gives ".../registry/HKEY_CURRENT_USER.json" under the same
// configuration base as TIniFile::ConfigFolder.
QString TRegistry::StoreFileName(HKEY root) {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/DimQUARZENO/registry/") + RootName(root) + QStringLiteral(".json");
}

QString TRegistry::DamagedFileAsideName(HKEY root) {
    const QString file = StoreFileName(root);
    for (int n = 1;; ++n) {
        // Tries ".damaged", then ".damaged-2", ".damaged-3" and so on, returning the first name
        // that lstat does not find.
        const QString aside = file + (n == 1 ? QStringLiteral(".damaged") : QStringLiteral(".damaged-%1").arg(n));
        struct stat st {};
        // A dangling link is a name taken too. A folder that cannot be searched answers no name:
        // the move then says why.
        if (::lstat(QFile::encodeName(aside).constData(), &st) != 0) return aside;
    }
}

// Loads the store again first, and moves the file only if it still raises ERegistryDamaged; other
// exceptions from that load are not caught here.
void TRegistry::SetDamagedFileAside(HKEY root, const QString& aside) {
    try {
        TStore sound(root);
        return;  // mended meanwhile: it stays where it is
    } catch (const ERegistryDamaged&) {
    }
    const QString file = StoreFileName(root);
    const QByteArray from = QFile::encodeName(file), to = QFile::encodeName(aside);
    // Never over another file: the name given is the name the user was told.
    int result = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    // EINVAL is taken as the file system not accepting RENAME_NOREPLACE; link then fails when
    // aside already exists, keeping the no-overwrite rule, and the old name is unlinked only after
    // the link succeeded.
    if (result != 0 && errno == EINVAL) {
        result = ::link(from.constData(), to.constData());
        if (result == 0) ::unlink(from.constData());
    }
    // errno still belongs to the call that failed, since nothing runs between it and here.
    if (result != 0)
        throw ERegistryException(PlatformText(TPlatformText::RegistrySetAsideError).arg(file, aside, SystemErrorText(errno)));
}

TRegistry::TRegistry() = default;
// CloseKey only clears the open path; every change was already saved when made.
TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY root) {
    // Setting the same root keeps the open key; any other root closes it, since its path belongs
    // to the old tree.
    if (root == FRootKey) return;
    CloseKey();
    FRootKey = root;
}

QString TRegistry::Resolve(const QString& path) const {
    // A leading backslash, or no open key, makes the path absolute: with "Software" open, "X"
    // resolves to "Software\X" and "\X" to "X". The result is normalised by SplitPath.
    if (path.startsWith(u'\\') || !FOpen) return SplitPath(path).join(u'\\');
    const QStringList parts = SplitPath(FCurrentPath) + SplitPath(path);
    return parts.join(u'\\');
}

bool TRegistry::OpenKey(const QString& path, bool canCreate) {
    const QString full = Resolve(path);
    TStore store(FRootKey);
    QJsonObject key;
    if (!store.Find(SplitPath(full), key)) {
        // The classes root is a view of the desktop's associations: it is never written.
        if (!canCreate || FRootKey == HKEY_CLASSES_ROOT) return false;
        // The no-op change still makes ModifyAt create every missing key on the path, and Modify
        // saves it.
        store.Modify(SplitPath(full), [](QJsonObject&) {});
    }
    FCurrentPath = full;
    FOpen = true;
    // A non-classes root clears any earlier read-only flag, so OpenKey after OpenKeyReadOnly
    // allows writes again.
    FReadOnly = FRootKey == HKEY_CLASSES_ROOT;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& path) {
    // A failed open changes nothing, so any previously open key stays open with its old flag.
    if (!OpenKey(path, false)) return false;
    FReadOnly = true;
    return true;
}

void TRegistry::CloseKey() {
    FOpen = false;
    FCurrentPath.clear();
}

bool TRegistry::KeyExists(const QString& path) {
    QJsonObject key;
    // Needs no open key, but a relative path resolves against the open one.
    return TStore(FRootKey).Find(SplitPath(Resolve(path)), key);
}

bool TRegistry::DeleteKey(const QString& path) {
    if (FRootKey == HKEY_CLASSES_ROOT) return false;
    QStringList parts = SplitPath(Resolve(path));
    // The root itself cannot be deleted.
    if (parts.isEmpty()) return false;
    const QString last = parts.takeLast();
    TStore store(FRootKey);
    QJsonObject parent;
    if (!store.Find(parts, parent)) return false;
    const auto name = FindName(parent.value(kKeys).toObject(), last);
    if (!name) return false;
    // Removes the subkey with its whole subtree, under its stored spelling.
    store.Modify(parts, [&](QJsonObject& k) {
        QJsonObject subs = k.value(kKeys).toObject();
        subs.remove(*name);
        k.insert(kKeys, subs);
    });
    return true;
}

void TRegistry::CheckOpen(const char* what) const {
    // what names the operation in the message, e.g. "read".
    if (!FOpen) throw ERegistryException(PlatformText(TPlatformText::RegistryNoKey).arg(QLatin1String(what)));
}

bool TRegistry::ValueExists(const QString& name) {
    // Relies on GetDataType turning an unknown stored type into rdBinary, so any stored entry,
    // even a malformed one, counts as existing.
    return GetDataType(name) != TRegDataType::rdUnknown;
}

TRegDataType TRegistry::GetDataType(const QString& name) {
    // Unlike the readers, this does not throw when no key is open.
    if (!FOpen) return TRegDataType::rdUnknown;
    QJsonObject key;
    if (!TStore(FRootKey).Find(SplitPath(FCurrentPath), key)) return TRegDataType::rdUnknown;
    const QJsonObject values = key.value(kValues).toObject();
    const auto stored = FindName(values, name);
    if (!stored) return TRegDataType::rdUnknown;
    const TRegDataType t = TypeOf(values.value(*stored).toObject().value(QStringLiteral("type")).toString());
    // A value of a type we do not know still exists.
    return t == TRegDataType::rdUnknown ? TRegDataType::rdBinary : t;
}

QStringList TRegistry::GetValueNames() {
    CheckOpen("list values");
    QJsonObject key;
    if (!TStore(FRootKey).Find(SplitPath(FCurrentPath), key)) return {};
    // QJsonObject gives its keys sorted, so names come in sorted order, not in the order written;
    // the default value appears as an empty name.
    return key.value(kValues).toObject().keys();
}

QStringList TRegistry::GetKeyNames() {
    CheckOpen("list keys");
    QJsonObject key;
    if (!TStore(FRootKey).Find(SplitPath(FCurrentPath), key)) return {};
    return key.value(kKeys).toObject().keys();
}

QString TRegistry::ReadTyped(const QString& name, TRegDataType wanted) {
    CheckOpen("read");
    QJsonObject key;
    // A missing key or value reads as empty text rather than throwing.
    if (!TStore(FRootKey).Find(SplitPath(FCurrentPath), key)) return QString();
    const QJsonObject values = key.value(kValues).toObject();
    const auto stored = FindName(values, name);
    if (!stored) return QString();
    const QJsonValue entry = values.value(*stored);
    if (!entry.isObject()) throw Unreadable(name, PlatformText(TPlatformText::RegistryValueNotTyped).arg(KindOf(entry)));
    const QJsonObject v = entry.toObject();
    TRegDataType t = TypeOf(v.value(QStringLiteral("type")).toString());
    // String and expand-string values are interchangeable here; any other mismatch throws.
    const bool stringLike = (t == TRegDataType::rdString || t == TRegDataType::rdExpandString) &&
                            (wanted == TRegDataType::rdString || wanted == TRegDataType::rdExpandString);
    if (t != wanted && !stringLike)
        throw ERegistryException(PlatformText(TPlatformText::RegistryInvalidType).arg(name));
    // Every type keeps its data as text; anything else would read as an empty text.
    const QJsonValue data = v.value(QStringLiteral("data"));
    if (!data.isString()) throw Unreadable(name, PlatformText(TPlatformText::RegistryDataNotText).arg(KindOf(data)));
    return data.toString();
}

ERegistryException TRegistry::Unreadable(const QString& name, const QString& reason) const {
    // Built and returned so that callers throw it themselves.
    return ERegistryException(PlatformText(TPlatformText::RegistryValueDamaged)
                                  .arg(name, StoreFileName(FRootKey), reason));
}

QString TRegistry::ReadString(const QString& name) { return ReadTyped(name, TRegDataType::rdString); }

int TRegistry::ReadInteger(const QString& name) {
    // Unlike ReadString, a missing value throws here.
    if (!ValueExists(name)) throw ERegistryException(PlatformText(TPlatformText::RegistryInvalidType).arg(name));
    bool ok = false;
    const int v = ReadTyped(name, TRegDataType::rdInteger).toInt(&ok);
    // Stored text must parse as a whole number: "12" gives 12, while "1.5" throws.
    if (!ok) throw ERegistryException(PlatformText(TPlatformText::RegistryInvalidType).arg(name));
    return v;
}

QByteArray TRegistry::ReadBinaryData(const QString& name) {
    const QString hex = ReadTyped(name, TRegDataType::rdBinary);
    // fromHex skips what is not a digit: a damaged value would come back shortened.
    const bool digits = std::all_of(hex.begin(), hex.end(), [](QChar c) {
        const char16_t u = c.toLower().unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f');
    });
    // e.g. "0aff" gives two bytes; "0ag" fails on both length and digits. Empty text passes and
    // gives an empty array.
    if (hex.size() % 2 != 0 || !digits) throw Unreadable(name, PlatformText(TPlatformText::RegistryDataNotHex));
    return QByteArray::fromHex(hex.toLatin1());
}

void TRegistry::Write(const QString& name, TRegDataType type, const QString& data) {
    CheckOpen("write");
    // Always true for the classes root, since OpenKey sets it there.
    if (FReadOnly) throw ERegistryException(PlatformText(TPlatformText::RegistrySetError).arg(name));
    try {
        TStore store(FRootKey);
        store.Modify(SplitPath(FCurrentPath), [&](QJsonObject& key) {
            QJsonObject values = key.value(kValues).toObject();
            // An existing name keeps its stored spelling; the new entry replaces type and data
            // together.
            const QString stored = FindName(values, name).value_or(name);
            QJsonObject v;
            v.insert(QStringLiteral("type"), TypeName(type));
            v.insert(QStringLiteral("data"), data);
            values.insert(stored, v);
            key.insert(kValues, values);
        });
    } catch (const ERegistryDamaged& e) {
        // Caught first so that a damaged file keeps its own exception kind while the message gains
        // the value's name.
        throw ERegistryDamaged(PlatformText(TPlatformText::RegistrySetErrorReason).arg(name, e.Message()));
    } catch (const ERegistryException& e) {
        throw ERegistryException(PlatformText(TPlatformText::RegistrySetErrorReason).arg(name, e.Message()));
    }
}

void TRegistry::WriteString(const QString& name, const QString& value) { Write(name, TRegDataType::rdString, value); }
void TRegistry::WriteInteger(const QString& name, int value) { Write(name, TRegDataType::rdInteger, QString::number(value)); }
void TRegistry::WriteBinaryData(const QString& name, const QByteArray& data) {
    // toHex writes lowercase pairs: bytes 0x0A, 0xFF become "0aff", which ReadBinaryData accepts.
    Write(name, TRegDataType::rdBinary, QString::fromLatin1(data.toHex()));
}

bool TRegistry::DeleteValue(const QString& name) {
    CheckOpen("delete");
    // Read-only or absent gives false without writing the file.
    if (FReadOnly || !ValueExists(name)) return false;
    TStore(FRootKey).Modify(SplitPath(FCurrentPath), [&](QJsonObject& key) {
        QJsonObject values = key.value(kValues).toObject();
        values.remove(FindName(values, name).value_or(name));
        key.insert(kValues, values);
    });
    return true;
}
