/*
 * Tests the progress form TFrmEnquantoCalcula: the lines it logs in its Output memo, the step,
 * floor and slab labels, how it refuses to close, and when it repaints. The fixture builds a
 * parentless form and runs AfterConstruction before each test, and Log reads the memo back line by
 * line. The first test expects the log to hold only the waiting line right after those two steps.
 */
#include "app/enquantocalcula.h"
#include "platform/rtl/services.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

struct ProgressFixture : ::testing::Test {
    std::unique_ptr<TFrmEnquantoCalcula> form;
    void SetUp() override {
        form = std::make_unique<TFrmEnquantoCalcula>(nullptr);
        form->AfterConstruction();
    }
    // Copies the memo's lines in order, so a test can compare the whole log with one expected
    // list.
    QStringList Log() const {
        QStringList lines;
        for (int i = 0; i < form->Output->Lines()->Count(); ++i) lines << form->Output->Lines()->Strings(i);
        return lines;
    }
};

}  // namespace

TEST_F(ProgressFixture, TextsJoinTheLastLineWithoutASeparator) {
    EXPECT_FALSE(form->Visible());  // hidden once created
    EXPECT_EQ(Log(), QStringList{"Aguarde, por favor..."});
    struct Case {
        const char* name;
        std::function<void()> act;
        QStringList expected;
    };
    // The cases run in order on the same form, each starting from the log the one before it left.
    // For example, the third appends two dots to the "." left by the second, which gives "...".
    const Case cases[] = {
        {"after a line", [&] { form->AcrescentaLinha("Piso 1; Laje L1"); form->AcrescentaTexto(" Altura: 15"); },
         {"Aguarde, por favor...", "Piso 1; Laje L1 Altura: 15"}},
        {"after a clear", [&] { form->Output->Lines()->Clear(); form->AcrescentaTexto("."); }, {"."}},
        {"dots on dots", [&] { form->AcrescentaTexto("."); form->AcrescentaTexto("."); }, {"..."}},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(Log(), c.expected) << c.name;
    }
}

TEST_F(ProgressFixture, StepsLabelsAndTheOnlyWayOut) {
    form->MostraPasso(6);
    EXPECT_EQ(form->LabelPasso->Caption(), "6");
    form->MostraPasso(10);
    EXPECT_EQ(form->LabelPasso->Caption(), "10");
    // Only the first two arguments reach the labels checked here; the third changes none of them.
    form->MostraPisoLaje("2", "L4", "ignored");
    EXPECT_EQ(form->LabelPiso->Caption(), "2");
    EXPECT_EQ(form->LabelLaje->Caption(), "L4");

    form->Show();
    form->Close();  // as the keyboard's close would
    // Neither Close nor a WM_CLOSE message hides the form while BtnOK is disabled; it hides only
    // once the button is enabled and clicked.
    form->Perform(WM_CLOSE);
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(form->BtnOK->Enabled());
    form->BtnOK->SetEnabled(true);
    form->BtnOK->Click();
    EXPECT_FALSE(form->Visible());
}

TEST_F(ProgressFixture, EachCallPaintsAtOnceWithoutTheEventLoop) {
    TFakeClock clock;
    // The fake clock puts the paint interval under the test's control; it is unset at the end so
    // later code does not keep a pointer to this local.
    SetClock(&clock);
    form->Show();
    form->PaintNow();
    const QImage before = form->Image().copy();
    form->AcrescentaLinha("CROSS: Piso 1");  // no ProcessMessages: the call itself paints
    EXPECT_NE(form->Image(), before);
    const QImage afterLine = form->Image().copy();
    form->AcrescentaLinha("Piso 1; Laje L1");  // within the paint interval: shown by the next paint
    EXPECT_EQ(form->Image(), afterLine);
    // A step, a floor and a slab show at once, however soon they come.
    form->MostraPasso(3);
    EXPECT_NE(form->Image(), afterLine);
    const QImage afterStep = form->Image().copy();
    form->MostraPisoLaje("2", "L4", QString());
    EXPECT_NE(form->Image(), afterStep);
    const QImage afterFloor = form->Image().copy();
    // Moving the clock on by exactly PaintInterval is enough for the next line to paint at once.
    clock.Advance(TFrmEnquantoCalcula::PaintInterval);
    form->AcrescentaLinha("Piso 2; Laje L4");
    EXPECT_NE(form->Image(), afterFloor);
    // Four lines: the initial waiting line and the three added here.
    EXPECT_EQ(form->Output->Lines()->Count(), 4);
    SetClock(nullptr);
}
