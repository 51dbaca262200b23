/*
 * Tests how shortcut keys map to and from their text form, and how a menu item's shortcut runs
 * before the focused control gets the key.
 */
#include "platform/ui/menus.h"
#include "uitestutil.h"

#include <gtest/gtest.h>

TEST(Menus, ShortCutTextsRoundTrip) {
    struct Case { TShortCut shortCut; const char* text; };
    const Case cases[] = {{VK_F5, "F5"}, {VK_F10, "F10"}, {TShortCut('N') | scCtrl, "Ctrl+N"},
                          {TShortCut(VK_DELETE) | scShift, "Shift+Del"}, {0, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(ShortCutToText(c.shortCut).toStdString(), c.text);
        // Reading the text back must give the same value, so the empty text comes back as 0.
        EXPECT_EQ(TextToShortCut(QLatin1String(c.text)), c.shortCut) << c.text;
    }
}

TEST(Menus, AShortcutRunsItsItemBeforeTheFocusedControlHearsTheKey) {
    TEventLog log;
    TForm form;
    auto* edit = new TProbeWin(&form, &form, "E", log);
    auto* menu = new TMainMenu(&form);
    form.SetMenu(menu);
    auto* calc = new TMenuItem(&form);
    calc->SetCaption("&Cálculos");
    menu->Items()->Add(calc);
    auto* simple = new TMenuItem(&form);
    simple->SetCaption("&Simples");
    simple->SetTag(5);
    simple->SetShortCut(VK_F5);
    simple->OnClick = [&](TObject* s) { log.Add(QStringLiteral("run:%1").arg(static_cast<TMenuItem*>(s)->Tag())); };
    calc->Add(simple);
    form.Show();
    edit->SetFocus();
    log.Clear();
    TypeKey(VK_F5);
    // The edit still sees the key (its Dispatch logs cn), but the item runs instead of its KeyDown
    // and default handling; the key up still reaches the edit.
    EXPECT_EQ(log.Joined().toStdString(), "cn:E:116 run:5 up:E:116");  // no key down for the control
    simple->SetEnabled(false);
    log.Clear();
    TypeKey(VK_F5);  // a disabled item does not take its key
    EXPECT_EQ(log.Joined().toStdString(), "cn:E:116 down:E:116 default:E:116 up:E:116");
}
