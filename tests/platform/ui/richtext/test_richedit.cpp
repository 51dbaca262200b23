// The rich-edit control: editing by keys and mouse, read-only refusals, the clipboard with
// rich text, format requests on the selection, find, scrolling, painting and page layout.

#include "tests/platform/ui/uitestutil.h"
#include "platform/ui/window/beep.h"
#include "platform/ui/richtext/richedit.h"
#include "platform/ui/richtext/rtf.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Sends a key code with a shift state and an optional character through TypeKeyWith.
void Press(unsigned short vk, TShiftState shift = 0, QChar ch = QChar()) { TypeKeyWith(vk, shift, ch); }

void Type(const QString& text) {
    // Each character goes as its upper-case key code together with the character itself; '\r' is
    // sent as VK_RETURN so it breaks the paragraph.
    for (QChar c : text) Press(c == u'\r' ? static_cast<unsigned short>(VK_RETURN) : c.toUpper().unicode(), 0, c);
}

// Rich text for "um forte fim" with "forte" bold, at positions 3 to 8.
const QByteArray kBoldWord = "{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs20 um \\b forte\\b0  fim\\par}";

// A form with two rich edits, rich focused and other as a paste target; beeps counts warning
// sounds and changes counts rich's OnChange calls.
struct RichEditFixture : ::testing::Test {
    std::unique_ptr<TForm> form;
    TRichEdit* rich = nullptr;
    TRichEdit* other = nullptr;
    TBeepCounter beeps;
    int changes = 0;

    void SetUp() override {
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 400, 300);
        form->Font()->SetName("MS Sans Serif");
        form->Font()->SetHeight(-11);
        rich = new TRichEdit(form.get());
        rich->SetParent(form.get());
        rich->SetBounds(10, 10, 300, 120);
        rich->OnChange = [this](TObject*) { ++changes; };
        other = new TRichEdit(form.get());
        other->SetParent(form.get());
        other->SetBounds(10, 150, 300, 100);
        form->Show();
        rich->SetFocus();
        Application->ProcessMessages();
        // Each test starts with nothing on the clipboard.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override {
        form.reset();
        Application->ProcessMessages();
    }
    void Mouse(unsigned msg, TPoint client, intptr_t keys = 0) {
        // Maps a point in rich's client area to the form's client area, since the mouse message is
        // posted to the form.
        const TPoint p = form->ScreenToClient(rich->ClientToScreen(client));
        Application->PostMouse(form.get(), msg, p.X, p.Y, keys);
        Application->ProcessMessages();
    }
    TPoint PointOf(int position) {
        // This moves rich's caret, so callers reset the selection afterwards when it matters.
        rich->SetSelStart(position);
        const TPoint p = rich->CaretPoint();
        // Three pixels below the caret's top, inside the line rather than on its top edge.
        return {p.X, p.Y + 3};
    }
};

}  // namespace

TEST_F(RichEditFixture, KeysTypeMoveSelectDeleteAndUndo) {
    Type("abc\rdef");
    EXPECT_EQ(rich->Text(), "abc\r\ndef");
    // Text holds "\r\n" as two characters, but as a position the paragraph break is one, so "def"
    // spans 4 to 7.
    EXPECT_EQ(rich->GetTextLen(), 7);  // the paragraph break counts once
    EXPECT_TRUE(rich->Modified());
    EXPECT_GT(changes, 0);
    struct Step {
        const char* Name;
        unsigned short Vk;
        TShiftState Shift;
        int Anchor, Caret;
    };
    // Anchor is the fixed end of the selection and Caret the moving one; SelStart is whichever is
    // smaller.
    const Step steps[] = {
        {"Home goes to the line's start", VK_HOME, 0, 4, 4},
        {"Shift+End selects to its end", VK_END, ssShift, 4, 7},
        {"Left collapses to the selection's start", VK_LEFT, 0, 4, 4},
        {"Up keeps the column", VK_UP, 0, 0, 0},
        {"Ctrl+End goes to the end", VK_END, ssCtrl, 7, 7},
        {"Shift+Ctrl+Left selects a word", VK_LEFT, ssShift | ssCtrl, 7, 4},
        {"Ctrl+Home goes to the start", VK_HOME, ssCtrl, 0, 0},
        {"Shift+Right selects a character", VK_RIGHT, ssShift, 0, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Name);
        // Up from position 4, column 0 of the second line, lands on column 0 of the first,
        // position 0; Shift+Ctrl+Left from 7 selects "def" back to 4.
        Press(s.Vk, s.Shift);
        EXPECT_EQ(rich->SelStart(), std::min(s.Anchor, s.Caret));
        EXPECT_EQ(rich->CaretIndex(), s.Caret);
    }
    // With 0..1 selected, Delete removes the "a".
    Press(VK_DELETE);
    EXPECT_EQ(rich->Text(), "bc\r\ndef");
    Press(VK_END, ssCtrl);
    // Backspace is sent with its character code 8 as well.
    Press(VK_BACK, 0, QChar(8));
    EXPECT_EQ(rich->Text(), "bc\r\nde");
    ASSERT_TRUE(rich->CanUndo());
    Press('Z', ssCtrl);
    EXPECT_EQ(rich->Text(), "bc\r\ndef");
    EXPECT_EQ(beeps.Count(), 0);

    // SetText clears the modified flag and the undo history.
    rich->SetText("novo");
    EXPECT_FALSE(rich->Modified());
    EXPECT_FALSE(rich->CanUndo());
}

TEST_F(RichEditFixture, AReadOnlyTextRefusesEveryEditWithTheWarningSoundButCopies) {
    rich->LoadFromBytes(kBoldWord);
    rich->SetReadOnly(true);
    // Selects "forte"; each of the six edits that follow is refused with one beep, and Ctrl+C
    // still copies.
    rich->SetSelection(3, 8);
    const QString before = rich->Text();
    Type("x");
    Press(VK_BACK, 0, QChar(8));
    Press(VK_DELETE);
    Press('X', ssCtrl);
    Press('V', ssCtrl);
    Press(VK_RETURN, 0, u'\r');
    EXPECT_EQ(rich->Text(), before);
    EXPECT_EQ(beeps.Count(), 6);
    EXPECT_FALSE(rich->Modified());
    Press('C', ssCtrl);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "forte");
}

TEST_F(RichEditFixture, TheClipboardCarriesRichTextBetweenControls) {
    rich->LoadFromBytes(kBoldWord);
    rich->SetSelection(3, 8);
    rich->CopyToClipboard();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Copying puts rich text on the clipboard under "text/rtf" alongside the plain text.
    ASSERT_TRUE(data->hasFormat("text/rtf"));
    EXPECT_TRUE(IsRichText(data->data("text/rtf")));
    EXPECT_TRUE(other->CanPaste());
    other->PasteFromClipboard();
    EXPECT_EQ(other->Text(), "forte");
    other->SetSelection(0, 5);
    // The bold survives the copy and paste between controls.
    EXPECT_TRUE(other->SelCharFormat().Effects & fsBold);

    // Plain text only, in plain-text mode.
    other->SetText(QString());
    // In plain-text mode the paste takes the text and drops the bold.
    other->SetPlainText(true);
    other->PasteFromClipboard();
    other->SetSelection(0, 5);
    EXPECT_EQ(other->SelText(), "forte");
    EXPECT_FALSE(other->SelCharFormat().Effects & fsBold);

    // Cut takes the selection out.
    rich->SetSelection(0, 3);
    rich->CutToClipboard();
    EXPECT_EQ(rich->Text(), "forte fim");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "um ");
}

TEST_F(RichEditFixture, CharacterFormatRequestsApplyToTheSelectionOrToWhatIsTypedNext) {
    rich->SetText("alpha beta");
    rich->SetSelection(0, 5);
    TCharFormat f;
    f.Mask = cfmBold | cfmItalic | cfmSize | cfmFace | cfmColor;
    f.Effects = fsBold | fsItalic;
    // Height is in twentieths of a point: 14 points gives 280.
    f.Height = 14 * 20;
    f.FaceName = "Courier New";
    f.Color = clRed;
    rich->SetSelCharFormat(f);
    const TCharFormat got = rich->SelCharFormat();
    EXPECT_EQ(got.Effects & (fsBold | fsItalic), unsigned(fsBold | fsItalic));
    EXPECT_EQ(got.Height, 280);
    EXPECT_EQ(got.FaceName, "Courier New");
    EXPECT_EQ(got.Color, clRed);
    rich->SetSelection(6, 10);
    EXPECT_FALSE(rich->SelCharFormat().Effects & fsBold);
    // The unformatted second word reports clDefault, not the red of the first.
    EXPECT_EQ(rich->SelCharFormat().Color, clDefault);

    // At the caret the format waits for the next characters.
    rich->SetSelStart(10);
    TCharFormat underline;
    underline.Mask = cfmUnderline;
    underline.Effects = fsUnderline;
    // With no selection at 10 the underline waits; the typed x at 10 gets it and the character
    // before does not.
    rich->SetSelCharFormat(underline);
    Type("x");
    rich->SetSelection(10, 11);
    EXPECT_TRUE(rich->SelCharFormat().Effects & fsUnderline);
    rich->SetSelection(9, 10);
    EXPECT_FALSE(rich->SelCharFormat().Effects & fsUnderline);
}

TEST_F(RichEditFixture, ParagraphFormatRequestsApplyToEveryParagraphTheSelectionTouches) {
    rich->SetText("um\r\ndois\r\ntres");
    // Positions: "um" 0-1, break 2, "dois" 3-6, break 7, "tres" 8-11; 1..5 touches the first two
    // paragraphs, 4 lies in "dois" and 9 in "tres".
    rich->SetSelection(1, 5);  // the first two paragraphs
    TParaFormat p;
    p.Mask = pfmAlignment | pfmLeftIndent | pfmRightIndent | pfmFirstIndent | pfmTabStops;
    p.Alignment = TAlignment::taCenter;
    p.LeftIndent = 720;
    p.RightIndent = 360;
    p.FirstIndent = -180;
    // Asks for 40 stops; only the first 32 are kept, the last being 3200.
    for (int i = 1; i <= 40; ++i) p.TabStops.push_back(i * 100);
    rich->SetParaFormat(p);
    rich->SetSelStart(4);
    const TParaFormat got = rich->ParaFormat();
    EXPECT_EQ(got.Alignment, TAlignment::taCenter);
    EXPECT_EQ(got.LeftIndent, 720);
    EXPECT_EQ(got.RightIndent, 360);
    EXPECT_EQ(got.FirstIndent, -180);
    ASSERT_EQ(got.TabStops.size(), 32u);  // at most 32 tab stops
    EXPECT_EQ(got.TabStops.back(), 3200);
    rich->SetSelStart(9);
    EXPECT_EQ(rich->ParaFormat().Alignment, TAlignment::taLeftJustify);

    // Bullets on two paragraphs make one list; off again, none.
    rich->SetSelection(4, 9);
    TParaFormat bullets;
    bullets.Mask = pfmNumbering;
    bullets.Numbering = nsBullet;
    rich->SetParaFormat(bullets);
    rich->SetSelStart(4);
    EXPECT_EQ(rich->ParaFormat().Numbering, nsBullet);
    rich->SetSelStart(9);
    EXPECT_EQ(rich->ParaFormat().Numbering, nsBullet);
    rich->SetSelStart(0);
    EXPECT_EQ(rich->ParaFormat().Numbering, nsNone);
    rich->SetSelection(4, 9);
    bullets.Numbering = nsNone;
    rich->SetParaFormat(bullets);
    rich->SetSelStart(9);
    EXPECT_EQ(rich->ParaFormat().Numbering, nsNone);
    // The bullets survive a trip through rich text.
    rich->SetSelection(4, 9);
    bullets.Numbering = nsBullet;
    rich->SetParaFormat(bullets);
    // A save and load through rich text keeps both the bullets and the text.
    other->LoadFromBytes(rich->SaveToBytes());
    other->SetSelStart(9);
    EXPECT_EQ(other->ParaFormat().Numbering, nsBullet);
    EXPECT_EQ(other->Text(), rich->Text());
}

TEST_F(RichEditFixture, FindLooksInARangeWithCaseAndWholeWordOptions) {
    rich->SetText("Laje lajes\r\nA laje");
    struct Case {
        const char* Name;
        QString Text;
        int Start, Length;
        TSearchTypes Options;
        int Found;
    };
    // Text positions: "Laje" 0, "lajes" 5, break 10, "A" 11, "laje" 13. A Length of -1 reaches the
    // end; the range 6..14 fails because "laje" at 13 would end past 14, and "lajes" begins before
    // 6.
    const Case cases[] = {
        {"a word at the very start is found from 0", "laje", 0, -1, 0, 0},
        {"matching case skips it", "laje", 0, -1, stMatchCase, 5},
        {"whole words skip a longer word", "laje", 1, -1, stWholeWord, 13},
        {"the paragraph break is one position", "A", 10, -1, stMatchCase, 11},
        {"a match must end inside the range", "laje", 6, 8, 0, -1},
        {"nothing found", "viga", 0, -1, 0, -1},
        {"an empty text finds nothing", "", 0, -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(rich->FindText(c.Text, c.Start, c.Length, c.Options), c.Found);
    }
}

TEST_F(RichEditFixture, TheMousePlacesTheCaretSelectsByDraggingAndWordsByDoubleClick) {
    rich->SetText("primeira linha\r\nsegunda");
    // Each PointOf moves the caret, so the selection is reset to 0 before the mouse input.
    const TPoint at5 = PointOf(5), at12 = PointOf(12), second = PointOf(18);
    rich->SetSelStart(0);
    Mouse(WM_LBUTTONDOWN, at5, MK_LBUTTON);
    EXPECT_EQ(rich->CaretIndex(), 5);
    Mouse(WM_MOUSEMOVE, at12, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, at12);
    EXPECT_EQ(rich->SelStart(), 5);
    // Dragging from 5 to 12 selects 7 characters.
    EXPECT_EQ(rich->SelLength(), 7);
    // A double-click in the second paragraph selects its word "segunda".
    Mouse(WM_LBUTTONDBLCLK, second, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, second);
    EXPECT_EQ(rich->SelText(), "segunda");
}

TEST_F(RichEditFixture, ALongTextShowsTheScrollBarAndKeepsTheCaretInView) {
    rich->SetScrollBars(ssVertical);
    rich->SetText("curto");
    EXPECT_FALSE(rich->VerticalBarShown());
    const int wide = rich->ClientWidth();
    QString longText;
    for (int i = 0; i < 40; ++i) longText += QStringLiteral("linha %1\r\n").arg(i);
    rich->SetText(longText);
    EXPECT_TRUE(rich->VerticalBarShown());
    // Showing the vertical bar narrows the client area by ScrollBarSize.
    EXPECT_EQ(rich->ClientWidth(), wide - ScrollBarSize);
    EXPECT_EQ(rich->ScrollY(), 0);
    Press(VK_END, ssCtrl);
    EXPECT_GT(rich->ScrollY(), 0);
    const TPoint caret = rich->CaretPoint();
    EXPECT_GE(caret.Y, 0);
    EXPECT_LT(caret.Y, rich->ClientHeight());
    rich->Perform(WM_VSCROLL, SB_TOP);
    EXPECT_EQ(rich->ScrollY(), 0);
    rich->Perform(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_GT(rich->ScrollY(), 0);
    const int before = rich->ScrollY();
    // A positive wheel delta of 120 scrolls back toward the top.
    rich->Perform(WM_MOUSEWHEEL, MakeLParam(0, 120));
    EXPECT_LT(rich->ScrollY(), before);
}

TEST_F(RichEditFixture, PaintsTheTextAndTheFocusedSelection) {
    rich->LoadFromBytes(kBoldWord);
    rich->SetSelection(3, 8);
    const QImage image = form->RenderToImage();
    const TPoint origin = form->ScreenToClient(rich->ClientToScreen({0, 0}));
    // Looks at the top 20 rows of rich's client area, where the first line and its selection are
    // drawn.
    const QRect area(origin.X, origin.Y, rich->ClientWidth(), 20);
    int highlight = 0, text = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == ColorToQColor(clHighlight)) ++highlight;
            else if (c.lightness() < 128) ++text;
        }
    EXPECT_GT(highlight, 50);
    EXPECT_GT(text, 10);
}

TEST_F(RichEditFixture, LoadingADamagedRichTextKeepsTheTextThatWasThere) {
    rich->SetText("antes");
    // An unterminated group throws ERichTextError and leaves the earlier text in place.
    EXPECT_THROW(rich->LoadFromBytes("{\\rtf1 sem fim"), ERichTextError);
    EXPECT_EQ(rich->Text(), "antes");
    rich->SetPlainText(true);
    // In plain-text mode the same bytes load as literal text and save back unchanged.
    rich->LoadFromBytes("{\\rtf1 sem fim");
    EXPECT_EQ(rich->Text(), "{\\rtf1 sem fim");
    EXPECT_EQ(rich->SaveToBytes(), "{\\rtf1 sem fim");
}

TEST(RichTextPages, PagingAlwaysAdvancesEvenPastALineTallerThanThePage) {
    QTextDocument doc;
    QString text;
    for (int i = 0; i < 60; ++i) text += QStringLiteral("linha %1\n").arg(i);
    doc.setPlainText(text);
    QImage device(10, 10, QImage::Format_RGB32);
    // 11811 dots per metre is about 300 per inch.
    device.setDotsPerMeterX(11811);  // 300 per inch
    device.setDotsPerMeterY(11811);
    const TRichTextPages pages(doc, &device, QSizeF(1500, 600));
    EXPECT_GT(pages.Count(), 2);
    const std::vector<int> starts = pages.PageStarts();
    // Every page starts strictly after the previous one.
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_GT(starts[i], starts[i - 1]);

    QTextDocument tall;
    // \fs600 sets a 300-point font, since RTF sizes are in half-points; at 300 per inch each line
    // is far taller than a 100-high page.
    const auto big = ReadRichText(QByteArray("{\\rtf1\\fs600 A\\par B\\par C}"), QFont());
    const TRichTextPages small(*big, &device, QSizeF(1500, 100));
    EXPECT_GE(small.Count(), 3);
    // Paging must still advance a line per page or so, giving at least 3 pages but not running on
    // without end.
    EXPECT_LT(small.Count(), 100);
    QImage page(1500, 100, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    // Paints each page at the origin of one image; the test only requires every page to paint.
    for (int i = 0; i < small.Count(); ++i) small.Paint(painter, i, QPointF(0, 0));
}
