#pragma once
// Text-entry controls of our own window model: the single-line edit and the memo. The editing
// itself (caret, selection, typing, clipboard, one level of undo) happens in the DefaultHandler,
// after the KeyDown/KeyPress events, as a native edit control's would. The data-aware,
// picture-mask and combo-box edits build on the same virtual pieces, and the rich edit on the
// part every text control shares (TCustomTextControl).

#include "platform/rtl/classes.h"
#include "platform/ui/window/controls.h"
#include "platform/ui/window/framescrollbar.h"
#include "platform/ui/window/sysmetrics.h"

#include <QFont>
#include <memory>
#include <optional>
#include <vector>

// Horizontal alignment of text. The data layer's fields declare the same type with the same
// three values; declaring it opaque here lets both headers meet in one unit.

enum class TBorderStyle { bsNone, bsSingle };
using enum TBorderStyle;
enum class TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
using enum TEditCharCase;
enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
using enum TScrollStyle;

// What every control one types text into shares, however it keeps the text: being read-only,
// modified, hiding its selection and having a border; the undo and clipboard requests; and the
// native handling of keys, characters and clicks after the KeyDown/KeyPress events (a click
// places the caret, a drag selects, a double click takes a word).
class TCustomTextControl : public TWinControl {
    RTL_CLASS(TCustomTextControl, TWinControl)
public:
    explicit TCustomTextControl(TComponent* owner = nullptr);

    // --- selection: positions count characters of the text; the anchor stays put while the
    // caret end moves
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    virtual int CaretIndex() const = 0;
    virtual void SetSelection(int anchor, int caret) = 0;
    void SelectAll();
    virtual int GetTextLen() const = 0;

    // Refuses edits from the keyboard and the clipboard; selection and copying still work.
    bool ReadOnly() const { return FReadOnly; }
    // Set by every edit the user makes; text set from code clears it.
    bool Modified() const { return FModified; }
    void SetModified(bool on) { FModified = on; }
    // The selection is drawn only while focused.
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool on);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle style);

    // The text position nearest a client point.
    virtual int PositionAt(TPoint p) const = 0;

    // --- undo and the clipboard, as the messages the control answers
    void Undo();
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();
    void ClearSelection();

    // After every change of the text.
    TNotifyEvent OnChange;

    // A key whose native handling changes the text: Delete (Shift: cut), Shift+Insert and
    // Ctrl+V, X, Z. A control bound to data puts its record into edit before letting one through.
    static bool ChangesText(unsigned short key, TShiftState shift);

    TRect BorderInsets() const override;
    void Dispatch(TMessage& message) override;
    void DefaultHandler(TMessage& message) override;

protected:
    // How a message of the shared handling went: none of it, handled, or handled with the
    // caret or the selection perhaps moved.
    enum class TTextMessage { tmOther, tmHandled, tmMoved };
    TTextMessage TextMessage(TMessage& message);
    // What a control of many lines asks of the keyboard besides (WM_GETDLGCODE): Enter, and Tab,
    // when it wants them.
    static unsigned LineDlgCode(bool wantReturns, bool wantTabs);

    // The end of the selection that stays put.
    virtual int SelAnchor() const = 0;

    virtual void Change();
    // An edit the user asks for may go ahead: refused with the warning sound when read-only.
    virtual bool EditAllowed();
    // The native handling of a key that the KeyDown event let through; true when it was ours.
    virtual bool EditKeyDown(unsigned short key, TShiftState shift) = 0;
    // The clipboard and undo keys every text control shares: Delete (Shift: cut), Ctrl+Insert,
    // Shift+Insert and Ctrl+A, C, X, V, Z. An edit goes ahead only when EditAllowed says so.
    // True when the key was one of them.
    bool ClipboardKey(unsigned short key, TShiftState shift, const std::function<void()>& deleteForward);
    // The native handling of a character that the KeyPress event let through.
    virtual void EditChar(QChar ch) = 0;
    // A character beyond the basic plane, both its UTF-16 units together: never one alone.
    virtual void EditWideChar(const QString& character) = 0;
    // Moves the caret, extending the selection from the anchor.
    virtual void MoveCaret(int position, bool extend) = 0;
    // The word at a position, or the blanks there.
    virtual void SelectWordAt(int position) = 0;
    // The selection as the desktop's plain text (lines ended by "\n" alone), for the clipboard
    // and the primary selection; empty where it may not be copied.
    virtual QString PrimaryText() const = 0;
    // True while the paste message takes the desktop's primary selection instead of the
    // clipboard (the middle button's paste).
    bool PastingSelection() const { return FPastingSelection; }
    // What the undo and clipboard messages do.
    virtual void DoUndo() = 0;
    virtual void DoCut() = 0;
    virtual void DoCopy() = 0;
    virtual void DoPaste() = 0;
    virtual void DoClear() = 0;
    // The border style changed, and with it the room for the text.
    virtual void BorderChanged() = 0;
    void PaintNonClient(TCanvas& canvas) override;

    bool FReadOnly = false;
    bool FModified = false;

private:
    // The desktop's way with a selection: one the user makes is offered as the primary
    // selection, and the middle button pastes that at the point clicked.
    void OfferSelection();
    void PasteSelectionAt(TPoint p);

    bool FHideSelection = true;
    TBorderStyle FBorderStyle = bsSingle;
    bool FMouseSelecting = false;
    bool FPastingSelection = false;
    QChar FHighSurrogate;  // the first unit of a character beyond the basic plane, until the second
};

class TCustomEdit : public TCustomTextControl {
    RTL_CLASS(TCustomEdit, TCustomTextControl)
public:
    explicit TCustomEdit(TComponent* owner = nullptr);
    ~TCustomEdit() override;

    // --- selection: positions index Text()
    QString SelText() const;
    // Replaces the selection as typing does: undoable, sets Modified, fires OnChange, and
    // MaxLength holds.
    void SetSelText(const QString& text);
    int CaretIndex() const override { return FCaret; }
    // A mask edit puts the caret at either end.
    void SetSelection(int anchor, int caret) override;
    void Clear();
    int GetTextLen() const override { return static_cast<int>(Text().size()); }

    // --- behaviour
    // 0: no limit. Typing or pasting past it is refused; text set from code is not cut.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int length);
    void SetReadOnly(bool on);
    // Selects the whole text when the control is entered other than by a mouse click.
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool on) { FAutoSelect = on; }
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase charCase);
    // Shown in place of each character when not null; the text cannot be copied then.
    QChar PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(QChar c);

    // --- undo: one level, undoing again redoes
    bool CanUndo() const { return FUndo.has_value(); }
    void ClearUndo();

    // --- geometry of the text, client coordinates
    // Pixels of text scrolled out at the left.
    int ScrollX() const { return FScrollX; }
    // The top of the caret line at the caret's position.
    TPoint CaretPoint() const;
    int PositionAt(TPoint p) const override;
    // The caret shows while the edit has the focus; hidden, it stays hidden until shown again
    // or until the edit takes the focus anew (as the desktop makes a new caret then).
    void HideCaret();
    void ShowCaret();
    bool CaretHidden() const { return FCaretHidden; }

    void Dispatch(TMessage& message) override;

protected:
    // A visual line: characters [Start, Start + Length) are shown; the next line starts at Next
    // (after a line break, after the spaces a wrap swallowed, or right away).
    struct TEditLine {
        int Start = 0;
        int Length = 0;
        int Next = 0;
    };

    int SelAnchor() const override { return FAnchor; }
    // Every text change, after the caret and the lines followed it; byUser is false for text
    // set from code.
    virtual void TextChanged(bool byUser) { (void)byUser; }
    // The whole text as set from code, as this control keeps it (letter case, line breaks).
    virtual QString AdjustText(const QString& text) const;
    // A piece about to be typed or pasted, as this control takes it.
    virtual QString AdjustInsertion(const QString& text) const;
    // Where the text is laid out, client coordinates.
    virtual TRect EditRect() const;
    virtual bool IsMultiLine() const { return false; }
    virtual TAlignment TextAlignment() const { return taLeftJustify; }
    // Splits the display text into visual lines: one for a single-line edit.
    virtual void BuildLines(std::vector<TEditLine>& lines) const;
    // The text's paragraphs (ended by CR LF) as lines and, with wrap, broken between words to
    // fit the text area: what a multi-line edit shows. From a paragraph start on, appended to
    // the lines of the paragraphs before it.
    void WrapLines(std::vector<TEditLine>& lines, bool wrap, int from = 0) const;
    // A word wider than the line breaks between letters (a memo's way); else it stays whole on
    // its line, which scrolls sideways.
    virtual bool BreaksLongWords() const { return true; }
    // Lays out the text from a paragraph start on, after the lines before it, which stay; by
    // default the whole text again.
    virtual void BuildLinesFrom(std::vector<TEditLine>& lines, int from) const;
    // Text set from code that keeps its first `from` characters (a paragraph start) and puts
    // `tail`, already as AdjustText makes it, in place of the rest: only the lines from there
    // on are laid out again, so a long text grows at the cost of what is added.
    void SetTextEnd(int from, const QString& tail);
    bool EditKeyDown(unsigned short key, TShiftState shift) override;
    void EditChar(QChar ch) override;
    void EditWideChar(const QString& character) override { TypeText(character); }
    // Replaces the selection with text (pasting, SetSelText); false when MaxLength cut it short.
    virtual bool InsertText(const QString& text);
    // Types text at the caret as keys do: refused with the warning sound when read-only or past
    // MaxLength; characters typed one after another make one undo step.
    void TypeText(const QString& text);
    // Scrolls the caret into view too.
    void MoveCaret(int position, bool extend) override;

    void DoEnter() override;
    void Resize() override;
    void PaintWindow(TCanvas& canvas) override;
    void BorderChanged() override;
    // Draws the visible lines, the selection and the caret inside EditRect.
    void PaintText(TCanvas& canvas);

    // --- layout shared with the memo and the combo box
    QString DisplayText() const;
    const std::vector<TEditLine>& VisualLines() const;
    void LayoutChanged();
    QFont EditFont() const;
    int LineHeight() const;
    int TextWidth(const QString& text) const;
    int LineOfPosition(int position) const;
    // Left edge of a line's first character, client coordinates (alignment and scrolling).
    int LineLeft(int line) const;
    // Top of the first visible line, client coordinates.
    int TextTop() const;
    // Width available to a line.
    int TextAreaWidth() const;
    int TopLine() const { return FTopLine; }
    void SetTopLine(int line);
    void SetScrollX(int x);
    int VisibleLineCount() const;
    int WidestLine() const;
    void ScrollCaretIntoView();
    // The text position in a line nearest an x offset from the line's left edge.
    int PositionInLine(int line, int x) const;
    int PrevPosition(int position) const;
    int NextPosition(int position) const;
    int WordLeft(int position) const;
    int WordRight(int position) const;
    bool ShowsSelection() const;
    TColor BackgroundColor() const;

    // Text set from code fires OnChange (a combo box sets its own text silently).
    bool FChangeOnSetText = true;

private:
    struct TUndoState {
        QString Text;
        int Anchor = 0;
        int Caret = 0;
    };

    void ReplaceRange(int start, int end, const QString& text, bool newUndoStep);
    void SetUserText(const QString& text);
    void HandleTextChanged();
    void SelectWordAt(int position) override;
    void DeleteBack();
    void DeleteForward();
    QString PrimaryText() const override;
    void DoUndo() override;
    void DoCut() override;
    void DoCopy() override;
    void DoPaste() override;
    void DoClear() override;
    int ClampPosition(int position) const;

    int FAnchor = 0;
    int FCaret = 0;
    int FMaxLength = 0;
    bool FAutoSelect = true;
    TEditCharCase FCharCase = ecNormal;
    QChar FPasswordChar;
    std::optional<TUndoState> FUndo;
    int FTypingEnd = -1;  // where the run of typed characters that shares one undo step ends
    bool FUserEdit = false;
    bool FCaretHidden = false;
    int FScrollX = 0;
    int FTopLine = 0;
    mutable std::vector<TEditLine> FVisual;
    mutable bool FLinesValid = false;
    // The widest of the visual lines up to each one, for those measured so far.
    mutable std::vector<int> FWidestUpTo;
    int FTextEndFrom = -1;  // while SetTextEnd's notice goes round: where the new text starts
    mutable std::optional<QFont> FFontCache;

protected:
    // The caret's x offset kept across Up and Down (the memo's); -1 when none.
    int FGoalX = -1;
};

class TEdit : public TCustomEdit {
    RTL_CLASS(TEdit, TCustomEdit)
public:
    using TCustomEdit::TCustomEdit;
};

class TCustomMemo : public TCustomEdit {
    RTL_CLASS(TCustomMemo, TCustomEdit)
public:
    explicit TCustomMemo(TComponent* owner = nullptr);
    ~TCustomMemo() override;

    // The text's lines (its paragraphs; wrapping is only how they are shown), kept in step with
    // the text both ways.
    TStringList* Lines() const { return FLines.get(); }
    void SetLines(const TStringList* lines);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool on);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle bars);
    // Enter makes a new line (otherwise it is left to the form; Ctrl+Enter still does).
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool on) { FWantReturns = on; }
    bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool on) { FWantTabs = on; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment);
    // Column and line (of Lines) of the caret.
    TPoint CaretPos() const;
    void SetCaretPos(TPoint p);
    // The first visible visual line.
    int TopVisibleLine() const { return TopLine(); }

    TRect BorderInsets() const override;
    void DefaultHandler(TMessage& message) override;

protected:
    bool IsMultiLine() const override { return true; }
    TAlignment TextAlignment() const override { return FAlignment; }
    QString AdjustText(const QString& text) const override;
    QString AdjustInsertion(const QString& text) const override;
    void BuildLines(std::vector<TEditLine>& lines) const override;
    bool EditKeyDown(unsigned short key, TShiftState shift) override;
    void EditChar(QChar ch) override;
    void TextChanged(bool byUser) override;
    void PaintNonClient(TCanvas& canvas) override;
    void BuildLinesFrom(std::vector<TEditLine>& lines, int from) const override;

private:
    // The text follows the lines: only from the first line that changed.
    void LinesChanged();
    bool Wraps() const;
    bool HasVerticalBar() const { return FScrollBars == ssVertical || FScrollBars == ssBoth; }
    bool HasHorizontalBar() const { return FScrollBars == ssHorizontal || FScrollBars == ssBoth; }
    TFrameScrollBar VerticalBar() const;
    TFrameScrollBar HorizontalBar() const;
    void MoveLines(int delta, bool extend);
    void Scroll(bool vertical, int code);
    bool ScrollBarMouse(TMessage& m);

    std::unique_ptr<TStringList> FLines;
    bool FSyncingLines = false;
    // Where each line starts in the text, and the text's end, while the text is made of the
    // lines; empty otherwise.
    std::vector<int> FLineStarts;
    bool FWordWrap = true;
    TScrollStyle FScrollBars = ssNone;
    bool FWantReturns = true;
    bool FWantTabs = false;
    TAlignment FAlignment = taLeftJustify;
    TFrameScrollMouse FBarMouse;
};

class TMemo : public TCustomMemo {
    RTL_CLASS(TMemo, TCustomMemo)
public:
    using TCustomMemo::TCustomMemo;
};
