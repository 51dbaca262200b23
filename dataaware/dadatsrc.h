#pragma once
// The platform's data source under the library's name; nothing is added.

#include "platform/db/datasource.h"

class TdaDataSource : public TDataSource {
    RTL_CLASS(TdaDataSource, TDataSource)
public:
    explicit TdaDataSource(TComponent* owner = nullptr);
};
