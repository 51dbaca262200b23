/*
 * A data-aware combo box whose lines may be "display<TAB>stored" pairs. DataChange takes the
 * field's text into ShowValue, which picks the matching line and shows its display part; typing,
 * arrow keys and closing the list choose a line through SelectLine or CloseUp, which set the text
 * and mark it modified, and GetStoredText maps the shown text back to what the field stores. The
 * drop-down list lives in a popup window made by the first FillList and holds the display parts.
 * While it is down, WndProc forwards keys to it, and a left-button release in it calls CloseUp.
 * FItemIndex holds the chosen line before any list exists.
 */
#include "dadbcomb.h"

#include "dataaware/dacommon.h"
#include "platform/rtl/services.h"
#include "platform/ui/window/appcore.h"

#include <algorithm>

// ================================================================ TdaPopupListbox

TdaPopupListbox::TdaPopupListbox(TComponent* owner, TdaDBComboBox* combo) : TCustomListBox(owner), FCombo(combo) {
    // No tab stop and no border, since it sits inside the popup window.
    FControlStyle |= csReplicatable;
    SetTabStop(false);
    SetBorderStyle(bsNone);
}

void TdaPopupListbox::KeyPress(QChar& key) {
    const char16_t c = key.unicode();
    // Backspace (8) and Escape (27) reset the search; other control characters pass through
    // untouched.
    if (c == 8 || c == 27) {
        FSearchText.clear();
    } else if (c >= 32) {
        // An owner-drawn combo shows no editable text, so the search is built from the typed keys
        // alone.
        if (FCombo->OwnerDraw()) {
            // Keys in quick succession spell one text; after a pause the search starts afresh.
            const quint32 now = GetTickCount();
            // The unsigned tick difference stays right across a counter wrap; a gap of more than
            // 1500 ms starts a new search, which is capped at 32 characters.
            if (!FKeyed || now - FLastKey > 1500) FSearchText.clear();
            FLastKey = now;
            FKeyed = true;
            if (FSearchText.size() < 32) FSearchText += key;
        } else {
            const QString text = FCombo->Text();
            // The search becomes the combo's text with the selection replaced by the key: "Ber"
            // with the caret at 3 and key 'l' gives "Berl". A text of 32 or more characters keeps
            // the previous search.
            if (text.size() < 32)
                FSearchText = text.left(FCombo->SelStart()) + key + text.mid(FCombo->SelStart() + FCombo->SelLength());
        }
        int found = -1;
        for (int i = 0; i < Items()->Count() && found < 0; ++i)
            if (Items()->Strings(i).startsWith(FSearchText, Qt::CaseInsensitive)) found = i;
        if (found >= 0) SetItemIndex(found);
        else if (!FCombo->ShowMatchText()) SetItemIndex(-1);
        // The key is consumed before the base class sees it.
        key = QChar();
    }
    TCustomListBox::KeyPress(key);
}

void TdaPopupListbox::DefaultHandler(TMessage& m) {
    // The mouse moves the highlight only; the combo box keeps the focus.
    switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE: {
        // Clicks on the scroll bar are left to it.
        if (ScrollBarMouse(m)) return;
        const TPoint p = Point(LoWordSigned(m.LParam), HiWordSigned(m.LParam));
        // The position is packed in LParam as signed low and high words; with the left button held
        // TrackedItem picks the row, otherwise the row under the pointer.
        const int index = (m.WParam & MK_LBUTTON) ? TrackedItem(p) : ItemAtPos(p, true);
        if (index >= 0) SetItemIndex(index);
        return;
    }
    default:
        TCustomListBox::DefaultHandler(m);
    }
}

void TdaPopupListbox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomListBox::MouseUp(button, shift, x, y);
    // Releasing the left button closes the list, accepting only when it is released inside the
    // list.
    if (button == TMouseButton::mbLeft) FCombo->CloseUp(PtInRect(ClientRect(), Point(x, y)));
}

void TdaPopupListbox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
    if (!FCombo->OnDrawItem) {
        TCustomListBox::DrawItem(index, rect, state);
        return;
    }
    // Unselected rows get the list's colour and the combo's font colour before the handler paints.
    if (!(state & odSelected)) {
        Canvas()->Brush()->SetColor(Color());
        Canvas()->Font()->SetColor(FCombo->Font()->Color());
    }
    FCombo->OnDrawItem(FCombo, index, rect, state);
}

// ================================================================ TdaDBComboBox

TdaDBComboBox::TdaDBComboBox(TComponent* owner) : TdaDBCustomCombo(owner), FItems(std::make_unique<TStringList>()) {
    SetButtonStyle(cbsDownArrow);
}

TdaDBComboBox::~TdaDBComboBox() {
    // The list was created with the popup window as its owner; the pointer is cleared before that
    // window is released.
    FList = nullptr;
    FPopup.reset();
}

void TdaDBComboBox::SetStyle(TComboBoxStyle style) {
    // Only the change into or out of csSimple touches the button.
    if (style == csSimple) SetShowButton(false);
    else if (FStyle == csSimple) SetShowButton(true);
    FStyle = style;
}

void TdaDBComboBox::SetItems(const TStringList* list) {
    if (list) FItems->Assign(list);
    else FItems->Clear();
    // The field's value is shown again through the new lines.
    DataChange();
}

// The part before the first tab, or the whole line without a tab; "Yes\tY" shows "Yes".
QString TdaDBComboBox::DisplayPart(int line) const { return FItems->Strings(line).section(u'\t', 0, 0); }

QString TdaDBComboBox::StoredPart(int line) const {
    const QString s = FItems->Strings(line);
    const qsizetype tab = s.indexOf(u'\t');
    // The part after the first tab; empty when there is none.
    return tab < 0 ? QString() : s.mid(tab + 1);
}

int TdaDBComboBox::FindLine(int start, const QString& prefix) const {
    const int n = FItems->Count();
    for (int k = 0; k < n; ++k) {
        // The search wraps: start 3 with 5 lines tries 3, 4, 0, 1, 2. With no lines the loop never
        // runs, so there is no division by zero.
        const int i = (start + k) % n;
        if (DisplayPart(i).startsWith(prefix, Qt::CaseInsensitive)) return i;
    }
    return -1;
}

void TdaDBComboBox::FillList() {
    if (!FList) {
        FPopup = std::make_unique<TPopupWindow>();
        FList = new TdaPopupListbox(FPopup.get(), this);
        FList->SetParent(FPopup.get());
        FList->SetAlign(TAlign::alClient);
        // A first height; DropDown sets FItemHeight before each showing.
        FList->SetItemHeight(11);
    }
    TStringList* rows = FList->Items();
    rows->BeginUpdate();
    rows->Clear();
    for (int i = 0; i < FItems->Count(); ++i) rows->Add(DisplayPart(i));
    rows->EndUpdate();
}

int TdaDBComboBox::ItemIndex() const { return FList ? FList->ItemIndex() : FItemIndex; }

void TdaDBComboBox::SetItemIndex(int index) {
    FItemIndex = index;
    if (FList) FList->SetItemIndex(index);
    // Only an index in range changes the text; -1 leaves the text as it is.
    if (index >= 0 && index < FItems->Count()) SetText(DisplayPart(index));
}

bool TdaDBComboBox::IsTextEditable() {
    if (OwnerDraw()) return false;
    // A drop-down list is editable only while dropped or with ShowMatchText.
    if (FStyle == csDropDownList) return FDroppedDown || FShowMatchText;
    return true;
}

bool TdaDBComboBox::TypingAllowed() { return !OwnerDraw() && FStyle != csDropDownList; }

// --- stored and shown values

QString TdaDBComboBox::GetStoredText() {
    const QString text = Text();
    if (FStyle == csDropDown && text.isEmpty()) return QString();
    if (!FMapList) return text;
    for (int i = 0; i < FItems->Count(); ++i)
        if (DisplayPart(i) == text) return StoredPart(i);
    return QString();
}

bool TdaDBComboBox::GetMappedText(const QString& value, QString& text) {
    // False tells the caller to use the value itself; with MapList the result is true even when no
    // line matches and text stays empty.
    if (!FMapList) return false;
    text.clear();
    for (int i = 0; i < FItems->Count(); ++i)
        if (StoredPart(i) == value) {
            text = DisplayPart(i);
            break;
        }
    return true;
}

void TdaDBComboBox::ShowValue(const QString& value) {
    // Nothing is done when the value is what the current text would store, except an empty value
    // under MapList, which is always shown again.
    if (value == GetStoredText() && !(value.isEmpty() && FMapList)) return;
    if (FStyle == csDropDown && !FMapList) {
        SetText(value);
        return;
    }
    int index = -1;
    // An empty value matches no line; without a match the selection is -1 and the text is cleared.
    for (int i = 0; i < FItems->Count() && index < 0 && !value.isEmpty(); ++i)
        if ((FMapList ? StoredPart(i) : FItems->Strings(i)) == value) index = i;
    SetItemIndex(index);
    if (index < 0) SetText(QString());
}

void TdaDBComboBox::DataChange() {
    if (FMapList) {
        // Without a field the component's name is shown at design time; this path skips the base
        // class's DataChange.
        const QString value = Field() ? Field()->Text() : (ComponentState() & csDesigning ? Name() : QString());
        ShowValue(value);
        return;
    }
    if (TField* field = Field()) {
        const QString value = field->Text();
        ShowValue(value);
        if (OwnerDraw()) {
            // The owner-drawn index is the whole line equal to the field's text.
            FItemIndex = FItems->IndexOf(value);
            Invalidate();
        }
    }
    TdaDBCustomCombo::DataChange();
}

void TdaDBComboBox::SelectLine(int index, bool byKeyboard) {
    if (index < 0 || index >= FItems->Count()) return;
    // With a data source the dataset must enter edit mode, otherwise nothing changes.
    if (DataSource() && !DataLink()->Edit()) return;
    FItemIndex = index;
    if (FList) FList->SetItemIndex(index);
    SetText(DisplayPart(index));
    SetModified(true);
    if (byKeyboard && IsTextEditable()) SelectAll();
}

// --- dropping down and closing up

void TdaDBComboBox::DropDown() {
    if (FDroppedDown || FStyle == csSimple) return;
    Invalidate();
    // The list is filled again after OnDropDown, so lines the handler set are shown.
    FillList();
    if (OnDropDown) {
        OnDropDown(this);
        FillList();
    }
    // Rows are ItemHeight high in every style, as the list's height counts them.
    FList->SetStyle(FStyle == csOwnerDrawVariable ? lbOwnerDrawVariable : lbOwnerDrawFixed);
    FList->OnMeasureItem = OnMeasureItem;
    FList->SetSorted(Sorted());
    FList->SetColor(Color());
    FList->SetFont(Font());
    FList->SetItemHeight(FItemHeight);
    const int count = FList->Items()->Count();
    // Example: 20 lines, DropDownCount 8 and ItemHeight 16 give 8 × 16 + 4 = 132; 3 lines give 52.
    const int height = (count < FDropDownCount ? count : FDropDownCount) * FItemHeight + 4;
    const int width = FDropDownWidth > 0 ? FDropDownWidth : Width();
    int chosen = -1;
    // Without a matching row the list scrolls to its top.
    if (OwnerDraw() && Field()) chosen = FItems->IndexOf(Field()->Text());
    else if (!Text().isEmpty()) chosen = FList->Items()->IndexOf(Text());
    FList->SetItemIndex(chosen);
    if (chosen < 0) FList->SetTopIndex(0);
    const TPoint origin = Parent() ? Parent()->ClientToScreen(Point(Left(), Top())) : Point(Left(), Top());
    // The list's frame lies over the combo box's lowest line.
    FPopup->Popup(PlacePopup(Rect(origin.X, origin.Y, origin.X + Width(), origin.Y + Height() - 1), Point(width, height)));
    FDroppedDown = true;
    // The first edit key after dropping clears the text (see KeyDown).
    FListJustShown = true;
    if (!Focused() && CanFocus()) SetFocus();
    if (!FDroppedByTyping && IsTextEditable()) SelectAll();
    if (IsTextEditable()) ShowCaret();
    Invalidate();
}

void TdaDBComboBox::CloseUp(bool accept) {
    if (!FDroppedDown) return;
    // A control holding the mouse capture is told to cancel it.
    if (TControl* capture = GetCaptureControl()) capture->Perform(WM_CANCELMODE);
    const int row = FList->ItemIndex();
    // The row is read before the popup closes; accepting with no row takes an empty text.
    const QString taken = accept && row >= 0 ? FList->Items()->Strings(row) : QString();
    FPopup->ClosePopup();
    FDroppedDown = false;
    if (accept && taken != Text() && EditCanModify()) {
        // An empty text replaces the current one only in drop-down-list style or with MapList.
        if (!taken.isEmpty() || FStyle == csDropDownList || FMapList) SetText(taken);
        FItemIndex = row;
        SetModified(true);
    }
    if (!IsTextEditable()) HideCaret();
    Invalidate();
    if (IsTextEditable()) SelectAll();
    if (OnCloseUp) OnCloseUp(this, accept);
}

// --- keys

void TdaDBComboBox::KeyDown(unsigned short& key, TShiftState shift) {
    // The drop is marked as caused by typing while DropDown runs; Backspace and Delete never open
    // the list.
    if (!FDroppedDown && FAutoDropDown && daIsEditKey(key) && key != VK_BACK && key != VK_DELETE) {
        FDroppedByTyping = true;
        DropDown();
        FDroppedByTyping = false;
    }
    if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    if (!FDroppedDown) {
        if (!InGrid() && (key == VK_DOWN || key == VK_UP) && !(shift & ssAlt)) {
            const int index = FItemIndex + (key == VK_DOWN ? 1 : -1);
            if (index >= 0 && index < FItems->Count()) SelectLine(index, true);
            key = 0;
            return;
        }
        if (!FShowMatchText && FStyle == csDropDownList && daIsEditKey(key) && FItems->Count() > 0) {
            const int index = FindLine(FItemIndex + 1, QString(QChar(key)));
            if (index >= 0) SelectLine(index, true);
        }
    }
    // The first edit key after dropping clears the text, except in plain drop-down style without
    // AutoDropDown.
    if (FDroppedDown && (FStyle != csDropDown || FAutoDropDown) && daIsEditKey(key) && FListJustShown) {
        SetText(QString());
        FListJustShown = false;
    }
    TdaDBCustomCombo::KeyDown(key, shift);
}

void TdaDBComboBox::KeyPress(QChar& key) {
    const QString text = Text();
    const QString typed = text.left(SelStart()) + key + text.mid(SelStart() + SelLength());
    const char16_t c = key.unicode();
    // Completion happens only for a printable key that changes the text while the selection starts
    // at its end.
    if (FShowMatchText && c >= 32 && c <= 254 && typed != text && SelStart() >= typed.size() - 1) {
        const int index = FItems->Count() > 0 ? FindLine(std::max(FItemIndex, 0), typed) : -1;
        if (index >= 0) {
            SelectLine(index, false);
            // The completed part stays selected: typing "Be" over "Berlin" selects characters 2 to
            // 6, so the next key replaces them.
            SetSelection(static_cast<int>(typed.size()), GetTextLen());
            key = QChar();
        } else if (FStyle == csDropDownList || FDroppedDown) {
            // In drop-down-list style or while dropped, a key that matches no line is dropped.
            key = QChar();
        }
    }
    if (key.isNull()) return;
    const bool fillDate = AutoFillDate();
    // Date filling is off under MapList during the base KeyPress and is restored even if it
    // throws.
    if (FMapList) SetAutoFillDate(false);
    try {
        TdaDBCustomCombo::KeyPress(key);
    } catch (...) {
        SetAutoFillDate(fillDate);
        throw;
    }
    SetAutoFillDate(fillDate);
    if (key == u'\r') key = QChar();
}

void TdaDBComboBox::KeyUp(unsigned short& key, TShiftState shift) {
    if (FAllowClearKey && (key == VK_DELETE || key == VK_BACK)) {
        // With AllowClearKey, a closed drop-down list without match text is cleared completely; a
        // dropped list with empty text only loses its selection.
        if (!FDroppedDown && FStyle == csDropDownList && !FShowMatchText) {
            SetText(QString());
            SetItemIndex(-1);
        } else if (FDroppedDown && Text().isEmpty()) {
            SetItemIndex(-1);
        }
    }
    TdaDBCustomCombo::KeyUp(key, shift);
}

void TdaDBComboBox::WndProc(TMessage& m) {
    if (m.Msg == WM_KEYDOWN || m.Msg == WM_CHAR || m.Msg == WM_SYSKEYDOWN) {
        const auto key = static_cast<unsigned short>(m.WParam);
        const bool caretKey = key == VK_END || key == VK_HOME || key == VK_LEFT || key == VK_RIGHT;
        // While dropped, caret keys reach the edit directly.
        if (!(FDroppedDown && m.Msg == WM_KEYDOWN && caretKey)) {
            if (m.Msg != WM_CHAR) {
                unsigned short k = key;
                DropDownKeys(k, KeyDataToShiftState(m.LParam));
                // A key that DropDownKeys sets to 0 ends the message.
                if (k == 0) return;
            }
            // The list hears the keys while it is down; the arrows are all its own.
            if (FDroppedDown && FList) {
                FList->Perform(m.Msg, m.WParam, m.LParam);
                // Up and Down go only to the list; other keys also reach the edit.
                if (m.Msg != WM_CHAR && (key == VK_UP || key == VK_DOWN)) return;
            }
        }
    }
    TdaDBCustomCombo::WndProc(m);
}

void TdaDBComboBox::Dispatch(TMessage& m) {
    switch (m.Msg) {
    case CM_CANCELMODE: {
        // LParam carries the control that caused the cancel; the combo's own parts leave the list
        // open.
        const auto* sender = reinterpret_cast<const TControl*>(m.LParam);
        const bool own = sender == this || sender == FList || sender == Button() || sender == ButtonHolder() ||
                         (FPopup && sender == FPopup.get());
        if (!own) CloseUp(true);
        break;
    }
    case WM_KILLFOCUS:
        // The base class handles the focus loss first, then the list closes, accepting.
        TdaDBCustomCombo::Dispatch(m);
        CloseUp(true);
        return;
    case CN_KEYDOWN:
        if (FDroppedDown && !(ComponentState() & csDesigning)) {
            const auto key = static_cast<unsigned short>(m.WParam);
            if (key == VK_TAB) {
                CloseUp(true);
            } else if ((key == VK_RETURN || key == VK_ESCAPE) && !(KeyDataToShiftState(m.LParam) & ssAlt)) {
                // Neither the form's buttons nor a grid hear it, and no character follows it.
                CloseUp(key == VK_RETURN);
                // Result 1 marks the key as handled.
                m.Result = 1;
                return;
            }
        }
        break;
    default:
        break;
    }
    TdaDBCustomCombo::Dispatch(m);
}

void TdaDBComboBox::PaintWindow(TCanvas& canvas) {
    // Default painting is used when focused, not owner-drawn, or without a handler.
    if (Focused() || !OwnerDraw() || !OnDrawItem) {
        TdaDBCustomCombo::PaintWindow(canvas);
        return;
    }
    const TRect r = GetTextRect();
    canvas.Brush()->SetColor(Color());
    canvas.Brush()->SetStyle(bsSolid);
    if (FDroppedDown) canvas.Font()->SetColor(Font()->Color());
    canvas.FillRect(r);
    // The handler draws the current line into the text area with the focused state.
    OnDrawItem(this, FItemIndex, r, odFocused);
}
