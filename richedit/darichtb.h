#pragma once
// The tab-stop dialog of the rich-text control: the selected paragraphs' tab stops as a list of
// positions in the control's units, set one by one, cleared one by one or all at once.

#include "richedit/dariched.h"
#include "platform/ui/stdctrls/edit.h"
#include "platform/ui/window/forms.h"
#include "platform/ui/stdctrls/lists.h"
#include "platform/ui/stdctrls/stdctrls.h"

class TdaRichTabDialog : public TForm {
    RTL_CLASS(TdaRichTabDialog, TForm)
public:
    explicit TdaRichTabDialog(TComponent* owner = nullptr);

    TGroupBox* GroupBox1;
    TEdit* Edit1;
    TListBox* ListBox1;
    TButton* Button1;  // Set
    TButton* Button2;  // Clear
    TButton* Button4;  // Clear All
    TButton* OKButton;
    TButton* Button3;  // Cancel

    // Shows the selection's tab stops and takes the control's units and hint setting.
    void ShowTabs(TdaCustomRichEdit* richEdit);
    // Sets the listed positions as the tab stops of the control's selected paragraphs.
    void ApplyTabs(TdaCustomRichEdit* richEdit) const;

    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button4Click(TObject* Sender);
    void OKButtonClick(TObject* Sender);
    void Edit1KeyDown(TObject* Sender, unsigned short& Key, TShiftState Shift);

private:
    // Adds Edit1's position to the list; false when it is no valid position.
    bool SetTab();
    TdaMeasurementUnits FUnits = muInches;
};

// Runs the dialog for the control; true when it was closed with OK.
bool daRichTabDialogExecute(TdaCustomRichEdit* richEdit);
