/*
 * Builds the rich-text editing form that daRichEditFormExecute opens for a rich-text control, plus
 * a page-setup wrapper and the toolbar glyphs drawn in code. The constructor creates the menu, the
 * bars and the dialogs; SetRichEdit then docks an editing copy of the control, and this must
 * happen before the form shows, because FormShow, the format bar and every command use RichEdit1.
 * FormShow applies localized texts and the control's editor options, fills the font lists and
 * installs an application hint handler, which FormClose or the destructor restores. Selection
 * changes refresh the format bar under FUpdatingBar, so a refresh does not come back as new
 * formatting. When the form closes with OK, the copy's content goes back to the caller.
 */
#include "darich.h"
#include "dataaware/daintl.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/fileio.h"
#include "platform/rtl/platformtexts.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/window/appcore.h"
#include "platform/ui/window/keyboardlocks.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

namespace {

// The second description and pattern pair is the text filter that IsPlainTextFile tests as filter
// index 2.
const char* const kFileFilter = "Rich Text Files (*.RTF)|*.RTF|Text Files (*.TXT)|*.TXT";
// These are only the sizes offered in the list; ApplyFontSize still accepts any typed whole number
// from 1 to 1638.
const char* const kFontSizes[] = {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"};

// ---------------------------------------------------------------- glyphs

// 16 x 16 on a fuchsia ground, the buttons' transparent colour.
std::unique_ptr<TBitmap> DrawGlyph(const std::function<void(QPainter&)>& draw) {
    // Any pixel the drawing leaves untouched keeps the fuchsia fill and so shows as transparent;
    // the painter is scoped so that it ends before the image is copied into the bitmap.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    {
        QPainter p(&image);
        draw(p);
    }
    // The bottom-left pixel is reset to the ground colour after drawing, so that corner keeps the
    // transparent colour whatever was painted over it.
    image.setPixelColor(0, 15, QColor(255, 0, 255));
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromImage(image);
    return bitmap;
}

// Draws a white sheet with a black outline and grey rules every second row, inset 2 pixels from
// each side and starting 3 below the top; for QRect(3, 1, 10, 13) the bottom is 13, so the rules
// fall at y 4, 6, 8 and 10.
void Page(QPainter& p, QRect r) {
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QColor(128, 128, 128));
    for (int y = r.top() + 3; y < r.bottom() - 1; y += 2) p.drawLine(r.left() + 2, y, r.right() - 2, y);
}

// The letter is centred in the top 14 rows, leaving row 14 free for the underline, which runs from
// x 3 to 12.
void Letter(QPainter& p, const QString& letter, bool bold, bool italic, bool underline) {
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(13);
    f.setBold(bold);
    f.setItalic(italic);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 16, 14), Qt::AlignCenter, letter);
    if (underline) p.drawLine(3, 14, 12, 14);
}

// Lines of a paragraph: left, centred or right.
void Lines(QPainter& p, int alignment) {
    p.setPen(Qt::black);
    const int widths[] = {12, 8, 12, 6, 12};
    for (int i = 0; i < 5; ++i) {
        const int w = widths[i];
        // Five rows at y 3, 5, 7, 9 and 11. Left starts each line at x 2, right ends each at x 13
        // (14 - w + w - 1), and centre starts at (16 - w) / 2, which is 2 for width 12, 4 for 8
        // and 5 for 6.
        const int x = alignment == 0 ? 2 : alignment == 1 ? (16 - w) / 2 : 14 - w;
        p.drawLine(x, 3 + 2 * i, x + w - 1, 3 + 2 * i);
    }
}

// Picks a drawing by the button's name; a name with no case of its own falls through to the
// bulleted-list drawing at the end.
std::unique_ptr<TBitmap> Glyph(const QString& name) {
    const QColor navy(0, 0, 128), yellow(255, 255, 0), olive(128, 128, 0), grey(128, 128, 128);
    if (name == u"NewButton") return DrawGlyph([](QPainter& p) { Page(p, QRect(3, 1, 10, 13)); });
    if (name == u"LoadButton1")
        return DrawGlyph([&](QPainter& p) {
            p.setPen(Qt::black);
            p.setBrush(olive);
            p.drawRect(1, 4, 12, 9);
            p.setBrush(yellow);
            p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
        });
    if (name == u"SaveAsButton")
        return DrawGlyph([&](QPainter& p) {
            p.setPen(Qt::black);
            p.setBrush(navy);
            p.drawRect(1, 1, 13, 13);
            p.setBrush(Qt::white);
            p.drawRect(4, 2, 7, 5);
            p.setBrush(QColor(192, 192, 192));
            p.drawRect(4, 9, 7, 5);
        });
    if (name == u"PrintButton")
        return DrawGlyph([&](QPainter& p) {
            Page(p, QRect(4, 1, 8, 6));
            p.setPen(Qt::black);
            p.setBrush(QColor(192, 192, 192));
            p.drawRect(1, 7, 14, 5);
            p.setBrush(Qt::white);
            p.drawRect(4, 11, 8, 3);
        });
    if (name == u"FindButton")
        return DrawGlyph([&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(Qt::black, 2));
            p.setBrush(QColor(0, 255, 255));
            p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
            p.drawLine(QPointF(10, 10), QPointF(14, 14));
        });
    if (name == u"CutButton")
        return DrawGlyph([&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(navy, 1.5));
            p.drawLine(QPointF(5, 1), QPointF(10, 10));
            p.drawLine(QPointF(11, 1), QPointF(6, 10));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(4.5, 12), 2.5, 2.5);
            p.drawEllipse(QPointF(11.5, 12), 2.5, 2.5);
        });
    if (name == u"CopyButton")
        return DrawGlyph([](QPainter& p) {
            Page(p, QRect(1, 1, 8, 10));
            Page(p, QRect(6, 5, 8, 10));
        });
    if (name == u"UndoButton")
        return DrawGlyph([&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(navy, 2));
            QPainterPath arc;
            arc.moveTo(4, 6);
            arc.cubicTo(9, 1, 15, 6, 11, 13);
            p.drawPath(arc);
            p.setPen(Qt::NoPen);
            p.setBrush(navy);
            p.drawPolygon(QPolygonF({QPointF(1, 6), QPointF(7, 2), QPointF(7, 10)}));
        });
    if (name == u"PasteButton")
        return DrawGlyph([&](QPainter& p) {
            p.setPen(Qt::black);
            p.setBrush(olive);
            p.drawRect(1, 2, 10, 12);
            p.setBrush(grey);
            p.drawRect(3, 1, 6, 2);
            Page(p, QRect(7, 6, 8, 9));
        });
    if (name == u"BoldButton") return DrawGlyph([](QPainter& p) { Letter(p, QStringLiteral("B"), true, false, false); });
    if (name == u"ItalicButton") return DrawGlyph([](QPainter& p) { Letter(p, QStringLiteral("I"), true, true, false); });
    if (name == u"UnderlineButton")
        return DrawGlyph([](QPainter& p) { Letter(p, QStringLiteral("U"), false, false, true); });
    if (name == u"LeftButton") return DrawGlyph([](QPainter& p) { Lines(p, 0); });
    if (name == u"CenterButton") return DrawGlyph([](QPainter& p) { Lines(p, 1); });
    if (name == u"RightButton") return DrawGlyph([](QPainter& p) { Lines(p, 2); });
    return DrawGlyph([](QPainter& p) {  // BulletButton
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        for (int i = 0; i < 3; ++i) {
            // With a one-pixel pen the outline of a 1 by 1 rectangle covers 2 by 2 pixels, which
            // makes the bullet; each line starts at x 6 on the same row, four rows apart.
            p.drawRect(2, 3 + 4 * i, 1, 1);
            p.drawLine(6, 3 + 4 * i, 13, 3 + 4 * i);
        }
    });
}

TdaRichEditMenuLabels* MenuLabels() { return daGlobalIntl()->RichEdit()->MenuLabels(); }
TdaDBRichEditIntl* RichLabels() { return daGlobalIntl()->RichEdit(); }

// A file the user means as plain text: the text filter chosen, or a name ending in ".txt".
bool IsPlainTextFile(const QString& fileName, int filterIndex) {
    // Either test is enough: with the text filter chosen even "notes.rtf" counts as plain, and
    // "notes.TXT" counts as plain under any filter because the suffix comparison ignores case.
    return filterIndex == 2 || QFileInfo(fileName).suffix().compare(u"txt", Qt::CaseInsensitive) == 0;
}

}  // namespace

// ================================================================ TdaPageSetupDialog

bool TdaPageSetupDialog::Execute() {
    // Without an attached control there are no margins to edit, so nothing is shown and the result
    // is false.
    if (!FRichEdit) return false;
    TdaPrintMargins* m = FRichEdit->PrintMargins();
    TPageSetupDialog dialog;
    // The dialog's units follow the control's measurement units; anything other than centimetres
    // shows as inches.
    dialog.SetUnits(FRichEdit->MeasurementUnits() == muCentimeters ? pmCentimeters : pmInches);
    dialog.SetMargins({m->Left(), m->Top(), m->Right(), m->Bottom()});
    // A cancelled dialog leaves the control's margins unchanged; only a confirmed one builds the
    // new margins from the four chosen values.
    if (!dialog.Execute()) return false;
    TdaPrintMargins chosen;
    chosen.SetLeft(dialog.Margins().Left);
    chosen.SetTop(dialog.Margins().Top);
    chosen.SetRight(dialog.Margins().Right);
    chosen.SetBottom(dialog.Margins().Bottom);
    FRichEdit->SetPrintMargins(&chosen);
    return true;
}

// ================================================================ TdaRichEditForm

TdaRichEditForm::TdaRichEditForm(TComponent* owner) : TForm(owner) {
    SetName("daRichEditForm");
    SetCaption("Edit Rich Text");
    SetPosition(TPosition::poScreenCenter);
    SetClientWidth(600);
    SetClientHeight(380);
    Font()->SetName("MS Sans Serif");
    Font()->SetHeight(-11);
    // KeyPreview lets FormKeyDown and FormKeyUp see keys before the rich edit does, which the
    // Ctrl+B/U/I, Escape and Ctrl+Z handling depends on.
    SetKeyPreview(true);
    MakeMenu();
    MakeBars();
    PrintDialog1 = new TPrintDialog(this);
    PrintDialog1->SetName("PrintDialog1");
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetName("OpenDialog1");
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetName("SaveDialog1");
    // Both file dialogs share one filter list, so a FilterIndex means the same file type in
    // either.
    for (TOpenDialog* d : {OpenDialog1, static_cast<TOpenDialog*>(SaveDialog1)}) d->SetFilter(kFileFilter);
    PageSetupDialog1 = new TdaPageSetupDialog(this);
    PageSetupDialog1->SetName("PageSetupDialog1");
    OnShow = [this](TObject* s) { FormShow(s); };
    OnResize = [this](TObject* s) { FormResize(s); };
    OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnKeyDown = [this](TObject* s, unsigned short& k, TShiftState sh) { FormKeyDown(s, k, sh); };
    OnKeyUp = [this](TObject* s, unsigned short& k, TShiftState sh) { FormKeyUp(s, k, sh); };
}

TdaRichEditForm::~TdaRichEditForm() {
    // Restores the application's hint handler if the form is destroyed while its own handler is
    // still installed, that is, without FormClose having run.
    if (FHintInstalled) Application->OnHint = FSavedHint;
}

void TdaRichEditForm::MakeMenu() {
    MainMenu1 = new TMainMenu(this);
    MainMenu1->SetName("MainMenu1");
    // A null parent puts the item on the menu bar, and a null action leaves it without a click
    // handler, as for the top-level menus and Options1.
    auto item = [this](TMenuItem* parent, const char* name, TShortCut key, std::function<void()> action) {
        auto* i = new TMenuItem(this);
        i->SetName(name);
        i->SetShortCut(key);
        if (action) i->OnClick = [action](TObject*) { action(); };
        (parent ? parent : MainMenu1->Items())->Add(i);
        return i;
    };
    auto line = [this](TMenuItem* parent, const char* name) {
        auto* i = new TMenuItem(this);
        i->SetName(name);
        i->SetCaption("-");
        parent->Add(i);
        return i;
    };
    // The commands call this getter rather than capturing RichEdit1 itself, because RichEdit1 is
    // assigned only later, by SetRichEdit; the member is read at click time.
    auto text = [this] { return RichEdit1; };
    File1 = item(nullptr, "File1", 0, nullptr);
    Load1 = item(File1, "Load1", 0, [this] { Load1Click(this); });
    SaveAs1 = item(File1, "SaveAs1", 0, [this] { SaveAs1Click(this); });
    SaveExit1 = item(File1, "SaveExit1", scCtrl | 'S', [this] { SaveExit1Click(this); });
    N1 = line(File1, "N1");
    Print1 = item(File1, "Print1", scCtrl | 'P', [this] { Print1Click(this); });
    PageSetup1 = item(File1, "PageSetup1", 0, [this] { PageSetup1Click(this); });
    N2 = line(File1, "N2");
    Exit1 = item(File1, "Exit1", 0, [this] { Exit1Click(this); });

    Edit1 = item(nullptr, "Edit1", 0, nullptr);
    Undo1 = item(Edit1, "Undo1", scCtrl | 'Z', [this] { Undo1Click(this); });
    N3 = line(Edit1, "N3");
    Cut1 = item(Edit1, "Cut1", scCtrl | 'X', [text] { text()->CutToClipboard(); });
    Copy1 = item(Edit1, "Copy1", scCtrl | 'C', [text] { text()->CopyToClipboard(); });
    Paste1 = item(Edit1, "Paste1", scCtrl | 'V', [text] { text()->PasteFromClipboard(); });
    Clear1 = item(Edit1, "Clear1", 0, [text] { text()->ClearSelection(); });
    SelectAll1 = item(Edit1, "SelectAll1", scCtrl | 'A', [text] { text()->SelectAll(); });
    N4 = line(Edit1, "N4");
    Find1 = item(Edit1, "Find1", scCtrl | 'F', [text] { text()->ExecuteFindDialog(); });
    // F3 repeats the last search, or opens the Find dialog when no search text has been entered
    // yet.
    FindNext1 = item(Edit1, "FindNext1", VK_F3, [this] { FindNext1Click(this); });
    Replace1 = item(Edit1, "Replace1", scCtrl | 'H', [text] { text()->ExecuteReplaceDialog(); });

    View1 = item(nullptr, "View1", 0, nullptr);
    // ViewClick receives the menu item itself as Sender and uses it to choose which bar to toggle.
    Toolbar1 = item(View1, "Toolbar1", 0, [this] { ViewClick(Toolbar1); });
    FormatBar1 = item(View1, "FormatBar1", 0, [this] { ViewClick(FormatBar1); });
    ViewStatusBar1 = item(View1, "ViewStatusBar1", 0, [this] { ViewClick(ViewStatusBar1); });
    N5 = line(View1, "N5");
    // Nothing to set yet: shown, as the menu lists it, but greyed.
    Options1 = item(View1, "Options1", 0, nullptr);
    Options1->SetEnabled(false);

    Insert1 = item(nullptr, "Insert1", 0, nullptr);
    DateTime1 = item(Insert1, "DateTime1", 0, [this] { DateTime1Click(this); });
    DateTime1->SetCaption("Date and Time");

    Format1 = item(nullptr, "Format1", 0, nullptr);
    // Wraps a dialog-opening member of the control so that the format bar is refreshed once the
    // dialog returns, because the dialog may have changed the selection's formatting.
    auto formatted = [this](void (TdaCustomRichEdit::*operation)()) {
        return [this, operation] {
            (RichEdit1->*operation)();
            UpdateFormatBar();
        };
    };
    Font1 = item(Format1, "Font1", 0, formatted(&TdaCustomRichEdit::ExecuteFontDialog));
    // Toggles bullets from the paragraph's current state, then syncs BulletButton through
    // UpdateFormatBar.
    BulletStyle1 = item(Format1, "BulletStyle1", 0, [this] {
        RichEdit1->SetBullets(!RichEdit1->Bullets());
        UpdateFormatBar();
    });
    Paragraph1 = item(Format1, "Paragraph1", 0, formatted(&TdaCustomRichEdit::ExecuteParagraphDialog));
    Tabs1 = item(Format1, "Tabs1", 0, formatted(&TdaCustomRichEdit::ExecuteTabsDialog));
    // Shown in the menu bar but greyed, since it has no action.
    Help1 = item(nullptr, "Help1", 0, nullptr);
    Help1->SetEnabled(false);
    SetMenu(MainMenu1);
}

void TdaRichEditForm::MakeBars() {
    // The three top-aligned strips start at tops 0, 29 and 31, which stacks Toolbar, Bevel1 and
    // FormatBar in that order; the width is only a starting value, since alignment stretches it.
    auto panel = [this](const char* name, int top) {
        auto* p = new TPanel(this);
        p->SetName(name);
        p->SetParent(this);
        p->SetBounds(0, top, ClientWidth(), 29);
        p->SetAlign(TAlign::alTop);
        p->SetBevelOuter(bvNone);
        p->SetCaption(QString());
        return p;
    };
    auto button = [this](TPanel* bar, const char* name, int left, int group, std::function<void(TObject*)> click) {
        auto* b = new TTbSpeedButton(this);
        b->SetName(name);
        b->SetParent(bar);
        b->SetBounds(left, 3, 23, 22);
        b->SetFlat(true);
        b->SetGlyph(Glyph(QString::fromLatin1(name)).get());
        b->SetGroupIndex(group);
        // Group 0 buttons are plain push buttons. Groups 1, 2, 3 and 5 each hold a single toggle
        // that can be released. Group 4 holds the three alignment buttons, which act as radio
        // buttons and cannot all be up.
        b->SetAllowAllUp(group != 0 && group != 4);
        b->OnClick = std::move(click);
        return b;
    };
    Toolbar = panel("Toolbar", 0);
    auto text = [this] { return RichEdit1; };
    // These left positions are only initial; ApplyOptions packs the visible buttons again.
    NewButton = button(Toolbar, "NewButton", 4, 0, [this](TObject* s) { NewButtonClick(s); });
    LoadButton1 = button(Toolbar, "LoadButton1", 27, 0, [this](TObject* s) { Load1Click(s); });
    SaveAsButton = button(Toolbar, "SaveAsButton", 50, 0, [this](TObject* s) { SaveAs1Click(s); });
    PrintButton = button(Toolbar, "PrintButton", 81, 0, [this](TObject* s) { Print1Click(s); });
    FindButton = button(Toolbar, "FindButton", 112, 0, [text](TObject*) { text()->ExecuteFindDialog(); });
    CutButton = button(Toolbar, "CutButton", 143, 0, [text](TObject*) { text()->CutToClipboard(); });
    CopyButton = button(Toolbar, "CopyButton", 166, 0, [text](TObject*) { text()->CopyToClipboard(); });
    UndoButton = button(Toolbar, "UndoButton", 197, 0, [this](TObject* s) { Undo1Click(s); });
    PasteButton = button(Toolbar, "PasteButton", 220, 0, [text](TObject*) { text()->PasteFromClipboard(); });

    Bevel1 = new TBevel(this);
    Bevel1->SetName("Bevel1");
    Bevel1->SetParent(this);
    Bevel1->SetBounds(0, 29, ClientWidth(), 2);
    Bevel1->SetAlign(TAlign::alTop);
    Bevel1->SetShape(bsTopLine);

    FormatBar = panel("FormatBar", 31);
    auto combo = [this](const char* name, int left, int width) {
        auto* c = new TdaDBComboBox(this);
        c->SetName(name);
        c->SetParent(FormatBar);
        c->SetBounds(left, 4, width, 21);
        c->SetText(QString());
        return c;
    };
    FontNameCombo = combo("FontNameCombo", 4, 160);
    FontNameCombo->SetSorted(true);
    FontNameCombo->SetDropDownCount(12);
    // A font name takes effect only when the list closes with a choice, not while the user types.
    FontNameCombo->OnCloseUp = [this](TObject* s, bool a) { FontNameComboCloseUp(s, a); };
    FontSizeCombo = combo("FontSizeCombo", 168, 48);
    for (const char* size : kFontSizes) FontSizeCombo->Items()->Add(QString::fromLatin1(size));
    FontSizeCombo->OnCloseUp = [this](TObject* s, bool a) { FontSizeComboCloseUp(s, a); };
    // Enter applies a typed size that is not in the list; setting the key to 0 stops any further
    // handling of that Enter.
    FontSizeCombo->OnKeyDown = [this](TObject*, unsigned short& key, TShiftState) {
        if (key != VK_RETURN) return;
        ApplyFontSize(FontSizeCombo->Text());
        key = 0;
    };
    auto style = [this](TObject* s) { StyleButtonClick(s); };
    auto align = [this](TObject* s) { AlignButtonClick(s); };
    // Bold, underline and italic sit in separate groups 1, 2 and 3, so each toggles on its own.
    BoldButton = button(FormatBar, "BoldButton", 228, 1, style);
    ItalicButton = button(FormatBar, "ItalicButton", 251, 3, style);
    UnderlineButton = button(FormatBar, "UnderlineButton", 274, 2, style);
    LeftButton = button(FormatBar, "LeftButton", 305, 4, align);
    CenterButton = button(FormatBar, "CenterButton", 328, 4, align);
    RightButton = button(FormatBar, "RightButton", 351, 4, align);
    BulletButton = button(FormatBar, "BulletButton", 382, 5, [this](TObject* s) { BulletButtonClick(s); });

    StatusBar = new TStatusBar(this);
    StatusBar->SetName("StatusBar");
    StatusBar->SetParent(this);
    StatusBar->SetAlign(TAlign::alBottom);
    // The lock panels keep the last 90 pixels; a grip would cover the last one.
    StatusBar->SetSizeGrip(false);
    // Panel 0 shows hints and is resized by FormResize; panels 1 and 2 show the Caps Lock and Num
    // Lock states.
    for (int i = 0; i < 3; ++i) StatusBar->Panels()->Add()->SetWidth(45);
}

// Docks the editing copy: it fills the client area under the bars, scrolls only vertically, and
// sends selection changes to the format bar. Call this before the form is shown.
void TdaRichEditForm::SetRichEdit(TdaCustomRichEdit* richEdit) {
    RichEdit1 = richEdit;
    richEdit->SetName("RichEdit1");
    richEdit->SetParent(this);
    richEdit->SetAlign(TAlign::alClient);
    richEdit->SetScrollBars(ssVertical);
    richEdit->OnSelectionChange = [this](TObject* s) { RichEdit1SelectionChange(s); };
    SetActiveControl(richEdit);
}

bool TdaRichEditForm::TextReadOnly() const { return RichEdit1->IsReadOnly(); }

// ---------------------------------------------------------------- showing

void TdaRichEditForm::ApplyTexts() {
    // Every menu caption is localized except Insert1's, which is fixed text here.
    const TdaRichEditMenuLabels* m = MenuLabels();
    const TdaDBRichEditIntl* h = RichLabels();
    const std::pair<TMenuItem*, QString> captions[] = {
        {File1, m->FileCaption()}, {Load1, m->LoadCaption()}, {SaveAs1, m->SaveAsCaption()},
        {SaveExit1, m->SaveExitCaption()}, {Print1, m->PrintCaption()}, {PageSetup1, m->PageSetupCaption()},
        {Exit1, m->ExitCaption()}, {Edit1, m->EditCaption()}, {Undo1, m->UndoCaption()}, {Cut1, m->CutCaption()},
        {Copy1, m->CopyCaption()}, {Paste1, m->PasteCaption()}, {Clear1, m->ClearCaption()},
        {SelectAll1, m->SelectallCaption()}, {Find1, m->FindCaption()}, {FindNext1, m->FindNextCaption()},
        {Replace1, m->ReplaceCaption()}, {View1, m->ViewCaption()}, {Toolbar1, m->ToolbarCaption()},
        {FormatBar1, m->FormatBarCaption()}, {ViewStatusBar1, m->ViewStatusBarCaption()},
        {Options1, m->OptionsCaption()}, {Insert1, QStringLiteral("&Insert")}, {Format1, m->FormatCaption()},
        {Font1, m->FontCaption()}, {BulletStyle1, m->BulletStyleCaption()}, {Paragraph1, m->ParagraphCaption()},
        {Tabs1, m->TabsCaption()}, {Help1, m->HelpCaption()}};
    // Menu items and toolbar controls get separate hint tables, so a command reached in both ways
    // shows the same hint from either.
    for (const auto& [item, caption] : captions) item->SetCaption(caption);
    const std::pair<TMenuItem*, QString> itemHints[] = {
        {Load1, h->LoadButtonHint()}, {SaveAs1, h->SaveAsButtonHint()}, {SaveExit1, h->SaveExitHint()},
        {Print1, h->PrintButtonHint()}, {PageSetup1, h->PageSetupHint()}, {Exit1, h->ExitHint()},
        {Undo1, h->UndoButtonHint()}, {Cut1, h->CutButtonHint()}, {Copy1, h->CopyButtonHint()},
        {Paste1, h->PasteButtonHint()}, {Clear1, h->ClearHint()}, {SelectAll1, h->SelectAllHint()},
        {Find1, h->FindButtonHint()}, {FindNext1, h->FindNextHint()}, {Replace1, h->ReplaceHint()},
        {Toolbar1, h->ToolbarHint()}, {FormatBar1, h->FormatBarHint()}, {ViewStatusBar1, h->ViewStatusBarHint()},
        {Options1, h->OptionsHint()}, {Font1, h->FontHint()}, {BulletStyle1, h->BulletButtonHint()},
        {Paragraph1, h->ParagraphHint()}, {Tabs1, h->TabsHint()}};
    for (const auto& [item, hint] : itemHints) item->SetHint(hint);
    const std::pair<TControl*, QString> controlHints[] = {
        {NewButton, h->NewButtonHint()}, {LoadButton1, h->LoadButtonHint()}, {SaveAsButton, h->SaveAsButtonHint()},
        {PrintButton, h->PrintButtonHint()}, {FindButton, h->FindButtonHint()}, {CutButton, h->CutButtonHint()},
        {CopyButton, h->CopyButtonHint()}, {UndoButton, h->UndoButtonHint()}, {PasteButton, h->PasteButtonHint()},
        {FontNameCombo, h->FontNameComboHint()}, {FontSizeCombo, h->FontSizeComboHint()},
        {BoldButton, h->BoldButtonHint()}, {UnderlineButton, h->UnderlineButtonHint()},
        {ItalicButton, h->ItalicButtonHint()}, {LeftButton, h->LeftButtonHint()},
        {CenterButton, h->CenterButtonHint()}, {RightButton, h->RightButtonHint()},
        {BulletButton, h->BulletButtonHint()}};
    for (const auto& [control, hint] : controlHints) control->SetHint(hint);
}

void TdaRichEditForm::ApplyOptions() {
    FOptions = RichEdit1->EditorOptions();
    const bool readOnly = TextReadOnly();
    // Read-only text drops the load, save and save-and-exit commands and all three bars, whatever
    // the editor options say; the Format and View menus and the New button are hidden as well.
    if (readOnly)
        FOptions &= ~(reoShowLoad | reoShowSaveAs | reoShowSaveExit | reoShowFormatBar | reoShowToolBar | reoShowStatusBar);
    Format1->SetVisible(!readOnly);
    View1->SetVisible(!readOnly);
    NewButton->SetVisible(!readOnly);
    // Each command is shown or hidden together in the menu and on the toolbar, so the two never
    // disagree.
    const bool load = FOptions & reoShowLoad, saveAs = FOptions & reoShowSaveAs, saveExit = FOptions & reoShowSaveExit;
    const bool print = FOptions & reoShowPrint, pageSetup = FOptions & reoShowPageSetup;
    Load1->SetVisible(load);
    LoadButton1->SetVisible(load);
    SaveAs1->SetVisible(saveAs);
    SaveAsButton->SetVisible(saveAs);
    SaveExit1->SetVisible(saveExit);
    Print1->SetVisible(print);
    PrintButton->SetVisible(print);
    PageSetup1->SetVisible(pageSetup);
    N2->SetVisible(print || pageSetup);
    N1->SetVisible(load || saveExit);
    StatusBar->SetVisible(FOptions & reoShowStatusBar);
    FormatBar->SetVisible(FOptions & reoShowFormatBar);
    Bevel1->SetVisible(FOptions & reoShowFormatBar);
    Toolbar->SetVisible(FOptions & reoShowToolBar);
    // The buttons left close up, a gap between their groups.
    const std::vector<std::vector<TTbSpeedButton*>> groups = {{NewButton, LoadButton1, SaveAsButton},
                                                              {PrintButton},
                                                              {FindButton},
                                                              {CutButton, CopyButton},
                                                              {UndoButton, PasteButton}};
    // Starting at x 4, each visible button follows the last with no gap, and 8 pixels are added
    // after any group that showed a button. With all buttons visible and 23 wide this gives
    // MakeBars's own positions 4, 27, 50, 81, 112, 143, 166, 197 and 220; with Load hidden, SaveAs
    // moves to 27 and Print to 58.
    int left = 4;
    for (const auto& group : groups) {
        bool any = false;
        for (TTbSpeedButton* b : group) {
            if (!b->Visible()) continue;
            b->SetLeft(left);
            left += b->Width();
            any = true;
        }
        if (any) left += 8;
    }
    // The View check marks follow the bars' actual visibility after the options and the read-only
    // rule have been applied.
    Toolbar1->SetChecked(Toolbar->Visible());
    FormatBar1->SetChecked(FormatBar->Visible());
    ViewStatusBar1->SetChecked(StatusBar->Visible());
    SetShowHint(FOptions & reoShowHints);
}

// Texts and options come first, so the bars and items are in their final state before the lists
// are filled and the bar is synced.
void TdaRichEditForm::FormShow(TObject*) {
    ApplyTexts();
    ApplyOptions();
    FontNameCombo->Items()->Clear();
    for (const QString& face : Screen->Fonts()) FontNameCombo->Items()->Add(face);
    const QString current = RichEdit1->SelCharFormat().FaceName;
    // A face used by the selection but missing from the screen's fonts is added, so the combo can
    // still show it.
    if (!current.isEmpty() && FontNameCombo->Items()->IndexOf(current) < 0) FontNameCombo->Items()->Add(current);
    FontNameCombo->FillList();
    FontSizeCombo->FillList();
    UpdateFormatBar();
    // The previous hint handler is saved before it is replaced, and FHintInstalled marks that it
    // needs restoring, so FormClose and the destructor restore it at most once.
    FSavedHint = Application->OnHint;
    FHintInstalled = true;
    // Hints go to panel 0; the count check keeps the handler from reaching a panel that does not
    // exist.
    Application->OnHint = [this](TObject*) {
        if (StatusBar->Panels()->Count() > 0) StatusBar->Panels()->Items(0)->SetText(GetLongHint(Application->Hint()));
    };
    // Called once directly, so that panel 0 and the edit width are sized before the form is first
    // drawn.
    FormResize(this);
    UpdateStatusBar();
}

void TdaRichEditForm::FormResize(TObject*) {
    if (RichEdit1) RichEdit1->ApplyEditWidth();
    // Panel 0 takes the client width less 90 pixels scaled by the screen's DPI; for a 600-pixel
    // client at 96 DPI it is 510 wide, and at 144 DPI the amount taken off is 135.
    StatusBar->Panels()->Items(0)->SetWidth(ClientWidth() - 90 * Screen->PixelsPerInch() / 96);
}

void TdaRichEditForm::UpdateStatusBar() {
    const TdaDBRichEditIntl* h = RichLabels();
    // Runs on every key release, so a lock change shows after the next key is released.
    StatusBar->Panels()->Items(1)->SetText(KeyboardLocks().CapsLock() ? h->CAPLockCaption() : QString());
    StatusBar->Panels()->Items(2)->SetText(KeyboardLocks().NumLock() ? h->NUMLockCaption() : QString());
}

// ---------------------------------------------------------------- the format bar

void TdaRichEditForm::UpdateFormatBar() {
    if (!RichEdit1) return;
    // While this flag is set, the handlers that SetDown and SetText may trigger return at once, so
    // syncing the bar does not write formatting back to the selection.
    FUpdatingBar = true;
    const TCharFormat c = RichEdit1->SelCharFormat();
    BoldButton->SetDown(c.Effects & fsBold);
    ItalicButton->SetDown(c.Effects & fsItalic);
    UnderlineButton->SetDown(c.Effects & fsUnderline);
    const TParaFormat p = RichEdit1->ParaFormat();
    LeftButton->SetDown(p.Alignment == TAlignment::taLeftJustify);
    CenterButton->SetDown(p.Alignment == TAlignment::taCenter);
    RightButton->SetDown(p.Alignment == TAlignment::taRightJustify);
    BulletButton->SetDown(p.Numbering == nsBullet);
    FontNameCombo->SetText(c.FaceName);
    // The height is in twips; dividing by 20 gives points, rounded half away from zero, so 240
    // shows as 12 and 230 (11.5) also as 12.
    FontSizeCombo->SetText(QString::number(qRound(c.Height / 20.0)));
    FUpdatingBar = false;
}

void TdaRichEditForm::RichEdit1SelectionChange(TObject*) { UpdateFormatBar(); }

void TdaRichEditForm::FontNameComboCloseUp(TObject*, bool Accept) {
    // Only the face is in the mask, so the selection's other character attributes are left as they
    // are.
    if (!Accept || FUpdatingBar || FontNameCombo->Text().isEmpty()) return;
    TCharFormat f;
    f.Mask = cfmFace;
    f.FaceName = FontNameCombo->Text();
    RichEdit1->SetSelCharFormat(f);
    RichEdit1->SetFocus();
}

void TdaRichEditForm::FontSizeComboCloseUp(TObject*, bool Accept) {
    if (Accept) ApplyFontSize(FontSizeCombo->Text());
}

void TdaRichEditForm::ApplyFontSize(const QString& text) {
    int size = 0;
    // Accepts whole points from 1 to 1638, which is at most 32760 twips; any other text is ignored
    // without a message.
    if (FUpdatingBar || text.trimmed().isEmpty() || !TryStrToInt(text.trimmed(), size) || size <= 0 || size > 1638) return;
    TCharFormat f;
    f.Mask = cfmSize;
    f.Height = size * 20;
    RichEdit1->SetSelCharFormat(f);
    RichEdit1->SetFocus();
}

void TdaRichEditForm::StyleButtonClick(TObject* Sender) {
    if (FUpdatingBar) return;
    // Any sender other than Bold or Italic is treated as Underline.
    const TFontStyles style = Sender == BoldButton ? fsBold : Sender == ItalicButton ? fsItalic : fsUnderline;
    TCharFormat f;
    f.Mask = style == fsBold ? cfmBold : style == fsItalic ? cfmItalic : cfmUnderline;
    // Down is read after the toggle, from the click itself or from FormKeyDown, so it is the new
    // state; only the matching effect bit is in the mask.
    f.Effects = static_cast<TTbSpeedButton*>(Sender)->Down() ? style : 0;
    RichEdit1->SetSelCharFormat(f);
}

void TdaRichEditForm::AlignButtonClick(TObject* Sender) {
    if (FUpdatingBar) return;
    TParaFormat p;
    p.Mask = pfmAlignment;
    // Any sender other than Left or Right sets centre alignment.
    p.Alignment = Sender == LeftButton    ? TAlignment::taLeftJustify
                  : Sender == RightButton ? TAlignment::taRightJustify
                                          : TAlignment::taCenter;
    RichEdit1->SetParaFormat(p);
}

void TdaRichEditForm::BulletButtonClick(TObject*) {
    // The button is already down or up when this runs, so its state is the bullet setting to
    // apply.
    if (!FUpdatingBar) RichEdit1->SetBullets(BulletButton->Down());
}

// ---------------------------------------------------------------- keys

void TdaRichEditForm::FormKeyDown(TObject*, unsigned short& Key, TShiftState Shift) {
    // Only Ctrl alone counts, so Ctrl+Shift+B is not caught. With read-only text the key is still
    // consumed, but no formatting changes.
    if (Shift == ssCtrl && (Key == 'B' || Key == 'U' || Key == 'I')) {
        if (!TextReadOnly()) {
            TTbSpeedButton* b = Key == 'B' ? BoldButton : Key == 'U' ? UnderlineButton : ItalicButton;
            b->SetDown(!b->Down());
            StyleButtonClick(b);
        }
        Key = 0;
    } else if (Key == VK_ESCAPE && Shift == 0) {
        // Escape closes the form for read-only text or with reoCloseOnEscape; otherwise it undoes
        // the last edit and the form stays open.
        if (TextReadOnly() || (FOptions & reoCloseOnEscape)) Close();
        else RichEdit1->Undo();
        Key = 0;
    }
}

void TdaRichEditForm::FormKeyUp(TObject*, unsigned short& Key, TShiftState Shift) {
    // One undo for each Ctrl+Z: the release undoes only when the press did not.
    if (Key == 'Z' && (Shift & ssCtrl) && !FUndoneByPress) RichEdit1->Undo();
    // Any release of Z clears the flag, so the next Ctrl+Z starts fresh.
    if (Key == 'Z') FUndoneByPress = false;
    UpdateStatusBar();
}

void TdaRichEditForm::Undo1Click(TObject*) {
    RichEdit1->Undo();
    // A negative GetKeyState means Ctrl is held, so the undo came from the Ctrl+Z shortcut; the
    // flag then stops FormKeyUp from undoing a second time on release. From the toolbar button
    // without Ctrl the flag is false.
    FUndoneByPress = GetKeyState(VK_CONTROL) < 0;
}

// ---------------------------------------------------------------- commands

void TdaRichEditForm::Load1Click(TObject*) {
    if (!OpenDialog1->Execute()) return;
    const QString name = OpenDialog1->FileName();
    QByteArray data;
    QString reason;
    // The whole file is read before the control is touched, so a read failure leaves the text as
    // it was.
    if (!ReadRegularFile(name, data, reason)) {
        MessageDlg(PlatformText(TPlatformText::FileOpenError).arg(name, reason), mtError, mbOK);
        return;
    }
    // The plain-text mode is switched only for this load and is restored on both the success and
    // the exception path, so the control's own setting is kept.
    const bool plain = RichEdit1->PlainText();
    RichEdit1->SetPlainText(IsPlainTextFile(name, OpenDialog1->FilterIndex()));
    try {
        RichEdit1->LoadFromBytes(data);
    } catch (const Exception& e) {
        RichEdit1->SetPlainText(plain);
        MessageDlg(e.Message(), mtError, mbOK);
        return;
    }
    RichEdit1->SetPlainText(plain);
    // A loaded file counts as a change, so Exit asks before discarding it and
    // daRichEditFormExecute copies it back.
    RichEdit1->SetModified(true);
    UpdateFormatBar();
}

void TdaRichEditForm::SaveAs1Click(TObject*) {
    if (!SaveDialog1->Execute()) return;
    const QString name = SaveDialog1->FileName();
    // Only Yes overwrites an existing file; No, Cancel and closing the box all end the save.
    if (QFileInfo::exists(name) &&
        MessageDlg(Format(QStringLiteral("OK to overwrite %s"), {name}), mtConfirmation, mbYesNoCancel) != mrYes)
        return;
    const bool plain = RichEdit1->PlainText();
    RichEdit1->SetPlainText(IsPlainTextFile(name, SaveDialog1->FilterIndex()));
    // The same temporary plain-text switch as in Load1Click, undone before the write so that a
    // failed write still leaves the mode restored.
    const QByteArray data = RichEdit1->SaveToBytes();
    RichEdit1->SetPlainText(plain);
    QString reason;
    if (!WriteFileAtomically(name, data, reason))
        MessageDlg(PlatformText(TPlatformText::FileWriteError).arg(name, reason), mtError, mbOK);
}

// mrOk lets FormCloseQuery close without asking and tells daRichEditFormExecute to copy the text
// back.
void TdaRichEditForm::SaveExit1Click(TObject*) { SetModalResult(mrOk); }

// mrCancel does not skip the question: FormCloseQuery still asks when the text has been modified.
void TdaRichEditForm::Exit1Click(TObject*) { SetModalResult(mrCancel); }

void TdaRichEditForm::Print1Click(TObject*) {
    if (!PrintDialog1->Execute()) return;
    // Prints once for each copy asked for in the print dialog.
    for (int copy = 0; copy < PrintDialog1->Copies(); ++copy) RichEdit1->Print(QStringLiteral("Test"));
}

void TdaRichEditForm::PageSetup1Click(TObject*) {
    // The control is attached on each use, so the page-setup dialog always works on the current
    // RichEdit1.
    PageSetupDialog1->SetRichEdit(RichEdit1);
    PageSetupDialog1->Execute();
}

void TdaRichEditForm::NewButtonClick(TObject*) {
    // After confirmation the text is cleared and marked modified, so leaving afterwards asks
    // before the emptied text is kept or discarded.
    if (MessageDlg(daGlobalIntl()->UserMessages()->RichEditClearWarning(), mtConfirmation, mbOKCancel) != mrOk) return;
    RichEdit1->Clear();
    RichEdit1->SetModified(true);
    UpdateFormatBar();
}

void TdaRichEditForm::FindNext1Click(TObject*) {
    TFindDialog* dialog = RichEdit1->FindDialogComponent();
    // With no search text yet, F3 opens the Find dialog instead of searching.
    if (dialog->FindText().isEmpty()) RichEdit1->ExecuteFindDialog();
    else RichEdit1->FindNext(dialog);
}

void TdaRichEditForm::ViewClick(TObject* Sender) {
    auto* item = static_cast<TMenuItem*>(Sender);
    // Toggles from the item's own check mark, not from the bar's visibility.
    const bool show = !item->Checked();
    item->SetChecked(show);
    if (item == Toolbar1) {
        Toolbar->SetVisible(show);
    } else if (item == FormatBar1) {
        FormatBar->SetVisible(show);
        Bevel1->SetVisible(show);
    } else {
        StatusBar->SetVisible(show);
    }
}

void TdaRichEditForm::DateTime1Click(TObject*) {
    // Replaces the selection with the current date and time unless the control is read only.
    if (!RichEdit1->TCustomRichEdit::ReadOnly()) RichEdit1->SetSelText(DateTimeToStr(Now()));
}

// ---------------------------------------------------------------- closing

void TdaRichEditForm::FormCloseQuery(TObject*, bool& CanClose) {
    // mrOk closes without asking. Unmodified text closes as mrCancel. Modified text asks: Yes
    // keeps the edits as mrOk, No discards them as mrCancel, and Cancel or closing the box keeps
    // the form open.
    CanClose = true;
    if (ModalResult() == mrOk) return;
    if (!RichEdit1 || !RichEdit1->Modified()) {
        SetModalResult(mrCancel);
        return;
    }
    switch (MessageDlg(daGlobalIntl()->UserMessages()->RichEditExitWarning(), mtConfirmation, mbYesNoCancel)) {
    case mrYes: SetModalResult(mrOk); break;
    case mrNo: SetModalResult(mrCancel); break;
    default: CanClose = false; break;
    }
}

void TdaRichEditForm::FormClose(TObject*, TCloseAction&) {
    // The flag stops a second restore here or in the destructor from overwriting a handler set
    // after this form installed its own.
    if (!FHintInstalled) return;
    Application->OnHint = FSavedHint;
    FHintInstalled = false;
}

// ================================================================ the control's editor

bool daRichEditFormExecute(TdaCustomRichEdit* caller) {
    auto form = std::make_unique<TdaRichEditForm>(Application);
    form->SetCaption(caller->EditorCaption());
    // The copy is created as the caller's own class, owned by the form, and takes the caller's
    // font, read-only state, wrap, options, units, margins, width and content; it is marked
    // unmodified after loading, so only the user's edits count.
    TdaCustomRichEdit* rich = caller->CreateSameClass(form.get());
    form->SetRichEdit(rich);
    rich->Font()->Assign(caller->Font());
    rich->SetTextReadOnly(caller->IsReadOnly());
    rich->SetWordWrap(caller->WordWrap());
    rich->SetEditorOptions(caller->EditorOptions());
    rich->SetMeasurementUnits(caller->MeasurementUnits());
    rich->SetPrintMargins(caller->PrintMargins());
    rich->SetEditWidth(caller->EditWidth());
    rich->LoadFromBytes(caller->SaveToBytes());
    rich->SetModified(false);
    rich->SetPopupOptions(daEditorPopupOptions);
    // OnInitDialog runs after the copy is fully set up and before the form is shown.
    if (caller->OnInitDialog) caller->OnInitDialog(caller, form.get());
    TModalResult result = mrCancel;
    // OnCloseDialog runs whether ShowModal returns or throws; a thrown exception is passed on
    // after it.
    try {
        result = form->ShowModal();
    } catch (...) {
        if (caller->OnCloseDialog) caller->OnCloseDialog(caller, form.get());
        throw;
    }
    if (caller->OnCloseDialog) caller->OnCloseDialog(caller, form.get());
    if (result != mrOk) return false;
    // Content is copied back only when the copy was modified; a data-aware caller first gets its
    // data link's Edit call, then the bytes, the modified flag and SaveToField.
    if (rich->Modified()) {
        if (auto* db = dynamic_cast<TdaDBRichEdit*>(caller)) db->DataLink()->Edit();
        caller->LoadFromBytes(rich->SaveToBytes());
        caller->SetModified(true);
        caller->SaveToField();
    }
    // Margins are copied back on every OK, even when the text is unchanged, since Page Setup may
    // have changed them on their own.
    caller->SetPrintMargins(rich->PrintMargins());
    return true;
}
