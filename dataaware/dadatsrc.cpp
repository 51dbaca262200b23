/*
 * Defines the library data source's constructor, which only hands the owner on to the platform's
 * data source.
 */
#include "dadatsrc.h"

TdaDataSource::TdaDataSource(TComponent* owner) : TDataSource(owner) {}
