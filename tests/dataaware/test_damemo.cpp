// The memo window: what it offers for reading and for editing, how it closes and what it
// writes back into the field.
#include "tests/platform/ui/uitestutil.h"
#include "dataaware/daclient.h"
#include "dataaware/dadatsrc.h"
#include "dataaware/damemo.h"
#include "platform/ui/dialogs/dialogs.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// Runs the window as the modal loop does, one message at a time, with the script's steps in
// between; records how the window looked when it opened.
struct TMemoScript : IModalRunner {
    std::vector<std::function<void(TCustomForm*)>> Steps;
    TRect Bounds;
    bool OKShown = false, CancelShown = false, PanelShown = false;
    TRect OKRect, PanelRect, Button2Rect;
    TModalResult RunModal(TCustomForm* f) override {
        auto* dlg = static_cast<TdaMemoDlg*>(f);
        Bounds = f->BoundsRect();
        OKShown = dlg->OKBtn->Visible();
        CancelShown = dlg->CancelBtn->Visible();
        PanelShown = dlg->UserButtonPanel->Visible();
        OKRect = dlg->OKBtn->BoundsRect();
        PanelRect = dlg->UserButtonPanel->BoundsRect();
        Button2Rect = dlg->UserButton2->BoundsRect();
        for (auto& step : Steps) {
            step(f);
            do {
                if (f->ModalResult() == mrNone) continue;
                f->CloseModal();
                if (f->ModalResult() != mrNone) return f->ModalResult();
            } while (Application->ProcessOne());
        }
        return mrCancel;
    }
};

struct DaMemoFixture : ::testing::Test {
    TFakeDialogs dialogs;
    TMemoScript script;
    std::unique_ptr<TdaClientDataSet> table;
    std::unique_ptr<TdaDataSource> source;
    std::unique_ptr<TdaMemoDialog> memo;

    void SetUp() override {
        SetDialogService(&dialogs);
        Application->SetModalRunner(&script);
        table = std::make_unique<TdaClientDataSet>();
        table->FieldDefs().Add("Nota", TFieldType::ftMemo);
        table->CreateDataSet();
        table->AppendRecord({"antes"});
        source = std::make_unique<TdaDataSource>();
        source->SetDataSet(table.get());
        memo = std::make_unique<TdaMemoDialog>();
        memo->SetDataSource(source.get());
        memo->SetDataField("Nota");
    }
    void TearDown() override {
        memo.reset();
        Application->SetModalRunner(nullptr);
        SetDialogService(nullptr);
    }
    QString Nota() const { return table->FieldByName("Nota")->AsString(); }
    // Ctrl+Enter left on the queue for the modal loop, which closes before its character comes.
    static void PostCtrlEnter() {
        SetKeyPressed(VK_CONTROL, true);
        Application->PostKey(WM_KEYDOWN, VK_RETURN, 0, u'\r');
        Application->PostKey(WM_KEYUP, VK_RETURN, 0);
    }
};

}  // namespace

TEST_F(DaMemoFixture, AViewOnlyWindowShowsOnlyOKCentredAndWritesNothing) {
    memo->SetMemoAttributes(memo->MemoAttributes() | mViewOnly);
    script.Steps = {[](TCustomForm*) { TypeText("x"); }, [](TCustomForm* f) { f->SetModalResult(mrOk); }};
    EXPECT_TRUE(memo->Execute());
    EXPECT_TRUE(script.OKShown);
    EXPECT_FALSE(script.CancelShown);
    // The defaults: a centred window of 561 x 396, the button centred under the memo.
    EXPECT_EQ(script.Bounds.Width(), 561);
    EXPECT_EQ(script.Bounds.Height(), 396);
    EXPECT_EQ(script.Bounds.Left, (Screen->Width() - 561) / 2);
    EXPECT_EQ(script.OKRect.Left + script.OKRect.Width() / 2, 6 + (561 - 20) / 2);
    EXPECT_EQ(Nota(), "antes");
    EXPECT_TRUE(dialogs.Calls.empty());
}

TEST_F(DaMemoFixture, CtrlEnterWritesWithoutAskingAndEscapeAfterAChangeAsks) {
    // Ctrl+Enter: OK, the text written, nothing asked.
    script.Steps = {[](TCustomForm*) { TypeText("x"); }, [](TCustomForm*) { PostCtrlEnter(); }};
    EXPECT_TRUE(memo->Execute());
    SetKeyPressed(VK_CONTROL, false);
    EXPECT_TRUE(script.CancelShown);
    EXPECT_EQ(Nota(), "xantes");
    EXPECT_TRUE(dialogs.Calls.empty());

    // Escape after a change asks; No keeps the window and the text, then Yes cancels.
    QString kept;
    dialogs.Answer(mrNo);
    dialogs.Answer(mrYes);
    script.Steps = {[](TCustomForm*) { TypeText("y"); }, [](TCustomForm*) { TypeKey(VK_ESCAPE, QChar(27)); },
                    [&](TCustomForm* f) {
                        kept = static_cast<TdaMemoDlg*>(f)->Memo->Text();
                        TypeKey(VK_ESCAPE, QChar(27));
                    }};
    EXPECT_FALSE(memo->Execute());
    EXPECT_EQ(dialogs.Texts(), QStringList({"Changes have been made!  Are you sure you wish to cancel?",
                                            "Changes have been made!  Are you sure you wish to cancel?"}));
    EXPECT_EQ(dialogs.Calls[0].Buttons, mbYes | mbNo);
    EXPECT_EQ(kept, "yxantes");
    EXPECT_EQ(Nota(), "xantes");
}

TEST_F(DaMemoFixture, OnlyTheSecondUserButtonStandsAtFifteen) {
    memo->SetUserButton2Caption("Limpar");
    script.Steps = {[](TCustomForm* f) { f->SetModalResult(mrCancel); }};
    memo->Execute();
    EXPECT_TRUE(script.PanelShown);
    EXPECT_EQ(script.Button2Rect.Left, 15);
    EXPECT_EQ(script.PanelRect.Width(), 15 + 89 + 10);
}
