/*
 * Runs a rich text edit control on a QTextDocument, with one QTextCursor that holds both the caret
 * and the selection. It also implements TRichTextPages, which lays a copy of a document out on
 * fixed-size pages. ReplaceDocument is the one place a document is installed. It resets the
 * cursor, the scroll offsets, the modified flag and the undo history, and it connects
 * contentsChanged so that every edit relayouts, repaints and raises Change. All layout measures
 * against one fixed image device, and document coordinates become client coordinates by adding the
 * margins and subtracting FScrollX and FScrollY. Vertical scrolling always passes through
 * SetScrollY, which clamps.
 */
#include "richedit.h"
#include "platform/ui/window/appcore.h"
#include "platform/ui/window/beep.h"
#include "platform/ui/window/forms.h"
#include "rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextList>
#include <algorithm>
#include <cmath>

namespace {

// Space between the frame and the text.
constexpr int MarginX = 2;
// Both margins are added in CaretPoint and PaintWindow and subtracted in PositionAt, so all three
// stay consistent.
constexpr int MarginY = 1;

// Copy writes only the first of these two types; CanPaste and DoPaste accept either one.
const char* const kRtfMime = "text/rtf";
const char* const kRtfMimeAlt = "application/rtf";

// Returns null when the application is not a QGuiApplication, so every clipboard use checks for
// null.
QClipboard* Clipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

// The screen's layout device: 96 pixels per inch, so lengths and fonts repeat everywhere.
QPaintDevice* ScreenDevice() {
    // One static image is shared by every control and every measurement.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return &device;
}

// Example: "a\nb" becomes "a\r\nb".
QString ToControlBreaks(QString text) { return text.replace(u'\n', QStringLiteral("\r\n")); }

// CRLF is replaced first, so "a\r\nb\rc" becomes "a\nb\nc". Doing the lone CR first would turn
// each CRLF into two breaks.
QString FromControlBreaks(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.replace(u'\r', u'\n');
}

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Every other alignment, justified included, becomes left.
Qt::Alignment ToQtAlignment(TAlignment a) {
    switch (a) {
    case TAlignment::taRightJustify: return Qt::AlignRight;
    case TAlignment::taCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

// Right is tested before centre. A justified paragraph reads back as left.
TAlignment FromQtAlignment(Qt::Alignment a) {
    if (a & Qt::AlignRight) return TAlignment::taRightJustify;
    if (a & Qt::AlignHCenter) return TAlignment::taCenter;
    return TAlignment::taLeftJustify;
}

// Rounds to whole twips; ToPixels keeps the fraction.
int ToTwips(qreal pixels) { return qRound(pixels * TwipsPerPixel); }
qreal ToPixels(int twips) { return twips / qreal(TwipsPerPixel); }

}  // namespace

// ================================================================ TCustomRichEdit

TCustomRichEdit::TCustomRichEdit(TComponent* owner) : TCustomTextControl(owner) {
    // The document and cursor are installed before SetBounds, so the layout code that a resize
    // runs finds both.
    ReplaceDocument(std::make_unique<QTextDocument>());
    SetBounds(0, 0, 185, 89);
}

TCustomRichEdit::~TCustomRichEdit() {
    // Disconnecting first means the contentsChanged handler, which captures this, cannot run into
    // a control that is being torn down.
    if (FDoc) QObject::disconnect(FDoc.get(), nullptr, nullptr, nullptr);
    FCursor.reset();
}

void TCustomRichEdit::ApplyDefaultFont() {
    QFont f(TFont::MapFaceName(Font()->Name(), Font()->Pitch()));
    // The point size is at least 1, and the pitch takes part in choosing the face.
    f.setPointSizeF(std::max(1, Font()->Size()));
    f.setBold(Font()->Style() & fsBold);
    f.setItalic(Font()->Style() & fsItalic);
    f.setUnderline(Font()->Style() & fsUnderline);
    f.setStrikeOut(Font()->Style() & fsStrikeOut);
    FDoc->setDefaultFont(f);
}

void TCustomRichEdit::ReplaceDocument(std::unique_ptr<QTextDocument> doc) {
    // The old document is cut off and its cursor dropped before the move assignment frees it.
    if (FDoc) QObject::disconnect(FDoc.get(), nullptr, nullptr, nullptr);
    FCursor.reset();
    FDoc = std::move(doc);
    FDoc->documentLayout()->setPaintDevice(ScreenDevice());
    FDoc->setDocumentMargin(0);
    FDoc->setIndentWidth(ToPixels(BulletIndentTwips));
    FDoc->setUndoRedoEnabled(true);
    // Loading never becomes an undo step.
    FDoc->clearUndoRedoStacks();
    ApplyDefaultFont();
    FCursor = std::make_unique<QTextCursor>(FDoc.get());
    FScrollY = FScrollX = 0;
    FModified = false;
    // The connection is made only after the document is fully set up, so none of this setup marks
    // the control modified.
    Connect();
    Relayout();
    Invalidate();
    NotifySelection();
}

void TCustomRichEdit::Connect() {
    QObject::connect(FDoc.get(), &QTextDocument::contentsChanged, [this] {
        // FLoading suppresses only the modified flag. The relayout, the repaint and Change still
        // happen.
        if (!FLoading) FModified = true;
        Relayout();
        Invalidate();
        Change();
    });
}

void TCustomRichEdit::SelectionChange() {
    if (OnSelectionChange) OnSelectionChange(this);
}

void TCustomRichEdit::NotifySelection() {
    if (!FCursor) return;
    const int a = FCursor->anchor(), p = FCursor->position();
    // Fires only when the anchor or the position differs from the last one reported, so a new
    // document with the caret at 0, after an old one that was also at 0, reports nothing.
    if (a == FLastAnchor && p == FLastPosition) return;
    FLastAnchor = a;
    FLastPosition = p;
    SelectionChange();
}

// --- the text

QString TCustomRichEdit::GetText() const { return ToControlBreaks(FDoc->toPlainText()); }

// characterCount includes the final paragraph separator, so an empty document gives 0. Each
// paragraph break counts as one position here, whereas GetText turns it into two characters.
int TCustomRichEdit::GetTextLen() const { return FDoc->characterCount() - 1; }

// A new document replaces the old one instead of editing it, so formats and the undo history go
// with it. Change is raised explicitly because installing a document goes through no connected
// signal.
void TCustomRichEdit::SetText(const QString& text) {
    auto doc = std::make_unique<QTextDocument>();
    doc->setPlainText(FromControlBreaks(text));
    ReplaceDocument(std::move(doc));
    Change();
}

void TCustomRichEdit::LoadFromText(const QString& text) {
    // Text is read as plain when plain mode is on or when IsRichText says no. The current default
    // font is passed as the reader's base font.
    if (FPlainText || !IsRichText(text)) {
        SetText(text);
        return;
    }
    QFont base = FDoc->defaultFont();
    ReplaceDocument(ReadRichText(text, base));
    Change();
}

void TCustomRichEdit::LoadFromBytes(const QByteArray& data) {
    if (FPlainText || !IsRichText(data)) {
        SetText(QString::fromUtf8(data));
        return;
    }
    QFont base = FDoc->defaultFont();
    ReplaceDocument(ReadRichText(data, base));
    Change();
}

QByteArray TCustomRichEdit::SaveToBytes() const {
    // Plain mode saves UTF-8 with CRLF breaks.
    if (FPlainText) return GetText().toUtf8();
    return WriteRichText(*FDoc);
}

QString TCustomRichEdit::SaveToText() const {
    if (FPlainText) return GetText();
    // The writer's bytes become characters one to one through Latin-1.
    return QString::fromLatin1(WriteRichText(*FDoc));
}

// --- selection

int TCustomRichEdit::SelAnchor() const { return FCursor->anchor(); }
int TCustomRichEdit::CaretIndex() const { return FCursor->position(); }

QString TCustomRichEdit::SelText() const {
    QString s = FCursor->selectedText();
    // Qt separates paragraphs with U+2029 in selected text; this turns them into CRLF.
    s.replace(QChar(QChar::ParagraphSeparator), QStringLiteral("\r\n"));
    return s;
}

void TCustomRichEdit::SetSelection(int anchor, int caret) {
    // Both ends are clamped to [0, GetTextLen()]. The anchor is placed first, and the caret then
    // moves with KeepAnchor.
    const int last = GetTextLen();
    FCursor->setPosition(std::clamp(anchor, 0, last));
    FCursor->setPosition(std::clamp(caret, 0, last), QTextCursor::KeepAnchor);
    FGoalX = -1;
    ScrollCaretIntoView();
    Invalidate();
    NotifySelection();
}

void TCustomRichEdit::SetSelText(const QString& text) {
    // Replaces the selection, or inserts at the caret when nothing is selected. Read-only is not
    // checked here.
    FCursor->insertText(FromControlBreaks(text));
    ScrollCaretIntoView();
    NotifySelection();
}

// --- behaviour

void TCustomRichEdit::SetReadOnly(bool on) {
    if (FReadOnly == on) return;
    FReadOnly = on;
    Invalidate();
}

template <typename T>
void TCustomRichEdit::SetLayoutSetting(T& setting, T value) {
    // An unchanged value causes no relayout.
    if (setting == value) return;
    setting = value;
    Relayout();
    Invalidate();
}

void TCustomRichEdit::SetWordWrap(bool on) { SetLayoutSetting(FWordWrap, on); }
// A negative width becomes 0, which means the client width is used.
void TCustomRichEdit::SetFormatWidth(int pixels) { SetLayoutSetting(FFormatWidth, std::max(0, pixels)); }
void TCustomRichEdit::SetScrollBars(TScrollStyle bars) { SetLayoutSetting(FScrollBars, bars); }
void TCustomRichEdit::SetHideScrollBars(bool on) { SetLayoutSetting(FHideScrollBars, on); }

void TCustomRichEdit::BorderChanged() {
    Relayout();
    Invalidate();
}

TRect TCustomRichEdit::BorderInsets() const {
    TRect r = TCustomTextControl::BorderInsets();
    // The scroll bar sits in the non-client area, so showing it narrows the client area by
    // ScrollBarSize; this is why Relayout may run twice.
    if (FBarShown) r.Right += ScrollBarSize;
    return r;
}

// --- layout and scrolling

int TCustomRichEdit::VisibleHeight() const { return std::max(1, ClientHeight() - 2 * MarginY); }

// Rounded up so the last fractional pixel of text can still be scrolled into view.
int TCustomRichEdit::ContentHeight() const { return static_cast<int>(std::ceil(FDoc->size().height())); }

int TCustomRichEdit::LineStep() const {
    // One wheel or arrow step: the default font's line height on the layout device, and at least
    // 1.
    return std::max(1, static_cast<int>(std::ceil(QFontMetricsF(FDoc->defaultFont(), ScreenDevice()).height())));
}

void TCustomRichEdit::Relayout() {
    if (!FDoc) return;
    const bool vertical = FScrollBars == ssVertical || FScrollBars == ssBoth;
    // A bar that appears narrows the lines, which may make the text taller still: twice at most.
    for (int pass = 0; pass < 2; ++pass) {
        // The text is wrapped at FFormatWidth when that is set, otherwise at the client width
        // minus the margins. A width of -1 turns wrapping off.
        const int width = FFormatWidth > 0 ? FFormatWidth : std::max(1, ClientWidth() - 2 * MarginX);
        FDoc->setTextWidth(FWordWrap || FFormatWidth > 0 ? width : -1);
        const bool want = vertical && (!FHideScrollBars || ContentHeight() > VisibleHeight());
        if (want == FBarShown) break;
        FBarShown = want;
    }
    // Clamps the scroll position again, because the content height may have shrunk.
    SetScrollY(FScrollY);
}

void TCustomRichEdit::SetScrollY(int y) {
    // Example: content 500 pixels high in a view 200 high lets y range from 0 to 300.
    const int limit = std::max(0, ContentHeight() - VisibleHeight());
    y = std::clamp(y, 0, limit);
    if (y == FScrollY) return;
    FScrollY = y;
    Invalidate();
}

void TCustomRichEdit::Resize() {
    // The layout is redone before the caret is brought into view, because the caret's rectangle
    // depends on the new width.
    Relayout();
    ScrollCaretIntoView();
    TWinControl::Resize();
}

namespace {

// The caret's rectangle at a position, in document coordinates.
QRectF CaretRectAt(const QTextDocument& doc, int position) {
    // A position past the last block falls back to the last block, and a position past its lines
    // falls back to the last line. A block with no lines gives a caret at its top-left corner, as
    // tall as the default font.
    QTextBlock block = doc.findBlock(position);
    if (!block.isValid()) block = doc.lastBlock();
    const QRectF box = doc.documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.layout();
    const int inBlock = position - block.position();
    QTextLine line = layout->lineForTextPosition(inBlock);
    if (!line.isValid() && layout->lineCount() > 0) line = layout->lineAt(layout->lineCount() - 1);
    if (!line.isValid()) return QRectF(box.topLeft(), QSizeF(1, QFontMetricsF(doc.defaultFont()).height()));
    return QRectF(box.left() + line.cursorToX(inBlock), box.top() + line.y(), 1, line.height());
}

}  // namespace

TPoint TCustomRichEdit::CaretPoint() const {
    const QRectF r = CaretRectAt(*FDoc, FCursor->position());
    // Document to client coordinates: the margin is added and the scroll offset subtracted.
    return {qRound(r.left()) + MarginX - FScrollX, qRound(r.top()) + MarginY - FScrollY};
}

int TCustomRichEdit::PositionAt(TPoint p) const {
    const QPointF at(p.X - MarginX + FScrollX, p.Y - MarginY + FScrollY);
    // Points above the text go to position 0.
    if (at.y() < 0) return 0;
    if (at.y() >= FDoc->size().height()) {
        // Below the text: the last line, at the same x.
        const QTextBlock last = FDoc->lastBlock();
        const QRectF box = FDoc->documentLayout()->blockBoundingRect(last);
        // Below the text, the hit test runs one pixel above the last block's bottom edge, keeping
        // the same x.
        const int pos = FDoc->documentLayout()->hitTest(QPointF(at.x(), box.bottom() - 1), Qt::FuzzyHit);
        return pos < 0 ? GetTextLen() : pos;
    }
    const int pos = FDoc->documentLayout()->hitTest(at, Qt::FuzzyHit);
    // A failed hit test (-1) goes to the end of the text.
    return pos < 0 ? GetTextLen() : std::clamp(pos, 0, GetTextLen());
}

void TCustomRichEdit::ScrollCaretIntoView() {
    if (!FDoc) return;
    const QRectF r = CaretRectAt(*FDoc, FCursor->position());
    // Scrolls vertically only as far as needed to show the caret's whole line.
    const int top = qFloor(r.top()), bottom = qCeil(r.bottom());
    if (top < FScrollY) SetScrollY(top);
    else if (bottom > FScrollY + VisibleHeight()) SetScrollY(bottom - VisibleHeight());
    // Horizontal scrolling happens only when nothing wraps, and it jumps a quarter of the width at
    // a time. Example: with a width of 400 and a caret at x 450 while FScrollX is 0, FScrollX
    // becomes 450-400+100 = 150. A caret at x 50 then gives max(0, 50-100) = 0. A change made here
    // does not repaint by itself.
    if (!FWordWrap && FFormatWidth == 0) {
        const int x = qRound(r.left()), width = std::max(1, ClientWidth() - 2 * MarginX);
        if (x < FScrollX) FScrollX = std::max(0, x - width / 4);
        else if (x >= FScrollX + width) FScrollX = x - width + width / 4;
    } else {
        FScrollX = 0;
    }
}

// --- undo and the clipboard

bool TCustomRichEdit::CanUndo() const { return FDoc->isUndoAvailable(); }
void TCustomRichEdit::ClearUndo() { FDoc->clearUndoRedoStacks(); }

bool TCustomRichEdit::CanPaste() const {
    const QClipboard* clipboard = Clipboard();
    const QMimeData* data =
        clipboard ? clipboard->mimeData(PastingSelection() ? QClipboard::Selection : QClipboard::Clipboard) : nullptr;
    if (!data) return false;
    // Rich text counts only in rich mode. Plain text counts only when it is not empty.
    if (!FPlainText && (data->hasFormat(QLatin1String(kRtfMime)) || data->hasFormat(QLatin1String(kRtfMimeAlt)))) return true;
    return data->hasText() && !data->text().isEmpty();
}

QString TCustomRichEdit::PrimaryText() const {
    // The desktop's plain text ends its lines with "\n" alone, whatever the control's own text says.
    QString plain = FCursor->selectedText();
    // Line separators inside a paragraph also become "\n".
    return plain.replace(QChar(QChar::ParagraphSeparator), u'\n').replace(QChar(QChar::LineSeparator), u'\n');
}

void TCustomRichEdit::DoCopy() {
    QClipboard* clipboard = Clipboard();
    // Copying with no selection leaves the clipboard as it was.
    if (!clipboard || !FCursor->hasSelection()) return;
    auto data = std::make_unique<QMimeData>();
    data->setText(PrimaryText());
    // Rich text goes out only under kRtfMime, and only in rich mode.
    if (!FPlainText) data->setData(QLatin1String(kRtfMime), WriteRichText(FCursor->selection(), FDoc->defaultFont()));
    // The clipboard takes ownership of the data.
    clipboard->setMimeData(data.release());
}

void TCustomRichEdit::DoCut() {
    // In read-only mode, cut does nothing, not even the copy.
    if (FReadOnly || !FCursor->hasSelection()) return;
    DoCopy();
    FCursor->removeSelectedText();
}

void TCustomRichEdit::DoPaste() {
    if (FReadOnly) return;
    const QClipboard* clipboard = Clipboard();
    const QMimeData* data =
        clipboard ? clipboard->mimeData(PastingSelection() ? QClipboard::Selection : QClipboard::Clipboard) : nullptr;
    if (!data) return;
    if (!FPlainText) {
        // The two rich types are tried in order.
        for (const char* mime : {kRtfMime, kRtfMimeAlt}) {
            if (!data->hasFormat(QLatin1String(mime))) continue;
            try {
                InsertRichText(*FCursor, data->data(QLatin1String(mime)));
                return;
            } catch (const ERichTextError&) {
                // Leaving the loop means a damaged first type is not followed by a try of the
                // second type.
                break;  // a damaged copy: its plain text still comes in
            }
        }
    }
    if (data->hasText()) FCursor->insertText(FromControlBreaks(data->text()));
}

void TCustomRichEdit::DoClear() {
    if (!FReadOnly && FCursor->hasSelection()) FCursor->removeSelectedText();
}

void TCustomRichEdit::DoUndo() {
    // Undo also moves the control's cursor to the undone place.
    if (!FReadOnly) FDoc->undo(FCursor.get());
}

// --- formats

namespace {

// Each property the format leaves unset is taken from the base font. Height is in twentieths of a
// point, so 10.5 points gives 210.
TCharFormat ToCharFormat(const QTextCharFormat& f, const QFont& base) {
    TCharFormat r;
    r.Mask = cfmAll;
    const QStringList families = f.property(QTextFormat::FontFamilies).toStringList();
    r.FaceName = families.isEmpty() ? base.family() : families.front();
    const qreal points = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : base.pointSizeF();
    r.Height = qRound(points * 20);
    // Any weight from DemiBold upwards counts as bold.
    const bool bold = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::DemiBold : base.bold();
    const bool italic = f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : base.italic();
    const bool underline = f.hasProperty(QTextFormat::TextUnderlineStyle) || f.hasProperty(QTextFormat::FontUnderline)
                               ? f.fontUnderline() : base.underline();
    const bool strike = f.hasProperty(QTextFormat::FontStrikeOut) ? f.fontStrikeOut() : base.strikeOut();
    r.Effects = (bold ? unsigned(fsBold) : 0u) | (italic ? unsigned(fsItalic) : 0u) | (underline ? unsigned(fsUnderline) : 0u) |
                (strike ? unsigned(fsStrikeOut) : 0u);
    // No foreground brush reports clDefault.
    r.Color = f.hasProperty(QTextFormat::ForegroundBrush) ? QColorToColor(f.foreground().color()) : clDefault;
    const QVariant hint = f.property(QTextFormat::FontStyleHint);
    // Only the TypeWriter style hint reports a fixed pitch.
    r.Pitch = hint.isValid() && hint.toInt() == QFont::TypeWriter ? fpFixed : fpDefault;
    return r;
}

}  // namespace

TCharFormat TCustomRichEdit::SelCharFormat() const {
    QTextCharFormat f;
    if (FCursor->hasSelection()) {
        QTextCursor c(FDoc.get());
        // charFormat reads the character before the cursor position, so SelStart()+1 reads the
        // first selected character.
        c.setPosition(SelStart() + 1);
        f = c.charFormat();
    } else {
        // With no selection, this is the format that typing will use next.
        f = FCursor->charFormat();
    }
    return ToCharFormat(f, FDoc->defaultFont());
}

TCharFormat TCustomRichEdit::DefaultCharFormat() const { return ToCharFormat(QTextCharFormat(), FDoc->defaultFont()); }

void TCustomRichEdit::SetSelCharFormat(const TCharFormat& format) {
    // Only the fields named in Mask are set. An empty face name or a height of 0 or less is
    // skipped even when masked.
    QTextCharFormat m;
    const unsigned mask = format.Mask;
    if (mask & cfmBold) m.setFontWeight(format.Effects & fsBold ? QFont::Bold : QFont::Normal);
    if (mask & cfmItalic) m.setFontItalic(format.Effects & fsItalic);
    if (mask & cfmUnderline) m.setFontUnderline(format.Effects & fsUnderline);
    if (mask & cfmStrikeOut) m.setFontStrikeOut(format.Effects & fsStrikeOut);
    if ((mask & cfmFace) && !format.FaceName.isEmpty()) m.setProperty(QTextFormat::FontFamilies, QStringList{format.FaceName});
    if ((mask & cfmSize) && format.Height > 0) m.setFontPointSize(format.Height / 20.0);
    if (mask & cfmColor)
        m.setForeground(ColorToQColor(format.Color == clDefault ? Font()->Color() : format.Color));
    // A format with nothing set returns without repainting.
    if (m.properties().isEmpty()) return;
    FCursor->mergeCharFormat(m);
    Invalidate();
}

TParaFormat TCustomRichEdit::ParaFormat() const {
    // Reports the paragraph where the selection starts.
    const QTextBlock block = FDoc->findBlock(SelStart());
    const QTextBlockFormat f = block.blockFormat();
    TParaFormat r;
    r.Mask = pfmAll;
    r.Alignment = FromQtAlignment(f.alignment());
    r.LeftIndent = ToTwips(f.leftMargin());
    r.RightIndent = ToTwips(f.rightMargin());
    r.FirstIndent = ToTwips(f.textIndent());
    // Any list style reports as a bullet.
    r.Numbering = block.textList() ? nsBullet : nsNone;
    for (const QTextOption::Tab& t : f.tabPositions()) r.TabStops.push_back(ToTwips(t.position));
    return r;
}

void TCustomRichEdit::SetParaFormat(const TParaFormat& format) {
    const unsigned mask = format.Mask;
    // Applies to every paragraph from the one holding the selection's start to the one holding its
    // end.
    QTextBlock first = FDoc->findBlock(SelStart());
    const QTextBlock last = FDoc->findBlock(SelStart() + SelLength());
    // Tab stops go in ascending order, once each; past the limit the smallest are kept.
    std::vector<int> stops = format.TabStops;
    std::sort(stops.begin(), stops.end());
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    if (stops.size() > size_t(MaxTabStops)) stops.resize(MaxTabStops);
    QTextCursor c(FDoc.get());
    // The whole change is one edit block, so it undoes in a single step.
    c.beginEditBlock();
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        QTextBlockFormat f = b.blockFormat();
        if (mask & pfmAlignment) f.setAlignment(ToQtAlignment(format.Alignment));
        if (mask & pfmLeftIndent) f.setLeftMargin(ToPixels(format.LeftIndent));
        if (mask & pfmRightIndent) f.setRightMargin(ToPixels(format.RightIndent));
        if (mask & pfmFirstIndent) f.setTextIndent(ToPixels(format.FirstIndent));
        if (mask & pfmTabStops) {
            QList<QTextOption::Tab> tabs;
            for (int twips : stops) tabs.append(QTextOption::Tab(ToPixels(twips), QTextOption::LeftTab));
            f.setTabPositions(tabs);
        }
        // The cursor is moved onto the block so that setBlockFormat and createList act on that
        // block.
        c.setPosition(b.position());
        c.setBlockFormat(f);
        if (mask & pfmNumbering) {
            if (format.Numbering == nsBullet && !b.textList()) {
                // A paragraph directly after a listed one joins that list, so consecutive
                // paragraphs form one list. Otherwise a new disc list starts at indent 1.
                QTextList* before = b.previous().isValid() ? b.previous().textList() : nullptr;
                if (before) {
                    before->add(b);
                } else {
                    QTextListFormat lf;
                    lf.setStyle(QTextListFormat::ListDisc);
                    lf.setIndent(1);
                    c.createList(lf);
                }
            } else if (format.Numbering == nsNone && b.textList()) {
                b.textList()->remove(b);
                // Leaving the list also resets the paragraph's indent to 0.
                QTextBlockFormat plain = b.blockFormat();
                plain.setIndent(0);
                c.setBlockFormat(plain);
            }
        }
        // Stopping here keeps the loop from running past the selection's last paragraph.
        if (b == last) break;
    }
    c.endEditBlock();
    Invalidate();
}

// --- find

int TCustomRichEdit::FindText(const QString& text, int start, int length, TSearchTypes options) const {
    // Searches the plain text, where each paragraph break is one character, so the results are
    // cursor positions. Empty text returns -1. A negative length searches to the end, and a match
    // must end inside the range.
    if (text.isEmpty()) return -1;
    const QString all = FDoc->toPlainText();
    const int n = static_cast<int>(all.size());
    start = std::clamp(start, 0, n);
    const int end = length < 0 ? n : std::clamp(start + length, start, n);
    const Qt::CaseSensitivity cs = options & stMatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int size = static_cast<int>(text.size());
    for (int i = static_cast<int>(all.indexOf(text, start, cs)); i >= 0 && i + size <= end;
         i = static_cast<int>(all.indexOf(text, i + 1, cs))) {
        if (!(options & stWholeWord)) return i;
        // Example: searching whole words for "cat" in "concat cat" rejects position 3, which
        // follows 'n', and returns 7.
        const bool before = i == 0 || !IsWordChar(all[i - 1]);
        const bool after = i + size >= n || !IsWordChar(all[i + size]);
        if (before && after) return i;
    }
    return -1;
}

// --- keys and mouse

void TCustomRichEdit::MoveCaret(int position, bool extend) {
    // Clamped to [0, GetTextLen()], as in SetSelection.
    FCursor->setPosition(std::clamp(position, 0, GetTextLen()), extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
}

void TCustomRichEdit::MoveBy(int operation, bool extend, int times) {
    // operation is a QTextCursor::MoveOperation passed as an int.
    FCursor->movePosition(static_cast<QTextCursor::MoveOperation>(operation),
                          extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor, times);
}

void TCustomRichEdit::PageMove(bool down, bool extend) {
    const QRectF r = CaretRectAt(*FDoc, FCursor->position());
    const int page = VisibleHeight();
    // Targets a point one view height above or below the caret's vertical centre, keeping its x.
    // Example: a view 200 high with the caret centre at y 150 targets y 350.
    const QPointF target(r.left(), r.center().y() + (down ? page : -page));
    int pos = FDoc->documentLayout()->hitTest(target, Qt::FuzzyHit);
    // Targets beyond either edge of the document go to its start or its end.
    if (target.y() < 0) pos = 0;
    else if (target.y() >= FDoc->size().height()) pos = GetTextLen();
    MoveCaret(pos < 0 ? (down ? GetTextLen() : 0) : pos, extend);
    // The view then moves a page as well, clamped by SetScrollY.
    SetScrollY(FScrollY + (down ? page : -page));
}

void TCustomRichEdit::Typed(const QString& text) {
    // Nothing is inserted when EditAllowed refuses.
    if (!EditAllowed()) return;
    FCursor->insertText(text);
}

void TCustomRichEdit::SelectWordAt(int position) {
    // The selection is collapsed first, so the word is taken at the given position.
    MoveCaret(position, false);
    FCursor->select(QTextCursor::WordUnderCursor);
}

bool TCustomRichEdit::EditKeyDown(unsigned short key, TShiftState shift) {
    const bool ctrl = shift & ssCtrl, extend = shift & ssShift;
    // Alt combinations are left unhandled, so they return false.
    if (shift & ssAlt) return false;
    switch (key) {
    case VK_LEFT:
        // Left or Right alone, with a selection, collapses it to its start or end instead of
        // moving the caret.
        if (!extend && !ctrl && FCursor->hasSelection()) MoveCaret(SelStart(), false);
        else MoveBy(ctrl ? QTextCursor::PreviousWord : QTextCursor::Left, extend);
        return true;
    case VK_RIGHT:
        if (!extend && !ctrl && FCursor->hasSelection()) MoveCaret(SelStart() + SelLength(), false);
        else MoveBy(ctrl ? QTextCursor::NextWord : QTextCursor::Right, extend);
        return true;
    // Ctrl+Up and Ctrl+Down move by paragraph; Ctrl+Home and Ctrl+End go to the start and end of
    // the document.
    case VK_UP: MoveBy(ctrl ? QTextCursor::PreviousBlock : QTextCursor::Up, extend); return true;
    case VK_DOWN: MoveBy(ctrl ? QTextCursor::NextBlock : QTextCursor::Down, extend); return true;
    case VK_HOME: MoveBy(ctrl ? QTextCursor::Start : QTextCursor::StartOfLine, extend); return true;
    case VK_END: MoveBy(ctrl ? QTextCursor::End : QTextCursor::EndOfLine, extend); return true;
    case VK_PRIOR: PageMove(false, extend); return true;
    case VK_NEXT: PageMove(true, extend); return true;
    default:
        // Other keys go to ClipboardKey, together with the delete action: it removes the
        // selection, or else the character after the caret.
        return ClipboardKey(key, shift, [this] {
            if (FCursor->hasSelection()) FCursor->removeSelectedText();
            else FCursor->deleteChar();
        });
    }
}

void TCustomRichEdit::EditChar(QChar ch) {
    const char16_t c = ch.unicode();
    switch (c) {
    // Backspace removes the selection, or else the character before the caret.
    case 8:
        if (!EditAllowed()) return;
        if (FCursor->hasSelection()) FCursor->removeSelectedText();
        else FCursor->deletePreviousChar();
        return;
    case u'\r':
        // Enter starts a new paragraph.
        if (EditAllowed()) FCursor->insertBlock();
        return;
    case u'\t':
        Typed(QStringLiteral("\t"));
        return;
    default:
        // Other control characters and DEL are dropped.
        if (c < 32 || c == 127) return;
        Typed(QString(ch));
    }
}

TFrameScrollBar TCustomRichEdit::VerticalBar() const {
    TFrameScrollBar bar;
    // Returns an empty bar when no bar is shown.
    if (!FBarShown) return bar;
    // The bounds lie just right of the client area; PaintNonClient moves the origin by the border
    // insets to match.
    bar.Bounds = Rect(ClientWidth(), 0, ClientWidth() + ScrollBarSize, ClientHeight());
    bar.Position = FScrollY;
    // Max is the same limit that SetScrollY clamps to.
    bar.Max = std::max(0, ContentHeight() - VisibleHeight());
    bar.Page = VisibleHeight();
    return bar;
}

bool TCustomRichEdit::ScrollBarMouse(TMessage& m) {
    // Arrow and page codes from the bar go through WM_VSCROLL, while a thumb drag sets the scroll
    // position directly.
    return FBarMouse.Mouse(
        m, ClientRect(), {VerticalBar()}, [this](bool, int code) { Perform(WM_VSCROLL, code); },
        [this](bool, int position) { SetScrollY(position); });
}

void TCustomRichEdit::Dispatch(TMessage& m) {
    switch (m.Msg) {
    case CM_FONTCHANGED:
        // The default font is updated before the base class sees the message.
        ApplyDefaultFont();
        Relayout();
        Invalidate();
        break;
    default:
        break;
    }
    TCustomTextControl::Dispatch(m);
}

void TCustomRichEdit::DefaultHandler(TMessage& m) {
    switch (m.Msg) {
    case WM_GETDLGCODE:
        TCustomTextControl::DefaultHandler(m);
        // Adds the return and tab codes to whatever the base class answers.
        m.Result |= LineDlgCode(FWantReturns, FWantTabs);
        return;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_MOUSEMOVE: case WM_LBUTTONUP:
        // Mouse messages reach the scroll bar first and fall through to text handling only when
        // the bar did not take them.
        if (ScrollBarMouse(m)) return;
        break;
    case WM_VSCROLL: {
        const int code = static_cast<int>(m.WParam & 0xFFFF);
        const int page = VisibleHeight(), line = LineStep();
        switch (code) {
        case SB_LINEUP: SetScrollY(FScrollY - line); break;
        case SB_LINEDOWN: SetScrollY(FScrollY + line); break;
        case SB_PAGEUP: SetScrollY(FScrollY - page); break;
        case SB_PAGEDOWN: SetScrollY(FScrollY + page); break;
        case SB_TOP: SetScrollY(0); break;
        // SB_BOTTOM passes the whole content height and relies on SetScrollY clamping it.
        case SB_BOTTOM: SetScrollY(ContentHeight()); break;
        // The thumb position is read from the high 16 bits of WParam.
        case SB_THUMBPOSITION: case SB_THUMBTRACK: SetScrollY(static_cast<int>((m.WParam >> 16) & 0xFFFF)); break;
        default: break;
        }
        return;
    }
    case WM_MOUSEWHEEL: {
        const int delta = HiWordSigned(m.WParam);
        // The delta is multiplied by the line count before dividing by WHEEL_DELTA, so a partial
        // notch still scrolls once delta times lines reaches WHEEL_DELTA.
        SetScrollY(FScrollY - delta * WHEEL_SCROLL_LINES / WHEEL_DELTA * LineStep());
        m.Result = 1;
        return;
    }
    default:
        break;
    }
    // The anchor and position are recorded so that a move made by TextMessage can be detected.
    const int anchor = FCursor->anchor(), position = FCursor->position();
    const TTextMessage handled = TextMessage(m);
    if (handled == TTextMessage::tmOther) TWinControl::DefaultHandler(m);
    // Only a tmMoved result scrolls, repaints and reports the selection; other handled results
    // stop here.
    if (handled != TTextMessage::tmMoved) return;
    if (FCursor->anchor() != anchor || FCursor->position() != position) {
        ScrollCaretIntoView();
        Invalidate();
    }
    NotifySelection();
}

// --- painting

void TCustomRichEdit::PaintWindow(TCanvas& canvas) {
    // Disabled controls are filled with the button face colour.
    canvas.Brush()->SetColor(Enabled() ? Color() : clBtnFace);
    canvas.Brush()->SetStyle(bsSolid);
    canvas.FillRect(ClientRect());
    QPainter painter;
    canvas.BeginPainter(painter);
    if (!painter.isActive()) return;
    painter.setClipRect(ToQRect(ClientRect()), Qt::IntersectClip);
    // The translation lets the layout draw in document coordinates. The context's clip is the
    // client area expressed in those same coordinates.
    painter.translate(MarginX - FScrollX, MarginY - FScrollY);
    QAbstractTextDocumentLayout::PaintContext context;
    const QColor text = ColorToQColor(Enabled() ? Font()->Color() : clGrayText);
    context.palette.setColor(QPalette::Text, text);
    context.clip = QRectF(FScrollX - MarginX, FScrollY - MarginY, ClientWidth(), ClientHeight());
    // The selection is drawn while the control is focused, or always when HideSelection is off.
    if (FCursor->hasSelection() && (Focused() || !HideSelection())) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = *FCursor;
        selection.format.setBackground(ColorToQColor(clHighlight));
        selection.format.setForeground(ColorToQColor(clHighlightText));
        context.selections.append(selection);
    }
    FDoc->documentLayout()->draw(&painter, context);
    // The caret is one pixel wide at the floored x, drawn only when the control is focused and
    // enabled.
    if (Focused() && Enabled()) {
        const QRectF caret = CaretRectAt(*FDoc, FCursor->position());
        painter.fillRect(QRectF(std::floor(caret.left()), caret.top(), 1, caret.height()), ColorToQColor(clWindowText));
    }
}

void TCustomRichEdit::PaintNonClient(TCanvas& canvas) {
    TCustomTextControl::PaintNonClient(canvas);
    if (!FBarShown) return;
    const TRect in = BorderInsets();
    canvas.SaveState();
    // Moves the origin past the border so that VerticalBar's client-relative bounds land on the
    // frame.
    canvas.MoveOrigin(in.Left, in.Top);
    VerticalBar().Paint(canvas);
    canvas.RestoreState();
}

// ================================================================ TRichTextPages

TRichTextPages::TRichTextPages(const QTextDocument& source, QPaintDevice* device, QSizeF pageSize)
    : FDoc(source.clone()), FSize(pageSize) {
    // Paginates a clone, leaving the editor's own document untouched. The indent width and default
    // font are set to match the source, and a null device keeps the clone's default device.
    FDoc->setIndentWidth(source.indentWidth());
    FDoc->setDefaultFont(source.defaultFont());
    if (device) FDoc->documentLayout()->setPaintDevice(device);
    FDoc->setDocumentMargin(0);
    // Each side of the page is at least 1.
    FSize.setWidth(std::max<qreal>(1, FSize.width()));
    FSize.setHeight(std::max<qreal>(1, FSize.height()));
    FDoc->setPageSize(FSize);
}

TRichTextPages::~TRichTextPages() = default;

// An empty document still counts as one page.
int TRichTextPages::Count() const { return std::max(1, FDoc->pageCount()); }

void TRichTextPages::Paint(QPainter& painter, int page, QPointF at) const {
    painter.save();
    // The pages are slices of one tall layout. Example: page 2 of pages 1000 high draws the slice
    // from y 2000 to 3000 at `at`.
    painter.translate(at.x(), at.y() - page * FSize.height());
    const QRectF clip(0, page * FSize.height(), FSize.width(), FSize.height());
    painter.setClipRect(clip, Qt::IntersectClip);
    FDoc->drawContents(&painter, clip);
    painter.restore();
}

std::vector<int> TRichTextPages::PageStarts() const {
    std::vector<int> starts;
    for (int page = 0; page < Count(); ++page) {
        // The hit test runs half a pixel below each page's top at x 0. A failed test (-1) gives 0.
        const int pos = FDoc->documentLayout()->hitTest(QPointF(0, page * FSize.height() + 0.5), Qt::FuzzyHit);
        starts.push_back(std::max(0, pos));
    }
    return starts;
}
