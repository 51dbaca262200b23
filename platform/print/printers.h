#pragma once
// The printer: the desktop's printers by name, the current one, the page in device pixels,
// and a print job (BeginDoc, NewPage, EndDoc) drawn on its canvas. The list of printers always
// ends with a PDF file printer, as the desktop's print dialogs offer one: a job on it is written
// as a PDF file into the user's documents folder, and the user is told where.
// The list of printers and the printer set-up dialog are services, with fakes for tests.

#include "platform/rtl/exceptions.h"
#include "platform/ui/dialogs/dialogs.h"
#include "platform/ui/graphics/graphics.h"

#include <QPageLayout>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QBuffer;
class QPdfWriter;
class QPrinter;
class TPrinter;

RTL_DECLARE_EXCEPTION(EPrinter, Exception)

// ================================================================ the desktop's printers

class IPrinterSystem {
public:
    virtual ~IPrinterSystem() = default;
    virtual QStringList PrinterNames() = 0;
    // Empty when there is no default printer.
    virtual QString DefaultPrinterName() = 0;
    // Points the device at the named printer for a job titled `title`.
    virtual void SelectDevice(QPrinter& device, const QString& printerName, const QString& title) = 0;
    // Where a job on the PDF file printer goes.
    virtual QString PdfFolder() = 0;
};

// The installed fake, else the desktop's printers.
IPrinterSystem& PrinterSystem();
// nullptr restores the desktop's. Not owned.
void SetPrinterSystem(IPrinterSystem* system);

// Printers that exist only in the test: a job "printed" on one of them is written as a PDF
// file into Folder and recorded; the PDF file printer's files go into Folder too.
// Uninstalls itself when it dies installed.
class TFakePrinters : public IPrinterSystem {
public:
    explicit TFakePrinters(const QString& folder, const QStringList& names = {}, const QString& defaultName = {});
    ~TFakePrinters() override;

    QString Folder;
    QStringList Names;
    QString Default;
    struct TJob {
        QString Printer;
        QString Title;
        QString File;
    };
    std::vector<TJob> Jobs;

    QStringList PrinterNames() override { return Names; }
    QString DefaultPrinterName() override { return Default; }
    void SelectDevice(QPrinter& device, const QString& printerName, const QString& title) override;
    QString PdfFolder() override { return Folder; }
};

// ================================================================ the printer set-up dialog

class IPrinterSetupService {
public:
    virtual ~IPrinterSetupService() = default;
    // True when the person accepted; the printer then holds the choice.
    virtual bool ExecuteSetup(TPrinter& printer) = 0;
};

// The installed fake, else the desktop's dialog, else none (cancelled).
IPrinterSetupService& PrinterSetupService();
// For fakes; nullptr restores the desktop's. Not owned.
void SetPrinterSetupService(IPrinterSetupService* service);
// The host installs the desktop's dialog here. Not owned.
void SetDesktopPrinterSetup(IPrinterSetupService* service);

// Counts the dialogs asked for and answers from its script in turn: a printer index chooses
// that printer and accepts, nullopt cancels; with the script used up the dialog is cancelled.
// Uninstalls itself when it dies installed.
class TFakePrinterSetup : public IPrinterSetupService {
public:
    ~TFakePrinterSetup() override;
    int Calls = 0;
    std::deque<std::optional<int>> Answers;
    void Choose(int printerIndex) { Answers.emplace_back(printerIndex); }
    void Cancel() { Answers.emplace_back(std::nullopt); }
    bool ExecuteSetup(TPrinter& printer) override;
};

// The component forms hold: runs the set-up dialog on the process's printer.
class TPrinterSetupDialog : public TCommonDialog {
    RTL_CLASS(TPrinterSetupDialog, TCommonDialog)
public:
    using TCommonDialog::TCommonDialog;
    bool Execute() override;
};

// ================================================================ the printer

// The drawing surface of a print job: pen, brush and font over the job's painter, in device
// pixels (fonts in points, at the printer's resolution).
class TPrinterCanvas {
public:
    explicit TPrinterCanvas(QPainter& painter, int dpi);
    ~TPrinterCanvas();
    TPrinterCanvas(const TPrinterCanvas&) = delete;
    TPrinterCanvas& operator=(const TPrinterCanvas&) = delete;

    TFont* Font() const { return FFont.get(); }
    TPen* Pen() const { return FPen.get(); }
    TBrush* Brush() const { return FBrush.get(); }
    QPainter& Painter() const { return FPainter; }
    int PixelsPerInch() const { return FDpi; }

    void TextOut(int x, int y, const QString& text);
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;
    void MoveTo(int x, int y) { FPenX = x; FPenY = y; }
    void LineTo(int x, int y);
    void Rectangle(int x1, int y1, int x2, int y2);

private:
    void UseFont() const;
    QPainter& FPainter;
    int FDpi;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    int FPenX = 0, FPenY = 0;
};

class TPrinter {
public:
    TPrinter();
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // The names of the installed printers, as the desktop lists them now, and last the PDF
    // file printer.
    QStringList Printers() const;
    // The current printer's place in Printers(): the default one until another is chosen; the
    // PDF file printer when no other is installed.
    int PrinterIndex() const;
    // -1 chooses the default printer. EPrinter for an index outside the list.
    void SetPrinterIndex(int index);
    QString PrinterName() const;
    // The current printer is the PDF file printer.
    bool PrintsToFile() const;

    QString Title() const { return FTitle; }
    void SetTitle(const QString& title) { FTitle = title; }
    // The paper of the next job; A4 portrait to start with.
    QPageLayout::Orientation Orientation() const { return FOrientation; }
    void SetOrientation(QPageLayout::Orientation orientation);
    QPageSize PaperSize() const;
    void SetPaperSize(const QPageSize& size);

    // The whole sheet in device pixels, and the device's dots per inch.
    int PageWidth() const;
    int PageHeight() const;
    int Resolution() const;

    bool Printing() const { return FCanvas != nullptr; }
    // The page being drawn, from 1.
    int PageNumber() const { return FPageNumber; }
    void BeginDoc();
    void NewPage();
    // Finishes the job. A job on the PDF file printer is written now: the user hears where.
    void EndDoc();
    // Drops the job (a PDF file begun for it is removed).
    void Abort();
    // The canvas of the job in progress; EPrinter when none is.
    TPrinterCanvas* Canvas() const;
    // The PDF file of the last job on the PDF file printer; empty when it went to a printer.
    QString OutputFile() const { return FOutputFile; }

    // The device and its settings, for the set-up dialog.
    QPrinter& Device() const;

private:
    void Finish();
    // Forgets a PDF job in memory and the file name taken for it.
    void DropPdf();
    // The current printer's place among the given names (the list as fetched once).
    int IndexIn(const QStringList& names) const;
    mutable std::unique_ptr<QPrinter> FDevice;
    std::unique_ptr<QPainter> FPainter;
    std::unique_ptr<TPrinterCanvas> FCanvas;
    int FIndex = -1;
    QString FTitle;
    QPageLayout::Orientation FOrientation = QPageLayout::Portrait;
    std::unique_ptr<QPageSize> FPaper;
    int FPageNumber = 0;
    // The PDF file of a job written to a file; empty for a job on a printer.
    QString FOutputFile;
    // A job on the PDF file printer is drawn into memory and written at its end.
    std::unique_ptr<QBuffer> FPdfBytes;
    std::unique_ptr<QPdfWriter> FPdf;
};

// The process's printer.
TPrinter* Printer();

// A file name in folder for a document titled `title` that no file has yet: "title.pdf",
// then "title (2).pdf" and so on. Characters a file name cannot hold become "_".
QString UniquePdfFileName(const QString& folder, const QString& title);
