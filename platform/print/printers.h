#pragma once
// The printer: the desktop's printers by name, the current one, the page in device pixels,
// and a print job (BeginDoc, NewPage, EndDoc) drawn on its canvas. The list of printers always
// ends with a PDF file printer, as the desktop's print dialogs offer one: a job on it is written
// as a PDF file into the user's documents folder, and the user is told where. A job is drawn
// as a PDF document and handed whole to the printer when it ends, so that a printer that does
// not take it is known and said.
// The list of printers and the printer set-up dialog are services, with fakes for tests.

#include "platform/rtl/exceptions.h"
#include "platform/ui/dialogs/dialogs.h"
#include "platform/ui/graphics/graphics.h"

#include <QHash>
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
    // Hands a finished job, a PDF document, to the named printer (one copy). EPrinter naming the
    // printer and giving the reason when the printer does not take it.
    virtual void SubmitJob(const QString& printerName, const QString& title, const QByteArray& pdf) = 0;
    // Where a job on the PDF file printer goes.
    virtual QString PdfFolder() = 0;
};

// The installed fake, else the desktop's printers.
IPrinterSystem& PrinterSystem();
// nullptr restores the desktop's. Not owned.
void SetPrinterSystem(IPrinterSystem* system);

// Printers that exist only in the test: a job "printed" on one of them is written as a PDF
// file into Folder and recorded, unless the printer is among those Refusing (its reason then
// given); the PDF file printer's files go into Folder too. Uninstalls itself when it dies
// installed.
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
    // Printer name and the reason it gives.
    QHash<QString, QString> Refusing;

    QStringList PrinterNames() override { return Names; }
    QString DefaultPrinterName() override { return Default; }
    void SubmitJob(const QString& printerName, const QString& title, const QByteArray& pdf) override;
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
    // PDF file printer when no other is installed. A printer is chosen by its name, so it stays
    // chosen while others come and go; -1 when the chosen one has gone.
    int PrinterIndex() const;
    // Chooses the printer at that place in Printers() now; -1 chooses the default printer.
    // EPrinter for an index outside the list.
    void SetPrinterIndex(int index);
    // The chosen printer, even when it has gone.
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
    // EPrinter naming the chosen printer when it has gone. On the PDF file printer the file's
    // name is taken now, by making the file, so that no other job can be given it.
    void BeginDoc();
    void NewPage();
    // Finishes the job. A job on the PDF file printer is written now: the user hears where.
    // A job that its printer does not take is an EPrinter that names the printer and the reason.
    void EndDoc();
    // Drops the job (the PDF file made for it is removed).
    void Abort();
    // The canvas of the job in progress; EPrinter when none is.
    TPrinterCanvas* Canvas() const;
    // The PDF file of the last job on the PDF file printer; empty when it went to a printer.
    QString OutputFile() const { return FOutputFile; }

    // The device and its settings, for the set-up dialog.
    QPrinter& Device() const;

private:
    void Finish();
    // Forgets the job in memory and removes the file made for it.
    void DropPdf();
    // The current printer's name among the given names (the list as fetched once).
    QString NameIn(const QStringList& names) const;
    mutable std::unique_ptr<QPrinter> FDevice;
    std::unique_ptr<QPainter> FPainter;
    std::unique_ptr<TPrinterCanvas> FCanvas;
    // Empty until a printer is chosen: the default one is then current.
    QString FChosen;
    // The printer of the job in progress; empty for the PDF file printer.
    QString FJobPrinter;
    QString FTitle;
    QPageLayout::Orientation FOrientation = QPageLayout::Portrait;
    std::unique_ptr<QPageSize> FPaper;
    int FPageNumber = 0;
    // The PDF file of a job written to a file; empty for a job on a printer.
    QString FOutputFile;
    // A job is drawn into memory and written or handed to its printer at its end.
    std::unique_ptr<QBuffer> FPdfBytes;
    std::unique_ptr<QPdfWriter> FPdf;
};

// The process's printer.
TPrinter* Printer();

// Makes a new, empty file in folder for a document titled `title` and returns its name:
// "title.pdf", else "title (2).pdf" and so on, never a name a file had, so that two jobs begun
// at once each have their own. Characters a file name cannot hold become "_". EPrinter when
// the folder takes no new file.
QString ClaimPdfFileName(const QString& folder, const QString& title);
