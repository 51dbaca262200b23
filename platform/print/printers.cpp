/*
 * Implements the printer-list, set-up and job machinery behind TPrinter. A job runs BeginDoc,
 * NewPage and EndDoc in that order. BeginDoc resolves the printer from one fetch of the list,
 * claims a PDF file name when the last entry (the PDF file printer) is current, and opens a
 * QPdfWriter on an in-memory QBuffer behind a TPrinterCanvas. EndDoc ends the painter and then
 * either hands the bytes to PrinterSystem().SubmitJob or writes them to the claimed file.
 * Printing() means the canvas exists, so the canvas is created last and destroyed first. Abort and
 * the destructor drop the buffer and remove any claimed file.
 */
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
#include <QScopeGuard>

#include <cups/cups.h>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The printers the desktop knows.
class TDesktopPrinters : public IPrinterSystem {
public:
    QStringList PrinterNames() override { return QPrinterInfo::availablePrinterNames(); }
    QString DefaultPrinterName() override { return QPrinterInfo::defaultPrinterName(); }
    void SubmitJob(const QString& printerName, const QString& title, const QByteArray& pdf) override;
    QString PdfFolder() override { return DocumentsFolder(); }
};

// The print server's answer to the last request, as it said it.
QString ServerReason() { return QString::fromUtf8(cupsLastErrorString()); }

void TDesktopPrinters::SubmitJob(const QString& printerName, const QString& title, const QByteArray& pdf) {
    // An instance ("queue/instance") prints on its queue.
    const QByteArray queue = printerName.section(u'/', 0, 0).toUtf8();
    const QByteArray name = title.toUtf8();
    const auto refused = [&](const QString& reason) {
        return EPrinter(PlatformText(TPlatformText::PrinterRefused).arg(printerName, reason));
    };
    // cupsCreateJob returns 0 when the server refuses the job; the reason is read from the
    // library's last error.
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), name.constData(), 0, nullptr);
    if (job == 0) throw refused(ServerReason());
    // The reason is read before the cancel request is sent, so the cancel's own status cannot
    // replace it.
    const auto fail = [&] {
        const QString reason = ServerReason();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
        return refused(reason);
    };
    // The final argument marks this as the job's last document; HTTP_STATUS_CONTINUE means the
    // server is ready for the data.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, name.constData(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE)
        throw fail();
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), static_cast<size_t>(pdf.size())) != HTTP_STATUS_CONTINUE) {
        // The open document request is finished before the job is cancelled.
        cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
        throw fail();
    }
    // IPP status codes up to IPP_STATUS_OK_CONFLICTING are successes; any higher code is an error.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) > IPP_STATUS_OK_CONFLICTING) throw fail();
}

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

// Whitespace is trimmed, so "  Sales " gives "Sales", and a blank title gives the untitled text.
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

void TFakePrinters::SubmitJob(const QString& printerName, const QString& title, const QByteArray& pdf) {
    // A refusing printer throws before any file is written, so Jobs holds only accepted jobs.
    if (Refusing.contains(printerName))
        throw EPrinter(PlatformText(TPlatformText::PrinterRefused).arg(printerName, Refusing.value(printerName)));
    // Named "printer - title" and claimed through ClaimPdfFileName, so a repeated job gets a "(2)"
    // suffix instead of overwriting the first.
    const QString file = ClaimPdfFileName(Folder, printerName + QStringLiteral(" - ") + DocumentName(title));
    QString reason;
    if (!WriteFileAtomically(file, pdf, reason))
        throw EPrinter(PlatformText(TPlatformText::PdfWriteErrorReason).arg(file, reason));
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
    // Calls counts every request, including one made after the script is used up.
    if (Answers.empty()) return false;
    const std::optional<int> answer = Answers.front();
    Answers.pop_front();
    if (!answer) return false;
    // The answer is already popped, so an index that makes SetPrinterIndex throw is not retried.
    printer.SetPrinterIndex(*answer);
    return true;
}

bool TPrinterSetupDialog::Execute() { return PrinterSetupService().ExecuteSetup(*Printer()); }

// ================================================================ canvas

TPrinterCanvas::TPrinterCanvas(QPainter& painter, int dpi)
    : FPainter(painter), FDpi(dpi), FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()),
      FBrush(std::make_unique<TBrush>()) {
    // A new canvas starts with 10-point black Arial at the job's resolution.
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
    // The box is one pixel wider than the measured text and drawn unclipped, so no glyph is cut;
    // the pen then moves to the text's end, where a following LineTo starts.
    FPainter.drawText(QRect(x, y, TextWidth(text) + 1, TextHeight(text)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    FPenX = x + TextWidth(text);
    FPenY = y;
}

int TPrinterCanvas::TextWidth(const QString& text) const {
    return QFontMetrics(FFont->ToQFont(), FPainter.device()).horizontalAdvance(text);
}

int TPrinterCanvas::TextHeight(const QString&) const { return QFontMetrics(FFont->ToQFont(), FPainter.device()).height(); }

void TPrinterCanvas::LineTo(int x, int y) {
    // Widths below 1 are drawn as 1 pixel.
    FPainter.setPen(QPen(ColorToQColor(FPen->Color()), std::max(1, FPen->Width())));
    FPainter.drawLine(FPenX, FPenY, x, y);
    FPenX = x;
    FPenY = y;
}

void TPrinterCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    FPainter.setPen(QPen(ColorToQColor(FPen->Color()), std::max(1, FPen->Width())));
    if (FBrush->Style() == bsClear) FPainter.setBrush(Qt::NoBrush);
    else FPainter.setBrush(ColorToQColor(FBrush->Color()));
    // The right and bottom edges are exclusive: (10,10,20,20) gives drawRect(10,10,9,9), an
    // outline from 10 to 19.
    FPainter.drawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
}

// ================================================================ printer

TPrinter::TPrinter() : FPaper(std::make_unique<QPageSize>(QPageSize::A4)) {}

TPrinter::~TPrinter() {
    // Dropping a running job here also removes the PDF file it claimed.
    if (Printing()) Abort();
}

QPrinter& TPrinter::Device() const {
    // Created only on first use; the member is mutable, so const getters such as Resolution can
    // create it.
    if (!FDevice) FDevice = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *FDevice;
}

QStringList TPrinter::Printers() const {
    // The PDF file printer is appended last, and BeginDoc relies on that through names.back().
    return PrinterSystem().PrinterNames() << PlatformText(TPlatformText::PdfPrinter);
}

int TPrinter::PrinterIndex() const {
    const QStringList names = Printers();
    // Gives -1 when the chosen name is no longer in the list.
    return static_cast<int>(names.indexOf(NameIn(names)));
}

QString TPrinter::NameIn(const QStringList& names) const {
    if (!FChosen.isEmpty()) return FChosen;
    // The desktop's default printer, else its first one, else the PDF file printer.
    const QString byDefault = PrinterSystem().DefaultPrinterName();
    // The search leaves out the last entry, the PDF file printer. With {"A","B",PDF}, default "B"
    // gives 1, and no default or an unknown one gives 0, which is "A", or the PDF file printer
    // when it is the only entry.
    const qsizetype index = byDefault.isEmpty() ? -1 : names.first(names.size() - 1).indexOf(byDefault);
    return names.at(index >= 0 ? index : 0);
}

void TPrinter::SetPrinterIndex(int index) {
    const QStringList names = Printers();
    if (index < -1 || index >= names.size()) throw EPrinter(PlatformText(TPlatformText::PrinterNotValid));
    // Stored by name, so the choice follows the printer when its index shifts.
    FChosen = index < 0 ? QString() : names.at(index);
}

QString TPrinter::PrinterName() const { return NameIn(Printers()); }

bool TPrinter::PrintsToFile() const { return PrinterName() == PlatformText(TPlatformText::PdfPrinter); }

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
    // The whole sheet without margins, in pixels at the device's resolution; A4 portrait at 600
    // dpi is about 4960 pixels wide.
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
    const QStringList names = Printers();
    // One list serves both the existence check and the choice, so the two cannot disagree.
    const QString name = NameIn(names);
    // A printer that has gone is said, never replaced by another behind the user's back.
    if (!names.contains(name)) throw EPrinter(PlatformText(TPlatformText::PrinterGone).arg(name));
    const bool toFile = name == names.back();
    FOutputFile.clear();
    FJobPrinter.clear();
    // Claiming the file can throw, and it happens before any writer or painter exists.
    if (toFile) FOutputFile = ClaimPdfFileName(PrinterSystem().PdfFolder(), FTitle);
    else FJobPrinter = name;
    // Drawn in memory and written or sent whole at the end, so a full disk cannot leave a cut
    // PDF that looks finished, and a printer that refuses the job is known.
    FPdfBytes = std::make_unique<QBuffer>();
    FPdfBytes->open(QIODevice::WriteOnly);
    FPdf = std::make_unique<QPdfWriter>(FPdfBytes.get());
    // Matching the device's resolution keeps PageWidth and PageHeight in the canvas's own pixels.
    FPdf->setResolution(Device().resolution());
    FPdf->setTitle(DocumentName(FTitle));
    FPdf->setCreator(QCoreApplication::applicationName());
    FPdf->setPageLayout(QPageLayout(*FPaper, FOrientation, QMarginsF()));
    auto painter = std::make_unique<QPainter>();
    // The file name is saved first because DropPdf clears it while removing the claimed file.
    if (!painter->begin(FPdf.get())) {
        const QString file = FOutputFile;
        DropPdf();
        throw EPrinter(toFile ? PlatformText(TPlatformText::PdfWriteError).arg(file)
                              : PlatformText(TPlatformText::PrintError).arg(name));
    }
    FPainter = std::move(painter);
    // The canvas is made last because its existence makes Printing() true; any earlier throw
    // leaves the printer idle.
    FCanvas = std::make_unique<TPrinterCanvas>(*FPainter, FPdf->resolution());
    FPageNumber = 1;
}

void TPrinter::NewPage() {
    if (!Printing()) throw EPrinter(PlatformText(TPlatformText::NotPrinting));
    FPdf->newPage();
    ++FPageNumber;
}

void TPrinter::Finish() {
    // The canvas goes before the painter because it holds a reference to it; this also makes
    // Printing() false.
    FCanvas.reset();
    FPainter->end();
    FPainter.reset();
}

void TPrinter::DropPdf() {
    FPdf.reset();
    FPdfBytes.reset();
    if (!FOutputFile.isEmpty()) QFile::remove(FOutputFile);
    FOutputFile.clear();
    FJobPrinter.clear();
}

void TPrinter::EndDoc() {
    if (!Printing()) throw EPrinter(PlatformText(TPlatformText::NotPrinting));
    Finish();
    // Ending the painter leaves the document in the buffer, so the writer is no longer needed.
    FPdf.reset();
    if (!FJobPrinter.isEmpty()) {
        // Sent or refused, the job is over.
        const auto drop = qScopeGuard([this] { DropPdf(); });
        PrinterSystem().SubmitJob(FJobPrinter, DocumentName(FTitle), FPdfBytes->data());
        return;
    }
    QString reason;
    // On failure DropPdf removes the empty file claimed in BeginDoc.
    if (!WriteFileAtomically(FOutputFile, FPdfBytes->data(), reason)) {
        const QString file = FOutputFile;
        DropPdf();
        throw EPrinter(PlatformText(TPlatformText::PdfWriteErrorReason).arg(file, reason));
    }
    // FOutputFile is kept so OutputFile() reports where the job went.
    FPdfBytes.reset();
    MessageDlg(PlatformText(TPlatformText::PdfWritten).arg(QDir::toNativeSeparators(FOutputFile)), mtInformation, mbOK, 0);
}

void TPrinter::Abort() {
    // Does nothing when no job is running.
    if (!Printing()) return;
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

QString ClaimPdfFileName(const QString& folder, const QString& title) {
    QString base = DocumentName(title);
    // Control characters and any of /\:*?"<>| become "_", so "Q1/Q2" gives "Q1_Q2.pdf".
    for (QChar& c : base)
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c)) c = u'_';
    const QDir dir(folder);
    QString name = dir.filePath(base + QStringLiteral(".pdf"));
    // A folder that cannot take the file is told before anything is drawn.
    QString reason;
    if (!MakeFolderPath(folder, reason)) throw EPrinter(PlatformText(TPlatformText::PdfWriteErrorReason).arg(name, reason));
    for (int n = 2;; ++n) {
        // Made only where no file is: a name another job made a moment ago is not taken again.
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        // Any other error stops the search with an EPrinter; EEXIST moves on to "title (2).pdf",
        // "title (3).pdf" and so on.
        if (errno != EEXIST) throw EPrinter(PlatformText(TPlatformText::PdfWriteErrorReason).arg(name, SystemErrorText(errno)));
        name = dir.filePath(QStringLiteral("%1 (%2).pdf").arg(base).arg(n));
    }
}
