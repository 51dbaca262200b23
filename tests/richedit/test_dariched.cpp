// The library's rich-text control: its popup menu, the data-aware keys and loading, find and
// replace with the wrap, the font dialog, printing with margins and the line width.

#include "dataaware/daintl.h"
#include "platform/db/clientdataset.h"
#include "platform/print/printers.h"
#include "platform/ui/dialogs/dialogs.h"
#include "platform/ui/richtext/rtf.h"
#include "platform/ui/window/beep.h"
#include "richedit/dariched.h"
#include "tests/platform/print/printtestutil.h"
#include "tests/platform/ui/uitestutil.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Exercises the data-aware rich edit and its plain sibling. RichFixture swaps in fake message and
// find-dialog services and an editor hook that counts calls. It also builds a client data set with
// three fields and two records, and leaves a TdaDBRichEdit unbound until Bind attaches it to a
// field and focuses it. The tests drive the control through simulated keys and menu clicks, then
// read back text, selection, data-set state, beeps and the recorded dialog calls. Find and replace
// use a separate TdaRichEdit holding plain text; measurements are checked through free helpers,
// and printing writes through the print fixture's printer.
const QString kHelp = QStringLiteral(
    "{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs20\\b Vão (m)\\b0\\par Comprimento do vão da laje.\\par}");

// ch is the character the key types; it stays null for keys that type nothing, such as Delete or
// F2.
void Press(unsigned short vk, TShiftState shift = 0, QChar ch = QChar()) { TypeKeyWith(vk, shift, ch); }

struct RichFixture : ::testing::Test {
    std::unique_ptr<TForm> form;
    TClientDataSet* table = nullptr;
    TDataSource* source = nullptr;
    TdaDBRichEdit* rich = nullptr;
    // These fakes record each dialog a test triggers instead of showing it, and tests assert on
    // their Calls and Shown lists.
    TFakeDialogs dialogs;
    TFakeFindDialogs finds;
    TBeepCounter beeps;
    int editorCalls = 0;

    void SetUp() override {
        SetDialogService(&dialogs);
        SetFindDialogService(&finds);
        daRichEditHooks().Editor = [this](TdaCustomRichEdit*) {
            ++editorCalls;
            return true;
        };
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 400, 300);
        table = new TClientDataSet(form.get());
        table->FieldDefs().Add("Campo", TFieldType::ftString, 20);
        table->FieldDefs().Add("Help", TFieldType::ftMemo);
        table->FieldDefs().Add("Numero", TFieldType::ftFloat);
        table->CreateDataSet();
        for (const QString& campo : {QStringLiteral("Vao"), QStringLiteral("Piso")}) {
            table->Append();
            table->FieldByName("Campo")->SetAsString(campo);
            table->FieldByName("Help")->SetAsString(campo == u"Vao" ? kHelp : QStringLiteral("{\\rtf1 Piso}"));
            table->Post();
        }
        table->First();
        source = new TDataSource(form.get());
        source->SetDataSet(table);
        rich = new TdaDBRichEdit(form.get());
        rich->SetParent(form.get());
        rich->SetBounds(10, 10, 300, 200);
        form->Show();
        // Clearing the clipboard means Paste's state depends only on what a test copies.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override {
        // The form and its controls are destroyed first, then the hook and services they were
        // given are cleared.
        form.reset();
        Application->ProcessMessages();
        daRichEditHooks() = {};
        SetFindDialogService(nullptr);
        SetDialogService(nullptr);
    }
    // The field is set after the source; focusing and pumping messages lets the control load the
    // current record before a test reads it.
    void Bind(const char* field) {
        rich->SetDataSource(source);
        rich->SetDataField(field);
        rich->SetFocus();
        Application->ProcessMessages();
    }
    // The lookup is by component name in the popup menu; the dynamic_cast gives null for a missing
    // name or a non-menu component.
    TMenuItem* Item(const char* name) { return dynamic_cast<TMenuItem*>(rich->PopupMenu()->FindComponent(name)); }
    // This collects the names of the visible top-level items in menu order, so a test can compare
    // the whole visible layout at once.
    QStringList Shown() {
        QStringList out;
        TMenuItem* items = rich->PopupMenu()->Items();
        for (int i = 0; i < items->Count(); ++i)
            if (items->Items(i)->Visible()) out << items->Items(i)->Name();
        return out;
    }
};

}  // namespace

TEST_F(RichFixture, AReadOnlyControlShowsTheFormattedFieldAndIgnoresEditingKeys) {
    rich->SetReadOnly(true);
    Bind("Help");
    // Each \par becomes CR LF in Text, while the bold run survives in the character format checked
    // next.
    EXPECT_EQ(rich->Text(), QString::fromUtf8("Vão (m)\r\nComprimento do vão da laje."));
    rich->SetSelection(0, 3);
    EXPECT_TRUE(rich->SelCharFormat().Effects & fsBold);
    rich->SetSelStart(0);
    const QString before = rich->Text();
    // Typing, Delete, Backspace, Ctrl+V and Enter are all refused: the text is unchanged, the
    // table stays in browse and a beep sounds.
    Press('X', 0, u'x');
    Press(VK_DELETE);
    Press(VK_BACK, 0, QChar(8));
    Press('V', ssCtrl);
    Press(VK_RETURN, 0, u'\r');
    EXPECT_EQ(rich->Text(), before);
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
    EXPECT_GT(beeps.Count(), 0);
    // The next record's text comes with it.
    table->Next();
    EXPECT_EQ(rich->Text(), "Piso");
}

TEST_F(RichFixture, ThePopupMenuOfATextThatCannotBeModifiedKeepsCutCopyPasteAndFindForGood) {
    rich->SetReadOnly(true);
    Bind("Help");
    rich->UpdatePopupMenu();
    // The explicit read-only flag cuts the menu down to the clipboard items, the N2 separator and
    // Find.
    EXPECT_EQ(Shown(), QStringList({"Cut1", "Copy1", "Paste1", "N2", "Find1"}));
    EXPECT_FALSE(Item("Cut1")->Enabled());
    EXPECT_FALSE(Item("Copy1")->Enabled());
    EXPECT_FALSE(Item("Paste1")->Enabled());
    rich->SetSelection(0, 3);
    rich->CopyToClipboard();
    rich->UpdatePopupMenu();
    EXPECT_FALSE(Item("Cut1")->Enabled());
    EXPECT_TRUE(Item("Copy1")->Enabled());
    EXPECT_FALSE(Item("Paste1")->Enabled());  // something to paste, but nowhere to put it
    EXPECT_EQ(Item("Find1")->Caption(), "Fin&d");
    // The reduction lasts.
    rich->SetReadOnly(false);
    // Clearing ReadOnly later does not bring the default options back.
    rich->UpdatePopupMenu();
    EXPECT_EQ(rich->PopupOptions(), daReadOnlyPopupOptions);
}

TEST_F(RichFixture, AControlMerelyNotEditingKeepsItsWholeMenu) {
    Bind("Help");  // browsing: read-only for now, yet it can be modified
    // The qualified call reads the base class's flag and bypasses any override; it is true here
    // although SetReadOnly was never called.
    ASSERT_TRUE(rich->TCustomRichEdit::ReadOnly());
    rich->SetSelection(0, 3);
    rich->CopyToClipboard();
    rich->UpdatePopupMenu();
    EXPECT_EQ(rich->PopupOptions(), daDefaultPopupOptions);
    EXPECT_EQ(Shown(), QStringList({"Edit1", "N1", "Cut1", "Copy1", "Paste1", "N2", "Font1", "Bullet1", "Paragraph1",
                                    "Tabs1", "N4", "Find1", "Replace1"}));
    // Cut and paste wait for the edit state.
    EXPECT_FALSE(Item("Cut1")->Enabled());
    EXPECT_FALSE(Item("Paste1")->Enabled());
    EXPECT_TRUE(Item("Copy1")->Enabled());

    // With bold on and the bullet item: check marks follow the selection, the bullet inverts.
    rich->SetPopupOptions(daDefaultPopupOptions | rpoPopupBold);
    rich->UpdatePopupMenu();
    EXPECT_TRUE(Item("Bold1")->Visible());
    EXPECT_TRUE(Item("Bold1")->Checked());
    EXPECT_TRUE(Item("N2")->Visible());
    EXPECT_FALSE(Item("Bullet1")->Checked());
    // Edit puts the table in the edit state, so the menu clicks can change the text.
    table->Edit();
    Item("Bullet1")->Click();
    rich->UpdatePopupMenu();
    EXPECT_TRUE(Item("Bullet1")->Checked());
    Item("Bold1")->Click();
    rich->UpdatePopupMenu();
    EXPECT_FALSE(Item("Bold1")->Checked());
}

TEST_F(RichFixture, TypingEditsTheRecordAndThePostWritesTheRichTextBack) {
    Bind("Help");
    // Typing at the end moves the table from browse to edit without an explicit Edit call.
    Press(VK_END, ssCtrl);
    Press('X', 0, u'x');
    EXPECT_EQ(table->State(), TDataSetState::dsEdit);
    EXPECT_TRUE(rich->Text().endsWith("laje.x"));
    table->Post();
    const QString stored = table->FieldByName("Help")->AsString();
    // The posted field holds RTF again; read back through QTextDocument, lines end in \n rather
    // than Text's CR LF.
    EXPECT_TRUE(IsRichText(stored));
    EXPECT_EQ(ReadRichText(stored, QFont())->toPlainText(), QString::fromUtf8("Vão (m)\nComprimento do vão da laje.x"));

    // Escape restores the field's value.
    table->Edit();
    Press('Y', 0, u'y');
    EXPECT_TRUE(rich->Text().endsWith(".xy"));
    // Escape goes back to the stored value, which already ends in ".x" from the earlier post.
    Press(VK_ESCAPE, 0, QChar(27));
    EXPECT_TRUE(rich->Text().endsWith(".x"));
}

TEST_F(RichFixture, WithoutAutoDisplayTheLabelShowsUntilEnterLoadsTheText) {
    table->FieldByName("Help")->SetDisplayLabel("Ajuda");
    rich->SetAutoDisplay(false);
    Bind("Help");
    // With AutoDisplay off, the display label in parentheses stands in the text, and typing a
    // letter does not load the memo.
    EXPECT_EQ(rich->Text(), "(Ajuda)");
    EXPECT_FALSE(rich->MemoLoaded());
    Press('A', 0, u'a');
    EXPECT_EQ(rich->Text(), "(Ajuda)");
    Press(VK_RETURN, 0, u'\r');
    EXPECT_TRUE(rich->MemoLoaded());
    EXPECT_TRUE(rich->Text().startsWith(QString::fromUtf8("Vão (m)")));
}

TEST_F(RichFixture, F2OpensTheEditorOnlyWithItsPopupOption) {
    Bind("Help");
    Press(VK_F2);
    EXPECT_EQ(editorCalls, 1);
    // Without rpoPopupEdit, F2 no longer reaches the hook; the Edit1 menu item calls it again once
    // the option is back.
    rich->SetPopupOptions(daDefaultPopupOptions & ~rpoPopupEdit);
    Press(VK_F2);
    EXPECT_EQ(editorCalls, 1);
    rich->SetPopupOptions(daDefaultPopupOptions);
    Item("Edit1")->Click();
    EXPECT_EQ(editorCalls, 2);
}

TEST_F(RichFixture, ACharacterTheFieldRefusesIsDroppedWithABeep) {
    // Numero is a float field, so 'q' is dropped with exactly one beep while '7' is kept and posts
    // as 7.0.
    Bind("Numero");
    table->Edit();
    Press('Q', 0, u'q');
    EXPECT_EQ(beeps.Count(), 1);
    Press('7', 0, u'7');
    EXPECT_EQ(rich->Text(), "7");
    table->Post();
    EXPECT_DOUBLE_EQ(table->FieldByName("Numero")->AsFloat(), 7.0);
}

namespace {

// Each row describes one Find Next press and the selection and message expected after it.
struct TSearchStep {
    const char* Name;
    int Anchor, Caret;  // the selection before the press
    int SelStart, SelLength;  // after
    bool NoMore;              // "No more matches found" was said
};

}  // namespace

TEST_F(RichFixture, FindWrapsPastTheEndOnceAndNeverBeyondWhereItBegan) {
    auto* plain = new TdaRichEdit(form.get());
    plain->SetParent(form.get());
    plain->SetText("laje, viga, laje, pilar, laje");
    //              0     6     12    18     25
    plain->SetSelStart(0);
    plain->ExecuteFindDialog();
    TFindDialog* dialog = plain->FindDialogComponent();
    ASSERT_EQ(finds.Shown.size(), 1u);
    // The first open with no selection gives an empty search text.
    EXPECT_TRUE(dialog->FindText().isEmpty());
    dialog->SetFindText("laje");
    // The search starts at 0 and finds 0, 12 and 25. Past 25 it would wrap, but the wrap ends
    // where the search began, so the selection stays at 25 and the message is shown.
    const TSearchStep steps[] = {
        {"a text that begins with the word is found from 0", 0, 0, 0, 4, false},
        {"next", 0, 4, 12, 4, false},
        {"next", 12, 16, 25, 4, false},
        {"nothing after the end, nothing before the start", 25, 29, 25, 4, true},
    };
    for (const TSearchStep& s : steps) {
        SCOPED_TRACE(s.Name);
        dialogs.Calls.clear();
        dialog->FindNextPressed();
        EXPECT_EQ(plain->SelStart(), s.SelStart);
        EXPECT_EQ(plain->SelLength(), s.SelLength);
        EXPECT_EQ(!dialogs.Calls.empty(), s.NoMore);
    }
    // The message is given once across all four presses.
    EXPECT_EQ(dialogs.Texts(), QStringList{"No more matches found"});
    EXPECT_EQ(dialogs.Calls.front().Type, mtInformation);
    EXPECT_EQ(dialogs.Calls.front().Buttons, TMsgDlgButtons(mbOK));

    // Begun in the middle: the matches before the start come only after passing the end.
    dialog->CloseDialog();
    plain->SetSelStart(14);
    plain->ExecuteFindDialog();
    // With an empty selection, reopening reuses the last search text.
    EXPECT_EQ(dialog->FindText(), "laje");  // the last searched text
    dialogs.Calls.clear();
    QList<int> found;
    for (int i = 0; i < 4; ++i) {
        dialog->FindNextPressed();
        found << (dialogs.Calls.empty() ? plain->SelStart() : -1);
    }
    // Starting at 14, the matches come at 25, then 0 after the wrap, then 12. The match at 12
    // begins before 14, so it is reached only after wrapping. A fourth press would reach 25 again
    // and stops instead.
    EXPECT_EQ(found, QList<int>({25, 0, 12, -1}));  // 12 begins before the start; 25 is not found twice

    // A word absent from the text: the message, the selection unchanged.
    plain->SetSelection(6, 10);
    plain->ExecuteFindDialog();
    // Selecting 6 to 10 selects "viga", and reopening the dialog takes it as the search text.
    EXPECT_EQ(dialog->FindText(), "viga");  // the selected text
    dialog->SetFindText("laje mestra");
    dialogs.Calls.clear();
    dialog->FindNextPressed();
    EXPECT_EQ(dialogs.Texts(), QStringList{"No more matches found"});
    EXPECT_EQ(plain->SelStart(), 6);
    EXPECT_EQ(plain->SelLength(), 4);

    // An empty text does nothing at all.
    dialogs.Calls.clear();
    // With empty search text the press gives neither a message nor a move.
    dialog->SetFindText(QString());
    dialog->FindNextPressed();
    EXPECT_TRUE(dialogs.Calls.empty());
}

TEST_F(RichFixture, ReplaceAllEndsEvenWhenTheReplacementHoldsTheSearchedText) {
    auto* plain = new TdaRichEdit(form.get());
    plain->SetParent(form.get());
    plain->SetText("a b a");
    plain->SetSelStart(2);
    plain->ExecuteReplaceDialog();
    TReplaceDialog* dialog = plain->ReplaceDialogComponent();
    dialog->SetFindText("a");
    dialog->SetReplaceText("aa");
    // Both "a"s are replaced, including the one before the caret at 2. The inserted "aa" is not
    // searched again, so the loop ends with the message.
    dialog->ReplaceAllPressed();
    EXPECT_EQ(plain->Text(), "aa b aa");
    EXPECT_EQ(dialogs.Texts(), QStringList{"No more matches found"});

    // One replacement at a time: the selection is replaced, the next match selected.
    plain->SetText("viga viga");
    plain->SetSelection(0, 4);
    dialog->SetFindText("VIGA");
    dialog->SetReplaceText("laje");
    // The selection matches "VIGA" without case, so it is replaced and the next match, at 5, is
    // selected.
    dialog->ReplacePressed();
    EXPECT_EQ(plain->Text(), "laje viga");
    EXPECT_EQ(plain->SelStart(), 5);
    EXPECT_EQ(plain->SelLength(), 4);
    // With frMatchCase set, the selected "viga" no longer matches, and the text stays as it was.
    dialog->SetOptions(dialog->Options() | frMatchCase);
    dialog->ReplacePressed();  // "viga" is not "VIGA" now
    EXPECT_EQ(plain->Text(), "laje viga");
}

TEST_F(RichFixture, TheFontDialogOpensWithTheSelectionsFontAndAppliesTheChoice) {
    TFakeCommonDialogs common;
    SetCommonDialogService(&common);
    auto* plain = new TdaRichEdit(form.get());
    plain->SetParent(form.get());
    plain->LoadFromText(kHelp);
    plain->SetSelection(0, 3);
    TFont chosen;
    // The 40-character name is cut to 32 in the applied format.
    chosen.SetName(QString(40, u'F'));
    chosen.SetSize(14);
    chosen.SetStyle(fsItalic | fsUnderline);
    chosen.SetColor(clRed);
    common.ChooseFont(chosen);
    plain->ExecuteFontDialog();
    ASSERT_EQ(common.FontsOffered.size(), 1u);
    // \fs20 counts half-points, so the dialog is offered 10 pt.
    EXPECT_EQ(common.FontsOffered.front(), "DejaVu Sans,10");
    const TCharFormat f = plain->SelCharFormat();
    EXPECT_EQ(f.FaceName, QString(32, u'F'));  // at most 32 characters
    // 14 pt × 20 twips per point = 280.
    EXPECT_EQ(f.Height, 280);
    EXPECT_EQ(f.Effects, unsigned(fsItalic | fsUnderline));
    EXPECT_EQ(f.Color, clRed);
    SetCommonDialogService(nullptr);
}

TEST(RichEditMeasures, MarginsBecomeAPrintedRectangleKeptOnThePage) {
    EXPECT_EQ(daMeasureToTwips(2.54, muCentimeters), 1440);
    EXPECT_EQ(daMeasureToTwips(1.0, muInches), 1440);
    // 0.5 cm / 2.54 × 1440 = 283.46, kept as 283.
    EXPECT_EQ(daMeasureToTwips(0.5, muCentimeters), 283);
    struct Case {
        const char* Name;
        double Left, Right, Top, Bottom;
        TdaPrintPage Page;
        TRect Expected;
    };
    const TdaPrintPage a4{11906, 16838, 0, 0, 11906, 16838};
    // The rectangle shifts by 360 and 240 on this page: left 1440 − 360 = 1080, top 1440 − 240 =
    // 1200, right 11906 − 1440 − 360 = 10106.
    const TdaPrintPage offset{11906, 16838, 360, 240, 11186, 16358};
    // For ten-inch side margins, 14400 twips exceed the 11906-twip width, so left is held at 11906
    // and right at 0.
    const Case cases[] = {
        {"one inch all round", 1, 1, 1, 1, a4, {1440, 1440, 11906 - 1440, 16838 - 1440}},
        {"the unprintable edge comes off", 1, 1, 1, 1, offset, {1080, 1200, 10106, 16838 - 1440 - 240}},
        {"margins wider than the paper stay on it", 10, 10, 1, 1, a4, {11906, 1440, 0, 16838 - 1440}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TdaPrintMargins m;
        m.SetLeft(c.Left);
        m.SetRight(c.Right);
        m.SetTop(c.Top);
        m.SetBottom(c.Bottom);
        const TRect r = daPrintRect(m, muInches, c.Page);
        EXPECT_EQ(r.Left, c.Expected.Left);
        EXPECT_EQ(r.Top, c.Expected.Top);
        EXPECT_EQ(r.Right, c.Expected.Right);
    }
    // The lookup is case-sensitive: "left" is unknown and gives taCenter.
    EXPECT_EQ(daAlignmentFromName("Left"), TAlignment::taLeftJustify);
    EXPECT_EQ(daAlignmentFromName("Right"), TAlignment::taRightJustify);
    EXPECT_EQ(daAlignmentFromName("Center"), TAlignment::taCenter);
    EXPECT_EQ(daAlignmentFromName("left"), TAlignment::taCenter);
}

struct RichPrintFixture : PrintFixture {};

TEST_F(RichPrintFixture, PrintingLaysThePagesOutInOneJobAndRefusesMarginsWithNoRoom) {
    TForm form;
    auto* rich = new TdaRichEdit(&form);
    rich->SetParent(&form);
    QString text;
    // 150 lines are enough to fill at least three pages in one job.
    for (int i = 0; i < 150; ++i) text += QStringLiteral("Linha %1 do texto\r\n").arg(i);
    rich->SetText(text);
    rich->Print("Ajuda");
    const QString file = Printer()->OutputFile();
    EXPECT_TRUE(file.contains("Ajuda"));
    EXPECT_GE(PdfPageCount(file), 3);

    dialogs.Calls.clear();
    // Five inches on each side exceed the paper width, so Print shows the error and starts no job.
    rich->PrintMargins()->SetLeft(5);
    rich->PrintMargins()->SetRight(5);
    rich->Print("Nada");
    ASSERT_EQ(dialogs.Calls.size(), 1u);
    EXPECT_EQ(dialogs.Calls.front().Type, mtError);
    EXPECT_EQ(dialogs.Calls.front().Text, "The print margins leave no room on the page to print.");
    EXPECT_FALSE(Printer()->Printing());

    // The line width follows the printed line when asked.
    rich->PrintMargins()->SetLeft(1);
    rich->PrintMargins()->SetRight(1);
    // With rewPrinterSize, FormatWidth is the page width in twips less the two one-inch margins
    // (2880), converted to 96-dpi pixels; rewWindowSize sets it to 0.
    rich->SetEditWidth(rewPrinterSize);
    const int paperTwips = Printer()->PageWidth() * 1440 / Printer()->Resolution();
    EXPECT_EQ(rich->FormatWidth(), (paperTwips - 2880) * 96 / 1440);
    rich->SetEditWidth(rewWindowSize);
    EXPECT_EQ(rich->FormatWidth(), 0);
}
