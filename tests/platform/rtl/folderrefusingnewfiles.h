#pragma once
// While it lives, a folder lets no new file be made in it, while the files already there stay
// writable: for a user, its write permission is taken away (mode 0555); root passes over that,
// so for root the folder is made immutable instead, where its file system allows it.

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

class TFolderRefusingNewFiles {
public:
    explicit TFolderRefusingNewFiles(const QString& folder) : FFolder(QFile::encodeName(folder)) {
        if (::geteuid() != 0) {
            FReady = ::chmod(FFolder.constData(), 0555) == 0;
            return;
        }
        const int fd = ::open(FFolder.constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            FImmutable = FReady = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
    }
    ~TFolderRefusingNewFiles() {
        if (!FImmutable) {
            ::chmod(FFolder.constData(), 0755);
            return;
        }
        const int fd = ::open(FFolder.constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0) ::close(fd);
    }
    TFolderRefusingNewFiles(const TFolderRefusingNewFiles&) = delete;
    TFolderRefusingNewFiles& operator=(const TFolderRefusingNewFiles&) = delete;

    // False when neither way is open here (root on a file system without the immutable flag).
    bool Ready() const { return FReady; }
    // What the system says to a new file in it.
    static const char* How() { return ::geteuid() != 0 ? "mode 0555" : "immutable (as root)"; }

private:
    QByteArray FFolder;
    bool FReady = false;
    bool FImmutable = false;
};
