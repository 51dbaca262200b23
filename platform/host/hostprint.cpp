#include "hostprint.h"
#include "hostdialogs.h"
#include "platform/rtl/platformtexts.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

namespace {

THostPrinterSetup HostPrinterSetup;
THostPrintDialog HostPrintDialog;
THostPageSetup HostPageSetup;

// The device pointed at the current printer; the PDF file printer is ours, not one the
// desktop knows.
QPrinter& PreparedDevice(TPrinter& printer) {
    QPrinter& device = printer.Device();
    if (!printer.PrintsToFile()) PrinterSystem().SelectDevice(device, printer.PrinterName(), printer.Title());
    return device;
}

bool RunPrintDialog(TPrinter& printer, QPrinter& device, const QString& title) {
    QPrintDialog dialog(&device, DialogParent());
    dialog.setWindowTitle(title);
    // The pages of a document are chosen by the program, not here.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (RunDesktopDialog(dialog) != QDialog::Accepted) return false;
    const qsizetype chosen = printer.Printers().indexOf(device.printerName());
    if (chosen >= 0) printer.SetPrinterIndex(static_cast<int>(chosen));
    return true;
}

}  // namespace

bool THostPrinterSetup::ExecuteSetup(TPrinter& printer) {
    QPrinter& device = PreparedDevice(printer);
    return RunPrintDialog(printer, device, PlatformText(TPlatformText::PrinterSetupTitle));
}

bool THostPrintDialog::ExecutePrint(TPrinter& printer, int& copies) {
    QPrinter& device = PreparedDevice(printer);
    device.setCopyCount(std::max(1, copies));
    if (!RunPrintDialog(printer, device, PlatformText(TPlatformText::PrintTitle))) return false;
    copies = std::max(1, device.copyCount());
    // The program makes one job per copy; the device must not multiply them again.
    device.setCopyCount(1);
    return true;
}

bool THostPageSetup::ExecutePageSetup(TPrinter& printer, TPageMeasureUnits units, TPageMargins& margins) {
    QPrinter& device = PreparedDevice(printer);
    // The desktop's dialog knows millimetres, not centimetres.
    const double scale = units == pmCentimeters ? 10.0 : 1.0;
    const QPageLayout::Unit unit = units == pmCentimeters ? QPageLayout::Millimeter : QPageLayout::Inch;
    const QMarginsF offered(margins.Left * scale, margins.Top * scale, margins.Right * scale, margins.Bottom * scale);
    device.setFullPage(false);
    device.setPageLayout(QPageLayout(printer.PaperSize(), printer.Orientation(), offered, unit));
    QPageSetupDialog dialog(&device, DialogParent());
    dialog.setWindowTitle(PlatformText(TPlatformText::PageSetupTitle));
    if (RunDesktopDialog(dialog) != QDialog::Accepted) return false;
    const QPageLayout chosen = device.pageLayout();
    const QMarginsF m = chosen.margins(unit);
    margins = {m.left() / scale, m.top() / scale, m.right() / scale, m.bottom() / scale};
    printer.SetPaperSize(chosen.pageSize());
    printer.SetOrientation(chosen.orientation());
    return true;
}

void InstallHostPrinterSetup() {
    SetDesktopPrinterSetup(&HostPrinterSetup);
    SetDesktopPrintDialog(&HostPrintDialog);
    SetDesktopPageSetup(&HostPageSetup);
}
