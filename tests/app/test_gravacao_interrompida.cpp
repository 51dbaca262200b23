// A save killed in the middle of writing a document's file in place: the next open, by either of
// the file's names, offers the whole old document back, and the next save puts it in the file.
#include "apptestutil.h"
#include "engine/calculo.h"
#include "tests/platform/rtl/killedsave.h"
#include "tests/platform/ui/uitestutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray Bytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TFrmCalculo* Documento() { return FrmPrincipal->Documento(); }

// Ctrl+O and Ctrl+S typed into whatever has the focus; the file dialog answers with the file.
void Abre(TFakeCommonDialogs& common, const QString& file) {
    common.ChooseFile(file);
    TypeKeyWith('O', ssCtrl);
}
void Guarda() { TypeKeyWith('S', ssCtrl); }

double Revestimento() {
    Documento()->CDSDados->First();
    return Documento()->CDSDados->FieldByName("Revestimento")->AsFloat();
}

struct GravacaoInterrompida : ProgramWindowsFixture {
    QTemporaryDir pasta;
};

}  // namespace

TEST_F(GravacaoInterrompida, TheNextOpenOffersTheWholeOldDocumentBack) {
    const QString obra = pasta.filePath("obra.qzl"), copia = pasta.filePath("copia.qzl");
    TypeKeyWith('N', ssCtrl);
    ASSERT_TRUE(Documento());
    for (int i = 0; i < 2000; ++i)
        Documento()->CDSDados->AppendRecord({"P1", QStringLiteral("L%1").arg(i), 4.0, 2.0, 1.5, 1.0});
    common.ChooseFile(obra);
    Guarda();
    ASSERT_EQ(Documento()->NomeFicheiro(), obra);
    ASSERT_EQ(::link(QFile::encodeName(obra).constData(), QFile::encodeName(copia).constData()), 0);
    const QByteArray old = Bytes(obra);
    // A longer value in the first row moves every row after it: half the new file and half the
    // old one make no document.
    Documento()->CDSDados->First();
    Documento()->CDSDados->Edit();
    Documento()->CDSDados->FieldByName("Revestimento")->SetAsFloat(1.25);
    Documento()->CDSDados->Post();
    ASSERT_TRUE(KillSaveAt("half-written", [] { Guarda(); }));
    env.Dialogs.Answer(mrNo);  // "Quer gravar ...?"
    Documento()->Close();
    Application->ProcessMessages();
    ASSERT_FALSE(Documento());
    ASSERT_NE(Bytes(obra), old);

    // "Não": the file as it stands, which is no document; the copy stays for the next open.
    env.Dialogs.Answer(mrNo);
    Abre(common, copia);
    Application->ProcessMessages();
    ASSERT_EQ(env.Dialogs.Calls.size(), 3u) << env.Dialogs.Texts().join('|').toStdString();
    EXPECT_TRUE(env.Dialogs.Calls[1].Text.startsWith("A última gravação de " + copia + " foi interrompida a meio"));
    EXPECT_TRUE(env.Dialogs.Calls[2].Text.startsWith("Ficheiro inválido.\r")) << env.Dialogs.Calls[2].Text.toStdString();
    EXPECT_FALSE(Documento());
    // "Sim": the whole old document, under the name opened, to be saved.
    env.Dialogs.Calls.clear();
    env.Dialogs.Answer(mrYes);
    Abre(common, obra);
    ASSERT_TRUE(Documento());
    ASSERT_EQ(env.Dialogs.Calls.size(), 1u);
    EXPECT_TRUE(env.Dialogs.Calls[0].Text.startsWith("A última gravação de " + obra + " foi interrompida a meio"));
    EXPECT_EQ(Documento()->NomeFicheiro(), obra);
    EXPECT_EQ(Documento()->CDSDados->RecordCount(), 2000);
    EXPECT_EQ(Revestimento(), 1.5);
    EXPECT_TRUE(Documento()->Modificado());
    Guarda();
    EXPECT_FALSE(Documento()->Modificado());
    EXPECT_EQ(Bytes(obra), old);
    EXPECT_EQ(Bytes(copia), old);
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"copia.qzl", "obra.qzl"}));
    EXPECT_TRUE(env.Box.Shown.isEmpty()) << env.Box.Shown.join('|').toStdString();
}
