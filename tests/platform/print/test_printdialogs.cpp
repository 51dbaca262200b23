// The print dialog with its copies and the page set-up dialog with its margins, through their
// services.

#include "platform/print/printdialogs.h"
#include "printtestutil.h"

#include <gtest/gtest.h>

struct PrintDialogsFixture : PrintFixture {};

TEST_F(PrintDialogsFixture, ThePrintDialogOffersItsCopiesAndKeepsAChoiceOfAtLeastOne) {
    TFakePrintDialog fake;
    SetPrintDialogService(&fake);
    printers.Names = {"Laser", "Jacto"};
    TPrintDialog dialog;
    dialog.SetCopies(2);
    fake.Accept(3, 1);
    fake.Cancel();
    fake.Accept(0);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Copies(), 3);
    EXPECT_EQ(Printer()->PrinterName(), "Jacto");
    // Cancelled: the copies stay.
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Copies(), 3);
    // No copies at all is one copy.
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Copies(), 1);
    EXPECT_EQ(fake.CopiesOffered, std::vector<int>({2, 3, 3}));
    // The script used up: cancelled.
    EXPECT_FALSE(dialog.Execute());
}

TEST_F(PrintDialogsFixture, ThePageSetupOffersTheMarginsInTheirUnitsAndACancelKeepsThem) {
    TFakePageSetup fake;
    SetPageSetupService(&fake);
    TPageSetupDialog dialog;
    dialog.SetUnits(pmCentimeters);
    dialog.SetMargins({2.5, 2.0, 1.5, 3.0});
    fake.Cancel();
    fake.Accept({1.0, 1.25, 2.0, 0.5});
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Margins(), TPageMargins({2.5, 2.0, 1.5, 3.0}));
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Margins(), TPageMargins({1.0, 1.25, 2.0, 0.5}));
    ASSERT_EQ(fake.Offered.size(), 2u);
    EXPECT_EQ(fake.Offered[0].Units, pmCentimeters);
    EXPECT_EQ(fake.Offered[0].Margins, TPageMargins({2.5, 2.0, 1.5, 3.0}));
    SetPageSetupService(nullptr);
    // Nobody to ask: cancelled.
    EXPECT_FALSE(dialog.Execute());
}
