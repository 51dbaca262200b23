#pragma once
// What the four engine-table datasets (TdaTable, TdaQuery, TdaQBE, TdaStoredProc) share: the
// per-field lists, the lookup tables they open, the mask check before a post, and the record
// filter driven by an event, with its hourglass and its Escape key.

#include "dataaware/dacommon.h"
#include "dataaware/dafilter.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/window/forms.h"

#include <memory>

// Base: the platform dataset; Self: the library class, the type its OnFilter hands over.
template <class Base, class Self>
class TdaEngineDataSet : public Base {
public:
    using TFilterEvent = std::function<void(Self* DataSet, bool& Accept)>;

    explicit TdaEngineDataSet(TComponent* owner)
        : Base(owner),
          FControlType(std::make_unique<TStringList>()),
          FPictureMasks(std::make_unique<TStringList>()),
          FLookupFields(std::make_unique<TStringList>()),
          FLookupLinks(std::make_unique<TStringList>()),
          FLookupTables(std::make_unique<TdaLookupTableList>()) {}
    ~TdaEngineDataSet() override {
        FDestroying = true;
        try {
            this->Close();
        } catch (...) {
        }
        FreeLookupTables();
    }

    // Writing copies the lines; the list objects stay.
    TStringList* ControlType() const { return FControlType.get(); }
    void SetControlType(const TStringList* v) { CopyLines(*FControlType, v); }
    TStringList* PictureMasks() const { return FPictureMasks.get(); }
    void SetPictureMasks(const TStringList* v) { CopyLines(*FPictureMasks, v); }
    TStringList* LookupFields() const { return FLookupFields.get(); }
    void SetLookupFields(const TStringList* v) { CopyLines(*FLookupFields, v); }
    TStringList* LookupLinks() const { return FLookupLinks.get(); }
    void SetLookupLinks(const TStringList* v) { CopyLines(*FLookupLinks, v); }
    TdaLookupTableList* LookupTableList() const { return FLookupTables.get(); }
    bool ValidateWithMask() const { return FValidateWithMask; }
    void SetValidateWithMask(bool v) { FValidateWithMask = v; }

    TFilterEvent OnFilter() const { return FOnFilter; }
    // Installs the handler on the open cursor at once (or drops it); a cursor that refuses it
    // is told of with the class's warning.
    void SetOnFilter(const TFilterEvent& handler) {
        FOnFilter = handler;
        if (!this->Handle()) return;
        if (FOnFilter) {
            InstallCallback();
            if (FCallbackHandle == 0) FilterRefused();
        } else {
            daDropFilter(this, FCallbackHandle);
            this->ResyncCursor();
        }
    }
    TdaOnFilterOptions OnFilterOptions() const { return FOptions; }
    // Taking ofoEnabled away brings back the records the filter hid.
    void SetOnFilterOptions(TdaOnFilterOptions options) {
        const bool disabling = (FOptions & ofoEnabled) && !(options & ofoEnabled);
        FOptions = options;
        if (!disabling || !this->Handle() || !FOnFilter) return;
        if (FInRecordFilter) FRereadPending = true;  // the cursor is reading: once it is done
        else this->ResyncCursor();
    }

    TDataSetNotifyEvent OnFilterEscape;
    TdaInvalidValueEvent OnInvalidValue;

    bool IsSequenced() const override { return !FOnFilter && Base::IsSequenced(); }
    void DataEvent(TDataEvent event, intptr_t info) override {
        Base::DataEvent(event, info);
        RestoreCursor();
    }
    // The record filter the engine calls for every record it reads.
    bool RecordFilter() {
        if (FDestroying || !FOnFilter || FInFilterHandler || (FFilterStepsAll && !(FOptions & ofoEnabled))) return true;
        bool accept = true;
        FInFilterHandler = true;
        try {
            FOnFilter(static_cast<Self*>(this), accept);
        } catch (...) {
            FInFilterHandler = false;
            throw;
        }
        FInFilterHandler = false;
        if (!FFilterStepsAll) return accept;
        if ((FOptions & ofoShowHourGlass) && !accept && !FHourGlass) {
            if (Screen && Screen->Cursor() != crHourGlass) Screen->SetCursor(crHourGlass);
            FHourGlass = true;
        }
        if (FOptions & ofoCancelOnEscape) {
            FCounter = (FCounter + 1) % 32000;
            if (FCounter % 100 == 0) {
                FInRecordFilter = true;
                const bool escaped = daCheckFilterEscape(this);
                FInRecordFilter = false;
                if (escaped && OnFilterEscape) OnFilterEscape(this);
            }
        }
        return accept;
    }
    int FilterCounter() const { return FCounter; }
    void SetFilterCounter(int counter) { FCounter = counter; }
    bool HourGlassShown() const { return FHourGlass; }

protected:
    // The class's word when the cursor refuses the record filter.
    virtual void FilterRefused() {}
    void InstallCallback() {
        daSetFilterCallback([this](qint64 id) { return this->TestRecord(id, [this] { return RecordFilter(); }); }, this,
                            FCallbackHandle);
    }
    void PrepareCursor() override {
        Base::PrepareCursor();
        if (FOnFilter) InstallCallback();
    }
    void CloseCursor() override {
        FreeLookupTables();
        FCallbackHandle = 0;
        Base::CloseCursor();
    }
    void DoAfterFetch() override {
        Base::DoAfterFetch();
        if (FRereadPending) {
            // Escape switched the filter off halfway: read every record once more.
            FRereadPending = false;
            this->Handle()->Refresh();
        }
        RestoreCursor();
    }
    void DoBeforePost() override {
        Base::DoBeforePost();
        if (FMaskCheck && FValidateWithMask) daValidateFieldMasks(this, OnInvalidValue);
    }
    void DoOnCalcFields() override {
        daRemoveObsoleteFieldLines(this, FLookupFields.get(), FLookupLinks.get(), FControlType.get());
        daCalcLookupFields(this, FLookupFields.get(), FLookupLinks.get(), FLookupTables.get());
        Base::DoOnCalcFields();
    }
    void FreeLookupTables() {
        for (TdaLookupTableEntry& e : FLookupTables->Items) FreeAndNil(e.Table);
        FLookupTables->Items.clear();
    }

    int FCallbackHandle = 0;
    bool FMaskCheck = true;       // TdaQBE checks no masks
    bool FFilterStepsAll = true;  // TdaStoredProc's filter only asks the handler
    bool FDestroying = false;

private:
    static void CopyLines(TStringList& target, const TStringList* source) {
        if (source) target.Assign(source);
        else target.Clear();
    }
    void RestoreCursor() {
        if (!FHourGlass) return;
        FHourGlass = false;
        if (Screen) Screen->SetCursor(crDefault);
    }

    std::unique_ptr<TStringList> FControlType, FPictureMasks, FLookupFields, FLookupLinks;
    std::unique_ptr<TdaLookupTableList> FLookupTables;
    bool FValidateWithMask = true;
    TFilterEvent FOnFilter;
    TdaOnFilterOptions FOptions = ofoEnabled | ofoShowHourGlass;
    bool FInFilterHandler = false;
    bool FInRecordFilter = false;
    bool FRereadPending = false;
    bool FHourGlass = false;
    int FCounter = 0;
};

// The published names every engine-table dataset shares (each class lists them in its order).
template <class T>
void daPublishEngineSet(TPublished<T>& p) {
    p.Strings("ControlType", &T::ControlType, &T::SetControlType)
        .Strings("LookupFields", &T::LookupFields, &T::SetLookupFields)
        .Strings("LookupLinks", &T::LookupLinks, &T::SetLookupLinks)
        .Strings("PictureMasks", &T::PictureMasks, &T::SetPictureMasks)
        .template Event<typename T::TFilterEvent>("OnFilter", &T::OnFilter, &T::SetOnFilter)
        .template Event<TDataSetNotifyEvent>(
            "OnFilterEscape", [](const T& d) { return d.OnFilterEscape; },
            [](T& d, const TDataSetNotifyEvent& e) { d.OnFilterEscape = e; })
        .template Set<unsigned>("OnFilterOptions", &T::OnFilterOptions, &T::SetOnFilterOptions)
        .template Event<TdaInvalidValueEvent>(
            "OnInvalidValue", [](const T& d) { return d.OnInvalidValue; },
            [](T& d, const TdaInvalidValueEvent& e) { d.OnInvalidValue = e; })
        .template Object<TdaLookupTableList>(
            "LookupTableList", &T::LookupTableList, [](T&, TdaLookupTableList*) {});
}
