/*
 * A modal tab-stop dialog that works on the rich edit's paragraph tab stops. ShowTabs sets the
 * captions and fills the list with the stops as text in the control's measurement unit. The user
 * then sets, clears or clears all list entries. ApplyTabs converts the list back to twips and
 * writes it as the paragraph's tab stops. daRichTabDialogExecute runs this sequence and applies
 * the list only on OK. ShowTabs must run first, because it stores the unit that SetTab and
 * ApplyTabs use.
 */
#include "darichtb.h"
#include "dataaware/daintl.h"
#include "richedit/darchdlg.h"

TdaRichTabDialog::TdaRichTabDialog(TComponent* owner) : TForm(owner) {
    SetName("daRichTabDialog");
    SetCaption("Tabs");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(TPosition::poScreenCenter);
    SetClientWidth(282);
    SetClientHeight(196);
    Font()->SetName("MS Sans Serif");
    Font()->SetHeight(-11);
    GroupBox1 = new TGroupBox(this);
    GroupBox1->SetName("GroupBox1");
    GroupBox1->SetParent(this);
    GroupBox1->SetBounds(8, 6, 170, 182);
    GroupBox1->SetCaption("&Tab Stop Position");
    Edit1 = new TEdit(this);
    Edit1->SetName("Edit1");
    Edit1->SetParent(GroupBox1);
    Edit1->SetBounds(12, 22, 146, 21);
    Edit1->SetText(QString());
    Edit1->OnKeyDown = [this](TObject* s, unsigned short& k, TShiftState sh) { Edit1KeyDown(s, k, sh); };
    // Enter in the edit sets the position instead of closing.
    Edit1->OnEnter = [this](TObject*) { OKButton->SetDefault(false); };
    // OK becomes the default button again once focus leaves the edit.
    Edit1->OnExit = [this](TObject*) { OKButton->SetDefault(true); };
    ListBox1 = new TListBox(this);
    ListBox1->SetName("ListBox1");
    ListBox1->SetParent(GroupBox1);
    ListBox1->SetBounds(12, 48, 146, 122);
    ListBox1->SetSorted(true);
    ListBox1->SetMultiSelect(true);
    auto button = [this](const char* name, const char* caption, int top, std::function<void(TObject*)> click) {
        auto* b = new TButton(this);
        b->SetName(name);
        b->SetParent(this);
        b->SetBounds(192, top, 82, 25);
        b->SetCaption(caption);
        b->OnClick = std::move(click);
        return b;
    };
    Button1 = button("Button1", "&Set", 14, [this](TObject* s) { Button1Click(s); });
    Button2 = button("Button2", "Cl&ear", 44, [this](TObject* s) { Button2Click(s); });
    Button4 = button("Button4", "Clear A&ll", 74, [this](TObject* s) { Button4Click(s); });
    OKButton = daLayoutDialogButtons(this, 1);
    OKButton->SetName("OKButton");
    OKButton->SetBounds(192, 126, 82, OKButton->Height());
    OKButton->OnClick = [this](TObject* s) { OKButtonClick(s); };
    Button3 = daLayoutDialogButtons(this, 2);
    Button3->SetName("Button3");
    Button3->SetBounds(192, 160, 82, Button3->Height());
    int order = 0;
    // Tab order follows this list, starting at 0.
    for (TWinControl* c : std::initializer_list<TWinControl*>{GroupBox1, Button1, Button2, Button4, OKButton, Button3})
        c->SetTabOrder(order++);
    OKButton->SetVisible(true);
    Button3->SetVisible(true);
    SetActiveControl(Edit1);
}

void TdaRichTabDialog::ShowTabs(TdaCustomRichEdit* richEdit) {
    const TdaRichEditTabDlg* l = daGlobalIntl()->RichEdit()->TabDialog();
    GroupBox1->SetCaption(l->TabGroupBoxCaption());
    Button1->SetCaption(l->SetTabButtonCaption());
    Button2->SetCaption(l->ClearTabButtonCaption());
    Button4->SetCaption(l->ClearAllButtonCaption());
    Edit1->SetHint(l->TabPositionEditHint());
    ListBox1->SetHint(l->ListBoxHint());
    Button1->SetHint(l->SetButtonHint());
    Button2->SetHint(l->ClearButtonHint());
    Button4->SetHint(l->ClearAllButtonHint());
    SetShowHint(richEdit->EditorOptions() & reoShowHints);

    FUnits = richEdit->MeasurementUnits();
    ListBox1->Clear();
    // Stops are compared by their displayed text, so two stops that give the same text appear
    // once.
    for (int twips : richEdit->ParaFormat().TabStops) {
        const QString shown = daTwipsToText(twips, FUnits);
        if (ListBox1->Items()->IndexOf(shown) < 0) ListBox1->Items()->Add(shown);
    }
}

void TdaRichTabDialog::ApplyTabs(TdaCustomRichEdit* richEdit) const {
    TParaFormat p;
    p.Mask = pfmTabStops;
    const TStringList* items = ListBox1->Items();
    for (int i = 0; i < items->Count(); ++i) {
        int twips = 0;
        // An entry that fails to convert is left out of the tab stops.
        if (daTextToTwips(items->Strings(i), FUnits, twips)) p.TabStops.push_back(twips);
    }
    // The control keeps the smallest when there are more than it takes.
    richEdit->SetParaFormat(p);
}

bool TdaRichTabDialog::SetTab() {
    const QString typed = Edit1->Text();
    // Invalid text leaves the edit unchanged and returns false.
    if (!daValidMeasureText(typed, FUnits, true)) return false;
    int twips = 0;
    daTextToTwips(typed, FUnits, twips);
    // The typed value is shown again in its converted form, so the duplicate check compares like
    // with like.
    const QString shown = daTwipsToText(twips, FUnits);
    if (ListBox1->Items()->IndexOf(shown) < 0) ListBox1->Items()->Add(shown);
    Edit1->SetText(QString());
    return true;
}

void TdaRichTabDialog::Button1Click(TObject*) { SetTab(); }

void TdaRichTabDialog::Button2Click(TObject*) {
    // Deleting from the end keeps the indexes of the entries not yet visited valid.
    for (int i = ListBox1->Items()->Count() - 1; i >= 0; --i)
        if (ListBox1->Selected(i)) ListBox1->Items()->Delete(i);
}

void TdaRichTabDialog::Button4Click(TObject*) { ListBox1->Clear(); }

void TdaRichTabDialog::OKButtonClick(TObject*) {
    // An empty edit, or a pending entry that is accepted, lets OK close the dialog. An invalid
    // entry keeps the dialog open with that text selected.
    if (Edit1->Text().isEmpty() || SetTab()) return;
    SetModalResult(mrNone);
    Edit1->SetFocus();
    Edit1->SelectAll();
}

void TdaRichTabDialog::Edit1KeyDown(TObject*, unsigned short& Key, TShiftState) {
    // Enter with an empty edit presses OK; otherwise it adds the typed stop. The key is consumed
    // in both cases.
    if (Key != VK_RETURN) return;
    Key = 0;
    if (Edit1->Text().isEmpty()) OKButton->Click();
    else SetTab();
}

bool daRichTabDialogExecute(TdaCustomRichEdit* richEdit) {
    auto dialog = std::make_unique<TdaRichTabDialog>(Application);
    dialog->ShowTabs(richEdit);
    // The dialog is destroyed on return; the tab stops are written only after OK.
    if (dialog->ShowModal() != mrOk) return false;
    dialog->ApplyTabs(richEdit);
    return true;
}
