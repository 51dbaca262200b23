#pragma once
// The library's SQL query: the platform query with the per-field settings, lookup fields, the
// mask check before a post and a record filter driven by an event.

#include "dataaware/daengine.h"

class TdaQuery;
using TdaQueryFilterEvent = std::function<void(TdaQuery* query, bool& Accept)>;

inline constexpr const char* SdaLiveQueryFilter =
    "Local filtering is not supported on a Live-Query which contains a Where clause in the SQL string. To perform a "
    "local filter on this query, you will need to set its RequestLive property to False.";

class TdaQuery : public TdaEngineDataSet<TQuery, TdaQuery> {
    RTL_CLASS(TdaQuery, TQuery)
public:
    explicit TdaQuery(TComponent* owner = nullptr) : TdaEngineDataSet(owner) {}
    // Whether ";"-separated field names map to an index of the answer.
    bool FieldsMapToIndex(const QString& fields, bool caseSensitive) const { return MapsToIndex(fields, !caseSensitive); }

protected:
    void FilterRefused() override;
};
