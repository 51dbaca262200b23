#pragma once
// Whole-file reading and writing for every reader and writer of the program. A write reaches
// the disk in full or not at all; a read takes only regular files of a sane size, so a pipe
// or a device never hangs the program or eats its memory. Failures give the system's reason.

#include <QByteArray>
#include <QString>

// Files above this size are refused by every reader of the program.
inline constexpr qint64 kMaxReadFileSize = qint64(256) * 1024 * 1024;

// Reads the whole of a regular file. On failure returns false with the reason (the system's
// own text, or why the file is not taken) and leaves data empty.
bool ReadRegularFile(const QString& fileName, QByteArray& data, QString& reason,
                     qint64 limit = kMaxReadFileSize);

// What stopped a write, where the user can do something about it.
enum class TWriteFailure {
    Other,
    FolderRefusesNewFiles,  // the folder lets no new file be made in it, the scratch file included
    FileRefusesChanges,     // the file is read-only or another user's: another file can take the data
};

// Who may read a file a write makes: everyone the umask lets (a document, an export), or the
// user alone (0600: settings, which hold the user's name and address).
enum class TNewFile { Usual, Private };

// Replaces the file with data. On failure returns false with the system's reason and the old
// file is left as it was, byte for byte. Only a file the user may write is replaced. The data is
// written to a scratch file beside it (".name.dq-XXXXXX"), flushed to the disk and renamed over
// it where the new file can be given all the old one had: owner, group, permission bits, access
// list and extended attributes. A file with several names (hard links), or one whose owner,
// group or attributes the user cannot give a new file, is rewritten where it is instead: a whole
// copy of the old content is first kept beside it (".name.dq-old-..."), synced, and removed only
// once the new content is synced, so that a crash never leaves a name with no whole document.
// A symbolic link keeps pointing at the file it names, and a link to a file not yet there makes
// that file. A successful save removes the scratch files earlier saves of the file left.
// A test can stop a save at a moment of its own to kill it there: QUARZENO_SAVE_STOP_AT names
// it ("before-write", "half-written", "written"), and the saving process stops itself there.
// A file made new is as newFile says.
bool WriteFileAtomically(const QString& fileName, const QByteArray& data, QString& reason,
                         TWriteFailure* failure = nullptr, TNewFile newFile = TNewFile::Usual);

// The old content a save written in place kept aside and did not live to remove, while the file
// holds neither that content nor the one the save was writing (it was cut short in the middle).
// Empty when there is none; a copy no longer needed (the file holds a whole content) is removed.
QString InterruptedSaveCopy(const QString& fileName);

// Makes a folder and whatever folders above it are missing, each private to the user (0700, as
// the desktop asks of the folders an application makes); folders already there are left as they
// are. On failure returns false with the folder that could not be made and the system's reason.
bool MakeFolderPath(const QString& folder, QString& reason);

// True when both names lead to one file (one device and inode), whatever links or spellings of
// its folders they go through. A name that leads to no file is only the same as itself.
bool SameFile(const QString& a, const QString& b);

// The system's text for an errno value ("No space left on device").
QString SystemErrorText(int error);

// The user's documents folder, where the program's files and exports go and its file dialogs
// start: the desktop's documents folder when there is one the user may write in, else the home
// folder (never a temporary folder, which others may read and the next start empties).
QString DocumentsFolder();
