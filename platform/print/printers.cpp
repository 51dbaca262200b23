#include "printers.h"

#include "platform/rtl/fileio.h"
#include "platform/rtl/platformtexts.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// The printers the desktop knows.
class TDesktopPrinters : public IPrinterSystem {
public:
    QStringList PrinterNames() override { return QPrinterInfo::availablePrinterNames(); }
    QString DefaultPrinterName() override { return QPrinterInfo::defaultPrinterName(); }
    void SelectDevice(QPrinter& device, const QString& printerName, const QString&) override {
        device.setOutputFileName(QString());
        device.setOutputFormat(QPrinter::NativeFormat);
        device.setPrinterName(printerName);
    }
    QString PdfFolder() override { return DocumentsFolder(); }
};

TDesktopPrinters DesktopPrinters;
IPrinterSystem* InstalledPrinters = nullptr;

// Nobody to ask: the set-up is cancelled.
class TNoPrinterSetup : public IPrinterSetupService {
public:
    bool ExecuteSetup(TPrinter&) override { return false; }
};

TNoPrinterSetup NoPrinterSetup;
IPrinterSetupService* DesktopPrinterSetup = nullptr;
IPrinterSetupService* InstalledPrinterSetup = nullptr;

std::unique_ptr<TPrinter> ProcessPrinter;

QString DocumentName(const QString& title) {
    return title.trimmed().isEmpty() ? PlatformText(TPlatformText::UntitledDocument) : title.trimmed();
}

}  // namespace

// ================================================================ printer lists

IPrinterSystem& PrinterSystem() { return InstalledPrinters ? *InstalledPrinters : DesktopPrinters; }
void SetPrinterSystem(IPrinterSystem* system) { InstalledPrinters = system; }

TFakePrinters::TFakePrinters(const QString& folder, const QStringList& names, const QString& defaultName)
    : Folder(folder), Names(names), Default(defaultName) {}

TFakePrinters::~TFakePrinters() {
    if (InstalledPrinters == this) SetPrinterSystem(nullptr);
}

void TFakePrinters::SelectDevice(QPrinter& device, const QString& printerName, const QString& title) {
    const QString file = UniquePdfFileName(Folder, printerName + QStringLiteral(" - ") + DocumentName(title));
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setOutputFileName(file);
    Jobs.push_back({printerName, title, file});
}

// ================================================================ set-up dialog

IPrinterSetupService& PrinterSetupService() {
    if (InstalledPrinterSetup) return *InstalledPrinterSetup;
    return DesktopPrinterSetup ? *DesktopPrinterSetup : NoPrinterSetup;
}
void SetPrinterSetupService(IPrinterSetupService* service) { InstalledPrinterSetup = service; }
void SetDesktopPrinterSetup(IPrinterSetupService* service) { DesktopPrinterSetup = service; }

TFakePrinterSetup::~TFakePrinterSetup() {
    if (InstalledPrinterSetup == this) SetPrinterSetupService(nullptr);
}

bool TFakePrinterSetup::ExecuteSetup(TPrinter& printer) {
    ++Calls;
    if (Answers.empty()) return false;
    const std::optional<int> answer = Answers.front();
    Answers.pop_front();
    if (!answer) return false;
    printer.SetPrinterIndex(*answer);
    return true;
}

bool TPrinterSetupDialog::Execute() { return PrinterSetupService().ExecuteSetup(*Printer()); }

// ================================================================ canvas

TPrinterCanvas::TPrinterCanvas(QPainter& painter, int dpi)
    : FPainter(painter), FDpi(dpi), FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()),
      FBrush(std::make_unique<TBrush>()) {
    FFont->SetPixelsPerInch(dpi);
    FFont->SetName(QStringLiteral("Arial"));
    FFont->SetSize(10);
    FFont->SetColor(clBlack);
}

TPrinterCanvas::~TPrinterCanvas() = default;

void TPrinterCanvas::UseFont() const {
    FPainter.setFont(FFont->ToQFont());
    FPainter.setPen(ColorToQColor(FFont->Color()));
}

void TPrinterCanvas::TextOut(int x, int y, const QString& text) {
    UseFont();
    FPainter.drawText(QRect(x, y, TextWidth(text) + 1, TextHeight(text)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    FPenX = x + TextWidth(text);
    FPenY = y;
}

int TPrinterCanvas::TextWidth(const QString& text) const {
    return QFontMetrics(FFont->ToQFont(), FPainter.device()).horizontalAdvance(text);
}

int TPrinterCanvas::TextHeight(const QString&) const { return QFontMetrics(FFont->ToQFont(), FPainter.device()).height(); }

void TPrinterCanvas::LineTo(int x, int y) {
    FPainter.setPen(QPen(ColorToQColor(FPen->Color()), std::max(1, FPen->Width())));
    FPainter.drawLine(FPenX, FPenY, x, y);
    FPenX = x;
    FPenY = y;
}

void TPrinterCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    FPainter.setPen(QPen(ColorToQColor(FPen->Color()), std::max(1, FPen->Width())));
    if (FBrush->Style() == bsClear) FPainter.setBrush(Qt::NoBrush);
    else FPainter.setBrush(ColorToQColor(FBrush->Color()));
    FPainter.drawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
}

// ================================================================ printer

TPrinter::TPrinter() : FPaper(std::make_unique<QPageSize>(QPageSize::A4)) {}

TPrinter::~TPrinter() {
    if (Printing()) Abort();
}

QPrinter& TPrinter::Device() const {
    if (!FDevice) FDevice = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *FDevice;
}

QStringList TPrinter::Printers() const {
    return PrinterSystem().PrinterNames() << PlatformText(TPlatformText::PdfPrinter);
}

int TPrinter::PrinterIndex() const { return IndexIn(Printers()); }

int TPrinter::IndexIn(const QStringList& names) const {
    if (FIndex >= 0 && FIndex < names.size()) return FIndex;
    // The desktop's default printer, else its first one, else the PDF file printer.
    const QString byDefault = PrinterSystem().DefaultPrinterName();
    const qsizetype index = byDefault.isEmpty() ? -1 : names.first(names.size() - 1).indexOf(byDefault);
    return index >= 0 ? static_cast<int>(index) : 0;
}

void TPrinter::SetPrinterIndex(int index) {
    if (index < -1 || index >= Printers().size())
        throw EPrinter(PlatformText(TPlatformText::PrinterNotValid));
    FIndex = index;
}

QString TPrinter::PrinterName() const {
    const QStringList names = Printers();
    return names.at(IndexIn(names));
}

bool TPrinter::PrintsToFile() const {
    const QStringList names = Printers();
    return IndexIn(names) == names.size() - 1;
}

void TPrinter::SetOrientation(QPageLayout::Orientation orientation) {
    if (Printing()) throw EPrinter(PlatformText(TPlatformText::PrintingInProgress));
    FOrientation = orientation;
}

QPageSize TPrinter::PaperSize() const { return *FPaper; }

void TPrinter::SetPaperSize(const QPageSize& size) {
    if (Printing()) throw EPrinter(PlatformText(TPlatformText::PrintingInProgress));
    *FPaper = size;
}

int TPrinter::Resolution() const { return Device().resolution(); }

int TPrinter::PageWidth() const {
    return QPageLayout(*FPaper, FOrientation, QMarginsF()).fullRectPixels(Resolution()).width();
}

int TPrinter::PageHeight() const {
    return QPageLayout(*FPaper, FOrientation, QMarginsF()).fullRectPixels(Resolution()).height();
}

TPrinterCanvas* TPrinter::Canvas() const {
    if (!FCanvas) throw EPrinter(PlatformText(TPlatformText::NotPrinting));
    return FCanvas.get();
}

void TPrinter::BeginDoc() {
    if (Printing()) throw EPrinter(PlatformText(TPlatformText::PrintingInProgress));
    QPrinter& device = Device();
    const QStringList names = Printers();
    const int index = IndexIn(names);
    const QString name = names.at(index);
    const bool toFile = index == names.size() - 1;
    FOutputFile.clear();
    const QPageLayout layout(*FPaper, FOrientation, QMarginsF());
    QPaintDevice* target = &device;
    if (toFile) {
        const QString folder = PrinterSystem().PdfFolder();
        FOutputFile = UniquePdfFileName(folder, FTitle);
        // A folder that cannot take the file is told before anything is drawn.
        if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable()) {
            const QString file = FOutputFile;
            FOutputFile.clear();
            throw EPrinter(PlatformText(TPlatformText::PdfWriteError).arg(file));
        }
        // Drawn in memory and written whole at the end, so a full disk cannot leave a cut PDF
        // that looks finished.
        FPdfBytes = std::make_unique<QBuffer>();
        FPdfBytes->open(QIODevice::WriteOnly);
        FPdf = std::make_unique<QPdfWriter>(FPdfBytes.get());
        FPdf->setResolution(device.resolution());
        FPdf->setTitle(DocumentName(FTitle));
        FPdf->setCreator(QCoreApplication::applicationName());
        FPdf->setPageLayout(layout);
        target = FPdf.get();
    } else {
        PrinterSystem().SelectDevice(device, name, FTitle);
        device.setDocName(DocumentName(FTitle));
        device.setCreator(QCoreApplication::applicationName());
        device.setFullPage(true);
        device.setPageLayout(layout);
    }
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(target)) {
        const QString where = toFile ? FOutputFile : name;
        DropPdf();
        throw EPrinter(toFile ? PlatformText(TPlatformText::PdfWriteError).arg(where)
                               : PlatformText(TPlatformText::PrintError).arg(where));
    }
    FPainter = std::move(painter);
    FCanvas = std::make_unique<TPrinterCanvas>(*FPainter, device.resolution());
    FPageNumber = 1;
}

void TPrinter::NewPage() {
    if (!Printing()) throw EPrinter(PlatformText(TPlatformText::NotPrinting));
    if (FPdf) FPdf->newPage();
    else FDevice->newPage();
    ++FPageNumber;
}

void TPrinter::Finish() {
    FCanvas.reset();
    FPainter->end();
    FPainter.reset();
}

void TPrinter::DropPdf() {
    FPdf.reset();
    FPdfBytes.reset();
    // Nothing was written under the name yet: there is no file to remove.
    FOutputFile.clear();
}

void TPrinter::EndDoc() {
    if (!Printing()) throw EPrinter(PlatformText(TPlatformText::NotPrinting));
    Finish();
    if (!FPdf) return;
    FPdf.reset();
    QString reason;
    if (!WriteFileAtomically(FOutputFile, FPdfBytes->data(), reason)) {
        const QString file = FOutputFile;
        DropPdf();
        throw EPrinter(PlatformText(TPlatformText::PdfWriteErrorReason).arg(file, reason));
    }
    FPdfBytes.reset();
    MessageDlg(PlatformText(TPlatformText::PdfWritten).arg(QDir::toNativeSeparators(FOutputFile)), mtInformation, mbOK, 0);
}

void TPrinter::Abort() {
    if (!Printing()) return;
    if (!FPdf) FDevice->abort();
    Finish();
    DropPdf();
}

TPrinter* Printer() {
    if (!ProcessPrinter) {
        ProcessPrinter = std::make_unique<TPrinter>();
        // The device must go before the application that its plug-in lives in.
        qAddPostRoutine([] { ProcessPrinter.reset(); });
    }
    return ProcessPrinter.get();
}

QString UniquePdfFileName(const QString& folder, const QString& title) {
    QString base = DocumentName(title);
    for (QChar& c : base)
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c)) c = u'_';
    const QDir dir(folder);
    QString name = dir.filePath(base + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(name); ++n) name = dir.filePath(QStringLiteral("%1 (%2).pdf").arg(base).arg(n));
    return name;
}
