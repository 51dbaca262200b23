#pragma once
// Picture masks: one syntax for every mask of the library. The validator checks a text against
// its mask, writes the mask's literals into the text (and appends them with auto-fill) and
// changes the case of letters as the mask asks. It never raises; it answers with result codes.
//
//   #  digit            ?  letter, as typed     &  letter, upper case    ~  letter, lower case
//   !  any, upper case  @  any, as typed        *n item repeated n times (no n: any number)
//   [] optional part    {} group                ,  alternatives          ;  next is a literal
//   anything else is a literal, matched in either case and written as the mask has it.

#include "platform/rtl/component.h"

#include <QString>
#include <cstdint>

enum TdaPicResult : std::uint8_t {
    prComplete = 0,         // the text fills the mask
    prIncomplete = 1,       // the text is a correct beginning of the mask
    prEmpty = 2,            // the text is empty
    prError = 3,            // the text cannot match the mask
    prSyntax = 4,           // the mask itself is wrong
    prAmbiguous = 5,        // complete, but the mask would take more (matcher only)
    prIncompleteNoFill = 6  // incomplete, nothing may be filled in (matcher only)
};

// Bits of Options().
constexpr std::uint16_t daPicAutoFill = 0x0001;

// Longest mask and longest text the matcher indexes; longer ones are refused, not cut.
constexpr int daPicMaxLength = 255;

class TdaPictureValidator : public TObject {
    RTL_CLASS(TdaPictureValidator, TObject)
public:
    // Status() is 1 when the mask fails its syntax check, else 0.
    TdaPictureValidator(const QString& mask, bool autoFill);
    ~TdaPictureValidator() override = default;

    // The check while typing: False only when the text cannot match. Auto-fills when the
    // auto-fill option is set and suppressFill is False.
    virtual bool CheckInput(QString& text, bool suppressFill);
    // The check when leaving a field: True for a complete or an empty text.
    virtual bool CheckOnExit(const QString& text);
    // May rewrite text: letter case, literals as the mask spells them, auto-filled literals.
    virtual TdaPicResult Match(QString& text, bool autoFill);

    std::uint16_t Status() const { return FStatus; }
    std::uint16_t Options() const { return FOptions; }
    QString Mask() const { return FMask; }

private:
    std::uint16_t FStatus = 0;
    std::uint16_t FOptions = 0;
    QString FMask;
};
