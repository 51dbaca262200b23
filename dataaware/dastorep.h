#pragma once
// The library's stored procedure: the platform one with the per-field settings, lookup fields,
// the mask check before a post and a record filter driven by an event (the event alone decides).

#include "dataaware/daengine.h"

class TdaStoredProc;
using TdaStoredProcFilterEvent = std::function<void(TdaStoredProc* StoredProc, bool& Accept)>;

class TdaStoredProc : public TdaEngineDataSet<TStoredProc, TdaStoredProc> {
    RTL_CLASS(TdaStoredProc, TStoredProc)
public:
    explicit TdaStoredProc(TComponent* owner = nullptr);

protected:
    void FilterRefused() override;
};
