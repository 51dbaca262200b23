/*
 * Converts between measurement text and twips and runs the paragraph dialog.
 * daRichParagraphDialogExecute builds the dialog, ShowFormat fills it from the control's paragraph
 * format and units, ShowModal runs it while OKBtnClick holds it open as long as an indent text is
 * invalid, and ApplyFormat writes the fields back as one paragraph format. FUnits is set in
 * ShowFormat and read by OKBtnClick and ApplyFormat, so ShowFormat must run before the dialog is
 * shown.
 */
#include "darchdlg.h"
#include "dataaware/daintl.h"
#include "platform/rtl/sysutils.h"

#include <cmath>

// ================================================================ measurements

bool daTextToTwips(const QString& text, TdaMeasurementUnits units, int& twips) {
    // Outer spaces are trimmed first so that a sign typed at the very end is found by the suffix
    // tests below.
    QString number = text.trimmed();
    // The dialogs show the units' sign after the number; what they show must read back.
    if (units == muCentimeters) {
        // In centimetres only "cm" is stripped, in any case; an inch sign is left in place, so
        // "1''" fails to parse in centimetre mode. Inches accept either "''" or '"'.
        if (number.endsWith(u"cm", Qt::CaseInsensitive)) number.chop(2);
    } else if (number.endsWith(u"''")) {
        number.chop(2);
    } else if (number.endsWith(u'"')) {
        number.chop(1);
    }
    // Trimmed again because the shown form puts a space before " cm", which must not reach the
    // number parser.
    number = number.trimmed();
    double value = 0;
    // Empty text, unparsable text, infinities and NaN all return false here, and twips is then
    // left untouched.
    if (number.isEmpty() || !TryStrToFloat(number, value) || !std::isfinite(value)) return false;
    // Far beyond any page: refused by the range check, never overflowing the conversion.
    if (std::abs(value) > 1e6) value = std::copysign(1e6, value);
    twips = daMeasureToTwips(value, units);
    return true;
}

// Parses, then checks an inclusive range of plus or minus daMaxMeasureTwips; with tabPosition a
// negative value fails even inside that range.
bool daValidMeasureText(const QString& text, TdaMeasurementUnits units, bool tabPosition) {
    int twips = 0;
    if (!daTextToTwips(text, units, twips)) return false;
    if (tabPosition && twips < 0) return false;
    return twips >= -daMaxMeasureTwips && twips <= daMaxMeasureTwips;
}

// Divides by 1440 twips per inch, multiplies by 2.54 for centimetres, and rounds to hundredths:
// 720 twips give 0.5 inches or 1.27 cm, and 1000 twips give 0.69 inches (0.6944) or 1.76 cm
// (1.7639).
double daTwipsToMeasure(int twips, TdaMeasurementUnits units) {
    double value = twips / 1440.0;
    if (units == muCentimeters) value *= 2.54;
    return std::round(value * 100) / 100;
}

QString daTwipsToText(int twips, TdaMeasurementUnits units) {
    // Centimetres carry " cm" with a space and inches "''" with none; daTextToTwips strips both,
    // so the shown text reads back.
    return FloatToStr(daTwipsToMeasure(twips, units)) + (units == muCentimeters ? QStringLiteral(" cm") : QStringLiteral("''"));
}

// ================================================================ the dialog

namespace {

// Labels get a fixed 70 by 13 size; ShowFormat later replaces the caption with the localized one.
TLabel* NewLabel(TForm* form, TWinControl* parent, const char* name, const QString& caption, int left, int top) {
    auto* label = new TLabel(form);
    label->SetName(name);
    label->SetParent(parent);
    label->SetBounds(left, top, 70, 13);
    label->SetCaption(caption);
    return label;
}

// Each edit starts empty at a height of 21; ShowFormat fills in the text.
TEdit* NewEdit(TForm* form, TWinControl* parent, const char* name, int left, int top, int width) {
    auto* edit = new TEdit(form);
    edit->SetName(name);
    edit->SetParent(parent);
    edit->SetBounds(left, top, width, 21);
    edit->SetText(QString());
    return edit;
}

}  // namespace

TdaRichParagraphDialog::TdaRichParagraphDialog(TComponent* owner) : TForm(owner) {
    SetName("daRichParagraphDialog");
    SetCaption("Paragraph");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(TPosition::poScreenCenter);
    SetClientWidth(300);
    SetClientHeight(160);
    Font()->SetName("MS Sans Serif");
    Font()->SetHeight(-11);
    GroupBox1 = new TGroupBox(this);
    GroupBox1->SetName("GroupBox1");
    GroupBox1->SetParent(this);
    GroupBox1->SetBounds(8, 6, 190, 108);
    GroupBox1->SetCaption("Indentation");
    LeftLabel = NewLabel(this, GroupBox1, "LeftLabel", "Left:", 12, 24);
    LeftEdit = NewEdit(this, GroupBox1, "LeftEdit", 92, 20, 86);
    RightLabel = NewLabel(this, GroupBox1, "RightLabel", "Right:", 12, 52);
    RightEdit = NewEdit(this, GroupBox1, "RightEdit", 92, 48, 86);
    FirstLineLabel = NewLabel(this, GroupBox1, "FirstLineLabel", "First line:", 12, 80);
    FirstLineEdit = NewEdit(this, GroupBox1, "FirstLineEdit", 92, 76, 86);
    // Linking each label to its edit makes the label's accelerator move the focus to that edit.
    for (auto [label, edit] : {std::pair{LeftLabel, LeftEdit}, {RightLabel, RightEdit}, {FirstLineLabel, FirstLineEdit}})
        label->SetFocusControl(edit);
    AlignmentLabel = NewLabel(this, this, "AlignmentLabel", "Alignment", 20, 128);
    AlignmentCombo = new TdaDBComboBox(this);
    AlignmentCombo->SetName("AlignmentCombo");
    AlignmentCombo->SetParent(this);
    AlignmentCombo->SetBounds(100, 124, 98, 21);
    // A drop-down list takes only listed items, so ApplyFormat compares against one of three
    // captions; left unsorted, left, centre and right keep indices 0, 1 and 2, which the index
    // mapping in ShowFormat relies on.
    AlignmentCombo->SetStyle(csDropDownList);
    AlignmentCombo->SetSorted(false);
    AlignmentLabel->SetFocusControl(AlignmentCombo);
    // The buttons come back already sized; only their position is set here, and their own width
    // and height are kept.
    OKBtn = daLayoutDialogButtons(this, 1);
    OKBtn->SetName("OKBtn");
    OKBtn->SetBounds(212, 12, OKBtn->Width(), OKBtn->Height());
    OKBtn->OnClick = [this](TObject* s) { OKBtnClick(s); };
    CancelBtn = daLayoutDialogButtons(this, 2);
    CancelBtn->SetName("CancelBtn");
    CancelBtn->SetBounds(212, 46, CancelBtn->Width(), CancelBtn->Height());
    int order = 0;
    // Tab order counts within each parent, so the form's controls and the three edits inside the
    // group box each number from 0.
    for (TWinControl* c : std::initializer_list<TWinControl*>{GroupBox1, AlignmentCombo, OKBtn, CancelBtn}) c->SetTabOrder(order++);
    order = 0;
    for (TEdit* e : {LeftEdit, RightEdit, FirstLineEdit}) e->SetTabOrder(order++);
    OKBtn->SetVisible(true);
    CancelBtn->SetVisible(true);
    SetActiveControl(LeftEdit);
}

// Captions and hints are read from the global localization on every show, before the fields are
// filled from the control's current paragraph format.
void TdaRichParagraphDialog::ShowFormat(TdaCustomRichEdit* richEdit) {
    const TdaRichEditParagraphDlg* l = daGlobalIntl()->RichEdit()->ParagraphDialog();
    LeftLabel->SetCaption(l->LeftEditCaption());
    RightLabel->SetCaption(l->RightEditCaption());
    FirstLineLabel->SetCaption(l->FirstLineEditCaption());
    AlignmentLabel->SetCaption(l->AlignmentCaption());
    LeftEdit->SetHint(l->LeftEditHint());
    RightEdit->SetHint(l->RightEditHint());
    FirstLineEdit->SetHint(l->FirstLineEditHint());
    AlignmentCombo->SetHint(l->AlignmentHint());
    // Hints appear only when the control's editor options include reoShowHints.
    SetShowHint(richEdit->EditorOptions() & reoShowHints);

    // FUnits is set before the edits are filled so that the texts and the later validation and
    // conversion all use the same units.
    FUnits = richEdit->MeasurementUnits();
    const TParaFormat p = richEdit->ParaFormat();
    LeftEdit->SetText(daTwipsToText(p.LeftIndent, FUnits));
    RightEdit->SetText(daTwipsToText(p.RightIndent, FUnits));
    FirstLineEdit->SetText(daTwipsToText(p.FirstIndent, FUnits));
    TStringList* items = AlignmentCombo->Items();
    items->Clear();
    items->Add(l->AlignLeft());
    items->Add(l->AlignCenter());
    items->Add(l->AlignRight());
    AlignmentCombo->FillList();
    // Left maps to 0 and right to 2; any other alignment selects the centre item at 1.
    const int index = p.Alignment == TAlignment::taLeftJustify ? 0 : p.Alignment == TAlignment::taRightJustify ? 2 : 1;
    AlignmentCombo->SetItemIndex(index);
}

// The mask names all four properties, so every selected paragraph takes all of the dialog's
// values, including ones the user left as shown.
void TdaRichParagraphDialog::ApplyFormat(TdaCustomRichEdit* richEdit) const {
    const TdaRichEditParagraphDlg* l = daGlobalIntl()->RichEdit()->ParagraphDialog();
    TParaFormat p;
    p.Mask = pfmLeftIndent | pfmRightIndent | pfmFirstIndent | pfmAlignment;
    // The results are not checked here: ApplyFormat runs only after ShowModal returns mrOk, and
    // OKBtnClick keeps the dialog open while any of the three texts fails daValidMeasureText.
    daTextToTwips(LeftEdit->Text(), FUnits, p.LeftIndent);
    daTextToTwips(RightEdit->Text(), FUnits, p.RightIndent);
    daTextToTwips(FirstLineEdit->Text(), FUnits, p.FirstIndent);
    const QString alignment = AlignmentCombo->Text();
    // Matching is by caption, so an empty or unmatched combo text maps to centre.
    p.Alignment = alignment == l->AlignLeft()    ? TAlignment::taLeftJustify
                  : alignment == l->AlignRight() ? TAlignment::taRightJustify
                                                 : TAlignment::taCenter;
    richEdit->SetParaFormat(p);
}

// Tests left, right and first-line in that order; the first invalid text gets the focus with its
// text selected, and the modal result is reset to mrNone so this OK press does not close the
// dialog. Because tabPosition is false, negative indents within range are accepted.
void TdaRichParagraphDialog::OKBtnClick(TObject*) {
    for (TEdit* edit : {LeftEdit, RightEdit, FirstLineEdit}) {
        if (daValidMeasureText(edit->Text(), FUnits, false)) continue;
        SetModalResult(mrNone);
        edit->SetFocus();
        edit->SelectAll();
        return;
    }
}

// The unique_ptr deletes the dialog on every return; the control changes only when the dialog
// closed with mrOk.
bool daRichParagraphDialogExecute(TdaCustomRichEdit* richEdit) {
    auto dialog = std::make_unique<TdaRichParagraphDialog>(Application);
    dialog->ShowFormat(richEdit);
    if (dialog->ShowModal() != mrOk) return false;
    dialog->ApplyFormat(richEdit);
    return true;
}
