#pragma once
// The print dialog, which chooses the printer and the number of copies, and the page set-up
// dialog, which sets the paper's margins in inches or centimetres. Both are services: the
// desktop's dialogs when the host installs them, scripted fakes in tests.

#include "platform/print/printers.h"

#include <deque>
#include <optional>
#include <vector>

// ================================================================ print dialog

class IPrintDialogService {
public:
    virtual ~IPrintDialogService() = default;
    // True when the person accepted: the printer then holds the chosen printer and copies the
    // number of copies (1 or more).
    virtual bool ExecutePrint(TPrinter& printer, int& copies) = 0;
};

// The installed fake, else the desktop's dialog, else none (cancelled).
IPrintDialogService& PrintDialogService();
// For fakes; nullptr restores the desktop's. Not owned.
void SetPrintDialogService(IPrintDialogService* service);
// The host installs the desktop's dialog here. Not owned.
void SetDesktopPrintDialog(IPrintDialogService* service);

// Records the copies each dialog offered and answers from its script in turn; with the script
// used up the dialog is cancelled. Uninstalls itself when it dies installed.
class TFakePrintDialog : public IPrintDialogService {
public:
    ~TFakePrintDialog() override;
    std::vector<int> CopiesOffered;
    struct TChoice {
        int Copies = 1;
        int PrinterIndex = -2;  // -2 keeps the current printer
    };
    std::deque<std::optional<TChoice>> Answers;
    void Accept(int copies, int printerIndex = -2) { Answers.emplace_back(TChoice{copies, printerIndex}); }
    void Cancel() { Answers.emplace_back(std::nullopt); }
    bool ExecutePrint(TPrinter& printer, int& copies) override;
};

class TPrintDialog : public TCommonDialog {
    RTL_CLASS(TPrintDialog, TCommonDialog)
public:
    using TCommonDialog::TCommonDialog;
    // Offered when the dialog opens and the choice afterwards; at least 1.
    int Copies() const { return FCopies; }
    void SetCopies(int copies) { FCopies = copies < 1 ? 1 : copies; }
    bool Execute() override;

private:
    int FCopies = 1;
};

// ================================================================ page set-up dialog

enum class TPageMeasureUnits { pmInches, pmCentimeters };
using enum TPageMeasureUnits;

struct TPageMargins {
    double Left = 1.0, Top = 1.0, Right = 1.0, Bottom = 1.0;
    friend bool operator==(const TPageMargins&, const TPageMargins&) = default;
};

class IPageSetupService {
public:
    virtual ~IPageSetupService() = default;
    // Shows the margins in the units; true when the person accepted, the margins then hold the
    // choice in the same units and the printer the paper chosen.
    virtual bool ExecutePageSetup(TPrinter& printer, TPageMeasureUnits units, TPageMargins& margins) = 0;
};

// The installed fake, else the desktop's dialog, else none (cancelled).
IPageSetupService& PageSetupService();
// For fakes; nullptr restores the desktop's. Not owned.
void SetPageSetupService(IPageSetupService* service);
// The host installs the desktop's dialog here. Not owned.
void SetDesktopPageSetup(IPageSetupService* service);

// Records what each dialog offered and answers from its script in turn; with the script used
// up the dialog is cancelled. Uninstalls itself when it dies installed.
class TFakePageSetup : public IPageSetupService {
public:
    ~TFakePageSetup() override;
    struct TOffer {
        TPageMeasureUnits Units = pmInches;
        TPageMargins Margins;
    };
    std::vector<TOffer> Offered;
    std::deque<std::optional<TPageMargins>> Answers;
    void Accept(const TPageMargins& margins) { Answers.emplace_back(margins); }
    void Cancel() { Answers.emplace_back(std::nullopt); }
    bool ExecutePageSetup(TPrinter& printer, TPageMeasureUnits units, TPageMargins& margins) override;
};

class TPageSetupDialog : public TCommonDialog {
    RTL_CLASS(TPageSetupDialog, TCommonDialog)
public:
    using TCommonDialog::TCommonDialog;
    TPageMeasureUnits Units() const { return FUnits; }
    void SetUnits(TPageMeasureUnits units) { FUnits = units; }
    // In Units; offered when the dialog opens and the choice afterwards.
    const TPageMargins& Margins() const { return FMargins; }
    void SetMargins(const TPageMargins& margins) { FMargins = margins; }
    // Runs on the process's printer; cancelled, it leaves the margins as they were.
    bool Execute() override;

private:
    TPageMeasureUnits FUnits = pmInches;
    TPageMargins FMargins;
};
