/*
 * Runs the desktop's file, colour and font dialogs for the common dialog service. Each dialog
 * opens over the window DialogParent picks and runs through RunDesktopDialog. When the user
 * accepts, what they chose is copied back into the caller's file list, filter index, colour or
 * font. A cancelled dialog returns false before any of the caller's values are written.
 * InstallHostDialogs registers the single HostDialogs object, then the printer dialogs.
 */
#include "hostdialogs.h"
#include "hostprint.h"
#include "platform/rtl/platformtexts.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace {

// A request with no title of its own gets one from the platform texts: save requests get the save
// title, every other kind gets the open title.
QString DefaultTitle(TFileDialogKind kind) {
    return PlatformText(kind == fdSave ? TPlatformText::SaveAsTitle : TPlatformText::OpenTitle);
}

// The one object handed to SetDesktopCommonDialogs; it lives for the whole program, so the
// registered pointer stays valid.
THostCommonDialogs HostDialogs;

}  // namespace

// The window of the form that asks: the modal form the user works in, else the active form,
// else the main window; never a popup or a hidden window, which the dialog could open behind.
QWidget* DialogParent() {
    // A form counts only if it is visible, has no parent, and its host is a QWidget that is itself
    // visible and not a tooltip window.
    const auto window = [](TCustomForm* form) -> QWidget* {
        auto* w = form && form->Visible() && !form->Parent() ? dynamic_cast<QWidget*>(form->Host()) : nullptr;
        return w && w->isVisible() && w->windowType() != Qt::ToolTip ? w : nullptr;
    };
    // Modal forms are searched from the highest index down, so among several modal forms the one
    // at the highest index wins.
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
        if (Screen->Forms(i)->IsModal())
            if (QWidget* w = window(Screen->Forms(i))) return w;
    // With no usable modal form the active form is tried, then the main form; if neither qualifies
    // the result is null and the dialog opens without a parent.
    if (QWidget* w = window(Application->ActiveWindow())) return w;
    return window(Application->MainForm());
}

int RunDesktopDialog(QDialog& dialog) {
    // Above its form however the desktop stacks them: on top where the form is, and raised and
    // activated once it shows.
    if (const QWidget* parent = dialog.parentWidget(); parent && (parent->windowFlags() & Qt::WindowStaysOnTopHint))
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Application-modal blocks input to every window of the program, not only to the parent.
    dialog.setWindowModality(Qt::ApplicationModal);
    // A zero-delay timer fires only once exec() has started its loop and the dialog is showing.
    // Using the dialog as the context drops the call if the dialog is gone first.
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.raise();
        dialog.activateWindow();
    });
    // Declared before exec(), so it stays alive for the whole modal loop and ends only at return,
    // after the parent has the keyboard back.
    const TTopMostsNormalized below;
    const int result = dialog.exec();
    if (QWidget* parent = dialog.parentWidget(); parent && parent->isVisible() && !parent->isActiveWindow())
        ActivateDesktopWindow(parent);
    return result;
}

bool THostCommonDialogs::ExecuteFile(const TFileDialogRequest& request, QStringList& files, int& filterIndex) {
    const bool save = request.Kind == fdSave;
    QFileDialog dialog(DialogParent(), request.Title.isEmpty() ? DefaultTitle(request.Kind) : request.Title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving always allows any name. For opening, multiple selection takes precedence over
    // must-exist; without either flag, a name that does not exist yet may be typed.
    if (save) dialog.setFileMode(QFileDialog::AnyFile);
    else if (request.Options & ofAllowMultiSelect) dialog.setFileMode(QFileDialog::ExistingFiles);
    else if (request.Options & ofFileMustExist) dialog.setFileMode(QFileDialog::ExistingFile);
    else dialog.setFileMode(QFileDialog::AnyFile);
    if (!(request.Options & ofOverwritePrompt)) dialog.setOption(QFileDialog::DontConfirmOverwrite);

    const QStringList filters = FilterToNameFilters(request.Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // FilterIndex is 1-based: with three filters, 0 becomes 1 and 5 becomes 3.
        const int index = std::clamp(request.FilterIndex, 1, static_cast<int>(filters.size()));
        dialog.selectNameFilter(filters[index - 1]);
    }
    // Leading dots are stripped, since the suffix is set without one: "..txt" becomes "txt".
    QString ext = request.DefaultExt;
    while (ext.startsWith(u'.')) ext.remove(0, 1);
    // The dialog adds it itself, so the overwrite question asks about the real name.
    if (!ext.isEmpty()) dialog.setDefaultSuffix(ext);
    if (!request.InitialDir.isEmpty()) dialog.setDirectory(request.InitialDir);
    if (!request.FileName.isEmpty()) dialog.selectFile(request.FileName);

    if (RunDesktopDialog(dialog) != QDialog::Accepted) return false;
    files = dialog.selectedFiles();
    const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
    // filterIndex is written back only when the chosen filter is one of ours; otherwise it keeps
    // the caller's value.
    if (chosen >= 0) filterIndex = static_cast<int>(chosen) + 1;
    // An accepted dialog with no file selected still counts as not executed.
    return !files.isEmpty();
}

bool THostCommonDialogs::ExecuteColor(TColor& color) {
    QColorDialog dialog(ColorToQColor(color), DialogParent());
    if (RunDesktopDialog(dialog) != QDialog::Accepted) return false;
    const QColor chosen = dialog.selectedColor();
    // An invalid colour is treated like a cancel, and the caller's colour is kept.
    if (!chosen.isValid()) return false;
    color = QColorToColor(chosen);
    return true;
}

bool THostCommonDialogs::ExecuteFont(TFont& font) {
    QFont initial = font.ToQFont();
    // Size may be zero or negative; the dialog is given at least 1 point.
    initial.setPointSize(std::max(1, font.Size()));
    QFontDialog dialog(initial, DialogParent());
    if (RunDesktopDialog(dialog) != QDialog::Accepted) return false;
    const QFont chosen = dialog.selectedFont();
    font.SetName(chosen.family());
    // A point size goes to SetSize; a font given only in pixels goes to SetHeight, negated; if the
    // font has neither, the size is left as it was.
    if (chosen.pointSize() > 0) font.SetSize(chosen.pointSize());
    else if (chosen.pixelSize() > 0) font.SetHeight(-chosen.pixelSize());
    // The style is rebuilt from nothing, so any style the user turned off is cleared.
    TFontStyles style = 0;
    if (chosen.bold()) style |= fsBold;
    if (chosen.italic()) style |= fsItalic;
    if (chosen.underline()) style |= fsUnderline;
    if (chosen.strikeOut()) style |= fsStrikeOut;
    font.SetStyle(style);
    return true;
}

// Registering the printer dialogs here means one install call sets up every desktop dialog.
void InstallHostDialogs() {
    SetDesktopCommonDialogs(&HostDialogs);
    InstallHostPrinterSetup();
}
