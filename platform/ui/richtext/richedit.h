#pragma once
// The rich-edit control of our window model: formatted text held in a QTextDocument, which
// lays it out and draws it; caret, selection, keys, mouse, scrolling, undo and the clipboard
// are ours, as a native rich edit's are. Character and paragraph formats are read and set
// through format requests on the selection (sizes and indents in twips), the text is loaded and
// saved as rich text (rtf.h) unless PlainText is on, and TRichTextPages lays it out page by
// page for a printer's painter.
//
// Positions count characters of the document, a paragraph break as one.

#include "platform/rtl/classes.h"
#include "platform/ui/stdctrls/edit.h"
#include "platform/ui/window/controls.h"

#include <QSizeF>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QTextDocument;
class QTextCursor;

enum TSearchType : unsigned { stWholeWord = 1u, stMatchCase = 2u };
using TSearchTypes = unsigned;

// What a character-format request sets.
enum TCharFormatMask : unsigned {
    cfmBold = 1u, cfmItalic = 2u, cfmUnderline = 4u, cfmStrikeOut = 8u, cfmFace = 16u, cfmSize = 32u,
    cfmColor = 64u, cfmCharSet = 128u,
    cfmEffects = cfmBold | cfmItalic | cfmUnderline | cfmStrikeOut,
    cfmAll = 255u,
};

struct TCharFormat {
    unsigned Mask = 0;
    TFontStyles Effects = 0;
    int Height = 0;            // twips (points x 20)
    TColor Color = clDefault;  // clDefault: the control's text colour
    QString FaceName;
    int CharSet = 1;           // DEFAULT_CHARSET
    TFontPitch Pitch = fpDefault;
};

enum class TNumberingStyle { nsNone, nsBullet };
using enum TNumberingStyle;

// What a paragraph-format request sets.
enum TParaFormatMask : unsigned {
    pfmAlignment = 1u, pfmLeftIndent = 2u, pfmRightIndent = 4u, pfmFirstIndent = 8u, pfmNumbering = 16u,
    pfmTabStops = 32u, pfmAll = 63u,
};

struct TParaFormat {
    unsigned Mask = 0;
    TAlignment Alignment = TAlignment::taLeftJustify;
    int LeftIndent = 0;   // twips, every line
    int RightIndent = 0;  // twips
    int FirstIndent = 0;  // twips, the first line against the others
    TNumberingStyle Numbering = nsNone;
    std::vector<int> TabStops;  // twips; set in ascending order, the smallest MaxTabStops
};

constexpr int MaxTabStops = 32;

class TCustomRichEdit : public TCustomTextControl {
    RTL_CLASS(TCustomRichEdit, TCustomTextControl)
public:
    explicit TCustomRichEdit(TComponent* owner = nullptr);
    ~TCustomRichEdit() override;

    // --- the text
    // The plain text, paragraphs ended by "\r\n". Setting it replaces the whole text, clears the
    // formatting, the undo history and Modified.
    void SetText(const QString& text);
    int GetTextLen() const override;
    // Rich text (or plain text with PlainText, or when the data is not rich text) replaces the
    // whole text; ERichTextError for a damaged rich text leaves the old one in place.
    void LoadFromBytes(const QByteArray& data);
    void LoadFromText(const QString& text);
    // The text as rich text, or as plain UTF-8 text with PlainText.
    QByteArray SaveToBytes() const;
    QString SaveToText() const;
    void Clear() { SetText(QString()); }
    const QTextDocument& Document() const { return *FDoc; }

    // --- selection
    QString SelText() const;
    // Replaces the selection in the caret's format, undoably; the caret goes after it.
    void SetSelText(const QString& text);
    void SetSelection(int anchor, int caret) override;
    int CaretIndex() const override;

    // --- behaviour
    void SetReadOnly(bool on);
    bool PlainText() const { return FPlainText; }
    void SetPlainText(bool on) { FPlainText = on; }
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool on);
    // Pixels the lines are laid out in; 0 follows the window (its client width less 4).
    int FormatWidth() const { return FFormatWidth; }
    void SetFormatWidth(int pixels);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle bars);
    // The vertical bar shows only while the text is taller than the window.
    bool HideScrollBars() const { return FHideScrollBars; }
    void SetHideScrollBars(bool on);
    bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool on) { FWantTabs = on; }
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool on) { FWantReturns = on; }

    // --- undo and the clipboard (rich text travels as text/rtf beside the plain text)
    bool CanUndo() const;
    void ClearUndo();
    // The clipboard holds text the control can paste.
    bool CanPaste() const;

    // --- formats
    // The selection's character format (its first character; at the caret, what typing gets).
    TCharFormat SelCharFormat() const;
    void SetSelCharFormat(const TCharFormat& format);
    // The format of text that names none: the control's font.
    TCharFormat DefaultCharFormat() const;
    // The format of the paragraph at the selection's start.
    TParaFormat ParaFormat() const;
    // Applies to every paragraph the selection touches; bullets hang one list indent (720
    // twips) right of the paragraph's own indent.
    void SetParaFormat(const TParaFormat& format);

    // --- find
    // The first match in [start, start + length) (length -1: to the end); -1 when none or when
    // the search text is empty.
    int FindText(const QString& text, int start, int length, TSearchTypes options) const;

    // --- geometry, client coordinates
    int ScrollY() const { return FScrollY; }
    void SetScrollY(int y);
    TPoint CaretPoint() const;
    int PositionAt(TPoint p) const override;
    // The text's height as laid out, and the visible part's.
    int ContentHeight() const;
    bool VerticalBarShown() const { return FBarShown; }

    TNotifyEvent OnSelectionChange;

    TRect BorderInsets() const override;
    void Dispatch(TMessage& message) override;
    void DefaultHandler(TMessage& message) override;

protected:
    QString GetText() const override;
    virtual void SelectionChange();
    int SelAnchor() const override;
    bool EditKeyDown(unsigned short key, TShiftState shift) override;
    void EditChar(QChar ch) override;
    void EditWideChar(const QString& character) override { Typed(character); }
    void Resize() override;
    void PaintWindow(TCanvas& canvas) override;
    void PaintNonClient(TCanvas& canvas) override;
    void BorderChanged() override;

private:
    void ReplaceDocument(std::unique_ptr<QTextDocument> doc);
    void Connect();
    void Relayout();
    // A setting the lines are laid out by: a new value lays the text out again.
    template <typename T>
    void SetLayoutSetting(T& setting, T value);
    void ScrollCaretIntoView();
    void MoveCaret(int position, bool extend) override;
    void MoveBy(int operation, bool extend, int times = 1);
    void PageMove(bool down, bool extend);
    void Typed(const QString& text);
    void SelectWordAt(int position) override;
    void DoUndo() override;
    void DoCut() override;
    QString PrimaryText() const override;
    void DoCopy() override;
    void DoPaste() override;
    void DoClear() override;
    void NotifySelection();
    int VisibleHeight() const;
    int LineStep() const;
    TFrameScrollBar VerticalBar() const;
    bool ScrollBarMouse(TMessage& m);
    void ApplyDefaultFont();

    std::unique_ptr<QTextDocument> FDoc;
    std::unique_ptr<QTextCursor> FCursor;
    bool FPlainText = false;
    bool FLoading = false;
    bool FWordWrap = true;
    int FFormatWidth = 0;
    TScrollStyle FScrollBars = ssNone;
    bool FHideScrollBars = true;
    bool FBarShown = false;
    bool FWantTabs = false;
    bool FWantReturns = true;
    int FScrollY = 0;
    int FScrollX = 0;
    TFrameScrollMouse FBarMouse;
    int FLastAnchor = 0, FLastPosition = 0;
    int FGoalX = -1;
};

class TRichEdit : public TCustomRichEdit {
    RTL_CLASS(TRichEdit, TCustomRichEdit)
public:
    using TCustomRichEdit::TCustomRichEdit;
};

// The text laid out on pages for a device (a printer's): every page the same size in the
// device's pixels; a line never splits across pages, and a line taller than a page still
// ends on a later page, so the count is always finite.
class TRichTextPages {
public:
    TRichTextPages(const QTextDocument& source, QPaintDevice* device, QSizeF pageSize);
    ~TRichTextPages();
    TRichTextPages(const TRichTextPages&) = delete;
    TRichTextPages& operator=(const TRichTextPages&) = delete;
    int Count() const;
    // Draws a page (from 0) with its top-left corner at the point.
    void Paint(QPainter& painter, int page, QPointF at) const;
    // The first document position drawn on each page.
    std::vector<int> PageStarts() const;

private:
    std::unique_ptr<QTextDocument> FDoc;
    QSizeF FSize;
};
