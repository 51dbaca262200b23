#pragma once
// The find and replace dialogs: modeless, they stay open beside the text while their owner
// searches on each press of their buttons. They are our own forms, shown through a replaceable
// service; tests install a fake that only records what was shown and press the buttons
// through the dialog's own methods (FindNextPressed and the rest).

#include "platform/ui/dialogs/dialogs.h"

#include <functional>
#include <vector>

enum TFindOption : unsigned {
    frDown = 1u << 0, frFindNext = 1u << 1, frHideMatchCase = 1u << 2, frHideWholeWord = 1u << 3,
    frHideUpDown = 1u << 4, frMatchCase = 1u << 5, frDisableMatchCase = 1u << 6,
    frDisableUpDown = 1u << 7, frDisableWholeWord = 1u << 8, frReplace = 1u << 9,
    frReplaceAll = 1u << 10, frWholeWord = 1u << 11, frShowHelp = 1u << 12,
};
using TFindOptions = unsigned;

class TFindDialog;

class IFindDialogService {
public:
    virtual ~IFindDialogService() = default;
    virtual void ShowDialog(TFindDialog* dialog) = 0;
    virtual void CloseDialog(TFindDialog* dialog) = 0;
};

// The installed fake, else our own forms.
IFindDialogService& FindDialogService();
// nullptr restores our own forms. Not owned.
void SetFindDialogService(IFindDialogService* service);

// Records the dialogs shown and closed; nothing appears. Uninstalls itself when it dies installed.
class TFakeFindDialogs : public IFindDialogService {
public:
    ~TFakeFindDialogs() override;
    std::vector<TFindDialog*> Shown;
    std::vector<TFindDialog*> Closed;
    void ShowDialog(TFindDialog* dialog) override { Shown.push_back(dialog); }
    void CloseDialog(TFindDialog* dialog) override { Closed.push_back(dialog); }
};

class TFindDialog : public TCommonDialog {
    RTL_CLASS(TFindDialog, TCommonDialog)
public:
    explicit TFindDialog(TComponent* owner = nullptr);
    ~TFindDialog() override;

    QString FindText() const { return FFindText; }
    void SetFindText(const QString& text) { FFindText = text; }
    TFindOptions Options() const { return FOptions; }
    void SetOptions(TFindOptions options) { FOptions = options; }
    bool IsOpen() const { return FOpen; }

    // Shows the dialog and returns at once (true); OnShow runs first.
    bool Execute() override;
    // Closes it; OnClose runs.
    void CloseDialog();

    // What the dialog's buttons do. An empty search text finds nothing: the press is ignored.
    void FindNextPressed();
    void CancelPressed() { CloseDialog(); }

    TNotifyEvent OnFind, OnShow, OnClose;

protected:
    // The press of a button: the options the dialog shows, with the button's own flag.
    void Press(TFindOptions flag, const TNotifyEvent& event);

private:
    QString FFindText;
    TFindOptions FOptions = frDown;
    bool FOpen = false;
};

class TReplaceDialog : public TFindDialog {
    RTL_CLASS(TReplaceDialog, TFindDialog)
public:
    using TFindDialog::TFindDialog;
    QString ReplaceText() const { return FReplaceText; }
    void SetReplaceText(const QString& text) { FReplaceText = text; }

    void ReplacePressed();
    void ReplaceAllPressed();

    TNotifyEvent OnReplace;

private:
    QString FReplaceText;
};

// Our own modeless form of a dialog: "FindEdit", "ReplaceEdit" (replace only), "MatchCase",
// "WholeWord", "FindNext", "Replace", "ReplaceAll" (replace only) and "Cancel". The owner
// frees it; closing it closes the dialog.
TForm* CreateFindForm(TFindDialog* dialog);
