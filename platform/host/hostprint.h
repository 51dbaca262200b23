#pragma once
// The desktop's printer set-up, print and page set-up dialogs behind their services. The set-up
// and print dialogs are our own: they offer only what a job honours (the printer, and in the
// print dialog the number of copies), and their button says what it does.

#include "platform/print/printdialogs.h"
#include "platform/print/printers.h"

class THostPrinterSetup : public IPrinterSetupService {
public:
    bool ExecuteSetup(TPrinter& printer) override;
};

class THostPrintDialog : public IPrintDialogService {
public:
    bool ExecutePrint(TPrinter& printer, int& copies) override;
};

class THostPageSetup : public IPageSetupService {
public:
    bool ExecutePageSetup(TPrinter& printer, TPageMeasureUnits units, TPageMargins& margins) override;
};

// Makes them the desktop's dialogs; InstallHostDialogs calls it.
void InstallHostPrinterSetup();
