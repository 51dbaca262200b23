// A save never costs a document: killed at any moment, each name of the file holds a whole
// document (or the whole old one is kept beside it and offered back by the next open), and on a
// shared machine the file keeps its owner, group, permissions, access list and attributes.
#include "documentfixture.h"
#include "platform/rtl/fileio.h"

#include "tests/platform/rtl/killedsave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

constexpr int kLinhas = 20000;

QByteArray Bytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Put(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Path(const QString& file) { return QFile::encodeName(file); }

struct stat Status(const QString& file) {
    struct stat st {};
    ::lstat(Path(file).constData(), &st);
    return st;
}

QStringList Hidden(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .filter(QRegularExpression("^\\."));
}

QByteArray Attribute(const QString& file, const char* name) {
    char value[4096];
    const ssize_t size = ::getxattr(Path(file).constData(), name, value, sizeof value);
    return size < 0 ? QByteArray("<none>") : QByteArray(value, int(size));
}

// Two documents of 20,000 slabs that differ in every row's live load, rows of the same length:
// a file holding the start of one and the rest of the other still reads as a document.
struct GravacaoSegura : DocumentFixture {
    static TFrmCalculo* Document(double sobrecarga) {
        TFrmCalculo* doc = NewDocument();
        doc->CDSDados->DisableControls();
        for (int i = 0; i < kLinhas; ++i)
            doc->CDSDados->AppendRecord({QStringLiteral("P%1").arg(i / 1000), QStringLiteral("L%1").arg(i % 1000, 4, 10, QChar('0')),
                                         4.0, sobrecarga, 1.5, 1.0});
        doc->CDSDados->EnableControls();
        return doc;
    }
    // Opens a name as the user would, answering the open's question, if it asks one.
    TFrmCalculo* Open(const QString& file, int answer) {
        dialogs.Calls.clear();
        dialogs.Answers.clear();
        dialogs.Answer(answer);
        auto* doc = new TFrmCalculo(Application);
        doc->AfterConstruction();
        doc->AbrirCalculo(file);
        return doc;
    }
    static double Sobrecarga(TFrmCalculo* doc, bool last) {
        last ? doc->CDSDados->Last() : doc->CDSDados->First();
        return doc->CDSDados->FieldByName("Sobrecarga")->AsFloat();
    }
};

}  // namespace

// Killed before, in the middle of and after writing the new content, plainly (replaced by a new
// file) and through a hard link (written where it is): every name holds the whole old or the
// whole new document, or, cut in the middle of the in-place write, the whole old one is kept
// beside it and the next open offers it back: "Não" opens the file as it stands and keeps the
// copy, "Sim" opens the copy (the document then counts as changed, and its save puts it in the
// file). The next save removes the copy and the scratch of the killed save.
TEST_F(GravacaoSegura, AKilledSaveLeavesEveryNameAWholeDocument) {
    std::unique_ptr<TFrmCalculo> antigo(Document(2.0)), novo(Document(3.0));
    files.ChooseFile(dir.filePath("antigo.qzl"));
    ASSERT_TRUE(antigo->Gravar());
    files.ChooseFile(dir.filePath("novo.qzl"));
    ASSERT_TRUE(novo->Gravar());
    const QByteArray old = Bytes(dir.filePath("antigo.qzl")), whole = Bytes(dir.filePath("novo.qzl"));
    ASSERT_EQ(old.size(), whole.size());
    ASSERT_GT(old.size(), 1000000);
    ASSERT_TRUE(QDir(dir.path()).mkdir("casos"));
    enum Holds { Old, New, Mix };
    const struct {
        const char* moment;
        bool hardLink;
        Holds holds;
    } cases[] = {
        {"before-write", false, Old}, {"half-written", false, Old}, {"written", false, Old},
        {"before-write", true, Old},  {"half-written", true, Mix},  {"written", true, New},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.moment, c.hardLink ? "through a hard link" : "plainly").toStdString());
        const QString folder = dir.filePath(QStringLiteral("casos/%1%2").arg(c.moment).arg(c.hardLink));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString obra = folder + "/obra.qzl", copia = folder + "/copia.qzl";
        Put(obra, old);
        QStringList names{obra};
        if (c.hardLink) {
            ASSERT_EQ(::link(Path(obra).constData(), Path(copia).constData()), 0);
            names << copia;
        }
        ASSERT_TRUE(KillSaveAt(c.moment, [&] {
            files.ChooseFile(obra);
            novo->GravarComo();
        })) << "the save never got there";
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            const QByteArray bytes = Bytes(name);
            const QString kept = InterruptedSaveCopy(name);
            switch (c.holds) {
            case Old: EXPECT_TRUE(bytes == old); break;
            case New: EXPECT_TRUE(bytes == whole); break;
            case Mix:
                EXPECT_TRUE(bytes != old && bytes != whole);
                EXPECT_TRUE(bytes.startsWith(whole.left(whole.size() / 2)));
                EXPECT_TRUE(Bytes(kept) == old) << kept.toStdString();
                break;
            }
            EXPECT_EQ(kept.isEmpty(), c.holds != Mix);
            // Only a copy that holds what the file lacks is offered: a save's own copy no longer
            // needed is gone.
            std::unique_ptr<TFrmCalculo> doc(Open(name, mrYes));
            ASSERT_EQ(doc->CDSDados->RecordCount(), kLinhas);
            EXPECT_EQ(dialogs.Calls.size(), c.holds == Mix ? 1u : 0u) << dialogs.Texts().join('|').toStdString();
            EXPECT_EQ(Sobrecarga(doc.get(), false), c.holds == New ? 3.0 : 2.0);
            EXPECT_EQ(Sobrecarga(doc.get(), true), c.holds == New ? 3.0 : 2.0);
            EXPECT_EQ(doc->Modificado(), c.holds == Mix);
            EXPECT_EQ(doc->NomeFicheiro(), name);
        }
        if (c.holds == Mix) {
            const QString question = QStringLiteral(
                "A última gravação de %1 foi interrompida a meio: o ficheiro pode ter parte do documento novo e parte "
                "do anterior.\n\nFoi guardada uma cópia completa do documento como estava antes dessa gravação. Quer "
                "abrir essa cópia? Ela passa para o ficheiro quando gravar o documento.\n\nSe não a abrir, abre-se o "
                "ficheiro como está, e a cópia fica guardada até o documento ser gravado.").arg(copia);
            ASSERT_EQ(dialogs.Texts(), QStringList{question});
            EXPECT_EQ(dialogs.Calls[0].Type, mtWarning);
            EXPECT_EQ(dialogs.Calls[0].Buttons, TMsgDlgButtons(mbYes | mbNo));
            // No: the file as it stands, half new and half old, and the copy kept for another time.
            std::unique_ptr<TFrmCalculo> doc(Open(obra, mrNo));
            EXPECT_EQ(dialogs.Calls.size(), 1u);
            EXPECT_EQ(Sobrecarga(doc.get(), false), 3.0);
            EXPECT_EQ(Sobrecarga(doc.get(), true), 2.0);
            EXPECT_FALSE(doc->Modificado());
            doc.reset();
            // Yes, and the document saved: the old document back under every name.
            doc.reset(Open(obra, mrYes));
            EXPECT_EQ(dialogs.Calls.size(), 1u);
            ASSERT_TRUE(doc->Gravar());
            for (const QString& name : names) EXPECT_TRUE(Bytes(name) == old) << name.toStdString();
        } else {
            // The next save of the document clears what the killed one left.
            std::unique_ptr<TFrmCalculo> doc(Open(obra, mrYes));
            doc->CDSDados->First();
            doc->CDSDados->Edit();
            doc->CDSDados->FieldByName("Vao")->SetAsFloat(5.0);
            doc->CDSDados->Post();
            ASSERT_TRUE(doc->Gravar());
        }
        EXPECT_EQ(Hidden(folder), QStringList());
        EXPECT_TRUE(InterruptedSaveCopy(obra).isEmpty());
    }
}

namespace {

// Users of a team on a shared machine: Ana and Bruno share the group "obra", Carla is not in it.
constexpr uid_t kAna = 61001, kBruno = 61002, kCarla = 61003;
constexpr gid_t kObra = 61000;

// A folder the team shares: the group's, writable by it, and files made in it get its group.
QString SharedFolder(const QString& parent) {
    const QString folder = parent + "/equipa";
    if (!QDir().mkpath(folder)) return {};
    ::chmod(Path(parent).constData(), 0755);
    ::chown(Path(folder).constData(), kBruno, kObra);
    ::chmod(Path(folder).constData(), 02775);
    return folder;
}

// An access list as the system stores it: (tag, permissions, id) in the list's order.
QByteArray AccessList(std::initializer_list<std::tuple<quint16, quint16, quint32>> entries) {
    QByteArray list("\x02\0\0\0", 4);
    for (const auto& [tag, permissions, id] : entries)
        for (quint32 part : {quint32(tag) | quint32(permissions) << 16, id})
            for (int i = 0; i < 4; ++i) list.append(char(part >> (8 * i)));
    return list;
}
constexpr quint16 kOwner = 0x01, kNamedUser = 0x02, kGroup = 0x04, kMask = 0x10, kOthers = 0x20;
constexpr quint32 kNoId = 0xFFFFFFFF;

// Carla (outside the group) may read and write; the group may read (mode 0664 shows the mask) or
// read and write.
const QByteArray kCarlaWrites = AccessList({{kOwner, 6, kNoId}, {kNamedUser, 6, kCarla}, {kGroup, 4, kNoId},
                                            {kMask, 6, kNoId}, {kOthers, 4, kNoId}});
const QByteArray kCarlaAndGroupWrite = AccessList({{kOwner, 6, kNoId}, {kNamedUser, 6, kCarla}, {kGroup, 6, kNoId},
                                                   {kMask, 6, kNoId}, {kOthers, 4, kNoId}});
const char kAcl[] = "system.posix_acl_access";
const QByteArray kProjecto = "Edifício A, bloco 2";

// True when every user may pass through the folder and those above it.
bool OpenToAll(const QString& folder) {
    for (QDir d(folder);; d.cdUp()) {
        struct stat st {};
        if (::stat(Path(d.absolutePath()).constData(), &st) != 0 || !(st.st_mode & S_IXOTH)) return false;
        if (d.isRoot()) return true;
    }
}

// A folder of the test's own, open to the team's users, where the file system keeps access lists
// and user attributes: in the temporary folder where it does (not every one does), else in the
// one kept across restarts, else beside the test program.
std::unique_ptr<QTemporaryDir> AttributeFolder() {
    for (const QString& parent : {QDir::tempPath(), QStringLiteral("/var/tmp"), QStringLiteral(QUARZENO_BIN)}) {
        if (!OpenToAll(parent)) continue;
        auto dir = std::make_unique<QTemporaryDir>(parent + "/atributos-XXXXXX");
        const QString probe = dir->filePath("sonda");
        Put(probe, "x");
        if (::setxattr(Path(probe).constData(), "user.projecto", "x", 1, 0) == 0 &&
            ::setxattr(Path(probe).constData(), kAcl, kCarlaWrites.constData(), kCarlaWrites.size(), 0) == 0) {
            QFile::remove(probe);
            return dir;
        }
    }
    return nullptr;
}

}  // namespace

// Ana saves documents of the shared folder: each keeps its owner (Bruno's, root's, hers), its
// group, its permissions, its access list (Carla keeps her write access, the group stays at read)
// and its attribute. What a new file could not keep, the file is written where it is.
TEST_F(GravacaoSegura, InASharedFolderAFileKeepsOwnerGroupModeAccessListAndAttributes) {
    if (!TOrdinaryUser::Root()) GTEST_SKIP() << "the team's users are played by root's child processes";
    const std::unique_ptr<QTemporaryDir> base = AttributeFolder();
    if (!base) GTEST_SKIP() << "no folder here open to all keeps access lists and user attributes";
    const QString equipa = SharedFolder(base->path());
    ASSERT_FALSE(equipa.isEmpty());
    const TOrdinaryUser ana(kAna, kAna, {kObra});
    ASSERT_TRUE(ana.Ready());
    std::unique_ptr<TFrmCalculo> modelo(NewDocument());
    AddRow(modelo.get(), {"P1", "L1", 4.0, 2.0});
    files.ChooseFile(dir.filePath("modelo.qzl"));
    ASSERT_TRUE(modelo->Gravar());
    const struct {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        QByteArray accessList;  // empty: none
    } cases[] = {
        {"Bruno's file, 0664", kBruno, kObra, 0664, {}},
        {"root's file that all may write, 0666", 0, 0, 0666, {}},
        {"Ana's own file, the group reads and Carla writes", kAna, kObra, 0664, kCarlaWrites},
        {"Bruno's file, the group and Carla write", kBruno, kObra, 0664, kCarlaAndGroupWrite},
        {"Ana's own file, set-group-ID", kAna, kObra, 02660, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = QStringLiteral("%1/doc%2.qzl").arg(equipa).arg(++n);
        ASSERT_TRUE(QFile::copy(dir.filePath("modelo.qzl"), file));
        ASSERT_EQ(::chown(Path(file).constData(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(Path(file).constData(), c.mode), 0);
        ASSERT_EQ(::setxattr(Path(file).constData(), "user.projecto", kProjecto.constData(), kProjecto.size(), 0), 0);
        if (!c.accessList.isEmpty()) {
            ASSERT_EQ(::setxattr(Path(file).constData(), kAcl, c.accessList.constData(), c.accessList.size(), 0), 0);
        }
        const QString answer = ana.Run([&] {
            std::unique_ptr<TFrmCalculo> doc(Open(file, mrYes));
            AddRow(doc.get(), {"P1", "L2", 5.0, 2.0});
            try {
                return QStringLiteral("%1|%2").arg(doc->Gravar() ? "saved" : "not saved", dialogs.Texts().join('|'));
            } catch (const Exception& e) {
                return e.Message();
            }
        });
        EXPECT_EQ(answer.toStdString(), "saved|");
        EXPECT_TRUE(Bytes(file).contains("\"L2\""));
        const struct stat after = Status(file);
        EXPECT_EQ(after.st_uid, c.owner);
        EXPECT_EQ(after.st_gid, c.group);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(Attribute(file, "user.projecto"), kProjecto);
        EXPECT_EQ(Attribute(file, kAcl), c.accessList.isEmpty() ? QByteArray("<none>") : c.accessList);
    }
    EXPECT_EQ(Hidden(equipa), QStringList());
}

// A save of Ana's killed in the middle leaves its scratch in the shared folder; Bruno's next save
// of that document removes it, and nothing else: not another program's file named like it, nor
// the scratch of another document.
TEST_F(GravacaoSegura, TheNextSaveRemovesTheScratchItsDocumentsKilledSaveLeftAndNothingElse) {
    if (!TOrdinaryUser::Root()) GTEST_SKIP() << "the team's users are played by root's child processes";
    const QString equipa = SharedFolder(dir.path());
    ASSERT_FALSE(equipa.isEmpty());
    const TOrdinaryUser ana(kAna, kAna, {kObra}), bruno(kBruno, kBruno, {kObra});
    ASSERT_TRUE(ana.Ready() && bruno.Ready());
    const QString obra = equipa + "/obra.qzl";
    {
        std::unique_ptr<TFrmCalculo> doc(NewDocument());
        AddRow(doc.get(), {"P1", "L1", 4.0, 2.0});
        files.ChooseFile(obra);
        ASSERT_TRUE(doc->Gravar());
    }
    ASSERT_EQ(::chown(Path(obra).constData(), kAna, kObra), 0);
    ASSERT_EQ(::chmod(Path(obra).constData(), 0664), 0);
    const QStringList others = {".obra.qzl.Ab12Cd", ".obra.qzl.swp", ".outra.qzl.dq-Ab12Cd", ".obra.qzl.dq-Ab12C",
                                "obra.qzl.dq-Ab12Cd", ".obra.qzl.dq-Ab12Cd.bak"};
    for (const QString& other : others) Put(equipa + '/' + other, "another program's");
    for (const char* moment : {"before-write", "half-written"})
        ASSERT_TRUE(KillSaveAt(
            moment,
            [&] {
                std::unique_ptr<TFrmCalculo> doc(Open(obra, mrYes));
                AddRow(doc.get(), {"P1", "L2", 5.0, 2.0});
                doc->Gravar();
            },
            &ana));
    const QStringList left = Hidden(equipa).filter(QRegularExpression("^\\.obra\\.qzl\\.dq-[A-Za-z0-9]{6}$"));
    ASSERT_EQ(left.size(), 2) << Hidden(equipa).join(' ').toStdString();
    EXPECT_EQ(Status(equipa + '/' + left[0]).st_uid, kAna);
    const QString answer = bruno.Run([&] {
        std::unique_ptr<TFrmCalculo> doc(Open(obra, mrYes));
        AddRow(doc.get(), {"P1", "L3", 5.0, 2.0});
        return QStringLiteral("%1|%2").arg(doc->Gravar() ? "saved" : "not saved", dialogs.Texts().join('|'));
    });
    EXPECT_EQ(answer.toStdString(), "saved|");
    QStringList remaining = QDir(equipa).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    QStringList expected = others + QStringList{"obra.qzl"};
    remaining.sort();
    expected.sort();
    EXPECT_EQ(remaining, expected);
    EXPECT_EQ(Status(obra).st_uid, kAna);
}

// "Guardar Como" onto a symbolic link that names a file not yet there writes that file, and the
// link stays a link; where the file it names cannot be, the save says so and claims nothing. As
// an ordinary user, in a folder of theirs.
TEST_F(GravacaoSegura, GuardarComoOntoADanglingLinkWritesTheFileItNames) {
    TOrdinaryUser user;
    ASSERT_TRUE(user.Ready());
    const QString pasta = dir.filePath("pasta");
    ASSERT_TRUE(QDir().mkpath(pasta + "/obras"));
    ::chmod(Path(dir.path()).constData(), 0755);
    ASSERT_TRUE(user.Own(pasta) && user.Own(pasta + "/obras"));
    const QString atalho = pasta + "/atalho.qzl", nova = pasta + "/obras/nova.qzl";
    const QString perdido = pasta + "/perdido.qzl", semPasta = pasta + "/sem-pasta/nova.qzl";
    ASSERT_TRUE(QFile::link("obras/nova.qzl", atalho));
    ASSERT_TRUE(QFile::link(semPasta, perdido));
    const QString answer = user.Run([&] {
        std::unique_ptr<TFrmCalculo> doc(NewDocument());
        AddRow(doc.get(), {"P1", "L1", 4.0, 2.0});
        files.ChooseFile(atalho);
        QStringList outcome{doc->GravarComo() ? "saved" : "not saved", doc->NomeFicheiro(),
                            doc->Modificado() ? "modified" : "unmodified"};
        AddRow(doc.get(), {"P1", "L2", 4.0, 2.0});
        files.ChooseFile(perdido);
        try {
            outcome << (doc->GravarComo() ? "saved" : "not saved");
        } catch (const EDatabaseError& e) {
            outcome << e.Message();
        }
        return (outcome << doc->NomeFicheiro() << (doc->Modificado() ? "modified" : "unmodified")).join('|');
    });
    EXPECT_EQ(answer.split('|'),
              QStringList({"saved", atalho, "unmodified",
                           QStringLiteral("Cannot write \"%1\": the symbolic link names the file \"%2\", whose folder "
                                          "cannot be found (No such file or directory)")
                               .arg(perdido, semPasta),
                           atalho, "modified"}));
    EXPECT_TRUE(QFileInfo(atalho).isSymLink());
    EXPECT_EQ(QFileInfo(atalho).symLinkTarget(), nova);
    EXPECT_TRUE(Bytes(nova).contains("\"L1\""));
    EXPECT_FALSE(Bytes(nova).contains("\"L2\""));
    EXPECT_EQ(Status(nova).st_uid, user.Uid());
    EXPECT_TRUE(QFileInfo(perdido).isSymLink());
    EXPECT_EQ(QFileInfo(perdido).symLinkTarget(), semPasta);
    EXPECT_EQ(Hidden(pasta) + Hidden(pasta + "/obras"), QStringList());
}
