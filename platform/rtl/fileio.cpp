#include "fileio.h"
#include "platformtexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
        if (::mkdir(name.constData(), 0777) != 0) {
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
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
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
    // The file may grow while it is read: the limit holds for what is read, not for its size.
    QByteArray buffer;
    buffer.resize(static_cast<qsizetype>(st.st_size) + 1);
    qint64 used = 0;
    for (;;) {
        if (used == buffer.size()) {
            if (used > limit) {
                reason = PlatformText(TPlatformText::FileTooLarge).arg(SizeText(limit));
                return false;
            }
            buffer.resize(static_cast<qsizetype>(std::min<qint64>(limit + 1, used * 2 + 4096)));
        }
        const ssize_t n = ::read(file.Fd, buffer.data() + used, static_cast<size_t>(buffer.size() - used));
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

bool WriteFileAtomically(const QString& fileName, const QByteArray& data, QString& reason, TWriteFailure* failure) {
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

    QByteArray tempPath = QFile::encodeName(targetInfo.absolutePath() + QStringLiteral("/.") +
                                            targetInfo.fileName() + QStringLiteral(".XXXXXX"));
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
    // The new file keeps the old one's permissions; a new one gets the usual ones.
    const mode_t mode = exists ? (existing.st_mode & 07777) : (0666 & ~CurrentUmask());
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
        reason = SystemErrorText(errno);
        ::unlink(tempPath.constData());
        return false;
    }
    // The rename itself is made durable as far as the folder allows.
    TDescriptor folder{::open(QFile::encodeName(targetInfo.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.Fd >= 0) ::fsync(folder.Fd);
    return true;
}
