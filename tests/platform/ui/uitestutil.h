#pragma once
// Small controls that record what they hear, for the window-layer tests.

#include "platform/ui/window/appcore.h"
#include "platform/ui/window/forms.h"

#include <QString>
#include <QStringList>

// A shared log of events, one short line each.
struct TEventLog {
    QStringList Lines;
    void Add(const QString& line) { Lines << line; }
    QString Joined() const { return Lines.join(u' '); }
    void Clear() { Lines.clear(); }
};

class TProbeWin : public TWinControl {
    RTL_CLASS(TProbeWin, TWinControl)
public:
    TProbeWin(TComponent* owner, TWinControl* parent, const QString& name, TEventLog& log, int x = 0)
        : TWinControl(owner), Log(log) {
        SetName(name);
        SetParent(parent);
        SetBounds(x, 0, 40, 20);
        SetTabStop(true);
        OnEnter = [this](TObject*) { Log.Add("enter:" + Name()); };
        OnExit = [this](TObject*) { Log.Add("exit:" + Name()); };
    }
    TEventLog& Log;
    unsigned DlgCode = 0;

    void Dispatch(TMessage& m) override {
        if (m.Msg == CN_KEYDOWN) Log.Add(QStringLiteral("cn:%1:%2").arg(Name()).arg(m.WParam));
        if (m.Msg == WM_GETDLGCODE) {
            m.Result = DlgCode;
            return;
        }
        TWinControl::Dispatch(m);
    }
    void DefaultHandler(TMessage& m) override {
        if (m.Msg == WM_KEYDOWN) Log.Add(QStringLiteral("default:%1:%2").arg(Name()).arg(m.WParam));
        if (m.Msg == WM_CHAR) Log.Add(QStringLiteral("defchar:%1:%2").arg(Name(), QChar(char16_t(m.WParam))));
        TWinControl::DefaultHandler(m);
    }

protected:
    void KeyDown(unsigned short& key, TShiftState shift) override {
        Log.Add(QStringLiteral("down:%1:%2").arg(Name()).arg(key));
        TWinControl::KeyDown(key, shift);
    }
    void KeyPress(QChar& key) override {
        Log.Add(QStringLiteral("char:%1:%2").arg(Name(), key));
        TWinControl::KeyPress(key);
    }
    void KeyUp(unsigned short& key, TShiftState shift) override {
        Log.Add(QStringLiteral("up:%1:%2").arg(Name()).arg(key));
        TWinControl::KeyUp(key, shift);
    }
};

// Types one key the way the desktop delivers it, then lets the queue run.
inline void TypeKey(unsigned short vk, QChar ch = QChar()) {
    Application->PostKey(WM_KEYDOWN, vk, 0, ch);
    Application->PostKey(WM_KEYUP, vk, 0);
    Application->ProcessMessages();
}

// A key with Shift and/or Ctrl held (ssShift, ssCtrl), released again afterwards.
inline void TypeKeyWith(unsigned short vk, TShiftState shift, QChar ch = QChar()) {
    if (shift & ssCtrl) SetKeyPressed(VK_CONTROL, true);
    if (shift & ssShift) SetKeyPressed(VK_SHIFT, true);
    TypeKey(vk, ch);
    SetKeyPressed(VK_SHIFT, false);
    SetKeyPressed(VK_CONTROL, false);
}

// Types the characters of a text, one key each.
inline void TypeText(const QString& text) {
    for (QChar c : text) TypeKey(c.toUpper().unicode(), c);
}

// Mouse input at a point of a form's client area, then lets the queue run.
inline void MouseOn(TCustomForm* form, unsigned msg, int x, int y, intptr_t keys = 0) {
    Application->PostMouse(form, msg, x, y, keys);
    Application->ProcessMessages();
}

// A left click (press and release) at a point of a form's client area.
inline void ClickOn(TCustomForm* form, int x, int y) {
    MouseOn(form, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    MouseOn(form, WM_LBUTTONUP, x, y);
}

// Records exception boxes instead of showing them.
struct TRecordingExceptionBox : IExceptionBox {
    QStringList Shown;
    void ShowException(const QString& message) override { Shown << message; }
};
