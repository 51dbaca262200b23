#pragma once
// Finding the next record whose field matches a value: exactly, by its beginning or anywhere in
// it, with or without regard to case.

#include "platform/db/dataset.h"

#include <QString>
#include <QVariant>

// Match types.
enum : int { daMatchExact = 0, daMatchStart = 1, daMatchAnywhere = 2 };

// True when a record matches; the dataset then stands on it. Otherwise the dataset is back on
// the record it stood on. From the current record, that record itself is not tested.
bool daLocateRecord(bool fromBeginning, TDataSet* dataSet, const QString& fieldName,
                    const QString& value, int matchType, bool caseSensitive);
// True at once when the current record's text equals the value; else a locate from the start.
bool daFindValue(TDataSet* dataSet, const QString& value, const QString& fieldName, int matchType,
                 bool caseSensitive);
// Not case sensitive: the text is upper-cased, the value is expected so already.
bool daMatchText(const QString& fieldText, const QString& value, int matchType, bool caseSensitive);
// The same on a memo field's text (its first 32767 characters).
bool daMatchBlobText(const TField* field, const QString& value, bool caseSensitive, int matchType);
// The text of a field value as the record holds it; a null is an empty text.
void daGetFieldText(const TField* field, const QVariant& rawValue, QString& text);
bool daIsIndexCaseSensitive(const TDataSet* dataSet);
bool daIsFloatField(const TField* field);
