/*
 * TCustomTextControl turns window messages (keys, characters, mouse buttons, clipboard commands)
 * into calls on virtual editing hooks. TCustomEdit implements those hooks as a single-line editor
 * over the control's Text, with an anchor and caret selection, a single undo state and a lazily
 * built list of visual lines. TCustomMemo builds word-wrapped lines, adds scroll bars, and keeps
 * its Lines string list and Text in step in both directions. Every edit runs ReplaceRange, then
 * SetUserText, then SetText. The CM_TEXTCHANGED message that follows comes back into
 * HandleTextChanged, which tells a user edit from an assignment by code and rebuilds the layout
 * either in full or from a given offset. Layout is cached: LayoutChanged marks the lines stale,
 * VisualLines rebuilds them on demand, and WidestLine keeps running maximum widths.
 */
#include "edit.h"
#include "platform/ui/window/appcore.h"
#include "platform/ui/window/beep.h"
#include "platform/ui/window/forms.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScopedValueRollback>
#include <algorithm>
#include <utility>

namespace {

// Space between the edit rectangle and the text.
constexpr int MarginX = 2;
constexpr int MarginY = 1;

bool IsBlank(QChar c) { return c.isSpace(); }

// A clipboard exists only under a GUI application; elsewhere this gives nullptr, and every caller
// then skips its clipboard work.
QClipboard* Clipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

// Any case other than upper or lower returns the text unchanged.
QString ApplyCharCase(const QString& text, TEditCharCase charCase) {
    switch (charCase) {
    case ecUpperCase: return text.toUpper();
    case ecLowerCase: return text.toLower();
    default: return text;
    }
}

}  // namespace

// ================================================================ TCustomTextControl

TCustomTextControl::TCustomTextControl(TComponent* owner) : TWinControl(owner) {
    FControlStyle &= ~csSetCaption;
    SetColor(clWindow);
    SetTabStop(true);
    SetCursor(crIBeam);
}

// Example: anchor 7 and caret 3 give a SelStart of 3 and a SelLength of 4, whichever end the caret
// is on.
int TCustomTextControl::SelStart() const { return std::min(SelAnchor(), CaretIndex()); }
int TCustomTextControl::SelLength() const { return std::abs(CaretIndex() - SelAnchor()); }
void TCustomTextControl::SetSelStart(int start) { SetSelection(start, start); }

// The anchor goes to the current start and the caret to its right end; a negative length becomes
// an empty selection.
void TCustomTextControl::SetSelLength(int length) {
    const int start = SelStart();
    SetSelection(start, start + std::max(0, length));
}

void TCustomTextControl::SelectAll() { SetSelection(0, GetTextLen()); }

void TCustomTextControl::SetHideSelection(bool on) {
    if (on == FHideSelection) return;
    FHideSelection = on;
    Invalidate();
}

void TCustomTextControl::SetBorderStyle(TBorderStyle style) {
    if (style == FBorderStyle) return;
    FBorderStyle = style;
    BorderChanged();
}

TRect TCustomTextControl::BorderInsets() const { return FBorderStyle == bsSingle ? Rect(2, 2, 2, 2) : TRect{}; }

void TCustomTextControl::PaintNonClient(TCanvas& canvas) {
    if (FBorderStyle != bsSingle) return;
    TRect r = Rect(0, 0, Width(), Height());
    canvas.DrawEdge(r, EDGE_SUNKEN, BF_RECT);
}

// These commands go through Perform, so they take the same message path as the keys and reach
// TextMessage through DefaultHandler.
void TCustomTextControl::Undo() { Perform(WM_UNDO); }
void TCustomTextControl::CutToClipboard() { Perform(WM_CUT); }
void TCustomTextControl::CopyToClipboard() { Perform(WM_COPY); }
void TCustomTextControl::PasteFromClipboard() { Perform(WM_PASTE); }
void TCustomTextControl::ClearSelection() { Perform(WM_CLEAR); }

void TCustomTextControl::Change() {
    if (OnChange) OnChange(this);
}

bool TCustomTextControl::EditAllowed() {
    if (!FReadOnly) return true;
    MessageBeep(0);
    return false;
}

void TCustomTextControl::Dispatch(TMessage& m) {
    switch (m.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // A focus change ends any drag selection and repaints, because both the caret and the
        // selection highlight depend on focus.
        FMouseSelecting = false;
        Invalidate();
        break;
    default:
        break;
    }
    TWinControl::Dispatch(m);
}

// Reports whether a key would alter the text: Delete, Shift+Insert, or Ctrl with V, X or Z. Any
// combination with Alt never does.
bool TCustomTextControl::ChangesText(unsigned short key, TShiftState shift) {
    if (shift & ssAlt) return false;
    const bool ctrl = shift & ssCtrl;
    switch (key) {
    case VK_DELETE: return true;
    case VK_INSERT: return (shift & ssShift) && !ctrl;
    case 'V': case 'X': case 'Z': return ctrl;
    default: return false;
    }
}

// Returns true when the key is consumed, even when read-only refuses the edit. Shift+Delete cuts,
// Ctrl+Insert copies, Shift+Insert pastes. The deleteForward callback lets each editor supply its
// own plain Delete.
bool TCustomTextControl::ClipboardKey(unsigned short key, TShiftState shift, const std::function<void()>& deleteForward) {
    const bool ctrl = shift & ssCtrl, extend = shift & ssShift;
    switch (key) {
    case VK_DELETE:
        if (EditAllowed()) {
            if (extend) Perform(WM_CUT);
            else deleteForward();
        }
        return true;
    case VK_INSERT:
        if (ctrl) Perform(WM_COPY);
        else if (extend && EditAllowed()) Perform(WM_PASTE);
        return true;
    default:
        break;
    }
    if (!ctrl) return false;
    switch (key) {
    case 'A': SelectAll(); return true;
    case 'C': Perform(WM_COPY); return true;
    case 'X': if (EditAllowed()) Perform(WM_CUT); return true;
    case 'V': if (EditAllowed()) Perform(WM_PASTE); return true;
    case 'Z': if (EditAllowed()) Perform(WM_UNDO); return true;
    default: return false;
    }
}

// On platforms with a primary selection, publishes the selected text there. Nothing is published
// for an empty selection or empty primary text, as with a password, and text equal to what the
// selection already holds is not set again.
void TCustomTextControl::OfferSelection() {
    QClipboard* clipboard = Clipboard();
    if (!clipboard || !clipboard->supportsSelection() || SelLength() == 0) return;
    const QString text = PrimaryText();
    if (!text.isEmpty() && text != clipboard->text(QClipboard::Selection))
        clipboard->setText(text, QClipboard::Selection);
}

void TCustomTextControl::PasteSelectionAt(TPoint p) {
    if (!Focused() && CanFocus()) SetFocus();
    // The paste goes only into a focused control; one that cannot take focus ignores the click.
    if (!Focused()) return;
    MoveCaret(PositionAt(p), false);
    // The paste key's road: a control bound to data puts its record into edit or refuses, as
    // for Ctrl+V; its key handlers hear the paste as that key.
    unsigned short key = 'V';
    KeyDown(key, ssCtrl);
    // A key handler that sets the key to 0 cancels the paste.
    if (key == 0 || !EditAllowed()) return;
    // PastingSelection() reads true only during this Perform, so DoPaste reads the primary
    // selection instead of the clipboard; the rollback restores the flag even when an exception is
    // thrown.
    const QScopedValueRollback pasting(FPastingSelection, true);
    Perform(WM_PASTE);
}

TCustomTextControl::TTextMessage TCustomTextControl::TextMessage(TMessage& m) {
    // The signed words of LParam give a point that is meaningful only for the mouse messages.
    const TPoint p = Point(LoWordSigned(m.LParam), HiWordSigned(m.LParam));
    switch (m.Msg) {
    case WM_GETDLGCODE:
        m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
        return TTextMessage::tmHandled;
    case WM_KEYDOWN: {
        // The selection is saved before the key so that only a keystroke that changes it publishes
        // it.
        const int start = SelStart(), length = SelLength();
        EditKeyDown(static_cast<unsigned short>(m.WParam), KeyDataToShiftState(m.LParam));
        if (SelStart() != start || SelLength() != length) OfferSelection();
        return TTextMessage::tmMoved;
    }
    case WM_CHAR: {
        // The desktop sends a character beyond the basic plane as two messages, one unit each.
        const QChar unit(static_cast<char16_t>(m.WParam));
        // The pending high surrogate is cleared on every character. A high surrogate followed by
        // anything but a low one is therefore dropped, and so is a low surrogate with no high one
        // before it.
        const QChar high = std::exchange(FHighSurrogate, QChar());
        if (unit.isHighSurrogate()) FHighSurrogate = unit;
        else if (unit.isLowSurrogate()) {
            if (!high.isNull()) EditWideChar(QString(high) + unit);
        } else {
            EditChar(unit);
        }
        return TTextMessage::tmMoved;
    }
    case WM_LBUTTONDOWN:
        if (!Focused() && CanFocus()) SetFocus();
        if (!Focused()) return TTextMessage::tmHandled;
        // Shift+click keeps the anchor and extends the selection to the clicked position.
        MoveCaret(PositionAt(p), m.WParam & MK_SHIFT);
        FMouseSelecting = true;
        return TTextMessage::tmMoved;
    case WM_LBUTTONDBLCLK:
        if (!Focused()) return TTextMessage::tmHandled;
        SelectWordAt(PositionAt(p));
        FMouseSelecting = false;
        OfferSelection();
        return TTextMessage::tmMoved;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        PasteSelectionAt(p);
        return TTextMessage::tmMoved;
    case WM_MOUSEMOVE:
        // A move without the left button ends the drag, so a release missed elsewhere cannot leave
        // selecting switched on.
        if (FMouseSelecting && (m.WParam & MK_LBUTTON)) MoveCaret(PositionAt(p), true);
        else FMouseSelecting = false;
        return TTextMessage::tmMoved;
    case WM_LBUTTONUP:
        // std::exchange both tests and clears the drag flag, so the selection is published once
        // per drag.
        if (std::exchange(FMouseSelecting, false)) OfferSelection();
        return TTextMessage::tmHandled;
    case WM_UNDO: DoUndo(); return TTextMessage::tmMoved;
    case WM_CUT: DoCut(); return TTextMessage::tmMoved;
    case WM_COPY: DoCopy(); return TTextMessage::tmHandled;
    case WM_PASTE: DoPaste(); return TTextMessage::tmMoved;
    case WM_CLEAR: DoClear(); return TTextMessage::tmMoved;
    default:
        return TTextMessage::tmOther;
    }
}

// Returns allow all keys through to the control; tabs add only the tab key.
unsigned TCustomTextControl::LineDlgCode(bool wantReturns, bool wantTabs) {
    return (wantReturns ? unsigned(DLGC_WANTALLKEYS) : 0u) | (wantTabs ? unsigned(DLGC_WANTTAB) : 0u);
}

void TCustomTextControl::DefaultHandler(TMessage& m) {
    // Only the messages TextMessage does not know reach the base handler.
    if (TextMessage(m) == TTextMessage::tmOther) TWinControl::DefaultHandler(m);
}

// ================================================================ TCustomEdit

TCustomEdit::TCustomEdit(TComponent* owner) : TCustomTextControl(owner) { SetBounds(0, 0, 121, 21); }

TCustomEdit::~TCustomEdit() = default;

// --- selection

int TCustomEdit::ClampPosition(int position) const {
    const QString text = Text();
    // Example: in "a\r\nb", position 2 lies between the \r and the \n and becomes 1.
    position = std::clamp(position, 0, static_cast<int>(text.size()));
    // Never between the two characters of a line break, nor the two units of one character.
    if (position > 0 && position < text.size() &&
        ((text[position - 1] == u'\r' && text[position] == u'\n') ||
         (text[position - 1].isHighSurrogate() && text[position].isLowSurrogate())))
        --position;
    return position;
}

QString TCustomEdit::SelText() const { return Text().mid(SelStart(), SelLength()); }

void TCustomEdit::SetSelection(int anchor, int caret) {
    anchor = ClampPosition(anchor);
    caret = ClampPosition(caret);
    // Any explicit selection ends a run of typing for undo and forgets the column kept for
    // vertical moves, even when the selection stays the same.
    FTypingEnd = -1;
    FGoalX = -1;
    if (anchor == FAnchor && caret == FCaret) return;
    FAnchor = anchor;
    FCaret = caret;
    ScrollCaretIntoView();
    Invalidate();
}

void TCustomEdit::MoveCaret(int position, bool extend) { SetSelection(extend ? FAnchor : position, position); }

// Replacing the selection goes through InsertText, so the case, the MaxLength limit and the
// filtering of breaks apply, and it makes one undo step.
void TCustomEdit::SetSelText(const QString& text) { InsertText(text); }

void TCustomEdit::HideCaret() {
    if (FCaretHidden) return;
    FCaretHidden = true;
    Invalidate();
}

void TCustomEdit::ShowCaret() {
    if (!FCaretHidden) return;
    FCaretHidden = false;
    Invalidate();
}

void TCustomEdit::Clear() { SetText(QString()); }

// --- properties

void TCustomEdit::SetMaxLength(int length) { FMaxLength = std::max(0, length); }

void TCustomEdit::SetReadOnly(bool on) { FReadOnly = on; }

void TCustomEdit::SetCharCase(TEditCharCase charCase) {
    if (charCase == FCharCase) return;
    FCharCase = charCase;
    // The adjusted text is set as a change made by code, so HandleTextChanged also moves the caret
    // to 0 and clears undo.
    const QString adjusted = AdjustText(Text());
    if (adjusted != Text()) SetText(adjusted);
}

void TCustomEdit::SetPasswordChar(QChar c) {
    if (c == FPasswordChar) return;
    FPasswordChar = c;
    // Masking changes the widths of the shown text, so the lines and the scroll position are
    // worked out again.
    LayoutChanged();
    ScrollCaretIntoView();
}

void TCustomEdit::BorderChanged() {
    LayoutChanged();
    ScrollCaretIntoView();
}

// --- undo and the clipboard

void TCustomEdit::ClearUndo() { FUndo.reset(); FTypingEnd = -1; }

void TCustomEdit::DoCopy() {
    const QString text = PrimaryText();
    // An empty selection, or a password, leaves the clipboard untouched.
    if (text.isEmpty()) return;
    if (QClipboard* clipboard = Clipboard()) clipboard->setText(text);
}

QString TCustomEdit::PrimaryText() const {
    // A memo's own text ends its lines with "\r\n"; a password's is never given away.
    return FPasswordChar.isNull() ? SelText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")) : QString();
}

void TCustomEdit::DoCut() {
    // Cutting is refused for a password, in line with PrimaryText giving nothing away.
    if (FReadOnly || !FPasswordChar.isNull() || SelLength() == 0) return;
    DoCopy();
    ReplaceRange(SelStart(), SelStart() + SelLength(), QString(), true);
}

void TCustomEdit::DoPaste() {
    if (FReadOnly) return;
    QClipboard* clipboard = Clipboard();
    const QString text =
        clipboard ? clipboard->text(PastingSelection() ? QClipboard::Selection : QClipboard::Clipboard) : QString();
    if (text.isEmpty()) return;
    // The warning sound tells the user that MaxLength cut the text; the part that fit is still
    // inserted.
    if (!InsertText(text)) MessageBeep(0);
}

void TCustomEdit::DoClear() {
    if (FReadOnly || SelLength() == 0) return;
    ReplaceRange(SelStart(), SelStart() + SelLength(), QString(), true);
}

void TCustomEdit::DoUndo() {
    if (FReadOnly || !FUndo) return;
    // Undo swaps states: the current text and selection become the undo state, so a second undo
    // redoes.
    const TUndoState back = *FUndo;
    FUndo = TUndoState{Text(), FAnchor, FCaret};
    // The selection is set before the text, and HandleTextChanged clamps it as for any user edit.
    FAnchor = back.Anchor;
    FCaret = back.Caret;
    FTypingEnd = -1;
    SetUserText(back.Text);
}

// --- editing

QString TCustomEdit::AdjustText(const QString& text) const { return ApplyCharCase(text, FCharCase); }

QString TCustomEdit::AdjustInsertion(const QString& text) const {
    QString piece = ApplyCharCase(text, FCharCase);
    // One cell's text: a pasted line or spreadsheet row stops at its first line break or tab
    // after the text begins, as a spreadsheet cell takes it; no other control character is
    // shown, so none is kept.
    const auto breaks = [](QChar c) { return c == u'\r' || c == u'\n' || c == u'\t'; };
    // Example: "\n\tabc\tdef" skips the leading break and tab and stops at the next tab, giving
    // "abc".
    const auto begin = std::find_if_not(piece.cbegin(), piece.cend(), breaks);
    const auto end = std::find_if(begin, piece.cend(), breaks);
    piece = QString(begin, end - begin);
    piece.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return piece;
}

bool TCustomEdit::InsertText(const QString& text) {
    QString piece = AdjustInsertion(text);
    bool complete = true;
    if (FMaxLength > 0) {
        // Room is MaxLength less the text that remains once the selection is replaced. Example:
        // MaxLength 10, 8 characters and 2 selected give a room of 4.
        const int room = FMaxLength - (GetTextLen() - SelLength());
        if (room < piece.size()) {
            piece.truncate(std::max(0, room));
            // The cut never leaves half of a CRLF pair or of a surrogate pair at its end.
            if (piece.endsWith(u'\r') || (!piece.isEmpty() && piece.back().isHighSurrogate())) piece.chop(1);
            complete = false;
        }
    }
    // With nothing to insert and nothing selected, no undo step is made.
    if (piece.isEmpty() && SelLength() == 0) return complete;
    ReplaceRange(SelStart(), SelStart() + SelLength(), piece, true);
    return complete;
}

void TCustomEdit::TypeText(const QString& text) {
    if (!EditAllowed()) return;
    const QString piece = AdjustInsertion(text);
    if (piece.isEmpty()) return;
    // Typing that would pass MaxLength is refused whole rather than cut.
    if (FMaxLength > 0 && GetTextLen() - SelLength() + piece.size() > FMaxLength) {
        MessageBeep(0);
        return;
    }
    // Characters typed one after another make one undo step.
    const bool continues = FTypingEnd >= 0 && FTypingEnd == FCaret && FAnchor == FCaret;
    ReplaceRange(SelStart(), SelStart() + SelLength(), piece, !continues);
    // ReplaceRange resets FTypingEnd, so it is set again only after the edit.
    FTypingEnd = FCaret;
}

void TCustomEdit::ReplaceRange(int start, int end, const QString& text, bool newUndoStep) {
    const QString old = Text();
    // A continuing run keeps the older undo state, so the whole run undoes at once; with no state
    // yet, one is always made.
    if (newUndoStep || !FUndo) FUndo = TUndoState{old, FAnchor, FCaret};
    // The caret lands just after the inserted text, with an empty selection.
    FAnchor = FCaret = start + static_cast<int>(text.size());
    FTypingEnd = -1;
    SetUserText(old.left(start) + text + old.mid(end));
}

void TCustomEdit::SetUserText(const QString& text) {
    // Unchanged text sends no change message, so the caret and the repaint are handled here, since
    // the selection may still have moved.
    if (text == Text()) {
        ScrollCaretIntoView();
        Invalidate();
        return;
    }
    // FUserEdit tells HandleTextChanged that this change is the user's; it is reset even when
    // SetText throws.
    FUserEdit = true;
    try {
        SetText(text);
    } catch (...) {
        FUserEdit = false;
        throw;
    }
    FUserEdit = false;
}

void TCustomEdit::SetTextEnd(int from, const QString& tail) {
    // Rewrites only the text from `from` onwards, straight in the buffer, and passes that offset
    // through FTextEndFrom so that HandleTextChanged rebuilds lines only from there. An unchanged
    // tail returns before anything happens.
    QString& text = TextBuffer();
    from = std::clamp(from, 0, static_cast<int>(text.size()));
    if (text.size() - from == tail.size() && QStringView(text).sliced(from) == tail) return;
    ClearUndo();  // a copy of the text kept for undo would make the change copy all of it
    text.truncate(from);
    text.append(tail);
    FTextEndFrom = from;
    try {
        Perform(CM_TEXTCHANGED);
    } catch (...) {
        // The offset is cleared on failure, so a later change is not taken for a partial one.
        FTextEndFrom = -1;
        throw;
    }
    FTextEndFrom = -1;
}

void TCustomEdit::HandleTextChanged() {
    // Both flags are read and cleared first, so a SetText made from inside this handler starts
    // from clean state.
    const bool byUser = FUserEdit;
    const int from = FTextEndFrom;
    FUserEdit = false;
    FTextEndFrom = -1;
    if (from >= 0 && FLinesValid) {
        // The lines before the change stay as they are, and so do their widths.
        const auto kept = std::lower_bound(FVisual.begin(), FVisual.end(), from,
                                           [](const TEditLine& l, int p) { return l.Start < p; });
        FVisual.erase(kept, FVisual.end());
        if (FWidestUpTo.size() > FVisual.size()) FWidestUpTo.resize(FVisual.size());
        BuildLinesFrom(FVisual, from);
        // There is always at least one line, even for empty text.
        if (FVisual.empty()) FVisual.push_back({0, 0, 0});
    } else {
        FLinesValid = false;
    }
    if (byUser) {
        FModified = true;
        // Clamping keeps the caret and anchor off the middle of a line break or a surrogate pair
        // after the edit.
        FAnchor = ClampPosition(FAnchor);
        FCaret = ClampPosition(FCaret);
    } else {
        // A tail rewrite is not adjusted again, because the memo already adjusted each line it
        // wrote.
        const QString adjusted = from >= 0 ? Text() : AdjustText(Text());
        if (adjusted != Text()) {
            SetText(adjusted);  // the message of that change does the rest
            return;
        }
        // An assignment by code puts the caret at the start, scrolls home, marks the text
        // unmodified and forgets undo.
        FAnchor = FCaret = 0;
        FScrollX = 0;
        FTopLine = 0;
        FModified = false;
        ClearUndo();
    }
    TextChanged(byUser);
    ScrollCaretIntoView();
    Invalidate();
    // OnChange fires for user edits, and for changes made by code only when FChangeOnSetText is
    // set.
    if (byUser || FChangeOnSetText) Change();
}

void TCustomEdit::DeleteBack() {
    // With no selection, one position is removed: a CRLF pair or a surrogate pair counts as one.
    if (SelLength() > 0) ReplaceRange(SelStart(), SelStart() + SelLength(), QString(), true);
    else if (FCaret > 0) ReplaceRange(PrevPosition(FCaret), FCaret, QString(), true);
}

void TCustomEdit::DeleteForward() {
    if (SelLength() > 0) ReplaceRange(SelStart(), SelStart() + SelLength(), QString(), true);
    else if (FCaret < GetTextLen()) ReplaceRange(FCaret, NextPosition(FCaret), QString(), true);
}

// Example: in "ab\r\n", PrevPosition(4) is 2 and NextPosition(2) is 4.
int TCustomEdit::PrevPosition(int position) const {
    const QString text = Text();
    if (position <= 0) return 0;
    if (position >= 2 && ((text[position - 1] == u'\n' && text[position - 2] == u'\r') ||
                          (text[position - 1].isLowSurrogate() && text[position - 2].isHighSurrogate())))
        return position - 2;
    return position - 1;
}

int TCustomEdit::NextPosition(int position) const {
    const QString text = Text();
    if (position >= text.size()) return static_cast<int>(text.size());
    if (position + 1 < text.size() && ((text[position] == u'\r' && text[position + 1] == u'\n') ||
                                       (text[position].isHighSurrogate() && text[position + 1].isLowSurrogate())))
        return position + 2;
    return position + 1;
}

int TCustomEdit::WordLeft(int position) const {
    // This works on the shown text, so in a masked field it sees only the repeated mask character
    // and jumps over the whole text, unless that character is blank.
    const QString text = DisplayText();
    while (position > 0 && IsBlank(text[position - 1])) --position;
    while (position > 0 && !IsBlank(text[position - 1])) --position;
    return position;
}

// Moves past the rest of the current word, then past the blanks after it, to the start of the next
// word.
int TCustomEdit::WordRight(int position) const {
    const QString text = DisplayText();
    const int n = static_cast<int>(text.size());
    while (position < n && !IsBlank(text[position])) ++position;
    while (position < n && IsBlank(text[position])) ++position;
    return position;
}

void TCustomEdit::SelectWordAt(int position) {
    const QString text = DisplayText();
    const int n = static_cast<int>(text.size());
    // A word under the point, or the one just before it, else the run of blanks there.
    if (!(position < n && !IsBlank(text[position])) && position > 0 && !IsBlank(text[position - 1])) --position;
    if (position >= n) {
        SetSelection(n, n);
        return;
    }
    const bool blank = IsBlank(text[position]);
    int start = position, end = position;
    while (start > 0 && IsBlank(text[start - 1]) == blank && text[start - 1] != u'\n') --start;
    while (end < n && IsBlank(text[end]) == blank && text[end] != u'\r') ++end;
    SetSelection(start, end);
}

// --- keys and mouse

bool TCustomEdit::EditKeyDown(unsigned short key, TShiftState shift) {
    const bool ctrl = shift & ssCtrl, extend = shift & ssShift;
    if (shift & ssAlt) return false;
    const auto& lines = VisualLines();
    switch (key) {
    case VK_LEFT:
        // Without Shift, Left collapses a selection to its start and Right collapses it to its
        // end, instead of moving.
        MoveCaret(ctrl ? WordLeft(FCaret) : (!extend && SelLength() > 0 ? SelStart() : PrevPosition(FCaret)), extend);
        return true;
    case VK_RIGHT:
        MoveCaret(ctrl ? WordRight(FCaret)
                       : (!extend && SelLength() > 0 ? SelStart() + SelLength() : NextPosition(FCaret)),
                  extend);
        return true;
    case VK_HOME:
        // In a memo, Home goes to the start of the visual line; Ctrl+Home, or Home in a single
        // line, goes to the start of the text.
        MoveCaret(IsMultiLine() && !ctrl ? lines[static_cast<size_t>(LineOfPosition(FCaret))].Start : 0, extend);
        return true;
    case VK_END: {
        int target = GetTextLen();
        if (IsMultiLine() && !ctrl) {
            const int line = LineOfPosition(FCaret);
            const TEditLine& l = lines[static_cast<size_t>(line)];
            target = l.Start + l.Length;
            // A word broken across lines: its end belongs to the next line.
            if (target == l.Next && line + 1 < static_cast<int>(lines.size()) && l.Length > 0) --target;
        }
        MoveCaret(target, extend);
        return true;
    }
    default:
        // All other keys go to the shared clipboard and delete keys, with DeleteForward as plain
        // Delete.
        return ClipboardKey(key, shift, [this] { DeleteForward(); });
    }
}

void TCustomEdit::EditChar(QChar ch) {
    const char16_t c = ch.unicode();
    // Code 8 deletes backward.
    if (c == 8) {
        if (EditAllowed()) DeleteBack();
        return;
    }
    // A single line refuses line breaks, tabs and Escape with the warning sound.
    if (c == u'\r' || c == u'\n' || c == u'\t' || c == 27) {
        MessageBeep(0);
        return;
    }
    // Other control codes, and 127, are dropped without a sound.
    if (c < 32 || c == 127) return;
    TypeText(QString(ch));
}

void TCustomEdit::DoEnter() {
    // Select-all happens only when focus comes by keyboard: while the left button is down, the
    // click's caret placement is kept.
    if (FAutoSelect && !(ControlState() & csLButtonDown) && !IsMultiLine()) SelectAll();
    TWinControl::DoEnter();
}

void TCustomEdit::Resize() {
    // A new width changes the wrapping, the alignment offsets and the scroll range.
    LayoutChanged();
    ScrollCaretIntoView();
    TWinControl::Resize();
}

void TCustomEdit::Dispatch(TMessage& m) {
    switch (m.Msg) {
    case CM_TEXTCHANGED:
        HandleTextChanged();
        break;
    case CM_FONTCHANGED:
        // The cached QFont is dropped, so EditFont builds it again from the new font.
        FFontCache.reset();
        LayoutChanged();
        break;
    case WM_SETFOCUS:
        // Gaining focus shows the caret again after HideCaret.
        FCaretHidden = false;
        break;
    default:
        break;
    }
    TCustomTextControl::Dispatch(m);
}

// --- layout

QString TCustomEdit::DisplayText() const {
    const QString text = Text();
    if (FPasswordChar.isNull() || IsMultiLine()) return text;
    // The mask keeps the text's length, so every position in the shown text matches the same
    // position in Text; a memo is never masked.
    return QString(text.size(), FPasswordChar);
}

void TCustomEdit::BuildLines(std::vector<TEditLine>& lines) const {
    const int n = GetTextLen();
    // A single line is one line over the whole text, with Next at its end.
    lines.push_back({0, n, n});
}

void TCustomEdit::BuildLinesFrom(std::vector<TEditLine>& lines, int from) const {
    (void)from;
    lines.clear();
    FWidestUpTo.clear();
    BuildLines(lines);
}

void TCustomEdit::WrapLines(std::vector<TEditLine>& lines, bool wrap, int from) const {
    const QString text = Text();
    const int n = static_cast<int>(text.size());
    // Each hard line ends at a CRLF; Next is where the following line starts, either after the
    // CRLF or after the blanks skipped at a wrap point.
    const int width = TextAreaWidth() - 1;  // room for the caret after a full line
    int start = from;
    for (;;) {
        const int breakAt = static_cast<int>(text.indexOf(QLatin1String("\r\n"), start));
        const int stop = breakAt < 0 ? n : breakAt;
        const int next = breakAt < 0 ? n : breakAt + 2;
        // Without wrapping, or for an empty hard line, the whole hard line is one visual line.
        if (!wrap || stop == start) {
            lines.push_back({start, stop - start, next});
        } else {
            // Greedy wrapping between words; a word wider than the line breaks between letters,
            // where this edit breaks words at all.
            int pos = start;
            while (pos < stop) {
                int end = -1;
                // Each step adds the blanks and then the word that follows, as long as the piece
                // from pos still fits the width.
                for (int k = pos; k < stop;) {
                    int word = k;
                    while (word < stop && IsBlank(text[word])) ++word;
                    while (word < stop && !IsBlank(text[word])) ++word;
                    if (TextWidth(text.mid(pos, word - pos)) > width) {
                        // A first word too wide for the line, with no breaking between letters,
                        // takes the line whole and overflows it.
                        if (end < 0 && !BreaksLongWords()) end = word;
                        if (end < 0) {
                            // Otherwise the line takes at least one character, then as many more
                            // as still fit.
                            end = pos + 1;
                            while (end < word && TextWidth(text.mid(pos, end + 1 - pos)) <= width) ++end;
                        }
                        break;
                    }
                    end = k = word;
                }
                int following = end;
                while (following < stop && IsBlank(text[following])) ++following;
                if (following >= stop) {
                    lines.push_back({pos, end - pos, next});
                    break;
                }
                // Here Start + Length stops short of Next, because the skipped blanks lie between
                // them.
                lines.push_back({pos, end - pos, following});
                pos = following;
            }
        }
        if (breakAt < 0) break;
        start = next;
    }
}

const std::vector<TCustomEdit::TEditLine>& TCustomEdit::VisualLines() const {
    // A full rebuild also clears the width cache, since its entries index the old lines.
    if (!FLinesValid) {
        FVisual.clear();
        FWidestUpTo.clear();
        BuildLines(FVisual);
        if (FVisual.empty()) FVisual.push_back({0, 0, 0});
        FLinesValid = true;
    }
    return FVisual;
}

void TCustomEdit::LayoutChanged() {
    FLinesValid = false;
    Invalidate();
}

QFont TCustomEdit::EditFont() const {
    if (!FFontCache) FFontCache = Font()->ToQFont();
    return *FFontCache;
}

// The height is at least 1, so the divisions by line height never divide by zero.
int TCustomEdit::LineHeight() const { return std::max(1, QFontMetrics(EditFont()).height()); }

int TCustomEdit::TextWidth(const QString& text) const { return QFontMetrics(EditFont()).horizontalAdvance(text); }

int TCustomEdit::LineOfPosition(int position) const {
    const auto& lines = VisualLines();
    auto it = std::upper_bound(lines.begin(), lines.end(), position,
                               [](int p, const TEditLine& l) { return p < l.Start; });
    return std::max(0, static_cast<int>(it - lines.begin()) - 1);
}

TRect TCustomEdit::EditRect() const { return ClientRect(); }

int TCustomEdit::TextAreaWidth() const { return std::max(1, EditRect().Width() - 2 * MarginX); }

int TCustomEdit::LineLeft(int line) const {
    const TEditLine& l = VisualLines()[static_cast<size_t>(line)];
    int offset = 0;
    const TAlignment alignment = TextAlignment();
    if (alignment != taLeftJustify) {
        // The spare width leaves one pixel for the caret; centring takes half of it.
        const int spare = std::max(0, TextAreaWidth() - 1 - TextWidth(DisplayText().mid(l.Start, l.Length)));
        offset = alignment == taRightJustify ? spare : spare / 2;
    }
    return EditRect().Left + MarginX + offset - FScrollX;
}

int TCustomEdit::TextTop() const {
    const TRect r = EditRect();
    if (IsMultiLine()) return r.Top + MarginY;
    // A single line is centred vertically in the edit rectangle.
    return r.Top + std::max(0, (r.Height() - LineHeight()) / 2);
}

int TCustomEdit::VisibleLineCount() const {
    if (!IsMultiLine()) return 1;
    return std::max(1, (EditRect().Height() - 2 * MarginY) / LineHeight());
}

int TCustomEdit::WidestLine() const {
    const auto& lines = VisualLines();
    // Measuring every line is slow on a long text: each line once per layout is enough.
    if (FWidestUpTo.size() < lines.size()) {
        const QString display = DisplayText();
        for (size_t i = FWidestUpTo.size(); i < lines.size(); ++i) {
            const int width = TextWidth(display.mid(lines[i].Start, lines[i].Length));
            FWidestUpTo.push_back(i > 0 ? std::max(FWidestUpTo.back(), width) : width);
        }
    }
    return FWidestUpTo.empty() ? 0 : FWidestUpTo.back();
}

void TCustomEdit::SetTopLine(int line) {
    const int count = static_cast<int>(VisualLines().size());
    // The top line is clamped so that the last page stays full, and it is 0 when every line fits.
    line = std::clamp(line, 0, std::max(0, count - VisibleLineCount()));
    if (line == FTopLine) return;
    FTopLine = line;
    Invalidate();
}

void TCustomEdit::SetScrollX(int x) {
    // The scroll range is the widest line plus one caret pixel, less the text area width.
    x = x <= 0 ? 0 : std::clamp(x, 0, std::max(0, WidestLine() + 1 - TextAreaWidth()));
    if (x == FScrollX) return;
    FScrollX = x;
    Invalidate();
}

void TCustomEdit::ScrollCaretIntoView() {
    const auto& lines = VisualLines();
    const int line = LineOfPosition(FCaret);
    if (IsMultiLine()) {
        const int visible = VisibleLineCount();
        int top = FTopLine;
        if (line < top) top = line;
        else if (line >= top + visible) top = line - visible + 1;
        FTopLine = std::clamp(top, 0, std::max(0, static_cast<int>(lines.size()) - visible));
    }
    // The caret's offset from the text area's left edge, were nothing scrolled.
    const TEditLine& l = lines[static_cast<size_t>(line)];
    // LineLeft already subtracts FScrollX, so adding it back gives the caret's offset as if
    // nothing were scrolled.
    const int caret = LineLeft(line) + FScrollX - (EditRect().Left + MarginX) +
                      TextWidth(DisplayText().mid(l.Start, FCaret - l.Start));
    const int area = TextAreaWidth();
    int x = FScrollX;
    // Example: an area of 100, a caret at 150 and a scroll of 0 give a new scroll of 51, which
    // puts the caret in the last column.
    if (caret - x > area - 1) x = caret - area + 1;
    if (caret < x) x = caret;
    // This is the same clamp as in SetScrollX, but without a repaint; callers repaint.
    FScrollX = x <= 0 ? 0 : std::clamp(x, 0, std::max(0, WidestLine() + 1 - area));
}

TPoint TCustomEdit::CaretPoint() const {
    const int line = LineOfPosition(FCaret);
    const TEditLine& l = VisualLines()[static_cast<size_t>(line)];
    return Point(LineLeft(line) + TextWidth(DisplayText().mid(l.Start, FCaret - l.Start)),
                 TextTop() + (line - FTopLine) * LineHeight());
}

int TCustomEdit::PositionInLine(int line, int x) const {
    const auto& lines = VisualLines();
    const TEditLine& l = lines[static_cast<size_t>(line)];
    const QString text = DisplayText().mid(l.Start, l.Length);
    // The first boundary at or right of x, then whichever neighbour is nearer.
    int lo = 0, hi = l.Length;
    // A binary search over prefix widths finds the first boundary whose prefix reaches x.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (TextWidth(text.left(mid)) < x) lo = mid + 1;
        else hi = mid;
    }
    int k = lo;
    // Example: prefixes 10 and 18 wide and x at 13 give 13 - 10 < 18 - 13, so the earlier boundary
    // wins.
    if (k > 0 && x - TextWidth(text.left(k - 1)) < TextWidth(text.left(k)) - x) --k;
    // The end of a word broken across lines shows at the start of the next one.
    if (k == l.Length && l.Start + l.Length == l.Next && line + 1 < static_cast<int>(lines.size()) && k > 0) --k;
    return l.Start + k;
}

int TCustomEdit::PositionAt(TPoint p) const {
    int line = 0;
    if (IsMultiLine()) {
        const int dy = p.Y - TextTop(), h = LineHeight();
        // The division rounds down for points above the text, so they reach the lines scrolled out
        // above.
        line = FTopLine + (dy >= 0 ? dy / h : (dy - h + 1) / h);
        line = std::clamp(line, 0, static_cast<int>(VisualLines().size()) - 1);
    }
    return PositionInLine(line, p.X - LineLeft(line));
}

// --- painting

bool TCustomEdit::ShowsSelection() const { return Focused() || !HideSelection(); }

// A disabled edit shows the button face colour instead of its own.
TColor TCustomEdit::BackgroundColor() const { return Enabled() ? Color() : clBtnFace; }

void TCustomEdit::PaintWindow(TCanvas& canvas) {
    canvas.Brush()->SetColor(BackgroundColor());
    canvas.Brush()->SetStyle(bsSolid);
    canvas.FillRect(ClientRect());
    PaintText(canvas);
}

void TCustomEdit::PaintText(TCanvas& canvas) {
    const TRect area = EditRect();
    canvas.SaveState();
    canvas.IntersectClipRect(area);
    const QString display = DisplayText();
    const auto& lines = VisualLines();
    const int h = LineHeight(), top = TextTop();
    const TColor textColor = Enabled() ? Font()->Color() : clGrayText;
    const bool selection = ShowsSelection() && SelLength() > 0;
    const int s0 = SelStart(), s1 = SelStart() + SelLength();
    for (int i = FTopLine; i < static_cast<int>(lines.size()); ++i) {
        const int y = top + (i - FTopLine) * h;
        if (y >= area.Bottom) break;
        const TEditLine& l = lines[static_cast<size_t>(i)];
        const QString text = display.mid(l.Start, l.Length);
        const int x = LineLeft(i);
        canvas.Brush()->SetStyle(bsClear);
        canvas.Font()->SetColor(textColor);
        // Each line is drawn in the text colour first; its selected part is then drawn again over
        // the highlight.
        canvas.TextOut(x, y, text);
        // The selection is cut to this line's range, so each line highlights only its own part.
        const int a = std::max(s0, l.Start), b = std::min(s1, l.Start + l.Length);
        if (selection && a < b) {
            const int x1 = x + TextWidth(text.left(a - l.Start));
            const int x2 = x + TextWidth(text.left(b - l.Start));
            canvas.Brush()->SetColor(clHighlight);
            canvas.Brush()->SetStyle(bsSolid);
            canvas.FillRect(Rect(x1, y, x2, y + h));
            canvas.Brush()->SetStyle(bsClear);
            canvas.Font()->SetColor(clHighlightText);
            canvas.TextOut(x1, y, text.mid(a - l.Start, b - a));
        }
    }
    if (Focused() && Enabled() && !FCaretHidden) {
        const TPoint c = CaretPoint();
        canvas.Brush()->SetColor(clWindowText);
        canvas.Brush()->SetStyle(bsSolid);
        // The caret is one pixel wide and one line high.
        canvas.FillRect(Rect(c.X, c.Y, c.X + 1, c.Y + h));
    }
    canvas.RestoreState();
}

// ================================================================ TCustomMemo

namespace {

// Every line break as "\r\n".
QString NormalizeBreaks(const QString& text) {
    // Example: "a\rb\nc" becomes "a\r\nb\r\nc"; text with no breaks is returned unchanged.
    if (!text.contains(u'\r') && !text.contains(u'\n')) return text;
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

}  // namespace

TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner), FLines(std::make_unique<TStringList>()) {
    SetBounds(Left(), Top(), 185, 89);
    FLines->OnChange = [this](TObject*) {
        // FSyncingLines stops the round trip: while it is set, TextChanged does not split the text
        // again, and a Lines change made from the text does not rebuild it.
        if (FSyncingLines) return;
        // The lines are already what the text will say: no need to split it again.
        FSyncingLines = true;
        try {
            LinesChanged();
        } catch (...) {
            FSyncingLines = false;
            throw;
        }
        FSyncingLines = false;
    };
}

void TCustomMemo::LinesChanged() {
    // Each line is followed by a line break; the lines before the first that changed keep
    // their text, so a log that grows line by line costs each line, not the whole text.
    const int first =
        FLineStarts.empty() ? 0 : std::clamp(FLines->ChangedFrom(), 0, static_cast<int>(FLineStarts.size()) - 1);
    FLineStarts.resize(static_cast<size_t>(first) + 1);
    const int from = FLineStarts.back();
    int end = from;
    QString tail;
    for (int i = first; i < FLines->Count(); ++i) {
        tail += AdjustText(FLines->Strings(i));
        tail += QStringLiteral("\r\n");
        end = static_cast<int>(tail.size()) + from;
        FLineStarts.push_back(end);
    }
    // A change from the first line replaces the whole text as a change by code; any later line
    // rewrites only the tail.
    if (first == 0) SetText(tail);
    else SetTextEnd(from, tail);
    if (GetTextLen() != end) FLineStarts.clear();  // the text is not what the lines make
}

// The callback is cleared so that the list can no longer reach the memo while it is destroyed.
TCustomMemo::~TCustomMemo() { FLines->OnChange = nullptr; }

void TCustomMemo::SetLines(const TStringList* lines) {
    // A null list is ignored.
    if (lines) FLines->Assign(lines);
}

void TCustomMemo::TextChanged(bool byUser) {
    (void)byUser;
    if (FSyncingLines) return;
    // When the text was changed directly, the line starts are no longer known, and Lines is split
    // again from Text.
    FLineStarts.clear();
    FSyncingLines = true;
    try {
        FLines->SetText(Text());
    } catch (...) {
        FSyncingLines = false;
        throw;
    }
    FSyncingLines = false;
}

QString TCustomMemo::AdjustText(const QString& text) const { return NormalizeBreaks(TCustomEdit::AdjustText(text)); }

QString TCustomMemo::AdjustInsertion(const QString& text) const {
    // A memo keeps breaks, tabs and control characters in pasted text, and only makes every break
    // CRLF.
    return NormalizeBreaks(TCustomEdit::AdjustText(text));
}

void TCustomMemo::SetWordWrap(bool on) {
    if (on == FWordWrap) return;
    FWordWrap = on;
    // The horizontal scroll goes home, since wrapping changes the widths the scroll range depends
    // on.
    SetScrollX(0);
    LayoutChanged();
    ScrollCaretIntoView();
}

void TCustomMemo::SetScrollBars(TScrollStyle bars) {
    if (bars == FScrollBars) return;
    FScrollBars = bars;
    LayoutChanged();
    ScrollCaretIntoView();
}

void TCustomMemo::SetAlignment(TAlignment alignment) {
    if (alignment == FAlignment) return;
    FAlignment = alignment;
    Invalidate();
}

// A horizontal scroll bar turns word wrap off.
bool TCustomMemo::Wraps() const { return FWordWrap && !HasHorizontalBar(); }

TRect TCustomMemo::BorderInsets() const {
    TRect in = TCustomEdit::BorderInsets();
    // The bars sit in the border insets, outside the client area.
    if (HasVerticalBar()) in.Right += ScrollBarSize;
    if (HasHorizontalBar()) in.Bottom += ScrollBarSize;
    return in;
}

void TCustomMemo::BuildLines(std::vector<TEditLine>& lines) const { WrapLines(lines, Wraps()); }

void TCustomMemo::BuildLinesFrom(std::vector<TEditLine>& lines, int from) const { WrapLines(lines, Wraps(), from); }

TPoint TCustomMemo::CaretPos() const {
    const QString text = Text();
    const int caret = CaretIndex();
    int line = 0, lineStart = 0;
    // The row counts the \n characters before the caret; the column is counted in UTF-16 units
    // from just after the last one.
    for (int i = static_cast<int>(text.indexOf(u'\n')); i >= 0 && i < caret; i = static_cast<int>(text.indexOf(u'\n', i + 1))) {
        ++line;
        lineStart = i + 1;
    }
    return Point(caret - lineStart, line);
}

void TCustomMemo::SetCaretPos(TPoint p) {
    const QString text = Text();
    int start = 0;
    for (int line = 0; line < p.Y; ++line) {
        const int lf = static_cast<int>(text.indexOf(u'\n', start));
        if (lf < 0) break;
        start = lf + 1;
    }
    // A line ends at its \r, and the column is clamped to it; a row past the last line stays on
    // the last line.
    int end = static_cast<int>(text.indexOf(u'\r', start));
    if (end < 0) end = static_cast<int>(text.size());
    MoveCaret(start + std::clamp(p.X, 0, end - start), false);
}

void TCustomMemo::MoveLines(int delta, bool extend) {
    const int line = LineOfPosition(CaretIndex());
    const int target = std::clamp(line + delta, 0, static_cast<int>(VisualLines().size()) - 1);
    if (target == line) return;
    // The goal column is kept across vertical moves, so passing through short lines returns to it;
    // it is set again after MoveCaret, which clears it.
    const int goal = FGoalX >= 0 ? FGoalX : CaretPoint().X - LineLeft(line);
    MoveCaret(PositionInLine(target, goal), extend);
    FGoalX = goal;
}

bool TCustomMemo::EditKeyDown(unsigned short key, TShiftState shift) {
    const bool extend = shift & ssShift;
    if (!(shift & ssAlt)) {
        const int page = VisibleLineCount();
        switch (key) {
        case VK_UP: MoveLines(-1, extend); return true;
        case VK_DOWN: MoveLines(1, extend); return true;
        case VK_PRIOR:
            // Page keys scroll the view first, then move the caret by the same number of lines.
            SetTopLine(TopLine() - page);
            MoveLines(-page, extend);
            return true;
        case VK_NEXT:
            SetTopLine(TopLine() + page);
            MoveLines(page, extend);
            return true;
        default: break;
        }
    }
    return TCustomEdit::EditKeyDown(key, shift);
}

void TCustomMemo::EditChar(QChar ch) {
    switch (ch.unicode()) {
    case u'\r':
        // Return breaks the line only with WantReturns or while Ctrl is held.
        if (FWantReturns || GetKeyState(VK_CONTROL) < 0) TypeText(QStringLiteral("\r\n"));
        return;
    case u'\n':
        TypeText(QStringLiteral("\r\n"));
        return;
    case u'\t':
        // Without WantTabs, a tab is dropped.
        if (FWantTabs) TypeText(QStringLiteral("\t"));
        return;
    // A memo ignores Escape without the sound that the single-line edit makes.
    case 27:
        return;
    default:
        TCustomEdit::EditChar(ch);
    }
}

TFrameScrollBar TCustomMemo::VerticalBar() const {
    TFrameScrollBar bar;
    if (!HasVerticalBar()) return bar;
    const int visible = VisibleLineCount();
    // The vertical bar lies just right of the client area, in the insets.
    bar.Bounds = Rect(ClientWidth(), 0, ClientWidth() + ScrollBarSize, ClientHeight());
    bar.Position = TopLine();
    bar.Max = std::max(0, static_cast<int>(VisualLines().size()) - visible);
    bar.Page = visible;
    return bar;
}

TFrameScrollBar TCustomMemo::HorizontalBar() const {
    TFrameScrollBar bar;
    if (!HasHorizontalBar()) return bar;
    bar.Vertical = false;
    bar.Bounds = Rect(0, ClientHeight(), ClientWidth(), ClientHeight() + ScrollBarSize);
    bar.Position = ScrollX();
    bar.Max = std::max(0, WidestLine() + 1 - TextAreaWidth());
    bar.Page = TextAreaWidth();
    return bar;
}

void TCustomMemo::Scroll(bool vertical, int code) {
    // A horizontal line step is the font's average character width; a vertical one is a line.
    const int line = vertical ? 1 : std::max(1, QFontMetrics(EditFont()).averageCharWidth());
    const int page = vertical ? VisibleLineCount() : TextAreaWidth();
    const int current = vertical ? TopLine() : ScrollX();
    int target = current;
    switch (code) {
    case SB_LINEUP: target -= line; break;
    case SB_LINEDOWN: target += line; break;
    case SB_PAGEUP: target -= page; break;
    case SB_PAGEDOWN: target += page; break;
    case SB_TOP: target = 0; break;
    // Bottom asks for a huge position that the setters clamp to the end.
    case SB_BOTTOM: target = 1 << 24; break;
    default: return;
    }
    if (vertical) SetTopLine(target);
    else SetScrollX(target);
}

bool TCustomMemo::ScrollBarMouse(TMessage& m) {
    return FBarMouse.Mouse(
        m, ClientRect(), {VerticalBar(), HorizontalBar()}, [this](bool vertical, int code) { Scroll(vertical, code); },
        [this](bool vertical, int position) {
            if (vertical) SetTopLine(position);
            else SetScrollX(position);
        });
}

void TCustomMemo::DefaultHandler(TMessage& m) {
    switch (m.Msg) {
    case WM_GETDLGCODE:
        TCustomEdit::DefaultHandler(m);
        m.Result |= LineDlgCode(FWantReturns, FWantTabs);
        return;
    case WM_VSCROLL:
    case WM_HSCROLL: {
        // The low word holds the scroll code and the high word the thumb position.
        const int code = static_cast<int>(m.WParam & 0xFFFF);
        const bool vertical = m.Msg == WM_VSCROLL;
        if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) {
            const int position = static_cast<int>((m.WParam >> 16) & 0xFFFF);
            if (vertical) SetTopLine(position);
            else SetScrollX(position);
        } else {
            Scroll(vertical, code);
        }
        return;
    }
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_MOUSEMOVE: case WM_LBUTTONUP:
        // A mouse message taken by a scroll bar goes no further; any other one reaches the edit's
        // selection handling.
        if (ScrollBarMouse(m)) return;
        break;
    case WM_MOUSEWHEEL:
        // Each WHEEL_DELTA of wheel movement scrolls WHEEL_SCROLL_LINES lines, and a positive
        // delta scrolls toward the top.
        SetTopLine(TopLine() - HiWordSigned(m.WParam) * WHEEL_SCROLL_LINES / WHEEL_DELTA);
        m.Result = 1;
        return;
    default:
        break;
    }
    TCustomEdit::DefaultHandler(m);
}

void TCustomMemo::PaintNonClient(TCanvas& canvas) {
    TCustomEdit::PaintNonClient(canvas);
    if (FScrollBars == ssNone) return;
    const TRect in = BorderInsets();
    canvas.SaveState();
    // The bars' bounds are in client coordinates, so the origin moves by the insets to draw them
    // in the window.
    canvas.MoveOrigin(in.Left, in.Top);
    VerticalBar().Paint(canvas);
    HorizontalBar().Paint(canvas);
    if (FScrollBars == ssBoth) {
        canvas.Brush()->SetColor(clBtnFace);
        canvas.Brush()->SetStyle(bsSolid);
        // With both bars, the corner square between them is filled.
        canvas.FillRect(Rect(ClientWidth(), ClientHeight(), ClientWidth() + ScrollBarSize, ClientHeight() + ScrollBarSize));
    }
    canvas.RestoreState();
}
