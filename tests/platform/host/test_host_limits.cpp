// The size limits a form gives when the desktop asks reach the real window: its minimum and
// maximum sizes, and no resizing at all when its corner is no sizing border.

#include "platform/host/host.h"
#include "platform/ui/window/appcore.h"

#include <QWidget>
#include <gtest/gtest.h>

TEST(DesktopHostLimits, TheFormsSizeLimitsAndSizingBordersReachTheWindow) {
    TDesktopHostFactory factory;
    IHostFactory* previous = Application->HostFactory();
    Application->SetHostFactory(&factory);
    {
        TForm form;
        form.SetBounds(50, 50, 300, 200);
        int hitTest = HTBOTTOMRIGHT;
        const auto own = form.WindowProc;
        form.WindowProc = [&](TMessage& m) {
            own(m);
            if (m.Msg == WM_GETMINMAXINFO) {
                auto* info = reinterpret_cast<TMinMaxInfo*>(m.LParam);
                info->ptMinTrackSizeX = 250;
                info->ptMinTrackSizeY = 150;
                info->ptMaxTrackSizeX = 600;
            }
            if (m.Msg == WM_NCHITTEST && m.Result == HTBOTTOMRIGHT) m.Result = hitTest;
        };
        form.Show();
        auto* window = dynamic_cast<QWidget*>(form.Host());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->minimumSize(), QSize(250, 150));
        EXPECT_EQ(window->maximumSize(), QSize(600, QWIDGETSIZE_MAX));
        // Its corner no sizing border: the window keeps the size it has.
        hitTest = HTNOWHERE;
        form.SetBounds(60, 60, 320, 210);
        EXPECT_EQ(window->minimumSize(), QSize(320, 210));
        EXPECT_EQ(window->maximumSize(), QSize(320, 210));
        // A form asked to be smaller than its least size is given the least.
        hitTest = HTBOTTOMRIGHT;
        form.SetBounds(60, 60, 100, 100);
        EXPECT_EQ(window->size(), QSize(250, 150));
        EXPECT_EQ(form.Width(), 250);
        form.WindowProc = own;
    }
    Application->SetHostFactory(previous);
}
