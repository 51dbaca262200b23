#pragma once
// The paragraph dialog of the rich-text control: left, right and first-line indents and the
// alignment of the selected paragraphs, measured in the control's units. Also the measurement
// conversions it shares with the tab-stop dialog: twips, and the shown forms "2.54 cm" and
// "1''" with the number in the locale's format.

#include "dataaware/dadbcomb.h"
#include "richedit/dariched.h"
#include "platform/ui/stdctrls/edit.h"
#include "platform/ui/window/forms.h"
#include "platform/ui/stdctrls/stdctrls.h"

// 22 inches either way.
constexpr int daMaxMeasureTwips = 31680;

// A typed or shown measurement as twips: the number in the locale's format, optionally followed
// by the units' sign (" cm", "''" or '"'); false when the text is no such number.
bool daTextToTwips(const QString& text, TdaMeasurementUnits units, int& twips);
// A number within 22 inches either way; a tab position must also not be negative.
bool daValidMeasureText(const QString& text, TdaMeasurementUnits units, bool tabPosition);
// Twips in the units, rounded to two decimals.
double daTwipsToMeasure(int twips, TdaMeasurementUnits units);
// The shown form: "2.54 cm", "1''".
QString daTwipsToText(int twips, TdaMeasurementUnits units);

class TdaRichParagraphDialog : public TForm {
    RTL_CLASS(TdaRichParagraphDialog, TForm)
public:
    explicit TdaRichParagraphDialog(TComponent* owner = nullptr);

    TGroupBox* GroupBox1;
    TLabel* LeftLabel;
    TEdit* LeftEdit;
    TLabel* RightLabel;
    TEdit* RightEdit;
    TLabel* FirstLineLabel;
    TEdit* FirstLineEdit;
    TLabel* AlignmentLabel;
    TdaDBComboBox* AlignmentCombo;
    TButton* OKBtn;
    TButton* CancelBtn;

    // Shows the selection's paragraph of the control and takes its units and hint setting.
    void ShowFormat(TdaCustomRichEdit* richEdit);
    // Sets the indents and alignment of the control's selected paragraphs.
    void ApplyFormat(TdaCustomRichEdit* richEdit) const;

    void OKBtnClick(TObject* Sender);

private:
    TdaMeasurementUnits FUnits = muInches;
};

// Runs the dialog for the control; true when it was closed with OK.
bool daRichParagraphDialogExecute(TdaCustomRichEdit* richEdit);
