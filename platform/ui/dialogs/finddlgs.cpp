/*
 * Implements the find and replace dialogs' behaviour and the modeless form that shows them.
 * Execute marks a dialog open and asks the current service (an installed one, else the built-in
 * forms) to show it. The built-in service reuses the form the dialog owns or builds one with
 * CreateFindForm, and places it over the owner's window. The form's buttons copy the edits and
 * check boxes into the dialog, then call its press methods, which set one button flag and fire
 * OnFind or OnReplace. Closing the form and pressing Cancel both go through CloseDialog, which
 * acts only while the dialog is open.
 */
#include "finddlgs.h"
#include "platform/ui/stdctrls/stdctrls.h"
#include "platform/rtl/platformtexts.h"

namespace {

// The desktop's words for these dialogs, in the platform's language.
enum class TWord { Find, Replace, FindWhat, ReplaceWith, MatchCase, WholeWord, FindNext, ReplaceOne, ReplaceAll, Cancel };

QString Word(TWord w) {
    // The language is read on every call, so captions follow the platform language in force when
    // the form is built.
    const bool pt = TextLanguage() == TTextLanguage::tlPortuguese;
    switch (w) {
    case TWord::Find: return pt ? QStringLiteral("Localizar") : QStringLiteral("Find");
    case TWord::Replace: return pt ? QStringLiteral("Substituir") : QStringLiteral("Replace");
    case TWord::FindWhat: return pt ? QStringLiteral("&Localizar:") : QStringLiteral("Fi&nd what:");
    case TWord::ReplaceWith: return pt ? QStringLiteral("Substituir &por:") : QStringLiteral("Re&place with:");
    case TWord::MatchCase: return pt ? QStringLiteral("&Maiúsculas e minúsculas") : QStringLiteral("Match &case");
    case TWord::WholeWord: return pt ? QStringLiteral("Só palavras &inteiras") : QStringLiteral("Match &whole word only");
    case TWord::FindNext: return pt ? QStringLiteral("Localizar &seguinte") : QStringLiteral("&Find Next");
    case TWord::ReplaceOne: return pt ? QStringLiteral("&Substituir") : QStringLiteral("&Replace");
    case TWord::ReplaceAll: return pt ? QStringLiteral("Substituir &tudo") : QStringLiteral("Replace &All");
    // Cancel takes the platform's shared message-dialog text instead of a pair of fixed strings.
    case TWord::Cancel: return PlatformText(TPlatformText::MsgDlgCancel);
    }
    // Reached only for a value outside the enum; the caption is then an empty string.
    return {};
}

// Our own modeless forms: one per dialog, made on first use, owned by the dialog.
class TOwnFindDialogs : public IFindDialogService {
public:
    // The form is built once and reused. Its popup parent is set again on each show from the
    // dialog's current owner chain.
    void ShowDialog(TFindDialog* dialog) override {
        TForm* form = FormOf(dialog);
        if (!form) form = CreateFindForm(dialog);
        form->SetPopupParent(WindowOf(dialog));
        form->Show();
        form->SetFocus();
    }
    // Hides rather than frees, so the next ShowDialog finds the same form. Does nothing if no form
    // was ever built.
    void CloseDialog(TFindDialog* dialog) override {
        if (TForm* form = FormOf(dialog)) form->Hide();
    }

private:
    // The window of the control or form the dialog serves: the box goes with it.
    static TCustomForm* WindowOf(TFindDialog* dialog) {
        // Owners that are not controls are skipped. Only the first owner that is a control is
        // followed up its parent chain, to a form with no parent or one inside an MDI frame. If
        // that chain holds no such form, the result is nullptr and no further owners are tried.
        for (TComponent* c = dialog->Owner(); c; c = c->Owner())
            if (auto* control = dynamic_cast<TControl*>(c)) {
                for (; control; control = control->Parent())
                    if (auto* form = dynamic_cast<TCustomForm*>(control); form && (!form->Parent() || form->InMDIFrame()))
                        return form;
                return nullptr;
            }
        return nullptr;
    }
    static TForm* FormOf(TFindDialog* dialog) {
        // CreateFindForm makes the dialog the form's owner, so the form is found again as a TForm
        // among the dialog's components.
        for (int i = 0; i < dialog->ComponentCount(); ++i)
            if (auto* form = dynamic_cast<TForm*>(dialog->Components(i))) return form;
        return nullptr;
    }
};

TOwnFindDialogs OwnFindDialogs;
// Not owned; nullptr means the built-in forms are used.
IFindDialogService* InstalledFindDialogs = nullptr;

}  // namespace

IFindDialogService& FindDialogService() { return InstalledFindDialogs ? *InstalledFindDialogs : OwnFindDialogs; }
void SetFindDialogService(IFindDialogService* service) { InstalledFindDialogs = service; }

TFakeFindDialogs::~TFakeFindDialogs() {
    // Clears the slot only if this fake is the one installed, so destroying a fake that was
    // already replaced leaves the newer service in place.
    if (InstalledFindDialogs == this) InstalledFindDialogs = nullptr;
}

// ================================================================ TFindDialog

TFindDialog::TFindDialog(TComponent* owner) : TCommonDialog(owner) {}

TFindDialog::~TFindDialog() = default;

bool TFindDialog::Execute() {
    // OnShow runs before the dialog is marked open and before anything is shown. Execute always
    // returns true because the dialog is modeless.
    if (OnShow) OnShow(this);
    FOpen = true;
    FindDialogService().ShowDialog(this);
    return true;
}

void TFindDialog::CloseDialog() {
    if (!FOpen) return;
    // FOpen is cleared before the service hides the form. If hiding leads to the form's OnClose,
    // its IsOpen check then fails, so OnClose fires once.
    FOpen = false;
    FindDialogService().CloseDialog(this);
    if (OnClose) OnClose(this);
}

void TFindDialog::Press(TFindOptions flag, const TNotifyEvent& event) {
    // With empty text the options keep their old button flag and no event fires.
    if (FFindText.isEmpty()) return;
    // Clears the previous button flag, keeps every other option, and adds this button's. Example:
    // options 0x23 (frDown, frFindNext, frMatchCase) with frReplace become 0x221.
    FOptions = (FOptions & ~(frFindNext | frReplace | frReplaceAll)) | flag;
    if (event) event(this);
}

void TFindDialog::FindNextPressed() { Press(frFindNext, OnFind); }

// Both replace buttons fire OnReplace; the handler tells them apart by frReplace or frReplaceAll
// in Options.
void TReplaceDialog::ReplacePressed() { Press(frReplace, OnReplace); }
void TReplaceDialog::ReplaceAllPressed() { Press(frReplaceAll, OnReplace); }

// ================================================================ the form

TForm* CreateFindForm(TFindDialog* dialog) {
    auto* replace = dynamic_cast<TReplaceDialog*>(dialog);
    // The dialog owns the form, which is how FormOf finds it again and why it is freed with the
    // dialog.
    auto* form = new TForm(dialog);
    form->SetName(QStringLiteral("FindForm"));
    form->SetBorderStyle(TFormBorderStyle::bsDialog);
    form->SetBorderIcons(biSystemMenu);
    form->SetFormStyle(TFormStyle::fsStayOnTop);
    form->SetPosition(TPosition::poScreenCenter);
    form->SetCaption(Word(replace ? TWord::Replace : TWord::Find));
    constexpr int margin = 8, labelWidth = 110, editWidth = 190, buttonWidth = 120, row = 28;
    // Three columns with four margins: 8*4 + 110 + 190 + 120 = 452.
    form->SetClientWidth(margin * 4 + labelWidth + editWidth + buttonWidth);

    auto label = [&](const QString& caption, int top, TWinControl* focus) {
        auto* l = new TLabel(form);
        l->SetParent(form);
        l->SetCaption(caption);
        // The 13-pixel label is lowered by 4 so it sits level with the 21-pixel edit beside it.
        l->SetBounds(margin, top + 4, labelWidth, 13);
        l->SetFocusControl(focus);
    };
    auto edit = [&](const char* name, const QString& text, int top) {
        auto* e = new TEdit(form);
        e->SetName(QLatin1String(name));
        e->SetParent(form);
        e->SetBounds(margin * 2 + labelWidth, top, editWidth, 21);
        e->SetText(text);
        return e;
    };
    auto check = [&](const char* name, const QString& caption, int top, bool on, bool hidden, bool disabled) {
        auto* c = new TCheckBox(form);
        c->SetName(QLatin1String(name));
        c->SetParent(form);
        c->SetCaption(caption);
        c->SetBounds(margin, top, labelWidth + editWidth, 17);
        c->SetChecked(on);
        c->SetVisible(!hidden);
        c->SetEnabled(!disabled);
        return c;
    };
    // Buttons span 324 to 444, which leaves one margin before the 452 edge.
    const int buttonsLeft = margin * 3 + labelWidth + editWidth;
    auto button = [&](const char* name, const QString& caption, int top) {
        auto* b = new TButton(form);
        b->SetName(QLatin1String(name));
        b->SetParent(form);
        b->SetCaption(caption);
        b->SetBounds(buttonsLeft, top, buttonWidth, 23);
        return b;
    };

    int top = margin;
    // The edit is made before its label so the label can name it as its focus control.
    TEdit* findEdit = edit("FindEdit", dialog->FindText(), top);
    label(Word(TWord::FindWhat), top, findEdit);
    TEdit* replaceEdit = nullptr;
    if (replace) {
        top += row;
        replaceEdit = edit("ReplaceEdit", replace->ReplaceText(), top);
        label(Word(TWord::ReplaceWith), top, replaceEdit);
    }
    const TFindOptions o = dialog->Options();
    // The check boxes start at 44 in a find form and at 72 in a replace form.
    top += row + 8;
    // The hide and disable flags are read only here. Later shows refresh whether the boxes are
    // checked, but not whether they are visible or enabled.
    TCheckBox* matchCase = check("MatchCase", Word(TWord::MatchCase), top, o & frMatchCase, o & frHideMatchCase, o & frDisableMatchCase);
    TCheckBox* wholeWord = check("WholeWord", Word(TWord::WholeWord), top + 22, o & frWholeWord, o & frHideWholeWord,
                                 o & frDisableWholeWord);
    // The second term, 8 + 4*28 = 120, fits the four button rows of a replace form. Both layouts
    // come out at 120.
    form->SetClientHeight(std::max(top + 22 + 17 + margin, margin + 4 * 28));

    TButton* findNext = button("FindNext", Word(TWord::FindNext), margin);
    findNext->SetDefault(true);
    int buttonTop = margin + 28;
    TButton* replaceOne = nullptr;
    TButton* replaceAll = nullptr;
    if (replace) {
        replaceOne = button("Replace", Word(TWord::ReplaceOne), buttonTop);
        replaceAll = button("ReplaceAll", Word(TWord::ReplaceAll), buttonTop + 28);
        // Cancel drops two rows to sit below Replace and Replace All.
        buttonTop += 56;
    }
    TButton* cancel = button("Cancel", Word(TWord::Cancel), buttonTop);
    cancel->SetCancel(true);

    // The dialog learns what the form shows before each press.
    auto take = [=] {
        dialog->SetFindText(findEdit->Text());
        if (replace) replace->SetReplaceText(replaceEdit->Text());
        TFindOptions options = dialog->Options() & ~(frMatchCase | frWholeWord);
        if (matchCase->Checked()) options |= frMatchCase;
        if (wholeWord->Checked()) options |= frWholeWord;
        dialog->SetOptions(options);
    };
    // Press buttons are disabled while the find text is empty. Press also ignores such presses, so
    // calling the press methods directly is covered too.
    auto enable = [=](TObject*) {
        const bool any = !findEdit->Text().isEmpty();
        findNext->SetEnabled(any);
        if (replaceOne) replaceOne->SetEnabled(any);
        if (replaceAll) replaceAll->SetEnabled(any);
    };
    findEdit->OnChange = enable;
    // Run once so the buttons start in the right state for the initial text.
    enable(nullptr);
    findNext->OnClick = [=](TObject*) { take(); dialog->FindNextPressed(); };
    if (replace) {
        replaceOne->OnClick = [=](TObject*) { take(); replace->ReplacePressed(); };
        replaceAll->OnClick = [=](TObject*) { take(); replace->ReplaceAllPressed(); };
    }
    // Cancel skips take, so edits made since the last press are not copied into the dialog.
    cancel->OnClick = [=](TObject*) { dialog->CancelPressed(); };
    form->OnClose = [=](TObject*, TCloseAction& action) {
        // caHide keeps the form for the next show. The IsOpen check stops a second OnClose after
        // CloseDialog has already run.
        action = TCloseAction::caHide;
        if (dialog->IsOpen()) dialog->CloseDialog();
    };
    form->OnShow = [=](TObject*) {
        // Reloads from the dialog on every show, so values set through the setters while hidden
        // appear.
        findEdit->SetText(dialog->FindText());
        if (replace) replaceEdit->SetText(replace->ReplaceText());
        matchCase->SetChecked(dialog->Options() & frMatchCase);
        wholeWord->SetChecked(dialog->Options() & frWholeWord);
        findEdit->SelectAll();
        form->SetActiveControl(findEdit);
    };
    return form;
}
