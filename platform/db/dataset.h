#pragma once
// The dataset: fields over rows, a cursor with Bof/Eof, the edit states, and a window of record
// buffers shared by the data links attached through data sources. A concrete dataset supplies
// the ordered, filtered view of its rows (the "view") and stores posted rows; everything about
// the cursor, the states and the events lives here.

#include "fields.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TDataSource;
class TFilterExpression;

enum class TDataSetState {
    dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsOpening
};

enum class TDataEvent {
    deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange,
    deUpdateRecord, deUpdateState, deCheckBrowseMode, deFocusControl
};

enum TLocateOption : unsigned { loCaseInsensitive = 1u, loPartialKey = 2u };
using TLocateOptions = unsigned;

// A bookmark names one row of a dataset for as long as the row exists.
struct TBookmark {
    qint64 Id = -1;
    bool IsNull() const { return Id < 0; }
    explicit operator bool() const { return Id >= 0; }
    bool operator==(const TBookmark&) const = default;
};

using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;
using TFilterRecordEvent = std::function<void(TDataSet* DataSet, bool& Accept)>;

class TDataSet : public TComponent {
    RTL_CLASS(TDataSet, TComponent)
public:
    explicit TDataSet(TComponent* owner = nullptr);
    ~TDataSet() override;

    // --- fields
    TFieldDefs& FieldDefs() { return FFieldDefs; }
    const TFieldDefs& FieldDefs() const { return FFieldDefs; }
    int FieldCount() const { return static_cast<int>(FFields.size()); }
    TField* Fields(int index) const;
    // Any letter case; raises EDatabaseError "Field 'X' not found" when absent.
    TField* FieldByName(const QString& name) const;
    TField* FindField(const QString& name) const;
    // Several fields named in a ";"-separated list.
    std::vector<TField*> GetFieldList(const QString& names) const;
    QStringList FieldNames() const;

    // --- state
    bool Active() const { return FState != TDataSetState::dsInactive; }
    void SetActive(bool active);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const { return FState; }
    bool Modified() const { return FModified; }
    bool CanModify() const { return Active() && !FReadOnly; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }
    bool IsEmpty() const;

    // --- navigation
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    int MoveBy(int distance);
    bool Bof() const { return FBof; }
    bool Eof() const { return FEof; }
    int RecNo() const;          // 1-based position of the current record; -1 when none
    void SetRecNo(int recNo);
    int RecordCount() const;    // visible records
    virtual bool IsSequenced() const { return true; }
    void Refresh();

    // --- editing
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void AppendRecord(const QVariantList& values);
    void InsertRecord(const QVariantList& values);
    void CheckBrowseMode();
    void UpdateRecord();
    void ClearFields();

    // --- controls
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    // --- bookmarks and search
    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark& bookmark);
    void FreeBookmark(TBookmark& bookmark) { bookmark = TBookmark{}; }
    bool BookmarkValid(const TBookmark& bookmark) const;
    // -1, 0 or 1 by cursor order; 2 when either bookmark names no visible row.
    int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;
    bool Locate(const QString& keyFields, const QVariantList& keyValues, TLocateOptions options);
    // The result field(s) of the first row whose key fields match, without moving; null when none.
    QVariant Lookup(const QString& keyFields, const QVariantList& keyValues,
                    const QString& resultFields);

    // --- filtering
    QString Filter() const { return FFilterText; }
    virtual void SetFilter(const QString& text);
    bool Filtered() const { return FFiltered; }
    virtual void SetFiltered(bool filtered);
    TFilterRecordEvent OnFilterRecord() const { return FOnFilterRecord; }
    virtual void SetOnFilterRecord(const TFilterRecordEvent& handler);

    // --- data sources (called by TDataSource)
    void AddDataSource(TDataSource* source);
    void RemoveDataSource(TDataSource* source);
    void UpdateBufferCount();
    // Record-buffer window, read by data links.
    int WindowRecordCount() const { return FRecCount; }
    int WindowActiveRecord() const { return FActiveRecord; }
    // Makes a buffered record the current one for field reads and the next move.
    void SetWindowActiveRecord(int index);
    int BufferCount() const { return FBufferCount; }

    // Descendants may follow every event (calling the inherited one).
    virtual void DataEvent(TDataEvent event, intptr_t info);

    // --- events
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent OnNewRecord, OnCalcFields;

    // --- used by TField
    const QVariant* FieldSlot(const TField* field) const;
    // Taken by value: a converted value moves into its slot instead of being copied there.
    void SetFieldValue(TField* field, QVariant value);
    QVariant LookupFieldValue(const TField* field) const;

protected:
    // What a concrete dataset supplies. Row ids are stable for the life of a row.
    virtual void InternalOpen() = 0;       // field defs ready; storage prepared
    virtual void InternalClose() = 0;
    virtual int ViewCount() const = 0;
    virtual qint64 ViewRowId(int pos) const = 0;
    virtual int ViewPosOf(qint64 id) const = 0;   // -1 when the row is not visible
    virtual const QVariant* RowData(qint64 id) const = 0;   // nullptr when the row is gone
    virtual bool SyncView() = 0;           // rebuilds a stale view; true when it did
    virtual void RebuildView() = 0;        // the filter or the order changed
    // Stores the edit buffer: id < 0 appends a new row. Returns the row's id.
    // Stores the edited values; it may take them (swap them out), as the edit ends anyway.
    virtual qint64 InternalPost(qint64 id, std::vector<QVariant>& values) = 0;
    virtual void InternalDelete(qint64 id) = 0;

    // Hooks descendants extend, calling the inherited one.
    virtual void DoBeforePost();
    virtual void DoOnNewRecord();
    // Fills the calculated fields of the record (state dsCalcFields): OnCalcFields.
    virtual void DoOnCalcFields();

    // Record access for descendants and the filter.
    int DataFieldCount() const { return static_cast<int>(FDataFields.size()); }
    const std::vector<TField*>& DataFields() const { return FDataFields; }
    // Evaluates OnFilterRecord on a row (state dsFilter while the handler runs).
    bool FilterRecord(qint64 id);
    // Runs a test with the row as the record the fields read (state dsFilter meanwhile).
    bool TestRecord(qint64 id, const std::function<bool()>& test);
    bool HasRecordFilter() const { return static_cast<bool>(FOnFilterRecord) && FFiltered; }
    // Creates fields from FieldDefs when none are persistent, binds slots. Called by InternalOpen.
    void CreateFieldsFromDefs();
    void DestroyDynamicFields();
    void SetFieldDefsFromFields();
    void FieldListChanged() { FFieldNamesValid = false; }
    // Repositions the window on a row after a change (no event).
    enum class TResyncMode { Keep, Center, Top, Bottom };
    void ResyncOn(qint64 id, TResyncMode mode);
    void ResyncAtPos(int pos, TResyncMode mode);
    qint64 CurrentRowId() const;
    // Moves to the first visible record after the filter changed, and tells the links.
    void AfterFilterChange();
    void CheckActive() const;
    int KeyFieldCount() const { return FKeyFieldCount; }
    std::vector<QVariant>& KeyBuffer() { return FKeyBuffer; }
    void BeginSetKey(bool clear);
    void EndSetKey();
    // A fresh key of the values for the leading fields (key-entry state); a value a field
    // cannot hold cancels the key entry and raises.
    void AssignKey(const std::vector<TField*>& fields, const QVariantList& values);
    // Moves the cursor onto a row found by a search (centred), with the scroll events.
    void GotoFoundRow(qint64 id);

    // True when the row passes Filter (while Filtered) and OnFilterRecord.
    bool RowPassesFilter(qint64 id);
    // Parses the filter text for the open dataset (a small cache keeps recent texts).
    void PrepareFilter();

    QString FFilterText;
    bool FFiltered = false;
    std::shared_ptr<const TFilterExpression> FFilterExpr;
    TFilterRecordEvent FOnFilterRecord;
    int FKeyFieldCount = 0;

private:
    friend class TField;
    void SetState(TDataSetState state);
    void BindFields();
    void ClearWindow();
    int DisplayCount() const;               // view rows plus a pending inserted row
    qint64 DisplayRowId(int pos) const;
    int DisplayPosOf(qint64 id) const;
    const QVariant* ActiveValues() const;
    void BeginInsertAppend(bool append);
    // Fills the new record with values in field order and posts it; a failure drops it.
    void PostValues(const QVariantList& values);
    void CalculateFields(qint64 id) const;
    void RunEvent(const TDataSetNotifyEvent& event) { if (event) event(this); }

    static constexpr qint64 kNewRowId = -2;
    std::shared_ptr<const TFilterExpression> ParseFilter(const QString& text);
    std::vector<std::pair<QString, std::shared_ptr<const TFilterExpression>>> FFilterCache;
    std::vector<TField*> FDynamicFields;
    std::vector<TField*> FCalcFields;

    TFieldDefs FFieldDefs;
    std::vector<TField*> FFields;          // display order (Index)
    // Fields by name, as written and case-folded; rebuilt after the field list changes.
    mutable QHash<QString, TField*> FFieldsByName, FFieldsByFoldedName;
    mutable bool FFieldNamesValid = false;
    std::vector<TField*> FDataFields;      // physical order (FieldNo)
    std::vector<TDataSource*> FDataSources;
    TDataSetState FState = TDataSetState::dsInactive;
    bool FModified = false;
    bool FReadOnly = false;
    bool FBof = true, FEof = true;
    int FDisableCount = 0;
    TDataSetState FDisableState = TDataSetState::dsInactive;
    TDataEvent FEnableEvent = TDataEvent::deDataSetChange;

    // Record-buffer window: display positions [FTop, FTop + FRecCount).
    int FBufferCount = 1;
    int FTop = 0;
    int FRecCount = 0;
    int FActiveRecord = 0;
    // Edit buffer of the record being edited or inserted, at window index FEditIndex.
    std::vector<QVariant> FEditValues;
    qint64 FEditRowId = -1;
    int FInsertPos = -1;                    // display position of a pending inserted row
    std::vector<QVariant> FKeyBuffer;
    TDataSetState FKeySavedState = TDataSetState::dsBrowse;
    qint64 FFilterRowId = -1;
    // Values of calculated fields, per row, refreshed whenever a row is read after a change.
    mutable std::vector<QVariant> FCalcValues;
    mutable qint64 FCalcRowId = -1;
    mutable bool FInCalc = false;
};
