#include "platform/host/host.h"
#include "platform/ui/appcore.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
bool gDisplay = false;

class TKeyTarget : public TWinControl {
public:
    using TWinControl::TWinControl;
    QString Typed;

protected:
    void KeyPress(QChar& key) override { Typed += key; }
};
}  // namespace

TEST(DesktopHost, AFormOpensAsARealWindowAndTakesTheKeyboard) {
    if (!gDisplay) GTEST_SKIP() << "no display";
    TForm form;
    form.SetCaption(QStringLiteral("Cálculo.qzl"));
    form.SetBounds(50, 50, 300, 200);
    auto* target = new TKeyTarget(&form);
    target->SetParent(&form);
    target->SetBounds(10, 10, 100, 20);
    target->SetTabStop(true);
    form.Show();
    Application->ProcessMessages();
    auto* window = dynamic_cast<QWidget*>(form.Host());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Cálculo.qzl"));
    EXPECT_EQ(window->size(), QSize(300, 200));
    target->SetFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(window, &press);
    QCoreApplication::sendEvent(window, &release);
    Application->ProcessMessages();
    EXPECT_EQ(target->Typed, QStringLiteral("a"));
    // What the window shows is the form's own image.
    const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage ours = form.RenderToImage();
    EXPECT_EQ(shown.pixel(150, 150), ours.pixel(150, 150));
    form.Hide();
    EXPECT_FALSE(window->isVisible());
}

int main(int argc, char** argv) {
    gDisplay = !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
    if (!gDisplay) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (gDisplay) InstallDesktopHost();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
