#include "fileio.h"
#include "platformtexts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <map>
#include <vector>

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

QString SizeText(qint64 bytes) {
    return bytes % (1024 * 1024) == 0 ? QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024))
                                       : QStringLiteral("%1 bytes").arg(bytes);
}

// Closes a descriptor on every way out.
struct TDescriptor {
    int Fd = -1;
    ~TDescriptor() {
        if (Fd >= 0) ::close(Fd);
    }
    int Release() {
        const int fd = Fd;
        Fd = -1;
        return fd;
    }
};

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool WriteAll(int fd, const char* p, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(std::min<qint64>(size, 1 << 20)));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        size -= n;
    }
    return true;
}

// Reads from fd to its end, expecting about `expected` bytes but taking no more than the limit.
bool ReadToEnd(int fd, qint64 expected, qint64 limit, QByteArray& data, QString& reason) {
    // The file may grow while it is read: the limit holds for what is read, not for its size.
    QByteArray buffer;
    buffer.resize(static_cast<qsizetype>(std::min(expected, limit)) + 1);
    qint64 used = 0;
    for (;;) {
        if (used == buffer.size()) {
            if (used > limit) break;
            buffer.resize(static_cast<qsizetype>(std::min<qint64>(limit + 1, used * 2 + 4096)));
        }
        const ssize_t n = ::read(fd, buffer.data() + used, static_cast<size_t>(buffer.size() - used));
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = SystemErrorText(errno);
            return false;
        }
        if (n == 0) break;
        used += n;
    }
    if (used > limit) {
        reason = PlatformText(TPlatformText::FileTooLarge).arg(SizeText(limit));
        return false;
    }
    buffer.resize(static_cast<qsizetype>(used));
    data = std::move(buffer);
    return true;
}

// The login name of a user, or the number where the system knows no name for it.
QString UserName(uid_t uid) {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

// Where a test may stop a save to kill it there: the moment named by QUARZENO_SAVE_STOP_AT.
void SaveReached(const char* moment) {
    if (qgetenv("QUARZENO_SAVE_STOP_AT") == moment) ::raise(SIGSTOP);
}

bool SyncFolder(const QByteArray& folder) {
    TDescriptor fd{::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    return fd.Fd >= 0 && ::fsync(fd.Fd) == 0;
}

// The file's name cut (never inside a character) so that `extra` more bytes still fit in its folder.
QByteArray FittedName(const QByteArray& folder, const QString& name, qsizetype extra) {
    const long longest = ::pathconf(folder.constData(), _PC_NAME_MAX);
    QByteArray base = QFile::encodeName(name);
    const qsizetype room = (longest > 0 ? longest : NAME_MAX) - extra;
    if (base.size() > room) {
        qsizetype cut = std::max<qsizetype>(room, 0);
        while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
        base.truncate(cut);
    }
    return base;
}

// The program's own files beside a document carry a mark of their own after its name, so that
// they are never taken for another program's: the scratch ".obra.qzl.dq-XXXXXX" (six characters
// the system fills in) and the old content kept aside by a save written in place,
// ".obra.qzl.dq-old-<inode>-<digest of the new content>".
constexpr char kScratchMark[] = ".dq-";
constexpr char kKeptMark[] = ".dq-old-";
constexpr qsizetype kScratchExtra = 1 + 4 + 6;
constexpr qsizetype kKeptExtra = 1 + 8 + 20 + 1 + 16;

QByteArray ScratchPath(const QByteArray& folder, const QString& name) {
    return folder + "/." + FittedName(folder, name, kScratchExtra) + kScratchMark + "XXXXXX";
}

QByteArray Digest(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().left(16);
}

QByteArray KeptPath(const QByteArray& folder, const QString& name, ino_t inode, const QByteArray& digest) {
    return folder + "/." + FittedName(folder, name, kKeptExtra) + kKeptMark + QByteArray::number(quint64(inode)) + '-' +
           digest;
}

// The copies kept aside for one file (device and inode) in a folder, each with the digest of
// the content its save was writing.
struct TKeptCopy {
    QByteArray Path, Digest;
};
std::vector<TKeptCopy> KeptCopies(const QByteArray& folder, const struct stat& file) {
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.dq-old-(\\d+)-([0-9a-f]{16})$"));
    std::vector<TKeptCopy> found;
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return found;
    while (const dirent* entry = ::readdir(dir)) {
        const QRegularExpressionMatch m = pattern.match(QString::fromLatin1(entry->d_name));
        if (!m.hasMatch() || m.captured(1).toULongLong() != quint64(file.st_ino)) continue;
        const QByteArray path = folder + '/' + entry->d_name;
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == file.st_dev)
            found.push_back({path, m.captured(2).toLatin1()});
    }
    ::closedir(dir);
    return found;
}

// A file of the program's own that no running save holds (each save holds a lock on its scratch
// and its kept copy): opened with that lock taken, or -1.
int TakeIdle(const QByteArray& path) {
    TDescriptor fd{::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    struct stat st {};
    if (fd.Fd < 0 || ::fstat(fd.Fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd.Fd, LOCK_EX | LOCK_NB) != 0) return -1;
    return fd.Release();
}

// Removes the scratch files that earlier saves of this name left when they were cut short.
void RemoveLeftScratches(const QByteArray& folder, const QString& name) {
    const QByteArray prefix = '.' + FittedName(folder, name, kScratchExtra) + kScratchMark;
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return;
    std::vector<QByteArray> left;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray entryName(entry->d_name);
        const QByteArray tail = entryName.mid(prefix.size());
        if (entryName.size() == prefix.size() + 6 && entryName.startsWith(prefix) &&
            std::all_of(tail.begin(), tail.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            left.push_back(folder + '/' + entryName);
    }
    ::closedir(dir);
    for (const QByteArray& path : left) {
        TDescriptor fd{TakeIdle(path)};
        if (fd.Fd >= 0) ::unlink(path.constData());
    }
}

// Makes a scratch file beside the target, locked while this save lives. A folder that lets no
// new file be made is named as what says no: the file itself may well be writable.
int MakeScratch(QByteArray& path, const QString& folderName, QString& reason, TWriteFailure* failure) {
    TDescriptor fd{::mkostemp(path.data(), O_CLOEXEC)};
    if (fd.Fd < 0) {
        const int error = errno;
        if (error == EACCES || error == EPERM || error == EROFS) {
            reason = PlatformText(TPlatformText::FolderRefusesNewFiles).arg(folderName, SystemErrorText(error));
            if (failure) *failure = TWriteFailure::FolderRefusesNewFiles;
        } else {
            reason = SystemErrorText(error);
        }
        return -1;
    }
    ::flock(fd.Fd, LOCK_EX);
    return fd.Release();
}

// Extended attributes (the access list among them) by name. False when some cannot be read.
using TAttributes = std::map<QByteArray, QByteArray>;
bool ReadAttributes(int fd, TAttributes& attributes) {
    attributes.clear();
    QByteArray names;
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) return errno == ENOTSUP;
        names.resize(size);
        const ssize_t got = ::flistxattr(fd, names.data(), names.size());
        if (got >= 0) {
            names.resize(got);
            break;
        }
        if (errno != ERANGE) return false;
    }
    for (const QByteArray& name : names.split('\0')) {
        if (name.isEmpty()) continue;
        QByteArray value;
        for (;;) {
            const ssize_t size = ::fgetxattr(fd, name.constData(), nullptr, 0);
            if (size < 0) return false;
            value.resize(size);
            const ssize_t got = ::fgetxattr(fd, name.constData(), value.data(), value.size());
            if (got >= 0) {
                value.resize(got);
                break;
            }
            if (errno != ERANGE) return false;
        }
        attributes[name] = value;
    }
    return true;
}

// Gives a file the attributes, and takes away those it got from its folder that are not among them.
void WriteAttributes(int fd, const TAttributes& attributes) {
    TAttributes present;
    ReadAttributes(fd, present);
    for (const auto& [name, value] : present)
        if (!attributes.count(name)) ::fremovexattr(fd, name.constData());
    for (const auto& [name, value] : attributes) ::fsetxattr(fd, name.constData(), value.constData(), value.size(), 0);
}

// True when the file has all the old one had that a reader or a colleague meets.
bool Keeps(int fd, const struct stat& old, const TAttributes& attributes) {
    struct stat st {};
    TAttributes now;
    return ::fstat(fd, &st) == 0 && st.st_uid == old.st_uid && st.st_gid == old.st_gid &&
           (st.st_mode & 07777) == (old.st_mode & 07777) && ReadAttributes(fd, now) && now == attributes;
}

// Writes a copy of the old content beside the file, synced, under the kept copy's name: no more
// open than the file (read-only, its group only where the copy could be given that group).
bool KeepCopy(const QByteArray& keptPath, const QByteArray& folder, const QString& folderName, const QString& name,
              const QByteArray& old, const struct stat& existing, const TAttributes& attributes, TDescriptor& kept,
              QString& reason, TWriteFailure* failure) {
    QByteArray path = ScratchPath(folder, name);
    TDescriptor copy{MakeScratch(path, folderName, reason, failure)};
    if (copy.Fd < 0) return false;
    if (existing.st_gid != ::getegid()) (void)::fchown(copy.Fd, static_cast<uid_t>(-1), existing.st_gid);
    WriteAttributes(copy.Fd, attributes);
    struct stat st {};
    TAttributes given;
    mode_t mode = existing.st_mode & 0444;
    if (::fstat(copy.Fd, &st) != 0 || st.st_gid != existing.st_gid || !ReadAttributes(copy.Fd, given) ||
        given.count("system.posix_acl_access") != attributes.count("system.posix_acl_access"))
        mode &= 0400;
    if (!WriteAll(copy.Fd, old.constData(), old.size()) || ::fchmod(copy.Fd, mode) != 0 || ::fsync(copy.Fd) != 0 ||
        ::rename(path.constData(), keptPath.constData()) != 0) {
        reason = SystemErrorText(errno);
        ::unlink(path.constData());
        return false;
    }
    kept.Fd = copy.Release();
    return true;
}

// Why the user may not change an existing file, or empty when the system lets them. Only a
// refusal the user can do something about is answered; anything else is left to the write.
QString RefusalOf(const QByteArray& path, const struct stat& existing) {
    if (::access(path.constData(), W_OK) == 0) return {};
    const int error = errno;
    if (error != EACCES && error != EPERM) return {};
    if (error == EACCES && existing.st_uid != ::geteuid())
        return PlatformText(TPlatformText::FileOfAnotherUser).arg(UserName(existing.st_uid), SystemErrorText(error));
    return PlatformText(TPlatformText::FileReadOnly).arg(SystemErrorText(error));
}

// A file that cannot be replaced by a new one without losing something (its other names, its
// owner or group, its attributes) is rewritten where it is. No rename makes that atomic, so a
// whole copy of the old content is first kept beside it, synced, and removed only once the new
// content is synced: after a crash the copy is there to be offered back.
bool RewriteInPlace(const QByteArray& path, const QByteArray& folder, const QString& folderName, const QString& name,
                    const QByteArray& data, const TAttributes& attributes, QString& reason, TWriteFailure* failure) {
    TDescriptor file{::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY)};
    struct stat st {};
    if (file.Fd < 0 || ::fstat(file.Fd, &st) != 0) {
        reason = SystemErrorText(errno);
        return false;
    }
    QByteArray old;
    if (!ReadToEnd(file.Fd, st.st_size, kMaxReadFileSize, old, reason)) return false;
    // Room for the new data is asked for first, where the file system can promise it: a full
    // disk then stops the save before the file is touched.
    if (!data.isEmpty() && ::fallocate(file.Fd, FALLOC_FL_KEEP_SIZE, 0, data.size()) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS) {
        reason = SystemErrorText(errno);
        return false;
    }
    // A copy left by an earlier save cut short while the file was being written is the last
    // whole content: it stays the copy. One whose save got through is no longer needed.
    const QByteArray keptPath = KeptPath(folder, name, st.st_ino, Digest(data));
    TDescriptor kept;
    bool oldIsWhole = true;
    std::vector<QByteArray> spent;
    for (const TKeptCopy& earlier : KeptCopies(folder, st)) {
        QByteArray copied;
        QString ignored;
        TDescriptor held{TakeIdle(earlier.Path)};
        if (held.Fd < 0 || !ReadRegularFile(QFile::decodeName(earlier.Path), copied, ignored)) continue;
        if (oldIsWhole && copied != old && Digest(old) != earlier.Digest) {
            oldIsWhole = false;
            if (::rename(earlier.Path.constData(), keptPath.constData()) == 0) {
                kept.Fd = held.Release();
                continue;
            }
            oldIsWhole = true;
        }
        spent.push_back(earlier.Path);
    }
    if (oldIsWhole && !KeepCopy(keptPath, folder, folderName, name, old, st, attributes, kept, reason, failure))
        return false;
    SyncFolder(folder);
    for (const QByteArray& earlier : spent)
        if (earlier != keptPath) ::unlink(earlier.constData());
    SaveReached("before-write");

    const qsizetype half = data.size() / 2;
    auto put = [&](const QByteArray& bytes, bool watched) {
        if (::lseek(file.Fd, 0, SEEK_SET) != 0 || !WriteAll(file.Fd, bytes.constData(), watched ? half : 0)) return false;
        if (watched) SaveReached("half-written");
        return WriteAll(file.Fd, bytes.constData() + (watched ? half : 0), bytes.size() - (watched ? half : 0)) &&
               ::ftruncate(file.Fd, bytes.size()) == 0 && ::fsync(file.Fd) == 0;
    };
    if (!put(data, true)) {
        reason = SystemErrorText(errno);
        // The old data goes back into the room it had; the copy stays should that fail too.
        if (put(old, false) && oldIsWhole) ::unlink(keptPath.constData());
        return false;
    }
    SaveReached("written");
    ::unlink(keptPath.constData());
    SyncFolder(folder);
    return true;
}

// The file a name leads to: the name itself, or the file its symbolic links name in the end,
// whether that file is there or not.
bool LinkTarget(const QString& fileName, QString& target, QString& reason) {
    target = QDir::cleanPath(QDir(fileName).absolutePath());
    for (int hops = 0;; ++hops) {
        const QFileInfo info(target);
        if (!info.isSymLink()) return true;
        if (hops == 40) {
            reason = SystemErrorText(ELOOP);
            return false;
        }
        const QString named = info.symLinkTarget();
        if (named.isEmpty()) return true;
        target = QDir::cleanPath(named);
    }
}

}  // namespace

QString InterruptedSaveCopy(const QString& fileName) {
    QString target, reason;
    if (!LinkTarget(fileName, target, reason)) return {};
    const QByteArray path = QFile::encodeName(target);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    QStringList folders{QFileInfo(target).absolutePath()};
    if (const QString own = QFileInfo(fileName).absolutePath(); !SameFile(own, folders[0])) folders << own;
    QByteArray content;
    bool read = false;
    for (const QString& folder : folders)
        for (const TKeptCopy& kept : KeptCopies(QFile::encodeName(folder), st)) {
            // A save still running holds its copy.
            TDescriptor held{TakeIdle(kept.Path)};
            QByteArray copied;
            if (held.Fd < 0 || !ReadRegularFile(QFile::decodeName(kept.Path), copied, reason)) continue;
            // The file itself is read only when there is a copy to weigh against it.
            if (!read) {
                if (!ReadRegularFile(target, content, reason)) return {};
                read = true;
            }
            // The file holds one whole content, the old or the new: the copy is no longer needed.
            if (copied == content || Digest(content) == kept.Digest) {
                ::unlink(kept.Path.constData());
                continue;
            }
            return QFile::decodeName(kept.Path);
        }
    return {};
}

QString SystemErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

bool MakeFolderPath(const QString& folder, QString& reason) {
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    // Each folder from the top down: the first that is not there and cannot be made is named.
    for (qsizetype end = path.indexOf(u'/', 1); ; end = path.indexOf(u'/', end + 1)) {
        const QString step = end < 0 ? path : path.left(end);
        const QByteArray name = QFile::encodeName(step);
        if (::mkdir(name.constData(), 0700) != 0) {
            int error = errno;
            struct stat st {};
            if (error == EEXIST && ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode)) error = 0;
            else if (error == EEXIST) error = ENOTDIR;
            if (error != 0) {
                reason = PlatformText(TPlatformText::FolderCreateError).arg(step, SystemErrorText(error));
                return false;
            }
        }
        if (end < 0) return true;
    }
}

bool SameFile(const QString& a, const QString& b) {
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return a == b;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QFileInfo info(documents);
    return !documents.isEmpty() && info.isDir() && info.isWritable() ? documents : QDir::homePath();
}

bool ReadRegularFile(const QString& fileName, QByteArray& data, QString& reason, qint64 limit) {
    data.clear();
    // Opened without waiting, so a named pipe with no writer cannot block the open.
    TDescriptor file{::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.Fd < 0) {
        reason = SystemErrorText(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(file.Fd, &st) != 0) {
        reason = SystemErrorText(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        reason = PlatformText(TPlatformText::FileIsFolder);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = PlatformText(TPlatformText::FileNotRegular);
        return false;
    }
    if (st.st_size > limit) {
        reason = PlatformText(TPlatformText::FileTooLarge).arg(SizeText(limit));
        return false;
    }
    ::fcntl(file.Fd, F_SETFL, ::fcntl(file.Fd, F_GETFL) & ~O_NONBLOCK);
    return ReadToEnd(file.Fd, st.st_size, limit, data, reason);
}

bool WriteFileAtomically(const QString& fileName, const QByteArray& data, QString& reason, TWriteFailure* failure,
                         TNewFile newFile) {
    if (failure) *failure = TWriteFailure::Other;
    QString target;
    if (!LinkTarget(fileName, target, reason)) return false;
    const QFileInfo targetInfo(target);
    if (targetInfo.isDir()) {
        reason = PlatformText(TPlatformText::FileIsFolder);
        return false;
    }
    const QString folderName = targetInfo.absolutePath(), name = targetInfo.fileName();
    const QByteArray targetPath = QFile::encodeName(target), folderPath = QFile::encodeName(folderName);
    struct stat existing {};
    const bool exists = ::stat(targetPath.constData(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        reason = PlatformText(TPlatformText::FileNotRegular);
        return false;
    }
    // A symbolic link that names no file yet: the file is made where the link says.
    if (!exists && target != QDir::cleanPath(QDir(fileName).absolutePath()) && !QFileInfo(folderName).isDir()) {
        reason = PlatformText(TPlatformText::LinkTargetFolderMissing).arg(target, SystemErrorText(ENOENT));
        return false;
    }
    // The rename below asks only the folder: the file's own permissions are asked here.
    TAttributes attributes;
    bool inPlace = false;
    if (exists) {
        reason = RefusalOf(targetPath, existing);
        if (!reason.isEmpty()) {
            if (failure) *failure = TWriteFailure::FileRefusesChanges;
            return false;
        }
        TDescriptor old{::open(targetPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
        inPlace = existing.st_nlink > 1 || old.Fd < 0 || !ReadAttributes(old.Fd, attributes);
    }

    if (!inPlace) {
        QByteArray tempPath = ScratchPath(folderPath, name);
        TDescriptor temp{MakeScratch(tempPath, folderName, reason, failure)};
        if (temp.Fd < 0) return false;
        auto fail = [&] {
            reason = SystemErrorText(errno);
            ::unlink(tempPath.constData());
            return false;
        };
        // The new file takes the old one's owner and group where the system lets the program give
        // them (root may; a user may give a group of theirs), its attributes, then its permissions,
        // which a change of owner could have taken bits from; a new file gets the usual ones.
        // Whatever of that cannot be given, the file is written where it is instead.
        if (exists && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) &&
            ::fchown(temp.Fd, existing.st_uid, existing.st_gid) != 0)
            (void)::fchown(temp.Fd, static_cast<uid_t>(-1), existing.st_gid);
        if (exists) WriteAttributes(temp.Fd, attributes);
        const mode_t mode = exists ? (existing.st_mode & 07777)
                                   : newFile == TNewFile::Private ? 0600 : (0666 & ~CurrentUmask());
        if (::fchmod(temp.Fd, mode) != 0) return fail();
        if (exists && !Keeps(temp.Fd, existing, attributes)) {
            ::unlink(tempPath.constData());
            inPlace = true;
        } else {
            SaveReached("before-write");
            const qsizetype half = data.size() / 2;
            if (!WriteAll(temp.Fd, data.constData(), half)) return fail();
            SaveReached("half-written");
            // Writing took the set-group-ID bit away: it goes back.
            if (!WriteAll(temp.Fd, data.constData() + half, data.size() - half) || ::fchmod(temp.Fd, mode) != 0)
                return fail();
            // Only what reached the disk may replace the old file.
            if (::fsync(temp.Fd) != 0) return fail();
            SaveReached("written");
            if (::rename(tempPath.constData(), targetPath.constData()) != 0) {
                const int error = errno;
                ::unlink(tempPath.constData());
                reason = SystemErrorText(error);
                return false;
            }
            // The rename itself is made durable as far as the folder allows.
            SyncFolder(folderPath);
            if (exists)
                for (const TKeptCopy& kept : KeptCopies(folderPath, existing)) ::unlink(kept.Path.constData());
        }
    }
    if (inPlace && !RewriteInPlace(targetPath, folderPath, folderName, name, data, attributes, reason, failure))
        return false;
    RemoveLeftScratches(folderPath, name);
    return true;
}
