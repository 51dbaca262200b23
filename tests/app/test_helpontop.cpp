#include "app/helpontop.h"
#include "apptestutil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct HelpOnTopFixture : ::testing::Test {
    QTemporaryDir folder;  // no help.cds in it
    std::unique_ptr<TAppSurroundings> around;
    TFrmHelpOnTop* help = nullptr;
    int savedWidth = 0, savedHeight = 0, savedPpi = 0;
    void SetUp() override {
        around = std::make_unique<TAppSurroundings>(folder.path());
        savedWidth = Screen->Width();
        savedHeight = Screen->Height();
        savedPpi = Screen->PixelsPerInch();
        Screen->SetMetrics(1024, 768, savedPpi);
        help = new TFrmHelpOnTop(Application);
        help->AfterConstruction();
    }
    void TearDown() override {
        delete help;
        Screen->SetMetrics(savedWidth, savedHeight, savedPpi);
        around.reset();
    }
};

}  // namespace

TEST_F(HelpOnTopFixture, TheWindowGoesBesideThePointOrFlipsAtTheScreenEdges) {
    EXPECT_TRUE(help->CDSHelp->Active());  // without help.cds: an empty table
    EXPECT_EQ(help->CDSHelp->RecordCount(), 0);
    const int w = help->Width(), h = help->Height();
    struct Case {
        const char* name;
        TPoint point;
        int left, top;
    };
    const Case cases[] = {
        {"room on both sides", {100, 100}, 120, 120},
        {"near the right edge: left of the point, its right edge at X", {1000, 100}, 1000 - w, 120},
        {"near the bottom: above the point, 40 pixels higher than a plain flip", {100, 700}, 120, 700 + 20 - h - 40},
        {"X of -1 leaves the window where it was", {-1, 500}, 120, 700 + 20 - h - 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        help->MostraAjuda("Vao", c.point);
        EXPECT_EQ(help->Caption(), "Vao");
        EXPECT_EQ(help->Left(), c.left);
        EXPECT_EQ(help->Top(), c.top);
    }
    EXPECT_TRUE(around->Dialogs.Calls.empty());
    help->MostraAjuda("", {-1, -1});
    EXPECT_EQ(around->Dialogs.Texts(), QStringList{"Campo veio vazio..."});
    EXPECT_EQ(help->Caption(), "");
}
