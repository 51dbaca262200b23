// The editor window of the rich-text control on a real desktop, under the stand-in window
// manager: while it runs modally, its find and replace dialogs open above it, take the keyboard
// and the mouse, and give the keyboard back to it when they close.

#include "platform/db/clientdataset.h"
#include "platform/host/host.h"
#include "platform/ui/dialogs/dialogs.h"
#include "platform/ui/window/appcore.h"
#include "platform/ui/stdctrls/stdctrls.h"
#include "richedit/darich.h"
#include "tests/platform/host/standinwm.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

bool gDisplay = false;

// Key symbols of the display and the modifiers held with them.
constexpr uint32_t kF2 = 0xffbf, kReturn = 0xff0d, kEscape = 0xff1b;
constexpr uint16_t kControl = 4, kAlt = 8;

const QString kHelp = QStringLiteral(
    "{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs20 \\b Piso\\b0\\par Nome do piso a que a laje pertence.\\par}");

// Lets the display's answers in and runs what they bring, until done (a bounded while).
bool Until(const std::function<bool()>& done) {
    return WaitFor([&] {
        Application->ProcessMessages();
        return done();
    });
}

// A point at the middle of a control, in its form's window.
QPoint MiddleInWindow(TControl* control) {
    const TPoint screen = control->ClientToScreen(Point(control->Width() / 2, control->Height() / 2));
    const TPoint origin = GetParentForm(control)->WindowOrigin();
    return QPoint(screen.X - origin.X, screen.Y - origin.Y);
}

}  // namespace

// The field help's text is read-only; F2 opened its editor, where Find and Replace (by their
// shortcuts or from the Edit menu) opened behind the modal window: unseen, the keys typed next
// went into them, and their buttons could not be clicked.
TEST(RichEditorOnTheDesktop, FindAndReplaceOpenAboveTheModalEditorTakeKeysAndClicksAndGiveTheKeyboardBack) {
    if (!gDisplay || QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "no X display";
    TStandInWindowManager wm;
    ASSERT_TRUE(wm.Ok());
    if (wm.AnotherRuns()) GTEST_SKIP() << "a window manager runs on this display";
    TFakeDialogs boxes;  // "No more matches found" would wait for an answer
    SetDialogService(&boxes);
    // The field help's window: a read-only text bound to the help table.
    TForm form;
    form.SetBounds(60, 60, 420, 300);
    auto* table = new TClientDataSet(&form);
    table->FieldDefs().Add("Help", TFieldType::ftMemo);
    table->CreateDataSet();
    table->Append();
    table->FieldByName("Help")->SetAsString(kHelp);
    table->Post();
    auto* source = new TDataSource(&form);
    source->SetDataSet(table);
    auto* rich = new TdaDBRichEdit(&form);
    rich->SetParent(&form);
    rich->SetAlign(TAlign::alClient);
    rich->SetReadOnly(true);
    rich->SetDataSource(source);
    rich->SetDataField("Help");
    form.Show();
    rich->SetFocus();
    ASSERT_TRUE(Until([&] { return HasKeyboard(wm, Window(&form)); }));

    struct Case {
        const char* Name;
        std::vector<std::pair<uint32_t, uint16_t>> Keys;
        bool Replace;
        bool CloseByClick;  // else by Escape
    };
    const Case cases[] = {
        {"Ctrl+F", {{'f', kControl}}, false, false},
        {"Edit, Find by Alt+E, F", {{'e', kAlt}, {'f', 0}}, false, true},
        {"Ctrl+H", {{'h', kControl}}, true, false},
        {"Edit, Replace by Alt+E, E", {{'e', kAlt}, {'e', 0}}, true, true},
    };
    int played = 0;
    TModalStep step;
    step.Step = [&](TCustomForm* f) {
        auto* editor = static_cast<TdaRichEditForm*>(f);
        QWidget* editorWindow = Window(editor);
        const auto play = [&] {
            ASSERT_TRUE(Until([&] { return HasKeyboard(wm, editorWindow); })) << "the editor did not take the keyboard";
            for (const Case& c : cases) {
                SCOPED_TRACE(c.Name);
                TdaCustomRichEdit* text = editor->RichEdit1;
                TFindDialog* dialog = c.Replace ? text->ReplaceDialogComponent() : text->FindDialogComponent();
                for (const auto& [key, held] : c.Keys) wm.Key(key, held);
                const auto form = [dialog] { return dynamic_cast<TForm*>(dialog->FindComponent("FindForm")); };
                ASSERT_TRUE(Until([&] { return form() && form()->Visible(); })) << "no dialog opened";
                TForm* found = form();
                QWidget* window = Window(found);
                ASSERT_TRUE(Until([&] { return HasKeyboard(wm, window); })) << "the dialog did not take the keyboard";
                EXPECT_EQ(Application->ActiveWindow(), found);
                // Above the editor, and kept there by the window manager.
                EXPECT_EQ(wm.TransientFor(XWindow(window)), XWindow(editorWindow));
                EXPECT_TRUE(wm.StackedAbove(XWindow(window), XWindow(editorWindow)));

                // What is typed next goes into the dialog; Enter finds it in the editor's text.
                auto* findEdit = static_cast<TEdit*>(found->FindComponent("FindEdit"));
                for (const char c : {'p', 'i', 's', 'o'}) wm.Key(static_cast<uint32_t>(c));
                EXPECT_TRUE(Until([&] { return findEdit->Text() == QStringLiteral("piso"); })) << findEdit->Text().toStdString();
                wm.Key(kReturn);
                EXPECT_TRUE(Until([&] { return text->SelText().compare(QStringLiteral("piso"), Qt::CaseInsensitive) == 0; }));
                EXPECT_TRUE(boxes.Calls.empty());

                if (c.CloseByClick) {
                    auto* cancel = static_cast<TControl*>(found->FindComponent("Cancel"));
                    const QPoint at = MiddleInWindow(cancel);
                    wm.Click(XWindow(window), at, window->mapToGlobal(at));
                } else {
                    wm.Key(kEscape);
                }
                EXPECT_TRUE(Until([&] { return !found->Visible(); })) << "the dialog did not close";
                // The keyboard is the editor's again, at its text.
                EXPECT_EQ(Application->ActiveWindow(), editor);
                EXPECT_EQ(GetFocus(), text);
                EXPECT_TRUE(Until([&] { return HasKeyboard(wm, editorWindow); })) << "the editor did not get the keyboard back";
                ++played;
            }
            // Escape closes the read-only text's editor.
            wm.Key(kEscape);
            EXPECT_TRUE(Until([&] { return editor->ModalResult() != mrNone; }));
        };
        play();
        return mrCancel;
    };
    IModalRunner* previous = Application->ModalRunner();
    Application->SetModalRunner(&step);
    wm.Key(kF2);
    Until([&] { return played > 0; });
    Application->SetModalRunner(previous);
    SetDialogService(nullptr);
    EXPECT_EQ(played, 4);
    form.Hide();
}

int main(int argc, char** argv) {
    gDisplay = !qgetenv("DISPLAY").isEmpty();
    if (!gDisplay) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (gDisplay) InstallDesktopHost();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
