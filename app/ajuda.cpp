/*
 * Opens the help at a topic, or at the contents when the topic is empty. When no viewer opens it,
 * the user is shown the page's native path: as information when the file exists, as an error when
 * it is missing.
 */
#include "ajuda.h"
#include "platform/sys/helpviewer.h"
#include "platform/ui/dialogs/dialogs.h"

#include <QDir>
#include <QFileInfo>

void AbreAjuda(const QString& Topico) {
    const QString ficheiro = Application->HelpFile();
    const bool aberta = Topico.isEmpty() ? HelpFinder(ficheiro) : HelpJump(ficheiro, Topico);
    if (aberta) return;
    const QString pagina = HelpPage(ficheiro, Topico);
    const QString nome = QDir::toNativeSeparators(pagina);
    if (QFileInfo(pagina).isFile())
        MessageDlg(QStringLiteral("Nenhum programa abriu a ajuda. Abra num navegador o ficheiro\n%1").arg(nome),
                   mtInformation, mbOK, 0);
    else
        MessageDlg(QStringLiteral("A ajuda não está instalada: falta o ficheiro\n%1").arg(nome), mtError, mbOK, 0);
}
