/*
 * Checks that daLayoutDialogButtons puts a hidden button on the form for each kind, with the
 * caption, modal result and Cancel flag of that kind. The global OKCancelBitmapped flag picks a
 * TBitBtn, 27 high, or a plain button, 24 high, and all sizes scale by PixelsPerInch/96. The flag
 * is global, so the test saves it first and puts it back at the end.
 */
#include "dataaware/daintl.h"
#include "platform/ui/stdctrls/extctrls.h"
#include "platform/ui/window/forms.h"

#include <gtest/gtest.h>

TEST(DaintlDialogButtons, ButtonsTakeTheirCaptionsResultsAndSizeFromTheGlobalLabels) {
    TForm form;
    struct Case { bool bitmapped; int kind; const char* caption; int result; bool cancel; int height; };
    const Case cases[] = {
        {true, 1, "&OK", mrOk, false, 27},
        {true, 2, "Cancel", mrCancel, true, 27},
        {true, 3, "Help", mrNone, false, 27},
        {false, 1, "&OK", mrOk, false, 24},
        {false, 2, "Cancel", mrCancel, true, 24},
        {false, 7, "", mrNone, false, 24},
    };
    const bool saved = daGlobalIntl()->OKCancelBitmapped();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        daGlobalIntl()->SetOKCancelBitmapped(c.bitmapped);
        TButton* b = daLayoutDialogButtons(&form, c.kind);
        EXPECT_EQ(dynamic_cast<TBitBtn*>(b) != nullptr, c.bitmapped);
        EXPECT_EQ(b->Owner(), &form);
        EXPECT_EQ(b->Parent(), &form);
        EXPECT_FALSE(b->Visible());
        EXPECT_EQ(b->Caption().toStdString(), c.caption);
        EXPECT_EQ(b->ModalResult(), c.result);
        EXPECT_EQ(b->Cancel(), c.cancel);
        // Integer scaling: at 96 ppi the width stays 77, and at 144 ppi it is 77*144/96 =
        // 11088/96, truncated to 115.
        EXPECT_EQ(b->Width(), 77 * Screen->PixelsPerInch() / 96);
        EXPECT_EQ(b->Height(), c.height * Screen->PixelsPerInch() / 96);
    }
    daGlobalIntl()->SetOKCancelBitmapped(saved);
}
