#include "fileio.h"
#include "platformtexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <vector>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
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

// The scratch file's path: beside the target, hidden, named after it with six characters the
// system fills in. A name as long as the folder takes is cut (never inside a character) so that
// the scratch name fits too.
QByteArray ScratchPath(const QString& folder, const QString& name) {
    const QByteArray dir = QFile::encodeName(folder);
    const long longest = ::pathconf(dir.constData(), _PC_NAME_MAX);
    QByteArray base = QFile::encodeName(name);
    const qsizetype room = (longest > 0 ? longest : NAME_MAX) - qsizetype(sizeof(".") - 1 + sizeof(".XXXXXX") - 1);
    if (base.size() > room) {
        qsizetype cut = std::max<qsizetype>(room, 0);
        while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
        base.truncate(cut);
    }
    return dir + "/." + base + ".XXXXXX";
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

// A file with several names cannot be replaced without parting them: it is rewritten where it is.
// No rename can make that atomic, so the old data is kept to be put back should the write fail.
bool RewriteInPlace(const QByteArray& path, const QByteArray& data, QString& reason) {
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
    auto put = [&](const QByteArray& bytes) {
        return ::lseek(file.Fd, 0, SEEK_SET) == 0 && WriteAll(file.Fd, bytes.constData(), bytes.size()) &&
               ::ftruncate(file.Fd, bytes.size()) == 0 && ::fsync(file.Fd) == 0;
    };
    if (put(data)) return true;
    reason = SystemErrorText(errno);
    // The old data goes back into the room it had.
    put(old);
    return false;
}

}  // namespace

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
    QString target = fileName;
    const QFileInfo info(fileName);
    if (info.isSymLink() && info.exists()) target = info.canonicalFilePath();
    const QFileInfo targetInfo(target);
    if (targetInfo.isDir()) {
        reason = PlatformText(TPlatformText::FileIsFolder);
        return false;
    }
    const QByteArray targetPath = QFile::encodeName(target);
    struct stat existing {};
    const bool exists = ::stat(targetPath.constData(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        reason = PlatformText(TPlatformText::FileNotRegular);
        return false;
    }
    // The rename below asks only the folder: the file's own permissions are asked here.
    if (exists) {
        reason = RefusalOf(targetPath, existing);
        if (!reason.isEmpty()) {
            if (failure) *failure = TWriteFailure::FileRefusesChanges;
            return false;
        }
        if (existing.st_nlink > 1) return RewriteInPlace(targetPath, data, reason);
    }

    QByteArray tempPath = ScratchPath(targetInfo.absolutePath(), targetInfo.fileName());
    TDescriptor temp{::mkostemp(tempPath.data(), O_CLOEXEC)};
    if (temp.Fd < 0) {
        const int error = errno;
        // The file itself may well be writable: the folder is what says no.
        if (error == EACCES || error == EPERM || error == EROFS) {
            reason = PlatformText(TPlatformText::FolderRefusesNewFiles).arg(targetInfo.absolutePath(), SystemErrorText(error));
            if (failure) *failure = TWriteFailure::FolderRefusesNewFiles;
        } else {
            reason = SystemErrorText(error);
        }
        return false;
    }
    auto fail = [&] {
        reason = SystemErrorText(errno);
        ::close(temp.Release());
        ::unlink(tempPath.constData());
        return false;
    };
    // The new file keeps the old one's owner and group where the system lets the program give
    // them (root may; a user may keep a group of theirs), then its permissions, which a change
    // of owner could have taken bits from; a new file gets the usual ones.
    if (exists && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) &&
        ::fchown(temp.Fd, existing.st_uid, existing.st_gid) != 0)
        (void)::fchown(temp.Fd, static_cast<uid_t>(-1), existing.st_gid);
    const mode_t mode = exists ? (existing.st_mode & 07777) : newFile == TNewFile::Private ? 0600 : (0666 & ~CurrentUmask());
    if (::fchmod(temp.Fd, mode) != 0) return fail();
    if (!WriteAll(temp.Fd, data.constData(), data.size())) return fail();
    // Only what reached the disk may replace the old file.
    if (::fsync(temp.Fd) != 0) return fail();
    if (::close(temp.Release()) != 0) {
        reason = SystemErrorText(errno);
        ::unlink(tempPath.constData());
        return false;
    }
    if (::rename(tempPath.constData(), targetPath.constData()) != 0) {
        const int error = errno;
        ::unlink(tempPath.constData());
        // A shared folder with the sticky bit lets only a file's owner replace it, whatever the
        // file's own permissions say.
        struct stat folder {};
        if ((error == EPERM || error == EACCES) && exists && existing.st_uid != ::geteuid() &&
            ::stat(QFile::encodeName(targetInfo.absolutePath()).constData(), &folder) == 0 && (folder.st_mode & S_ISVTX)) {
            reason = PlatformText(TPlatformText::FolderKeepsOthersFiles)
                         .arg(targetInfo.absolutePath(), UserName(existing.st_uid), SystemErrorText(error));
            if (failure) *failure = TWriteFailure::FileRefusesChanges;
        } else {
            reason = SystemErrorText(error);
        }
        return false;
    }
    // The rename itself is made durable as far as the folder allows.
    TDescriptor folder{::open(QFile::encodeName(targetInfo.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.Fd >= 0) ::fsync(folder.Fd);
    return true;
}
