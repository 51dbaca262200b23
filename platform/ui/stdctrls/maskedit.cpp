/*
 * Turns an edit mask into one position per mask character and checks typed text against those
 * positions. KeyPress refuses any keystroke that would leave text no longer fitting the positions
 * so far. On exit, ValidateEdit also requires every required position past the text's end to be
 * filled. The text present on entry is kept so that Escape can put it back.
 */
#include "maskedit.h"

#include "platform/ui/window/beep.h"

TCustomMaskEdit::TCustomMaskEdit(TComponent* owner) : TCustomEdit(owner) {}

TCustomMaskEdit::~TCustomMaskEdit() = default;

void TCustomMaskEdit::SetEditMask(const QString& mask) {
    if (mask == FEditMask) return;
    FEditMask = mask;
    FMask.clear();
    for (qsizetype i = 0; i < mask.size() && mask[i] != u';'; ++i) {
        const QChar c = mask[i];
        TPosition p;
        switch (c.unicode()) {
        case u'<': case u'>': case u'!': continue;
        case u'0': case u'L': case u'A': case u'C': p.Kind = c; p.Required = true; break;
        case u'9': case u'#': case u'l': case u'a': case u'c': p.Kind = c; break;
        case u'\\':
            // A backslash at the very end of the mask adds no position.
            if (++i >= mask.size()) continue;
            p.Literal = mask[i];
            break;
        default: p.Literal = c; break;
        }
        FMask.push_back(p);
    }
    Invalidate();
}

bool TCustomMaskEdit::Fits(const TPosition& position, QChar c) {
    // A literal's Kind is null and lowers to 0, and lowering lets required and optional kinds
    // share a case, e.g. 'L' and 'l' both test for a letter while 'C' and 'c' reach the default.
    switch (position.Kind.toLower().unicode()) {
    case 0: return c == position.Literal;
    case u'0': case u'9': return c.isDigit();
    case u'#': return c.isDigit() || c == u'+' || c == u'-';
    case u'l': return c.isLetter();
    case u'a': return c.isLetterOrNumber();
    default: return true;
    }
}

bool TCustomMaskEdit::FitsPrefix(const QString& text) const {
    // A text longer than the mask never fits, e.g. a three-position mask refuses any fourth
    // character.
    if (text.size() > static_cast<qsizetype>(FMask.size())) return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!Fits(FMask[static_cast<size_t>(i)], text[i])) return false;
    return true;
}

bool TCustomMaskEdit::FitsMask(const QString& text) const {
    if (!IsMasked()) return true;
    if (!FitsPrefix(text)) return false;
    // Every position past the text's end must be optional: with mask "00-9", text "12-" passes
    // while "1" fails on the second '0'.
    for (size_t i = static_cast<size_t>(text.size()); i < FMask.size(); ++i)
        if (FMask[i].Required) return false;
    return true;
}

void TCustomMaskEdit::ValidateError() {
    MessageBeep(0);
    throw EDBEditError(QString::fromLatin1(SMaskEditErr));
}

void TCustomMaskEdit::ValidateEdit() {
    if (!FitsMask(EditText())) ValidateError();
}

void TCustomMaskEdit::Reset() {
    if (!Modified()) return;
    SetEditText(FOldValue);
    SetModified(false);
}

void TCustomMaskEdit::KeyPress(QChar& key) {
    TCustomEdit::KeyPress(key);
    if (!IsMasked() || key.isNull()) return;
    // Escape restores the entry text, selects it and swallows the key.
    if (key.unicode() == 27) {
        Reset();
        SelectAll();
        key = QChar();
        return;
    }
    // Other control characters, such as backspace, pass unchecked.
    if (key.unicode() < 32) return;
    const QString text = Text();
    // The text the key would produce by replacing the selection, e.g. text "12" with one character
    // selected at 1 and key '5' gives "15".
    const QString after = text.left(SelStart()) + key + text.mid(SelStart() + SelLength());
    if (!EditCanModify() || !FitsPrefix(after)) {
        MessageBeep(0);
        key = QChar();
    }
}

void TCustomMaskEdit::Dispatch(TMessage& m) {
    switch (m.Msg) {
    case CM_ENTER:
        // Kept for Reset, which restores it only when the text was modified.
        FOldValue = EditText();
        break;
    case CM_EXIT:
        if (IsMasked() && Modified()) {
            try {
                ValidateEdit();
            } catch (...) {
                // The form keeps the focus here when the exit raises.
                SelectAll();
                // Rethrowing also skips the base Dispatch for this exit.
                throw;
            }
        }
        break;
    default:
        break;
    }
    TCustomEdit::Dispatch(m);
}
