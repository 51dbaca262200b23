/*
 * Tests the file helpers. ReadRegularFile reads only regular files up to a size limit.
 * WriteFileAtomically reports whether a save was written or refused, with a reason and a
 * TWriteFailure class. SameFile and MakeFolderPath are tested as well. The save tests check that a
 * failure leaves the old content and no leftover entry in the folder, and that a success keeps the
 * permissions, owner, group, links and inode of the file it replaces. Some cases need a second
 * account or root through TOrdinaryUser, or a folder set up by TFolderRefusingNewFiles, and they
 * skip when that cannot be arranged.
 */
#include "platform/rtl/fileio.h"
#include "filesizelimit.h"
#include "folderrefusingnewfiles.h"
#include "ordinaryuser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ASSERT_TRUE here ends only this helper, not the calling test.
void Put(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Bytes(const QString& file) {
    QFile f(file);
    // A file that cannot be opened reads as "<missing>", which no expected content equals.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Follows links, as stat does, and keeps only the permission bits.
mode_t Mode(const QString& file) {
    struct stat st {};
    ::stat(QFile::encodeName(file).constData(), &st);
    return st.st_mode & 0777;
}

QStringList Entries(const QString& folder) {
    // Hidden names are listed too, so a leftover scratch file that starts with a dot shows up;
    // sorting by name keeps the comparisons stable.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

struct stat Status(const QString& file) {
    // lstat describes a link itself rather than its target.
    struct stat st {};
    ::lstat(QFile::encodeName(file).constData(), &st);
    return st;
}

void SetMode(const QString& file, mode_t mode) { ::chmod(QFile::encodeName(file).constData(), mode); }

// A write's outcome as one text, so that it can come back from the user's child process.
QString Written(const QString& file, const QByteArray& data) {
    QString reason;
    TWriteFailure failure = TWriteFailure::Other;
    // failure starts as Other. On success it comes back as 0 with an empty reason, which is why a
    // success reads "written 0 ".
    const bool written = WriteFileAtomically(file, data, reason, &failure);
    return QStringLiteral("%1 %2 %3").arg(written ? "written" : "refused").arg(int(failure)).arg(reason);
}

}  // namespace

TEST(FileRead, OnlyRegularFilesOfASaneSizeAreRead) {
    QTemporaryDir dir;
    const QString regular = dir.filePath("dados.cds");
    Put(regular, "conteúdo");
    const QString pipe = dir.filePath("tubo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString big = dir.filePath("grande");
    // 101 bytes, so the cases below can sit exactly at the limit and just over it.
    Put(big, QByteArray(101, 'x'));
    struct Case {
        const char* name;
        QString file;
        qint64 limit;
        const char* reason;  // nullptr: read
    };
    // The limit is inclusive: 101 bytes are read under a limit of 101 and refused under 100.
    const Case cases[] = {
        {"a regular file", regular, kMaxReadFileSize, nullptr},
        {"a file right at the limit", big, 101, nullptr},
        {"a file over the limit", big, 100, "it is larger than 100 bytes"},
        {"a named pipe with no writer, which would block", pipe, kMaxReadFileSize, "it is not a regular file"},
        {"an endless device, which would fill the memory", "/dev/zero", kMaxReadFileSize, "it is not a regular file"},
        {"a folder", dir.path(), kMaxReadFileSize, "it is a folder"},
        {"a file that is not there", dir.filePath("nada"), kMaxReadFileSize, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // data starts non-empty, so a refusal can be seen to empty it and a read to replace it.
        QByteArray data("old");
        QString reason;
        const bool read = ReadRegularFile(c.file, data, reason, c.limit);
        EXPECT_EQ(read, c.reason == nullptr);
        if (c.reason) {
            EXPECT_EQ(reason, QString::fromUtf8(c.reason));
            EXPECT_TRUE(data.isEmpty());
        } else {
            EXPECT_EQ(data, Bytes(c.file));
        }
    }
    EXPECT_EQ(kMaxReadFileSize, 256 * 1024 * 1024);
    QString reason;
    QByteArray data;
    // A limit that is a whole number of mebibytes is worded in MiB rather than in bytes.
    Put(big, QByteArray(16 * 1024 * 1024 + 1, 'x'));
    EXPECT_FALSE(ReadRegularFile(big, data, reason, 16 * 1024 * 1024));
    EXPECT_EQ(reason, "it is larger than 16 MiB");
}

TEST(FileWrite, AFailedWriteLeavesTheOldFileAndNoScratch) {
    // Below and above the size that a buffered writer keeps in memory before writing.
    for (const int size : {100, 4000, 40 * 1024}) {
        SCOPED_TRACE(size);
        QTemporaryDir dir;
        const QString file = dir.filePath("calculo.qzl");
        const QByteArray old = "<DATAPACKET>old</DATAPACKET>";
        Put(file, old);
        QString reason;
        bool written = true;
        {
            // The limit is half the data, so the save fails partway with EFBIG; the file must
            // still hold the old bytes, and the folder only its one file.
            TFileSizeLimit limit(static_cast<rlim_t>(size / 2));
            written = WriteFileAtomically(file, QByteArray(size, 'n'), reason);
        }
        EXPECT_FALSE(written);
        // The reason is the system's own text for EFBIG, not a generic one.
        EXPECT_EQ(reason, SystemErrorText(EFBIG));
        EXPECT_NE(reason, "Unknown error");
        EXPECT_EQ(Bytes(file), old);
        EXPECT_EQ(Entries(dir.path()), QStringList{"calculo.qzl"});
    }
}

TEST(FileWrite, AFolderThatRefusesNewFilesIsNamedAndNothingIsWritten) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("obra"), file = dir.filePath("obra/mine.qzl");
    ASSERT_TRUE(QDir(dir.path()).mkdir("obra"));
    Put(file, "old");
    QString reason;
    TWriteFailure failure = TWriteFailure::Other;
    bool written = true;
    {
        TFolderRefusingNewFiles refusing(folder);
        // GTEST_SKIP returns from the test, so nothing after this line runs when the folder cannot
        // be prepared.
        if (!refusing.Ready()) GTEST_SKIP() << "no way here to make a folder refuse new files";
        SCOPED_TRACE(TFolderRefusingNewFiles::How());
        // The file itself stays writable, so the refusal can only come from the folder.
        ASSERT_TRUE(QFileInfo(file).isWritable());
        written = WriteFileAtomically(file, "new", reason, &failure);
        // Checked while the folder still refuses: the save added no entry.
        EXPECT_EQ(Entries(folder), QStringList{"mine.qzl"});
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(failure, TWriteFailure::FolderRefusesNewFiles);
    // Root is refused with EPERM and an ordinary user with EACCES, so the expected text follows
    // the effective user.
    const QString why = SystemErrorText(::geteuid() != 0 ? EACCES : EPERM);
    EXPECT_EQ(reason, QStringLiteral("the folder \"%1\" does not let the program create the file it writes through (%2)")
                          .arg(folder, why));
    EXPECT_EQ(Bytes(file), "old");
    // Any other failure is not laid at the folder's door.
    Put(file, "old");
    {
        // With a one-byte limit the save fails for another reason, and failure must say Other.
        TFileSizeLimit limit(1);
        EXPECT_FALSE(WriteFileAtomically(file, "much more than one byte", reason, &failure));
    }
    EXPECT_EQ(failure, TWriteFailure::Other);
}

TEST(FileWrite, AWrittenFileKeepsWhatTheOldOneHad) {
    QTemporaryDir dir;
    // With umask 022, a new file gets 0666 minus 022, which is 0644; the old mask is put back at
    // the end.
    const mode_t savedUmask = ::umask(022);
    struct Case {
        const char* name;
        std::function<QString()> prepare;  // returns the name to write to
        std::function<void(const QString&)> check;
    };
    const Case cases[] = {
        {"a new file follows the user's umask",
         [&] { return dir.filePath("novo.txt"); },
         [](const QString& f) { EXPECT_EQ(Mode(f), 0644u); }},
        {"an existing file keeps its permissions",
         [&] {
             const QString f = dir.filePath("privado.txt");
             Put(f, "old");
             ::chmod(QFile::encodeName(f).constData(), 0600);
             return f;
         },
         [](const QString& f) { EXPECT_EQ(Mode(f), 0600u); }},
        {"a link keeps pointing at the file it names",
         [&] {
             const QString target = dir.filePath("alvo.txt");
             Put(target, "old");
             // atalho.txt becomes a symbolic link to alvo.txt, and the save goes through it.
             QFile::link(target, dir.filePath("atalho.txt"));
             return dir.filePath("atalho.txt");
         },
         [&](const QString& f) {
             EXPECT_TRUE(QFileInfo(f).isSymLink());
             EXPECT_EQ(Bytes(dir.filePath("alvo.txt")), "new");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = c.prepare();
        QString reason;
        ASSERT_TRUE(WriteFileAtomically(file, "new", reason)) << reason.toStdString();
        EXPECT_EQ(Bytes(file), "new");
        c.check(file);
    }
    QString reason;
    // A folder is refused with its own wording, and a missing parent folder with the system's
    // ENOENT text.
    EXPECT_FALSE(WriteFileAtomically(dir.path(), "x", reason));
    EXPECT_EQ(reason, "it is a folder");
    EXPECT_FALSE(WriteFileAtomically(dir.filePath("sem/pasta.txt"), "x", reason));
    EXPECT_EQ(reason, SystemErrorText(ENOENT));
    ::umask(savedUmask);
}

// The rename of the scratch file asks only the folder: the file's own word must be asked too.
TEST(FileWrite, AsAUserOnlyAFileTheUserMayWriteIsReplaced) {
    TOrdinaryUser user;
    ASSERT_TRUE(user.Ready());
    QTemporaryDir dir;
    ASSERT_TRUE(user.Own(dir.path()));  // the user's own folder
    const QString shared = dir.filePath("partilha");
    ASSERT_TRUE(QDir(dir.path()).mkdir("partilha"));
    // 01777 lets everyone create files, but the sticky bit lets only a file's owner rename or
    // delete it there.
    SetMode(shared, 01777);  // a folder all may write in, where each file is its owner's
    const QString denied = SystemErrorText(EACCES);
    // The failure class as the number that Written() prints.
    const int refused = int(TWriteFailure::FileRefusesChanges);
    struct Case {
        const char* name;
        QString file;
        mode_t mode;
        bool users;        // else root's (another user's)
        QString expected;  // Written()'s answer
    };
    const Case cases[] = {
        {"the user's file keeps its permissions", dir.filePath("meu.qzl"), 0640, true, "written 0 "},
        {"the user's read-only file", dir.filePath("protegido.qzl"), 0444, true,
         QStringLiteral("refused %1 the file is read-only (%2)").arg(refused).arg(denied)},
        {"another user's file in the user's folder", dir.filePath("alheio.qzl"), 0644, false,
         QStringLiteral("refused %1 the file belongs to the user \"root\" and does not let others change it (%2)")
             .arg(refused)
             .arg(denied)},
        // The folder lets only the owner replace it, but all may write it: it is written where it is.
        {"another user's file that all may write, in a folder with the sticky bit", shared + "/comum.qzl", 0666, false,
         "written 0 "},
        {"the user's file in that folder", shared + "/minha.qzl", 0600, true, "written 0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files owned by root can be set up only when the test may give files away; otherwise
        // these cases are reported and skipped.
        if (!c.users && !TOrdinaryUser::CanMakeOthersFiles()) {
            std::printf("skipped as an ordinary user: %s\n", c.name);
            continue;
        }
        Put(c.file, "old");
        SetMode(c.file, c.mode);
        if (c.users) {
            ASSERT_TRUE(user.Own(c.file));
        }
        const struct stat before = Status(c.file);
        // Written runs through user.Run, so its answer comes back as the one text it builds.
        EXPECT_EQ(user.Run([&] { return Written(c.file, "new"); }), c.expected);
        const struct stat after = Status(c.file);
        EXPECT_EQ(Bytes(c.file), c.expected.startsWith("written") ? "new" : "old");
        // 07777 also keeps the set-id and sticky bits, so those must survive too.
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
    }
    // No scratch file stays behind, whatever the outcome.
    for (const QString& entry : Entries(dir.path()) + Entries(shared))
        EXPECT_FALSE(entry.startsWith('.')) << entry.toStdString();
}

// Root may write any file: a read-only one is replaced, and the new one is given back to the
// file's owner and group with the permissions it had.
TEST(FileWrite, AsRootAFileOfAUserStaysTheirs) {
    if (!TOrdinaryUser::Root()) GTEST_SKIP() << "only root writes a file that is not its own";
    TOrdinaryUser user;
    ASSERT_TRUE(user.Ready());
    QTemporaryDir dir;
    // 0444 is read-only even to its owner, and 02755 carries the set-group-id bit, which must also
    // come back.
    for (const mode_t mode : {mode_t(0444), mode_t(0640), mode_t(02755)}) {
        SCOPED_TRACE(mode);
        const QString file = dir.filePath(QStringLiteral("doc%1.qzl").arg(mode, 0, 8));
        Put(file, "old");
        ASSERT_TRUE(user.Own(file));
        SetMode(file, mode);
        EXPECT_EQ(Written(file, "new"), "written 0 ");
        EXPECT_EQ(Bytes(file), "new");
        const struct stat after = Status(file);
        EXPECT_EQ(after.st_mode & 07777, mode);
        EXPECT_EQ(after.st_uid, user.Uid());
        EXPECT_EQ(after.st_gid, user.Gid());
    }
}

// A file with several names is one file: a save through any of them reaches all, a symbolic
// link stays a link to it, and a failed save leaves the old content under every name.
TEST(FileWrite, EveryNameOfAFileSeesWhatASaveWrote) {
    QTemporaryDir dir;
    // hard is a second name for the same inode, symbolic points at file, and viaFolder reaches it
    // through pasta, which is a link to the folder itself.
    const QString file = dir.filePath("obra.qzl"), hard = dir.filePath("outro nome.qzl"),
                  symbolic = dir.filePath("atalho.qzl"), viaFolder = dir.filePath("pasta/obra.qzl");
    Put(file, "the first content");
    SetMode(file, 0640);
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(hard).constData()), 0);
    ASSERT_TRUE(QFile::link(file, symbolic));
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath("pasta")));
    // The inode and a link count of 2 must hold after every save, so a save keeps the existing
    // file rather than putting a new one under a single name.
    const ino_t inode = Status(file).st_ino;
    const QStringList names = {file, hard, symbolic, viaFolder};
    int round = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray content = QStringLiteral("content %1 written through %2").arg(++round).arg(name).toUtf8();
        QString reason;
        ASSERT_TRUE(WriteFileAtomically(name, content, reason)) << reason.toStdString();
        for (const QString& other : names) EXPECT_EQ(Bytes(other), content) << other.toStdString();
        EXPECT_TRUE(QFileInfo(symbolic).isSymLink());
        EXPECT_EQ(Status(file).st_ino, inode);
        EXPECT_EQ(Status(file).st_nlink, 2u);
        EXPECT_EQ(Mode(file), 0640u);
        // Shorter, then longer, the file holds exactly what was written.
        const QByteArray shorter = content.left(5);
        // Shrinking must cut the file, so the hard link then holds just five bytes.
        ASSERT_TRUE(WriteFileAtomically(name, shorter, reason));
        EXPECT_EQ(Bytes(hard), shorter);
        ASSERT_TRUE(WriteFileAtomically(name, content, reason));

        QString failed;
        {
            // A 1024-byte limit makes the 4000-byte save fail, and every name still shows the last
            // good content.
            TFileSizeLimit limit(1024);
            EXPECT_FALSE(WriteFileAtomically(name, QByteArray(4000, 'n'), failed));
        }
        EXPECT_EQ(failed, SystemErrorText(EFBIG));
        for (const QString& other : names) EXPECT_EQ(Bytes(other), content) << other.toStdString();
    }
    // Only the original names remain, with no scratch file.
    EXPECT_EQ(Entries(dir.path()), QStringList({"atalho.qzl", "obra.qzl", "outro nome.qzl", "pasta"}));
}

// The scratch file is named after the file: a name as long as the system takes must still
// leave room for it.
TEST(FileWrite, AnyNameTheSystemTakesCanBeSaved) {
    QTemporaryDir dir;
    // _PC_NAME_MAX is the longest name, in bytes, that this folder's file system takes.
    const long longest = ::pathconf(QFile::encodeName(dir.path()).constData(), _PC_NAME_MAX);
    ASSERT_GT(longest, 8);
    QStringList names;
    // Each name is exactly that many bytes: bytes - 4 letters plus the four bytes of ".qzl".
    for (const long bytes : {longest - 8, longest - 7, longest - 1, longest})
        names << QString(int(bytes) - 4, u'n') + ".qzl";
    // Characters of two bytes, where the scratch name must be cut between characters.
    const QString cedillas(int(longest - 5) / 2, u'ç');
    // With longest at 255, 125 cedillas take 250 bytes, one n brings the name to 251 bytes and
    // ".qzl" to 255, the full length.
    names << cedillas + QString(int(longest) - 4 - 2 * cedillas.size(), u'n') + ".qzl";
    for (const QString& name : names) {
        SCOPED_TRACE(QFile::encodeName(name).size());
        ASSERT_LE(QFile::encodeName(name).size(), longest);
        const QString file = dir.filePath(name);
        QString reason;
        EXPECT_TRUE(WriteFileAtomically(file, "new", reason)) << reason.toStdString();
        // Saving twice covers both a new file and one already there, and only the name itself may
        // remain afterwards.
        EXPECT_TRUE(WriteFileAtomically(file, "newer", reason)) << reason.toStdString();
        EXPECT_EQ(Bytes(file), "newer");
        EXPECT_EQ(Entries(dir.path()), QStringList{name});
        QFile::remove(file);
    }
    // A name the system does not take is refused in its words.
    QString reason;
    // A name one byte over the limit is refused with the system's ENAMETOOLONG text, and nothing
    // is created.
    EXPECT_FALSE(WriteFileAtomically(dir.filePath(QString(int(longest) + 1, u'n')), "new", reason));
    EXPECT_EQ(reason, SystemErrorText(ENAMETOOLONG));
    EXPECT_TRUE(Entries(dir.path()).isEmpty());
}

TEST(FileIdentity, OneFileWhateverItsNameAndNoFileOnlyByItsName) {
    QTemporaryDir dir;
    const QString a = dir.filePath("a.txt"), copia = dir.filePath("copia.txt"), nada = dir.filePath("nada.txt");
    Put(a, "a");
    Put(copia, "a");
    ASSERT_TRUE(QFile::link(a, dir.filePath("ligacao.txt")));
    ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(dir.filePath("dura.txt")).constData()), 0);
    struct Case {
        QString other;
        bool same;
    } cases[] = {
        {a, true},
        {dir.filePath("ligacao.txt"), true},
        {dir.filePath("dura.txt"), true},
        {dir.path() + "/./a.txt", true},
        {copia, false},  // the same bytes are not the same file
        {nada, false},
    };
    // A symbolic link, a hard link and a path with "./" all name the same file; a copy with equal
    // bytes does not.
    for (const Case& c : cases) EXPECT_EQ(SameFile(a, c.other), c.same) << c.other.toStdString();
    // A file that does not exist matches only the identical name text, so the same path spelt with
    // "./" is not the same file.
    EXPECT_TRUE(SameFile(nada, nada));
    EXPECT_FALSE(SameFile(nada, dir.path() + "/./nada.txt"));
}

TEST(FolderMaking, MissingFoldersAreMadeAndTheOneThatCannotBeIsNamed) {
    QTemporaryDir dir;
    const QString base = dir.path();
    Put(dir.filePath("ficheiro"), "x");
    QString reason;
    // Every missing folder on the path is made, and a path that is already there succeeds again.
    EXPECT_TRUE(MakeFolderPath(base + "/a/b/c", reason)) << reason.toStdString();
    EXPECT_TRUE(QFileInfo(base + "/a/b/c").isDir());
    EXPECT_TRUE(MakeFolderPath(base + "/a/b/c", reason));  // already there
    // ficheiro is a file, so it cannot serve as a folder, and the reason names it with ENOTDIR.
    EXPECT_FALSE(MakeFolderPath(base + "/ficheiro/d", reason));
    EXPECT_EQ(reason, QStringLiteral("the folder \"%1\" cannot be created: %2").arg(base + "/ficheiro", SystemErrorText(ENOTDIR)));
    {
        TFolderRefusingNewFiles refusing(base + "/a");
        if (!refusing.Ready()) GTEST_SKIP() << "no way here to make a folder refuse new files";
        // a/b already exists, so nothing has to be created inside the refusing folder and the call
        // succeeds.
        EXPECT_TRUE(MakeFolderPath(base + "/a/b", reason));
        // a/e would have to be created inside the refusing a, so the call fails and a/e is the
        // folder named, with EPERM under root and EACCES otherwise.
        EXPECT_FALSE(MakeFolderPath(base + "/a/e/f", reason));
        EXPECT_EQ(reason, QStringLiteral("the folder \"%1\" cannot be created: %2")
                              .arg(base + "/a/e", SystemErrorText(::geteuid() != 0 ? EACCES : EPERM)));
    }
    // The failed call left no part of the path behind.
    EXPECT_FALSE(QFileInfo(base + "/a/e").exists());
}
