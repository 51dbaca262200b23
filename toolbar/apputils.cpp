/*
 * Builds default names for stored settings from the program's executable name or from a
 * component's place in its form. It sends string, integer and section reads and writes to
 * whichever of the two storage kinds the given object is. The placement functions are built on
 * those routines. Saving writes Flags, ShowCmd, MinMaxPos and NormPos. Loading reads them back
 * into a window placement, fits the normal rectangle into the screen or the MDI frame, and then
 * applies the stored window state.
 */
#include "apputils.h"
#include "strutils.h"
#include "platform/sys/inifiles.h"
#include "platform/ui/window/appcore.h"
#include "platform/ui/window/forms.h"
#include "platform/ui/window/winplacement.h"

#include <QFileInfo>
#include <algorithm>

namespace {

QString ProgramName() {
    // Falls back to a fixed name when there is no application object or its executable name is
    // empty; completeBaseName drops the folder and the last suffix, so "/opt/x/tool.bin" gives
    // "tool".
    const QString exe = Application ? Application->ExeName() : QString();
    return QFileInfo(exe.isEmpty() ? QStringLiteral("dimquarzeno") : exe).completeBaseName();
}

// Calls the matching storage's routine; true when the object is one of the two kinds.
template <class F>
bool WithStorage(TObject* storage, F&& f) {
    // The file kind is tried first; an object of neither kind leaves f uncalled, which is how the
    // readers keep their defaults.
    if (auto* ini = dynamic_cast<TIniFile*>(storage)) {
        f(*ini);
        return true;
    }
    if (auto* reg = dynamic_cast<TRegIniFile*>(storage)) {
        f(*reg);
        return true;
    }
    return false;
}

}  // namespace

QString DefaultIniFileName() { return ProgramName() + QStringLiteral(".INI"); }

QString DefaultRegistryKey() { return QStringLiteral("Software\\") + ProgramName(); }

QString DefaultSectionOf(const TComponent* component) {
    if (!component) return QString();
    // Forms are tested before controls, so a form gets its class name alone and never goes through
    // the control branch.
    if (dynamic_cast<const TCustomForm*>(component)) return component->ClassName();
    if (auto* control = dynamic_cast<const TControl*>(component)) {
        // A control named "Bar1" on a form of class "TMainForm" gives "TMainFormBar1", with no
        // separator; without such a form the parent's name is the prefix, or nothing when there is
        // no parent.
        if (TCustomForm* form = GetParentForm(control); form && form != control) return form->ClassName() + control->Name();
        return (control->Parent() ? control->Parent()->Name() : QString()) + control->Name();
    }
    // A non-control component owned by a form gets a dot between the two names, unlike the control
    // case.
    if (auto* form = dynamic_cast<const TCustomForm*>(component->Owner()))
        return QStringLiteral("%1.%2").arg(form->ClassName(), component->Name());
    return component->Name();
}

QString ReadIniString(TObject* storage, const QString& section, const QString& ident, const QString& defaultValue) {
    // Preset so that the default comes back unchanged when the storage is of neither kind.
    QString value = defaultValue;
    WithStorage(storage, [&](auto& s) { value = s.ReadString(section, ident, defaultValue); });
    return value;
}

void WriteIniString(TObject* storage, const QString& section, const QString& ident, const QString& value) {
    WithStorage(storage, [&](auto& s) { s.WriteString(section, ident, value); });
}

int ReadIniInteger(TObject* storage, const QString& section, const QString& ident, int defaultValue) {
    int value = defaultValue;
    WithStorage(storage, [&](auto& s) { value = s.ReadInteger(section, ident, defaultValue); });
    return value;
}

void WriteIniInteger(TObject* storage, const QString& section, const QString& ident, int value) {
    WithStorage(storage, [&](auto& s) { s.WriteInteger(section, ident, value); });
}

void EraseIniSection(TObject* storage, const QString& section) {
    WithStorage(storage, [&](auto& s) { s.EraseSection(section); });
}

void ReadIniSection(TObject* storage, const QString& section, TStringList* idents) {
    // Cleared before the storage check, so an unrecognised storage yields an empty list; idents
    // must not be null.
    idents->Clear();
    WithStorage(storage, [&](auto& s) { s.ReadSection(section, idents); });
}

void SaveFormPlacementTo(TCustomForm* form, TObject* storage, const QString& section) {
    TWindowPlacement wp;
    // Nothing is written when the placement cannot be read, so a previously stored section stays
    // as it was.
    if (!GetWindowPlacement(form, wp)) return;
    // A minimized main form is stored as shown minimized, which the loader maps back to
    // wsMinimized.
    if (form == Application->MainForm() && form->WindowState() == TWindowState::wsMinimized) wp.showCmd = SW_SHOWMINIMIZED;
    if (form->FormStyle() == TFormStyle::fsMDIChild && form->WindowState() == TWindowState::wsMinimized)
        wp.flags |= WPF_SETMINPOSITION;
    WriteIniInteger(storage, section, QStringLiteral("Flags"), static_cast<int>(wp.flags));
    WriteIniInteger(storage, section, QStringLiteral("ShowCmd"), static_cast<int>(wp.showCmd));
    // Stored as four comma-separated numbers, e.g. "0,0,10,20"; the loader reads words 1 to 4 back
    // in this order.
    WriteIniString(storage, section, QStringLiteral("MinMaxPos"),
                   QStringLiteral("%1,%2,%3,%4")
                       .arg(wp.ptMinPosition.X)
                       .arg(wp.ptMinPosition.Y)
                       .arg(wp.ptMaxPosition.X)
                       .arg(wp.ptMaxPosition.Y));
    const TRect& r = wp.rcNormalPosition;
    // Right and bottom edges are stored, not width and height.
    WriteIniString(storage, section, QStringLiteral("NormPos"),
                   QStringLiteral("%1,%2,%3,%4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom));
}

namespace {

// Where a form may lie: the screen, or its frame's client area for an MDI child. A rectangle
// stored on a larger screen would otherwise open out of sight.
TRect KeptInWorkspace(const TCustomForm* form, const TRect& r) {
    TRect area = Rect(0, 0, Screen->Width(), Screen->Height());
    // An MDI child is kept within its frame's client area instead of the screen.
    if (TCustomForm* frame = form->MDIFrame(); frame && frame->MDIClient())
        area = frame->MDIClient()->ClientRect();
    // A rectangle larger than the area is shrunk to fit, then its corner is clamped: on an 800x600
    // screen, 300x200 at (700,-50) becomes (500,0); max() keeps std::clamp's upper bound not below
    // its lower.
    const int w = std::min(r.Width(), area.Width()), h = std::min(r.Height(), area.Height());
    const int left = std::clamp(r.Left, area.Left, std::max(area.Left, area.Right - w));
    const int top = std::clamp(r.Top, area.Top, std::max(area.Top, area.Bottom - h));
    return Bounds(left, top, w, h);
}

}  // namespace

void LoadFormPlacementFrom(TCustomForm* form, TObject* storage, const QString& section, bool loadState,
                           bool loadPosition) {
    // Returns without even calling Update when neither part is asked for.
    if (!form || (!loadState && !loadPosition)) return;
    TWindowPlacement wp;
    // The current placement is the base, so any value missing from storage keeps the form's
    // present one.
    GetWindowPlacement(form, wp);
    wp.showCmd = SW_HIDE;
    if (loadPosition) {
        wp.flags = static_cast<unsigned>(ReadIniInteger(storage, section, QStringLiteral("Flags"), static_cast<int>(wp.flags)));
        bool found = false;
        const QString minMax = ReadIniString(storage, section, QStringLiteral("MinMaxPos"), QString());
        if (!minMax.isEmpty()) {
            // GetWordInt's last argument is the fallback: 0 for the minimized and maximized
            // points, the form's current edges for the normal rectangle.
            wp.ptMinPosition = Point(GetWordInt(1, minMax, kWordDelims, 0), GetWordInt(2, minMax, kWordDelims, 0));
            wp.ptMaxPosition = Point(GetWordInt(3, minMax, kWordDelims, 0), GetWordInt(4, minMax, kWordDelims, 0));
            found = true;
        }
        const QString norm = ReadIniString(storage, section, QStringLiteral("NormPos"), QString());
        if (!norm.isEmpty()) {
            TRect& r = wp.rcNormalPosition;
            r.Left = GetWordInt(1, norm, kWordDelims, form->Left());
            r.Top = GetWordInt(2, norm, kWordDelims, form->Top());
            r.Right = GetWordInt(3, norm, kWordDelims, form->Left() + form->Width());
            r.Bottom = GetWordInt(4, norm, kWordDelims, form->Top() + form->Height());
            found = true;
        }
        // found is set only when one of the two position strings exists, so a section holding only
        // Flags does not move the form.
        if (found) {
            TRect& r = wp.rcNormalPosition;
            // A form that is not sizeable keeps its current size; only the stored top-left corner
            // is used.
            if (form->BorderStyle() != TFormBorderStyle::bsSizeable) {
                r.Right = r.Left + form->Width();
                r.Bottom = r.Top + form->Height();
            }
            // A stored rectangle whose right edge is not past its left is not applied at all.
            if (r.Right > r.Left) {
                r = KeptInWorkspace(form, r);
                SetWindowPlacement(form, wp);
            }
        }
    }
    if (loadState) {
        // With no stored ShowCmd the default SW_HIDE matches no case, so an MDI main frame opens
        // maximized and any other form opens normal.
        const bool mainFrame = form == Application->MainForm() && form->FormStyle() == TFormStyle::fsMDIForm;
        TWindowState state = mainFrame ? TWindowState::wsMaximized : TWindowState::wsNormal;
        switch (ReadIniInteger(storage, section, QStringLiteral("ShowCmd"), SW_HIDE)) {
        case SW_SHOWNORMAL: case SW_SHOW: case SW_RESTORE: state = TWindowState::wsNormal; break;
        case SW_SHOWMINIMIZED: case SW_MINIMIZE: state = TWindowState::wsMinimized; break;
        case SW_SHOWMAXIMIZED: state = TWindowState::wsMaximized; break;
        default: break;
        }
        if (state == TWindowState::wsMinimized && form == Application->MainForm()) {
            // The program goes to the task bar, not the window into a corner of the desktop.
            form->SetWindowState(TWindowState::wsNormal);
            // Posted, so the minimize runs from the message queue after this call returns; this
            // path skips Update.
            PostMessage(form, WM_SYSCOMMAND, SC_MINIMIZE);
            return;
        }
        form->SetWindowState(state);
    }
    // Repaints after the new position and state, in every case except the minimized main form.
    form->Update();
}
