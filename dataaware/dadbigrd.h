#pragma once
// The base of the library's data grids: the records of a dataset as rows and chosen fields as
// columns over the platform's data grid base (its link, scroll bar and wheel), kept in step
// through a data link; moving between records and columns by keyboard and mouse; editing a
// cell in an in-place editor that checks the field's picture mask; hooks for in-cell controls
// and record selection that descendants fill.
// Painting is in dadbigrd_paint.cpp.
//
// A column's ControlType line (check box, picture, in-cell control) is read once per layout or
// when the dataset's lines change, never per painted cell.

#include "dataaware/dadbedit.h"
#include "platform/db/datasource.h"
#include "platform/ui/grids/dbgrids.h"
#include "platform/ui/grids/grids.h"
#include "platform/ui/stdctrls/buttons.h"

#include <functional>
#include <memory>
#include <vector>

class TdaCustomDBGrid;
class TdaIButton;

// The options shared with the plain data grid keep their bits (dgEditing, dgTitles,
// dgIndicator, dgColLines, dgRowLines, dgTabs, dgRowSelect, dgAlwaysShowSelection); these are
// the library's own.
using TdaDBGridOption = unsigned;
inline constexpr TdaDBGridOption dgAlwaysShowEditor = 1u << 8, dgColumnResize = 1u << 9,
                                 dgConfirmDelete = 1u << 10, dgCancelOnExit = 1u << 11,
                                 dgWordWrap = 1u << 12, dgPerfectRowFit = 1u << 13,
                                 dgMultiSelect = 1u << 14;
using TdaDBGridOptions = unsigned;

enum TdaDBGridKeyOption : unsigned { dgEnterToTab = 1u << 0, dgAllowDelete = 1u << 1, dgAllowInsert = 1u << 2 };
using TdaDBGridKeyOptions = unsigned;

enum TdaMultiSelectOption : unsigned { msoAutoUnselect = 1u << 0, msoShiftSelect = 1u << 1 };
using TdaMultiSelectOptions = unsigned;

enum class TIndicatorColorType { icBlack, icYellow };
using enum TIndicatorColorType;

using TdaDrawDataCellEvent = std::function<void(TObject* Sender, const TRect& Rect, TField* Field, TGridDrawState State)>;
using TdaCalcCellColorsEvent = std::function<void(TObject* Sender, TField* Field, TGridDrawState State,
                                                  bool Highlight, TFont* AFont, TBrush* ABrush)>;
using TdaCalcTitleAttributesEvent = std::function<void(TObject* Sender, const QString& FieldName, TFont* AFont,
                                                       TBrush* ABrush, TAlignment& Alignment)>;
using TTitleButtonClickEvent = std::function<void(TObject* Sender, const QString& FieldName)>;
using TdaValidateEvent = std::function<void(TObject* Sender, bool PassesPictureTest)>;

// The library's own texts of the grid.
inline constexpr const char* SdaDeleteRecord = "Delete record?";
inline constexpr const char* SdaInvalidInput = "Invalid input value.  Use escape key to abandon changes";
// A number typed into a numeric cell that does not read as one: the text, then the column.

// Text writers shared by the grid and the library's edits. One line at an x and y offset in
// the rectangle, with an alignment; a brush that is not a pure colour is drawn off-screen so
// that a dithered background stays even.
void daWriteText(TCanvas* canvas, const TRect& rect, int dx, int dy, const QString& text, TAlignment alignment);
// Word by word, each full line through daWriteText, one text height apart, while lines fit.
void daWriteTextWrap(TCanvas* canvas, const TRect& rect, int dx, int dy, const QString& text, TAlignment alignment);

// ================================================================ TdaGridDataLink

// The data grids' link, with the fields of the columns and whether the editor's text differs
// from the field's.
class TdaGridDataLink : public TGridDataLink {
public:
    explicit TdaGridDataLink(TdaCustomDBGrid* grid);

    TdaCustomDBGrid* Grid() const;
    // Indexes into the dataset's fields, one per data column.
    int FieldCount() const { return static_cast<int>(FFieldMap.size()); }
    int FieldIndex(int dataCol) const { return FFieldMap.at(static_cast<size_t>(dataCol)); }
    // EInvalidGridOperation (too many columns) past 16380 entries.
    void AddMapping(int fieldIndex);
    void ClearMapping() { FFieldMap.clear(); }
    // The editor's text differs from the field's.
    bool Modified() const { return FModified; }
    void SetModified(bool on) { FModified = on; }
    bool InUpdateData() const { return FInUpdateData; }

    static constexpr int MaxMapSize = 16380;

protected:
    void DataSetChanged() override;
    void RecordChanged(TField* field) override;
    void UpdateData() override;
    void CheckBrowseMode() override;

private:
    std::vector<int> FFieldMap;
    bool FModified = false;
    bool FInUpdateData = false;
};

// ================================================================ TdaInplaceEdit

class TdaInplaceEdit : public TInplaceEdit {
    RTL_CLASS(TdaInplaceEdit, TInplaceEdit)
public:
    explicit TdaInplaceEdit(TComponent* owner = nullptr);
    ~TdaInplaceEdit() override;

    TdaDBPicture* Picture() const { return FPicture.get(); }
    // Takes the column's mask and auto-fill from the dataset's PictureMasks line.
    void TakePicture();
    // The text against the mask; True without a mask or for an empty text. Fires OnCheckValue.
    bool CheckValue(const QString& text);
    // Words wrap onto further lines of a tall cell, which scroll up and down with the caret;
    // only a word wider than the cell, kept whole, scrolls sideways.
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool on);

    void UpdateContents() override;

protected:
    bool IsMultiLine() const override { return FWordWrap; }
    // As the cell shows its text: a word is never broken.
    bool BreaksLongWords() const override { return false; }
    void BuildLines(std::vector<TEditLine>& lines) const override;
    void KeyPress(QChar& key) override;
    void TextChanged(bool byUser) override;

private:
    TdaCustomDBGrid* DaGrid() const;
    bool UsesPicture() const { return !FPicture->PictureMask().isEmpty(); }
    // The picture step of a typed character: the text as the mask completes it, or a beep.
    void PictureKey(QChar& key);

    std::unique_ptr<TdaDBPicture> FPicture;
    bool FWordWrap = false;
};

// ================================================================ TdaIButton

// The button in the grid's top-left corner.
class TdaIButton : public TSpeedButton {
    RTL_CLASS(TdaIButton, TSpeedButton)
public:
    explicit TdaIButton(TComponent* owner = nullptr);
    ~TdaIButton() override;
    // Becomes the grid's IndicatorButton (nullptr: none).
    void SetGrid(TdaCustomDBGrid* grid);
    TdaCustomDBGrid* Grid() const { return FGrid; }
    void SetBounds(int left, int top, int width, int height) override;

private:
    friend class TdaCustomDBGrid;
    TdaCustomDBGrid* FGrid = nullptr;
};

// ================================================================ TdaCustomDBGrid

// How a column's cells behave, from its ControlType line.
enum class TdaCellKind { ckPlain, ckCheckBox, ckBitmap, ckCustomControl, ckRichEdit };

struct TdaColumnControl {
    TdaCellKind Kind = TdaCellKind::ckPlain;
    QString KindName;     // part 1 of the line
    QString Parameters;   // parts 2.. joined with ";"
    QString Checked, Unchecked;   // a check box's texts
    TCopyMode CopyMode = cmSrcCopy;  // a picture's copy mode
    QString SizeMode;     // a picture's size mode
};

class TdaCustomDBGrid : public TCustomDBGrid {
    RTL_CLASS(TdaCustomDBGrid, TCustomDBGrid)
public:
    explicit TdaCustomDBGrid(TComponent* owner = nullptr);
    ~TdaCustomDBGrid() override;

    // --- data
    TdaGridDataLink* DataLink() const override { return FDataLink.get(); }
    // Column lines: field name, TAB, width in characters, TAB, title.
    TStringList* Selected() const { return FSelected.get(); }
    void SetSelected(const TStringList* lines);
    bool UseTFields() const { return FUseTFields; }
    void SetUseTFields(bool on);
    bool EditCalculated() const { return FEditCalculated; }
    void SetEditCalculated(bool on);

    // --- columns
    int FieldCount() const override { return FDataLink->FieldCount(); }
    // nullptr while the link is inactive too.
    TField* Fields(int dataCol) const override;
    TField* GetColField(int dataCol) const { return Fields(dataCol); }
    void SetSelectedIndex(int dataCol);
    // What a column's ControlType line makes of its cells.
    const TdaColumnControl& ColumnControl(int dataCol) const;

    // --- look and behaviour
    TdaDBGridOptions Options() const { return FOptions; }
    void SetOptions(TdaDBGridOptions options);
    TdaDBGridKeyOptions KeyOptions() const { return FKeyOptions; }
    void SetKeyOptions(TdaDBGridKeyOptions options) { FKeyOptions = options; }
    TdaMultiSelectOptions MultiSelectOptions() const { return FMultiSelectOptions; }
    // Without msoShiftSelect there is no anchor for a Shift+click range.
    void SetMultiSelectOptions(TdaMultiSelectOptions options);
    TFont* TitleFont() const { return FTitleFont.get(); }
    void SetTitleFont(const TFont* font);
    TColor TitleColor() const { return FTitleColor; }
    void SetTitleColor(TColor color);
    TAlignment TitleAlignment() const { return FTitleAlignment; }
    void SetTitleAlignment(TAlignment alignment);
    // At least 1; a smaller value is ignored.
    int TitleLines() const { return FTitleLines; }
    void SetTitleLines(int lines);
    // Below 1 stands for 100.
    int RowHeightPercent() const { return FRowHeightPercent; }
    void SetRowHeightPercent(int percent);
    bool TitleButtons() const { return FTitleButtons; }
    void SetTitleButtons(bool on);
    TIndicatorColorType IndicatorColor() const { return FIndicatorColor; }
    void SetIndicatorColor(TIndicatorColorType color);
    bool ShowVertScrollBar() const { return FShowVertScrollBar; }
    void SetShowVertScrollBar(bool on);
    bool ShowHorzScrollBar() const;
    void SetShowHorzScrollBar(bool on);
    // The grid writes the cell texts itself.
    bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool on);
    TdaIButton* IndicatorButton() const { return FIndicatorButton; }
    void SetIndicatorButton(TdaIButton* button);
    int IndicatorWidth() const { return FIndicatorWidth; }

    // --- events
    TNotifyEvent OnColEnter, OnColExit, OnTopRowChanged;
    TdaDrawDataCellEvent OnDrawDataCell;
    TdaCalcCellColorsEvent OnCalcCellColors;
    TdaCalcTitleAttributesEvent OnCalcTitleAttributes;
    TTitleButtonClickEvent OnTitleButtonClick;
    TdaValidateEvent OnCheckValue;
    TMovedEvent OnColumnMoved;

    // The layout again (fields, widths, heights, rows).
    void LayoutChanged() override;
    // An in-cell editor hands Tab or Enter back: the grid takes the focus and moves on as if the
    // key had been pressed on it.
    void MoveOnFromEditor(unsigned short key, intptr_t keyData);

protected:
    friend class TdaGridDataLink;
    friend class TdaInplaceEdit;
    friend class TdaIButton;

    // --- the library's hooks, in the order descendants know them
    void Scroll(int distance) override;
    virtual bool HighlightCell(int col, int row, const QString& value, TGridDrawState state);
    virtual void DefineFieldMap();
    virtual void SetColumnAttributes();
    void LinkActive(bool value) override;
    virtual bool IsSpecialCell(int col, int row);
    virtual void DoCalcCellColors(TField* field, TGridDrawState state, bool highlight, TFont* font, TBrush* brush);
    virtual void DoTitleButtonClick(const QString& fieldName);
    virtual void DoCalcTitleAttributes(const QString& fieldName, TFont* font, TBrush* brush, TAlignment& alignment);
    virtual TColor GetCellColor(int col);
    virtual void DrawCheckBox(const TRect& rect, int col, bool checked, int row);
    virtual void RefreshSelectionFlags() {}
    virtual void HideCustomControl() {}
    // An in-cell editor's open list closes choosing nothing (the row is left meanwhile).
    virtual void CancelCellList() {}
    virtual void UnselectAll() {}
    void DataChanged() override;
    virtual void DoTopRowChanged();
    void UpdateData() override;
    virtual void SelectRecord() {}
    virtual void UnselectRecord() {}
    virtual void ComputeRowHeights();
    virtual bool CanExit() { return true; }
    virtual void ColEnter();
    virtual void ColExit();
    virtual void GetFieldDisplayText(int dataCol, QString& text);
    virtual void DoDrawDataCell(const TRect& rect, TField* field, TGridDrawState state);
    virtual bool IsRowSelected(int dataRow) { (void)dataRow; return false; }
    virtual bool IsSelected() { return false; }
    void EditingChanged() override;
    void RecordChanged(TField* field) override;

    // --- painting pieces descendants reuse
    // The cell's own 3-D lines, at most once per cell.
    void DrawCellLines(const TRect& rect, int col, int row, TGridDrawState state);
    // A control-type (check box or picture) data cell; false when the cell is not one.
    bool DrawControlCell(int col, int row, const TRect& rect, TGridDrawState state);
    // Fills a data cell as a plain data cell would be: brush, highlight, colour event.
    void FillDataCell(int col, int row, TField* field, const TRect& rect, TGridDrawState state, bool& highlight);
    // Re-reads the columns' ControlType lines when the dataset's have changed.
    void RefreshColumnControls();
    bool IsMemoCell(int dataCol) const;

    // --- the platform grid's hooks
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    bool CanEditAcceptKey(QChar key) override;
    bool CanEditModify() override;
    bool CanEditShow() override;
    QString GetEditMask(int col, int row) override;
    TInplaceEdit* CreateEditor() override;
    void ColumnMoved(int from, int to) override;
    void ColWidthsChanged() override;
    void CalcScrollRange(bool vertical, int& min, int& max, int& page) override;
    void UpdateScrollPos() override;
    void ScrollLineDown() override;
    void ScrollToThumb(TDataSet* dataSet, int pos) override;
    void TimedScroll(TGridScrollDirection direction) override;
    void Paint() override;
    void KeyDown(unsigned short& key, TShiftState shift) override;
    void KeyPress(QChar& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Resize() override;
    void DoExit() override;
    void FontChanged() override;
    void Notification(TComponent* component, TOperation operation) override;
    void Loaded() override;

    // --- moving
    // Moves to a data column, writing what was typed first; refuses to leave a text that
    // fails its mask.
    void MoveCol(int dataCol);
    // Tab and Enter: the next (previous) tab stop, wrapping to the next (previous) record; false
    // at the grid's last (first) cell.
    bool TabColumn(bool forward);
    // Moves by records as the user sees them: a new row nobody typed into, which the dataset
    // drops on the way, counts as the row it stands on. The distance moved, 0 for none.
    int MoveBy(int distance) override;
    int MoveRecords(int distance);
    bool Editable() const;
    bool MovingByMouse() const { return FMovingByMouse; }
    bool Designing() const { return ComponentState() & csDesigning; }
    // Down past the last record, or Tab past the last column: the next record, or a new one at
    // the end where the grid may append; false when there is nowhere to go.
    bool NextRecordOrAppend();
    bool CanAppend() const;
    // An inserted record nobody typed into.
    bool UntouchedInsert() const;
    // The record the user edits is about to be posted or left, whichever way: the column's exit
    // rule runs for it first, with what its editors hold.
    void RecordLeaving();
    // The keyboard is with the grid or with one of its editors.
    bool UserInGrid() const;
    bool FCancelling = false;  // the grid itself drops the record's changes
    int FUserMoves = 0;        // the grid moves the record as the user asked (keys, mouse, wheel)
    bool FAppendedRow = false;  // the record being inserted was appended by the grid
    // The shared indicator glyphs: made by the first grid, freed with the last.
    static void AcquireGlyphs();
    static void ReleaseGlyphs();

    // Painting state of the cell being drawn.
    int FPaintDataRow = -1, FPaintDataCol = -1;
    bool FWhiteBrush = false;
    bool FFocusRectDrawn = false;
    bool FLinesDrawn = false;
    bool FPaintHighlight = false;
    int FIndicatorRow = -1;
    int FPressedCol = -1, FPressedRow = -1;
    // Where a Shift+click range of selected records starts (msoShiftSelect).
    bool FShiftAnchorSet = false;
    TBookmark FShiftAnchor;

private:
    void ApplyGridOptions();
    void UpdateRowCount();
    void UpdateActive();
    // The current row to the current record's, its editor along with it.
    void FollowActiveRecord();
    void InvalidateIndicatorRow(int dataRow);
    void ShowEditorIfAlways();
    // Writes the editor's text into the field; a numeric text that does not read is refused
    // with a message box and stays in the editor (EAbort ends what asked for the write).
    void WriteEditText(TField* field, const QString& text);
    bool RefusesColumnExit();
    void DrawTitleCell(int col, int row, const TRect& rect, TGridDrawState state);
    void DrawIndicatorCell(const TRect& rect, int dataRow);
    void DrawDataCell(int col, int row, const TRect& rect, TGridDrawState state);
    void WriteCellText(const TRect& rect, int dataCol, int dataRow, const QString& text, TAlignment alignment);
    // False for an empty field, which paints as a plain data cell.
    bool DrawPictureCell(int col, int row, TField* field, const TRect& rect, TGridDrawState state,
                         const TdaColumnControl& control);
    void DrawFocusIfActive(const TRect& rect, bool highlight);
    void TitleFontChanged();

    std::unique_ptr<TdaGridDataLink> FDataLink;
    std::unique_ptr<TStringList> FSelected;
    std::unique_ptr<TFont> FTitleFont;
    TColor FTitleColor = clBtnFace;
    TdaDBGridOptions FOptions = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines |
                                dgTabs | dgConfirmDelete | dgCancelOnExit | dgWordWrap;
    TdaDBGridKeyOptions FKeyOptions = dgAllowDelete | dgAllowInsert;
    TdaMultiSelectOptions FMultiSelectOptions = 0;
    bool FDefaultDrawing = true;
    TIndicatorColorType FIndicatorColor = icBlack;
    TAlignment FTitleAlignment = taLeftJustify;
    int FRowHeightPercent = 100;
    int FTitleLines = 1;
    bool FShowVertScrollBar = true;
    bool FTitleButtons = false;
    bool FEditCalculated = false;
    bool FUseTFields = true;
    TdaIButton* FIndicatorButton = nullptr;
    int FIndicatorWidth = 11;
    int FIndicatorButtonTop = 2;
    int FLayoutLock = 0;
    bool FInLayout = false, FUpdatingRowCount = false, FInColExit = false;
    bool FAcquireFocus = true;
    bool FMovingByMouse = false;
    bool FCopyingTitleFont = false;
    std::vector<TdaColumnControl> FColumnControls;
    QString FControlTypeText;  // the dataset's ControlType lines the cache was read from
    bool FControlTypesRead = false;
};
