// The editor window of the rich-text control: what a read-only text and the options leave of
// it, Escape, the save question when closing, Save As over an existing file, printing copies,
// the status bar's lock panels, the format bar and what goes back to the control.

#include "dataaware/daintl.h"
#include "platform/db/clientdataset.h"
#include "platform/print/printdialogs.h"
#include "platform/rtl/fileio.h"
#include "platform/ui/dialogs/dialogs.h"
#include "platform/ui/richtext/rtf.h"
#include "platform/ui/window/keyboardlocks.h"
#include "richedit/darchdlg.h"
#include "richedit/darich.h"
#include "richedittestutil.h"
#include "tests/platform/print/printtestutil.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextCursor>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Two paragraphs with the second word bold. Several tests compare against its plain form "Laje
// aligeirada\nSegunda linha".
const QString kText = QStringLiteral(
    "{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs20 Laje \\b aligeirada\\b0\\par Segunda linha\\par}");

// The editor's services are faked: message boxes, file choosers, keyboard locks, and modal
// windows, which the script runs. The folder is a temporary directory for the files written and
// read.
struct EditorFixture : ::testing::Test {
    TFakeDialogs dialogs;
    TFakeCommonDialogs files;
    TRichModalScript script;
    TFakeKeyboardLocks locks;
    QTemporaryDir folder;
    std::unique_ptr<TForm> form;
    TdaRichEdit* rich = nullptr;
    // What the window looked like when the first step ran.
    TdaRichEditForm* editor = nullptr;

    void SetUp() override {
        SetDialogService(&dialogs);
        SetCommonDialogService(&files);
        // The lock panel test sets Caps and Num on this fake directly.
        SetKeyboardLocks(&locks);
        Application->SetModalRunner(&script);
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 400, 300);
        rich = new TdaRichEdit(form.get());
        rich->SetParent(form.get());
        rich->SetBounds(10, 10, 300, 200);
        // Tests that need other contents reload the text or set it themselves.
        rich->LoadFromText(kText);
        form->Show();
    }
    void TearDown() override {
        // The form owns the control and goes before the runner and the services are unset.
        form.reset();
        Application->SetModalRunner(nullptr);
        SetCommonDialogService(nullptr);
        SetDialogService(nullptr);
    }
    // Opens the editor on the control and plays the steps in it; true when it closed with OK.
    bool Edit(std::vector<std::function<void(TdaRichEditForm*)>> steps) {
        script.Steps.clear();
        for (auto& step : steps)
            script.Steps.push_back([this, step](TCustomForm* f) {
                editor = static_cast<TdaRichEditForm*>(f);
                step(editor);
            });
        // If the steps end without closing the window, the script returns mrCancel for it, and the
        // result is false.
        return rich->ExecuteEditor();
    }
    // The control's own text once the editor has closed.
    QString Plain() const { return rich->Document().toPlainText(); }
};

// Everything that may be hidden, by name, when visible.
QStringList VisibleParts(TdaRichEditForm* e) {
    // The order is fixed so the expected lists can be compared whole.
    const std::pair<QString, bool> parts[] = {
        {"Load1", e->Load1->Visible()},           {"SaveAs1", e->SaveAs1->Visible()},
        {"SaveExit1", e->SaveExit1->Visible()},   {"N1", e->N1->Visible()},
        {"Print1", e->Print1->Visible()},         {"PageSetup1", e->PageSetup1->Visible()},
        {"N2", e->N2->Visible()},                 {"View1", e->View1->Visible()},
        {"Format1", e->Format1->Visible()},       {"Toolbar", e->Toolbar->Visible()},
        {"NewButton", e->NewButton->Visible()},   {"LoadButton1", e->LoadButton1->Visible()},
        {"SaveAsButton", e->SaveAsButton->Visible()}, {"PrintButton", e->PrintButton->Visible()},
        {"FormatBar", e->FormatBar->Visible()},   {"Bevel1", e->Bevel1->Visible()},
        {"StatusBar", e->StatusBar->Visible()}};
    QStringList out;
    for (const auto& [name, visible] : parts)
        if (visible) out << name;
    return out;
}

}  // namespace

// A read-only text hides loading, saving, the View and Format menus and both bars, even with every
// option set; only printing and page setup remain. Exit on an unchanged text closes with mrCancel,
// so ExecuteEditor returns false and nothing is asked.
TEST_F(EditorFixture, AReadOnlyTextOpensWithoutLoadSaveAndFormatWhateverTheOptions) {
    struct Case {
        const char* Name;
        bool ReadOnly;
        TdaRichEditOptions Options;
        QStringList Visible;
    };
    const TdaRichEditOptions all = daDefaultEditorOptions | reoShowLoad | reoShowSaveAs;
    const Case cases[] = {
        {"read-only, every option", true, all,
         {"Print1", "PageSetup1", "N2", "PrintButton"}},
        {"editable, every option", false, all,
         {"Load1", "SaveAs1", "SaveExit1", "N1", "Print1", "PageSetup1", "N2", "View1", "Format1", "Toolbar",
          "NewButton", "LoadButton1", "SaveAsButton", "PrintButton", "FormatBar", "Bevel1", "StatusBar"}},
        {"the defaults: no load, no save as", false, daDefaultEditorOptions,
         {"SaveExit1", "N1", "Print1", "PageSetup1", "N2", "View1", "Format1", "Toolbar", "NewButton", "PrintButton",
          "FormatBar", "Bevel1", "StatusBar"}},
        {"no printing, no bars", false, reoShowSaveExit,
         {"SaveExit1", "N1", "View1", "Format1", "NewButton"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The same control is reused across cases, so both properties are set in every case.
        rich->SetReadOnly(c.ReadOnly);
        rich->SetEditorOptions(c.Options);
        QStringList visible;
        TModalResult closed = mrNone;
        EXPECT_FALSE(Edit({[&](TdaRichEditForm* e) {
            visible = VisibleParts(e);
            e->Exit1->Click();
            closed = e->ModalResult();
        }}));
        EXPECT_EQ(visible, c.Visible);
        EXPECT_EQ(closed, mrCancel);
    }
    EXPECT_TRUE(dialogs.Calls.empty());
}

// The tool bar is off by option, and its View menu item is unchecked at first. Clicking the item
// brings the bar back and moves the text down by the bar's height. With Load and Save As hidden,
// Print sits 8 pixels after New's right edge.
TEST_F(EditorFixture, WithoutTheToolBarTheTextFillsItsPlaceAndTheViewMenuBringsItBack) {
    rich->SetEditorOptions(daDefaultEditorOptions & ~reoShowToolBar);
    int topWithout = -1, topWith = -1, toolbarHeight = 0, printLeft = 0, expectedPrintLeft = -1;
    bool checked = true;
    Edit({[&](TdaRichEditForm* e) {
        topWithout = e->RichEdit1->Top();
        checked = e->Toolbar1->Checked();
        e->Toolbar1->Click();
        topWith = e->RichEdit1->Top();
        toolbarHeight = e->Toolbar->Height();
        printLeft = e->PrintButton->Left();
        expectedPrintLeft = e->NewButton->Left() + e->NewButton->Width() + 8;
        e->Exit1->Click();
    }});
    EXPECT_FALSE(checked);
    EXPECT_EQ(topWithout + toolbarHeight, topWith);
    // Load and Save As are hidden by default: no hole where they stood.
    EXPECT_EQ(printLeft, expectedPrintLeft);
}

// In an editable text without close-on-escape, Escape undoes the typed x and the window stays
// open, so the second step exits. Where Escape closes, Run returns at once and the second step
// never runs. afterEscape then equals typed, because nothing was undone.
TEST_F(EditorFixture, EscapeUndoesInAnEditableTextAndClosesWhenTheOptionsOrReadOnlySaySo) {
    struct Case {
        const char* Name;
        bool ReadOnly, CloseOnEscape;
        bool Closes;
    };
    const Case cases[] = {
        {"editable, without close-on-escape: undo", false, false, false},
        {"editable, with close-on-escape: close", false, true, true},
        {"read-only: close", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        rich->SetReadOnly(c.ReadOnly);
        rich->SetEditorOptions(c.CloseOnEscape ? daDefaultEditorOptions : daDefaultEditorOptions & ~reoCloseOnEscape);
        QString before, typed, afterEscape;
        TModalResult afterEscapeResult = mrNone;
        Edit({[&](TdaRichEditForm* e) {
                  before = e->RichEdit1->Document().toPlainText();
                  // A read-only text takes no typing, so typed equals before in that case.
                  if (!c.ReadOnly) TypeText("x");
                  typed = e->RichEdit1->Document().toPlainText();
                  // A typed text would make closing ask; only Escape's own effect is looked at here.
                  e->RichEdit1->SetModified(false);
                  TypeKey(VK_ESCAPE, QChar(27));
                  afterEscape = e->RichEdit1->Document().toPlainText();
                  afterEscapeResult = e->ModalResult();
              },
              [](TdaRichEditForm* e) {
                  e->RichEdit1->SetModified(false);
                  e->Exit1->Click();
              }});
        EXPECT_EQ(afterEscapeResult == mrCancel, c.Closes);
        if (!c.ReadOnly) {
            EXPECT_NE(typed, before);
        }
        EXPECT_EQ(afterEscape, c.Closes ? typed : before);
        EXPECT_TRUE(dialogs.Calls.empty());
    }
}

// Answers are queued on the fake boxes and used in order. Cancel leaves the window open, so a
// second Exit asks again and its Yes keeps the text.
TEST_F(EditorFixture, ClosingAChangedTextAsksYesNoOrCancel) {
    const QString warning = "Changes have been made!  Do you wish to save your changes?";
    struct Case {
        const char* Name;
        std::vector<int> Answers;
        bool Ok;
        int Asked;
    };
    const Case cases[] = {
        {"yes keeps the text", {mrYes}, true, 1},
        {"no discards it", {mrNo}, false, 1},
        {"cancel stays, the second exit keeps it", {mrCancel, mrYes}, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // An earlier case may have kept "Nova " at the start, so the text is reloaded and the
        // record of boxes emptied.
        rich->LoadFromText(kText);
        dialogs.Calls.clear();
        for (int a : c.Answers) dialogs.Answer(a);
        std::vector<std::function<void(TdaRichEditForm*)>> steps = {[](TdaRichEditForm* e) {
            e->RichEdit1->SetSelStart(0);
            TypeText("Nova ");
            e->Exit1->Click();
        }};
        // Only the cancel case needs a second step; in the other cases the first Exit closes the
        // window and Run returns.
        if (c.Answers.size() > 1) steps.push_back([](TdaRichEditForm* e) { e->Exit1->Click(); });
        EXPECT_EQ(Edit(steps), c.Ok);
        ASSERT_EQ(dialogs.Calls.size(), size_t(c.Asked));
        EXPECT_EQ(dialogs.Calls[0].Text, warning);
        EXPECT_EQ(dialogs.Calls[0].Type, mtConfirmation);
        EXPECT_EQ(dialogs.Calls[0].Buttons, mbYesNoCancel);
        // The edited copy reaches the control only when the editor closes with OK.
        EXPECT_EQ(Plain().startsWith("Nova Laje"), c.Ok);
    }
    // Save and Exit asks nothing; an unchanged text closes without a question.
    dialogs.Calls.clear();
    EXPECT_TRUE(Edit({[](TdaRichEditForm* e) {
        TypeText("x");
        e->SaveExit1->Click();
    }}));
    // The previous edit kept the x, so this editor opens unchanged and Exit closes without asking.
    EXPECT_FALSE(Edit({[](TdaRichEditForm* e) { e->Exit1->Click(); }}));
    EXPECT_TRUE(dialogs.Calls.empty());
}

// Three Save As choices of the existing file get No, Cancel and Yes to the overwrite question.
// After No and after Cancel the file still holds its old bytes. The fourth choice, a .txt name not
// yet on disk, asks nothing, so four file requests bring three questions.
TEST_F(EditorFixture, SaveAsOverAnExistingFileWritesOnlyAfterYes) {
    rich->SetEditorOptions(daDefaultEditorOptions | reoShowSaveAs | reoShowLoad);
    const QString existing = folder.filePath("nota.rtf");
    const QByteArray original = "{\\rtf1 antes}";
    QString reason;
    ASSERT_TRUE(WriteFileAtomically(existing, original, reason));
    const QString fresh = folder.filePath("nota.txt");
    files.ChooseFile(existing);
    files.ChooseFile(existing);
    files.ChooseFile(existing);
    // The fourth choice is given with 2, and the file written for it holds plain text with \r\n
    // line ends.
    files.ChooseFile(fresh, 2);
    dialogs.Answer(mrNo);
    dialogs.Answer(mrCancel);
    dialogs.Answer(mrYes);
    auto contents = [](const QString& name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QByteArray afterNo, afterCancel;
    Edit({[&](TdaRichEditForm* e) {
        e->SaveAs1->Click();
        afterNo = contents(existing);
        e->SaveAs1->Click();
        afterCancel = contents(existing);
        e->SaveAs1->Click();
        e->SaveAsButton->Click();
        // Nothing was typed, so this Exit adds no question to the three.
        e->Exit1->Click();
    }});
    EXPECT_EQ(afterNo, original);
    EXPECT_EQ(afterCancel, original);
    ASSERT_EQ(dialogs.Calls.size(), 3u);
    EXPECT_EQ(dialogs.Calls[0].Text, "OK to overwrite " + existing);
    EXPECT_EQ(dialogs.Calls[0].Buttons, mbYesNoCancel);
    // Yes: the file holds the text as rich text; the new text file as plain text.
    const QByteArray saved = contents(existing);
    ASSERT_TRUE(IsRichText(QString::fromUtf8(saved)));
    // Read back, the rich file gives the two lines joined by \n.
    EXPECT_EQ(ReadRichText(QString::fromUtf8(saved), QFont())->toPlainText(), "Laje aligeirada\nSegunda linha");
    EXPECT_EQ(QString::fromUtf8(contents(fresh)).trimmed(), "Laje aligeirada\r\nSegunda linha");
    ASSERT_EQ(files.FileRequests.size(), 4u);
    EXPECT_EQ(files.FileRequests[0].Kind, fdSave);
    // The first request is a save chooser offering rich text first and plain text second.
    EXPECT_EQ(files.FileRequests[0].Filter, "Rich Text Files (*.RTF)|*.RTF|Text Files (*.TXT)|*.TXT");
}

// The first Load picks a file that does not exist: an error box names it and the text stays. The
// second Load replaces the text, and Exit then asks, so two boxes are shown and Yes keeps the
// loaded text.
TEST_F(EditorFixture, LoadReplacesTheTextAndAFileThatCannotBeReadIsSaid) {
    rich->SetEditorOptions(daDefaultEditorOptions | reoShowLoad);
    const QString name = folder.filePath("outra.rtf");
    QString reason;
    ASSERT_TRUE(WriteFileAtomically(name, "{\\rtf1 Outro \\i texto\\i0\\par}", reason));
    files.ChooseFile(folder.filePath("nada.rtf"));
    files.ChooseFile(name);
    dialogs.Answer(mrOk);
    dialogs.Answer(mrYes);  // keep the loaded text on closing
    EXPECT_TRUE(Edit({[](TdaRichEditForm* e) {
        e->Load1->Click();
        e->LoadButton1->Click();
        e->Exit1->Click();
    }}));
    ASSERT_EQ(dialogs.Calls.size(), 2u);
    EXPECT_EQ(dialogs.Calls[0].Type, mtError);
    EXPECT_TRUE(dialogs.Calls[0].Text.contains("nada.rtf"));
    EXPECT_EQ(Plain(), "Outro texto");
}

// Cancel on the clear question leaves both lines. OK clears them, and Save and Exit hands the
// empty text back to the control.
TEST_F(EditorFixture, TheNewButtonAsksBeforeClearingTheText) {
    dialogs.Answer(mrCancel);
    dialogs.Answer(mrOk);
    QString afterCancel;
    EXPECT_TRUE(Edit({[&](TdaRichEditForm* e) {
        e->NewButton->Click();
        afterCancel = e->RichEdit1->Document().toPlainText();
        e->NewButton->Click();
        e->SaveExit1->Click();
    }}));
    EXPECT_EQ(afterCancel, "Laje aligeirada\nSegunda linha");
    EXPECT_EQ(dialogs.Texts(), QStringList({"Clear entire text?", "Clear entire text?"}));
    EXPECT_EQ(dialogs.Calls[0].Buttons, mbOKCancel);
    EXPECT_EQ(Plain(), "");
}

// Adds a fake printer system with the printer Laser, writing its jobs into the temporary folder,
// plus fake print and page setup dialogs.
struct EditorPrintFixture : EditorFixture {
    TFakePrinters printers{folder.path(), {"Laser"}, "Laser"};
    TFakePrintDialog print;
    TFakePageSetup pageSetup;
    void SetUp() override {
        EditorFixture::SetUp();
        SetPrinterSystem(&printers);
        SetPrintDialogService(&print);
        SetPageSetupService(&pageSetup);
        // With index -1, the jobs go to Laser, as the print test checks.
        Printer()->SetPrinterIndex(-1);
    }
    void TearDown() override {
        SetPageSetupService(nullptr);
        SetPrintDialogService(nullptr);
        SetPrinterSystem(nullptr);
        EditorFixture::TearDown();
    }
};

// The first print dialog is cancelled and prints nothing. The second accepts three copies, and
// each copy becomes its own job, a PDF of at least one page. Both dialogs were offered copies,
// hence two entries.
TEST_F(EditorPrintFixture, ThreeCopiesAreThreePrintJobsAndACancelPrintsNothing) {
    print.Cancel();
    print.Accept(3);
    Edit({[](TdaRichEditForm* e) {
        e->PrintButton->Click();
        e->Print1->Click();
        e->Exit1->Click();
    }});
    ASSERT_EQ(printers.Jobs.size(), 3u);
    for (const auto& job : printers.Jobs) {
        EXPECT_EQ(job.Printer, "Laser");
        EXPECT_EQ(job.Title, "Test");
        EXPECT_GE(PdfPageCount(job.File), 1);
    }
    EXPECT_EQ(print.CopiesOffered.size(), 2u);
}

// The margins are offered in centimetres: the 2.5 set here on the left and 1.0 on the other three
// sides. Page setup's answer followed by Save and Exit carries 3.0, 2.0, 1.5 and 2.5 to the
// control. The second queued answer serves the second editor.
TEST_F(EditorPrintFixture, PageSetupShowsTheMarginsInTheUnitsAndOKTakesThemBack) {
    rich->SetMeasurementUnits(muCentimeters);
    rich->PrintMargins()->SetLeft(2.5);
    pageSetup.Accept({3.0, 2.0, 1.5, 2.5});
    pageSetup.Accept({4.0, 4.0, 4.0, 4.0});
    EXPECT_TRUE(Edit({[](TdaRichEditForm* e) {
        e->PageSetup1->Click();
        e->SaveExit1->Click();
    }}));
    ASSERT_EQ(pageSetup.Offered.size(), 1u);
    EXPECT_EQ(pageSetup.Offered[0].Units, pmCentimeters);
    EXPECT_EQ(pageSetup.Offered[0].Margins, TPageMargins({2.5, 1.0, 1.0, 1.0}));
    EXPECT_DOUBLE_EQ(rich->PrintMargins()->Left(), 3.0);
    EXPECT_DOUBLE_EQ(rich->PrintMargins()->Top(), 2.0);
    EXPECT_DOUBLE_EQ(rich->PrintMargins()->Right(), 1.5);
    EXPECT_DOUBLE_EQ(rich->PrintMargins()->Bottom(), 2.5);
    // Closed other than with OK, the margins chosen stay in the window.
    EXPECT_FALSE(Edit({[](TdaRichEditForm* e) {
        e->PageSetup1->Click();
        e->Exit1->Click();
    }}));
    EXPECT_DOUBLE_EQ(rich->PrintMargins()->Left(), 3.0);
}

// Panel 1 shows CAP and panel 2 shows NUM. Changing the fake locks alone changes nothing until a
// key is typed, and any key, even the right arrow, refreshes both panels.
TEST_F(EditorFixture, TheLockPanelsFollowTheKeyboardAtEveryKeyRelease) {
    QStringList seen;
    auto panels = [](TdaRichEditForm* e) {
        return e->StatusBar->Panels()->Items(1)->Text() + "|" + e->StatusBar->Panels()->Items(2)->Text();
    };
    locks.Caps = true;
    Edit({[&](TdaRichEditForm* e) {
        seen << panels(e);
        locks.Caps = false;
        locks.Num = true;
        seen << panels(e);  // nothing happened yet
        TypeKey(VK_NUMLOCK);
        seen << panels(e);
        locks.Caps = true;
        TypeKey(VK_CAPITAL);
        seen << panels(e);
        locks.Caps = locks.Num = false;
        TypeKey(VK_RIGHT);
        seen << panels(e);
        e->Exit1->Click();
    }});
    EXPECT_EQ(seen, QStringList({"CAP|", "CAP|", "|NUM", "CAP|NUM", "|"}));
}

TEST_F(EditorFixture, TheFormatBarFollowsTheSelectionAndCtrlKeysSetTheStyle) {
    QStringList states;
    auto state = [](TdaRichEditForm* e) {
        return QStringLiteral("%1%2%3 %4 %5").arg(e->BoldButton->Down() ? "B" : "-", e->ItalicButton->Down() ? "I" : "-",
                                                  e->UnderlineButton->Down() ? "U" : "-", e->FontNameCombo->Text(),
                                                  e->FontSizeCombo->Text());
    };
    EXPECT_TRUE(Edit({[&](TdaRichEditForm* e) {
        e->RichEdit1->SetSelection(5, 15);  // "aligeirada", bold
        states << state(e);
        e->RichEdit1->SetSelection(0, 4);  // "Laje"
        states << state(e);
        TypeKeyWith('I', ssCtrl);
        TypeKeyWith('U', ssCtrl);
        states << state(e);
        e->RightButton->SetDown(true);
        e->RightButton->Click();
        e->SaveExit1->Click();
    }}));
    EXPECT_EQ(states, QStringList({"B-- DejaVu Sans 10", "--- DejaVu Sans 10", "-IU DejaVu Sans 10"}));
    rich->SetSelection(0, 4);
    EXPECT_EQ(rich->SelCharFormat().Effects, unsigned(fsItalic | fsUnderline));
    EXPECT_EQ(rich->ParaFormat().Alignment, TAlignment::taRightJustify);
}

// One Ctrl+Z takes b away and leaves "a". Clearing the modified flag keeps Exit from asking.
TEST_F(EditorFixture, CtrlZUndoesOnceForEachPress) {
    rich->SetText(QString());
    QStringList texts;
    Edit({[&](TdaRichEditForm* e) {
        TypeText("a");
        TypeKey(VK_HOME);  // typed apart, the two are two steps of the undo history
        TypeText("b");
        texts << e->RichEdit1->Document().toPlainText();
        TypeKeyWith('Z', ssCtrl);
        texts << e->RichEdit1->Document().toPlainText();
        e->RichEdit1->SetModified(false);
        e->Exit1->Click();
    }});
    EXPECT_EQ(texts, QStringList({"ba", "a"}));
}

// Ctrl+A and Ctrl+C in the editor: the desktop got the lines ended with "\r\n" as plain text.
TEST_F(EditorFixture, CtrlCPutsPlainTextWithTheDesktopsLineEndsBesideTheRichText) {
    // A paragraph break, then a line break inside the second paragraph; both end lines in the
    // copied plain text.
    rich->LoadFromText(QStringLiteral(
        "{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs20 Piso\\par Nome do \\b piso\\b0\\line da laje\\par}"));
    rich->SetReadOnly(true);
    const QMimeData* copied = nullptr;
    // The step never closes the window, so the script returns mrCancel for it after Ctrl+A and
    // Ctrl+C.
    Edit({[&](TdaRichEditForm*) {
        TypeKeyWith('A', ssCtrl);
        TypeKeyWith('C', ssCtrl);
        copied = QGuiApplication::clipboard()->mimeData();
    }});
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text().toStdString(), "Piso\nNome do piso\nda laje");
    // The rich text beside it is the text with its formatting, as before.
    ASSERT_TRUE(copied->hasFormat("text/rtf"));
    const auto doc = ReadRichText(copied->data("text/rtf"), QFont());
    EXPECT_EQ(doc->toPlainText().toStdString(), "Piso\nNome do piso\nda laje");
    // Searching from 10 skips "Piso" at 0 and finds the bold "piso" at 13, since
    // QTextDocument::find ignores case by default.
    EXPECT_GE(doc->find(QStringLiteral("piso"), 10).charFormat().fontWeight(), QFont::Bold);
}

namespace {

// A data-aware control bound through a data source to a one-record table whose memo field Help
// holds kText.
struct DBEditorFixture : EditorFixture {
    TClientDataSet* table = nullptr;
    TDataSource* source = nullptr;
    TdaDBRichEdit* db = nullptr;
    void SetUp() override {
        EditorFixture::SetUp();
        table = new TClientDataSet(form.get());
        table->FieldDefs().Add("Help", TFieldType::ftMemo);
        table->CreateDataSet();
        table->Append();
        table->FieldByName("Help")->SetAsString(kText);
        table->Post();
        source = new TDataSource(form.get());
        source->SetDataSet(table);
        db = new TdaDBRichEdit(form.get());
        db->SetParent(form.get());
        db->SetDataSource(source);
        db->SetDataField("Help");
    }
};

}  // namespace

// OnInitDialog sees the caption set here, and OnCloseDialog follows. The editor's text is a
// TdaDBRichEdit with the editor popup options and is editable. After Save and Exit the record is
// left in edit with the new text, and Post stores it as rich text.
TEST_F(DBEditorFixture, TheEditorOfAFieldEditsACopyAndOKPutsTheRecordInEditWithTheText) {
    db->SetEditorCaption("Ajuda do campo");
    QStringList events;
    db->OnInitDialog = [&](TObject*, TForm* f) { events << "init:" + f->Caption(); };
    db->OnCloseDialog = [&](TObject*, TForm*) { events << "close"; };
    QString className;
    TdaRichEditPopupOptions popup = 0;
    bool readOnly = true;
    script.Steps = {[&](TCustomForm* f) {
        auto* e = static_cast<TdaRichEditForm*>(f);
        className = e->RichEdit1->ClassName();
        popup = e->RichEdit1->PopupOptions();
        // The qualified call reads the base class's flag.
        readOnly = e->RichEdit1->TCustomRichEdit::ReadOnly();
        e->RichEdit1->SetSelStart(0);
        TypeText("Nova ");
        e->SaveExit1->Click();
    }};
    EXPECT_TRUE(db->ExecuteEditor());
    EXPECT_EQ(events, QStringList({"init:Ajuda do campo", "close"}));
    EXPECT_EQ(className, "TdaDBRichEdit");
    EXPECT_EQ(popup, daEditorPopupOptions);
    EXPECT_FALSE(readOnly);
    EXPECT_EQ(table->State(), TDataSetState::dsEdit);
    table->Post();
    const QString stored = table->FieldByName("Help")->AsString();
    ASSERT_TRUE(IsRichText(stored));
    EXPECT_EQ(ReadRichText(stored, QFont())->toPlainText(), "Nova Laje aligeirada\nSegunda linha");

    // A read-only field: the copy is read-only too, and nothing comes back.
    db->SetReadOnly(true);
    // Escape closes the read-only editor, the x typed does not change the field, and the record
    // stays in browse with the text stored above.
    script.Steps = {[&](TCustomForm* f) {
        auto* e = static_cast<TdaRichEditForm*>(f);
        readOnly = e->RichEdit1->TCustomRichEdit::ReadOnly();
        TypeText("x");
        TypeKey(VK_ESCAPE, QChar(27));
    }};
    EXPECT_FALSE(db->ExecuteEditor());
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(ReadRichText(table->FieldByName("Help")->AsString(), QFont())->toPlainText(),
              "Nova Laje aligeirada\nSegunda linha");
}

// Nested runs the dialog that the Paragraph item opens inside the running editor, where Depth is
// already 1. 0.5 inches becomes 720 twips, and Save and Exit hands the format back.
TEST_F(EditorFixture, TheParagraphItemOpensTheParagraphDialogInsideTheEditor) {
    script.Nested = [](TCustomForm* f) -> TModalResult {
        auto* d = dynamic_cast<TdaRichParagraphDialog*>(f);
        if (!d) return mrCancel;
        d->LeftEdit->SetText("0.5");
        // Run plays the OK click and returns the dialog's result; any other nested window gets
        // mrCancel.
        return TRichModalScript::Run(f, {[](TCustomForm* g) { static_cast<TdaRichParagraphDialog*>(g)->OKBtn->Click(); }});
    };
    EXPECT_TRUE(Edit({[](TdaRichEditForm* e) {
        e->Paragraph1->Click();
        e->SaveExit1->Click();
    }}));
    EXPECT_EQ(rich->ParaFormat().LeftIndent, 720);
}
