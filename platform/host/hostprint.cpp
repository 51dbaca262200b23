/*
 * Provides the printer set-up, print and page set-up dialogs for the print services. Printer
 * set-up and print share RunPrinterChoice, a small dialog with a printer list and, for printing, a
 * copies box. It writes the choice into the TPrinter only when the dialog is accepted. Page set-up
 * loads the printer's QPrinter with its paper, orientation and margins, runs the desktop's page
 * set-up dialog on it, and reads the layout back. Every dialog opens over DialogParent and runs
 * through RunDesktopDialog; InstallHostPrinterSetup registers the three objects below.
 */
#include "hostprint.h"
#include "hostdialogs.h"
#include "platform/rtl/platformtexts.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Objects that live for the whole program and are registered by pointer.
THostPrinterSetup HostPrinterSetup;
THostPrintDialog HostPrintDialog;
THostPageSetup HostPageSetup;

// Chooses the printer, and the copies when asked for them. The accept button is named by what
// it does. The printer is chosen only when the dialog is accepted.
bool RunPrinterChoice(TPrinter& printer, const QString& title, const QString& accept, int* copies) {
    // The dialog lives on the stack. Every widget and layout below ends up owned by it, so all of
    // them are freed on return.
    QDialog dialog(DialogParent());
    dialog.setObjectName(QStringLiteral("PrinterChoice"));
    dialog.setWindowTitle(title);
    auto* form = new QFormLayout;
    auto* list = new QComboBox(&dialog);
    list->setObjectName(QStringLiteral("Printers"));
    list->addItems(printer.Printers());
    // About 32 average characters wide, so that long printer names can be read.
    list->setMinimumWidth(list->fontMetrics().averageCharWidth() * 32);
    // An index of -1 leaves nothing selected; the enable step below then disables the accept
    // button.
    list->setCurrentIndex(printer.PrinterIndex());
    form->addRow(PlatformText(TPlatformText::PrinterSetupPrinter), list);
    QSpinBox* count = nullptr;
    if (copies) {
        count = new QSpinBox(&dialog);
        count->setObjectName(QStringLiteral("Copies"));
        // Copies range from 1 to 999; a stored value below 1 starts at 1.
        count->setRange(1, 999);
        count->setValue(std::max(1, *copies));
        form->addRow(PlatformText(TPlatformText::PrintCopies), count);
    }
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(accept, QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Accept"));
    // Default button, so Enter accepts.
    ok->setDefault(true);
    buttons->addButton(PlatformText(TPlatformText::MsgDlgCancel), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("Cancel"));
    // Nothing to use while no printer is chosen (the one chosen before has gone).
    const auto enable = [ok, list] { ok->setEnabled(list->currentIndex() >= 0); };
    // Rechecked on every change of selection; the dialog is the context, so the connection ends
    // with it.
    QObject::connect(list, &QComboBox::currentIndexChanged, &dialog, enable);
    enable();
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    if (RunDesktopDialog(dialog) != QDialog::Accepted) return false;
    // Reached only on accept; count is non-null exactly when copies was given.
    printer.SetPrinterIndex(list->currentIndex());
    if (copies) *copies = count->value();
    return true;
}

}  // namespace

bool THostPrinterSetup::ExecuteSetup(TPrinter& printer) {
    return RunPrinterChoice(printer, PlatformText(TPlatformText::PrinterSetupTitle),
                            PlatformText(TPlatformText::PrinterSetupUse), nullptr);
}

bool THostPrintDialog::ExecutePrint(TPrinter& printer, int& copies) {
    // The print dialog uses the print title both as the window title and as the accept button's
    // text.
    return RunPrinterChoice(printer, PlatformText(TPlatformText::PrintTitle), PlatformText(TPlatformText::PrintTitle),
                            &copies);
}

bool THostPageSetup::ExecutePageSetup(TPrinter& printer, TPageMeasureUnits units, TPageMargins& margins) {
    QPrinter& device = printer.Device();
    // The paper sizes offered are the current printer's; the PDF file printer is ours, not one
    // the desktop knows.
    if (!printer.PrintsToFile()) device.setPrinterName(printer.PrinterName());
    // The desktop's dialog knows millimetres, not centimetres.
    const double scale = units == pmCentimeters ? 10.0 : 1.0;
    // Centimetres are worked in millimetres and everything else in inches. For example, a 2.5 cm
    // margin is offered as 25 mm, and 25 mm read back becomes 2.5 again.
    const QPageLayout::Unit unit = units == pmCentimeters ? QPageLayout::Millimeter : QPageLayout::Inch;
    const QMarginsF offered(margins.Left * scale, margins.Top * scale, margins.Right * scale, margins.Bottom * scale);
    // Full-page mode is turned off, so the margins in the layout take effect.
    device.setFullPage(false);
    device.setPageLayout(QPageLayout(printer.PaperSize(), printer.Orientation(), offered, unit));
    QPageSetupDialog dialog(&device, DialogParent());
    dialog.setWindowTitle(PlatformText(TPlatformText::PageSetupTitle));
    // On cancel the function returns before anything is read back, so the caller's margins stay as
    // they were.
    if (RunDesktopDialog(dialog) != QDialog::Accepted) return false;
    const QPageLayout chosen = device.pageLayout();
    const QMarginsF m = chosen.margins(unit);
    // The margins are read in the same unit they were offered in and then divided by the same
    // scale, so the caller gets them back in their own units.
    margins = {m.left() / scale, m.top() / scale, m.right() / scale, m.bottom() / scale};
    printer.SetPaperSize(chosen.pageSize());
    printer.SetOrientation(chosen.orientation());
    return true;
}

// InstallHostDialogs calls this, so one install covers all desktop dialogs.
void InstallHostPrinterSetup() {
    SetDesktopPrinterSetup(&HostPrinterSetup);
    SetDesktopPrintDialog(&HostPrintDialog);
    SetDesktopPageSetup(&HostPageSetup);
}
