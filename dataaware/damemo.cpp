/*
 * Splits the memo dialog into TdaMemoDialog, a component holding source, field, font, size,
 * attributes, captions and events, and TdaMemoDlg, the form built in code. daMemoDlgExecute joins
 * them: it builds the form, loads the field's text, hides Cancel and locks the memo when editing
 * is off, and runs the form modally. On OK it puts the field's dataset into edit and writes the
 * text back. While the form is open, the component's FDialog points at it; it is set on first show
 * and cleared after OnCloseDialog or on an exception. daGridMemoDialog fills a temporary component
 * from a grid request.
 */
#include "damemo.h"

#include "dataaware/daintl.h"
#include "platform/ui/dialogs/dialogs.h"
#include "platform/ui/window/sysmetrics.h"

// ================================================================ TdaMemoDialog

TdaMemoDialog::TdaMemoDialog(TComponent* owner) : TComponent(owner), FFont(std::make_unique<TFont>()) {}

TdaMemoDialog::~TdaMemoDialog() = default;

void TdaMemoDialog::SetDataSource(TDataSource* source) {
    // Free notification lets Notification clear FDataSource when the source is destroyed. The old
    // source is unregistered first, and setting the same source again does nothing.
    if (source == FDataSource) return;
    if (FDataSource) FDataSource->RemoveFreeNotification(this);
    FDataSource = source;
    if (source) source->FreeNotification(this);
}

void TdaMemoDialog::SetFont(const TFont* font) {
    // The font is copied into the owned one; a null font leaves the current one.
    if (font) FFont->Assign(font);
}

void TdaMemoDialog::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && component == FDataSource) FDataSource = nullptr;
}

// The active form is passed so that the window stays on top when that form does.
bool TdaMemoDialog::Execute() { return daMemoDlgExecute(Screen->ActiveForm(), this, !(FMemoAttributes & mViewOnly)); }

// ================================================================ TdaMemoDlg

TdaMemoDlg::TdaMemoDlg(TComponent* owner) : TForm(owner) {
    SetName("daMemoDlg");
    SetCaption("Dialog");
    SetBounds(0, 0, 561, 395);
    SetPosition(TPosition::poScreenCenter);
    Font()->SetName("MS Sans Serif");
    Font()->SetHeight(-11);
    Font()->SetStyle(fsBold);
    Memo = new TMemo(this);
    Memo->SetName("Memo");
    Memo->SetParent(this);
    Memo->SetBounds(0, 0, 545, 321);
    Memo->SetScrollBars(ssVertical);
    Memo->SetWantTabs(true);
    Memo->OnKeyDown = [this](TObject* s, unsigned short& k, TShiftState sh) { MemoKeyDown(s, k, sh); };
    UserButtonPanel = new TPanel(this);
    UserButtonPanel->SetName("UserButtonPanel");
    UserButtonPanel->SetParent(this);
    UserButtonPanel->SetBounds(0, 322, 237, 41);
    UserButtonPanel->SetBevelInner(bvRaised);
    UserButtonPanel->SetBevelOuter(bvLowered);
    UserButtonPanel->SetCaption(QString());
    UserButtonPanel->SetTabStop(true);
    UserButtonPanel->SetVisible(false);
    // Each user button starts hidden; FormShow shows only those that have a caption.
    auto userButton = [this](const char* name, int left, std::function<void(TObject*)> click) {
        auto* b = new TButton(this);
        b->SetName(name);
        b->SetParent(UserButtonPanel);
        b->SetBounds(left, 8, 89, 26);
        b->SetCaption(QString::fromLatin1(name));
        b->SetVisible(false);
        b->OnClick = std::move(click);
        return b;
    };
    UserButton1 = userButton("UserButton1", 16, [this](TObject* s) { UserButton1Click(s); });
    UserButton2 = userButton("UserButton2", 128, [this](TObject* s) { UserButton2Click(s); });
    OKBtn = daLayoutDialogButtons(this, 1);
    OKBtn->SetTabOrder(1);
    OKBtn->OnClick = [this](TObject* s) { OKBtnClick(s); };
    CancelBtn = daLayoutDialogButtons(this, 2);
    CancelBtn->SetTabOrder(2);
    OnShow = [this](TObject* s) { FormShow(s); };
    OnResize = [this](TObject* s) { ResizeControls(s); };
    OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
}

TdaMemoDlg::~TdaMemoDlg() = default;

void TdaMemoDlg::FormShow(TObject*) {
    // Setup runs on the first show only, so a later OnShow does not redo the layout or rerun
    // OnInitDialog.
    if (FShown) return;
    FShown = true;
    // KeyPreview lets the form's KeyPress see characters before the memo does.
    SetKeyPreview(true);
    Memo->SetFont(FComponent->Font());
    SetCaption(FComponent->Caption());
    const TRect& r = FRequested;
    // When left and top are both zero, the form takes the requested size and, with no parent, is
    // centred on screen. When either is positive, it takes the requested place and size.
    // Otherwise, as with the grid's left of -1 and top 0, it keeps its built-in 561 by 395,
    // centred.
    if (r.Left == 0 && r.Top == 0) {
        SetBounds(Left(), Top(), r.Width(), r.Height());
        if (!Parent()) SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(), Height());
    } else if (r.Left > 0 || r.Top > 0) {
        SetBounds(r.Left, r.Top, r.Width(), r.Height());
    }
    if (!FComponent->UserButton1Caption().isEmpty() || !FComponent->UserButton2Caption().isEmpty()) {
        UserButtonPanel->SetBounds(Memo->Left() - 1, Memo->Top() + Memo->Height() + 2, UserButtonPanel->Width(),
                                   UserButtonPanel->Height());
        int right = 0;
        for (TButton* b : {UserButton1, UserButton2}) {
            if (b->Caption().isEmpty()) continue;
            // Shown buttons go left to right, 15 apart, the first at 10, or at 15 when only
            // UserButton2 has a caption. With both buttons 89 wide they span 10 to 99 and 114 to
            // 203, so the panel becomes 213 wide.
            b->SetLeft(right == 0 ? (b == UserButton1 ? 10 : 15) : right + 15);
            b->SetVisible(true);
            right = b->Left() + b->Width();
        }
        UserButtonPanel->SetWidth(right + 10);
        UserButtonPanel->SetVisible(true);
    }
    Font()->SetStyle(daGlobalIntl()->DialogFontStyle());
    // Set before OnInitDialog so the handler can reach the window through Dialog().
    FComponent->FDialog = this;
    if (FComponent->OnInitDialog) FComponent->OnInitDialog(FComponent, this);
    // Cleared after the handler, so text loaded before showing or set in OnInitDialog does not
    // count as a change in FormCloseQuery.
    Memo->SetModified(false);
    ResizeControls(this);
}

void TdaMemoDlg::ResizeControls(TObject*) {
    // Height kept free below the memo: two dialog frames, the caption and 53 pixels for the button
    // row.
    const int frame = 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION) + 53;
    Memo->SetBounds(6, 6, Width() - 20, Height() - frame);
    const int top = Memo->Height() + 17;
    OKBtn->SetTop(top);
    CancelBtn->SetTop(top);
    if (UserButtonPanel->Visible()) UserButtonPanel->SetTop(Memo->Top() + Memo->Height() + 2);
    const int okWidth = OKBtn->Width();
    if (Memo->ReadOnly()) {
        // When read-only, OK stands alone: right-aligned 25 pixels in when user buttons are shown,
        // otherwise centred under the memo.
        if (UserButtonPanel->Visible()) OKBtn->SetLeft(Memo->Left() + Memo->Width() - okWidth - 25);
        else OKBtn->SetLeft(Memo->Left() + Memo->Width() / 2 - okWidth / 2);
    } else {
        // When editable, Cancel sits one step of OK's width plus 20 from the memo's right and OK
        // two steps. With OK 75 wide and the memo 525, Cancel is at 430 and OK at 335.
        OKBtn->SetLeft(Memo->Width() - 2 * (okWidth + 20));
        CancelBtn->SetLeft(Memo->Width() - (okWidth + 20));
        CancelBtn->SetVisible(true);
    }
    OKBtn->SetVisible(true);
}

void TdaMemoDlg::FormCloseQuery(TObject*, bool& CanClose) {
    CanClose = true;
    // A changed text closed without OK asks first. Yes closes as Cancel and drops the text; no
    // keeps the window open.
    if (Memo->Modified() && !FOKPressed) {
        const QString warning = daGlobalIntl()->UserMessages()->MemoChangesWarning();
        if (MessageDlg(warning, mtConfirmation, mbYes | mbNo, 0) == mrYes) SetModalResult(mrCancel);
        else CanClose = false;
    }
    // Reset on every close attempt, so each later close without OK asks again.
    FOKPressed = false;
}

void TdaMemoDlg::OKBtnClick(TObject*) {
    FOKPressed = true;
    FOKConfirmed = true;
}

void TdaMemoDlg::MemoKeyDown(TObject*, unsigned short& Key, TShiftState Shift) {
    // Ctrl+Enter or F2 close with OK through OKBtnClick, so the close query sees the OK. The key
    // is zeroed so the memo does not act on it.
    if ((Key == VK_RETURN && (Shift & ssCtrl)) || Key == VK_F2) {
        SetModalResult(mrOk);
        OKBtnClick(OKBtn);
        Key = 0;
    } else if (Key == VK_ESCAPE) {
        SetModalResult(mrCancel);
        Key = 0;
    }
}

void TdaMemoDlg::KeyPress(QChar& key) {
    // The Escape character is dropped at form level; closing on Escape is done in MemoKeyDown.
    if (key.unicode() == 27) key = QChar();
    else TForm::KeyPress(key);
}

void TdaMemoDlg::UserButton1Click(TObject*) {
    if (FComponent && FComponent->OnUserButton1Click) FComponent->OnUserButton1Click(FComponent, this, Memo);
}

void TdaMemoDlg::UserButton2Click(TObject*) {
    if (FComponent && FComponent->OnUserButton2Click) FComponent->OnUserButton2Click(FComponent, this, Memo);
}

// ================================================================ running it

bool daMemoDlgExecute(TCustomForm* activeForm, TdaMemoDialog* dialog, bool canEdit) {
    // Owned by Application, but freed by the unique_ptr when this returns.
    auto window = std::make_unique<TdaMemoDlg>(Application);
    if (activeForm && activeForm->FormStyle() == TFormStyle::fsStayOnTop) window->SetFormStyle(TFormStyle::fsStayOnTop);
    // Set before showing, because FormShow and the user button clicks read the component through
    // it.
    window->FComponent = dialog;
    TField* field = nullptr;
    TDataSource* source = dialog->DataSource();
    // Text is loaded only when a source, its dataset and a field name are all given; otherwise
    // nothing is read or written back.
    if (source && source->DataSet() && !dialog->DataField().isEmpty()) {
        field = source->DataSet()->FieldByName(dialog->DataField());
        window->Memo->SetText(field->AsString());
    }
    window->Memo->SetWordWrap(dialog->MemoAttributes() & mWordWrap);
    window->SetBorderStyle((dialog->MemoAttributes() & mSizeable) ? TFormBorderStyle::bsSizeable
                                                                    : TFormBorderStyle::bsDialog);
    if (!canEdit) {
        window->CancelBtn->SetVisible(false);
        window->Memo->SetReadOnly(true);
    }
    window->FRequested = Rect(dialog->DlgLeft(), dialog->DlgTop(), dialog->DlgLeft() + dialog->DlgWidth(),
                              dialog->DlgTop() + dialog->DlgHeight());
    // A positive left or top drops centring, so FormShow's placement at the requested point holds.
    if (dialog->DlgLeft() > 0 || dialog->DlgTop() > 0) window->SetPosition(TPosition::poDefault);
    // FormShow reads these captions to decide which user buttons, and whether the panel, appear.
    window->UserButton1->SetCaption(dialog->UserButton1Caption());
    window->UserButton2->SetCaption(dialog->UserButton2Caption());
    bool ok = false;
    try {
        ok = window->ShowModal() == mrOk;
    } catch (...) {
        // Cleared before the exception goes on, so Dialog() does not point at a window about to be
        // freed.
        dialog->FDialog = nullptr;
        throw;
    }
    // OnCloseDialog runs after the window closes but before it is freed, and before any text is
    // written back.
    if (dialog->OnCloseDialog) dialog->OnCloseDialog(dialog, window.get());
    dialog->FDialog = nullptr;
    // Text goes back only on OK, in an editable window, with a field, and the dataset is put into
    // edit first.
    if (ok && canEdit && field) {
        field->DataSet()->Edit();
        field->SetAsString(window->Memo->Text());
    }
    return ok;
}

bool daGridMemoDialog(TdaDBGrid* grid, TdaMemoRequest& request) {
    // A temporary component with no owner, living only for this call.
    TdaMemoDialog dialog;
    dialog.SetDataSource(grid->DataSource());
    if (request.Field) dialog.SetDataField(request.Field->FieldName());
    dialog.SetMemoAttributes(request.Attributes);
    dialog.SetCaption(request.Caption);
    dialog.SetFont(request.Font);
    // Left -1 with the default top of 0 keeps the window at its built-in size, centred.
    dialog.SetDlgLeft(-1);
    return dialog.Execute();
}
