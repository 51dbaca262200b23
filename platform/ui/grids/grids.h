#pragma once
// The platform grid: rows and columns of cells over a scrolling area, fixed rows and columns at
// the top and left, a current cell moved by keyboard and mouse, column and row sizing and moving
// by mouse, scroll bars drawn in the frame, and an in-place editor laid over the current cell.
// Descendants paint the cells (DrawCell) and supply the edited text through the virtual hooks;
// the draw grid hands both to events and the string grid keeps a text per cell.

#include "platform/rtl/exceptions.h"
#include "platform/ui/stdctrls/edit.h"

#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class TCustomGrid;
class TTimer;

RTL_DECLARE_EXCEPTION(EInvalidGridOperation, Exception)

// Messages of EInvalidGridOperation.
inline constexpr const char* SGridIndexOutOfRange = "Grid index out of range";
inline constexpr const char* SFixedColTooBig = "Fixed column count must be less than column count";
inline constexpr const char* SFixedRowTooBig = "Fixed row count must be less than row count";
inline constexpr const char* SGridTooManyColumns = "Too many columns for the grid";

// The widest column and the tallest row, in pixels: beyond any screen, and small enough that a
// grid's sums of extents and lines stay well inside an int.
inline constexpr int MaxGridExtent = 32767;
// An extent worked out in 64 bits, brought into 0..MaxGridExtent.
inline int GridExtent(qint64 pixels) { return static_cast<int>(std::clamp<qint64>(pixels, 0, MaxGridExtent)); }

enum TGridOption : unsigned {
    goFixedVertLine = 1u << 0, goFixedHorzLine = 1u << 1, goVertLine = 1u << 2, goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4, goDrawFocusSelected = 1u << 5, goRowSizing = 1u << 6,
    goColSizing = 1u << 7, goRowMoving = 1u << 8, goColMoving = 1u << 9, goEditing = 1u << 10,
    goTabs = 1u << 11, goRowSelect = 1u << 12, goAlwaysShowEditor = 1u << 13,
    goThumbTracking = 1u << 14,
};
using TGridOptions = unsigned;

enum TGridDrawStateFlag : unsigned { gdSelected = 1u, gdFocused = 2u, gdFixed = 4u };
using TGridDrawState = unsigned;

enum class TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };
using enum TGridState;

// Directions of the automatic scrolling while the mouse is dragged past an edge.
enum TGridScrollDirectionFlag : unsigned { sdLeft = 1u, sdRight = 2u, sdUp = 4u, sdDown = 8u };
using TGridScrollDirection = unsigned;

struct TGridCoord {
    int X = 0, Y = 0;
    friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

// Cells Left..Right by Top..Bottom, both ends included.
struct TGridRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

// The rectangle spanned by two cells, whatever their order.
TGridRect GridRect(TGridCoord a, TGridCoord b);
bool PointInGridRect(int col, int row, const TGridRect& rect);
// The raised look of a fixed cell on the given sides (BF_LEFT ... BF_BOTTOM): highlight at the
// top and left, shadow at the bottom and right.
void DrawRaisedCellEdges(TCanvas& canvas, const TRect& rect, unsigned sides);

// Where the cells of one direction lie in the client area, for the current scroll position.
struct TGridAxisDrawInfo {
    int EffectiveLineWidth = 0;   // the grid line after each cell (0 without lines)
    int FixedBoundary = 0;        // end of the fixed cells
    int GridBoundary = 0;         // end of the last visible cell, at most GridExtent
    int GridExtent = 0;           // the client width or height
    int LastFullVisibleCell = 0;  // at least FirstGridCell
    int FullVisBoundary = 0;      // end of LastFullVisibleCell
    int FixedCellCount = 0;
    int FirstGridCell = 0;        // LeftCol or TopRow
    int GridCellCount = 0;        // ColCount or RowCount
    const TCustomGrid* Grid = nullptr;
    bool Vertical = false;
    int Extent(int index) const;
};

struct TGridDrawInfo {
    TGridAxisDrawInfo Horz, Vert;
};

// ================================================================ TInplaceEdit

// The borderless edit a grid lays over its current cell. It hands the navigation keys back to
// its grid and reports the grid as the form's active control, so that for the form the grid
// keeps the active role while the editor has the keyboard.
class TInplaceEdit : public TCustomEdit {
    RTL_CLASS(TInplaceEdit, TCustomEdit)
public:
    explicit TInplaceEdit(TComponent* owner = nullptr);
    ~TInplaceEdit() override;

    TCustomGrid* Grid() const { return FGrid; }
    // A picture mask for editors that check one; this editor only keeps it.
    QString EditMask() const { return FEditMask; }
    void SetEditMask(const QString& mask) { FEditMask = mask; }

    // Takes the text, mask and length limit of the grid's current cell.
    virtual void UpdateContents();
    // Shows the editor over a cell rectangle (hides it for an empty one) and gives it the
    // keyboard when the grid has it.
    void Move(const TRect& loc);
    // Follows the cell without touching the keyboard focus.
    void UpdateLoc(const TRect& loc);
    // Hides the editor; the keyboard goes back to the grid.
    void Hide();
    // The caret at the end of the text, nothing selected.
    void Deselect();

    TWinControl* ActiveRoleControl() override;
    TRect BorderInsets() const override { return TRect{}; }
    void DefaultHandler(TMessage& message) override;

protected:
    friend class TCustomGrid;
    void SetGrid(TCustomGrid* grid) { FGrid = grid; }
    // The grid's own key handling, for editors of descendant grids that pass more keys on.
    void GridKeyDown(unsigned short& key, TShiftState shift);
    void GridKeyPress(QChar& key);
    void KeyDown(unsigned short& key, TShiftState shift) override;
    void KeyPress(QChar& key) override;
    void KeyUp(unsigned short& key, TShiftState shift) override;
    void DblClick() override;
    void Change() override;
    void VisibleChanging() override;

private:
    void InternalMove(const TRect& loc, bool focus);
    TCustomGrid* FGrid = nullptr;
    QString FEditMask;
    bool FUpdatingContents = false;
};

// ================================================================ TCustomGrid

class TCustomGrid : public TCustomControl {
    RTL_CLASS(TCustomGrid, TCustomControl)
public:
    explicit TCustomGrid(TComponent* owner = nullptr);
    ~TCustomGrid() override;

    // --- size and look
    int ColCount() const { return FColCount; }
    void SetColCount(int count);
    int RowCount() const { return FRowCount; }
    void SetRowCount(int count);
    // EInvalidGridOperation unless below the column (row) count; the view and the current cell
    // go back to the first scrolling column (row).
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int count);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int count);
    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor color);
    // Changing a default forgets the widths (heights) set one by one.
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int height);
    int ColWidths(int index) const;
    void SetColWidths(int index, int width);
    int RowHeights(int index) const;
    void SetRowHeights(int index, int height);
    // Whether Tab stops on a column (all do at first).
    bool TabStops(int index) const;
    void SetTabStops(int index, bool on);
    int GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int width);
    // The extent of all cells and lines.
    int GridWidth() const;
    int GridHeight() const;
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions options);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle bars);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle style);
    // The grid fills each cell's background, raises the fixed cells and draws the focus
    // rectangle; off, DrawCell does all of it.
    bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool on);

    // --- the current cell and the view
    int Col() const { return FCurrent.X; }
    void SetCol(int col);
    int Row() const { return FCurrent.Y; }
    void SetRow(int row);
    // The first scrolling column (row) in view; set, it stays within what can be scrolled to.
    int LeftCol() const { return FTopLeft.X; }
    void SetLeftCol(int col);
    int TopRow() const { return FTopLeft.Y; }
    void SetTopRow(int row);
    // Scrolling columns (rows) wholly in view, at least one.
    int VisibleColCount() const;
    int VisibleRowCount() const;
    // Rows of the default height that fit below the fixed rows, however many there are; at
    // least one.
    int RowsThatFit() const;
    TGridRect Selection() const;
    void SetSelection(const TGridRect& rect);
    TGridState GridState() const { return FGridState; }

    // --- geometry, client coordinates
    // The cell's rectangle while any of it is in view; empty otherwise.
    TRect CellRect(int col, int row) const;
    // The cell under a point; -1, -1 outside the cells.
    TGridCoord MouseCoord(int x, int y) const;
    void MouseToCell(int x, int y, int& col, int& row) const;
    void CalcDrawInfo(TGridDrawInfo& info) const;
    // True when a press at the point would size a column or row.
    bool Sizing(int x, int y) const;

    // --- editing
    bool EditorMode() const { return FEditorMode; }
    void SetEditorMode(bool on);
    TInplaceEdit* InplaceEditor() const { return FInplaceEdit; }
    void ShowEditor();
    void HideEditor();
    // Shows the editor and types a character into it.
    void ShowEditorChar(QChar ch);
    // Hands the editor's text to SetEditText.
    void UpdateText();
    // Re-reads the editor's contents from the cell.
    void InvalidateEditor();
    // What the editor holds now shows on the current row, moved there from the row given (a
    // data grid's records shift when it gains or loses rows): the editor goes along, text and
    // all.
    void EditorFollowsRow(int oldRow);

    // --- painting
    void InvalidateCell(int col, int row);
    void InvalidateRow(int row);
    void InvalidateCol(int col);
    void InvalidateGrid() { Invalidate(); }
    void InvalidateGridRect(const TGridRect& rect);

    // --- scroll bars: the grid keeps them in step with the view; a descendant that shows
    // something else sets its own range and position (UpdateScrollRange/UpdateScrollPos).
    void SetScrollRange(bool vertical, int min, int max, int page = 0);
    void SetScrollPos(bool vertical, int pos);
    int ScrollPos(bool vertical) const;
    int ScrollMin(bool vertical) const;
    int ScrollMax(bool vertical) const;
    bool ScrollBarVisible(bool vertical) const;

    TRect BorderInsets() const override;
    void Dispatch(TMessage& message) override;
    void DefaultHandler(TMessage& message) override;

protected:
    friend class TInplaceEdit;

    // --- the hooks descendants override
    virtual void DrawCell(int col, int row, const TRect& rect, TGridDrawState state);
    virtual bool SelectCell(int col, int row);
    virtual bool CanEditAcceptKey(QChar key);
    virtual bool CanGridAcceptKey(unsigned short key, TShiftState shift);
    virtual bool CanEditModify();
    virtual bool CanEditShow();
    virtual QString GetEditText(int col, int row);
    virtual void SetEditText(int col, int row, const QString& value);
    virtual QString GetEditMask(int col, int row);
    // The editor's MaxLength: 0 for none.
    virtual int GetEditLimit();
    virtual TInplaceEdit* CreateEditor();
    virtual void TopLeftChanged();
    virtual void ColumnMoved(int from, int to);
    virtual void RowMoved(int from, int to);
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    virtual void SizeChanged(int oldColCount, int oldRowCount);
    virtual bool BeginColumnDrag(int& origin, int& destination, TPoint mouse);
    virtual bool CheckColumnDrag(int& origin, int& destination, TPoint mouse);
    virtual bool EndColumnDrag(int& origin, int& destination, TPoint mouse);
    virtual bool BeginRowDrag(int& origin, int& destination, TPoint mouse);
    virtual bool CheckRowDrag(int& origin, int& destination, TPoint mouse);
    virtual bool EndRowDrag(int& origin, int& destination, TPoint mouse);
    virtual void CalcSizingState(int x, int y, TGridState& state, int& index, int& sizingPos,
                                 int& sizingOfs, const TGridDrawInfo& info) const;
    virtual void TimedScroll(TGridScrollDirection direction);
    // WM_VSCROLL/WM_HSCROLL (the scroll code in WParam, the thumb position in LParam, as the
    // scroll bars report it): moves the view by SB_LINEUP ... SB_BOTTOM.
    virtual void ScrollMessage(bool vertical, unsigned code, int pos);
    // Sets both bars' ranges (CalcScrollRange) and positions (UpdateScrollPos).
    virtual void UpdateScrollRange();
    // A bar's range: by default the scrolling columns (rows) beyond the first in view; a range
    // with max equal to min hides the bar.
    virtual void CalcScrollRange(bool vertical, int& min, int& max, int& page);
    virtual void UpdateScrollPos();
    // The wheel moves the current row; true when it was used.
    virtual bool DoMouseWheelDown(TShiftState shift, TPoint mousePos);
    virtual bool DoMouseWheelUp(TShiftState shift, TPoint mousePos);
    // The selecting state with its automatic scrolling, for a descendant that handles the press
    // itself; EndSelecting leaves it.
    void BeginSelecting(TPoint mouse);
    void EndSelecting();

    // --- moving
    void MoveColRow(int col, int row, bool moveAnchor, bool show);
    void FocusCell(int col, int row, bool moveAnchor);
    void MoveAnchor(TGridCoord anchor);
    void MoveTopLeft(int left, int top);
    void ClampInView(TGridCoord coord);
    void MoveColumn(int from, int to);
    void MoveRow(int from, int to);
    void DeleteColumn(int index);
    void DeleteRow(int index);
    bool IsActiveControl() const;
    TGridCoord CalcCoordFromPoint(int x, int y, const TGridDrawInfo& info) const;
    // The top-left cell that brings a cell into view at the bottom right.
    TGridCoord CalcMaxTopLeft(TGridCoord coord, const TGridDrawInfo& info) const;
    TRect GridRectToScreenRect(const TGridRect& rect, bool includeLine) const;
    void UpdateEdit();
    void HideEdit();
    // Tab past the grid's last cell (Shift+Tab before its first) goes on to the form's next
    // (previous) control: no grid keeps the keyboard.
    void TabOut(bool forward);

    // --- framework
    void Paint() override;
    void KeyDown(unsigned short& key, TShiftState shift) override;
    void KeyPress(QChar& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Resize() override;
    void PaintNonClient(TCanvas& canvas) override;
    void Notification(TComponent* component, TOperation operation) override;
    // The client area grew or shrank without a change of bounds (a scroll bar came or went).
    void ClientSizeChanged();

private:
    struct TBarState {
        int Min = 0, Max = 0, Pos = 0, Page = 0;
    };
    void CalcFixedInfo(TGridDrawInfo& info) const;
    void ChangeSize(int colCount, int rowCount);
    void MoveCurrent(int col, int row, bool moveAnchor, bool show);
    void SelectionMoved(const TGridRect& oldSel);
    void TopLeftMoved(TGridCoord oldTopLeft);
    void DrawLines(TCanvas& canvas, const TGridDrawInfo& info, bool horzLines, bool vertLines,
                   int firstCol, int firstRow, const TRect& area, TColor color);
    void DrawCells(TCanvas& canvas, const TGridDrawInfo& info, int firstCol, int firstRow,
                   const TRect& area, TColor color, TGridDrawState include);
    void DrawDragFeedback(TCanvas& canvas, const TGridDrawInfo& info);
    int ResizeLine(const TGridAxisDrawInfo& axis) const;
    void MoveAndScroll(int mouse, int cellHit, TGridDrawInfo& info, bool vertical, TPoint mousePt);
    bool AxisSpan(const TGridAxisDrawInfo& axis, int first, int last, bool includeLine,
                  int& start, int& end) const;
    // --- the frame's scroll bars
    TFrameScrollBar FrameBar(bool vertical) const;
    bool ScrollBarMouse(TMessage& m);
    void BarRepeat();
    void StartTimer(int interval);
    void StopTimer();
    void TimerTick();
    void UpdateSizingCursor(int x, int y, const TGridDrawInfo& info);

    int FColCount = 5, FRowCount = 5;
    int FFixedCols = 1, FFixedRows = 1;
    TColor FFixedColor = clBtnFace;
    int FDefaultColWidth = 64, FDefaultRowHeight = 24;
    std::vector<int> FColWidths, FRowHeights;   // empty: all at the default
    std::vector<bool> FTabStops;                // empty: every column
    int FGridLineWidth = 1;
    TGridOptions FOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    TScrollStyle FScrollBars = ssBoth;
    TBorderStyle FBorderStyle = bsSingle;
    bool FDefaultDrawing = true;
    TGridCoord FCurrent{1, 1}, FAnchor{1, 1}, FTopLeft{1, 1};
    TGridState FGridState = gsNormal;
    int FSizingIndex = -1, FSizingPos = 0, FSizingOfs = 0;
    int FMoveIndex = -1, FMovePos = -1;
    TPoint FLastMouse;
    bool FEditorMode = false;
    TInplaceEdit* FInplaceEdit = nullptr;
    int FInplaceCol = -1, FInplaceRow = -1;
    bool FCanEditModify = true;
    TBarState FHorzBar, FVertBar;
    bool FUpdatingScrollRange = false;
    bool FClientChangePending = false;
    bool FInClientChange = false;
    int FBarTracking = 0;          // 0 none, 1 vertical, 2 horizontal
    int FBarPart = -1;             // the scroll code the press started
    int FBarThumbOffset = 0;
    int FBarTrackPos = 0;
    std::unique_ptr<TTimer> FTimer;
    bool FSizeCursor = false;
    TCursor FSavedCursor = crDefault;
};

// ================================================================ TDrawGrid

using TDrawCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, const TRect& Rect, TGridDrawState State)>;
using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;
using TGetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, QString& Value)>;
using TSetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, const QString& Value)>;
using TMovedEvent = std::function<void(TObject* Sender, int FromIndex, int ToIndex)>;

// A grid whose cells its owner paints and edits through events.
class TDrawGrid : public TCustomGrid {
    RTL_CLASS(TDrawGrid, TCustomGrid)
public:
    using TCustomGrid::TCustomGrid;

    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    TGetEditEvent OnGetEditMask, OnGetEditText;
    TSetEditEvent OnSetEditText;
    TMovedEvent OnColumnMoved, OnRowMoved;
    TNotifyEvent OnTopLeftChanged;

protected:
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    bool SelectCell(int col, int row) override;
    QString GetEditMask(int col, int row) override;
    QString GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const QString& value) override;
    void ColumnMoved(int from, int to) override;
    void RowMoved(int from, int to) override;
    void TopLeftChanged() override;
};

// ================================================================ TStringGrid

// A grid that keeps a text and an object per cell and draws the text.
class TStringGrid : public TDrawGrid {
    RTL_CLASS(TStringGrid, TDrawGrid)
public:
    explicit TStringGrid(TComponent* owner = nullptr);
    ~TStringGrid() override;

    // Reading outside the grid gives an empty text; writing there raises EInvalidGridOperation.
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);
    TObject* Objects(int col, int row) const;
    void SetObjects(int col, int row, TObject* object);

protected:
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    QString GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const QString& value) override;
    void ColumnMoved(int from, int to) override;
    void RowMoved(int from, int to) override;
    void SizeChanged(int oldColCount, int oldRowCount) override;

private:
    struct TCell {
        QString Text;
        TObject* Object = nullptr;
    };
    TCell* CellAt(int col, int row);
    const TCell* CellAt(int col, int row) const;
    std::vector<std::vector<TCell>> FCells;  // [row][col]
    int FEditUpdate = 0;
};
