#pragma once
// The data grids: the records of a dataset as rows and its fields as columns over the platform
// grid. A grid asks its data link for as many rows as it shows and paints each by making that
// buffered record the link's active one; the current record follows the grid's row and the
// other way round. TCustomDBGrid is what every data grid shares (the library's grid builds on
// it too); TDBGrid is the plain one, with the dataset's visible fields as columns and a cell's
// text edited in the in-place editor and written into the field (Edit, then the field's text,
// Post when the row is left).

#include "platform/db/datasource.h"
#include "platform/ui/grids/grids.h"

class TCustomDBGrid;

enum TDBGridOption : unsigned {
    dgEditing = 1u << 0, dgTitles = 1u << 1, dgIndicator = 1u << 2, dgColLines = 1u << 3,
    dgRowLines = 1u << 4, dgTabs = 1u << 5, dgRowSelect = 1u << 6, dgAlwaysShowSelection = 1u << 7,
};
using TDBGridOptions = unsigned;

// A data grid's ears on its data source: each event reaches the grid's hook of the same kind.
class TGridDataLink : public TDataLink {
public:
    explicit TGridDataLink(TCustomDBGrid* grid) : FGrid(grid) {}
    TCustomDBGrid* Grid() const { return FGrid; }

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void EditingChanged() override;
    void LayoutChanged() override;
    void RecordChanged(TField* field) override;
    void UpdateData() override;

private:
    TCustomDBGrid* FGrid;
};

// What every data grid shares: the data source and the link the grid's class makes for it,
// being read-only, the title row and the indicator column before the data columns, the
// in-place editor's text as the current field's, and moving by records with the vertical
// scroll bar, the wheel and the page keys.
class TCustomDBGrid : public TCustomGrid {
    RTL_CLASS(TCustomDBGrid, TCustomGrid)
public:
    using TCustomGrid::TCustomGrid;

    TDataSource* DataSource() const { return DataLink()->DataSource(); }
    void SetDataSource(TDataSource* source);
    virtual TGridDataLink* DataLink() const = 0;
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool on);

    // --- the data columns, counted from the first one after the indicator
    virtual int FieldCount() const = 0;
    // nullptr outside the columns.
    virtual TField* Fields(int dataCol) const = 0;
    TField* SelectedField() const { return Fields(SelectedIndex()); }
    int SelectedIndex() const { return Col() - FIndicatorOffset; }
    int TitleOffset() const { return FTitleOffset; }
    int IndicatorOffset() const { return FIndicatorOffset; }
    // Data rows that fit below the titles, at least one.
    int VisibleDataRowCount() const;

protected:
    friend class TGridDataLink;

    // --- the data link's events
    virtual void LinkActive(bool active) = 0;
    virtual void DataChanged() = 0;
    virtual void Scroll(int distance) = 0;
    virtual void EditingChanged() = 0;
    virtual void LayoutChanged() = 0;
    virtual void RecordChanged(TField* field) = 0;
    // Writes a pending editor text into the current field.
    virtual void UpdateData() = 0;

    // --- moving by records
    // The distance moved, 0 for none.
    virtual int MoveBy(int distance) = 0;
    // A page up or down; toEnd: to the first or the last row shown.
    void MovePage(bool down, bool toEnd);
    // What the vertical scroll bar's down arrow does: the next record.
    virtual void ScrollLineDown();
    // The thumb let go at a position of the bar: the record of that number.
    virtual void ScrollToThumb(TDataSet* dataSet, int pos);
    // Lets go of the data source as the grid goes (from the destructor of the grid's class,
    // while its link still exists).
    void ReleaseDataSource();

    // --- the platform grid's hooks
    QString GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const QString& value) override;
    int GetEditLimit() override;
    void ScrollMessage(bool vertical, unsigned code, int pos) override;
    bool DoMouseWheelDown(TShiftState shift, TPoint mousePos) override;
    bool DoMouseWheelUp(TShiftState shift, TPoint mousePos) override;
    void Notification(TComponent* component, TOperation operation) override;

    bool FReadOnly = false;
    int FTitleOffset = 1, FIndicatorOffset = 1;
    QString FEditText;  // the editor's text as the grid last saw it
};

class TDBGrid : public TCustomDBGrid {
    RTL_CLASS(TDBGrid, TCustomDBGrid)
public:
    explicit TDBGrid(TComponent* owner = nullptr);
    ~TDBGrid() override;

    // The data grid's own options; they decide the platform grid's.
    TDBGridOptions Options() const { return FOptions; }
    void SetOptions(TDBGridOptions options);
    TGridDataLink* DataLink() const override { return FDataLink.get(); }

    // The columns: the dataset's visible fields in field order.
    int FieldCount() const override { return static_cast<int>(FFields.size()); }
    TField* Fields(int index) const override;
    void SetSelectedIndex(int index);
    // The title of a column: the field's label, a "~" read as a blank.
    QString ColumnTitle(int index) const;

protected:
    void LinkActive(bool active) override;
    void DataChanged() override;
    void Scroll(int distance) override;
    void EditingChanged() override;
    void LayoutChanged() override;
    void RecordChanged(TField* field) override;
    void UpdateData() override;
    int MoveBy(int distance) override;

    // --- the platform grid's hooks
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    bool SelectCell(int col, int row) override;
    bool CanEditAcceptKey(QChar key) override;
    bool CanEditModify() override;
    bool CanEditShow() override;
    void ColumnMoved(int from, int to) override;
    void CalcScrollRange(bool vertical, int& min, int& max, int& page) override;
    void UpdateScrollPos() override;
    void KeyDown(unsigned short& key, TShiftState shift) override;
    void KeyPress(QChar& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void Resize() override;
    void DoExit() override;
    void FontChanged() override;

private:
    bool Editable() const;
    bool Highlighted(TGridDrawState state) const;
    void ApplyGridOptions();
    void UpdateRowCount();
    void FollowActiveRecord();
    void Append();
    // The record just appended, still as the grid made it.
    bool UntouchedAppend() const;
    // Moves to the next (previous) tab stop; false at the grid's last (first) cell.
    bool TabColumn(bool forward);
    void DrawIndicator(TCanvas& canvas, const TRect& rect);

    std::unique_ptr<TGridDataLink> FDataLink;
    std::vector<TField*> FFields;
    TDBGridOptions FOptions = dgEditing | dgTitles | dgIndicator | dgColLines | dgRowLines | dgTabs;
    bool FEditModified = false;  // the editor text differs from the field
    bool FAppendedRow = false;   // the grid appended the record being inserted
    bool FInLayout = false;
    bool FUpdatingRowCount = false;
};
