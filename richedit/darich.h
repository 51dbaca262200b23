#pragma once
// The editor window of the rich-text control: a menu, a tool bar, a format bar with the font
// name and size, the text itself (a control of the caller's class) and a status bar; and the
// page set-up dialog that sets the control's print margins. Captions, hints and messages come
// from daGlobalIntl when the window is shown.

#include "dataaware/dadbcomb.h"
#include "platform/print/printdialogs.h"
#include "platform/ui/dialogs/dialogs.h"
#include "platform/ui/menus/menus.h"
#include "platform/ui/stdctrls/comctrls.h"
#include "platform/ui/stdctrls/extctrls.h"
#include "platform/ui/window/forms.h"
#include "richedit/dariched.h"
#include "toolbar/tbctrls.h"

// Sets a rich-text control's print margins through the page set-up dialog, in the control's
// units.
class TdaPageSetupDialog : public TComponent {
    RTL_CLASS(TdaPageSetupDialog, TComponent)
public:
    using TComponent::TComponent;
    TdaCustomRichEdit* RichEdit() const { return FRichEdit; }
    void SetRichEdit(TdaCustomRichEdit* richEdit) { FRichEdit = richEdit; }
    // True when the person accepted; the control then holds the margins chosen.
    bool Execute();

private:
    TdaCustomRichEdit* FRichEdit = nullptr;
};

class TdaRichEditForm : public TForm {
    RTL_CLASS(TdaRichEditForm, TForm)
public:
    explicit TdaRichEditForm(TComponent* owner = nullptr);
    ~TdaRichEditForm() override;

    TMainMenu* MainMenu1;
    TMenuItem *File1, *Load1, *SaveAs1, *SaveExit1, *N1, *Print1, *PageSetup1, *N2, *Exit1;
    TMenuItem *Edit1, *Undo1, *N3, *Cut1, *Copy1, *Paste1, *Clear1, *SelectAll1, *N4, *Find1, *FindNext1, *Replace1;
    TMenuItem *View1, *Toolbar1, *FormatBar1, *ViewStatusBar1, *N5, *Options1;
    TMenuItem *Insert1, *DateTime1;
    TMenuItem *Format1, *Font1, *BulletStyle1, *Paragraph1, *Tabs1;
    TMenuItem* Help1;
    TPanel* Toolbar;
    TTbSpeedButton *NewButton, *LoadButton1, *SaveAsButton, *PrintButton, *FindButton, *CutButton, *CopyButton,
        *UndoButton, *PasteButton;
    TBevel* Bevel1;
    TPanel* FormatBar;
    TdaDBComboBox *FontNameCombo, *FontSizeCombo;
    TTbSpeedButton *BoldButton, *UnderlineButton, *ItalicButton, *LeftButton, *CenterButton, *RightButton,
        *BulletButton;
    TStatusBar* StatusBar;
    TPrintDialog* PrintDialog1;
    TOpenDialog* OpenDialog1;
    TSaveDialog* SaveDialog1;
    TdaPageSetupDialog* PageSetupDialog1;
    // The text, named "RichEdit1", made with the window as its owner.
    TdaCustomRichEdit* RichEdit1 = nullptr;

    void SetRichEdit(TdaCustomRichEdit* richEdit);
    // The options in force once shown: a read-only text loses loading, saving and the bars.
    TdaRichEditOptions Options() const { return FOptions; }

    void FormShow(TObject* Sender);
    void FormResize(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormKeyDown(TObject* Sender, unsigned short& Key, TShiftState Shift);
    void FormKeyUp(TObject* Sender, unsigned short& Key, TShiftState Shift);
    void Load1Click(TObject* Sender);
    void SaveAs1Click(TObject* Sender);
    void SaveExit1Click(TObject* Sender);
    void Print1Click(TObject* Sender);
    void PageSetup1Click(TObject* Sender);
    void Exit1Click(TObject* Sender);
    void NewButtonClick(TObject* Sender);
    void Undo1Click(TObject* Sender);
    void FindNext1Click(TObject* Sender);
    void ViewClick(TObject* Sender);
    void DateTime1Click(TObject* Sender);
    void FontNameComboCloseUp(TObject* Sender, bool Accept);
    void FontSizeComboCloseUp(TObject* Sender, bool Accept);
    void StyleButtonClick(TObject* Sender);
    void AlignButtonClick(TObject* Sender);
    void BulletButtonClick(TObject* Sender);
    void RichEdit1SelectionChange(TObject* Sender);
    // The bold, italic, underline, alignment and bullet buttons and the combos show the
    // selection's format.
    void UpdateFormatBar();
    // The lock panels follow Caps Lock and Num Lock.
    void UpdateStatusBar();

private:
    void MakeMenu();
    void MakeBars();
    void ApplyTexts();
    void ApplyOptions();
    void ApplyFontSize(const QString& text);
    bool TextReadOnly() const;

    TdaRichEditOptions FOptions = daDefaultEditorOptions;
    bool FUpdatingBar = false;
    bool FUndoneByPress = false;
    bool FHintInstalled = false;
    TNotifyEvent FSavedHint;
};

// The control's editor operation: the window with a copy of the control's text; OK takes the
// changed text and the print margins back. True when it closed with OK.
bool daRichEditFormExecute(TdaCustomRichEdit* caller);
