#pragma once
// The memo window: a memo field's text read or edited in a multi-line edit, with OK and Cancel
// (only OK when the text may not be changed) and two optional buttons whose actions the owner
// supplies; the edited text goes back into the field when the user confirms. TdaMemoDialog is
// the component that opens it; the data grid opens its memo cells through it.

#include "dataaware/dadbgrid.h"
#include "platform/ui/stdctrls/extctrls.h"
#include "platform/ui/stdctrls/stdctrls.h"
#include "platform/ui/window/forms.h"

#include <functional>
#include <memory>

class TdaMemoDlg;
class TdaMemoDialog;

using TdaMemoDialogEvent = std::function<void(TObject* Sender, TdaMemoDlg* Dialog)>;
using TdaMemoUserButtonEvent = std::function<void(TObject* Sender, TdaMemoDlg* Dialog, TMemo* Memo)>;

class TdaMemoDialog : public TComponent {
    RTL_CLASS(TdaMemoDialog, TComponent)
public:
    explicit TdaMemoDialog(TComponent* owner = nullptr);
    ~TdaMemoDialog() override;

    TDataSource* DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* source);
    QString DataField() const { return FDataField; }
    void SetDataField(const QString& name) { FDataField = name; }
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* font);
    TdaMemoAttributes MemoAttributes() const { return FMemoAttributes; }
    void SetMemoAttributes(TdaMemoAttributes attributes) { FMemoAttributes = attributes; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption) { FCaption = caption; }
    int DlgLeft() const { return FDlgLeft; }
    void SetDlgLeft(int v) { FDlgLeft = v; }
    int DlgTop() const { return FDlgTop; }
    void SetDlgTop(int v) { FDlgTop = v; }
    int DlgWidth() const { return FDlgWidth; }
    void SetDlgWidth(int v) { FDlgWidth = v; }
    int DlgHeight() const { return FDlgHeight; }
    void SetDlgHeight(int v) { FDlgHeight = v; }
    QString UserButton1Caption() const { return FUserButton1Caption; }
    void SetUserButton1Caption(const QString& caption) { FUserButton1Caption = caption; }
    QString UserButton2Caption() const { return FUserButton2Caption; }
    void SetUserButton2Caption(const QString& caption) { FUserButton2Caption = caption; }
    // The window while it is open.
    TdaMemoDlg* Dialog() const { return FDialog; }

    // Shows the memo window modally, editable unless mViewOnly; true when closed with OK.
    bool Execute();

    TdaMemoDialogEvent OnInitDialog, OnCloseDialog;
    TdaMemoUserButtonEvent OnUserButton1Click, OnUserButton2Click;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TdaMemoDlg;
    friend bool daMemoDlgExecute(TCustomForm*, TdaMemoDialog*, bool);
    TDataSource* FDataSource = nullptr;
    QString FDataField;
    std::unique_ptr<TFont> FFont;
    TdaMemoAttributes FMemoAttributes = mSizeable | mWordWrap;
    QString FCaption;
    int FDlgLeft = 0, FDlgTop = 0, FDlgWidth = 561, FDlgHeight = 396;
    QString FUserButton1Caption, FUserButton2Caption;
    TdaMemoDlg* FDialog = nullptr;
};

class TdaMemoDlg : public TForm {
    RTL_CLASS(TdaMemoDlg, TForm)
public:
    explicit TdaMemoDlg(TComponent* owner);
    ~TdaMemoDlg() override;

    TMemo* Memo;
    TPanel* UserButtonPanel;
    TButton* UserButton1;
    TButton* UserButton2;
    TButton* OKBtn;
    TButton* CancelBtn;

    void FormShow(TObject* Sender);
    void ResizeControls(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void OKBtnClick(TObject* Sender);
    void MemoKeyDown(TObject* Sender, unsigned short& Key, TShiftState Shift);
    void UserButton1Click(TObject* Sender);
    void UserButton2Click(TObject* Sender);

protected:
    void KeyPress(QChar& key) override;

private:
    friend bool daMemoDlgExecute(TCustomForm*, TdaMemoDialog*, bool);
    bool FOKPressed = false;
    bool FOKConfirmed = false;
    bool FShown = false;
    TdaMemoDialog* FComponent = nullptr;
    TRect FRequested;
};

// Runs the memo window for the component; true when it was closed with OK.
bool daMemoDlgExecute(TCustomForm* activeForm, TdaMemoDialog* dialog, bool canEdit);
// The grid's memo cells: a memo dialog over the grid's data source and the cell's field.
bool daGridMemoDialog(TdaDBGrid* grid, TdaMemoRequest& request);
