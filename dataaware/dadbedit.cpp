/*
 * Keeps the picture-mask settings of the library's edits, checks typed text against that mask, and
 * binds such an edit to one dataset field. TdaDBPicture asks BoundDataSet whether its owner is a
 * bound TdaDBCustomEdit; if so it reads and writes the dataset's mask for that field, otherwise it
 * keeps its own values. TdaCustomMaskEdit runs each printable key through TdaPictureValidator in
 * PictureKey, rechecks on Backspace, Delete and exit, and reports every result through
 * OnCheckValue. TdaDBCustomEdit moves values between field and text through the TFieldDataLink
 * callbacks DataChange, EditingChange and UpdateData. It hands keys to a grid parent, fills dates
 * on Space, patches paste and cut, and paints aligned or highlighted text itself.
 */
#include "dadbedit.h"

#include "dataaware/dacommon.h"
#include "dataaware/dadatsrc.h"
#include "dataaware/dadbgrid.h"
#include "dataaware/dapict.h"
#include "dataaware/dasystem.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/window/beep.h"

TdaDBPicture::TdaDBPicture(TComponent* owner) : FOwner(owner) {}

// Returns null unless all of these hold: the owner is a TdaDBCustomEdit, it has a data source with
// a dataset, and it names a field. fieldName is written only once the source and dataset exist, so
// an earlier null return leaves it as the caller passed it.
TDataSet* TdaDBPicture::BoundDataSet(QString& fieldName) const {
    if (!daIsKindOf(FOwner, QStringLiteral("TdaDBCustomEdit"))) return nullptr;
    TDataSource* source = daGetDataSource(FOwner);
    if (!source || !source->DataSet()) return nullptr;
    fieldName = daGetDataField(FOwner);
    return fieldName.isEmpty() ? nullptr : source->DataSet();
}

bool TdaDBPicture::Bound() const {
    QString field;
    return BoundDataSet(field) != nullptr;
}

// A bound picture answers from the dataset and ignores FMask. The auto-fill and grid flags read
// alongside it are discarded here.
QString TdaDBPicture::PictureMask() const {
    QString field;
    const TDataSet* ds = BoundDataSet(field);
    if (!ds) return FMask;
    QString mask;
    bool autoFill = false, useInGrid = false;
    daGetPictureMask(ds, field, true, mask, autoFill, useInGrid);
    return mask;
}

// The table check runs first, so a refused mask leaves FMask unchanged as well. An accepted value
// is stored in FMask even when bound, so it is still there if the edit is later unbound.
void TdaDBPicture::SetPictureMask(const QString& value) {
    QString field;
    TDataSet* ds = BoundDataSet(field);
    if (ds) {
        // The table's own picture of the field stays the field's mask.
        QString picture;
        daGetTableFieldPicture(ds, field, picture);
        if (!picture.isEmpty()) {
            daShowMessage(QString::fromLatin1(SdaPictureInTable), daMsgWarning);
            return;
        }
    }
    FMask = value;
    if (!ds) return;
    daSetPictureMask(ds, field, value, FAutoFill, false, true, false, false);
    daNotifyDesigner(FOwner);
}

// When bound but the dataset holds no mask for the field, the dataset's auto-fill flag is ignored
// and FAutoFill answers.
bool TdaDBPicture::AutoFill() const {
    QString field;
    const TDataSet* ds = BoundDataSet(field);
    if (!ds) return FAutoFill;
    QString mask;
    bool autoFill = false, useInGrid = false;
    daGetPictureMask(ds, field, true, mask, autoFill, useInGrid);
    return mask.isEmpty() ? FAutoFill : autoFill;
}

// FAutoFill is always updated first. A bound picture also writes the flag to the dataset, passing
// an empty mask string.
void TdaDBPicture::SetAutoFill(bool value) {
    FAutoFill = value;
    QString field;
    TDataSet* ds = BoundDataSet(field);
    if (ds) daSetPictureMask(ds, field, QString(), value, false, false, true, false);
}

// While bound the flag reads false and the setter ignores writes, so the unbound value survives
// until the edit is unbound.
bool TdaDBPicture::AllowInvalidExit() const { return Bound() ? false : FAllowInvalidExit; }

void TdaDBPicture::SetAllowInvalidExit(bool value) {
    if (!Bound()) FAllowInvalidExit = value;
}

// The mask is set before AutoFill. If the table refuses the mask, AutoFill is still copied.
void TdaDBPicture::Assign(const TPersistent* Source) {
    if (const auto* other = dynamic_cast<const TdaDBPicture*>(Source)) {
        SetPictureMask(other->PictureMask());
        SetAutoFill(other->AutoFill());
        return;
    }
    TPersistent::Assign(Source);
}

// ================================================================ TdaCustomMaskEdit

TdaCustomMaskEdit::TdaCustomMaskEdit(TComponent* owner)
    : TCustomMaskEdit(owner), FPicture(std::make_unique<TdaDBPicture>(this)) {}

TdaCustomMaskEdit::~TdaCustomMaskEdit() = default;

TdaDBPicture* TdaCustomMaskEdit::Picture() { return FPicture.get(); }

// A null value is ignored. The edit keeps its own picture and copies the settings into it.
void TdaCustomMaskEdit::SetPicture(const TdaDBPicture* value) {
    if (value) FPicture->Assign(value);
}

bool TdaCustomMaskEdit::UsesPictureMask() { return FUsePictureMask && !Picture()->PictureMask().isEmpty(); }

bool TdaCustomMaskEdit::InGrid() const { return dynamic_cast<TdaCustomDBGrid*>(Parent()) != nullptr; }

// The right and bottom edges do not depend on the border. A borderless 100x20 client gives
// (2,2,99,21); with a border it gives (0,0,99,21).
TRect TdaCustomMaskEdit::EditRect() const {
    const int inset = BorderStyle() == bsNone ? 2 : 0;
    return Rect(inset, inset, ClientWidth() - 1, ClientHeight() + 1);
}

void TdaCustomMaskEdit::DoCheckValue(bool passes) {
    if (OnCheckValue) OnCheckValue(this, passes);
}

// Match runs on a copy, so the caller's text is never rewritten. Only prComplete passes; a partial
// match fails here.
bool TdaCustomMaskEdit::CheckValue(const QString& text) {
    bool passes = true;
    const QString mask = Picture()->PictureMask();
    if (!text.isEmpty() && !mask.isEmpty()) {
        TdaPictureValidator validator(mask, Picture()->AutoFill());
        QString copy = text;
        passes = validator.Match(copy, false) == prComplete;
    }
    DoCheckValue(passes);
    return passes;
}

// FPictureChanged is cleared on every key, so afterwards it describes this key only. Keys the base
// consumed, and all keys when no picture mask is in use, go no further.
void TdaCustomMaskEdit::KeyPress(QChar& key) {
    TCustomMaskEdit::KeyPress(key);
    FPictureChanged = false;
    if (key.isNull() || !UsesPictureMask()) return;
    const char16_t c = key.unicode();
    // For Backspace, the check sees the text with the single character before the caret removed.
    // It runs only when someone listens and the platform edit is writable.
    if (c == 8) {
        BeginFieldEdit();
        if (OnCheckValue && !TCustomEdit::ReadOnly()) {
            const int caret = CaretIndex();
            QString left = Text();
            if (caret > 0) left.remove(caret - 1, 1);
            CheckValue(left);
        }
        return;
    }
    // Other control characters below 32 pass through untouched.
    if (c >= 32) PictureKey(key);
}

// s is the text with the selection replaced by the key. For example, text "12", SelStart 1, no
// selection and key '3' give "132".
void TdaCustomMaskEdit::PictureKey(QChar& key) {
    const QString text = Text();
    const int p = SelStart(), l = static_cast<int>(text.size()), n = SelLength();
    QString s = text.left(p) + key + text.mid(p + n);
    // A key that would push a growing text past MaxLength returns early. The key stays unchanged
    // and no check result is reported.
    if (MaxLength() > 0 && s.size() > MaxLength() && s.size() > l) return;
    const bool autoFill = Picture()->AutoFill();
    TdaPictureValidator validator(Picture()->PictureMask(), autoFill);
    // Match may rewrite s; with auto-fill it can add the mask's literal characters. ls is the
    // length after that rewrite.
    const TdaPicResult result = validator.Match(s, autoFill);
    const int ls = static_cast<int>(s.size());
    bool fails = false, beeped = false;
    switch (result) {
    case prComplete:
        BeginFieldEdit();
        if (!TCustomEdit::ReadOnly()) {
            // If the whole text was selected the caret goes to the end. If the text did not grow
            // it goes to p+1, otherwise it moves by the growth. For example, l=2, p=2 and an
            // auto-filled "12-3" (ls=4) put the caret at 4.
            const int caret = l == n ? ls : l >= ls ? p + 1 : p + (ls - l);
            // Over a cell the edit types the last character itself, but only at the end of the
            // text: typed anywhere else it would land after characters that belong behind it.
            if (BorderStyle() == bsNone && p + n >= l) {
                // The text is set without its last character, and that character is handed back as
                // the key for the platform to type.
                SetText(s.left(ls - 1));
                SetSelStart(caret);
                key = s.back();
            } else {
                // Elsewhere the whole rewritten text is set and the key is consumed.
                SetText(s);
                SetSelStart(caret);
                key = QChar();
            }
            // The platform flag is set directly, bypassing TdaDBCustomEdit::SetModified. That
            // class's KeyPress tells the data link afterwards, guided by FPictureChanged.
            TCustomEdit::SetModified(true);
            FPictureChanged = true;
        }
        break;
    // An incomplete match keeps the text but reports a failure. With no selection the caret moves
    // by the growth; with a partial selection it goes to p+1.
    case prIncomplete:
        BeginFieldEdit();
        if (!TCustomEdit::ReadOnly()) {
            SetText(s);
            SetSelStart(l == n ? ls : n == 0 ? p + (ls - l) : p + 1);
            TCustomEdit::SetModified(true);
            key = QChar();
            fails = true;
            FPictureChanged = true;
        }
        break;
    // An invalid key at the end of the text (or a selection reaching it) is dropped with a beep
    // and no result is reported. In the middle the key is left for the platform and a failure is
    // reported.
    case prError:
        if (p + n >= l) {
            key = QChar();
            MessageBeep(0);
            beeped = true;
        } else {
            fails = true;
        }
        break;
    default:
        break;
    }
    // Read-only edits report nothing.
    if (!beeped && !TCustomEdit::ReadOnly()) DoCheckValue(!fails);
}

void TdaCustomMaskEdit::KeyUp(unsigned short& key, TShiftState shift) {
    TCustomMaskEdit::KeyUp(key, shift);
    // KeyUp runs after the platform has deleted, so Text() already lacks the deleted characters.
    if (key == VK_DELETE && OnCheckValue) CheckValue(Text());
}

// FExitRefused is reset on every exit. Keeping Modified set means the next exit attempt checks
// again.
void TdaCustomMaskEdit::DoExit() {
    TCustomMaskEdit::DoExit();
    FExitRefused = false;
    if (UsesPictureMask() && Modified() && !CheckValue(Text()) && !Picture()->AllowInvalidExit()) {
        SelectAll();
        SetFocus();
        TCustomEdit::SetModified(true);
        MessageBeep(0);
        FExitRefused = true;
    }
}

void TdaCustomMaskEdit::Dispatch(TMessage& m) {
    // Over a grid, a scroll message first pulls the focus into the edit, then goes on to the base.
    if (m.Msg == WM_VSCROLL && InGrid() && !Focused() && CanFocus()) SetFocus();
    TCustomMaskEdit::Dispatch(m);
}

// ================================================================ TdaDBCustomEdit

namespace {

// Other units (the grid, the picture) reach the edit's data source and field by name.
[[maybe_unused]] const bool kPublished = [] {
    using T = TdaDBCustomEdit;
    // Runs once during static initialization; the stored result exists only to force that run.
    TPublished<T>()
        .Object<TDataSource>("DataSource", &T::DataSource, &T::SetDataSource)
        .String("DataField", &T::DataField, &T::SetDataField)
        .Boolean("ReadOnly", &T::ReadOnly, &T::SetReadOnly)
        .Boolean("UsePictureMask", &T::UsePictureMask, &T::SetUsePictureMask)
        .Boolean("AutoFillDate", &T::AutoFillDate, &T::SetAutoFillDate)
        .Integer("MaxLength", &T::MaxLength, &T::SetMaxLength)
        .Enumeration<TdaEditDataType>("UnboundDataType", &T::UnboundDataType, &T::SetUnboundDataType);
    return true;
}();

bool IsDateTimeType(TFieldType type) {
    return type == TFieldType::ftDate || type == TFieldType::ftTime || type == TFieldType::ftDateTime;
}

// Pads to at least two digits without truncating: 7 becomes "07" and 123 stays "123".
QString TwoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

}  // namespace

// The platform edit starts read-only. It becomes writable through EditingChange when the link
// starts editing, or through UnboundWritable and Loaded for an edit without a source.
TdaDBCustomEdit::TdaDBCustomEdit(TComponent* owner)
    : TdaCustomMaskEdit(owner), FDataLink(std::make_unique<TFieldDataLink>()) {
    TCustomEdit::SetReadOnly(true);
    FControlStyle |= csReplicatable;
    FDataLink->OnDataChange = [this](TObject*) { DataChange(); };
    FDataLink->OnEditingChange = [this](TObject*) { EditingChange(); };
    FDataLink->OnUpdateData = [this](TObject*) { UpdateData(); };
    FDataLink->OnFocusControl = [this] {
        if (!CanFocus()) return false;
        SetFocus();
        return true;
    };
}

// The callbacks capture this, so they are cleared before the source is detached, and detaching
// cannot call into a half-destroyed edit.
TdaDBCustomEdit::~TdaDBCustomEdit() {
    FDataLink->OnDataChange = nullptr;
    FDataLink->OnEditingChange = nullptr;
    FDataLink->OnUpdateData = nullptr;
    FDataLink->SetDataSource(nullptr);
}

// A plain TDataSource that is not a TdaDataSource reads back as null.
TdaDataSource* TdaDBCustomEdit::DataSource() const { return dynamic_cast<TdaDataSource*>(FDataLink->DataSource()); }

// The free notification moves with the source, so Notification can drop a source that is destroyed
// while still attached.
void TdaDBCustomEdit::SetDataSource(TDataSource* source) {
    if (source == FDataLink->DataSource()) return;
    if (TDataSource* old = FDataLink->DataSource()) old->RemoveFreeNotification(this);
    FDataLink->SetDataSource(source);
    if (source) source->FreeNotification(this);
}

// Turning read-only off also opens the platform edit at once, whether or not the link is editing.
// The next EditingChange sets it again.
void TdaDBCustomEdit::SetReadOnly(bool on) {
    FDataLink->SetReadOnly(on);
    TCustomEdit::SetReadOnly(on);
}

// Used for edits without a data source: it fails when ReadOnly is set, otherwise it opens the
// platform edit.
bool TdaDBCustomEdit::UnboundWritable() {
    if (ReadOnly()) return false;
    TCustomEdit::SetReadOnly(false);
    return true;
}

void TdaDBCustomEdit::Loaded() {
    TdaCustomMaskEdit::Loaded();
    // An unbound edit that is not read-only loses the platform read-only state the constructor
    // set. Bound edits keep it until editing starts.
    if (!FDataLink->DataSource() && !ReadOnly()) SetReadOnly(false);
}

void TdaDBCustomEdit::Notification(TComponent* component, TOperation operation) {
    TdaCustomMaskEdit::Notification(component, operation);
    if (operation == TOperation::opRemove && component == FDataLink->DataSource()) SetDataSource(nullptr);
}

void TdaDBCustomEdit::SetModified(bool value) {
    // Marking a read-only field modified is ignored completely, and the platform flag is left
    // alone too. Clearing always goes through.
    if (value && Field() && Field()->ReadOnly()) return;
    if (value) FDataLink->Modified_();
    TCustomEdit::SetModified(value);
}

// Unbound edits can always change. Bound ones can change only if the link manages to enter edit
// state.
bool TdaDBCustomEdit::EditCanModify() { return !Field() || FDataLink->Edit(); }

bool TdaDBCustomEdit::IsMemoField() const { return Field() && Field()->DataType() == TFieldType::ftMemo; }

bool TdaDBCustomEdit::HoldsDate() const {
    return Field() ? Field()->DataType() == TFieldType::ftDate : FUnboundDataType == daEdtDate;
}

bool TdaDBCustomEdit::HoldsTime() const {
    return Field() ? Field()->DataType() == TFieldType::ftTime : FUnboundDataType == daEdtTime;
}

// For a field, any of the three date and time types counts. Unbound, only daEdtDateTime does, so
// an unbound date edit answers false here.
bool TdaDBCustomEdit::HoldsDateTime() const {
    return Field() ? IsDateTimeType(Field()->DataType()) : FUnboundDataType == daEdtDateTime;
}

TdaDBPicture* TdaDBCustomEdit::Picture() { return TdaCustomMaskEdit::Picture(); }

void TdaDBCustomEdit::SetPicture(const TdaDBPicture* value) {
    TdaCustomMaskEdit::SetPicture(value);
    // The platform EditMask is cleared when a picture mask is in use or there is no field, so the
    // two masks are never active together.
    SetEditMask(UsesPictureMask() || !Field() ? QString() : Field()->EditMask());
}

// A bound edit reloads the field through the link. An unbound one restores the text saved when it
// gained focus.
void TdaDBCustomEdit::Reset() {
    if (Field()) FDataLink->Reset();
    else SetText(FSavedText);
    SelectAll();
    SetModified(false);
    if (OnCheckValue) CheckValue(Text());
}

void TdaDBCustomEdit::Change() {
    // Unbound edits are marked modified on every text change; bound edits are marked from the key
    // and clipboard handlers.
    if (!Field()) SetModified(true);
    TdaCustomMaskEdit::Change();
}

// --- the data link

void TdaDBCustomEdit::DataChange() {
    // When the field's alignment changes, the shown text is cleared before the new alignment is
    // stored.
    if (TField* field = Field()) {
        if (field->Alignment() != FAlignment) {
            SetEditText(QString());
            FAlignment = field->Alignment();
        }
        if (!UsesPictureMask()) SetEditMask(field->EditMask());
        // The editable form appears only while focused (or for a memo) and the link can modify. A
        // memo shows its whole AsString; any other field shows Text, and otherwise DisplayText is
        // shown.
        if ((FFocused || IsMemoField()) && FDataLink->CanModify()) SetText(IsMemoField() ? field->AsString() : field->Text());
        else SetEditText(field->DisplayText());
    } else {
        FAlignment = taLeftJustify;
        SetEditMask(QString());
        // Without a field, the designer shows the component's name and a running edit shows
        // nothing.
        SetEditText(ComponentState() & csDesigning ? Name() : QString());
    }
}

void TdaDBCustomEdit::EditingChange() { TCustomEdit::SetReadOnly(!FDataLink->Editing()); }

void TdaDBCustomEdit::UpdateData() {
    if (TCustomEdit::ReadOnly()) return;
    TField* field = Field();
    TDataSet* ds = field ? field->DataSet() : nullptr;
    // The platform mask validates unless there is a picture mask and the dataset asks to validate
    // with it. In that case a failing GetStoredText goes to the dataset's OnInvalidValue handler
    // if one is set, otherwise to ValidateError.
    if (Picture()->PictureMask().isEmpty() || !ds || !daGetValidateWithMask(ds)) {
        ValidateEdit();
    } else if (!CheckValue(GetStoredText())) {
        if (const TdaInvalidValueEvent invalid = daGetOnInvalidValue(ds)) invalid(ds, field);
        else ValidateError();
    }
    // Unmodified text is never written. A non-memo field is written only while the link is
    // editing, through daTypedNumberText when that yields a value.
    if (!Modified() || !field) return;
    if (IsMemoField()) field->SetAsString(GetStoredText());
    else if (FDataLink->Editing()) field->SetText(daTypedNumberText(field, GetStoredText()).value_or(GetStoredText()));
}

void TdaDBCustomEdit::SetFocused(bool value) {
    if (value == FFocused) return;
    FFocused = value;
    // Only non-left, unmasked text needs a repaint, because PaintWindow draws it differently with
    // and without focus.
    if (FAlignment != taLeftJustify && !IsMasked()) Invalidate();
    // FFocused is already updated, so the reset makes DataChange choose between Text and
    // DisplayText for the new state. An unbound edit gaining focus saves the text that Reset
    // restores.
    if (Field()) FDataLink->Reset();
    else if (value) FSavedText = Text();
}

// --- entering and leaving

void TdaDBCustomEdit::DoEnter() {
    // The focused state and field text are set before the base enter handler runs.
    SetFocused(true);
    TdaCustomMaskEdit::DoEnter();
    if (!IsTextEditable()) Invalidate();
    Picture();
    if (dynamic_cast<TdaDBGrid*>(Parent())) SelectAll();
    // An unbound edit starts each visit unmodified.
    if (!Field()) TCustomEdit::SetModified(false);
}

void TdaDBCustomEdit::DoExit() {
    const bool modified = Modified();
    try {
        // The text is written to the field before the base exit check. If the write throws, the
        // edit keeps the focus, gets back the Modified flag it had before the write, and rethrows,
        // which skips the base exit.
        FDataLink->UpdateRecord();
    } catch (...) {
        SelectAll();
        SetFocus();
        TCustomEdit::SetModified(modified);
        throw;
    }
    TdaCustomMaskEdit::DoExit();
    // A refused exit keeps the focused state and the caret.
    if (!ExitRefused()) {
        SetFocused(false);
        SetSelStart(0);
    }
    if (!IsTextEditable()) Invalidate();
}

// --- keys

bool TdaDBCustomEdit::CaretAtStart() const {
    // The caret is at the start at position 0 with no selection, with the whole text selected, or,
    // in a masked edit, with one character selected.
    return SelStart() == 0 && (SelLength() == 0 || SelLength() == GetTextLen() || (IsMasked() && SelLength() == 1));
}

bool TdaDBCustomEdit::CaretAtEnd() const {
    // For text "abc", SelStart 3 with no selection counts as the end, and so does selecting all;
    // SelStart 1 with length 2 does not.
    return SelStart() + SelLength() >= GetTextLen() && (SelLength() == 0 || SelStart() == 0);
}

bool TdaDBCustomEdit::PassKeyToGrid(unsigned short& key, TShiftState shift) {
    auto* grid = dynamic_cast<TdaCustomDBGrid*>(Parent());
    // A memo being edited that is not wholly selected keeps every key.
    const bool editingMemo = IsMemoField() && !TCustomEdit::ReadOnly() && SelLength() < GetTextLen();
    if (!grid || editingMemo) return false;
    const bool always = grid->Options() & dgAlwaysShowEditor;
    const bool ctrl = shift & ssCtrl;
    bool toGrid = false;
    switch (key) {
    // Escape goes to the grid only while nothing is modified. Vertical keys go unless Alt is held.
    // Horizontal keys go only with dgAlwaysShowEditor, and then when Ctrl is held or the caret
    // sits at the matching edge.
    case VK_ESCAPE: toGrid = !Modified(); break;
    case VK_PRIOR: case VK_NEXT: case VK_UP: case VK_DOWN: toGrid = !(shift & ssAlt); break;
    case VK_END: case VK_RIGHT: toGrid = always && (ctrl || CaretAtEnd()); break;
    case VK_HOME: case VK_LEFT: toGrid = always && (ctrl || CaretAtStart()); break;
    case VK_INSERT: toGrid = shift == 0; break;
    case VK_DELETE: toGrid = ctrl; break;
    // F2 goes to the grid's OnKeyDown first. If the key survives and the text is editable, the
    // selection collapses to the caret. The key is consumed either way.
    case VK_F2:
        if (grid->OnKeyDown) grid->OnKeyDown(grid, key, shift);
        if (key == VK_F2 && IsTextEditable()) SetSelStart(CaretIndex());
        key = 0;
        return true;
    default: break;
    }
    // An edit whose text is not typed hands the four horizontal keys to the grid always.
    if (!toGrid && !IsTextEditable())
        toGrid = key == VK_END || key == VK_HOME || key == VK_LEFT || key == VK_RIGHT;
    if (toGrid) {
        grid->SetFocus();
        // The grid gets the focus and the key, with KF_ALTDOWN when Alt was held.
        grid->Perform(WM_KEYDOWN, key, (shift & ssAlt) ? KF_ALTDOWN : 0);
        key = 0;
        return true;
    }
    // A key the grid does not take still goes to the grid's OnKeyDown handler, and counts as taken
    // if that handler zeroes it.
    if (grid->OnKeyDown) grid->OnKeyDown(grid, key, shift);
    return key == 0;
}

void TdaDBCustomEdit::KeyDown(unsigned short& key, TShiftState shift) {
    if (PassKeyToGrid(key, shift) || key == 0) return;
    TdaCustomMaskEdit::KeyDown(key, shift);
    // A bound edit enters edit state and is marked modified. An unbound edit is only made
    // writable.
    if (ChangesText(key, shift)) {
        if (FDataLink->DataSource()) {
            FDataLink->Edit();
            SetModified(true);
        } else {
            UnboundWritable();
        }
    }
}

void TdaDBCustomEdit::KeyPress(QChar& key) {
    const char16_t c = key.unicode();
    // Backspace and printable keys are dropped when the link is not editing and the source does
    // not auto-edit, or when an unbound edit cannot be made writable.
    if (c == 8 || c >= 32) {
        if (TDataSource* source = FDataLink->DataSource()) {
            if (TCustomEdit::ReadOnly() && !source->AutoEdit()) {
                key = QChar();
                return;
            }
        } else if (!UnboundWritable()) {
            key = QChar();
            return;
        }
    }
    if (Field() && c >= 32) key = Field()->EditKey(key);
    const bool pictureFill = UsesPictureMask() && Picture()->AutoFill();
    // The Space test uses the character as typed, before EditKey. It is skipped when the picture
    // mask auto-fills.
    if (c == u' ' && FAutoFillDate && !pictureFill) {
        BeginFieldEdit();
        if (FillDateTime(key)) {
            if (OnCheckValue) CheckValue(Text());
            return;
        }
    }
    const QChar typed = key;
    TdaCustomMaskEdit::KeyPress(key);
    // The picture step took the key and rewrote the text, so the data link is told.
    if (key.isNull() && FPictureChanged) SetModified(true);
    // The platform mask consumed the key: the tests below still see it.
    const bool maskConsumed = IsMasked() && key.isNull() && !typed.isNull() && !FPictureChanged;
    if (maskConsumed) key = typed;
    QString mapped;
    // A printable key the field rejects is dropped with a beep, unless a descendant maps the
    // field's text.
    if (!key.isNull() && key.unicode() >= 32 && Field() && !GetMappedText(Field()->Text(), mapped) &&
        !Field()->IsValidChar(key)) {
        MessageBeep(0);
        key = QChar();
    }
    const char16_t k = key.unicode();
    // Backspace, the two listed control codes and printable keys put the link into edit state and
    // mark the edit modified. An edit whose text is not typed then drops the key.
    if (k == 8 || k == 22 || k == 24 || k >= 32) {
        FDataLink->Edit();
        SetModified(true);
        if (!IsTextEditable()) key = QChar();
    } else if (k == 27) {
        Reset();
        Invalidate();
        key = QChar();
        if (auto* grid = dynamic_cast<TdaCustomDBGrid*>(Parent())) grid->SetFocus();
    } else if ((k == u'\r' || k == u'\t') && InGrid()) {
        key = QChar();
    }
    // The platform mask's consumption of the key is restored after the tests.
    if (maskConsumed) key = QChar();
}

bool TdaDBCustomEdit::FillDateTime(QChar& key) {
    // Only a writable date or time edit with the caret at the end, or the whole text selected,
    // fills. A read-only link beeps and leaves the key alone.
    if (TCustomEdit::ReadOnly() || !(HoldsDate() || HoldsTime() || HoldsDateTime())) return false;
    const bool whole = SelLength() == GetTextLen();
    if (CaretIndex() < GetTextLen() && !whole) return false;
    if (FDataLink->ReadOnly()) {
        MessageBeep(0);
        return false;
    }
    key = QChar();
    FDataLink->Edit();
    const TFormatSettings& fs = FormatSettings();
    const QChar ds = fs.DateSeparator, ts = fs.TimeSeparator;
    // With everything selected the fill starts from an empty text. All parts come from the current
    // clock.
    QString s = whole ? QString() : Text();
    const TDateTime now = Clock().Now();
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDate(now, year, month, day);
    DecodeTime(now, hour, minute, second, msec);
    const bool time = HoldsTime();
    // Two date separators not at the end mean the date is complete. For example, "12/31/" is not
    // complete and "12/31/24" is.
    const bool twoDates = s.count(ds) >= 2 && !s.endsWith(ds);
    auto finish = [&] {
        SetText(s);
        SetSelStart(static_cast<int>(s.size()));
        SetModified(true);
        return true;
    };
    int part = 0;
    if (time) {
        part = daTimePartAtCaret(static_cast<int>(s.size()), s);
    } else if (whole) {
        const int order = daDateOrder(fs.ShortDateFormat);
        part = order == daOrderMDY ? daPartMonth : order == daOrderDMY ? daPartDay : daPartYear;
    } else if (!twoDates && !s.endsWith(ds)) {
        s += ds;
        return finish();
    } else {
        part = daDateTimePartAtCaret(static_cast<int>(s.size()), s, false);
    }
    // Any part up to daPartYear counts as a date part. Once the date is complete, or in a time
    // edit, it is moved on to the hour.
    if ((twoDates || time) && part <= daPartYear) part = daPartHour;
    const QString format = fs.ShortDateFormat.toLower();
    auto appendDateSeparator = [&] {
        if (!s.isEmpty() && !s.endsWith(ds) && s.count(ds) < 2) s += ds;
    };
    // The format is lowercased, so the digit width is chosen case-insensitively. For example, day
    // 5 under "dd/mm/yyyy" adds "05" and then a separator while fewer than two are present; year
    // 2024 without "yyyy" adds "24".
    switch (part) {
    case daPartDay:
        s += format.contains(QLatin1String("dd")) ? TwoDigits(day) : QString::number(day);
        appendDateSeparator();
        return finish();
    case daPartMonth:
        s += format.contains(QLatin1String("mm")) ? TwoDigits(month) : QString::number(month);
        appendDateSeparator();
        return finish();
    case daPartYear:
        s += format.contains(QLatin1String("yyyy")) ? QString::number(year) : TwoDigits(year % 100);
        appendDateSeparator();
        return finish();
    default:
        break;
    }
    // A date edit stops after its date parts.
    if (HoldsDate()) return finish();
    const bool hasAm = !fs.TimeAMString.isEmpty();
    // With AM/PM strings a time counts as complete once either string's first letter appears.
    // Without them it needs two time separators not at the end.
    const bool complete = hasAm ? (s.contains(fs.TimeAMString.left(1), Qt::CaseInsensitive) ||
                                   s.contains(fs.TimePMString.left(1), Qt::CaseInsensitive))
                                : s.count(ts) >= 2 && !s.endsWith(ts);
    if (complete) return finish();
    if (s.count(ts) >= 2 && !s.endsWith(ts) && part == daPartSecond) part = daPartAmPm;
    // A date-time edit gets a space between the date and the hour first.
    if (part == daPartHour && HoldsDateTime() && !time && !s.isEmpty() && !s.endsWith(u' ')) {
        s += u' ';
        return finish();
    }
    if (part == daPartMinute && !s.endsWith(ts)) {
        s += ts;
        return finish();
    }
    switch (part) {
    case daPartHour: {
        // On a 12-hour clock, hour 0 shows as 12 and hour 14 as 2, giving "2:".
        const int shown = hasAm ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
        s += QString::number(shown) + ts;
        break;
    }
    case daPartMinute: s += TwoDigits(minute) + ts; break;
    case daPartSecond: s += TwoDigits(second); break;
    case daPartAmPm:
        if (!s.endsWith(u' ')) s += u' ';
        s += hour < 12 ? fs.TimeAMString : fs.TimePMString;
        break;
    default: break;
    }
    return finish();
}

// --- messages

void TdaDBCustomEdit::Dispatch(TMessage& m) {
    switch (m.Msg) {
    // At run time, Tab and Return over a grid move the grid on. Result 1 marks the message
    // handled, and the base never sees it.
    case CN_KEYDOWN: {
        const auto key = static_cast<unsigned short>(m.WParam);
        auto* grid = dynamic_cast<TdaCustomDBGrid*>(Parent());
        if (grid && (key == VK_TAB || key == VK_RETURN) && !(ComponentState() & csDesigning)) {
            grid->MoveOnFromEditor(key, m.LParam);
            m.Result = 1;
            return;
        }
        break;
    }
    case WM_SETFOCUS:
        TdaCustomMaskEdit::Dispatch(m);
        // The base shows the caret, so it is hidden again afterwards for text that is not typed.
        if (!IsTextEditable()) HideCaret();
        return;
    case WM_PASTE:
    case WM_CUT: {
        const bool paste = m.Msg == WM_PASTE;
        // Only paste is refused for an unbound edit that cannot be made writable; cut is not.
        if (paste && !FDataLink->DataSource() && !UnboundWritable()) return;
        const QString before = Text();
        const int start = SelStart();
        FDataLink->Edit();
        TdaCustomMaskEdit::Dispatch(m);
        SetModified(true);
        // A pasted text is run through the picture again. If setting the text put the caret at 0,
        // it moves by the growth: before "12" with start 2 and after "12-34" give 5.
        if (paste && UsesPictureMask()) {
            const bool autoFill = Picture()->AutoFill();
            TdaPictureValidator validator(Picture()->PictureMask(), autoFill);
            QString s = Text();
            validator.Match(s, autoFill);
            SetText(s);
            SetModified(true);
            if (SelStart() == 0) SetSelStart(start + static_cast<int>(s.size() - before.size()));
        }
        if (OnCheckValue) CheckValue(Text());
        return;
    }
    case CM_GETDATALINK:
        // The pointer stays owned by the edit.
        m.Result = reinterpret_cast<intptr_t>(FDataLink.get());
        return;
    default:
        break;
    }
    TdaCustomMaskEdit::Dispatch(m);
}

// --- painting

void TdaDBCustomEdit::DrawEditText(TCanvas& canvas, const TRect& r, const QString& s, int x, int y) {
    // Descendants can override how the text is drawn; TextRect clips the text to r.
    canvas.TextRect(r, x, y, s);
}

void TdaDBCustomEdit::PaintWindow(TCanvas& canvas) {
    auto* dbGrid = dynamic_cast<TdaDBGrid*>(Parent());
    const bool gridFocused = dbGrid && dbGrid->Focused();
    const bool copy = ControlState() & csPaintCopy;
    // The platform paints only editable text that is left-aligned or focused, while the grid is
    // not focused and no copy is being painted. Every other case is painted below.
    if ((FAlignment == taLeftJustify || FFocused) && IsTextEditable() && !gridFocused && !copy) {
        TdaCustomMaskEdit::PaintWindow(canvas);
        return;
    }
    canvas.Font()->Assign(Font());
    if (dbGrid) canvas.Font()->SetColor(dbGrid->Font()->Color());
    TRect r = GetTextRect();
    if (BorderStyle() == bsSingle && (!Ctl3D() || (!copy && dbGrid))) {
        canvas.Brush()->SetColor(clWindowFrame);
        canvas.FrameRect(r);
    }
    canvas.Brush()->SetColor(Color());
    canvas.Brush()->SetStyle(bsSolid);
    canvas.FillRect(InflateRect(r, -1, -1));
    r = InflateRect(GetTextRect(), -1, -1);
    QString text;
    // A paint copy shows the mapped or display text. A memo shows its whole value, and anything
    // else shows the edit text.
    if (copy && Field()) {
        if (!GetMappedText(Field()->DisplayText(), text)) text = Field()->DisplayText();
    } else if (IsMemoField()) {
        text = Field()->AsString();
    } else {
        text = EditText();
    }
    if (!PasswordChar().isNull()) text = QString(text.size(), PasswordChar());
    // The text is highlighted when the edit is focused but not typeable, or when the grid parent
    // has the focus, but never in a copy.
    const bool highlight = !copy && ((!IsTextEditable() && Focused()) || gridFocused);
    if (highlight) {
        canvas.Brush()->SetColor(clHighlight);
        canvas.Font()->SetColor(clHighlightText);
        canvas.FillRect(r);
    }
    const int margin = gridFocused ? (BorderStyle() == bsSingle ? 3 : 2) : 1;
    const int width = canvas.TextWidth(text);
    int x = margin + 1;
    // For example, with r from 0 to 100, a 40-pixel text and margin 1, right alignment gives x=59
    // and centering gives x=30.
    if (FAlignment == taRightJustify) x = (ShowButton() ? GetRightEdge() : r.Right) - width - margin;
    else if (FAlignment == taCenter) x = (r.Left + r.Right - width) / 2;
    if (copy) --x;
    canvas.Brush()->SetStyle(highlight ? bsSolid : bsClear);
    DrawEditText(canvas, r, text, x, margin);
    if (highlight) {
        // With a single border, the focus rectangle is pulled in by one pixel on every side but
        // the right.
        const int in = BorderStyle() == bsSingle ? 1 : 0;
        TRect focus = GetTextRect();
        focus.Left += in;
        focus.Top += in;
        focus.Bottom -= in;
        canvas.DrawFocusRect(focus);
    }
}
