#pragma once
// A plain data grid: the records of a dataset as rows and its visible fields as columns over
// the platform grid. The grid asks its data link for as many rows as it shows and paints each
// by making that buffered record the link's active one; the current record follows the grid's
// row and the other way round. A cell's text is edited in the in-place editor and written into
// the field (Edit, then the field's text, Post when the row is left).

#include "platform/db/datasource.h"
#include "platform/ui/grids/grids.h"

class TDBGrid;

enum TDBGridOption : unsigned {
    dgEditing = 1u << 0, dgTitles = 1u << 1, dgIndicator = 1u << 2, dgColLines = 1u << 3,
    dgRowLines = 1u << 4, dgTabs = 1u << 5, dgRowSelect = 1u << 6, dgAlwaysShowSelection = 1u << 7,
};
using TDBGridOptions = unsigned;

// The grid's ears on its data source.
class TGridDataLink : public TDataLink {
public:
    explicit TGridDataLink(TDBGrid* grid) : FGrid(grid) {}

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void EditingChanged() override;
    void LayoutChanged() override;
    void RecordChanged(TField* field) override;
    void UpdateData() override;

private:
    TDBGrid* FGrid;
};

class TDBGrid : public TCustomGrid {
    RTL_CLASS(TDBGrid, TCustomGrid)
public:
    explicit TDBGrid(TComponent* owner = nullptr);
    ~TDBGrid() override;

    TDataSource* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource* source);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool on);
    // The data grid's own options; they decide the platform grid's.
    TDBGridOptions Options() const { return FOptions; }
    void SetOptions(TDBGridOptions options);
    TGridDataLink* DataLink() const { return FDataLink.get(); }

    // The columns: the dataset's visible fields in field order.
    int FieldCount() const { return static_cast<int>(FFields.size()); }
    // nullptr outside the columns.
    TField* Fields(int index) const;
    TField* SelectedField() const { return Fields(SelectedIndex()); }
    int SelectedIndex() const { return Col() - FIndicatorOffset; }
    void SetSelectedIndex(int index);
    // The title of a column: the field's label, a "~" read as a blank.
    QString ColumnTitle(int index) const;
    // Data rows that fit in the client area, at least one.
    int VisibleDataRowCount() const;

protected:
    friend class TGridDataLink;

    // --- the data link's events
    virtual void LinkActive(bool active);
    virtual void DataChanged();
    virtual void Scroll(int distance);
    virtual void EditingChanged();
    virtual void LayoutChanged();
    virtual void RecordChanged(TField* field);
    // Writes a pending editor text into the current field.
    virtual void UpdateData();

    // --- the platform grid's hooks
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    bool SelectCell(int col, int row) override;
    bool CanEditAcceptKey(QChar key) override;
    bool CanEditModify() override;
    bool CanEditShow() override;
    QString GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const QString& value) override;
    int GetEditLimit() override;
    void ColumnMoved(int from, int to) override;
    void CalcScrollRange(bool vertical, int& min, int& max, int& page) override;
    void UpdateScrollPos() override;
    void ScrollMessage(bool vertical, unsigned code, int pos) override;
    bool DoMouseWheelDown(TShiftState shift, TPoint mousePos) override;
    bool DoMouseWheelUp(TShiftState shift, TPoint mousePos) override;
    void KeyDown(unsigned short& key, TShiftState shift) override;
    void KeyPress(QChar& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void Resize() override;
    void DoExit() override;
    void FontChanged() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    bool Editable() const;
    bool Highlighted(TGridDrawState state) const;
    void ApplyGridOptions();
    void UpdateRowCount();
    void FollowActiveRecord();
    void MoveBy(int distance);
    void Append();
    void TabColumn(bool forward);
    void DrawIndicator(TCanvas& canvas, const TRect& rect);

    std::unique_ptr<TGridDataLink> FDataLink;
    std::vector<TField*> FFields;
    TDBGridOptions FOptions = dgEditing | dgTitles | dgIndicator | dgColLines | dgRowLines | dgTabs;
    bool FReadOnly = false;
    int FTitleOffset = 1, FIndicatorOffset = 1;
    QString FEditText;        // the editor's text as the grid last saw it
    bool FEditModified = false;  // the editor text differs from the field
    bool FAppendedRow = false;   // the grid appended the record being inserted
    bool FInLayout = false;
    bool FUpdatingRowCount = false;
};
