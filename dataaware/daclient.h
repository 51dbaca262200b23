#pragma once
// The library's in-memory dataset: the platform's client dataset with per-field control kinds
// and picture masks, the mask check before every post, and a record filter driven by an event.
// Other units read these properties by name, so their names are fixed.

#include "dataaware/dacommon.h"
#include "platform/db/clientdataset.h"
#include "platform/rtl/classes.h"

#include <memory>

class TdaClientDataSet : public TClientDataSet {
    RTL_CLASS(TdaClientDataSet, TClientDataSet)
public:
    explicit TdaClientDataSet(TComponent* owner = nullptr);
    ~TdaClientDataSet() override;

    // Writing copies the lines into the dataset's own list; the list object stays.
    TStringList* ControlType() const { return FControlType.get(); }
    void SetControlType(const TStringList* value);
    TStringList* PictureMasks() const { return FPictureMasks.get(); }
    void SetPictureMasks(const TStringList* value);
    bool ValidateWithMask() const { return FValidateWithMask; }
    void SetValidateWithMask(bool value) { FValidateWithMask = value; }
    // Handed on to the platform's record filter.
    TFilterRecordEvent OnFilter() const { return FOnFilter; }
    void SetOnFilter(const TFilterRecordEvent& handler);

    // Told of the field that fails its mask, before the post is refused.
    TdaInvalidValueEvent OnInvalidValue;

    // Record numbers cannot be trusted while an event filters the records.
    bool IsSequenced() const override;

protected:
    void DoBeforePost() override;

private:
    std::unique_ptr<TStringList> FControlType;
    std::unique_ptr<TStringList> FPictureMasks;
    bool FValidateWithMask = false;
    TFilterRecordEvent FOnFilter;
};
