#pragma once
// The platform's mask edit, kept small on purpose: the program sets no edit mask of its own
// (the data-aware edits check the library's picture masks instead), so a mask here only says
// which character each position takes and which positions must be filled. Literals are typed
// like any other character; there is no blank character and no saving of literals.
//
//   0 digit, required      9 digit, optional      # digit or sign, optional
//   L letter, required     l letter, optional     A letter or digit, required
//   a letter or digit, optional                   C any character, required
//   c any character, optional                     \ the next character is a literal
//   < > ! (case and blanks) are read and ignored; ";" ends the mask; anything else is a literal.

#include "platform/rtl/exceptions.h"
#include "platform/ui/stdctrls/edit.h"

#include <vector>

RTL_DECLARE_EXCEPTION(EDBEditError, Exception)

inline constexpr const char* SMaskEditErr = "Invalid input value.  Use escape key to abandon changes";

class TCustomMaskEdit : public TCustomEdit {
    RTL_CLASS(TCustomMaskEdit, TCustomEdit)
public:
    explicit TCustomMaskEdit(TComponent* owner = nullptr);
    ~TCustomMaskEdit() override;

    QString EditMask() const { return FEditMask; }
    void SetEditMask(const QString& mask);
    bool IsMasked() const { return !FMask.empty(); }
    // The text as typed. Masks here keep no separate display form, so it is Text.
    QString EditText() const { return Text(); }
    void SetEditText(const QString& text) { SetText(text); }
    // Whether text fills the mask (always, without one).
    bool FitsMask(const QString& text) const;
    // A masked text that does not fill its mask: the warning sound and EDBEditError.
    virtual void ValidateEdit();
    // Back to the text the edit had when it was entered, when the user changed it.
    virtual void Reset();

    void Dispatch(TMessage& message) override;

protected:
    // Asked before a typed character changes a masked text.
    virtual bool EditCanModify() { return true; }
    [[noreturn]] void ValidateError();
    // Masked: Escape resets, and a character the position does not take is refused.
    void KeyPress(QChar& key) override;

private:
    struct TPosition {
        QChar Kind;      // a mask character, or null for a literal
        QChar Literal;
        bool Required = false;
    };
    static bool Fits(const TPosition& position, QChar c);
    // The positions a text fits so far; false at the first that refuses its character.
    bool FitsPrefix(const QString& text) const;

    QString FEditMask;
    std::vector<TPosition> FMask;
    QString FOldValue;
};
