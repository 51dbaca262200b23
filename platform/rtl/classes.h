#pragma once
// TStringList: strings, each with an attached object (not owned), "name=value" lines, text and
// delimited-text forms, optional sorting with binary search, and change events.

#include "component.h"

#include <QString>
#include <functional>
#include <limits>
#include <vector>

enum class TDuplicates { dupIgnore, dupAccept, dupError };

// Horizontal placement of a text, shared by fields and controls.
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
using enum TAlignment;

class TStringList : public TPersistent {
    RTL_CLASS(TStringList, TPersistent)
public:
    TStringList() = default;

    // Fired before and after each change; under BeginUpdate, once for the whole batch.
    TNotifyEvent OnChanging;
    TNotifyEvent OnChange;
    // In OnChange: the first line that the change touched; the lines before it are as they
    // were at the previous OnChange, so a copy of the lines kept elsewhere (the memo's text)
    // redoes only the rest.
    int ChangedFrom() const { return FChangedFrom; }

    int Count() const { return static_cast<int>(FItems.size()); }
    QString Strings(int index) const;
    void SetStrings(int index, const QString& s);
    TObject* Objects(int index) const;
    void SetObjects(int index, TObject* object);

    // Sorted lists put the string in its place (and apply Duplicates); others append.
    int Add(const QString& s);
    int AddObject(const QString& s, TObject* object);
    void Insert(int index, const QString& s);
    void InsertObject(int index, const QString& s, TObject* object);
    void Delete(int index);
    void Clear();
    void Exchange(int index1, int index2);
    void Move(int curIndex, int newIndex);
    void AddStrings(const TStringList* strings);
    // From another TStringList: its strings and objects.
    void Assign(const TPersistent* source) override;
    // Same strings in the same order (letter case counts).
    bool Equals(const TStringList* other) const;

    // Ignores letter case unless CaseSensitive(); -1 when absent.
    int IndexOf(const QString& s) const;
    int IndexOfName(const QString& name) const;
    int IndexOfObject(const TObject* object) const;
    // True when found; index is where it is, or where it would go.
    bool Find(const QString& s, int& index) const;

    // "name=value" lines (NameValueSeparator). Setting "" deletes the line.
    QString Names(int index) const;
    QString Values(const QString& name) const;
    void SetValues(const QString& name, const QString& value);
    QString ValueFromIndex(int index) const;
    void SetValueFromIndex(int index, const QString& value);
    QChar NameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(QChar c) { FNameValueSeparator = c; }

    // Every line followed by "\r\n"; SetText splits on "\r\n", "\n" or "\r".
    QString Text() const;
    void SetText(const QString& text);
    // Items split by Delimiter; an item with blanks, the quote or the delimiter is quoted.
    // Unless StrictDelimiter, blanks split items as well when reading.
    QString DelimitedText() const;
    void SetDelimitedText(const QString& text);
    QString CommaText() const;
    void SetCommaText(const QString& text);
    QChar Delimiter() const { return FDelimiter; }
    void SetDelimiter(QChar c) { FDelimiter = c; }
    QChar QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(QChar c) { FQuoteChar = c; }
    bool StrictDelimiter() const { return FStrictDelimiter; }
    void SetStrictDelimiter(bool on) { FStrictDelimiter = on; }

    bool Sorted() const { return FSorted; }
    void SetSorted(bool on);
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool on);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates d) { FDuplicates = d; }
    void Sort();
    // compare(list, i, j) < 0 when item i goes before item j. Stable.
    void CustomSort(const std::function<int(TStringList*, int, int)>& compare);

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    // UTF-8 (a byte order mark is skipped); raise EInOutError naming the file.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;

    // The order of sorting and binary search: the locale's letter order, ignoring case unless
    // CaseSensitive(); zero exactly when SameStrings.
    int CompareStrings(const QString& a, const QString& b) const;
    bool SameStrings(const QString& a, const QString& b) const;

protected:
    virtual void Changing();
    virtual void Changed();

private:
    struct TItem {
        QString Str;
        TObject* Obj = nullptr;
    };

    void CheckIndex(int index) const;
    void CheckUnsorted() const;
    void ChangingFrom(int index);
    void NotifyChange();
    void InsertItem(int index, const QString& s, TObject* object);
    void ReplaceLine(int index, const QString& line);
    void SortItems();
    QString JoinDelimited(QChar delimiter, QChar quote, bool strict) const;
    void SplitDelimited(const QString& text, QChar delimiter, QChar quote, bool strict);

    std::vector<TItem> FItems;
    bool FSorted = false;
    bool FCaseSensitive = false;
    TDuplicates FDuplicates = TDuplicates::dupIgnore;
    QChar FDelimiter = u',';
    QChar FQuoteChar = u'"';
    QChar FNameValueSeparator = u'=';
    bool FStrictDelimiter = false;
    int FUpdateCount = 0;
    bool FChangingSent = false;  // OnChanging already fired in this update
    int FFirstChanged = std::numeric_limits<int>::max();  // since the last OnChange
    int FChangedFrom = 0;
};

using TStrings = TStringList;
