#pragma once
// The grid the windows place on forms: over the base it applies the dataset's per-field
// settings when its link activates, lays an edit control of the form over the current cell
// where a ControlType line names one, toggles check-box cells, shows memo fields, and keeps a
// list of selected records. Forms built in code set ControlType lines after the dataset is
// open: ApplySettings takes them again.

#include "dataaware/dadbigrd.h"

#include <functional>
#include <vector>

class TCustomEdit;
class TCustomRichEdit;
class TdaDBGrid;

enum TdaMemoAttribute : unsigned {
    mSizeable = 1u << 0, mWordWrap = 1u << 1, mGridShow = 1u << 2, mViewOnly = 1u << 3, mDisableDialog = 1u << 4,
};
using TdaMemoAttributes = unsigned;

enum TdaEditControlOption : unsigned { ecoCheckboxSingleClick = 1u << 0, ecoSearchOwnerForm = 1u << 1 };
using TdaEditControlOptions = unsigned;

// What the memo window is asked to show: the field, its caption (each "~" a blank), the grid's
// attributes (with mViewOnly when the grid may not change it) and font.
struct TdaMemoRequest {
    TField* Field = nullptr;
    QString Caption;
    TdaMemoAttributes Attributes = 0;
    const TFont* Font = nullptr;
};
// The memo window, shown modally: true when the user accepted it.
using TdaMemoDialogFunc = std::function<bool(TdaDBGrid* Grid, TdaMemoRequest& Request)>;
// The memo window of damemo unless another is installed; an empty function opens nothing.
// Returns the function it replaced.
TdaMemoDialogFunc daSetGridMemoDialog(TdaMemoDialogFunc dialog);

using TdaMemoOpenEvent = std::function<void(TObject* Sender, TdaMemoRequest& Request)>;
using TdaMemoCloseEvent = std::function<void(TObject* Sender, bool Cancelled)>;
using TdaMultiSelectRecordEvent = std::function<void(TObject* Sender, bool Selecting, bool& Accept)>;

inline constexpr const char* SdaGridNeedsDaDataSet =
    "daGrid must use descendent of TdaTable, TdaQuery, TdaQBE, TdaStoredProc, TdaClientDataSet.";
inline constexpr const char* SdaInvalidFixedCols = "Invalid value for FixedCols";
inline constexpr const char* SdaMemoCell = "(Memo)";

class TdaDBGrid : public TdaCustomDBGrid {
    RTL_CLASS(TdaDBGrid, TdaCustomDBGrid)
public:
    explicit TdaDBGrid(TComponent* owner = nullptr);
    ~TdaDBGrid() override;

    TdaMemoAttributes MemoAttributes() const { return FMemoAttributes; }
    void SetMemoAttributes(TdaMemoAttributes attributes);
    TdaEditControlOptions EditControlOptions() const { return FEditControlOptions; }
    void SetEditControlOptions(TdaEditControlOptions options) { FEditControlOptions = options; }
    // Data columns that stay at the left; a negative value is refused with a warning.
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int count);

    // The dataset's settings again: custom controls bound and laid out, Selected lines applied.
    void ApplySettings();

    // --- selected records
    void SelectRecord() override;
    void UnselectRecord() override;
    void UnselectAll() override;
    bool IsSelected() override;
    int SelectedCount() const { return static_cast<int>(FSelectedRecords.size()); }
    // The edit control laid over the current cell, or nullptr.
    TCustomEdit* CustomControl() const { return FCustomControl; }
    // The control a column's ControlType line names, when it exists and is an edit.
    TCustomEdit* CellControl(int dataCol) const;
    // The rich-text control a column's "RichEdit" line names, when it exists.
    TCustomRichEdit* RichEditControl(int dataCol) const;

    TdaMemoOpenEvent OnMemoOpen;
    TdaMemoCloseEvent OnMemoClose;
    TdaMultiSelectRecordEvent OnMultiSelectRecord;

protected:
    void LinkActive(bool value) override;
    void Loaded() override;
    void Paint() override;
    void TopLeftChanged() override;
    void DataChanged() override;
    bool CanEditShow() override;
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    void Scroll(int distance) override;
    void SetColumnAttributes() override;
    bool IsSpecialCell(int col, int row) override;
    TColor GetCellColor(int col) override;
    void RefreshSelectionFlags() override;
    void HideCustomControl() override;
    void UpdateData() override;
    void ColEnter() override;
    void ColExit() override;
    void GetFieldDisplayText(int dataCol, QString& text) override;
    bool IsRowSelected(int dataRow) override;
    void KeyDown(unsigned short& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void Dispatch(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    // Where the controls a ControlType line names are looked for: the owner form or the parent.
    const TComponent* ControlsForm() const;
    TCustomEdit* FindEditControl(const QString& name) const;
    TCustomRichEdit* FindRichEditControl(const QString& name) const;
    void PrepareCustomControls();
    void BindControl(TCustomTextControl* control, const QString& fieldName);
    // Lays the current cell's control over it when the grid is active; true when it did.
    bool PlaceCustomControl(int col, int row, const TRect& rect, TGridDrawState state);
    bool IsSelectionColumn(int dataCol) const;
    bool IsCheckBoxCell(int dataCol) const;
    bool IsMemoField(int dataCol) const;
    bool InSelection(const TBookmark& bookmark) const;
    // The current record joins the selection when OnMultiSelectRecord lets it; true when it did.
    bool AddSelection();
    // Every record from the anchor to the current one, in dataset order; the current record
    // stays on its row of the grid.
    void SelectRange(const TBookmark& anchor);
    void ToggleCheckBox();
    void PasteSelectionAt(int x, int y);
    void CancelCellList() override;
    void OpenMemo();
    // --- rich-text and lookup cells
    // F2 to the cell's rich-text control, which opens its editor; false for a cell without one.
    bool OpenRichEdit(int dataCol);
    // The plain text of a rich-text cell, the looked-up text of a lookup cell of an engine
    // table; false for other cells.
    bool RichOrLookupText(int dataCol, QString& text);
    // Refused in the designer: a value that leaves no column to scroll.
    bool LeavesNoScrollingColumn(int count) const;
    void SetCustomControl(TCustomEdit* control);
    // The control shown over a cell that is no longer the current one, or not where it is.
    bool CustomControlAstray() const;
    void KeepCustomControlOnCell();

    TdaMemoAttributes FMemoAttributes = mSizeable | mWordWrap;
    TdaEditControlOptions FEditControlOptions = ecoSearchOwnerForm;
    int FFixedCols = 0;
    std::vector<TBookmark> FSelectedRecords;
    std::vector<bool> FRowSelected;  // per visible row, refreshed before each paint
    TCustomEdit* FCustomControl = nullptr;
    bool FApplying = false;
    bool FPaintingCell = false;
};
