/*
 * Keeps a form's placement across runs. Loaded swaps the form's show, close-query and destroy
 * handlers for its own, keeping the previous ones and calling them too, so showing the form
 * restores the placement and an allowed close or a destroy saves it. Each save or restore opens
 * its own TIniFile or TRegIniFile, exposes it through FStorageObject only for that call, and
 * passes it to every linked TIniLink. TWinMinMaxInfo reports each changed limit to its owner,
 * which turns a window hook on while limits are set or resizing is prevented. The hook answers
 * WM_GETMINMAXINFO and, with resizing prevented, turns border hit tests into HTNOWHERE.
 */
#include "placement.h"
#include "apputils.h"
#include "platform/rtl/platformtexts.h"
#include "platform/sys/inifiles.h"
#include "platform/ui/window/sysmetrics.h"
#include "platform/ui/window/winplacement.h"

#include <algorithm>

// ================================================================ TWinMinMaxInfo

bool TWinMinMaxInfo::DefaultMinMaxInfo() const {
    const TMinMaxInfo& i = FInfo;
    // True only when all eight fields are 0, the state in which the form keeps the desktop's own
    // limits; CheckToggleHook, UpdatePlacement and WndMessage all branch on it.
    return i.ptMaxPositionX == 0 && i.ptMaxPositionY == 0 && i.ptMaxSizeX == 0 && i.ptMaxSizeY == 0 &&
           i.ptMaxTrackSizeX == 0 && i.ptMaxTrackSizeY == 0 && i.ptMinTrackSizeX == 0 && i.ptMinTrackSizeY == 0;
}

void TWinMinMaxInfo::Assign(const TPersistent* Source) {
    auto* other = dynamic_cast<const TWinMinMaxInfo*>(Source);
    // Any other source goes to the base Assign.
    if (!other) {
        TPersistent::Assign(Source);
        return;
    }
    FInfo = other->FInfo;
    // The owner is told once for the whole copy, even when the values were already equal.
    Changed();
}

void TWinMinMaxInfo::Set(int& field, int value) {
    // Equal values return early, so the owner does not rewrite the placement or toggle the hook
    // for a non-change.
    if (field == value) return;
    field = value;
    Changed();
}

void TWinMinMaxInfo::Changed() {
    if (FOwner) FOwner->MinMaxInfoModified();
}

// ================================================================ TIniLink

TIniLink::~TIniLink() { SetStorage(nullptr); }

void TIniLink::SetStorage(TFormPlacement* storage) {
    // Leaves the old placement before joining the new one; AddLink and RemoveLink set FStorage, so
    // passing nullptr leaves it null by way of RemoveLink.
    if (storage == FStorage) return;
    if (FStorage) FStorage->RemoveLink(this);
    if (storage) storage->AddLink(this);
}

// Non-null only while SaveFormPlacement or RestoreFormPlacement runs, so OnSave and OnLoad
// handlers see the open settings object.
TObject* TIniLink::IniObject() const { return FStorage ? FStorage->IniObject() : nullptr; }

void TIniLink::SaveToIni() {
    if (OnSave) OnSave(this);
}

void TIniLink::LoadFromIni() {
    if (OnLoad) OnLoad(this);
}

// ================================================================ TFormPlacement

TFormPlacement::TFormPlacement(TComponent* owner)
    : TComponent(owner), FWinMinMaxInfo(std::make_unique<TWinMinMaxInfo>(this)),
      FWinHook(std::make_unique<TTbWindowHook>()) {
    // An owner that is not a form gets no placement options.
    if (!dynamic_cast<TCustomForm*>(owner)) FOptions = 0;
    // Called after the form has handled each message; the hook does nothing until CheckToggleHook
    // activates it.
    FWinHook->AfterMessage = [this](TObject* s, TMessage& m, bool& h) { WndMessage(s, m, h); };
}

TFormPlacement::~TFormPlacement() {
    Destroying();
    while (!FLinks.empty()) FLinks.back()->SetStorage(nullptr);
    // The hook is deactivated and detached before members are freed, so WndMessage is not reached
    // during destruction.
    FWinHook->SetActive(false);
    FWinHook->SetWinControl(nullptr);
    // Handlers are put back only if Loaded replaced them, which it never does at design time.
    if (TCustomForm* form = Form(); form && FTookOver && !(ComponentState() & csDesigning)) {
        form->OnShow = FSaveFormShow;
        form->OnCloseQuery = FSaveFormCloseQuery;
        form->OnDestroy = FSaveFormDestroy;
    }
}

TCustomForm* TFormPlacement::Form() const { return dynamic_cast<TCustomForm*>(Owner()); }

TObject* TFormPlacement::IniObject() const { return FStorageObject; }

QString TFormPlacement::IniFileNameInUse() const {
    if (!FIniFileName.isEmpty()) return FIniFileName;
    // An explicit name wins; otherwise FUseRegistry picks the default registry key or the default
    // file name.
    return FUseRegistry ? DefaultRegistryKey() : DefaultIniFileName();
}

QString TFormPlacement::IniSectionInUse() const {
    return FIniSection.isEmpty() ? DefaultSectionOf(Form()) : FIniSection;
}

void TFormPlacement::AddLink(TIniLink* link) {
    // A duplicate is not added twice, but the back-pointer is set either way.
    if (std::find(FLinks.begin(), FLinks.end(), link) == FLinks.end()) FLinks.push_back(link);
    link->FStorage = this;
}

void TFormPlacement::RemoveLink(TIniLink* link) {
    FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), link), FLinks.end());
    // The back-pointer is cleared only if it points here, so a link filed elsewhere keeps its
    // storage.
    if (link->FStorage == this) link->FStorage = nullptr;
}

void TFormPlacement::Loaded() {
    TComponent::Loaded();
    TCustomForm* form = Form();
    if (!form || (ComponentState() & csDesigning)) return;
    // The previous handlers are kept so FormShow, FormCloseQuery and FormDestroy can chain to
    // them.
    FSaveFormShow = form->OnShow;
    FSaveFormCloseQuery = form->OnCloseQuery;
    FSaveFormDestroy = form->OnDestroy;
    form->OnShow = [this](TObject* s) { FormShow(s); };
    form->OnCloseQuery = [this](TObject* s, bool& can) { FormCloseQuery(s, can); };
    form->OnDestroy = [this](TObject* s) { FormDestroy(s); };
    FTookOver = true;
    // Whether the form had a maximize box, for SetPreventResize to put back later.
    FDefMaximize = form->BorderIcons() & biMaximize;
    if (FPreventResize) {
        // Clearing the flag lets the setter pass its equality check and run again now that loading
        // is over, reapplying the border icons and the hook.
        FPreventResize = false;
        SetPreventResize(true);
    }
    CheckToggleHook();
}

void TFormPlacement::CheckToggleHook() {
    TCustomForm* form = Form();
    if (!form) return;
    // The hook is needed while any limit is non-zero or resizing is prevented.
    const bool wanted = !FWinMinMaxInfo->DefaultMinMaxInfo() || FPreventResize;
    if (wanted) {
        // Attached to the form each time it turns on; turning off only deactivates it and keeps
        // the attachment.
        FWinHook->SetWinControl(form);
        FWinHook->SetActive(true);
    } else {
        FWinHook->SetActive(false);
    }
}

void TFormPlacement::MinMaxInfoModified() {
    UpdatePlacement();
    // While loading, Loaded's own CheckToggleHook decides.
    if (!IsLoading()) CheckToggleHook();
}

void TFormPlacement::SetPreventResize(bool on) {
    TCustomForm* form = Form();
    if (!form || on == FPreventResize) return;
    FPreventResize = on;
    UpdatePlacement();
    if (!(ComponentState() & csDesigning)) {
        // The maximize state is recorded before it is removed, so switching off can restore it.
        if (on) FDefMaximize = form->BorderIcons() & biMaximize;
        const bool saveActive = FActive;
        // FActive is off while the icons change and then reset to its old value, so FormShow,
        // FormCloseQuery and FormDestroy neither restore nor save meanwhile.
        FActive = false;
        TBorderIcons icons = form->BorderIcons();
        // Maximize comes back only when turning off, for a form that had it and is not a dialog;
        // every other case strips it.
        if (!on && FDefMaximize && form->BorderStyle() != TFormBorderStyle::bsDialog) icons |= biMaximize;
        else icons &= ~biMaximize;
        form->SetBorderIcons(icons);
        FActive = saveActive;
    }
    if (!IsLoading()) CheckToggleHook();
}

void TFormPlacement::UpdatePlacement() {
    TCustomForm* form = Form();
    // Rewrites only for a form with a window handle, default limits, resizing allowed and loading
    // finished.
    if (!form || !form->HandleAllocated() || IsLoading() || FPreventResize || !FWinMinMaxInfo->DefaultMinMaxInfo())
        return;
    TWindowPlacement wp;
    if (!GetWindowPlacement(form, wp)) return;
    if (!form->Visible()) wp.showCmd = SW_HIDE;
    switch (form->BorderStyle()) {
    case TFormBorderStyle::bsSingle:
        // The maximized position is one border width above and left of the origin, e.g. X = -1
        // when SM_CXBORDER is 1.
        wp.ptMaxPosition = Point(-GetSystemMetrics(SM_CXBORDER), -GetSystemMetrics(SM_CYBORDER));
        break;
    case TFormBorderStyle::bsSizeable:
        wp.ptMaxPosition = Point(-GetSystemMetrics(SM_CXFRAME), -GetSystemMetrics(SM_CYFRAME));
        break;
    case TFormBorderStyle::bsDialog:
        wp.ptMaxPosition = Point(-GetSystemMetrics(SM_CXDLGFRAME), -GetSystemMetrics(SM_CYDLGFRAME));
        break;
    // Other border styles maximize at the origin.
    default: wp.ptMaxPosition = Point(0, 0); break;
    }
    // The record only: the state and the place stay as they are.
    wp.showCmd = SW_HIDE;
    SetWindowPlacement(form, wp);
}

void TFormPlacement::FormShow(TObject* sender) {
    if (FActive) {
        // A failed restore goes to the application's handler, so the form still shows and the
        // saved OnShow still runs.
        try {
            RestoreFormPlacement();
        } catch (...) {
            Application->HandleException(std::current_exception());
        }
    }
    if (FSaveFormShow) FSaveFormShow(sender);
}

void TFormPlacement::FormCloseQuery(TObject* sender, bool& canClose) {
    // The saved handler decides first; the placement is saved only if closing is still allowed.
    if (FSaveFormCloseQuery) FSaveFormCloseQuery(sender, canClose);
    if (canClose && FActive) {
        // Makes sure a window handle exists before the placement is saved.
        if (TCustomForm* form = Form()) form->HandleNeeded();
        SaveFormPlacement();
    }
}

void TFormPlacement::FormDestroy(TObject* sender) {
    // Skipped when the close query already saved, so a normal close writes once.
    if (FActive && !FSaved) {
        try {
            SaveFormPlacement();
        } catch (...) {
            Application->HandleException(std::current_exception());
        }
    }
    if (FSaveFormDestroy) FSaveFormDestroy(sender);
}

std::unique_ptr<TObject> TFormPlacement::MakeStorage() const {
    // A new settings object for each save or restore, freed when the caller's pointer goes out of
    // scope.
    if (FUseRegistry) return std::make_unique<TRegIniFile>(IniFileNameInUse());
    return std::make_unique<TIniFile>(IniFileNameInUse());
}

void TFormPlacement::SavePlacement() {
    TCustomForm* form = Form();
    if (!form) return;
    const QString section = IniSectionInUse();
    SaveFormPlacementTo(form, FStorageObject, section);
    if ((FOptions & fpActiveControl) && form->ActiveControl())
        WriteIniString(FStorageObject, section, QStringLiteral("ActiveControl"), form->ActiveControl()->Name());
    // The links are copied first, so a handler that adds or removes a link does not disturb the
    // loop.
    const auto links = FLinks;
    for (TIniLink* link : links) link->SaveToIni();
}

void TFormPlacement::RestorePlacement() {
    TCustomForm* form = Form();
    if (!form) return;
    // fpState and fpPosition choose which parts are read back.
    LoadFormPlacementFrom(form, FStorageObject, IniSectionInUse(), FOptions & fpState, FOptions & fpPosition);
    const auto links = FLinks;
    for (TIniLink* link : links) link->LoadFromIni();
}

void TFormPlacement::SaveFormPlacement() {
    // An automatic placement saves only what it restored.
    if (FActive && !FRestored) return;
    const std::unique_ptr<TObject> storage = MakeStorage();
    // FStorageObject points at the local object only during the call; both paths reset it before
    // the object is freed, so IniObject returns nullptr afterwards.
    FStorageObject = storage.get();
    try {
        SavePlacement();
        if (OnSavePlacement) OnSavePlacement(this);
    } catch (...) {
        FStorageObject = nullptr;
        throw;
    }
    // FSaved keeps FormDestroy from saving a second time.
    FSaved = true;
    FStorageObject = nullptr;
}

void TFormPlacement::RestoreFormPlacement() {
    // Each restore arms the save on destroy again.
    FSaved = false;
    const std::unique_ptr<TObject> storage = MakeStorage();
    FStorageObject = storage.get();
    try {
        RestorePlacement();
        // Set before OnRestorePlacement and the active-control step, so a later automatic save is
        // allowed even if those throw.
        FRestored = true;
        if (OnRestorePlacement) OnRestorePlacement(this);
        TCustomForm* form = Form();
        if (form && (FOptions & fpActiveControl)) {
            const QString name = ReadIniString(FStorageObject, IniSectionInUse(), QStringLiteral("ActiveControl"), QString());
            // A name that finds no focusable windowed control leaves the active control as it is.
            if (auto* control = dynamic_cast<TWinControl*>(form->FindComponent(name)); control && control->CanFocus())
                form->SetActiveControl(control);
        }
    } catch (...) {
        FStorageObject = nullptr;
        throw;
    }
    FStorageObject = nullptr;
    // Once restored, the window placement record is updated for the border style.
    UpdatePlacement();
}

void TFormPlacement::WndMessage(TObject*, TMessage& msg, bool& handled) {
    TCustomForm* form = Form();
    if (!form) return;
    // With resizing prevented, the tracking limits are pinned to the current size and every border
    // hit (HTLEFT to HTBOTTOMRIGHT) becomes HTNOWHERE; the stored limits are then ignored.
    if (FPreventResize) {
        switch (msg.Msg) {
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<TMinMaxInfo*>(msg.LParam);
            info->ptMinTrackSizeX = info->ptMaxTrackSizeX = form->Width();
            info->ptMinTrackSizeY = info->ptMaxTrackSizeY = form->Height();
            msg.Result = 0;
            handled = true;
            break;
        }
        case WM_NCHITTEST:
            // msg.Result already holds the form's own answer, because the hook runs after the
            // form.
            if (msg.Result >= HTLEFT && msg.Result <= HTBOTTOMRIGHT) msg.Result = HTNOWHERE;
            break;
        default: break;
        }
        return;
    }
    if (msg.Msg != WM_GETMINMAXINFO) return;
    auto* info = reinterpret_cast<TMinMaxInfo*>(msg.LParam);
    const TMinMaxInfo& own = FWinMinMaxInfo->Info();
    if (!FWinMinMaxInfo->DefaultMinMaxInfo()) {
        // Only non-zero limits replace the system's, e.g. MinTrackWidth 300 with the rest at 0
        // changes ptMinTrackSizeX alone.
        auto copy = [](int from, int& to) {
            if (from != 0) to = from;
        };
        copy(own.ptMinTrackSizeX, info->ptMinTrackSizeX);
        copy(own.ptMinTrackSizeY, info->ptMinTrackSizeY);
        copy(own.ptMaxTrackSizeX, info->ptMaxTrackSizeX);
        copy(own.ptMaxTrackSizeY, info->ptMaxTrackSizeY);
        copy(own.ptMaxSizeX, info->ptMaxSizeX);
        copy(own.ptMaxSizeY, info->ptMaxSizeY);
        copy(own.ptMaxPositionX, info->ptMaxPositionX);
        copy(own.ptMaxPositionY, info->ptMaxPositionY);
    } else {
        // With no limits set, only the maximized position is reset to the origin.
        info->ptMaxPositionX = 0;
        info->ptMaxPositionY = 0;
    }
    msg.Result = 0;
    handled = true;
}
