/*
 * Implements the data-aware grid. When its link activates or loading ends, it finds the edit and
 * rich-text controls that the dataset's ControlType lines name, binds each to the grid's source
 * and hides it under the grid. While painting, DrawCell asks PlaceCustomControl to lay the current
 * cell's control over that cell. Scrolling, column changes, data changes and Paint hide or realign
 * that control through FCustomControl, which free notification clears when the control goes away.
 * Keys, typed characters and clicks on special cells are routed to the control, toggle check-box
 * cells, or open the memo or rich-text editor. Selected records are held as bookmarks, and
 * RefreshSelectionFlags turns them into the per-row flags that IsRowSelected reads.
 */
#include "dadbgrid.h"

#include "dataaware/dacommon.h"
#include "dataaware/dadatsrc.h"
#include "dataaware/dadbcomb.h"
#include "dataaware/dadblook.h"
#include "dataaware/damemo.h"
#include "platform/db/dbtables.h"
#include "platform/ui/richtext/richedit.h"
#include "platform/ui/richtext/rtf.h"
#include "platform/ui/stdctrls/edit.h"
#include "platform/ui/window/appcore.h"
#include "platform/ui/window/forms.h"

#include <QTextDocument>

#include <algorithm>

namespace {

// A function-local static, so the default dialog exists on first use. The returned reference is
// the slot that daSetGridMemoDialog replaces and OpenMemo calls.
TdaMemoDialogFunc& MemoDialog() {
    static TdaMemoDialogFunc dialog = daGridMemoDialog;
    return dialog;
}

}  // namespace

// Returns the old function so a caller can put it back later. Installing an empty function makes
// OpenMemo open nothing and report the dialog as not accepted.
TdaMemoDialogFunc daSetGridMemoDialog(TdaMemoDialogFunc dialog) {
    TdaMemoDialogFunc previous = MemoDialog();
    MemoDialog() = std::move(dialog);
    return previous;
}

TdaDBGrid::TdaDBGrid(TComponent* owner) : TdaCustomDBGrid(owner) {}

// Destroying comes first so that LinkActive, which checks IsDestroying, no longer applies settings
// during teardown. SetCustomControl(nullptr) drops the free-notification registration on the
// control.
TdaDBGrid::~TdaDBGrid() {
    Destroying();
    SetCustomControl(nullptr);
    FSelectedRecords.clear();
}

// FCustomControl is cleared when its control is removed, so no later hide, focus or paint step
// reaches a freed control.
void TdaDBGrid::Notification(TComponent* component, TOperation operation) {
    TdaCustomDBGrid::Notification(component, operation);
    if (operation == TOperation::opRemove && component == FCustomControl) FCustomControl = nullptr;
}

// Keeps at most one free-notification registration: the old control's is removed before the new
// one is registered. Passing the same control again returns before registering twice.
void TdaDBGrid::SetCustomControl(TCustomEdit* control) {
    if (control == FCustomControl) return;
    if (FCustomControl) FCustomControl->RemoveFreeNotification(this);
    FCustomControl = control;
    if (control) control->FreeNotification(this);
}

// An equal value returns early; a change runs ApplySettings again.
void TdaDBGrid::SetMemoAttributes(TdaMemoAttributes attributes) {
    if (attributes == FMemoAttributes) return;
    FMemoAttributes = attributes;
    ApplySettings();
}

// A refused value leaves FFixedCols unchanged. For example, in the designer with three fields and
// an active link, 3 is refused and 2 is accepted. SetColumnAttributes turns an accepted count into
// the base grid's fixed columns.
void TdaDBGrid::SetFixedCols(int count) {
    if (count < 0 || LeavesNoScrollingColumn(count)) {
        daShowMessage(QString::fromLatin1(SdaInvalidFixedCols), daMsgWarning);
        return;
    }
    if (count == FFixedCols) return;
    FFixedCols = count;
    LayoutChanged();
}

// ================================================================ settings

void TdaDBGrid::LinkActive(bool value) {
    TdaCustomDBGrid::LinkActive(value);
    // Settings are applied only when the link becomes active, never when it goes inactive or the
    // grid is being destroyed.
    if (value && !IsDestroying()) ApplySettings();
}

void TdaDBGrid::Loaded() {
    TdaCustomDBGrid::Loaded();
    // Controls are looked up once the base has finished loading, so properties such as
    // EditControlOptions, which picks the form searched, hold their loaded values.
    PrepareCustomControls();
}

void TdaDBGrid::ApplySettings() {
    TDataSet* ds = DataLink()->DataSet();
    // FApplying makes a nested call return at once while settings are being applied. Without a
    // dataset there is nothing to apply.
    if (FApplying || !ds) return;
    // A dataset of another kind gets an information message and the grid is detached from its
    // source, so nothing is applied to it.
    if (!daIsDaDataSet(ds)) {
        daShowMessage(QString::fromLatin1(SdaGridNeedsDaDataSet), daMsgInformation);
        SetDataSource(nullptr);
        return;
    }
    if (!dynamic_cast<TdaDataSource*>(DataSource())) return;  // a plain source carries no settings
    FApplying = true;
    try {
        PrepareCustomControls();
        // Lines naming fields, lookups or controls that no longer apply are removed before the
        // Selected lines are applied.
        daRemoveObsoleteFieldLines(ds, daGetLookupFields(ds), daGetLookupLinks(ds), daGetControlType(ds));
        bool calculated = false;
        // Records whether any field is calculated. With one present, the Selected lines are
        // applied only in the designer.
        for (int i = 0; i < ds->FieldCount(); ++i) calculated |= ds->Fields(i)->Calculated();
        if (Selected()->Count() > 0 && (!calculated || Designing()) && UseTFields()) {
            // Controls are disabled while the fields are applied, and the catch re-enables them
            // before rethrowing, so the disable and enable calls stay paired.
            ds->DisableControls();
            try {
                daApplySelectedFields(ds, Selected());
            } catch (...) {
                ds->EnableControls();
                throw;
            }
            ds->EnableControls();
        }
    } catch (...) {
        // Cleared on failure too; otherwise every later ApplySettings would return at once.
        FApplying = false;
        throw;
    }
    FApplying = false;
    // The layout is refreshed only after a run that completed.
    LayoutChanged();
}

// A name with a dot is looked up among the components of the dataset's owner, using everything
// after the first dot: "A.B" looks up "B", and "A.B.C" looks up "B.C". A plain name is looked up
// in ControlsForm.
TCustomEdit* TdaDBGrid::FindEditControl(const QString& name) const {
    const TComponent* where = nullptr;
    QString own = name;
    if (name.contains(u'.')) {
        own = name.section(u'.', 1);
        const TDataSet* ds = DataLink()->DataSet();
        where = ds ? ds->Owner() : nullptr;
    } else {
        where = ControlsForm();
    }
    // No place to search or an empty name gives nullptr, as does a control that sits on a
    // TdaRecordViewForm.
    if (!where || own.isEmpty()) return nullptr;
    auto* control = dynamic_cast<TCustomEdit*>(where->FindComponent(own));
    if (control && daIsKindOf(GetParentForm(control), QStringLiteral("TdaRecordViewForm"))) return nullptr;
    return control;
}

TCustomEdit* TdaDBGrid::CellControl(int dataCol) const {
    const TdaColumnControl& control = ColumnControl(dataCol);
    if (control.Kind != TdaCellKind::ckCustomControl) return nullptr;
    // Parameters holds semicolon-separated values, of which the first names the control; "Edt1;x"
    // looks up "Edt1". Only ckCustomControl columns have one.
    return FindEditControl(control.Parameters.section(u';', 0, 0));
}

const TComponent* TdaDBGrid::ControlsForm() const {
    // ecoSearchOwnerForm is on by default, so the owner form is searched unless the option is
    // cleared.
    return (FEditControlOptions & ecoSearchOwnerForm) ? daGetOwnerForm(this) : ParentForm();
}

TCustomRichEdit* TdaDBGrid::FindRichEditControl(const QString& name) const {
    const TComponent* where = ControlsForm();
    return where && !name.isEmpty() ? dynamic_cast<TCustomRichEdit*>(where->FindComponent(name)) : nullptr;
}

void TdaDBGrid::BindControl(TCustomTextControl* control, const QString& fieldName) {
    daSetDataSource(control, DataSource());
    // The field is set only when it differs ignoring case, so a control already bound to that
    // field is not rebound.
    if (daGetDataField(control).compare(fieldName, Qt::CaseInsensitive) != 0) daSetDataField(control, fieldName);
    // Parenting to the grid lets the control be laid out in the grid's own cell rectangles. The
    // flat, borderless style makes it fit inside a cell.
    if (control->Parent() != this) control->SetParent(this);
    control->SetCtl3D(false);
    control->SetBorderStyle(bsNone);
}

void TdaDBGrid::PrepareCustomControls() {
    TDataSet* ds = DataLink()->DataSet();
    const TStringList* lines = ds ? daGetControlType(ds) : nullptr;
    for (int i = 0; lines && i < lines->Count(); ++i) {
        // Each line reads "field;kind;control"; for example, "Notes;RichEdit;Rich1" binds Rich1 to
        // the field Notes. Lines with fewer than three parts are skipped.
        const QStringList parts = lines->Strings(i).split(u';');
        if (parts.size() < 3) continue;
        // A rich-text control waits hidden under the grid, bound to the cell's field: F2 opens
        // its editor on the record.
        TCustomTextControl* control = nullptr;
        if (parts[1] == QLatin1String("RichEdit")) control = FindRichEditControl(parts[2]);
        else if (daIsCustomControlKind(parts[1])) control = FindEditControl(parts[2]);
        // In the designer, controls are found but left visible and unbound.
        if (!control || Designing()) continue;
        control->Hide();
        BindControl(control, parts[0]);
        control->SetFont(Font());
    }
    RefreshColumnControls();
}

// ================================================================ cells

bool TdaDBGrid::IsSelectionColumn(int dataCol) const {
    const TField* field = Fields(dataCol);
    // The selection column is a calculated field named "selected", in any letter case.
    return field && field->Calculated() && field->FieldName().compare(QLatin1String("selected"), Qt::CaseInsensitive) == 0;
}

bool TdaDBGrid::IsCheckBoxCell(int dataCol) const { return ColumnControl(dataCol).Kind == TdaCellKind::ckCheckBox; }

bool TdaDBGrid::IsMemoField(int dataCol) const {
    const TField* field = Fields(dataCol);
    return field && field->DataType() == TFieldType::ftMemo;
}

bool TdaDBGrid::IsSpecialCell(int col, int row) {
    (void)row;
    // row plays no part. Special cells never get the inplace editor, and in Dispatch they take
    // what is typed.
    const int dataCol = col - IndicatorOffset();
    switch (ColumnControl(dataCol).Kind) {
    case TdaCellKind::ckCheckBox:
    case TdaCellKind::ckBitmap: return true;
    case TdaCellKind::ckCustomControl: return CellControl(dataCol) != nullptr;
    default: return false;
    }
}

bool TdaDBGrid::CanEditShow() {
    // With dgAlwaysShowEditor, an unfocused grid shows no editor unless one is already visible.
    if ((Options() & dgAlwaysShowEditor) && !Focused() && !(InplaceEditor() && InplaceEditor()->Visible())) return false;
    // Special and memo cells have their own controls or dialogs, so the inplace editor is refused
    // there.
    if (IsSpecialCell(Col(), Row()) || IsMemoCell(SelectedIndex())) return false;
    return TdaCustomDBGrid::CanEditShow();
}

// col counts the indicator column too. With an indicator column and FFixedCols = 1, columns 0 and
// 1 get the title color.
TColor TdaDBGrid::GetCellColor(int col) { return col <= FFixedCols ? TitleColor() : Color(); }

void TdaDBGrid::GetFieldDisplayText(int dataCol, QString& text) {
    // Rich-text and lookup text take precedence; fields that are not memos use the base's text.
    if (RichOrLookupText(dataCol, text)) return;
    if (!IsMemoField(dataCol)) {
        TdaCustomDBGrid::GetFieldDisplayText(dataCol, text);
        return;
    }
    const TDataSet* ds = DataLink()->DataSet();
    // An empty dataset not in insert state shows a blank cell. With mGridShow the memo's content
    // is shown; otherwise it shows the "(Memo)" placeholder.
    if (ds->IsEmpty() && ds->State() != TDataSetState::dsInsert) text.clear();
    else if (FMemoAttributes & mGridShow) text = Fields(dataCol)->AsString();
    else text = QString::fromLatin1(SdaMemoCell);
}

void TdaDBGrid::SetColumnAttributes() {
    TdaCustomDBGrid::SetColumnAttributes();
    const int fixed = IndicatorOffset() + FFixedCols;
    // Example: with an indicator column, FFixedCols = 2 and ColCount = 5, the base gets 3 fixed
    // columns. The value is applied only while it leaves at least one scrolling column and differs
    // from the current one.
    if (DataLink()->Active() && fixed < ColCount() && fixed != TCustomGrid::FixedCols()) TCustomGrid::SetFixedCols(fixed);
    for (int c = 0; c < FieldCount(); ++c) {
        const TField* field = Fields(c);
        // Fixed data columns lose their tab stops. Calculated columns that carry a control, the
        // selection flag or a bitmap are given tab stops so the cursor can land on them.
        if (c < FFixedCols && fixed < ColCount()) SetTabStops(IndicatorOffset() + c, false);
        else if (field && field->Calculated() &&
                 (CellControl(c) || IsSelectionColumn(c) || ColumnControl(c).Kind == TdaCellKind::ckBitmap))
            SetTabStops(IndicatorOffset() + c, true);
    }
}

// ================================================================ the custom control

bool TdaDBGrid::PlaceCustomControl(int col, int row, const TRect& rect, TGridDrawState state) {
    // Only the current cell, at run time, in an editable grid, can hold a control.
    if (col != Col() || row != Row() || Designing() || !Editable()) return false;
    TCustomEdit* control = CellControl(col - IndicatorOffset());
    if (!control) return false;
    // Recorded even when the control is not shown, so Scroll, ColExit and Paint can still hide it
    // later.
    SetCustomControl(control);
    // The control is shown only when the cell draws highlighted and the grid is the active
    // control.
    if (HighlightCell(col, row, QString(), state) && IsActiveControl()) {
        if (control->Parent() != this) control->SetParent(this);
        if (control->BoundsRect() != rect) control->SetBoundsRect(rect);
        // A control being shown gets the cell's text first. With dgAlwaysShowEditor it also takes
        // focus with all text selected, so typing replaces it.
        if (!control->Visible()) {
            QString text;
            // A lookup combo shows the record of the field's value, not a display text.
            if (!daIsKindOf(control, QStringLiteral("TdaDBCustomLookupCombo")))
                GetFieldDisplayText(col - IndicatorOffset(), text);
            else if (const TField* field = Fields(col - IndicatorOffset()))
                text = field->AsString();
            control->SetText(text);
            control->SetVisible(true);
            if (Options() & dgAlwaysShowEditor) {
                control->SetFocus();
                control->SelectAll();
            }
        } else if (Options() & dgAlwaysShowEditor) {
            control->SetFocus();
        }
        control->BringToFront();
        return true;
    }
    // When the grid is not active, a control still visible at exactly this rectangle keeps
    // covering the cell, and the cell is not painted under it.
    if (control->Visible() && control->BoundsRect() == rect) {
        control->BringToFront();
        return true;
    }
    return false;
}

void TdaDBGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    // FPaintingCell makes a DrawCell reached while a control is being placed skip the placing and
    // draw the cell normally. The flag is also reset when placing throws.
    if (!FPaintingCell) {
        bool placed = false;
        FPaintingCell = true;
        try {
            placed = PlaceCustomControl(col, row, rect, state);
        } catch (...) {
            FPaintingCell = false;
            throw;
        }
        FPaintingCell = false;
        if (placed) return;  // the control covers the cell
    }
    TdaCustomDBGrid::DrawCell(col, row, rect, state);
}

void TdaDBGrid::HideCustomControl() {
    TCustomEdit* control = FCustomControl;
    // Only a visible control parented to the grid is hidden. Focus returns to the grid first, so
    // it does not vanish with the hidden control.
    if (!control || !control->Visible() || control->Parent() != this) return;
    if (control->Focused()) SetFocus();
    control->Hide();
}

void TdaDBGrid::Scroll(int distance) {
    // Hidden before scrolling so the control does not stay over whatever cell moves under its
    // rectangle.
    if (Showing() && FCustomControl && (FCustomControl->Focused() || FCustomControl->Visible())) HideCustomControl();
    TdaCustomDBGrid::Scroll(distance);
}

void TdaDBGrid::ColExit() {
    // Hidden on leaving a column only when the grid or the control had focus.
    if (!Designing() && (IsActiveControl() || (FCustomControl && FCustomControl->Focused()))) HideCustomControl();
    TdaCustomDBGrid::ColExit();
}

void TdaDBGrid::ColEnter() {
    // The column's control is rebound to the entered column's field before the base handles the
    // move.
    if (Editable())
        if (TCustomEdit* control = CellControl(SelectedIndex())) BindControl(control, SelectedField()->FieldName());
    TdaCustomDBGrid::ColEnter();
}

void TdaDBGrid::UpdateData() {
    TdaCustomDBGrid::UpdateData();
    // After the grid's own data is written, the visible control gets the exit message it would get
    // on losing focus, so it can finish its own edit too.
    if (FCustomControl && FCustomControl->Visible()) FCustomControl->Perform(CM_EXIT);
}

bool TdaDBGrid::CustomControlAstray() const {
    if (!FCustomControl || !FCustomControl->Visible() || FCustomControl->Parent() != this) return false;
    // Astray means visible and parented to the grid, but either not the current column's control
    // or not placed at the current cell's rectangle.
    return CellControl(SelectedIndex()) != FCustomControl || FCustomControl->BoundsRect() != CellRect(Col(), Row());
}

void TdaDBGrid::KeepCustomControlOnCell() {
    if (!CustomControlAstray()) return;
    // Hidden now; the current cell's paint lays it again over the cell if the cell is in view.
    HideCustomControl();
    InvalidateCell(Col(), Row());
}

void TdaDBGrid::TopLeftChanged() {
    TdaCustomDBGrid::TopLeftChanged();
    KeepCustomControlOnCell();
}

void TdaDBGrid::DataChanged() {
    TdaCustomDBGrid::DataChanged();
    KeepCustomControlOnCell();
}

void TdaDBGrid::Paint() {
    // A control whose field is no longer shown goes, and so does one left over another cell.
    if (FCustomControl && FCustomControl->Visible()) {
        bool shown = false;
        // Stops at the first column whose control is FCustomControl; none means its field is no
        // longer shown.
        for (int c = 0; c < FieldCount() && !shown; ++c) shown = CellControl(c) == FCustomControl;
        if (!shown) HideCustomControl();
    }
    KeepCustomControlOnCell();
    TdaCustomDBGrid::Paint();
    // A click into another column moves without the editor; the grid that has the keyboard
    // over a plain cell shows it again.
    if (Focused() && !MovingByMouse() && (Options() & dgAlwaysShowEditor) && !IsMemoCell(SelectedIndex()) &&
        !IsSpecialCell(Col(), Row()))
        ShowEditor();
}

// ================================================================ keys and mouse

void TdaDBGrid::KeyDown(unsigned short& key, TShiftState shift) {
    // Alt+Down on a visible control moves focus to it and replays the keystroke there, so the
    // control handles it, and the key is consumed.
    if (key == VK_DOWN && (shift & ssAlt) && FCustomControl && FCustomControl->Visible()) {
        FCustomControl->SetFocus();
        daSimulateKeyStroke(FCustomControl, VK_DOWN, VK_MENU);
        key = 0;
        return;
    }
    TdaCustomDBGrid::KeyDown(key, shift);
    // A key set to 0 was already handled by the base.
    if (key == 0 || !DataLink()->Active()) return;
    const int dataCol = SelectedIndex();
    // The rest applies only to memo fields, editable grids and the selection column.
    if (!(IsMemoField(dataCol) || Editable() || IsSelectionColumn(dataCol))) return;
    if (IsCheckBoxCell(dataCol) && key == VK_SPACE) {
        ToggleCheckBox();
    } else if (key == VK_F2 && FCustomControl && FCustomControl->Visible() && CellControl(dataCol) == FCustomControl) {
        FCustomControl->SetFocus();
    } else if (daIsEditKey(key) && dynamic_cast<TdaDBCustomEdit*>(CellControl(dataCol))) {
        // An editing key on the grid belongs to the cell's own edit.
        TCustomEdit* control = CellControl(dataCol);
        // A hidden control is given a synchronous repaint of its cell, in which DrawCell may lay
        // it out. Only once it is visible does it take the key.
        if (!control->Visible()) {
            InvalidateCell(Col(), Row());
            Update();
        }
        if (control->Visible()) {
            control->SetFocus();
            // The key goes to the control only once it has focus, and the grid then drops it
            // either way.
            if (control->Focused()) control->Perform(WM_KEYDOWN, key, 0);
            key = 0;
        }
    } else if (key == VK_F2 && OpenRichEdit(dataCol)) {
    } else if (key == VK_F2 && IsMemoField(dataCol)) {
        OpenMemo();
    }
}

void TdaDBGrid::Dispatch(TMessage& m) {
    if (m.Msg == WM_CHAR && DataLink()->Active()) {
        // 8 is backspace. Other codes below 32 fall through to the base.
        const char16_t c = static_cast<char16_t>(m.WParam);
        if (IsSpecialCell(Col(), Row()) || IsMemoCell(SelectedIndex())) {
            // The cell's control takes what is typed; a cell without one ignores it. Enter is
            // the grid's own (it moves on as Tab does).
            if (c == 8 || c >= 32) {
                // The character is posted, not sent, so it arrives after focus and SelectAll and
                // replaces the selected text.
                if (FCustomControl && FCustomControl->Visible() && CellControl(SelectedIndex()) == FCustomControl) {
                    FCustomControl->SetFocus();
                    FCustomControl->SelectAll();
                    PostMessage(FCustomControl, WM_CHAR, c, 0);
                }
                return;
            }
        }
    }
    TdaCustomDBGrid::Dispatch(m);
}

void TdaDBGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // The base moves the anchor to the clicked record; a Shift+click selects from the old one.
    const bool hadAnchor = FShiftAnchorSet;
    const TBookmark anchor = FShiftAnchor;
    TdaCustomDBGrid::MouseDown(button, shift, x, y);
    if (button == TMouseButton::mbMiddle) PasteSelectionAt(x, y);
    if (button != TMouseButton::mbLeft || !DataLink()->Active()) return;
    const TGridCoord cell = MouseCoord(x, y);
    // Only clicks on the current row, below the titles, go further.
    if (cell.Y != Row() || cell.Y < TitleOffset()) return;
    // A Shift+click with multi-select extends the selection from the saved anchor to the clicked
    // record.
    if ((Options() & dgMultiSelect) && (shift & ssShift) && hadAnchor) SelectRange(anchor);
    if (cell.X != Col()) return;
    const int dataCol = SelectedIndex();
    if ((shift & ssDouble) && OpenRichEdit(dataCol)) return;
    // In a grid that is not editable, outside the selection column and without multi-select, a
    // double-click can only view a memo.
    if (!(Editable() || IsSelectionColumn(dataCol) || (Options() & dgMultiSelect))) {
        if ((shift & ssDouble) && IsMemoField(dataCol)) OpenMemo();
        return;
    }
    // A check-box cell toggles on a double-click, or on a single click with
    // ecoCheckboxSingleClick.
    if (IsCheckBoxCell(dataCol) && ((shift & ssDouble) || (FEditControlOptions & ecoCheckboxSingleClick))) {
        ToggleCheckBox();
    } else if (CellControl(dataCol) && !CellControl(dataCol)->Visible()) {
        InvalidateCell(Col(), Row());
        Update();
    } else if ((shift & ssDouble) && IsMemoField(dataCol)) {
        OpenMemo();
    }
}

void TdaDBGrid::PasteSelectionAt(int x, int y) {
    // The middle button pastes into the cell clicked, as into any text control: its editor
    // shows there and takes the click.
    const TGridCoord cell = MouseCoord(x, y);
    // Pastes only on the current cell of an editable grid, below the titles.
    if (!DataLink()->Active() || cell.X != Col() || cell.Y != Row() || cell.Y < TitleOffset() || !Editable()) return;
    TCustomEdit* control = CellControl(SelectedIndex());
    if (control && !control->Visible()) {
        InvalidateCell(Col(), Row());
        Update();
    } else if (!control && !IsMemoField(SelectedIndex())) {
        ShowEditor();
    }
    TWinControl* editor = control ? control : InplaceEditor();
    if (!editor || !editor->Visible()) return;
    // The click point is mapped from grid coordinates through screen coordinates into the editor's
    // own client coordinates.
    const TPoint at = editor->ScreenToClient(ClientToScreen(Point(x, y)));
    editor->Perform(WM_MBUTTONDOWN, MK_MBUTTON, MakeLParam(at.X, at.Y));
}

void TdaDBGrid::CancelCellList() {
    // A lookup combo's list is cancelled; an open plain combo is closed without accepting its
    // choice.
    if (auto* lookup = dynamic_cast<TdaDBCustomLookupCombo*>(FCustomControl)) lookup->CancelList();
    else if (auto* combo = dynamic_cast<TdaDBComboBox*>(FCustomControl); combo && combo->IsDroppedDown())
        combo->CloseUp(false);
}

void TdaDBGrid::ToggleCheckBox() {
    TField* field = SelectedField();
    TDataSource* source = DataSource();
    // Refused for a read-only field, a grid with no source, or a dataset not editing when AutoEdit
    // is off.
    if (!field || field->ReadOnly() || !source) return;
    const TDataSetState state = source->DataSet()->State();
    if (!source->AutoEdit() && state != TDataSetState::dsEdit && state != TDataSetState::dsInsert) return;
    // The selection column toggles the record's selection, not its data.
    if (IsSelectionColumn(SelectedIndex())) {
        if (IsSelected()) UnselectRecord();
        else SelectRecord();
        return;
    }
    if (!DataLink()->Edit()) return;
    const TdaColumnControl& control = ColumnControl(SelectedIndex());
    // Example: with Checked "Y" and Unchecked "N", "Y" becomes "N", while "N" or any other text,
    // blank included, becomes "Y".
    field->SetText(field->DisplayText() == control.Checked ? control.Unchecked : control.Checked);
    InvalidateCell(Col(), Row());
}

void TdaDBGrid::OpenMemo() {
    TField* field = SelectedField();
    // mDisableDialog stops the dialog and both events.
    if (!field || (FMemoAttributes & mDisableDialog)) return;
    TdaMemoRequest request;
    request.Field = field;
    request.Caption = field->DisplayLabel().replace(u'~', u' ');
    request.Attributes = FMemoAttributes;
    if (!Editable() || field->ReadOnly()) request.Attributes |= mViewOnly;
    request.Font = Font();
    // OnMemoOpen may change the request before the dialog sees it.
    if (OnMemoOpen) OnMemoOpen(this, request);
    // OnMemoClose gets Cancelled set when no dialog is installed or the dialog was not accepted.
    const bool accepted = MemoDialog() && MemoDialog()(this, request);
    if (OnMemoClose) OnMemoClose(this, !accepted);
    InvalidateCell(Col(), Row());
    HideEditor();
}

// ================================================================ rich-text and lookup cells

TCustomRichEdit* TdaDBGrid::RichEditControl(int dataCol) const {
    const TdaColumnControl& control = ColumnControl(dataCol);
    return control.Kind == TdaCellKind::ckRichEdit ? FindRichEditControl(control.Parameters.section(u';', 0, 0)) : nullptr;
}

bool TdaDBGrid::OpenRichEdit(int dataCol) {
    TCustomRichEdit* control = RichEditControl(dataCol);
    if (!control) return false;
    // F2 makes the control open its editor. The cell is then repainted to show any change.
    control->Perform(WM_KEYDOWN, VK_F2, 0);
    InvalidateCell(Col(), Row());
    return true;
}

bool TdaDBGrid::RichOrLookupText(int dataCol, QString& text) {
    const TField* field = Fields(dataCol);
    if (!field) return false;
    if (RichEditControl(dataCol)) {
        const QString stored = field->AsString();
        text = stored;
        // Only text that reads as rich text is converted; plain stored text and text that fails to
        // parse are shown as stored.
        if (IsRichText(stored)) {
            try {
                text = ReadRichText(stored, QFont())->toPlainText();
            } catch (const ERichTextError&) {
                // shown as it is stored
            }
        }
        // True for every rich-text cell, so the base's text is not used for it.
        return true;
    }
    // Only the engine tables open lookup tables; asked first, as this runs for every cell painted.
    if (!dynamic_cast<const TDBDataSet*>(field->DataSet())) return false;
    // Only fields named by a lookup link line are looked up.
    if (daGetLookupLinkLine(field->DataSet(), field->FieldName()).isEmpty()) return false;
    QString linkValue;
    TField* shown = nullptr;
    const bool found = daLocateLookupRecord(field, linkValue, shown);
    if (!shown) return false;  // no lookup table open for the line: the field's own text
    // With a lookup table open but no matching record, the cell is blank.
    text = found ? shown->DisplayText() : QString();
    return true;
}

bool TdaDBGrid::LeavesNoScrollingColumn(int count) const {
    // Outside the designer, or with an inactive link, no count is refused here.
    return Designing() && DataLink()->Active() && count >= FieldCount();
}

// ================================================================ selected records

bool TdaDBGrid::IsSelected() {
    TDataSet* ds = DataLink()->DataSet();
    if (!ds || FSelectedRecords.empty()) return false;
    // While the dataset is editing or inserting, no record counts as selected.
    if (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert) return false;
    return InSelection(ds->GetBookmark());
}

bool TdaDBGrid::InSelection(const TBookmark& bookmark) const {
    const TDataSet* ds = DataLink()->DataSet();
    // A linear scan comparing each stored bookmark with the dataset's CompareBookmarks.
    return std::any_of(FSelectedRecords.begin(), FSelectedRecords.end(),
                       [&](const TBookmark& b) { return ds->CompareBookmarks(b, bookmark) == 0; });
}

bool TdaDBGrid::AddSelection() {
    // An already selected record returns false without raising the event. The handler can refuse
    // by clearing accept.
    if (IsSelected()) return false;
    bool accept = true;
    if (OnMultiSelectRecord) OnMultiSelectRecord(this, true, accept);
    if (!accept) return false;
    const TBookmark current = DataLink()->DataSet()->GetBookmark();
    // Tested again after the handler runs, so the list never holds two equal bookmarks.
    if (!InSelection(current)) FSelectedRecords.push_back(current);
    return true;
}

void TdaDBGrid::SelectRecord() {
    TDataSet* ds = DataLink()->DataSet();
    if (!ds) return;
    // Once an anchor exists, it follows each record selected, so a later Shift+click extends from
    // here.
    if (FShiftAnchorSet) FShiftAnchor = ds->GetBookmark();
    if (AddSelection()) InvalidateRow(Row());
}

void TdaDBGrid::SelectRange(const TBookmark& anchor) {
    TDataSet* ds = DataLink()->DataSet();
    const TBookmark clicked = ds->GetBookmark();
    if (!ds->BookmarkValid(anchor) || !ds->BookmarkValid(clicked)) return;
    // Example: anchor on record 3 and click on 7 walks 3 to 7. Click on 3 with anchor 7 walks the
    // same range, starting from the click.
    const bool forward = ds->CompareBookmarks(anchor, clicked) <= 0;
    const TBookmark last = forward ? clicked : anchor;
    // Activating buffer row 0 reads the bookmark of the grid's top record; the row is then
    // restored.
    const int row = DataLink()->ActiveRecord();
    DataLink()->SetActiveRecord(0);
    const TBookmark top = ds->GetBookmark();
    DataLink()->SetActiveRecord(row);
    ds->DisableControls();
    try {
        ds->GotoBookmark(forward ? anchor : clicked);
        do {
            AddSelection();
        } while (ds->CompareBookmarks(ds->GetBookmark(), last) < 0 && ds->MoveBy(1) != 0);
        // The grid's top record again, reached from below so that it heads the window; then
        // the clicked one is on its old row.
        ds->GotoBookmark(top);
        // Example: with 10 buffer rows and the click on row 4, moving down as far as 10 rows and
        // back the same count leaves top first in the window, and MoveBy(4) reaches row 4.
        const int below = ds->MoveBy(ds->BufferCount());
        ds->MoveBy(-below);
        ds->MoveBy(row);
        // If the rows changed and the clicked record is not there, it is fetched by bookmark.
        if (ds->CompareBookmarks(ds->GetBookmark(), clicked) != 0) ds->GotoBookmark(clicked);
    } catch (...) {
        // Controls are re-enabled before the exception leaves, so the disable and enable calls
        // stay paired.
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
}

void TdaDBGrid::UnselectRecord() {
    TDataSet* ds = DataLink()->DataSet();
    if (!ds || !IsSelected()) return;
    bool accept = true;
    // The handler can veto removal. Every bookmark equal to the current one is removed.
    if (OnMultiSelectRecord) OnMultiSelectRecord(this, false, accept);
    if (!accept) return;
    const TBookmark current = ds->GetBookmark();
    std::erase_if(FSelectedRecords, [&](const TBookmark& b) { return ds->CompareBookmarks(b, current) == 0; });
    InvalidateRow(Row());
}

void TdaDBGrid::UnselectAll() {
    // Clears the list and the row flags without raising OnMultiSelectRecord, then repaints the
    // whole grid.
    FSelectedRecords.clear();
    std::fill(FRowSelected.begin(), FRowSelected.end(), false);
    Invalidate();
}

void TdaDBGrid::RefreshSelectionFlags() {
    const int rows = DataLink()->Active() ? DataLink()->RecordCount() : 0;
    // One flag per record the link holds, all false, so an empty selection skips the walk over
    // rows.
    FRowSelected.assign(static_cast<size_t>(rows), false);
    if (FSelectedRecords.empty()) return;
    const int saved = DataLink()->ActiveRecord();
    try {
        for (int r = 0; r < rows; ++r) {
            // Each buffer row is made active in turn so IsSelected tests that record. The saved
            // row is restored even when a test throws.
            DataLink()->SetActiveRecord(r);
            FRowSelected[static_cast<size_t>(r)] = IsSelected();
        }
    } catch (...) {
        DataLink()->SetActiveRecord(saved);
        throw;
    }
    DataLink()->SetActiveRecord(saved);
}

bool TdaDBGrid::IsRowSelected(int dataRow) {
    // Rows outside the flag vector count as not selected.
    return dataRow >= 0 && dataRow < static_cast<int>(FRowSelected.size()) && FRowSelected[static_cast<size_t>(dataRow)];
}
