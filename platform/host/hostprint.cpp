#include "hostprint.h"
#include "hostdialogs.h"
#include "platform/rtl/platformtexts.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

namespace {

THostPrinterSetup HostPrinterSetup;

}  // namespace

bool THostPrinterSetup::ExecuteSetup(TPrinter& printer) {
    QPrinter& device = printer.Device();
    // The PDF file printer is ours, not one the desktop knows.
    if (!printer.PrintsToFile()) PrinterSystem().SelectDevice(device, printer.PrinterName(), printer.Title());
    QPrintDialog dialog(&device, DialogParent());
    dialog.setWindowTitle(PlatformText(TPlatformText::PrinterSetupTitle));
    // The pages of a report are chosen by the report, not here.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted) return false;
    const qsizetype chosen = printer.Printers().indexOf(device.printerName());
    if (chosen >= 0) printer.SetPrinterIndex(static_cast<int>(chosen));
    return true;
}

void InstallHostPrinterSetup() { SetDesktopPrinterSetup(&HostPrinterSetup); }
