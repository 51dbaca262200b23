// The desktop's printer set-up and print dialogs, as the person sees and uses them: only what a
// job honours is offered, and the button says what it does.
#include "platform/host/hostprint.h"
#include "platform/host/host.h"
#include "platform/print/printdialogs.h"
#include "platform/rtl/platformtexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct TSeen {
    QStringList Buttons;
    QStringList Printers;
    int Chosen = -2;
    int SpinBoxes = 0;
    int CopiesShown = 0;
    int TextBoxes = 0;
    int OtherLists = 0;
};

// Runs `open` while, once the dialog shows, it is read and then used by `use`, which gets the
// dialog: a click on its buttons goes through the desktop's mouse events.
TSeen WhileOpen(const std::function<bool()>& open, const std::function<void(QDialog*)>& use, bool& accepted) {
    TSeen seen;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) seen.Buttons << b->text();
        for (QComboBox* c : dialog->findChildren<QComboBox*>()) {
            if (c->objectName() != "Printers") {
                ++seen.OtherLists;
                continue;
            }
            for (int i = 0; i < c->count(); ++i) seen.Printers << c->itemText(i);
            seen.Chosen = c->currentIndex();
        }
        for (QSpinBox* s : dialog->findChildren<QSpinBox*>()) {
            ++seen.SpinBoxes;
            seen.CopiesShown = s->value();
        }
        for (QLineEdit* e : dialog->findChildren<QLineEdit*>())
            if (!qobject_cast<QAbstractSpinBox*>(e->parentWidget())) ++seen.TextBoxes;
        use(dialog);
        if (dialog->isVisible()) dialog->reject();
    });
    accepted = open();
    return seen;
}

void Click(QDialog* dialog, const char* button) {
    auto* b = dialog->findChild<QAbstractButton*>(button);
    ASSERT_NE(b, nullptr) << button;
    QTest::mouseClick(b, Qt::LeftButton);
}

void ChoosePrinter(QDialog* dialog, int index) {
    auto* list = dialog->findChild<QComboBox*>("Printers");
    ASSERT_NE(list, nullptr);
    list->setFocus();
    // Down from the one shown, as the keyboard moves in a closed list.
    while (list->currentIndex() < index) QTest::keyClick(list, Qt::Key_Down);
}

struct HostPrintDialogs : ::testing::Test {
    QTemporaryDir folder;
    TFakePrinters printers{folder.path(), {"Jacto", "Laser"}, "Jacto"};
    void SetUp() override {
        SetPrinterSystem(&printers);
        Printer()->SetPrinterIndex(-1);
    }
    void TearDown() override {
        Printer()->SetPrinterIndex(-1);
        SetPrinterSystem(nullptr);
    }
};

}  // namespace

// The set-up chooses the printer and nothing else: no copies, pages, paper or orientation it
// would not honour, and its button says that it uses the printer, not that it prints.
TEST_F(HostPrintDialogs, TheSetUpOffersThePrinterAloneAndItsButtonSaysWhatItDoes) {
    THostPrinterSetup setup;
    bool accepted = false;
    const TSeen seen = WhileOpen([&] { return setup.ExecuteSetup(*Printer()); },
                                 [](QDialog* d) {
                                     ChoosePrinter(d, 1);
                                     Click(d, "Accept");
                                 },
                                 accepted);
    EXPECT_EQ(seen.Printers, QStringList({"Jacto", "Laser", "Print to File (PDF)"}));
    EXPECT_EQ(seen.Chosen, 0);
    EXPECT_EQ(seen.Buttons, QStringList({"&Use this printer", "Cancel"}));
    EXPECT_EQ(seen.SpinBoxes, 0);
    EXPECT_EQ(seen.TextBoxes, 0);
    EXPECT_EQ(seen.OtherLists, 0);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(Printer()->PrinterName(), "Laser");

    // Cancelled, the printer stays as it was.
    WhileOpen([&] { return setup.ExecuteSetup(*Printer()); },
              [](QDialog* d) {
                  ChoosePrinter(d, 2);
                  Click(d, "Cancel");
              },
              accepted);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(Printer()->PrinterName(), "Laser");
}

// The print dialog shows the copies the caller offers and gives back those chosen, beside the
// printer; its button prints.
TEST_F(HostPrintDialogs, ThePrintDialogShowsTheCopiesWithThePrinter) {
    THostPrintDialog print;
    int copies = 3;
    bool accepted = false;
    const TSeen seen = WhileOpen([&] { return print.ExecutePrint(*Printer(), copies); },
                                 [](QDialog* d) {
                                     auto* count = d->findChild<QSpinBox*>("Copies");
                                     ASSERT_NE(count, nullptr);
                                     count->setFocus();
                                     QTest::keyClick(count, Qt::Key_Up);
                                     ChoosePrinter(d, 2);
                                     Click(d, "Accept");
                                 },
                                 accepted);
    EXPECT_EQ(seen.Buttons, QStringList({"Print", "Cancel"}));
    EXPECT_EQ(seen.SpinBoxes, 1);
    EXPECT_EQ(seen.CopiesShown, 3);
    EXPECT_EQ(seen.TextBoxes, 0);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(copies, 4);
    EXPECT_TRUE(Printer()->PrintsToFile());
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
