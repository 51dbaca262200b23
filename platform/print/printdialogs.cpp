/*
 * Routes each dialog to an installed fake first, then to the desktop's dialog the host set, and
 * otherwise to a local object that always answers false, so the dialog counts as cancelled.
 * TPrintDialog and TPageSetupDialog copy their value into a local, let the service change it, and
 * store it back only when the service returns true. The fakes record what each call offered and
 * then take the next answer from their queue.
 */
#include "printdialogs.h"

namespace {

// Nobody to ask: the dialogs are cancelled.
class TNoPrintDialog : public IPrintDialogService {
public:
    bool ExecutePrint(TPrinter&, int&) override { return false; }
};

class TNoPageSetup : public IPageSetupService {
public:
    bool ExecutePageSetup(TPrinter&, TPageMeasureUnits, TPageMargins&) override { return false; }
};

TNoPrintDialog NoPrintDialog;
IPrintDialogService* DesktopPrintDialog = nullptr;
IPrintDialogService* InstalledPrintDialog = nullptr;
TNoPageSetup NoPageSetup;
IPageSetupService* DesktopPageSetup = nullptr;
IPageSetupService* InstalledPageSetup = nullptr;

// The next scripted answer; nullopt when the script is used up.
template <class T>
std::optional<T> NextAnswer(std::deque<std::optional<T>>& answers) {
    // A scripted nullopt and a used-up script both come back as nullopt, and callers treat both as
    // a cancel.
    if (answers.empty()) return std::nullopt;
    std::optional<T> answer = answers.front();
    answers.pop_front();
    return answer;
}

}  // namespace

// ================================================================ print dialog

IPrintDialogService& PrintDialogService() {
    if (InstalledPrintDialog) return *InstalledPrintDialog;
    return DesktopPrintDialog ? *DesktopPrintDialog : NoPrintDialog;
}
void SetPrintDialogService(IPrintDialogService* service) { InstalledPrintDialog = service; }
void SetDesktopPrintDialog(IPrintDialogService* service) { DesktopPrintDialog = service; }

TFakePrintDialog::~TFakePrintDialog() {
    // Only clears the slot when this fake is still the installed one, so destroying an older fake
    // does not remove a newer fake installed after it.
    if (InstalledPrintDialog == this) SetPrintDialogService(nullptr);
}

bool TFakePrintDialog::ExecutePrint(TPrinter& printer, int& copies) {
    // Recorded before the script is read, so cancelled calls are recorded too.
    CopiesOffered.push_back(copies);
    const std::optional<TChoice> answer = NextAnswer(Answers);
    if (!answer) return false;
    // Any other value goes to SetPrinterIndex, where -1 chooses the default printer and an index
    // outside the list throws EPrinter.
    if (answer->PrinterIndex != -2) printer.SetPrinterIndex(answer->PrinterIndex);
    // Passed on unchecked; TPrintDialog::SetCopies then raises anything below 1 to 1, so an answer
    // of 0 is stored as 1.
    copies = answer->Copies;
    return true;
}

bool TPrintDialog::Execute() {
    // Works on a copy so that a cancel leaves FCopies as it was.
    int copies = FCopies;
    if (!PrintDialogService().ExecutePrint(*Printer(), copies)) return false;
    SetCopies(copies);
    return true;
}

// ================================================================ page set-up dialog

IPageSetupService& PageSetupService() {
    if (InstalledPageSetup) return *InstalledPageSetup;
    return DesktopPageSetup ? *DesktopPageSetup : NoPageSetup;
}
void SetPageSetupService(IPageSetupService* service) { InstalledPageSetup = service; }
void SetDesktopPageSetup(IPageSetupService* service) { DesktopPageSetup = service; }

TFakePageSetup::~TFakePageSetup() {
    if (InstalledPageSetup == this) SetPageSetupService(nullptr);
}

bool TFakePageSetup::ExecutePageSetup(TPrinter&, TPageMeasureUnits units, TPageMargins& margins) {
    Offered.push_back({units, margins});
    const std::optional<TPageMargins> answer = NextAnswer(Answers);
    if (!answer) return false;
    margins = *answer;
    return true;
}

bool TPageSetupDialog::Execute() {
    TPageMargins margins = FMargins;
    if (!PageSetupService().ExecutePageSetup(*Printer(), FUnits, margins)) return false;
    FMargins = margins;
    return true;
}
