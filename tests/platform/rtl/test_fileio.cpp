#include "platform/rtl/fileio.h"
#include "filesizelimit.h"
#include "folderrefusingnewfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void Put(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Bytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

mode_t Mode(const QString& file) {
    struct stat st {};
    ::stat(QFile::encodeName(file).constData(), &st);
    return st.st_mode & 0777;
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

TEST(FileRead, OnlyRegularFilesOfASaneSizeAreRead) {
    QTemporaryDir dir;
    const QString regular = dir.filePath("dados.cds");
    Put(regular, "conteúdo");
    const QString pipe = dir.filePath("tubo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString big = dir.filePath("grande");
    Put(big, QByteArray(101, 'x'));
    struct Case {
        const char* name;
        QString file;
        qint64 limit;
        const char* reason;  // nullptr: read
    };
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
            TFileSizeLimit limit(static_cast<rlim_t>(size / 2));
            written = WriteFileAtomically(file, QByteArray(size, 'n'), reason);
        }
        EXPECT_FALSE(written);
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
        if (!refusing.Ready()) GTEST_SKIP() << "no way here to make a folder refuse new files";
        SCOPED_TRACE(TFolderRefusingNewFiles::How());
        ASSERT_TRUE(QFileInfo(file).isWritable());
        written = WriteFileAtomically(file, "new", reason, &failure);
        EXPECT_EQ(Entries(folder), QStringList{"mine.qzl"});
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(failure, TWriteFailure::FolderRefusesNewFiles);
    const QString why = SystemErrorText(::geteuid() != 0 ? EACCES : EPERM);
    EXPECT_EQ(reason, QStringLiteral("the folder \"%1\" does not let the program create the file it writes through (%2)")
                          .arg(folder, why));
    EXPECT_EQ(Bytes(file), "old");
    // Any other failure is not laid at the folder's door.
    Put(file, "old");
    {
        TFileSizeLimit limit(1);
        EXPECT_FALSE(WriteFileAtomically(file, "much more than one byte", reason, &failure));
    }
    EXPECT_EQ(failure, TWriteFailure::Other);
}

TEST(FileWrite, AWrittenFileKeepsWhatTheOldOneHad) {
    QTemporaryDir dir;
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
    EXPECT_FALSE(WriteFileAtomically(dir.path(), "x", reason));
    EXPECT_EQ(reason, "it is a folder");
    EXPECT_FALSE(WriteFileAtomically(dir.filePath("sem/pasta.txt"), "x", reason));
    EXPECT_EQ(reason, SystemErrorText(ENOENT));
    ::umask(savedUmask);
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
    for (const Case& c : cases) EXPECT_EQ(SameFile(a, c.other), c.same) << c.other.toStdString();
    EXPECT_TRUE(SameFile(nada, nada));
    EXPECT_FALSE(SameFile(nada, dir.path() + "/./nada.txt"));
}

TEST(FolderMaking, MissingFoldersAreMadeAndTheOneThatCannotBeIsNamed) {
    QTemporaryDir dir;
    const QString base = dir.path();
    Put(dir.filePath("ficheiro"), "x");
    QString reason;
    EXPECT_TRUE(MakeFolderPath(base + "/a/b/c", reason)) << reason.toStdString();
    EXPECT_TRUE(QFileInfo(base + "/a/b/c").isDir());
    EXPECT_TRUE(MakeFolderPath(base + "/a/b/c", reason));  // already there
    EXPECT_FALSE(MakeFolderPath(base + "/ficheiro/d", reason));
    EXPECT_EQ(reason, QStringLiteral("the folder \"%1\" cannot be created: %2").arg(base + "/ficheiro", SystemErrorText(ENOTDIR)));
    {
        TFolderRefusingNewFiles refusing(base + "/a");
        if (!refusing.Ready()) GTEST_SKIP() << "no way here to make a folder refuse new files";
        EXPECT_TRUE(MakeFolderPath(base + "/a/b", reason));
        EXPECT_FALSE(MakeFolderPath(base + "/a/e/f", reason));
        EXPECT_EQ(reason, QStringLiteral("the folder \"%1\" cannot be created: %2")
                              .arg(base + "/a/e", SystemErrorText(::geteuid() != 0 ? EACCES : EPERM)));
    }
    EXPECT_FALSE(QFileInfo(base + "/a/e").exists());
}
