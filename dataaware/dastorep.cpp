#include "dastorep.h"

#include "dataaware/daquery.h"

namespace {

[[maybe_unused]] const bool kPublished = [] {
    using T = TdaStoredProc;
    TPublished<T> p;
    daPublishEngineSet(p);
    p.Boolean("ValidateWithMask", &T::ValidateWithMask, &T::SetValidateWithMask);
    return true;
}();

}  // namespace

TdaStoredProc::TdaStoredProc(TComponent* owner) : TdaEngineDataSet(owner) {
    // No hourglass, no Escape and no switch: the handler alone decides.
    FFilterStepsAll = false;
}

void TdaStoredProc::FilterRefused() { daShowMessage(QString::fromLatin1(SdaLiveQueryFilter), daMsgWarning); }
