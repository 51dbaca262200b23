#pragma once
// Runs a piece of work as an ordinary user, so that what the system refuses a user is tried
// even where the tests run as root (as CI does): root forks a child that takes the identity of
// the user "nobody" and runs the work there; an ordinary user runs it in place. The work answers
// with a text, which comes back through a pipe. It must not use the test's assertions: in a
// child they would be lost.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <vector>
#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

class TOrdinaryUser {
public:
    TOrdinaryUser() {
        if (!Root()) {
            FUid = ::geteuid();
            FGid = ::getegid();
            FReady = true;
        } else if (const passwd* p = ::getpwnam("nobody")) {
            FUid = p->pw_uid;
            FGid = p->pw_gid;
            FReady = FUid != 0;
        }
    }

    // A user of the given ids and groups, whom only root can become (Ready() is false for
    // anyone else); the system need not know them.
    TOrdinaryUser(uid_t uid, gid_t gid, std::vector<gid_t> groups)
        : FUid(uid), FGid(gid), FGroups(std::move(groups)), FReady(Root() && uid != 0) {}

    // False where root finds no ordinary user to become.
    bool Ready() const { return FReady; }
    static bool Root() { return ::geteuid() == 0; }
    // Only root can leave a file that belongs to someone else than the user.
    static bool CanMakeOthersFiles() { return Root(); }
    uid_t Uid() const { return FUid; }
    gid_t Gid() const { return FGid; }

    // Gives a file or folder to the user; an ordinary user's own are theirs already.
    bool Own(const QString& path) const {
        return !Root() || ::chown(QFile::encodeName(path).constData(), FUid, FGid) == 0;
    }

    // Takes the user's identity for good: for a child process of root's.
    bool Become() const {
        return ::setgroups(FGroups.size(), FGroups.data()) == 0 && ::setgid(FGid) == 0 && ::setuid(FUid) == 0;
    }

    // The work's answer, run as the user; a child that could not become the user or ended
    // abnormally says so instead.
    QString Run(const std::function<QString()>& work) const {
        if (!Root()) return work();
        int fds[2];
        if (::pipe(fds) != 0) return QStringLiteral("<no pipe>");
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t child = ::fork();
        if (child < 0) return QStringLiteral("<no child>");
        if (child == 0) {
            ::close(fds[0]);
            QByteArray answer;
            if (!Become()) {
                answer = "<could not become the user>";
            } else {
                try {
                    answer = work().toUtf8();
                } catch (...) {
                    answer = "<the work threw>";
                }
            }
            for (qsizetype done = 0; done < answer.size();) {
                const ssize_t n = ::write(fds[1], answer.constData() + done, static_cast<size_t>(answer.size() - done));
                if (n <= 0) break;
                done += n;
            }
            // Nothing of the test program's own ending runs in the child.
            ::_exit(0);
        }
        ::close(fds[1]);
        QByteArray answer;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            answer.append(buffer, n);
        }
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return QStringLiteral("<the child ended abnormally>");
        return QString::fromUtf8(answer);
    }

private:
    uid_t FUid = 0;
    gid_t FGid = 0;
    std::vector<gid_t> FGroups;
    bool FReady = false;
};
