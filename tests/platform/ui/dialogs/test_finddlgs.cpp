// The find and replace dialogs: what their buttons report, that an empty search text reports
// nothing, and our own modeless form in front of them.

#include "tests/platform/ui/uitestutil.h"
#include "platform/ui/dialogs/finddlgs.h"
#include "platform/ui/stdctrls/stdctrls.h"

#include <gtest/gtest.h>
#include <memory>

// With no search text, the buttons call no handler; once text is set, each press calls its handler
// with only its own action flag set.
TEST(FindDialogs, TheButtonsReportTheirOwnFlagAndAnEmptyTextReportsNothing) {
    TFakeFindDialogs fake;
    SetFindDialogService(&fake);
    TReplaceDialog dialog;
    QStringList heard;
    // The options are masked to the three action flags, so the heard list shows which press each
    // call came from.
    dialog.OnFind = [&](TObject*) { heard << QStringLiteral("find:%1").arg(dialog.Options() & (frFindNext | frReplace | frReplaceAll)); };
    dialog.OnReplace = [&](TObject*) { heard << QStringLiteral("replace:%1").arg(dialog.Options() & (frFindNext | frReplace | frReplaceAll)); };
    dialog.OnClose = [&](TObject*) { heard << "close"; };
    // The dialog is modeless: Execute returns at once, and the dialog stays open until it is
    // closed.
    EXPECT_TRUE(dialog.Execute());
    ASSERT_EQ(fake.Shown.size(), 1u);
    EXPECT_TRUE(dialog.IsOpen());
    dialog.FindNextPressed();
    dialog.ReplaceAllPressed();
    EXPECT_TRUE(heard.isEmpty());
    dialog.SetFindText("laje");
    // The options set here have no action flag; the later presses add them one at a time.
    dialog.SetOptions(frDown | frMatchCase);
    dialog.FindNextPressed();
    dialog.ReplacePressed();
    dialog.ReplaceAllPressed();
    // The action presses leave the other options, such as frMatchCase, in place.
    EXPECT_TRUE(dialog.Options() & frMatchCase);
    dialog.CancelPressed();
    dialog.CloseDialog();
    EXPECT_EQ(heard, QStringList({QString("find:%1").arg(frFindNext), QString("replace:%1").arg(frReplace),
                                  QString("replace:%1").arg(frReplaceAll), "close"}));
    EXPECT_EQ(fake.Closed.size(), 1u);
    EXPECT_FALSE(dialog.IsOpen());
    SetFindDialogService(nullptr);
}

TEST(FindDialogs, OurFormPassesWhatItShowsAndClosesTheDialog) {
    // No fake is installed here, so Execute shows the dialog's own form.
    TReplaceDialog dialog;
    dialog.SetFindText("viga");
    dialog.SetReplaceText("laje");
    dialog.SetOptions(frDown | frWholeWord | frHideMatchCase);
    QStringList heard;
    dialog.OnFind = [&](TObject*) { heard << "find:" + dialog.FindText(); };
    dialog.OnReplace = [&](TObject*) { heard << "replace:" + dialog.FindText() + ">" + dialog.ReplaceText(); };
    dialog.OnClose = [&](TObject*) { heard << "close"; };
    dialog.Execute();
    // Lets the form be shown before its controls are inspected.
    Application->ProcessMessages();
    auto* form = dynamic_cast<TForm*>(dialog.FindComponent("FindForm"));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Visible());
    auto* find = dynamic_cast<TEdit*>(form->FindComponent("FindEdit"));
    auto* replace = dynamic_cast<TEdit*>(form->FindComponent("ReplaceEdit"));
    auto* matchCase = dynamic_cast<TCheckBox*>(form->FindComponent("MatchCase"));
    auto* wholeWord = dynamic_cast<TCheckBox*>(form->FindComponent("WholeWord"));
    auto* findNext = dynamic_cast<TButton*>(form->FindComponent("FindNext"));
    auto* replaceAll = dynamic_cast<TButton*>(form->FindComponent("ReplaceAll"));
    ASSERT_TRUE(find && replace && matchCase && wholeWord && findNext && replaceAll);
    EXPECT_EQ(find->Text(), "viga");
    EXPECT_EQ(replace->Text(), "laje");
    // frHideMatchCase hides the Match case box.
    EXPECT_FALSE(matchCase->Visible());
    EXPECT_TRUE(wholeWord->Checked());

    find->SetText(QString());
    // Find next is enabled only while the search text is not empty.
    EXPECT_FALSE(findNext->Enabled());
    find->SetText("Vão");
    EXPECT_TRUE(findNext->Enabled());
    wholeWord->SetChecked(false);
    findNext->Click();
    // Clicking Find next copies the check boxes back into Options, so the unchecked Whole word
    // clears frWholeWord.
    EXPECT_FALSE(dialog.Options() & frWholeWord);
    replace->SetText("Vãos");
    replaceAll->Click();
    dynamic_cast<TButton*>(form->FindComponent("Cancel"))->Click();
    // The edits' text is copied into FindText and ReplaceText before each handler runs.
    EXPECT_EQ(heard, QStringList({QString::fromUtf8("find:Vão"), QString::fromUtf8("replace:Vão>Vãos"), "close"}));
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(dialog.IsOpen());
}
