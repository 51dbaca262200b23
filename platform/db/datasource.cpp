/*
 * Connects a dataset to controls in two layers. The dataset calls TDataSource::DataEvent, and the
 * source works out its own state: the dataset's state, or dsInactive when it is disabled or has no
 * dataset. It then forwards each event to its registered links and fires its own callbacks. Each
 * TDataLink gets its active and editing flags from the source state. It also keeps FFirstRecord,
 * its offset into the dataset's record window, clamped so the current record stays inside its
 * BufferCount rows. TFieldDataLink binds one field by name, resolves it again whenever the link
 * activates or the layout changes, and hands a pending edit back through OnUpdateData.
 */
#include "datasource.h"

#include <QVarLengthArray>
#include <algorithm>

using DS = TDataSetState;

// ---------------------------------------------------------------- TDataSource

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

TDataSource::~TDataSource() {
    // Iterates a copy because SetDataSource(nullptr) calls RemoveLink, which erases from FLinks
    // and would invalidate iterators over it.
    const QVarLengthArray<TDataLink*, 8> links(FLinks.begin(), FLinks.end());
    for (TDataLink* l : links) l->SetDataSource(nullptr);
    SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
    // Assigning the same dataset again skips re-registration and the state update.
    if (dataSet == FDataSet) return;
    if (FDataSet) {
        FDataSet->RemoveDataSource(this);
        FDataSet->RemoveFreeNotification(this);
    }
    FDataSet = dataSet;
    if (FDataSet) {
        FDataSet->FreeNotification(this);
        FDataSet->AddDataSource(this);
    }
    UpdateState();
}

// Unlike SetDataSet(nullptr), this drops the pointer without calling RemoveDataSource on the
// dataset.
void TDataSource::DataSetDestroyed() {
    if (!FDataSet) return;
    FDataSet->RemoveFreeNotification(this);
    FDataSet = nullptr;
    UpdateState();
}

void TDataSource::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // Only the removal of our own dataset matters here. The pointer is cleared without calling
    // back into the component being removed.
    if (operation == TOperation::opRemove && component == FDataSet) {
        FDataSet = nullptr;
        UpdateState();
    }
}

void TDataSource::SetEnabled(bool enabled) {
    if (enabled == FEnabled) return;
    FEnabled = enabled;
    UpdateState();
}

void TDataSource::UpdateState() {
    // For example, enabled with the dataset in dsEdit gives dsEdit. Disabled gives dsInactive
    // whatever state the dataset is in.
    const DS state = FEnabled && FDataSet ? FDataSet->State() : DS::dsInactive;
    // Only real transitions reach the links and OnStateChange, so repeated calls with an unchanged
    // state are silent.
    if (state == FState) return;
    FState = state;
    NotifyLinks(TDataEvent::deUpdateState, 0);
    if (OnStateChange) OnStateChange(this);
}

void TDataSource::Edit() {
    // Only acts from dsBrowse, so calling it while already in dsEdit or dsInsert does nothing.
    if (FAutoEdit && FState == DS::dsBrowse && FDataSet) FDataSet->Edit();
}

void TDataSource::AddLink(TDataLink* link) {
    // A duplicate add is ignored, but the dataset is still asked to recount buffers.
    if (std::find(FLinks.begin(), FLinks.end(), link) == FLinks.end()) FLinks.push_back(link);
    if (FDataSet) FDataSet->UpdateBufferCount();
}

void TDataSource::RemoveLink(TDataLink* link) {
    FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), link), FLinks.end());
    if (FDataSet) FDataSet->UpdateBufferCount();
}

void TDataSource::NotifyLinks(TDataEvent event, intptr_t info) {
    // Snapshot plus membership re-check: a link removed by an earlier link's handler is skipped,
    // and a link added during the loop is not notified this round.
    const QVarLengthArray<TDataLink*, 8> links(FLinks.begin(), FLinks.end());
    for (TDataLink* l : links)
        if (std::find(FLinks.begin(), FLinks.end(), l) != FLinks.end()) l->DataEvent(event, info);
}

void TDataSource::DataEvent(TDataEvent event, intptr_t info) {
    // Handled before the inactive check, because this event is how an inactive source becomes
    // active.
    if (event == TDataEvent::deUpdateState) {
        UpdateState();
        return;
    }
    // While inactive, every other event is dropped, for both the links and the callbacks.
    if (FState == DS::dsInactive) return;
    NotifyLinks(event, info);
    switch (event) {
    case TDataEvent::deFieldChange:
        // For deFieldChange the info argument carries the changed TField pointer.
        if (OnDataChange) OnDataChange(this, reinterpret_cast<TField*>(info));
        break;
    case TDataEvent::deRecordChange:
    case TDataEvent::deDataSetChange:
    case TDataEvent::deDataSetScroll:
    case TDataEvent::deLayoutChange:
        if (OnDataChange) OnDataChange(this, nullptr);
        break;
    case TDataEvent::deUpdateRecord:
        if (OnUpdateData) OnUpdateData(this);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- TDataLink

TDataLink::~TDataLink() {
    // Unregisters so the source never keeps a pointer to a destroyed link.
    if (FDataSource) FDataSource->RemoveLink(this);
}

void TDataLink::SetDataSource(TDataSource* source) {
    if (source == FDataSource) return;
    if (FDataSource) FDataSource->RemoveLink(this);
    FDataSource = source;
    if (FDataSource) FDataSource->AddLink(this);
    UpdateState();
}

void TDataLink::SetReadOnly(bool readOnly) {
    if (readOnly == FReadOnly) return;
    FReadOnly = readOnly;
    UpdateState();
}

void TDataLink::SetBufferCount(int count) {
    // The count is clamped to at least one row; for example 0 becomes 1.
    if (count < 1) count = 1;
    if (count == FBufferCount) return;
    FBufferCount = count;
    if (FActive) {
        // The range is clamped to the new count before the dataset resizes its window, and again
        // afterwards, since the window's record count may change.
        UpdateRange();
        DataSet()->UpdateBufferCount();
        UpdateRange();
    }
}

int TDataLink::RecordCount() const {
    if (!FActive) return 0;
    // While a key is being edited the link sees exactly one row.
    if (FDataSource->State() == DS::dsSetKey) return 1;
    // Example: window of 10 rows, FFirstRecord 3, BufferCount 5 gives min(7, 5) = 5. With
    // FFirstRecord 8 it gives 2.
    return std::clamp(DataSet()->WindowRecordCount() - FFirstRecord, 0, FBufferCount);
}

int TDataLink::ActiveRecord() const {
    if (!FActive) return 0;
    if (FDataSource->State() == DS::dsSetKey) return 0;
    return DataSet()->WindowActiveRecord() - FFirstRecord;
}

void TDataLink::SetActiveRecord(int index) {
    if (!FActive || FDataSource->State() == DS::dsSetKey) return;
    DataSet()->SetWindowActiveRecord(index + FFirstRecord);
}

void TDataLink::UpdateRange() {
    TDataSet* ds = DataSet();
    const int active = ds->WindowActiveRecord();
    // Example: active record 7, BufferCount 5, window of 10 rows. Then lo = 3 and hi = min(5, 7) =
    // 5, so an FFirstRecord of 0 is raised to 3 and row 7 becomes the link's last row.
    const int lo = std::max(0, active - FBufferCount + 1);
    const int hi = std::max(0, std::min(ds->WindowRecordCount() - FBufferCount, active));
    // std::max(lo, hi) keeps the upper bound from falling below the lower one when the window is
    // short.
    FFirstRecord = std::clamp(FFirstRecord, lo, std::max(lo, hi));
}

bool TDataLink::Edit() {
    if (!FReadOnly && FDataSource && CanEditData()) FDataSource->Edit();
    // The result comes from FEditing, not from the call, so it is true only if the link is in
    // editing state after the attempt.
    return FEditing;
}

void TDataLink::UpdateRecord() {
    // FUpdating makes DataEvent skip RecordChanged while UpdateData writes back, so the control is
    // not reloaded by its own change.
    FUpdating = true;
    try {
        UpdateData();
    } catch (...) {
        // The flag is cleared on failure too, and the exception is passed on.
        FUpdating = false;
        throw;
    }
    FUpdating = false;
}

void TDataLink::UpdateState() {
    // Active means attached to a source whose state is not dsInactive. Editing additionally needs
    // a writable link and an edit, insert or set-key state.
    SetActive(FDataSource && FDataSource->State() != DS::dsInactive);
    const DS s = FDataSource ? FDataSource->State() : DS::dsInactive;
    SetEditing(FActive && !FReadOnly && CanEditData() &&
               (s == DS::dsEdit || s == DS::dsInsert || s == DS::dsSetKey));
}

void TDataLink::SetActive(bool active) {
    if (active == FActive) return;
    FActive = active;
    // Activating clamps the offset into the current window. Deactivating resets it to 0.
    if (active) UpdateRange();
    else FFirstRecord = 0;
    ActiveChanged();
}

void TDataLink::SetEditing(bool editing) {
    if (editing == FEditing) return;
    FEditing = editing;
    EditingChanged();
}

void TDataLink::DataEvent(TDataEvent event, intptr_t info) {
    if (event == TDataEvent::deUpdateState) {
        UpdateState();
        return;
    }
    if (!FActive) return;
    switch (event) {
    case TDataEvent::deFieldChange:
    case TDataEvent::deRecordChange:
        if (!FUpdating) RecordChanged(reinterpret_cast<TField*>(info));
        break;
    case TDataEvent::deDataSetScroll: {
        // The window moved by info rows; keep our top row where it was, then clamp.
        const int shift = static_cast<int>(info);
        const int before = FFirstRecord;
        FFirstRecord -= shift;
        UpdateRange();
        DataSetScrolled(shift + FFirstRecord - before);
        break;
    }
    case TDataEvent::deDataSetChange:
        UpdateRange();
        DataSetChanged();
        break;
    case TDataEvent::deLayoutChange:
        UpdateRange();
        LayoutChanged();
        break;
    case TDataEvent::deUpdateRecord:
        UpdateRecord();
        break;
    case TDataEvent::deCheckBrowseMode:
        CheckBrowseMode();
        break;
    case TDataEvent::deFocusControl:
        // For deFocusControl the info argument is a TField**, which the handler may clear.
        FocusControl(reinterpret_cast<TField**>(info));
        break;
    case TDataEvent::deUpdateState:
        break;
    }
}

// ---------------------------------------------------------------- TFieldDataLink

void TFieldDataLink::SetFieldName(const QString& name) {
    if (name == FFieldName) return;
    FFieldName = name;
    UpdateField();
}

void TFieldDataLink::SetField(TField* field) {
    if (field == FField) return;
    // UpdateState follows because CanEditData depends on FField.
    FField = field;
    UpdateState();  // a read-only field is never edited through its link
    if (OnDataChange) OnDataChange(this);
}

void TFieldDataLink::UpdateField() {
    TField* f = nullptr;
    // The field resolves only while active with a non-empty name; otherwise the link holds no
    // field.
    if (Active() && !FFieldName.isEmpty()) f = DataSet()->FieldByName(FFieldName);
    SetField(f);
}

void TFieldDataLink::Reset() {
    FModified = false;
    if (OnDataChange) OnDataChange(this);
}

bool TFieldDataLink::CanModify() const {
    return !ReadOnly() && FField && FField->CanModify();
}

// A control without a field yet edits as its data source does.
bool TFieldDataLink::CanEditData() const { return !FField || FField->CanModify(); }

void TFieldDataLink::ActiveChanged() {
    UpdateField();
    if (OnActiveChange) OnActiveChange(this);
}

void TFieldDataLink::EditingChanged() {
    if (OnEditingChange) OnEditingChange(this);
}

void TFieldDataLink::FocusControl(TField** field) {
    // When this link shows the requested field and its control takes the focus, *field is set to
    // null to tell the caller the focus was handled.
    if (field && *field && *field == FField && OnFocusControl && OnFocusControl()) *field = nullptr;
}

void TFieldDataLink::LayoutChanged() { UpdateField(); }

void TFieldDataLink::RecordChanged(TField* field) {
    // A null field means the whole record changed, so every field link refreshes. Otherwise only
    // the link for that field refreshes.
    if (!field || field == FField) {
        FModified = false;
        if (OnDataChange) OnDataChange(this);
    }
}

void TFieldDataLink::UpdateData() {
    if (FModified) {
        // The modified flag is cleared even when there is no field or no callback, so the pending
        // edit is dropped.
        if (FField && OnUpdateData) OnUpdateData(this);
        FModified = false;
    }
}
