// The data grid base: layout, the data link, moving, keys, mouse, scrolling and editing.

#include "dadbigrd.h"

#include "dataaware/dacommon.h"
#include "platform/rtl/platformtexts.h"
#include "dataaware/daintl.h"
#include "dataaware/dapict.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/window/appcore.h"
#include "platform/ui/window/beep.h"
#include "platform/ui/dialogs/dialogs.h"
#include "platform/ui/window/forms.h"

#include <QScopedValueRollback>
#include <algorithm>

namespace {

// The range of the vertical bar over a sequenced dataset.
constexpr int SequencedRange = 200;

// A field's title as one line: each "~" read as a blank.
QString ColumnTitle(const TField* field) { return field ? field->DisplayLabel().replace(u'~', u' ') : QString(); }

// The text before the first tab of a Selected line.
QString LineField(const QString& line) { return line.section(u'\t', 0, 0); }

// A Selected line's width in characters.
int LineWidth(const QString& line) { return line.section(u'\t', 1, 1).trimmed().toInt(); }

// The copy mode a picture cell's ControlType line names; SRCCOPY for any other name.
TCopyMode CopyModeNamed(const QString& name) {
    // Names are matched exactly, case included, so a name spelled any other way falls through to
    // the default below.
    static const std::pair<const char*, TCopyMode> modes[] = {
        {"Source Copy", cmSrcCopy},       {"Source Paint", cmSrcPaint},
        {"Source And", cmSrcAnd},         {"Source Invert", cmSrcInvert},
        {"Source Erase", cmSrcErase},     {"Not Source Copy", cmNotSrcCopy},
        {"Not Source Erase", cmNotSrcErase}, {"Merge Paint", cmMergePaint},
    };
    // Linear search over the eight pairs, and the first exact match wins.
    for (const auto& [text, mode] : modes)
        if (name == QLatin1String(text)) return mode;
    // An unlisted name, or a Bitmap line with no first parameter, gives source copy.
    return cmSrcCopy;
}

// Runs f with a flag set, clearing it however f ends.
template <class F>
void Guarded(bool& flag, F&& f) {
    // The flag is raised before f runs, so code that f calls back into sees it. It is dropped on
    // both the normal path and the exceptional path, so a throwing step does not leave the grid
    // blocked.
    flag = true;
    try {
        f();
    } catch (...) {
        flag = false;
        throw;
    }
    flag = false;
}

// A default control with static lifetime: ColumnControl can always hand back a reference, even for
// a column it has no entry for.
const TdaColumnControl PlainColumn{};

}  // namespace

// ================================================================ TdaGridDataLink

TdaGridDataLink::TdaGridDataLink(TdaCustomDBGrid* grid) : TGridDataLink(grid) {}

// The constructor only ever hands the base a TdaCustomDBGrid, so the static cast back is sound.
TdaCustomDBGrid* TdaGridDataLink::Grid() const { return static_cast<TdaCustomDBGrid*>(TGridDataLink::Grid()); }

void TdaGridDataLink::AddMapping(int fieldIndex) {
    // The check comes before the push, so once the link reports MaxMapSize fields the next mapping
    // throws instead of growing the map.
    if (FieldCount() >= MaxMapSize) throw EInvalidGridOperation(QString::fromLatin1(SGridTooManyColumns));
    FFieldMap.push_back(fieldIndex);
}

void TdaGridDataLink::DataSetChanged() {
    TGridDataLink::DataSetChanged();
    // Cleared after the base has refreshed: a wholesale change of the dataset drops any editor
    // text that was waiting to be written.
    FModified = false;
}

void TdaGridDataLink::RecordChanged(TField* field) {
    // While UpdateData is writing the editor's text into the field, the field's change notice is
    // only the echo of that write. Skipping it keeps the write from resetting the editor and
    // FModified halfway through.
    if (FInUpdateData) return;
    TGridDataLink::RecordChanged(field);
    FModified = false;
}

void TdaGridDataLink::UpdateData() {
    // Nothing is written unless the editor marked its text as modified.
    if (!FModified) return;
    // If the base write throws, Guarded rethrows and the next line is skipped, so FModified stays
    // true and the typed text remains pending.
    Guarded(FInUpdateData, [this] { TGridDataLink::UpdateData(); });
    FModified = false;
}

// Leaving browse mode is decided by the grid's RecordLeaving instead of the base link, so edits
// are posted and OnColExit fires under the grid's own conditions.
void TdaGridDataLink::CheckBrowseMode() { Grid()->RecordLeaving(); }

// ================================================================ TdaInplaceEdit

TdaInplaceEdit::TdaInplaceEdit(TComponent* owner)
    : TInplaceEdit(owner), FPicture(std::make_unique<TdaDBPicture>(this)) {}

TdaInplaceEdit::~TdaInplaceEdit() = default;

// Null when the editor sits in a grid of another type; every caller checks for that.
TdaCustomDBGrid* TdaInplaceEdit::DaGrid() const { return dynamic_cast<TdaCustomDBGrid*>(Grid()); }

void TdaInplaceEdit::SetWordWrap(bool on) {
    // Unchanged values return early, so no relayout and no scroll reset happen.
    if (on == FWordWrap) return;
    FWordWrap = on;
    // Line breaks move when wrapping changes, so the old horizontal offset and top line would
    // point into another layout; they are reset before it is rebuilt.
    SetScrollX(0);
    SetTopLine(0);
    LayoutChanged();
    ScrollCaretIntoView();
}

void TdaInplaceEdit::BuildLines(std::vector<TEditLine>& lines) const {
    // With wrapping on, the text is split to fit the editor's width instead of the base's line
    // splitting.
    if (FWordWrap) WrapLines(lines, true);
    else TInplaceEdit::BuildLines(lines);
}

void TdaInplaceEdit::TakePicture() {
    QString mask;
    // These defaults stand when there is no grid, field or dataset: an empty mask, autofill on and
    // the mask used in the grid.
    bool autoFill = true, useInGrid = true;
    TdaCustomDBGrid* grid = DaGrid();
    const TField* field = grid ? grid->SelectedField() : nullptr;
    // The lookup fills mask, autoFill and useInGrid through its reference parameters.
    if (field && field->DataSet()) daGetPictureMask(field->DataSet(), field->FieldName(), true, mask, autoFill, useInGrid);
    // A mask flagged as not for the grid is dropped, so the grid editor then takes any text.
    FPicture->SetPictureMask(useInGrid ? mask : QString());
    FPicture->SetAutoFill(autoFill);
    // Invalid exit is always off here, so RefusesColumnExit enforces any mask that is set.
    FPicture->SetAllowInvalidExit(false);
}

void TdaInplaceEdit::UpdateContents() {
    TInplaceEdit::UpdateContents();
    // The mask is re-read after the base has loaded the newly selected field's text, because the
    // selected column may have changed.
    TakePicture();
    // Validating the loaded value lets OnCheckValue report the state of a freshly shown cell, not
    // only of typed text.
    if (UsesPicture()) CheckValue(Text());
}

bool TdaInplaceEdit::CheckValue(const QString& text) {
    bool passes = true;
    const QString mask = FPicture->PictureMask();
    // Empty text, or a cell without a mask, counts as passing.
    if (!mask.isEmpty() && !text.isEmpty()) {
        TdaPictureValidator validator(mask, FPicture->AutoFill());
        // Match takes its text by reference and may alter it, so a copy is matched and the
        // editor's text is left as it was.
        QString copy = text;
        // Only a complete match passes; text that is a valid prefix of the mask still fails here.
        passes = validator.Match(copy, false) == prComplete;
    }
    // The handler is called on every check, passes included, so it can clear a warning as well as
    // show one.
    if (TdaCustomDBGrid* grid = DaGrid(); grid && grid->OnCheckValue) grid->OnCheckValue(this, passes);
    return passes;
}

void TdaInplaceEdit::PictureKey(QChar& key) {
    const QString text = Text();
    const int start = SelStart(), length = SelLength();
    // The text the keystroke would produce, with the key replacing the selection. For example,
    // "12" with start 1 and length 1 and key '5' gives "15".
    QString after = text.left(start) + key + text.mid(start + length);
    if (MaxLength() > 0 && after.size() > MaxLength()) {
        // Going over MaxLength swallows the key silently, with no beep and no check.
        key = QChar();
        return;
    }
    TdaPictureValidator validator(FPicture->PictureMask(), FPicture->AutoFill());
    const qsizetype typed = after.size();
    // CheckInput may rewrite after in place, for example by adding literal characters when
    // autofill is on.
    if (!validator.CheckInput(after, false)) {
        // The key is refused, the beep sounds, and the unchanged text is checked again so
        // OnCheckValue reflects it.
        key = QChar();
        MessageBeep(0);
        CheckValue(text);
        return;
    }
    // The key is always consumed, because the accepted text is set directly below; letting the
    // base insert it as well would type it twice.
    key = QChar();
    SetText(after);  // the grid hears it as the editor's text
    // The caret goes past the typed character plus whatever the validator added. For example,
    // start 3 with typed size 4 grown to 5 puts the caret at 3+1+1=5.
    const int caret = static_cast<int>(start + 1 + (after.size() - typed));
    SetSelection(caret, caret);
    CheckValue(after);
}

void TdaInplaceEdit::KeyPress(QChar& key) {
    // The base sees the key first and may consume it.
    TInplaceEdit::KeyPress(key);
    // Only printable characters (code 32 and up) pass through the mask, so control keys such as
    // backspace stay with the base; read-only editors skip the mask.
    if (!key.isNull() && key.unicode() >= 32 && UsesPicture() && !ReadOnly()) PictureKey(key);
}

void TdaInplaceEdit::TextChanged(bool byUser) {
    TInplaceEdit::TextChanged(byUser);
    // Only user edits are checked here; text set by code is already checked in UpdateContents.
    if (byUser && UsesPicture()) CheckValue(Text());
}

// ================================================================ TdaIButton

TdaIButton::TdaIButton(TComponent* owner) : TSpeedButton(owner) {}

TdaIButton::~TdaIButton() {
    // Detaching on destruction leaves the grid no pointer to a freed button, and the grid goes
    // back to its default indicator width.
    if (FGrid) FGrid->SetIndicatorButton(nullptr);
}

void TdaIButton::SetGrid(TdaCustomDBGrid* grid) {
    // Linking is done by the grid's SetIndicatorButton, which sets FGrid on both ends; this method
    // never sets FGrid itself.
    if (grid) grid->SetIndicatorButton(this);
    else if (FGrid) FGrid->SetIndicatorButton(nullptr);
}

void TdaIButton::SetBounds(int left, int top, int width, int height) {
    if (FGrid) {
        // While attached, the button is pinned to the grid's top-left corner: SetBounds(5, 3, 20,
        // 18) places it at 0,0.
        left = std::min(left, 0);
        top = std::min(top, 0);
    }
    // Taken before the base call, because Width() and Height() report the new size afterwards.
    const bool resized = width != Width() || height != Height();
    TSpeedButton::SetBounds(left, top, width, height);
    if (FGrid && resized) {
        // The indicator column follows the button's width minus one, and is never less than 1: a
        // width of 20 gives 19.
        FGrid->FIndicatorWidth = std::max(1, width - 1);
        FGrid->LayoutChanged();
    }
}

// ================================================================ TdaCustomDBGrid: life

TdaCustomDBGrid::TdaCustomDBGrid(TComponent* owner)
    : TCustomDBGrid(owner), FDataLink(std::make_unique<TdaGridDataLink>(this)),
      FSelected(std::make_unique<TStringList>()), FTitleFont(std::make_unique<TFont>()) {
    TCustomGrid::SetDefaultDrawing(false);  // every cell paints all of itself
    AcquireGlyphs();
    SetColCount(2);
    SetRowCount(2);
    SetColor(clWindow);
    SetParentColor(false);
    // The copy is taken before the change hook is set, so this first assignment does not reach
    // TitleFontChanged and clear ParentFont.
    FTitleFont->Assign(Font());
    FTitleFont->OnChange = [this](TObject*) { TitleFontChanged(); };
    // Options must be mapped onto the base grid before the first layout reads them.
    ApplyGridOptions();
    LayoutChanged();
}

TdaCustomDBGrid::~TdaCustomDBGrid() {
    // Once this is set, IsDestroying makes LayoutChanged and the link events return early while
    // members are torn down.
    Destroying();
    if (FIndicatorButton) {
        // The button's back pointer and free notification are dropped, so neither side refers to
        // the other afterwards.
        FIndicatorButton->FGrid = nullptr;
        FIndicatorButton->RemoveFreeNotification(this);
    }
    ReleaseDataSource();
    // Unhooked so that font changes during teardown cannot call back into a half-destroyed grid.
    FTitleFont->OnChange = nullptr;
    // Releases what the constructor acquired with AcquireGlyphs.
    ReleaseGlyphs();
}

void TdaCustomDBGrid::Notification(TComponent* component, TOperation operation) {
    TCustomDBGrid::Notification(component, operation);
    if (operation != TOperation::opRemove) return;
    if (component == FIndicatorButton) {
        // The button was freed elsewhere, so the grid forgets it and returns to the same default
        // width SetIndicatorButton uses.
        FIndicatorButton = nullptr;
        FIndicatorWidth = 11;
        LayoutChanged();
    }
}

void TdaCustomDBGrid::Loaded() {
    TCustomGrid::Loaded();
    // LayoutChanged returns at once while loading, so the single full layout runs here, once all
    // properties are in.
    LayoutChanged();
}

void TdaCustomDBGrid::SetIndicatorButton(TdaIButton* button) {
    if (button == FIndicatorButton) return;
    // The old button is detached first, so it stops notifying this grid.
    if (FIndicatorButton) {
        FIndicatorButton->FGrid = nullptr;
        FIndicatorButton->RemoveFreeNotification(this);
    }
    FIndicatorButton = button;
    FIndicatorWidth = 11;
    if (button) {
        // A button serves one grid at a time: it is taken from any other grid first, which clears
        // its FGrid before it is set to this grid below.
        if (button->FGrid && button->FGrid != this) button->FGrid->SetIndicatorButton(nullptr);
        button->FreeNotification(this);
        button->SetParent(this);
        button->FGrid = this;
        // FGrid is already set, so SetBounds clamps the position; the size is unchanged, so no
        // nested relayout runs.
        button->SetBounds(std::min(button->Left(), 0), std::min(button->Top(), 0), button->Width(), button->Height());
        FIndicatorWidth = std::max(1, button->Width() - 1);
    }
    LayoutChanged();
}

// ================================================================ properties

void TdaCustomDBGrid::SetSelected(const TStringList* lines) {
    // Each line reads as the field name, then a tab, then the width in characters; LayoutChanged
    // rebuilds the field map from these lines.
    FSelected->Assign(lines);
    LayoutChanged();
}

void TdaCustomDBGrid::SetUseTFields(bool on) {
    if (on == FUseTFields) return;
    FUseTFields = on;
    LayoutChanged();
}

void TdaCustomDBGrid::SetEditCalculated(bool on) {
    if (on == FEditCalculated) return;
    FEditCalculated = on;
    LayoutChanged();
}

void TdaCustomDBGrid::SetOptions(TdaDBGridOptions options) {
    if (options == FOptions) return;
    // The XOR leaves only the flags that differ. Toggling dgConfirmDelete alone, for example,
    // gives a changed set outside both tests below, so nothing is redrawn.
    const TdaDBGridOptions changed = options ^ FOptions;
    FOptions = options;
    ApplyGridOptions();
    if (changed & dgWordWrap) {
        // The live editor switches wrapping at once instead of waiting to be created again.
        if (auto* editor = dynamic_cast<TdaInplaceEdit*>(InplaceEditor())) editor->SetWordWrap(options & dgWordWrap);
        Invalidate();
    }
    const TdaDBGridOptions layout = dgEditing | dgAlwaysShowEditor | dgTitles | dgIndicator | dgColLines |
                                    dgRowLines | dgRowSelect | dgAlwaysShowSelection | dgPerfectRowFit;
    // Only flags that change geometry, editing or selection call for a relayout; the rest act on
    // their next use.
    if (changed & layout) LayoutChanged();
}

void TdaCustomDBGrid::SetMultiSelectOptions(TdaMultiSelectOptions options) {
    FMultiSelectOptions = options;
    // Turning shift-select off forgets the anchor, so turning it back on later cannot extend from
    // a stale bookmark.
    if (!(options & msoShiftSelect)) FShiftAnchorSet = false;
}

void TdaCustomDBGrid::ApplyGridOptions() {
    // The base options are rebuilt from nothing each time, so any base option set directly is
    // overwritten here.
    TGridOptions o = 0;
    if (FOptions & dgColLines) o |= goFixedVertLine | goVertLine;
    if (FOptions & dgRowLines) o |= goFixedHorzLine | goHorzLine;
    if (FOptions & dgColumnResize) o |= goColSizing | goColMoving;
    if (FOptions & dgTabs) o |= goTabs;
    // Row select wins over editing: with both set, cells cannot be edited.
    if (FOptions & dgRowSelect) o |= goRowSelect;
    else if (FOptions & dgEditing) o |= goEditing;
    if (FOptions & dgAlwaysShowEditor) o |= goAlwaysShowEditor;
    TCustomGrid::SetOptions(o);
}

void TdaCustomDBGrid::SetTitleFont(const TFont* font) {
    // A null font is ignored; Assign fires OnChange, which reaches TitleFontChanged.
    if (font) FTitleFont->Assign(font);
}

void TdaCustomDBGrid::TitleFontChanged() {
    // Setting the title font detaches the grid from its parent font, except while FontChanged
    // copies the parent font in, or while loading.
    if (!FCopyingTitleFont && !IsLoading()) SetParentFont(false);
    // The title font only affects layout when titles are shown.
    if (FOptions & dgTitles) LayoutChanged();
}

void TdaCustomDBGrid::FontChanged() {
    TCustomGrid::FontChanged();
    if (ParentFont()) {
        // The flag keeps this copy from switching ParentFont off through TitleFontChanged.
        FCopyingTitleFont = true;
        FTitleFont->Assign(Font());
        FCopyingTitleFont = false;
    }
    LayoutChanged();
}

void TdaCustomDBGrid::SetTitleColor(TColor color) {
    if (color == FTitleColor) return;
    FTitleColor = color;
    Invalidate();
}

void TdaCustomDBGrid::SetTitleAlignment(TAlignment alignment) {
    if (alignment == FTitleAlignment) return;
    FTitleAlignment = alignment;
    LayoutChanged();
}

void TdaCustomDBGrid::SetTitleLines(int lines) {
    // Values below 1 are ignored, so there is always at least one title line.
    if (lines < 1 || lines == FTitleLines) return;
    FTitleLines = lines;
    LayoutChanged();
}

void TdaCustomDBGrid::SetRowHeightPercent(int percent) {
    if (percent < 1) {
        // A value below 1 stands for the normal height of 100 percent.
        FRowHeightPercent = 100;
        return;
    }
    if (percent == FRowHeightPercent) return;
    FRowHeightPercent = percent;
    LayoutChanged();
}

void TdaCustomDBGrid::SetTitleButtons(bool on) {
    if (on == FTitleButtons) return;
    FTitleButtons = on;
    Invalidate();
}

void TdaCustomDBGrid::SetIndicatorColor(TIndicatorColorType color) {
    if (color == FIndicatorColor) return;
    FIndicatorColor = color;
    LayoutChanged();
}

void TdaCustomDBGrid::SetShowVertScrollBar(bool on) {
    if (on == FShowVertScrollBar) return;
    FShowVertScrollBar = on;
    // Only the range is redone; CalcScrollRange gives an empty range while the bar is off.
    UpdateScrollRange();
}

bool TdaCustomDBGrid::ShowHorzScrollBar() const { return ScrollBars() == ssBoth || ScrollBars() == ssHorizontal; }

// Turning the bar off selects ssVertical, and turning it on selects ssBoth, whatever the setting
// was before.
void TdaCustomDBGrid::SetShowHorzScrollBar(bool on) { SetScrollBars(on ? ssBoth : ssVertical); }

void TdaCustomDBGrid::SetDefaultDrawing(bool on) {
    if (on == FDefaultDrawing) return;
    FDefaultDrawing = on;
    Invalidate();
}

// ================================================================ columns

TField* TdaCustomDBGrid::Fields(int dataCol) const {
    // Data column 0 is the first column after the indicator.
    if (!FDataLink->Active() || dataCol < 0 || dataCol >= FieldCount()) return nullptr;
    TDataSet* ds = FDataLink->DataSet();
    const int index = FDataLink->FieldIndex(dataCol);
    // The stored index may lie past the dataset's current fields, for example when fields have
    // changed since the last layout; then null is returned.
    return index < ds->FieldCount() ? ds->Fields(index) : nullptr;
}

// Goes through MoveCol, so the mask check, the pending write and the column events all run.
void TdaCustomDBGrid::SetSelectedIndex(int dataCol) { MoveCol(dataCol); }

const TdaColumnControl& TdaCustomDBGrid::ColumnControl(int dataCol) const {
    // Out of range, or asked before RefreshColumnControls has sized the vector, the answer is a
    // plain column.
    if (dataCol < 0 || dataCol >= static_cast<int>(FColumnControls.size())) return PlainColumn;
    return FColumnControls[static_cast<size_t>(dataCol)];
}

void TdaCustomDBGrid::RefreshColumnControls() {
    TDataSet* ds = FDataLink->Active() ? FDataLink->DataSet() : nullptr;
    const TStringList* lines = ds ? daGetControlType(ds) : nullptr;
    QString text;
    // The joined ControlType lines serve as a change key that is compared with the last one read.
    for (int i = 0; lines && i < lines->Count(); ++i) text += lines->Strings(i) + u'\n';
    // Paint calls this on every repaint, so an unchanged text with a matching column count returns
    // without parsing; LayoutChanged clears FControlTypesRead to force a rebuild after the field
    // map changes.
    if (FControlTypesRead && text == FControlTypeText &&
        static_cast<int>(FColumnControls.size()) == FieldCount())
        return;
    FControlTypeText = text;
    FControlTypesRead = true;
    // Every column is reset to plain first, so kinds left over from a removed ControlType line
    // cannot survive.
    FColumnControls.assign(static_cast<size_t>(FieldCount()), TdaColumnControl{});
    if (!lines || lines->Count() == 0) return;
    for (int c = 0; c < FieldCount(); ++c) {
        const TField* field = Fields(c);
        if (!field) continue;
        TdaColumnControl& control = FColumnControls[static_cast<size_t>(c)];
        daGetControlInfo(ds, field->FieldName(), control.KindName, control.Parameters);
        // value(i) gives an empty string for a missing part. For example, "Source Paint;Fit" gives
        // copy mode cmSrcPaint and size mode "Fit".
        const QStringList params = control.Parameters.split(u';');
        if (control.KindName == QLatin1String("CheckBox")) {
            control.Kind = TdaCellKind::ckCheckBox;
            control.Checked = params.value(0);
            control.Unchecked = params.value(1);
        } else if (control.KindName == QLatin1String("Bitmap")) {
            control.Kind = TdaCellKind::ckBitmap;
            control.CopyMode = CopyModeNamed(params.value(0));
            control.SizeMode = params.value(1);
        } else if (control.KindName == QLatin1String("RichEdit")) {
            control.Kind = TdaCellKind::ckRichEdit;
        } else if (daIsCustomControlKind(control.KindName)) {
            control.Kind = TdaCellKind::ckCustomControl;
        }
    }
}

bool TdaCustomDBGrid::IsMemoCell(int dataCol) const {
    const TField* field = Fields(dataCol);
    // Blob fields count as memo cells, and the editor is not shown on them.
    return field && field->IsBlob();
}

bool TdaCustomDBGrid::IsSpecialCell(int col, int row) {
    (void)col;
    (void)row;
    // No cell is special here, so the IsSpecialCell tests elsewhere never block the editor.
    return false;
}

bool TdaCustomDBGrid::Editable() const {
    // Every condition must hold; the dataset is reached only after Active() has returned true.
    return FDataLink->Active() && !FReadOnly && (FOptions & dgEditing) && !FDataLink->ReadOnly() &&
           FDataLink->DataSet()->CanModify();
}

// Appending also needs dgAllowInsert in the key options.
bool TdaCustomDBGrid::CanAppend() const { return Editable() && (FKeyOptions & dgAllowInsert); }

bool TdaCustomDBGrid::UntouchedInsert() const {
    const TDataSet* ds = FDataLink->DataSet();
    // A new row nobody typed into: the dataset is inserting and neither it nor the editor holds a
    // change. A missing dataset gives false.
    return ds && ds->State() == TDataSetState::dsInsert && !ds->Modified() && !FDataLink->Modified();
}

bool TdaCustomDBGrid::UserInGrid() const {
    // Walking up the parents from the focused control makes the in-place editor, a child of the
    // grid, count as in the grid.
    for (const TControl* c = Application->Focus(); c; c = c->Parent())
        if (c == this) return true;
    return false;
}

void TdaCustomDBGrid::RecordLeaving() {
    // A click on another row, the wheel or the scroll bar leaves the row as Tab leaves the
    // column: the column's rule (a type gives its height) must not come after the row is gone.
    if (FUserMoves == 0 || FInColExit || FCancelling || Designing() || !FDataLink->Active() || UntouchedInsert() ||
        !UserInGrid())
        return;
    TDataSet* ds = FDataLink->DataSet();
    // Browse mode has nothing to post.
    if (ds->State() != TDataSetState::dsEdit && ds->State() != TDataSetState::dsInsert) return;
    // FInColExit keeps MoveCol and this method from entering OnColExit a second time while it
    // runs.
    Guarded(FInColExit, [&] {
        CancelCellList();
        ds->UpdateRecord();
        ColExit();
    });
}

// ================================================================ layout

void TdaCustomDBGrid::MoveOnFromEditor(unsigned short key, intptr_t keyData) {
    SetFocus();
    // A refused focus, for example one kept by another control's exit handler, leaves the key
    // unsent.
    if (!Focused()) return;
    // The key is replayed as if pressed in the grid, so the grid's own KeyDown moves on.
    Perform(WM_KEYDOWN, key, keyData);
    // Enter moves on as a character too (the Enter-to-Tab option).
    if (key == VK_RETURN) Perform(WM_CHAR, u'\r', keyData);
}

void TdaCustomDBGrid::LayoutChanged() {
    // FLayoutLock lets ColWidthsChanged write several widths and then lay out only once; FInLayout
    // stops re-entry from the setters called below.
    if (IsLoading() || IsDestroying() || FInLayout || FLayoutLock > 0) return;
    Guarded(FInLayout, [this] {
        // The title offset comes first, because ComputeRowHeights and UpdateRowCount depend on it.
        FTitleOffset = (FOptions & dgTitles) ? 1 : 0;
        ComputeRowHeights();
        FIndicatorOffset = (FOptions & dgIndicator) ? 1 : 0;
        // The map is cleared even when the link is inactive, so an inactive grid maps no fields.
        FDataLink->ClearMapping();
        if (FDataLink->Active()) DefineFieldMap();
        FControlTypesRead = false;
        RefreshColumnControls();
        int columns = FieldCount();
        // With no dataset, a column is still laid out per Selected line, so the columns show
        // before any data is linked.
        if (!FUseTFields && columns == 0 && !FDataLink->Active()) columns = FSelected->Count();
        // At least one data column always exists, even with no fields.
        SetColCount(FIndicatorOffset + std::max(1, columns));
        SetFixedCols(FIndicatorOffset);
        if (FIndicatorOffset) {
            SetColWidths(0, FIndicatorWidth);
            // The indicator column is fixed and never takes a Tab stop, and the current column is
            // moved off it.
            SetTabStops(0, false);
            if (Col() < FIndicatorOffset) MoveColRow(FIndicatorOffset, Row(), true, false);
        }
        // Setting widths can change how many data rows fit, so the count is taken again when the
        // number moved.
        const int visible = VisibleDataRowCount();
        UpdateRowCount();
        SetColumnAttributes();
        if (VisibleDataRowCount() != visible) UpdateRowCount();
    });
    // Runs outside the guard, so the range and repaint follow the finished layout.
    UpdateScrollRange();
    Invalidate();
}

void TdaCustomDBGrid::ComputeRowHeights() {
    TCanvas measure;
    measure.Font()->Assign(Font());
    // For example, a text height of 13 with row lines gives 13+2+1=16, and at 150 percent that
    // becomes 24 (integer division).
    int height = measure.TextHeight(QStringLiteral("W")) + 2 + ((FOptions & dgRowLines) ? 1 : 0);
    SetDefaultRowHeight(height * FRowHeightPercent / 100);
    FIndicatorButtonTop = 2;
    if (!(FOptions & dgTitles)) return;
    measure.Font()->Assign(FTitleFont.get());
    // With a title height of 20 and a button 26 high, the growth is 6: the title becomes 26, the
    // button top 6/2+2=5, and then 25 with row lines.
    int title = measure.TextHeight(QStringLiteral("W")) * FTitleLines + 4 + ((FOptions & dgRowLines) ? 0 : 1);
    if ((FOptions & dgIndicator) && FIndicatorButton) {
        const int growth = std::max(0, FIndicatorButton->Height() - title);
        title += growth;
        FIndicatorButtonTop = growth / 2 + 2;
        title += (FOptions & dgRowLines) ? -1 : 1;
    }
    // Row 0 must exist next to a data row before its height can be set.
    if (RowCount() <= 1) SetRowCount(2);
    SetRowHeights(0, title);
}

void TdaCustomDBGrid::DefineFieldMap() {
    TDataSet* ds = FDataLink->DataSet();
    if (FUseTFields) {
        // Visible dataset fields, in dataset order.
        for (int i = 0; i < ds->FieldCount(); ++i)
            if (ds->Fields(i)->Visible()) FDataLink->AddMapping(i);
        return;
    }
    for (int i = 0; i < FSelected->Count();) {
        // The first tab section names the field.
        const TField* field = ds->FindField(LineField(FSelected->Strings(i)));
        if (!field) {
            // The line is removed from Selected itself, and i is not advanced, because the next
            // line has moved into place i.
            FSelected->Delete(i);  // a column of a field the dataset lacks
            continue;
        }
        // AddMapping throws past MaxMapSize, which ends the rest of the layout as well.
        FDataLink->AddMapping(field->Index());
        ++i;
    }
}

void TdaCustomDBGrid::SetColumnAttributes() {
    TCanvas measure;
    measure.Font()->Assign(Font());
    // The width of "0" in the grid font converts character counts to pixels.
    const int zero = measure.TextWidth(QStringLiteral("0"));
    measure.Font()->Assign(FTitleFont.get());
    for (int c = 0; c < FieldCount(); ++c) {
        const TField* field = Fields(c);
        if (!field) continue;
        // Wide arithmetic: a string field may claim 2^31-1 characters.
        const qint64 chars = FUseTFields ? field->DisplayWidth() : LineWidth(FSelected->Strings(c));
        // For example, 10 characters with a "0" width of 7 give 10*7+4=74 before GridExtent.
        int width = GridExtent(chars * zero + 4);
        if (FOptions & dgTitles) {
            // Each "~" piece is a title line, so the widest piece sets the minimum, not the whole
            // label.
            for (const QString& piece : field->DisplayLabel().split(u'~'))
                width = std::max(width, GridExtent(qint64(measure.TextWidth(piece)) + 4));
        }
        SetColWidths(FIndicatorOffset + c, width);
        // Tab stops go only to writable fields; calculated fields count as writable only when
        // FEditCalculated is set.
        SetTabStops(FIndicatorOffset + c, !field->ReadOnly() && (!field->Calculated() || FEditCalculated));
    }
}

void TdaCustomDBGrid::ColWidthsChanged() {
    TCustomGrid::ColWidthsChanged();
    // Widths set by the layout itself, or while loading, are not written back.
    if (FInLayout || !FDataLink->Active() || IsLoading()) return;
    // The user sized a column: its width goes back into the field (or the line) in characters.
    TCanvas measure;
    measure.Font()->Assign(Font());
    // Kept at least 1 because it divides below.
    const int zero = std::max(1, measure.TextWidth(QStringLiteral("0")));
    std::vector<std::pair<int, int>> changes;
    for (int c = 0; c < FieldCount(); ++c) {
        const TField* field = Fields(c);
        if (!field) continue;
        // Rounded to the nearest character: with a zero width of 7, 74 pixels give (74+3-3)/7=10
        // and 90 pixels give 12.
        const int chars = (ColWidths(FIndicatorOffset + c) + zero / 2 - 3) / zero;
        const int stored = FUseTFields ? field->DisplayWidth() : LineWidth(FSelected->Strings(c));
        const int laid = GridExtent(qint64(stored) * zero + 4);
        // Written back only when the width differs from what the stored count would lay out and
        // the rounded count differs too, so a drag within one character leaves the stored value
        // alone.
        if (ColWidths(FIndicatorOffset + c) != laid && chars != stored) changes.emplace_back(c, chars);
    }
    if (changes.empty()) return;
    // The lock makes any LayoutChanged that the writes below set off return at once; one layout
    // runs after all are written.
    ++FLayoutLock;
    try {
        for (const auto& [c, chars] : changes) {
            if (FUseTFields) {
                Fields(c)->SetDisplayWidth(chars);
            } else {
                QStringList parts = FSelected->Strings(c).split(u'\t');
                while (parts.size() < 3) parts << QString();
                parts[1] = QString::number(chars);
                FSelected->SetStrings(c, parts.join(u'\t'));
            }
        }
    } catch (...) {
        // The lock is released on failure too, or the grid would never lay out again.
        --FLayoutLock;
        throw;
    }
    --FLayoutLock;
    // Tells the designer the widths have changed, then lays out once.
    daNotifyDesigner(this);
    LayoutChanged();
}

void TdaCustomDBGrid::UpdateRowCount() {
    if (FUpdatingRowCount) return;
    Guarded(FUpdatingRowCount, [this] {
        int dataRows = 1;
        if (FDataLink->Active()) {
            // The link buffers as many records as there are data rows in view.
            FDataLink->SetBufferCount(VisibleDataRowCount());
            // At least one data row is shown even when the dataset is empty.
            dataRows = std::max(1, FDataLink->RecordCount());
        }
        // Fewer or more rows in view shift the records in it, not the current one: its editor
        // moves with it and keeps what was typed. With fewer rows the current record's row is
        // taken first, while both rows exist, so that the editor is not dropped with the rows
        // that go.
        const int rows = FTitleOffset + dataRows;
        if (rows < RowCount()) FollowActiveRecord();
        if (RowCount() != rows) SetRowCount(rows);
        SetFixedRows(FTitleOffset);
        FollowActiveRecord();
    });
}

void TdaCustomDBGrid::FollowActiveRecord() {
    const int oldRow = Row();
    // The row is taken before UpdateActive moves it, so EditorFollowsRow knows where the editor
    // came from.
    UpdateActive();
    EditorFollowsRow(oldRow);
}

void TdaCustomDBGrid::UpdateActive() {
    if (!FDataLink->Active()) return;
    // Buffer position plus the title row: record 3 with titles on is grid row 4.
    const int row = FTitleOffset + FDataLink->ActiveRecord();
    // Rows outside the grid or among the fixed rows are never selected.
    if (row != Row() && row < RowCount() && row >= FixedRows()) MoveColRow(Col(), row, true, false);
}

void TdaCustomDBGrid::Resize() {
    TCustomGrid::Resize();
    // A new size changes how many rows fit, and with it the link's buffer.
    UpdateRowCount();
    UpdateScrollRange();
}

// ================================================================ data link events

void TdaCustomDBGrid::LinkActive(bool value) {
    if (IsDestroying()) return;
    if (!value) {
        // With no dataset there is no field for the editor or the custom control, so both are
        // hidden.
        HideEditor();
        HideCustomControl();
    }
    // Typed text waiting for the old dataset is dropped before the map is rebuilt.
    FDataLink->SetModified(false);
    LayoutChanged();
}

void TdaCustomDBGrid::DataChanged() {
    if (IsDestroying()) return;
    UpdateRowCount();
    UpdateScrollRange();
    // The visible editor reloads its text from the changed data.
    if (InplaceEditor() && InplaceEditor()->Visible()) InvalidateEditor();
    Invalidate();
}

void TdaCustomDBGrid::InvalidateIndicatorRow(int dataRow) {
    // Column 0 is the indicator only when it is shown; negative rows are ignored.
    if (FIndicatorOffset && dataRow >= 0) InvalidateCell(0, FTitleOffset + dataRow);
}

void TdaCustomDBGrid::Scroll(int distance) {
    if (IsDestroying()) return;
    const int oldRow = Row();
    UpdateActive();
    // The cursor row changed, so the visible editor belonged to another record and is hidden.
    if (EditorMode() && Row() != oldRow) HideEditor();  // the editor belonged to another record
    if (distance != 0) {
        HideCustomControl();
        Invalidate();
        // A jump larger than the rows in view repaints everything and returns after setting the
        // scroll position and editor.
        if (std::abs(distance) > VisibleDataRowCount()) {
            UpdateScrollPos();
            ShowEditorIfAlways();
            return;
        }
    } else {
        // A move within the buffer without scrolling only needs the old and new rows redrawn.
        InvalidateRow(oldRow);
        InvalidateRow(Row());
    }
    UpdateScrollPos();
    ShowEditorIfAlways();
    // Painting is forced now, except during a mouse move, whose handler updates the editor
    // afterwards.
    if (!FMovingByMouse && Showing()) Update();
    if (distance != 0) DoTopRowChanged();
}

void TdaCustomDBGrid::ShowEditorIfAlways() {
    // Only with dgAlwaysShowEditor, and only while the grid is the active control.
    if (!(FOptions & dgAlwaysShowEditor) || !IsActiveControl()) return;
    if (!IsSpecialCell(Col(), Row()) && !IsMemoCell(SelectedIndex())) ShowEditor();
}

void TdaCustomDBGrid::DoTopRowChanged() {
    if (OnTopRowChanged) OnTopRowChanged(this);
}

void TdaCustomDBGrid::EditingChanged() {
    // Leaving edit or insert state ends the appended-row state that NextRecordOrAppend set.
    if (!FDataLink->Editing()) FAppendedRow = false;
    // The indicator cell is redrawn because it reflects the editing state.
    if (FIndicatorOffset) InvalidateCell(0, Row());
}

void TdaCustomDBGrid::RecordChanged(TField* field) {
    if (IsDestroying()) return;
    // Linear search for the changed field's data column; a null field, or one not shown, gives -1.
    const int dataCol = field ? [&] {
        for (int c = 0; c < FieldCount(); ++c)
            if (Fields(c) == field) return c;
        return -1;
    }() : -1;
    if (dataCol >= 0) InvalidateCell(FIndicatorOffset + dataCol, Row());
    else InvalidateRow(Row());
    TField* current = SelectedField();
    // The editor is reloaded only when the change touched its field and the field's text now
    // differs from what the editor holds.
    if (current && (!field || field == current) && InplaceEditor() && InplaceEditor()->Visible() &&
        current->Text() != FEditText) {
        InvalidateEditor();
        // Deselect keeps the reloaded text from showing as selected.
        if (InplaceEditor()) InplaceEditor()->Deselect();
    }
}

void TdaCustomDBGrid::UpdateData() {
    // The editor's text goes into the selected field; with no field selected, nothing is written.
    if (TField* field = SelectedField()) WriteEditText(field, FEditText);
}

void TdaCustomDBGrid::WriteEditText(TField* field, const QString& text) {
    try {
        // Pasted, a number reads as the same keys typed; what they would refuse is refused.
        const std::optional<QString> typed = daTypedNumberText(field, text);
        // Text the keys would refuse is raised as a conversion error, so it takes the same path as
        // a field that fails to convert.
        if (!typed) throw EConvertError(text);
        field->SetText(*typed);
    } catch (const EAbort&) {
        // An abort passes on untouched, because it is not a conversion error.
        throw;
    } catch (const Exception&) {
        // Only numeric fields get the message below; other fields pass their error on.
        if (!daIsNumericType(field->DataType())) throw;
        // Never another number than the one typed: the text stays for the user to mend or drop.
        MessageDlg(PlatformText(TPlatformText::InvalidNumberFor).arg(text, ColumnTitle(field)), mtError, mbOK, 0);
        // Marked modified again, so the text stays pending for the next write attempt.
        FDataLink->SetModified(true);
        if (InplaceEditor() && InplaceEditor()->Visible() && InplaceEditor()->Text() != text)
            InplaceEditor()->SetText(text);
        // The silent abort stops the post or move that asked for the write, without a second
        // message.
        throw EAbort();
    }
}

// ================================================================ editing

bool TdaCustomDBGrid::CanEditAcceptKey(QChar key) {
    const TField* field = SelectedField();
    // The key is accepted only when the link is active, fields are mapped and the selected field
    // accepts it.
    return FDataLink->Active() && FieldCount() > 0 && field && field->IsValidChar(key);
}

bool TdaCustomDBGrid::CanEditModify() {
    TField* field = SelectedField();
    if (FReadOnly || !FDataLink->Active() || FDataLink->ReadOnly() || !field) return false;
    // A calculated field is editable with FEditCalculated set, as long as it is not read-only and
    // its dataset can be modified.
    const bool modifiable = field->CanModify() ||
                            (field->Calculated() && FEditCalculated && !field->ReadOnly() && field->DataSet()->CanModify());
    if (!modifiable) return false;
    // Puts the dataset into edit state; when that does not take, the edit is refused.
    FDataLink->Edit();
    if (!FDataLink->Editing()) return false;
    // Marks the text as pending, so UpdateData writes it later.
    FDataLink->SetModified(true);
    return true;
}

bool TdaCustomDBGrid::CanEditShow() {
    const TField* field = SelectedField();
    // Blob fields and special cells never get the text editor.
    return TCustomGrid::CanEditShow() && FDataLink->Active() && field && !field->IsBlob() &&
           !IsSpecialCell(Col(), Row());
}

QString TdaCustomDBGrid::GetEditMask(int col, int row) {
    (void)row;
    // col is a grid column, so the indicator offset is taken off first.
    const TField* field = Fields(col - FIndicatorOffset);
    return field ? field->EditMask() : QString();
}

TInplaceEdit* TdaCustomDBGrid::CreateEditor() {
    auto* editor = new TdaInplaceEdit(this);
    // Created with the current word-wrap setting; the grid is its owner.
    editor->SetWordWrap(FOptions & dgWordWrap);
    return editor;
}

void TdaCustomDBGrid::DoExit() {
    if (FDataLink->Active()) {
        // With dgCancelOnExit, an untouched new row is dropped when focus leaves. Otherwise any
        // pending text is posted into the record before the base exit handling, so OnExit sees the
        // result.
        if ((FOptions & dgCancelOnExit) && UntouchedInsert() && CanExit()) FDataLink->DataSet()->Cancel();
        else if (FDataLink->Modified()) FDataLink->UpdateRecord();
    }
    TCustomGrid::DoExit();
}

// ================================================================ moving

bool TdaCustomDBGrid::RefusesColumnExit() {
    auto* editor = dynamic_cast<TdaInplaceEdit*>(InplaceEditor());
    // Checks run cheapest first; CheckValue, which fires OnCheckValue, is reached only when a
    // masked editor holds pending text that is not allowed to leave invalid.
    if (!editor || !editor->Visible() || !FDataLink->Modified() || editor->Picture()->PictureMask().isEmpty() ||
        editor->Picture()->AllowInvalidExit() || editor->CheckValue(editor->Text()))
        return false;
    // Focus goes back to the editor and the text stays pending, so the user can correct it.
    if (IsActiveControl() || Focused()) editor->SetFocus();
    FDataLink->SetModified(true);
    MessageBeep(0);
    return true;
}

void TdaCustomDBGrid::MoveCol(int dataCol) {
    // The exception stops the caller's move along with this one.
    if (RefusesColumnExit()) throw Exception(QString::fromLatin1(SdaInvalidInput));
    if (FDataLink->Active() && FDataLink->Modified()) FDataLink->UpdateRecord();
    // For example, with 5 fields a request for 7 becomes 4 and -1 becomes 0; with no fields every
    // request becomes 0.
    dataCol = std::clamp(dataCol, 0, std::max(0, FieldCount() - 1));
    const int col = std::max(dataCol + FIndicatorOffset, FixedCols());
    // A move to the same column, or out of range, does nothing and fires no events.
    if (col == Col() || col >= ColCount()) return;
    if (!FInColExit) {
        const int before = Col();
        Guarded(FInColExit, [this] { ColExit(); });
        // OnColExit may itself move the column; then this move is dropped.
        if (Col() != before) return;  // the handler moved on its own
    }
    HideEditor();
    MoveColRow(col, Row(), true, true);
    // During a mouse move the editor is left to the mouse handler's UpdateEdit.
    if (!FMovingByMouse && (FOptions & dgAlwaysShowEditor)) {
        if (!IsSpecialCell(Col(), Row())) HideCustomControl();
        if (!IsMemoCell(SelectedIndex())) ShowEditor();
    }
    // OnColEnter fires last, once the new column is current.
    ColEnter();
}

void TdaCustomDBGrid::ColEnter() {
    if (OnColEnter) OnColEnter(this);
}

void TdaCustomDBGrid::ColExit() {
    if (OnColExit) OnColExit(this);
}

int TdaCustomDBGrid::MoveBy(int distance) {
    // Raises the counter for this move only, so RecordLeaving posts when the link leaves the row;
    // the old value comes back even if the move throws.
    const QScopedValueRollback user(FUserMoves, FUserMoves + 1);
    return MoveRecords(distance);
}

int TdaCustomDBGrid::MoveRecords(int distance) {
    if (distance == 0 || !FDataLink->Active()) return 0;
    // Any other record simply moves through the link.
    if (!UntouchedInsert()) return FDataLink->MoveBy(distance);
    // The dataset drops a new row nobody typed into before it moves, and the rows below it move
    // up: the distance is counted from another record of the window, found again by its
    // bookmark once the row is gone.
    TDataSet* ds = FDataLink->DataSet();
    const int row = FDataLink->ActiveRecord(), count = FDataLink->RecordCount();
    const int target = row + distance;
    // The anchor is the target clamped into the window. For example, in a window of 5 with the new
    // row at 2, moving +5 gives a target of 7 and an anchor of 4.
    int anchor = std::clamp(target, 0, count - 1);
    // At the window's edge the clamp lands on the new row itself, so the anchor steps past it. For
    // example, row 4 of 5 moving +3 tries 5, which is outside the window, and so takes the record
    // above, 3.
    if (anchor == row) anchor += distance < 0 ? -1 : 1;
    if (anchor < 0 || anchor >= count) anchor = anchor < 0 ? row + 1 : row - 1;  // the other side
    if (anchor < 0 || anchor >= count) {
        // The new row alone in view: the record that takes its place is the one below it, or the
        // one above when it stood at the end.
        const bool atEnd = FAppendedRow;
        ds->Cancel();
        // The cancel already lands on the record below, which counts as the first step.
        if (distance > 0) return 1 + FDataLink->MoveBy(distance - 1);
        // A new row at the end leaves the record above in its place after the cancel, so one step
        // fewer is taken.
        return atEnd ? FDataLink->MoveBy(distance + 1) - 1 : FDataLink->MoveBy(distance);
    }
    // The anchor's bookmark is read before the cancel shifts the rows.
    FDataLink->SetActiveRecord(anchor);
    const TBookmark mark = ds->GetBookmark();
    FDataLink->SetActiveRecord(row);
    ds->Cancel();
    const int current = FDataLink->ActiveRecord();
    int found = -1;
    // The anchor is searched for in the window that remains.
    for (int r = 0; r < FDataLink->RecordCount() && found < 0; ++r) {
        FDataLink->SetActiveRecord(r);
        if (ds->CompareBookmarks(ds->GetBookmark(), mark) == 0) found = r;
    }
    FDataLink->SetActiveRecord(current);
    if (found >= 0) FDataLink->MoveBy(found - current);
    else if (ds->BookmarkValid(mark)) ds->GotoBookmark(mark);
    // Counted in the rows left once the new one went.
    const auto left = [row](int r) { return r > row ? r - 1 : r; };
    // For example, target 7 and anchor 4 with the new row at 2 move left(7)-left(4)=6-3=3 beyond
    // the anchor.
    FDataLink->MoveBy(left(target) - left(anchor));
    // The requested distance is reported, not the number of steps taken.
    return distance;
}

bool TdaCustomDBGrid::NextRecordOrAppend() {
    const QScopedValueRollback user(FUserMoves, FUserMoves + 1);
    TDataSet* ds = FDataLink->DataSet();
    if (UntouchedInsert()) {
        // An empty row appended at the end is kept, and false reports that nothing moved.
        if (FAppendedRow) return false;  // an empty new row at the end stays for typing
        ds->Cancel();
        // A dropped new row counts as a move down.
        return true;
    }
    if (FAppendedRow && ds->State() == TDataSetState::dsInsert && CanAppend()) {
        // The row typed at the end was the last the user saw: past it comes a new row, not the
        // record that follows wherever the index sorts the posted row (typing on would write
        // over that record).
        ds->CheckBrowseMode();
        // A failed post leaves the dataset editing, and no new row is added.
        if (ds->State() != TDataSetState::dsBrowse) return false;
    } else {
        if (FDataLink->MoveBy(1) != 0) return true;
        // Appending only happens past the last record, and only when appending is allowed.
        if (!ds->Eof() || !CanAppend()) return false;
    }
    HideCustomControl();
    ds->Append();
    // Marks the row as appended at the end, which Up, Down and MoveRecords treat differently.
    FAppendedRow = true;
    return true;
}

bool TdaCustomDBGrid::TabColumn(bool forward) {
    const int start = Col();
    int col = start;
    // At most one full round of columns is walked.
    for (int steps = 0; steps < ColCount(); ++steps) {
        if (forward) {
            if (col < ColCount() - 1) {
                ++col;
            } else {
                HideCustomControl();
                // Past the last column comes the next record, or a new one, at the first data
                // column.
                if (!NextRecordOrAppend()) return false;
                col = FIndicatorOffset;
            }
        } else if (col > FIndicatorOffset) {
            --col;
        } else {
            // Before the first column comes the previous record's last column.
            if (MoveBy(-1) == 0) return false;
            col = ColCount() - 1;
        }
        if (TabStops(col)) break;
        // Back at the start with no Tab stop found, the column is left as it was.
        if (col == start) return true;
    }
    MoveCol(col - FIndicatorOffset);
    return true;
}

// ================================================================ keys

void TdaCustomDBGrid::KeyDown(unsigned short& key, TShiftState shift) {
    if (!FDataLink->Active()) {
        TCustomGrid::KeyDown(key, shift);
        return;
    }
    // Only the key event handler runs here, not the base grid's navigation, which this switch
    // replaces.
    TWinControl::KeyDown(key, shift);  // OnKeyDown
    // A handler that cleared the key ends all handling.
    if (key == 0) return;
    // Every move made by a key counts as a user move.
    const QScopedValueRollback user(FUserMoves, FUserMoves + 1);
    TDataSet* ds = FDataLink->DataSet();
    const bool ctrl = shift & ssCtrl;
    const bool rowSelect = FOptions & dgRowSelect;
    switch (key) {
    case VK_UP:
        if (ctrl) MovePage(false, true);
        else if (UntouchedInsert() && FAppendedRow) ds->Cancel();
        else MoveBy(-1);
        break;
    case VK_DOWN:
        if (ctrl) MovePage(true, true);
        else NextRecordOrAppend();
        break;
    case VK_LEFT:
        // In row-select mode, Left and Right move between records.
        if (rowSelect) MoveBy(-1);
        else if (ctrl) MoveCol(0);
        else MoveCol(SelectedIndex() - 1);
        break;
    case VK_RIGHT:
        if (rowSelect) MoveBy(1);
        else if (ctrl) MoveCol(FieldCount() - 1);
        else MoveCol(SelectedIndex() + 1);
        break;
    case VK_PRIOR: MovePage(false, ctrl); break;
    case VK_NEXT: MovePage(true, ctrl); break;
    case VK_HOME:
        // Home and End go to the first or last record when Ctrl is held, rows are selected, or
        // there is only one column.
        if (ctrl || rowSelect || FieldCount() == 1) ds->First();
        else MoveCol(0);
        break;
    case VK_END:
        if (ctrl || rowSelect || FieldCount() == 1) ds->Last();
        else MoveCol(FieldCount() - 1);
        break;
    case VK_TAB:
        // Alt+Tab is ignored; when no further cell can be reached, focus tabs out of the grid.
        if (!(shift & ssAlt) && !TabColumn(!(shift & ssShift))) TabOut(!(shift & ssShift));
        break;
    case VK_ESCAPE:
        // The first Escape drops only the pending editor text; a second Escape cancels the record.
        if (FDataLink->Modified()) {
            // The typed text goes; the field's comes back.
            FDataLink->SetModified(false);
            if (InplaceEditor() && InplaceEditor()->Visible()) InvalidateEditor();
        } else if (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert) {
            const bool changed = ds->Modified();
            // A confirmation is asked only when the record itself has changed.
            if (!changed || MessageDlg(daGlobalIntl()->UserMessages()->daDBGridDiscardChanges(), mtConfirmation,
                                       mbYes | mbNo, 0) == mrYes)
                Guarded(FCancelling, [ds] { ds->Cancel(); });
        }
        if (!(FOptions & dgAlwaysShowEditor)) HideEditor();
        else if (auto* editor = dynamic_cast<TdaInplaceEdit*>(InplaceEditor()); editor && editor->Visible())
            editor->CheckValue(editor->Text());
        break;
    case VK_INSERT:
        if (shift == 0 && !FReadOnly && (FOptions & dgEditing) && CanAppend()) ds->Insert();
        break;
    case VK_DELETE:
        if (ctrl && (FKeyOptions & dgAllowDelete) && Editable()) {
            if (!(FOptions & dgConfirmDelete) ||
                MessageDlg(QString::fromLatin1(SdaDeleteRecord), mtConfirmation, mbOKCancel, 0) != mrCancel) {
                Guarded(FCancelling, [ds] { ds->Delete(); });
                HideEditor();
            }
            // Ctrl+Delete is consumed whenever deleting is allowed, including when the user
            // declines.
            key = 0;
        }
        break;
    case VK_F2: {
        const TField* field = SelectedField();
        if (field && !field->IsBlob() && !IsSpecialCell(Col(), Row())) SetEditorMode(true);
        break;
    }
    default:
        break;
    }
}

void TdaCustomDBGrid::KeyPress(QChar& key) {
    // The field may first translate the key.
    if (const TField* field = SelectedField()) key = field->EditKey(key);
    if (key == u'\r' && (FKeyOptions & dgEnterToTab)) {
        key = QChar();
        // KeyPress has no shift state, so the keyboard is read: GetKeyState is negative while
        // Shift is down, so 0 or more means forward.
        TabColumn(GetKeyState(VK_SHIFT) >= 0);
        return;
    }
    if (key == u'\r' && !(FOptions & dgAlwaysShowEditor) && FDataLink->Active() && FDataLink->Modified()) {
        // Without the editor always shown, Enter posts the pending text and redraws the row.
        FDataLink->UpdateRecord();
        InvalidateRow(Row());
    }
    TCustomGrid::KeyPress(key);
}

// ================================================================ mouse

void TdaCustomDBGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (!FDataLink->Active() || Sizing(x, y)) {
        // A click on a sizing edge, or with no data, posts any pending text and leaves the sizing
        // to the base grid.
        if (FDataLink->Active() && FDataLink->Modified()) FDataLink->UpdateRecord();
        TCustomGrid::MouseDown(button, shift, x, y);
        return;
    }
    if (FAcquireFocus && CanFocus() && !Designing()) {
        SetFocus();
        const bool editorFocused = InplaceEditor() && InplaceEditor()->Focused();
        if (!IsActiveControl() && !editorFocused) {
            // Focus was refused, so the click is dropped and the mouse capture released.
            SetMouseCapture(false);
            return;
        }
    }
    const TGridCoord cell = MouseCoord(x, y);
    if (cell.X < 0 || cell.Y < 0) {
        TCustomControl::MouseDown(button, shift, x, y);
        return;
    }
    if (cell.Y < FTitleOffset) {
        if (FTitleButtons && button == TMouseButton::mbLeft && !Designing() && cell.X >= FIndicatorOffset) {
            // The title cell is remembered and drawn pressed; MouseUp decides whether it was
            // clicked.
            FPressedCol = cell.X;
            FPressedRow = cell.Y;
            InvalidateCell(cell.X, cell.Y);
            TCustomControl::MouseDown(button, shift, x, y);
        } else if ((FOptions & dgColumnResize) || Designing()) {
            TCustomGrid::MouseDown(button, shift, x, y);
        } else {
            TCustomControl::MouseDown(button, shift, x, y);
        }
        return;
    }
    HideEdit();
    if (cell.X == Col() && cell.Y == Row()) {
        if (!IsSpecialCell(cell.X, cell.Y) && !IsMemoCell(SelectedIndex())) ShowEditor();
    } else {
        Guarded(FMovingByMouse, [&] {
            // Grid rows map one to one onto buffered records, so the row difference is the record
            // distance.
            MoveBy(cell.Y - Row());
            // A click on the indicator changes the record but not the column.
            if (cell.X >= FIndicatorOffset) MoveCol(cell.X - FIndicatorOffset);
        });
        UpdateEdit();
    }
    if ((FOptions & dgMultiSelect) && button == TMouseButton::mbLeft) {
        bool selecting = true;
        // Shift or Ctrl toggles the clicked record.
        if (shift & (ssShift | ssCtrl)) {
            if (IsSelected()) UnselectRecord();
            else SelectRecord();
        } else if (FMultiSelectOptions & msoAutoUnselect) {
            UnselectAll();
            SelectRecord();
        } else {
            selecting = false;
        }
        if (selecting && (FMultiSelectOptions & msoShiftSelect)) {
            // Each selecting click moves the anchor that a shift-select range starts from.
            FShiftAnchor = FDataLink->DataSet()->GetBookmark();
            FShiftAnchorSet = true;
        }
    }
    Click();
    TCustomControl::MouseDown(button, shift, x, y);
}

void TdaCustomDBGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (FPressedCol >= 0) {
        const TGridCoord cell = MouseCoord(x, y);
        const int col = FPressedCol, row = FPressedRow;
        // The pressed state is cleared and the cell redrawn on every release.
        FPressedCol = FPressedRow = -1;
        InvalidateCell(col, row);
        // The title click counts only when the release is over the same title cell.
        if (cell.X == col && cell.Y == row)
            if (const TField* field = Fields(col - FIndicatorOffset)) DoTitleButtonClick(field->FieldName());
    }
    TCustomGrid::MouseUp(button, shift, x, y);
}

void TdaCustomDBGrid::DoTitleButtonClick(const QString& fieldName) {
    if (OnTitleButtonClick) OnTitleButtonClick(this, fieldName);
}

void TdaCustomDBGrid::ColumnMoved(int from, int to) {
    const int dataFrom = from - FIndicatorOffset, dataTo = to - FIndicatorOffset;
    // The fields are read before the base moves the column, while the positions still name them.
    TField* moved = Fields(dataFrom);
    const TField* target = Fields(dataTo);
    HideCustomControl();
    TCustomGrid::ColumnMoved(from, to);
    if (FUseTFields) {
        // The moved field takes the target's place in the dataset's field order.
        if (moved && target) moved->SetIndex(target->Index());
    } else if (dataFrom >= 0 && dataTo >= 0 && dataFrom < FSelected->Count() && dataTo < FSelected->Count()) {
        // The line moves, and the layout rebuilds the field map in the new order.
        FSelected->Move(dataFrom, dataTo);
        LayoutChanged();
    }
    // The event receives data-column indices, without the indicator offset.
    if (OnColumnMoved) OnColumnMoved(this, dataFrom, dataTo);
}

// ================================================================ scrolling

void TdaCustomDBGrid::CalcScrollRange(bool vertical, int& min, int& max, int& page) {
    if (!vertical) {
        TCustomGrid::CalcScrollRange(vertical, min, max, page);
        return;
    }
    min = max = page = 0;
    // A hidden bar, or an inactive link, gives an empty range.
    if (!FShowVertScrollBar || !FDataLink->Active()) return;
    // Non-sequenced datasets get five positions, 0 to 4, read by ScrollToThumb as first, page up,
    // stay, page down and last.
    max = FDataLink->DataSet()->IsSequenced() ? SequencedRange : 4;
}

void TdaCustomDBGrid::UpdateScrollPos() {
    // The horizontal position counts the data columns scrolled past.
    SetScrollPos(false, LeftCol() - FixedCols());
    if (!FDataLink->Active() || !FShowVertScrollBar) return;
    const TDataSet* ds = FDataLink->DataSet();
    int pos = 0;
    if (ds->IsSequenced()) {
        if (ds->Bof()) pos = 0;
        else if (ds->Eof()) pos = SequencedRange;
        else {
            // A count of at least 2 keeps the divisor positive. For example, 101 records with
            // RecNo 51 give (50*200)/100=100.
            const qint64 count = std::max(2, ds->RecordCount());
            pos = static_cast<int>((qint64(ds->RecNo()) - 1) * SequencedRange / (count - 1));
        }
        // A record being inserted has no number (-1): the position stays inside the range.
        pos = std::clamp(pos, 0, SequencedRange);
    } else {
        // Without record numbers, only the start, the middle and the end can be shown.
        pos = ds->Bof() ? 0 : ds->Eof() ? 4 : 2;
    }
    SetScrollPos(true, pos);
}

// Scrolling a line down acts like the Down key, appending included.
void TdaCustomDBGrid::ScrollLineDown() { NextRecordOrAppend(); }

void TdaCustomDBGrid::ScrollToThumb(TDataSet* ds, int pos) {
    const QScopedValueRollback user(FUserMoves, FUserMoves + 1);
    if (ds->IsSequenced()) {
        if (pos <= 0) ds->First();
        else if (pos >= SequencedRange) ds->Last();
        else ds->SetRecNo(static_cast<int>(qint64(pos) * std::max(1, ds->RecordCount() - 1) / SequencedRange) + 1);
    } else {
        switch (pos) {
        case 0: ds->First(); break;
        // Positions 1 and 3 page; position 2 leaves the record where it is.
        case 1: MovePage(false, false); break;
        case 3: MovePage(true, false); break;
        case 4: ds->Last(); break;
        default: break;
        }
    }
}

void TdaCustomDBGrid::TimedScroll(TGridScrollDirection direction) {
    if (FDataLink->Active()) {
        // Goes one record before the buffer's first. For example, active record 2 moves by -3.
        if (direction & sdUp) MoveBy(-FDataLink->ActiveRecord() - 1);
        // Goes one record past the buffer's last. For example, 5 records with active record 2 move
        // by 3.
        if (direction & sdDown) MoveBy(FDataLink->RecordCount() - FDataLink->ActiveRecord());
    }
    // Only the horizontal directions are passed on to the base grid.
    TCustomGrid::TimedScroll(direction & (sdLeft | sdRight));
}

void TdaCustomDBGrid::Paint() {
    // Selection flags and column kinds are brought up to date before every paint; the ControlType
    // text is parsed again only when it has changed.
    RefreshSelectionFlags();
    RefreshColumnControls();
    TCustomGrid::Paint();
}
