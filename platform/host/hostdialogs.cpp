#include "hostdialogs.h"
#include "hostprint.h"
#include "platform/rtl/platformtexts.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QWidget>
#include <algorithm>

namespace {

QString DefaultTitle(TFileDialogKind kind) {
    return PlatformText(kind == fdSave ? TPlatformText::SaveAsTitle : TPlatformText::OpenTitle);
}

THostCommonDialogs HostDialogs;

}  // namespace

// The window of the active form, so the dialog stays above it.
QWidget* DialogParent() {
    TCustomForm* form = Application->ActiveWindow();
    return form ? dynamic_cast<QWidget*>(form->Host()) : nullptr;
}

bool THostCommonDialogs::ExecuteFile(const TFileDialogRequest& request, QStringList& files, int& filterIndex) {
    const bool save = request.Kind == fdSave;
    QFileDialog dialog(DialogParent(), request.Title.isEmpty() ? DefaultTitle(request.Kind) : request.Title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save) dialog.setFileMode(QFileDialog::AnyFile);
    else if (request.Options & ofAllowMultiSelect) dialog.setFileMode(QFileDialog::ExistingFiles);
    else if (request.Options & ofFileMustExist) dialog.setFileMode(QFileDialog::ExistingFile);
    else dialog.setFileMode(QFileDialog::AnyFile);
    if (!(request.Options & ofOverwritePrompt)) dialog.setOption(QFileDialog::DontConfirmOverwrite);

    const QStringList filters = FilterToNameFilters(request.Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const int index = std::clamp(request.FilterIndex, 1, static_cast<int>(filters.size()));
        dialog.selectNameFilter(filters[index - 1]);
    }
    QString ext = request.DefaultExt;
    while (ext.startsWith(u'.')) ext.remove(0, 1);
    // The dialog adds it itself, so the overwrite question asks about the real name.
    if (!ext.isEmpty()) dialog.setDefaultSuffix(ext);
    if (!request.InitialDir.isEmpty()) dialog.setDirectory(request.InitialDir);
    if (!request.FileName.isEmpty()) dialog.selectFile(request.FileName);

    if (dialog.exec() != QDialog::Accepted) return false;
    files = dialog.selectedFiles();
    const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
    if (chosen >= 0) filterIndex = static_cast<int>(chosen) + 1;
    return !files.isEmpty();
}

bool THostCommonDialogs::ExecuteColor(TColor& color) {
    const QColor chosen = QColorDialog::getColor(ColorToQColor(color), DialogParent());
    if (!chosen.isValid()) return false;
    color = QColorToColor(chosen);
    return true;
}

bool THostCommonDialogs::ExecuteFont(TFont& font) {
    bool ok = false;
    QFont initial = font.ToQFont();
    initial.setPointSize(std::max(1, font.Size()));
    const QFont chosen = QFontDialog::getFont(&ok, initial, DialogParent());
    if (!ok) return false;
    font.SetName(chosen.family());
    if (chosen.pointSize() > 0) font.SetSize(chosen.pointSize());
    else if (chosen.pixelSize() > 0) font.SetHeight(-chosen.pixelSize());
    TFontStyles style = 0;
    if (chosen.bold()) style |= fsBold;
    if (chosen.italic()) style |= fsItalic;
    if (chosen.underline()) style |= fsUnderline;
    if (chosen.strikeOut()) style |= fsStrikeOut;
    font.SetStyle(style);
    return true;
}

void InstallHostDialogs() {
    SetDesktopCommonDialogs(&HostDialogs);
    InstallHostPrinterSetup();
}
