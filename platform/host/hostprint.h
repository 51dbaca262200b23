#pragma once
// The desktop's printer set-up dialog behind the printer set-up service.

#include "platform/print/printers.h"

class THostPrinterSetup : public IPrinterSetupService {
public:
    bool ExecuteSetup(TPrinter& printer) override;
};

// Makes it the desktop's set-up dialog; InstallHostDialogs calls it.
void InstallHostPrinterSetup();
