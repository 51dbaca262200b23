/*
 * Implements TStringList, a list of strings each paired with an object pointer, with change
 * events, a sorted mode, name=value access, line and delimited text forms, and loading and saving
 * files. Each edit calls ChangingFrom before it touches FItems and Changed after. Between
 * BeginUpdate and EndUpdate these fold into one OnChanging and one OnChange, which Batch uses for
 * edits made of several steps. A sorted list keeps its order by inserting at Find's binary-search
 * position, and it refuses edits that place items by index. String comparisons follow
 * FCaseSensitive through CompareStrings and SameStrings.
 */
#include "classes.h"
#include "platformtexts.h"
#include "exceptions.h"
#include "fileio.h"
#include "sysutils.h"

#include <QDir>
#include <algorithm>
#include <numeric>

namespace {

// Runs f as one update, so the events fire once, and closes the update if f throws.
template <typename F>
void Batch(TStringList& list, F&& f) {
    list.BeginUpdate();
    try {
        f();
    } catch (...) {
        // Closing the update on failure keeps the count from staying raised, which would hold back
        // every later OnChange.
        list.EndUpdate();
        throw;
    }
    list.EndUpdate();
}

// Space and every control character count as blank.
bool IsBlank(QChar c) { return c.unicode() <= u' '; }

}  // namespace

// --- Events ---------------------------------------------------------------------------------

void TStringList::BeginUpdate() { ++FUpdateCount; }

void TStringList::EndUpdate() {
    // An EndUpdate with no matching BeginUpdate is ignored.
    if (FUpdateCount == 0) return;
    // OnChange fires only when the outermost update closes and something changed inside it.
    if (--FUpdateCount == 0 && FChangingSent) {
        FChangingSent = false;
        NotifyChange();
    }
}

void TStringList::ChangingFrom(int index) {
    // Keeps the lowest index touched since the last OnChange.
    FFirstChanged = std::min(FFirstChanged, index);
    Changing();
}

void TStringList::NotifyChange() {
    // ChangedFrom is capped at Count: deleting index 4 of 5 items leaves 4 items, so it reads 4.
    // The marker then resets for the next round.
    FChangedFrom = std::min(FFirstChanged, Count());
    FFirstChanged = std::numeric_limits<int>::max();
    if (OnChange) OnChange(this);
}

void TStringList::Changing() {
    // Inside an update only the first change sends OnChanging and marks the batch as changed;
    // outside one, every change sends it.
    if (FUpdateCount > 0) {
        if (FChangingSent) return;
        FChangingSent = true;
    }
    if (OnChanging) OnChanging(this);
}

void TStringList::Changed() {
    // Outside an update OnChange follows each change at once; inside one, EndUpdate sends it.
    if (FUpdateCount == 0) NotifyChange();
}

// --- Items ----------------------------------------------------------------------------------

void TStringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        throw EStringListError(PlatformText(TPlatformText::ListIndexError).arg(index));
}

void TStringList::CheckUnsorted() const {
    if (FSorted) throw EStringListError(PlatformText(TPlatformText::SortedListError));
}

QString TStringList::Strings(int index) const {
    CheckIndex(index);
    return FItems[static_cast<size_t>(index)].Str;
}

void TStringList::SetStrings(int index, const QString& s) {
    // Setting a string by index could break a sorted list's order, so it is refused; setting an
    // object is allowed.
    CheckUnsorted();
    CheckIndex(index);
    ChangingFrom(index);
    FItems[static_cast<size_t>(index)].Str = s;
    Changed();
}

TObject* TStringList::Objects(int index) const {
    CheckIndex(index);
    return FItems[static_cast<size_t>(index)].Obj;
}

void TStringList::SetObjects(int index, TObject* object) {
    CheckIndex(index);
    ChangingFrom(index);
    FItems[static_cast<size_t>(index)].Obj = object;
    Changed();
}

int TStringList::Add(const QString& s) { return AddObject(s, nullptr); }

int TStringList::AddObject(const QString& s, TObject* object) {
    int index = Count();
    // Sorted: Find gives the lower-bound position, so a duplicate that neither rule stops goes
    // before its equals. Unsorted: Find is not called, and the item is appended with no duplicate
    // check.
    if (FSorted && Find(s, index)) {
        if (FDuplicates == TDuplicates::dupIgnore) return index;
        if (FDuplicates == TDuplicates::dupError)
            throw EStringListError(PlatformText(TPlatformText::DuplicateString));
    }
    InsertItem(index, s, object);
    return index;
}

void TStringList::Insert(int index, const QString& s) { InsertObject(index, s, nullptr); }

void TStringList::InsertObject(int index, const QString& s, TObject* object) {
    CheckUnsorted();
    // Count itself is accepted here, meaning append.
    if (index < 0 || index > Count())
        throw EStringListError(PlatformText(TPlatformText::ListIndexError).arg(index));
    InsertItem(index, s, object);
}

void TStringList::InsertItem(int index, const QString& s, TObject* object) {
    ChangingFrom(index);
    FItems.insert(FItems.begin() + index, TItem{s, object});
    Changed();
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    ChangingFrom(index);
    FItems.erase(FItems.begin() + index);
    Changed();
}

void TStringList::Clear() {
    if (FItems.empty()) return;
    ChangingFrom(0);
    FItems.clear();
    Changed();
}

void TStringList::Exchange(int index1, int index2) {
    CheckUnsorted();
    CheckIndex(index1);
    CheckIndex(index2);
    ChangingFrom(std::min(index1, index2));
    std::swap(FItems[static_cast<size_t>(index1)], FItems[static_cast<size_t>(index2)]);
    Changed();
}

void TStringList::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    CheckUnsorted();
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    ChangingFrom(std::min(curIndex, newIndex));
    // The item is copied before it is erased; newIndex is its position in the resulting list.
    const TItem item = FItems[static_cast<size_t>(curIndex)];
    FItems.erase(FItems.begin() + curIndex);
    FItems.insert(FItems.begin() + newIndex, item);
    Changed();
}

void TStringList::AddStrings(const TStringList* strings) {
    if (!strings) return;
    const std::vector<TItem> items = strings->FItems;  // a copy: strings may be this list
    Batch(*this, [&] {
        for (const TItem& item : items) AddObject(item.Str, item.Obj);
    });
}

void TStringList::Assign(const TPersistent* source) {
    const auto* other = dynamic_cast<const TStringList*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // Assigning a list to itself would clear the source, so it returns early.
    if (other == this) return;
    Batch(*this, [&] {
        Clear();
        AddStrings(other);
    });
}

bool TStringList::Equals(const TStringList* other) const {
    if (!other || other->Count() != Count()) return false;
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].Str != other->FItems[i].Str) return false;
    return true;
}

// --- Searching ------------------------------------------------------------------------------

int TStringList::CompareStrings(const QString& a, const QString& b) const {
    return FCaseSensitive ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

bool TStringList::SameStrings(const QString& a, const QString& b) const {
    return FCaseSensitive ? a == b : AnsiSameText(a, b);
}

int TStringList::IndexOf(const QString& s) const {
    int index = -1;
    return Find(s, index) ? index : -1;
}

bool TStringList::Find(const QString& s, int& index) const {
    if (!FSorted) {
        for (int i = 0; i < Count(); ++i)
            if (SameStrings(FItems[static_cast<size_t>(i)].Str, s)) { index = i; return true; }
        // A miss in an unsorted list reports Count as the index, which is where AddObject appends.
        index = Count();
        return false;
    }
    // Lower bound: the first of equal strings, or the place for s.
    int lo = 0, hi = Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (CompareStrings(FItems[static_cast<size_t>(mid)].Str, s) < 0) lo = mid + 1;
        else hi = mid;
    }
    index = lo;
    // For [a, b, b, c] and b the search ends at 1, the first b.
    return lo < Count() && CompareStrings(FItems[static_cast<size_t>(lo)].Str, s) == 0;
}

int TStringList::IndexOfName(const QString& name) const {
    for (int i = 0; i < Count(); ++i) {
        const QString& s = FItems[static_cast<size_t>(i)].Str;
        const qsizetype p = s.indexOf(FNameValueSeparator);
        // A line counts only if it has a separator; its name is everything before the first one.
        if (p >= 0 && SameStrings(s.left(p), name)) return i;
    }
    return -1;
}

int TStringList::IndexOfObject(const TObject* object) const {
    for (int i = 0; i < Count(); ++i)
        if (FItems[static_cast<size_t>(i)].Obj == object) return i;
    return -1;
}

// --- Name=value -----------------------------------------------------------------------------

QString TStringList::Names(int index) const {
    const QString s = Strings(index);
    const qsizetype p = s.indexOf(FNameValueSeparator);
    // Splits at the first separator: "a=b=c" has the name a.
    return p >= 0 ? s.left(p) : QString();
}

QString TStringList::ValueFromIndex(int index) const {
    const QString s = Strings(index);
    const qsizetype p = s.indexOf(FNameValueSeparator);
    // "a=b=c" has the value b=c; a line without a separator gives an empty value.
    return p >= 0 ? s.mid(p + 1) : QString();
}

QString TStringList::Values(const QString& name) const {
    const int i = IndexOfName(name);
    return i >= 0 ? ValueFromIndex(i) : QString();
}

void TStringList::ReplaceLine(int index, const QString& line) {
    if (!FSorted) {
        SetStrings(index, line);
        return;
    }
    // A sorted list keeps its order: the new line goes where it belongs.
    TObject* object = Objects(index);
    // Delete and add again in one batch, so listeners see one change and the object is kept.
    Batch(*this, [&] {
        Delete(index);
        AddObject(line, object);
    });
}

void TStringList::SetValues(const QString& name, const QString& value) {
    const int i = IndexOfName(name);
    // An empty value deletes the line if there is one; it never adds "name=".
    if (value.isEmpty()) {
        if (i >= 0) Delete(i);
    } else if (i < 0) {
        Add(name + FNameValueSeparator + value);
    } else {
        ReplaceLine(i, name + FNameValueSeparator + value);
    }
}

void TStringList::SetValueFromIndex(int index, const QString& value) {
    // As in SetValues, an empty value deletes the line.
    if (value.isEmpty()) Delete(index);
    else ReplaceLine(index, Names(index) + FNameValueSeparator + value);
}

// --- Text forms -----------------------------------------------------------------------------

QString TStringList::Text() const {
    QString out;
    // Every line, the last one included, ends with CR LF; an empty list gives an empty string.
    for (const TItem& item : FItems) out += item.Str + QStringLiteral("\r\n");
    return out;
}

void TStringList::SetText(const QString& text) {
    Batch(*this, [&] {
        Clear();
        const int n = text.size();
        // Lines end at CR LF, LF or CR: "a\n\nb" gives a, an empty line and b, and a final line
        // break adds no empty line.
        for (int i = 0; i < n;) {
            const int start = i;
            while (i < n && text[i] != u'\r' && text[i] != u'\n') ++i;
            Add(text.mid(start, i - start));
            if (i < n && text[i] == u'\r') ++i;
            if (i < n && text[i] == u'\n') ++i;
        }
    });
}

QString TStringList::JoinDelimited(QChar delimiter, QChar quote, bool strict) const {
    QString out;
    for (size_t i = 0; i < FItems.size(); ++i) {
        const QString& s = FItems[i].Str;
        // Quoted when empty or when it holds the quote or the delimiter; outside strict mode, also
        // when it holds any blank.
        bool needsQuotes = s.isEmpty() || s.contains(quote) || s.contains(delimiter);
        if (!strict) needsQuotes = needsQuotes || std::any_of(s.begin(), s.end(), IsBlank);
        if (i > 0) out += delimiter;
        out += needsQuotes ? QuotedStr(s, quote) : s;
    }
    return out;
}

void TStringList::SplitDelimited(const QString& text, QChar delimiter, QChar quote, bool strict) {
    const int n = text.size();
    int i = 0;
    auto skipBlanks = [&] {
        if (!strict) while (i < n && IsBlank(text[i])) ++i;
    };
    // Unquoted text ends at the delimiter, or also at a blank unless strict.
    auto endsItem = [&](QChar c) { return c == delimiter || (!strict && IsBlank(c)); };
    Batch(*this, [&] {
        Clear();
        skipBlanks();
        while (i < n) {
            QString item;
            // A quoted item runs to its closing quote, and a doubled quote inside gives one quote
            // character.
            const bool quoted = text[i] == quote;
            if (quoted) {
                for (++i; i < n; ++i) {
                    if (text[i] != quote) { item += text[i]; continue; }
                    if (i + 1 < n && text[i + 1] == quote) { item += quote; ++i; continue; }
                    ++i;
                    break;
                }
            }
            // In strict mode, text after a closing quote joins the same item up to the delimiter;
            // otherwise that text starts a new item.
            if (!quoted || strict)
                while (i < n && !endsItem(text[i])) item += text[i++];
            Add(item);
            skipBlanks();
            // Empty text gives an empty list; "a,,b" gives a, an empty item and b, the middle item
            // reading nothing up to the next delimiter.
            if (i < n && text[i] == delimiter) {
                ++i;
                if (i == n) Add(QString());  // "a," has an empty last item
                skipBlanks();
            }
        }
    });
}

QString TStringList::DelimitedText() const { return JoinDelimited(FDelimiter, FQuoteChar, FStrictDelimiter); }

void TStringList::SetDelimitedText(const QString& text) {
    SplitDelimited(text, FDelimiter, FQuoteChar, FStrictDelimiter);
}

QString TStringList::CommaText() const { return JoinDelimited(u',', u'"', false); }

void TStringList::SetCommaText(const QString& text) { SplitDelimited(text, u',', u'"', false); }

// --- Sorting --------------------------------------------------------------------------------

void TStringList::SortItems() {
    if (Count() < 2) return;
    // A sort may move any item, so the change starts at 0; the stable sort keeps equal strings in
    // their order.
    ChangingFrom(0);
    std::stable_sort(FItems.begin(), FItems.end(), [this](const TItem& a, const TItem& b) {
        return CompareStrings(a.Str, b.Str) < 0;
    });
    Changed();
}

void TStringList::SetSorted(bool on) {
    if (on == FSorted) return;
    // The list is sorted before the flag is set; turning sorting off leaves the order as it is.
    if (on) SortItems();
    FSorted = on;
}

void TStringList::SetCaseSensitive(bool on) {
    if (on == FCaseSensitive) return;
    FCaseSensitive = on;
    // A sorted list is sorted again under the new comparison.
    if (FSorted) SortItems();
}

void TStringList::Sort() {
    // A sorted list is already in order, so nothing is done.
    if (!FSorted) SortItems();
}

void TStringList::CustomSort(const std::function<int(TStringList*, int, int)>& compare) {
    // Ignored on a sorted list, whose order is fixed, and on lists of fewer than two items.
    if (FSorted || Count() < 2) return;
    // Sort positions first: compare reads the list, which must not move under it.
    std::vector<int> order(FItems.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return compare(this, a, b) < 0; });
    std::vector<TItem> sorted;
    sorted.reserve(FItems.size());
    for (int i : order) sorted.push_back(FItems[static_cast<size_t>(i)]);
    ChangingFrom(0);
    FItems = std::move(sorted);
    Changed();
}

// --- Files ----------------------------------------------------------------------------------

void TStringList::LoadFromFile(const QString& fileName) {
    QByteArray data;
    QString reason;
    if (!ReadRegularFile(fileName, data, reason))
        throw EInOutError(PlatformText(TPlatformText::FileOpenError).arg(QDir::toNativeSeparators(fileName), reason));
    // Three leading marker bytes, if present, are dropped before the data is decoded as UTF-8.
    if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
    SetText(QString::fromUtf8(data));
}

void TStringList::SaveToFile(const QString& fileName) const {
    QString reason;
    // The list is written as Text encoded in UTF-8, with CR LF line ends; failure throws with the
    // native path and the reason.
    if (!WriteFileAtomically(fileName, Text().toUtf8(), reason))
        throw EInOutError(PlatformText(TPlatformText::FileCreateError).arg(QDir::toNativeSeparators(fileName), reason));
}
