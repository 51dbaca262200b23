/*
 * Tests the dialog layer in two ways. Some tests install fakes with SetDialogService or
 * SetCommonDialogService; these record each call and answer from a queued script. Others build
 * real forms with CreateMessageDialog and CreateInputQueryDialog. For the modal forms, the fixture
 * installs TScriptedRunner as the application's modal runner, so that ShowModal hands the form to
 * the test's Script and returns whatever ModalResult the script's key press or click left, without
 * an event loop. Each test that installs a service, runner, screen size, title or text language
 * puts the previous one back at its end or in TearDown.
 */
#include "tests/platform/ui/uitestutil.h"
#include "platform/ui/window/beep.h"
#include "platform/ui/dialogs/dialogs.h"
#include "platform/ui/stdctrls/edit.h"
#include "platform/ui/stdctrls/stdctrls.h"
#include "platform/rtl/platformtexts.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Runs a modal form at once: the script looks at it and presses something.
struct TScriptedRunner : IModalRunner {
    // When left empty, RunModal returns the form's ModalResult untouched.
    std::function<void(TCustomForm*)> Script;
    // Returns as soon as the script is done; the result comes only from what the script pressed.
    TModalResult RunModal(TCustomForm* form) override {
        if (Script) Script(form);
        return form->ModalResult();
    }
};

struct DialogsModalFixture : ::testing::Test {
    TScriptedRunner runner;
    // Every modal form shown during a test goes through this runner instead of a real modal loop.
    void SetUp() override { Application->SetModalRunner(&runner); }
    void TearDown() override {
        Application->SetModalRunner(nullptr);
        // Handles whatever the test's forms left queued before the next test starts.
        Application->ProcessMessages();
    }
};

// The screen of another size while it lives.
struct TScreenMetricsScope {
    // These default initialisers run before the constructor body, so they capture the real screen
    // before it is changed; the DPI is kept throughout.
    int Width = Screen->Width(), Height = Screen->Height(), Dpi = Screen->PixelsPerInch();
    TScreenMetricsScope(int width, int height) { Screen->SetMetrics(width, height, Dpi); }
    ~TScreenMetricsScope() { Screen->SetMetrics(Width, Height, Dpi); }
};

// Only direct children that are TButton are collected, in control order, which is the order the
// tests expect the buttons to appear in.
QStringList ButtonNames(TCustomForm* form) {
    QStringList names;
    for (int i = 0; i < form->ControlCount(); ++i)
        if (auto* b = dynamic_cast<TButton*>(form->Controls(i))) names << b->Name();
    return names;
}

}  // namespace

// ================================================================ the fake boxes

TEST(DialogsFake, RecordsEachBoxAndAnswersFromTheScriptThenByDefault) {
    TFakeDialogs fake;
    SetDialogService(&fake);
    // Queued answers are used up in order, one for each box that asks.
    fake.Answer(mrNo);
    fake.Answer(mrCancel);
    EXPECT_EQ(MessageDlg("Gravar as alterações?", mtConfirmation, mbYesNoCancel, 12), mrNo);
    EXPECT_EQ(MessageDlg("Gravar as alterações?", mtConfirmation, mbYesNoCancel), mrCancel);
    // Once the queue is empty the box gets its default answer, here mrOk for an OK and Cancel box.
    EXPECT_EQ(MessageDlg("Vão fora de gama", mtWarning, mbOKCancel), mrOk);  // script used up
    // ShowMessage is recorded as well, with its own kind.
    ShowMessage("Cálculo terminado");
    ASSERT_EQ(fake.Calls.size(), 4u);
    const TDialogCall& first = fake.Calls[0];
    EXPECT_EQ(first.Kind, dcMessageDlg);
    EXPECT_EQ(first.Text, "Gravar as alterações?");
    EXPECT_EQ(first.Type, mtConfirmation);
    EXPECT_EQ(first.Buttons, mbYesNoCancel);
    EXPECT_EQ(first.HelpContext, 12);
    EXPECT_EQ(fake.Calls[2].Type, mtWarning);
    EXPECT_EQ(fake.Calls[3].Kind, dcShowMessage);
    EXPECT_EQ(fake.Calls[3].Text, "Cálculo terminado");

    // An answer the box has no button for is a mistake in the script.
    fake.Answer(mrYes);
    EXPECT_THROW(MessageDlg("Continuar?", mtError, mbOKCancel), EInvalidOperation);
    // The box that threw is still recorded, so the count goes from 4 to 5.
    EXPECT_EQ(fake.Calls.size(), 5u);

    SetDialogService(nullptr);
    // After uninstalling, the service is no longer the fake.
    EXPECT_NE(&DialogService(), static_cast<IDialogService*>(&fake));
}

TEST(DialogsFake, TheDefaultAnswerIsOkOrYesElseTheFirstButton) {
    const struct {
        TMsgDlgButtons buttons;
        int expected;
    } cases[] = {
        {mbYesNoCancel, mrYes}, {mbOKCancel, mrOk}, {mbYes | mbNo, mrYes}, {mbAbortRetryIgnore, mrAbort},
        {mbNo | mbCancel, mrNo}, {mbCancel | mbOK, mrOk}, {0, mrOk},
    };
    // The cases show the order of choice: OK, then Yes, then the first button present; for example
    // No with Cancel gives mrNo, and no buttons at all gives mrOk.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buttons);
        EXPECT_EQ(DefaultAnswer(c.buttons), c.expected);
    }
}

TEST(DialogsFake, InputQueriesTakeTypedTextOrCancelInTurn) {
    TFakeDialogs fake;
    SetDialogService(&fake);
    fake.AnswerInput("Piso 2");
    // Typed answers and cancels share one queue and are taken in turn.
    fake.CancelInput();
    QString value = "Piso 1";
    EXPECT_TRUE(InputQuery("Novo piso", "Nome do piso:", value));
    EXPECT_EQ(value, "Piso 2");
    // The queued cancel returns false and leaves value as the previous answer made it.
    EXPECT_FALSE(InputQuery("Novo piso", "Nome do piso:", value));
    EXPECT_EQ(value, "Piso 2");
    // With nothing queued, the fake accepts the offered default.
    EXPECT_EQ(InputBox("Novo piso", "Nome do piso:", "Cobertura"), "Cobertura");  // OK on the offer
    fake.CancelInput();
    EXPECT_EQ(InputBox("Novo piso", "Nome do piso:", "Cobertura"), "Cobertura");
    ASSERT_EQ(fake.Calls.size(), 4u);
    EXPECT_EQ(fake.Calls[0].Kind, dcInputQuery);
    EXPECT_EQ(fake.Calls[0].Caption, "Novo piso");
    EXPECT_EQ(fake.Calls[0].Text, "Nome do piso:");
    // Each call records the value offered to it, before the answer changed it; so the second call
    // saw Piso 2.
    EXPECT_EQ(fake.Calls[0].Value, "Piso 1");
    EXPECT_EQ(fake.Calls[1].Value, "Piso 2");
}

TEST(DialogsFake, AFakeThatDiesInstalledPutsOurBoxesBack) {
    // The service in place before the fake, which the fake's destructor must restore.
    IDialogService* own = &DialogService();
    {
        TFakeDialogs fake;
        SetDialogService(&fake);
        EXPECT_EQ(&DialogService(), static_cast<IDialogService*>(&fake));
    }
    EXPECT_EQ(&DialogService(), own);
}

// ================================================================ our own boxes

TEST_F(DialogsModalFixture, TheMessageBoxShowsItsButtonsAndAnswersThePressedOne) {
    struct Case {
        const char* name;
        TMsgDlgType type;
        TMsgDlgButtons buttons;
        const char* press;  // a button's name, "Escape" or "Enter"
        const char* caption;
        QStringList expectedButtons;
        int expected;
        unsigned beep;  // 0: none
    };
    // The beep values are only compared with what TBeepCounter records; 0 marks the mtCustom box,
    // which must not beep.
    const Case cases[] = {
        {"Escape is Cancel", mtConfirmation, mbYesNoCancel, "Escape", "Confirm", {"Yes", "No", "Cancel"}, mrCancel, 0x20},
        {"Escape is No without Cancel", mtWarning, mbYes | mbNo, "Escape", "Warning", {"Yes", "No"}, mrNo, 0x30},
        {"Enter presses the first button", mtConfirmation, mbYesNoCancel, "Enter", "Confirm", {"Yes", "No", "Cancel"}, mrYes, 0x20},
        {"a click", mtError, mbAbortRetryIgnore, "Retry", "Error", {"Abort", "Retry", "Ignore"}, mrRetry, 0x10},
        {"Escape closes a box with only OK", mtInformation, mbOK, "Escape", "Information", {"OK"}, mrOk, 0x40},
        {"the application's title on a plain box", mtCustom, mbOKCancel | mbHelp, "Cancel", "DimQUARZENO",
         {"OK", "Cancel", "Help"}, mrCancel, 0},
    };
    // The mtCustom case expects the application's title as its caption, so the title is set here
    // and restored after the loop.
    const QString oldTitle = Application->Title();
    Application->SetTitle("DimQUARZENO");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString caption, message;
        QStringList buttons, captions;
        bool hasIcon = false;
        // The script records the caption, button names, button captions, message and icon first,
        // and only then presses a button or key, which sets the ModalResult that the runner
        // returns.
        runner.Script = [&](TCustomForm* form) {
            caption = form->Caption();
            buttons = ButtonNames(form);
            for (const QString& b : buttons)
                captions << static_cast<TButton*>(form->FindComponent(b))->Caption();
            message = static_cast<TLabel*>(form->FindComponent("Message"))->Caption();
            hasIcon = form->FindComponent("Image") != nullptr;
            const QString press = c.press;
            if (press == "Escape") TypeKey(VK_ESCAPE, QChar(27));
            else if (press == "Enter") TypeKey(VK_RETURN, u'\r');
            else static_cast<TButton*>(form->FindComponent(press))->Click();
        };
        // Counts only the beeps made during this one case.
        TBeepCounter beeps;
        EXPECT_EQ(MessageDlg("O vão excede o máximo da tabela.", c.type, c.buttons), c.expected);
        EXPECT_EQ(caption.toStdString(), c.caption);
        EXPECT_EQ(buttons, c.expectedButtons);
        EXPECT_EQ(message, "O vão excede o máximo da tabela.");
        EXPECT_EQ(hasIcon, c.type != mtCustom);
        EXPECT_EQ(beeps.Count(), c.beep ? 1 : 0);
        // The guard keeps Types() from being indexed when no beep was recorded.
        if (c.beep && beeps.Count() == 1) {
            EXPECT_EQ(beeps.Types()[0], c.beep);
        }
        if (c.buttons == mbYesNoCancel) {
            // Yes and No carry an accelerator marker and Cancel has none.
            EXPECT_EQ(captions, (QStringList{"&Yes", "&No", "Cancel"}));
        }
    }
    Application->SetTitle(oldTitle);
}

// The boxes' captions and buttons, the input query's buttons and the file dialogs' titles are
// the platform's words: Portuguese under a Portuguese locale.
TEST_F(DialogsModalFixture, TheBoxesSpeakThePlatformsLanguage) {
    const struct {
        TTextLanguage language;
        QStringList captions;  // warning, error, information, confirmation
        QStringList buttons;   // every button of a box, in order
        QStringList query;     // the input query's OK and Cancel
        QStringList titles;    // open, save
    } cases[] = {
        {TTextLanguage::tlEnglish,
         {"Warning", "Error", "Information", "Confirm"},
         {"&Yes", "&No", "OK", "Cancel", "&Abort", "&Retry", "&Ignore", "&All", "&Help"},
         {"OK", "Cancel"},
         {"Open", "Save As"}},
        {TTextLanguage::tlPortuguese,
         {"Aviso", "Erro", "Informação", "Confirmação"},
         {"&Sim", "&Não", "OK", "Cancelar", "&Abortar", "&Repetir", "&Ignorar", "&Todos", "A&juda"},
         {"OK", "Cancelar"},
         {"Abrir", "Guardar como"}},
    };
    for (const auto& c : cases) {
        // The first caption tells the two languages apart in failure output.
        SCOPED_TRACE(c.captions[0].toStdString());
        SetTextLanguage(c.language);
        QStringList captions;
        for (TMsgDlgType type : {mtWarning, mtError, mtInformation, mtConfirmation})
            captions << CreateMessageDialog("Texto", type, mbOK)->Caption();
        EXPECT_EQ(captions, c.captions);

        const std::unique_ptr<TForm> box = CreateMessageDialog(
            "Texto", mtConfirmation, mbYesNoCancel | mbOK | mbAbortRetryIgnore | mbAll | mbHelp);
        QStringList buttons;
        for (const QString& name : ButtonNames(box.get()))
            buttons << static_cast<TButton*>(box->FindComponent(name))->Caption();
        EXPECT_EQ(buttons, c.buttons);
        // The buttons keep their names, whatever they say.
        EXPECT_EQ(ButtonNames(box.get()).first(), "Yes");

        const std::unique_ptr<TForm> query = CreateInputQueryDialog("Novo piso", "Nome do piso:", "1");
        EXPECT_EQ((QStringList{static_cast<TButton*>(query->FindComponent("OK"))->Caption(),
                               static_cast<TButton*>(query->FindComponent("Cancel"))->Caption()}),
                  c.query);

        // File dialogs with no title set send their default title, so the fake's recorded requests
        // show the words of the current language.
        TFakeCommonDialogs files;
        SetCommonDialogService(&files);
        TOpenDialog open;
        TSaveDialog save;
        open.Execute();
        save.Execute();
        // The service is removed before the asserts, so a failed size check cannot leave the fake
        // installed.
        SetCommonDialogService(nullptr);
        ASSERT_EQ(files.FileRequests.size(), 2u);
        EXPECT_EQ((QStringList{files.FileRequests[0].Title, files.FileRequests[1].Title}), c.titles);
    }
    // Restores English so that the tests after this one see English texts.
    SetTextLanguage(TTextLanguage::tlEnglish);
}

TEST_F(DialogsModalFixture, ALongMessageWrapsAndTheButtonsStayCentredBelowIt) {
    QString text;
    // Forty copies of a sentence, trimmed of the final blank, make a message far wider than half
    // the screen.
    for (int i = 0; i < 40; ++i) text += "A laje não verifica a flecha admissível. ";
    std::unique_ptr<TForm> box = CreateMessageDialog(text.trimmed(), mtWarning, mbYesNoCancel);
    auto* label = static_cast<TLabel*>(box->FindComponent("Message"));
    // The label is capped at half the screen width, which forces the text to wrap.
    EXPECT_LE(label->Width(), Screen->Width() / 2);
    // More than three lines high means the text did wrap.
    EXPECT_GT(label->Height(), 3 * QFontMetrics(label->Font()->ToQFont()).height());
    auto* yes = static_cast<TButton*>(box->FindComponent("Yes"));
    auto* cancel = static_cast<TButton*>(box->FindComponent("Cancel"));
    EXPECT_GE(yes->Top(), label->Top() + label->Height());
    // The midpoint of the span from Yes's left edge to Cancel's right edge must fall within one
    // pixel of the client area's centre.
    EXPECT_NEAR((yes->Left() + cancel->Left() + cancel->Width()) / 2.0, box->ClientWidth() / 2.0, 1.0);
    EXPECT_TRUE(yes->Default());
    EXPECT_TRUE(cancel->Cancel());
    // Enter presses Yes, Escape presses Cancel, and Yes starts with the focus.
    EXPECT_EQ(box->ActiveControl(), yes);
    EXPECT_EQ(box->BorderStyle(), TFormBorderStyle::bsDialog);
}

// A file name with no blank, long enough, made boxes up to 1,617 pixels wide: on a screen of
// 800 x 600 the icon and the text began off its left edge. The box keeps within the screen less
// a margin, and its text wraps, the name broken where it must.
TEST_F(DialogsModalFixture, ABoxWithALongUnbrokenNameStaysWithinASmallScreen) {
    // The smaller screen lasts until the end of this test and is then restored.
    const TScreenMetricsScope small(800, 600);
    // Forty x's, then a slash, then 259 x's: a run with no blank that is wider than any line, so
    // it must be broken inside the word.
    const QString name = "/" + QString(300, u'x').replace(40, 1, u'/');
    struct Case {
        const char* Name;
        std::unique_ptr<TForm> Box;
        const char* Label;
        QString Text;
    };
    // The cases own their forms through unique_ptr, so the loop takes them by reference.
    Case cases[] = {
        {"an error box", CreateMessageDialog("Já está um ficheiro '" + name + "' aberto.", mtError, mbOK), "Message",
         "Já está um ficheiro '" + name + "' aberto."},
        {"a confirmation", CreateMessageDialog("Quer gravar " + name + "?", mtConfirmation, mbYesNoCancel), "Message",
         "Quer gravar " + name + "?"},
        {"an input query with a long caption and prompt",
         CreateInputQueryDialog(QString(200, u'C'), "Especifique o caminho " + name, QString()), "Prompt",
         "Especifique o caminho " + name},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm* box = c.Box.get();
        // The box must fit on the 800-pixel screen with a 16-pixel margin on each side.
        EXPECT_LE(box->Width(), 800 - 2 * 16);
        EXPECT_LT(box->Height(), 600);
        auto* label = static_cast<TLabel*>(box->FindComponent(c.Label));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->Caption(), c.Text);
        EXPECT_LE(label->Left() + label->Width(), box->ClientWidth());
        // All of the text fits the label as it wraps: no line wider, no line below it.
        TCanvas measure;
        measure.Font()->Assign(label->Font());
        TRect r = Rect(0, 0, label->Width(), 0);
        // DT_CALCRECT only measures the text: it moves r's bottom down to the wrapped height at
        // the label's width and draws nothing.
        measure.DrawText(c.Text, r, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
        EXPECT_LE(r.Width(), label->Width());
        EXPECT_LE(r.Height(), label->Height());
        // More than two lines tall shows that the long name really was broken across lines.
        EXPECT_GT(r.Height(), 2 * measure.TextHeight("X"));
        // Shown, it stands wholly on the screen.
        runner.Script = [&](TCustomForm* shown) {
            EXPECT_GE(shown->Left(), 0);
            EXPECT_GE(shown->Top(), 0);
            EXPECT_LE(shown->Left() + shown->Width(), 800);
            EXPECT_LE(shown->Top() + shown->Height(), 600);
            TypeKey(VK_ESCAPE, QChar(27));
        };
        // ShowModal goes through the fixture's runner, so the script checks the placement and then
        // closes the box with Escape.
        box->ShowModal();
    }
}

TEST_F(DialogsModalFixture, TheInputQueryTakesWhatIsTypedOnOkOnly) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Escape");
        QString offered;
        runner.Script = [&](TCustomForm* form) {
            auto* edit = static_cast<TCustomEdit*>(form->FindComponent("Value"));
            offered = edit->Text();
            // The edit must have the focus as soon as the form is shown, so typed keys go to it.
            EXPECT_EQ(GetFocus(), edit);
            // Selecting all makes the typed text replace the offered value instead of adding to
            // it.
            edit->SelectAll();
            TypeText("Piso 3");
            if (ok) TypeKey(VK_RETURN, u'\r');
            else TypeKey(VK_ESCAPE, QChar(27));
        };
        QString value = "Piso 1";
        EXPECT_EQ(InputQuery("Novo piso", "Nome do piso:", value), ok);
        EXPECT_EQ(offered, "Piso 1");
        // On Escape the caller's value is left as it was, even though the edit held the new text.
        EXPECT_EQ(value, ok ? "Piso 3" : "Piso 1");
    }
}

// ================================================================ file, colour and font dialogs

TEST(DialogsFilter, ClassicFiltersBecomeTheDesktopsNameFilters) {
    const struct {
        const char* filter;
        QStringList expected;
    } cases[] = {
        {"Ficheiros de cálculo (*.qzl)|*.qzl|Todos os ficheiros (*.*)|*.*",
         {"Ficheiros de cálculo (*.qzl)", "Todos os ficheiros (*)"}},
        {"Text|*.txt|All|*.*", {"Text (*.txt)", "All (*)"}},
        {"Imagens|*.bmp;*.ico", {"Imagens (*.bmp *.ico)"}},
        {"Texto (*.txt)|*.txt|", {"Texto (*.txt)"}},
        {"Qualquer", {"Qualquer (*)"}},
        {"", {}},
    };
    // Pairs of description and patterns become name filters. *.* becomes *, patterns joined by
    // semicolons become a space-separated list, and a pattern already given in parentheses is
    // replaced. A trailing bar adds nothing, a description with no pattern gets (*), and an empty
    // filter gives none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(FilterToNameFilters(QString::fromUtf8(c.filter)), c.expected);
    }
    // The blank after the semicolon is trimmed from the second pattern.
    const std::vector<TFileFilter> parsed = ParseFilter("Imagens|*.bmp; *.ico|Todos|*.*");
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0], (TFileFilter{"Imagens", {"*.bmp", "*.ico"}}));
    EXPECT_EQ(parsed[1], (TFileFilter{"Todos", {"*.*"}}));
}

TEST(DialogsFilter, TheDefaultExtensionGoesOnlyOnNamesWithoutOne) {
    const struct {
        const char* name;
        const char* ext;
        const char* expected;
    } cases[] = {
        {"/home/eng/laje", "qzl", "/home/eng/laje.qzl"},
        {"/home/eng/laje", ".qzl", "/home/eng/laje.qzl"},
        {"/home/eng/laje.txt", "qzl", "/home/eng/laje.txt"},
        {"/home/eng.v2/laje", "qzl", "/home/eng.v2/laje.qzl"},
        {"/home/eng/laje.", "qzl", "/home/eng/laje.qzl"},
        {"/home/eng/laje", "", "/home/eng/laje"},
    };
    // A leading dot on the extension is not doubled, a dot in a folder name does not count as an
    // extension, a trailing dot counts as none, and an empty extension changes nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AddDefaultExt(c.name, c.ext).toStdString(), c.expected);
    }
}

namespace {

struct DialogsFileFixture : ::testing::Test {
    TFakeCommonDialogs fake;
    TSaveDialog save;
    // Every test starts with this save dialog and with the fake installed to answer it.
    void SetUp() override {
        SetCommonDialogService(&fake);
        save.SetFilter("Ficheiros de cálculo (*.qzl)|*.qzl|Todos os ficheiros (*.*)|*.*");
        save.SetDefaultExt("qzl");
        save.SetFileName("Sem nome");
        save.SetInitialDir("/home/eng/calculos");
        save.SetTitle("Gravar cálculo");
        save.SetOptions(ofOverwritePrompt | ofHideReadOnly);
    }
    void TearDown() override { SetCommonDialogService(nullptr); }
};

}  // namespace

TEST_F(DialogsFileFixture, TheDialogPassesItsSettingsAndAddsTheDefaultExtension) {
    // The fake chooses a name without an extension, and filter 2.
    fake.ChooseFile("/home/eng/calculos/moradia", 2);
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName(), "/home/eng/calculos/moradia.qzl");
    EXPECT_EQ(save.Files(), QStringList{"/home/eng/calculos/moradia.qzl"});
    EXPECT_EQ(save.FilterIndex(), 2);
    ASSERT_EQ(fake.FileRequests.size(), 1u);
    const TFileDialogRequest& r = fake.FileRequests[0];
    EXPECT_EQ(r.Kind, fdSave);
    EXPECT_EQ(r.Filter, save.Filter());
    // The request carries the dialog's starting filter index, 1.
    EXPECT_EQ(r.FilterIndex, 1);
    EXPECT_EQ(r.DefaultExt, "qzl");
    EXPECT_EQ(r.FileName, "Sem nome");
    EXPECT_EQ(r.InitialDir, "/home/eng/calculos");
    EXPECT_EQ(r.Title, "Gravar cálculo");
    EXPECT_EQ(r.Options, ofOverwritePrompt | ofHideReadOnly);

    fake.ChooseFile("/home/eng/notas.txt");
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName(), "/home/eng/notas.txt");
    EXPECT_EQ(save.FilterIndex(), 2);  // the answer kept the one offered
    // The second request offers the name the first one produced.
    EXPECT_EQ(fake.FileRequests[1].FileName, "/home/eng/calculos/moradia.qzl");
}

TEST_F(DialogsFileFixture, CancellingLeavesTheFileNameAlone) {
    fake.CancelFile();
    EXPECT_FALSE(save.Execute());
    EXPECT_FALSE(save.Execute());  // nothing scripted: cancelled too
    EXPECT_EQ(save.FileName(), "Sem nome");
    EXPECT_TRUE(save.Files().isEmpty());
    // Cancelling leaves the filter index at its starting value as well.
    EXPECT_EQ(save.FilterIndex(), 1);
    EXPECT_EQ(fake.FileRequests.size(), 2u);

    TOpenDialog open;
    fake.ChooseFiles({"/a/um.qzl", "/a/dois"});
    open.SetDefaultExt("qzl");
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(fake.FileRequests.back().Kind, fdOpen);
    // Each chosen name without an extension gets the default one, and FileName is the first name
    // chosen.
    EXPECT_EQ(open.Files(), (QStringList{"/a/um.qzl", "/a/dois.qzl"}));
    EXPECT_EQ(open.FileName(), "/a/um.qzl");

    // With no fake and no desktop there is nobody to ask.
    SetCommonDialogService(nullptr);
    EXPECT_FALSE(open.Execute());
}

TEST_F(DialogsFileFixture, ColourAndFontDialogsTakeTheChoiceOrKeepTheirValue) {
    TColorDialog colour;
    colour.SetColor(clNavy);
    // A choice and then a cancel are queued, to be used by the two Execute calls in turn.
    fake.ChooseColor(clRed);
    fake.CancelColor();
    ASSERT_TRUE(colour.Execute());
    EXPECT_EQ(colour.Color(), clRed);
    EXPECT_FALSE(colour.Execute());
    EXPECT_EQ(colour.Color(), clRed);
    // Each Execute records the colour it offered: first the starting navy, then the red that the
    // first call chose.
    EXPECT_EQ(fake.ColorsOffered, (std::vector<TColor>{clNavy, clRed}));

    TFontDialog fontDialog;
    fontDialog.Font()->SetName("Arial");
    fontDialog.Font()->SetSize(10);
    TFont chosen;
    chosen.SetName("Courier New");
    chosen.SetSize(12);
    chosen.SetStyle(fsBold);
    fake.ChooseFont(chosen);
    ASSERT_TRUE(fontDialog.Execute());
    EXPECT_EQ(fontDialog.Font()->Name(), "Courier New");
    EXPECT_EQ(fontDialog.Font()->Size(), 12);
    EXPECT_EQ(fontDialog.Font()->Style(), TFontStyles(fsBold));
    EXPECT_FALSE(fontDialog.Execute());
    EXPECT_EQ(fontDialog.Font()->Name(), "Courier New");
    // Fonts are recorded as name and size joined by a comma, again once for each Execute.
    EXPECT_EQ(fake.FontsOffered, (std::vector<QString>{"Arial,10", "Courier New,12"}));
}

// The desktop's file, print, font and colour dialogs are Qt's: they speak through Qt's packaged
// translations, installed for a Portuguese locale and removed again for any other.
TEST(DialogsLanguage, QtsOwnDialogsTakeQtsTranslationsForTheLocale) {
    const auto translated = [] {
        return QStringList{QCoreApplication::translate("QFileDialog", "&Save"),
                           QCoreApplication::translate("QFileDialog", "Look in:"),
                           QCoreApplication::translate("QPlatformTheme", "Cancel")};
    };
    const QStringList english = {"&Save", "Look in:", "Cancel"};
    // The English texts confirm that no translation was installed before the Portuguese locale is
    // loaded.
    ASSERT_EQ(translated(), english);
    EXPECT_TRUE(LoadTextLanguage(QLocale(QStringLiteral("pt_PT"))));
    EXPECT_EQ(TextLanguage(), TTextLanguage::tlPortuguese);
    EXPECT_EQ(MessageDlgCaption(mtError), "Erro");
    // The European catalogue first; the newer texts it lacks from the Brazilian one.
    EXPECT_EQ(translated(), QStringList({"&Gravar", "Procurar em:", "Cancelar"}));
    EXPECT_TRUE(LoadTextLanguage(QLocale(QStringLiteral("en_GB"))));
    // Loading a non-Portuguese locale also succeeds, and switches the texts back.
    EXPECT_EQ(TextLanguage(), TTextLanguage::tlEnglish);
    EXPECT_EQ(translated(), english);
    EXPECT_EQ(MessageDlgCaption(mtError), "Error");
}
