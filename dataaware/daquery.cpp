/*
 * Publishes the engine-set properties plus ValidateWithMask, and reports a refused local filter
 * with the live-query warning.
 */
#include "daquery.h"

namespace {

[[maybe_unused]] const bool kPublished = [] {
    using T = TdaQuery;
    TPublished<T> p;
    daPublishEngineSet(p);
    p.Boolean("ValidateWithMask", &T::ValidateWithMask, &T::SetValidateWithMask);
    return true;
}();

}  // namespace

void TdaQuery::FilterRefused() { daShowMessage(QString::fromLatin1(SdaLiveQueryFilter), daMsgWarning); }
