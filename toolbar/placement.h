#pragma once
// A form that remembers where it was: the placement component saves the form's position,
// state and active control into a settings file or the registry when the form closes, and
// restores them when it is shown. It can hold the form within size limits or keep it from
// being resized, and hands the same settings object to linked clients (the tool bar).

#include "toolbar/tbhook.h"

#include "platform/rtl/classes.h"
#include "platform/ui/window/forms.h"

#include <memory>
#include <vector>

class TFormPlacement;
class TIniFile;
class TRegIniFile;

enum TPlacementOption : unsigned { fpState = 1u, fpPosition = 2u, fpActiveControl = 4u };
using TPlacementOptions = unsigned;

// The size limits of the form: 0 leaves the desktop's own.
class TWinMinMaxInfo : public TPersistent {
    RTL_CLASS(TWinMinMaxInfo, TPersistent)
public:
    explicit TWinMinMaxInfo(TFormPlacement* owner = nullptr) : FOwner(owner) {}
    int MaxPosLeft() const { return FInfo.ptMaxPositionX; }
    void SetMaxPosLeft(int v) { Set(FInfo.ptMaxPositionX, v); }
    int MaxPosTop() const { return FInfo.ptMaxPositionY; }
    void SetMaxPosTop(int v) { Set(FInfo.ptMaxPositionY, v); }
    int MaxSizeHeight() const { return FInfo.ptMaxSizeY; }
    void SetMaxSizeHeight(int v) { Set(FInfo.ptMaxSizeY, v); }
    int MaxSizeWidth() const { return FInfo.ptMaxSizeX; }
    void SetMaxSizeWidth(int v) { Set(FInfo.ptMaxSizeX, v); }
    int MaxTrackHeight() const { return FInfo.ptMaxTrackSizeY; }
    void SetMaxTrackHeight(int v) { Set(FInfo.ptMaxTrackSizeY, v); }
    int MaxTrackWidth() const { return FInfo.ptMaxTrackSizeX; }
    void SetMaxTrackWidth(int v) { Set(FInfo.ptMaxTrackSizeX, v); }
    int MinTrackHeight() const { return FInfo.ptMinTrackSizeY; }
    void SetMinTrackHeight(int v) { Set(FInfo.ptMinTrackSizeY, v); }
    int MinTrackWidth() const { return FInfo.ptMinTrackSizeX; }
    void SetMinTrackWidth(int v) { Set(FInfo.ptMinTrackSizeX, v); }
    // All eight at 0.
    bool DefaultMinMaxInfo() const;
    const TMinMaxInfo& Info() const { return FInfo; }
    // Only from another TWinMinMaxInfo.
    void Assign(const TPersistent* Source) override;

private:
    void Set(int& field, int value);
    void Changed();

    TFormPlacement* FOwner;
    TMinMaxInfo FInfo;
};

// A client of a placement's settings object; it hears each save and load.
class TIniLink : public TPersistent {
    RTL_CLASS(TIniLink, TPersistent)
public:
    TIniLink() = default;
    ~TIniLink() override;
    TFormPlacement* Storage() const { return FStorage; }
    void SetStorage(TFormPlacement* storage);
    // The settings object of the save or restore under way (a TIniFile or a TRegIniFile), else
    // nullptr.
    TObject* IniObject() const;
    virtual void SaveToIni();
    virtual void LoadFromIni();
    TNotifyEvent OnSave, OnLoad;

private:
    friend class TFormPlacement;
    TFormPlacement* FStorage = nullptr;
};

class TFormPlacement : public TComponent {
    RTL_CLASS(TFormPlacement, TComponent)
public:
    explicit TFormPlacement(TComponent* owner = nullptr);
    ~TFormPlacement() override;

    bool Active() const { return FActive; }
    void SetActive(bool on) { FActive = on; }
    // Empty: the default name.
    QString IniFileName() const { return FIniFileName; }
    void SetIniFileName(const QString& name) { FIniFileName = name; }
    // Empty: the form's default section.
    QString IniSection() const { return FIniSection; }
    void SetIniSection(const QString& section) { FIniSection = section; }
    TWinMinMaxInfo* MinMaxInfo() const { return FWinMinMaxInfo.get(); }
    void SetMinMaxInfo(const TWinMinMaxInfo* info) { FWinMinMaxInfo->Assign(info); }
    TPlacementOptions Options() const { return FOptions; }
    void SetOptions(TPlacementOptions options) { FOptions = options; }
    bool PreventResize() const { return FPreventResize; }
    void SetPreventResize(bool on);
    bool UseRegistry() const { return FUseRegistry; }
    void SetUseRegistry(bool on) { FUseRegistry = on; }
    TNotifyEvent OnSavePlacement, OnRestorePlacement;

    // The form the placement belongs to (its owner), or nullptr.
    TCustomForm* Form() const;
    // The settings object of the save or restore under way, else nullptr.
    TObject* IniObject() const;
    QString IniFileNameInUse() const;
    QString IniSectionInUse() const;

    virtual void SavePlacement();
    virtual void RestorePlacement();
    // Open the settings around SavePlacement and RestorePlacement.
    void SaveFormPlacement();
    void RestoreFormPlacement();
    void AddLink(TIniLink* link);
    void RemoveLink(TIniLink* link);
    // Rewrites the window placement with the maximized position the border asks for.
    void UpdatePlacement();

protected:
    void Loaded() override;

private:
    friend class TWinMinMaxInfo;
    void MinMaxInfoModified();
    void CheckToggleHook();
    void FormShow(TObject* sender);
    void FormCloseQuery(TObject* sender, bool& canClose);
    void FormDestroy(TObject* sender);
    void WndMessage(TObject* sender, TMessage& msg, bool& handled);
    std::unique_ptr<TObject> MakeStorage() const;

    bool FActive = true;
    QString FIniFileName;
    QString FIniSection;
    TObject* FStorageObject = nullptr;  // owned by the save or restore under way
    bool FUseRegistry = false;
    std::vector<TIniLink*> FLinks;
    TPlacementOptions FOptions = fpState | fpPosition;
    bool FSaved = false;
    bool FRestored = false;
    bool FPreventResize = false;
    std::unique_ptr<TWinMinMaxInfo> FWinMinMaxInfo;
    bool FDefMaximize = false;
    std::unique_ptr<TTbWindowHook> FWinHook;
    TNotifyEvent FSaveFormShow;
    TNotifyEvent FSaveFormDestroy;
    TCloseQueryEvent FSaveFormCloseQuery;
    bool FTookOver = false;
};
