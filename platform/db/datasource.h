#pragma once
// Data sources and data links: how controls hear a dataset. A link asks for BufferCount rows
// of the dataset's record-buffer window and sees its own part of it: RecordCount filled rows,
// the current one at ActiveRecord. A grid sets ActiveRecord row by row while painting.

#include "dataset.h"

class TDataLink;

using TDataChangeEvent = std::function<void(TObject* Sender, TField* Field)>;

class TDataSource : public TComponent {
    RTL_CLASS(TDataSource, TComponent)
public:
    explicit TDataSource(TComponent* owner = nullptr);
    ~TDataSource() override;

    TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* dataSet);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    bool AutoEdit() const { return FAutoEdit; }
    void SetAutoEdit(bool autoEdit) { FAutoEdit = autoEdit; }
    TDataSetState State() const { return FState; }
    // Puts the dataset into edit mode when AutoEdit allows it.
    void Edit();
    bool IsLinkedTo(const TDataSet* dataSet) const { return FDataSet == dataSet; }
    int LinkCount() const { return static_cast<int>(FLinks.size()); }
    TDataLink* Links(int i) const { return FLinks.at(static_cast<size_t>(i)); }

    TNotifyEvent OnStateChange;
    TDataChangeEvent OnDataChange;
    TNotifyEvent OnUpdateData;

    // Called by the dataset.
    void DataEvent(TDataEvent event, intptr_t info);
    void DataSetDestroyed();
    // Called by links.
    void AddLink(TDataLink* link);
    void RemoveLink(TDataLink* link);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    void UpdateState();
    void NotifyLinks(TDataEvent event, intptr_t info);

    TDataSet* FDataSet = nullptr;
    bool FEnabled = true;
    bool FAutoEdit = true;
    TDataSetState FState = TDataSetState::dsInactive;
    std::vector<TDataLink*> FLinks;
};

class TDataLink : public TObject {
public:
    TDataLink() = default;
    ~TDataLink() override;

    TDataSource* DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }
    bool Active() const { return FActive; }
    bool Editing() const { return FEditing; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly);

    int BufferCount() const { return FBufferCount; }
    void SetBufferCount(int count);
    // Filled rows of this link's part of the window.
    int RecordCount() const;
    // Index of the current record within this link's part of the window.
    int ActiveRecord() const;
    void SetActiveRecord(int index);
    bool Bof() const { return DataSet() && DataSet()->Bof(); }
    bool Eof() const { return DataSet() && DataSet()->Eof(); }

    bool Edit();
    void UpdateRecord();
    int MoveBy(int distance) { return DataSet() ? DataSet()->MoveBy(distance) : 0; }

    // Called by the data source.
    void DataEvent(TDataEvent event, intptr_t info);
    void UpdateState();

protected:
    // Whether this link may put its data into edit at all (a link to a read-only field may not).
    virtual bool CanEditData() const { return true; }
    virtual void ActiveChanged() {}
    virtual void CheckBrowseMode() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int distance) { (void)distance; DataSetChanged(); }
    virtual void EditingChanged() {}
    virtual void FocusControl(TField** field) { (void)field; }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField* field) { (void)field; }
    virtual void UpdateData() {}

private:
    void UpdateRange();
    void SetActive(bool active);
    void SetEditing(bool editing);

    TDataSource* FDataSource = nullptr;
    int FFirstRecord = 0;   // offset of this link's first row within the dataset's window
    int FBufferCount = 1;
    bool FActive = false;
    bool FEditing = false;
    bool FReadOnly = false;
    bool FUpdating = false;
};

// A link to one field of the current record, as an edit control needs.
class TFieldDataLink : public TDataLink {
public:
    TField* Field() const { return FField; }
    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString& name);
    bool Modified() const { return FModified; }
    void Modified_() { FModified = true; }
    void Reset();
    bool CanModify() const;
    // The control that shows the field: FocusControl hands it the focus through this.
    std::function<bool()> OnFocusControl;

    TNotifyEvent OnDataChange;
    TNotifyEvent OnEditingChange;
    TNotifyEvent OnUpdateData;
    TNotifyEvent OnActiveChange;

protected:
    bool CanEditData() const override;
    void ActiveChanged() override;
    void EditingChanged() override;
    void FocusControl(TField** field) override;
    void LayoutChanged() override;
    void RecordChanged(TField* field) override;
    void UpdateData() override;

private:
    void UpdateField();
    void SetField(TField* field);

    TField* FField = nullptr;
    QString FFieldName;
    bool FModified = false;
};
