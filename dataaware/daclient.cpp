/*
 * TdaClientDataSet keeps its control kinds and picture masks in string lists it owns, and
 * registers them with the mask flag and two events under fixed names, so other units reach them
 * through property lookup. Writing a list copies lines into the owned list instead of replacing
 * it. The filter event is stored and also handed to the platform's record filter. Before each
 * post, the mask check runs when masks are enabled and at least one mask line exists.
 */
#include "daclient.h"

#include "platform/rtl/typinfo.h"

namespace {

void CopyLines(TStringList& target, const TStringList* source) {
    // A null source empties the list; the list object itself is never replaced, so pointers handed
    // out earlier stay valid.
    if (source) target.Assign(source);
    else target.Clear();
}

// Other units find these by name.
[[maybe_unused]] const bool kPublished = [] {
    using T = TdaClientDataSet;
    // Runs once during static initialization; the stored bool exists only to force that run.
    TPublished<T>()
        .Strings("ControlType", &T::ControlType, &T::SetControlType)
        .Strings("PictureMasks", &T::PictureMasks, &T::SetPictureMasks)
        .Boolean("ValidateWithMask", &T::ValidateWithMask, &T::SetValidateWithMask)
        .Event<TFilterRecordEvent>("OnFilter", &T::OnFilter, &T::SetOnFilter)
        .Event<TdaInvalidValueEvent>(
            "OnInvalidValue", [](const T& ds) { return ds.OnInvalidValue; },
            [](T& ds, const TdaInvalidValueEvent& e) { ds.OnInvalidValue = e; });
    return true;
}();

}  // namespace

TdaClientDataSet::TdaClientDataSet(TComponent* owner)
    : TClientDataSet(owner),
      FControlType(std::make_unique<TStringList>()),
      FPictureMasks(std::make_unique<TStringList>()) {
    // Mask checking starts on for every dataset of this class, overriding the member's false
    // initializer.
    FValidateWithMask = true;
}

TdaClientDataSet::~TdaClientDataSet() = default;

void TdaClientDataSet::SetControlType(const TStringList* value) { CopyLines(*FControlType, value); }

void TdaClientDataSet::SetPictureMasks(const TStringList* value) { CopyLines(*FPictureMasks, value); }

void TdaClientDataSet::SetOnFilter(const TFilterRecordEvent& handler) {
    FOnFilter = handler;
    // Also passed to the platform filter, so setting a handler filters records and OnFilter reads
    // the same handler back.
    SetOnFilterRecord(handler);
}

// Any filter handler makes the dataset unsequenced, whatever the base class reports.
bool TdaClientDataSet::IsSequenced() const { return !FOnFilter && TClientDataSet::IsSequenced(); }

void TdaClientDataSet::DoBeforePost() {
    TClientDataSet::DoBeforePost();
    // Its own masks are the ones the check would find: none, nothing to check.
    if (FValidateWithMask && FPictureMasks->Count() > 0) daValidateFieldMasks(this, OnInvalidValue);
}
