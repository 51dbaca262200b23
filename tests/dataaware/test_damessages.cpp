/*
 * Checks that daShowMessage, with no handler installed, passes each message kind to the dialog
 * service as a standard message dialog with the matching type and an OK button.
 */
#include "dataaware/dacommon.h"
#include "platform/ui/dialogs/dialogs.h"

#include <gtest/gtest.h>

TEST(DacommonMessages, TheDefaultIsTheStandardMessageBox) {
    TFakeDialogs dialogs;
    SetDialogService(&dialogs);
    struct Case {
        int kind;
        TMsgDlgType type;
    } cases[] = {{daMsgWarning, mtWarning}, {daMsgInformation, mtInformation}, {daMsgError, mtError}};
    for (const Case& c : cases) daShowMessage(QStringLiteral("Field X not found."), c.kind);
    // Unregistered before the assertions so a failure cannot leave the fake installed for later
    // tests.
    SetDialogService(nullptr);
    ASSERT_EQ(dialogs.Calls.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(dialogs.Calls[i].Kind, dcMessageDlg);
        EXPECT_EQ(dialogs.Calls[i].Text, QStringLiteral("Field X not found."));
        EXPECT_EQ(dialogs.Calls[i].Type, cases[i].type);
        EXPECT_EQ(dialogs.Calls[i].Buttons, static_cast<TMsgDlgButtons>(mbOK));
    }
}
