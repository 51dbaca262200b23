/*
 * Reads and writes a form's placement record. The state and normal rectangle come straight from
 * the form; the flags and the two remembered positions, which the form has no field for, are kept
 * in a hidden TPlacementMemory component owned by the form. SetWindowPlacement creates that
 * component on first use, and GetWindowPlacement only looks it up.
 */
#include "winplacement.h"
#include "forms.h"

namespace {

// What the form remembers of its placement beyond its bounds; it lives and dies with the form.
class TPlacementMemory : public TComponent {
    RTL_CLASS(TPlacementMemory, TComponent)
public:
    using TComponent::TComponent;
    unsigned Flags = 0;
    TPoint MinPosition{-1, -1};
    TPoint MaxPosition{-1, -1};
};

// Scans the form's components for the first TPlacementMemory; with create false a form never given
// a placement yields null, so GetWindowPlacement then reports zero flags and both positions at -1,
// -1.
TPlacementMemory* Memory(const TCustomForm* form, bool create) {
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto* m = dynamic_cast<TPlacementMemory*>(form->Components(i))) return m;
    return create ? new TPlacementMemory(const_cast<TCustomForm*>(form)) : nullptr;
}

}  // namespace

bool GetWindowPlacement(const TCustomForm* form, TWindowPlacement& placement) {
    if (!form) return false;
    placement = TWindowPlacement{};
    if (const TPlacementMemory* m = Memory(form, false)) {
        placement.flags = m->Flags;
        placement.ptMinPosition = m->MinPosition;
        placement.ptMaxPosition = m->MaxPosition;
    }
    switch (form->WindowState()) {
    case TWindowState::wsMinimized:
        placement.showCmd = SW_SHOWMINIMIZED;
        // A minimized MDI child reports where it now sits as its minimized position, overriding
        // any remembered one.
        if (form->InMDIFrame()) placement.ptMinPosition = Point(form->Left(), form->Top());
        break;
    case TWindowState::wsMaximized: placement.showCmd = SW_SHOWMAXIMIZED; break;
    default: placement.showCmd = SW_SHOWNORMAL; break;
    }
    placement.rcNormalPosition = form->NormalBounds();
    return true;
}

bool SetWindowPlacement(TCustomForm* form, const TWindowPlacement& placement) {
    if (!form) return false;
    TPlacementMemory* m = Memory(form, true);
    m->Flags = placement.flags;
    m->MinPosition = placement.ptMinPosition;
    m->MaxPosition = placement.ptMaxPosition;
    form->SetNormalBounds(placement.rcNormalPosition);
    switch (placement.showCmd) {
    case SW_HIDE: break;
    case SW_SHOWMINIMIZED: case SW_MINIMIZE: case SW_SHOWMINNOACTIVE:
        form->SetWindowState(TWindowState::wsMinimized);
        break;
    case SW_SHOWMAXIMIZED: form->SetWindowState(TWindowState::wsMaximized); break;
    // Every other command, SW_RESTORE and SW_SHOWNOACTIVATE among them, puts the form in the
    // normal state.
    default: form->SetWindowState(TWindowState::wsNormal); break;
    }
    return true;
}
