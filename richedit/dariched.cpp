/*
 * Adds to the platform rich edit a popup menu whose items, captions and separators are refreshed
 * each time it opens, a wrapping find and replace, font, bullet, alignment and tab commands, and
 * margin-aware line width and printing. Print margins are converted to twips by daMeasureToTwips;
 * daPrintRect and ApplyEditWidth then turn them into a printed rectangle or a line width. The
 * data-aware subclass wires its field data link's callbacks to DataChange, EditingChange and
 * UpdateData. FMemoLoaded, FLoadingField and FLoadedText decide when the text is reloaded, when
 * typing puts the dataset into edit state, and when the control is read-only.
 */
#include "dariched.h"
#include "darchdlg.h"
#include "darich.h"
#include "darichtb.h"
#include "dataaware/dacommon.h"
#include "dataaware/daintl.h"
#include "platform/print/printers.h"
#include "platform/ui/window/beep.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/richtext/rtf.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

namespace {

// The library's own words where the labels holder has none.
const char* const kNoPrintArea = "The print margins leave no room on the page to print.";

// Every printer and screen conversion in this file goes through this constant, both from pixels to
// twips and back.
constexpr int kTwipsPerInch = 1440;

// Shortcut to the international popup captions; it is read again on each popup, so changed labels
// show the next time the menu opens.
TdaRichEditPopupMenuLabels* Labels() { return daGlobalIntl()->RichEdit()->PopupMenuLabels(); }

// The library binds the control to a grid's cell by these names.
[[maybe_unused]] const bool kPublished = [] {
    using T = TdaDBRichEdit;
    // Runs once during static initialisation, so the two names are registered before any control
    // is created.
    TPublished<T>()
        .Object<TDataSource>("DataSource", &T::DataSource, &T::SetDataSource)
        .String("DataField", &T::DataField, &T::SetDataField);
    return true;
}();

}  // namespace

// ================================================================ helpers

void TdaPrintMargins::Assign(const TPersistent* Source) {
    // Only another margins object is copied side by side; any other source is handed to the base
    // class.
    if (const auto* m = dynamic_cast<const TdaPrintMargins*>(Source)) {
        FTop = m->FTop;
        FBottom = m->FBottom;
        FLeft = m->FLeft;
        FRight = m->FRight;
        return;
    }
    TPersistent::Assign(Source);
}

// One inch is 72 points of 20 twips each. For example, 1 cm gives 1440 / 2.54 = 566.93, which
// rounds to 567.
int daMeasureToTwips(double value, TdaMeasurementUnits units) {
    double twips = value * 72 * 20;
    if (units == muCentimeters) twips /= 2.54;
    // Rounded: 0.3 in is 432 twips, though the product lands a hair below it.
    return static_cast<int>(std::lround(twips));
}

TRect daPrintRect(const TdaPrintMargins& margins, TdaMeasurementUnits units, const TdaPrintPage& page) {
    // Clamps v into [0, size], and a negative size counts as 0.
    auto within = [](int v, int size) { return std::clamp(v, 0, std::max(0, size)); };
    TRect r;
    // Left and Top are measured from the sheet edge and then shifted by the unprintable offset.
    // With a 1 in margin and a 360-twip offset, Left is 1440 - 360 = 1080.
    r.Left = within(daMeasureToTwips(margins.Left(), units) - page.OffsetLeft, page.PrintableWidth);
    // Right and Bottom count back from the paper edge. A 12240-twip sheet with a 1 in right margin
    // and no offset gives Right = 10800.
    r.Right = within(page.PaperWidth - daMeasureToTwips(margins.Right(), units) - page.OffsetLeft, page.PrintableWidth);
    r.Top = within(daMeasureToTwips(margins.Top(), units) - page.OffsetTop, page.PrintableHeight);
    r.Bottom = within(page.PaperHeight - daMeasureToTwips(margins.Bottom(), units) - page.OffsetTop, page.PrintableHeight);
    return r;
}

// The comparison is case-sensitive, so "left" is centred.
TAlignment daAlignmentFromName(const QString& name) {
    if (name == u"Left") return TAlignment::taLeftJustify;
    if (name == u"Right") return TAlignment::taRightJustify;
    return TAlignment::taCenter;
}

// Function-local static: one set of hooks is shared by every control and is created on first use.
TdaRichEditHooks& daRichEditHooks() {
    static TdaRichEditHooks hooks;
    return hooks;
}

// ================================================================ TdaCustomRichEdit

TdaCustomRichEdit::TdaCustomRichEdit(TComponent* owner)
    : TCustomRichEdit(owner), FPrintMargins(std::make_unique<TdaPrintMargins>()) {
    // Falls back to 96 when there is no Screen object. ApplyEditWidth uses this value to turn
    // twips into pixels.
    FPixelsPerInch = Screen ? Screen->PixelsPerInch() : 96;
    FFindDialog = new TFindDialog(this);
    FReplaceDialog = new TReplaceDialog(this);
    FFontDialog = new TFontDialog(this);
    // The replace dialog is handled as a find dialog here, so both share Find Next and the close
    // handler that restores the saved HideSelection.
    for (TFindDialog* d : {FFindDialog, static_cast<TFindDialog*>(FReplaceDialog)}) {
        d->OnFind = [this](TObject* s) { FindNext(static_cast<TFindDialog*>(s)); };
        d->OnClose = [this](TObject*) { SetHideSelection(FSavedHideSelection); };
    }
    FReplaceDialog->OnReplace = [this](TObject*) { Replace(FReplaceDialog); };
    MakePopupMenu();
}

TdaCustomRichEdit::~TdaCustomRichEdit() = default;

// The order of calls fixes the order of FItems, and UpdatePopupMenu's caption array must match
// that order item for item.
TMenuItem* TdaCustomRichEdit::AddItem(const QString& name, TdaRichEditPopupOption option, std::function<void()> action) {
    auto* item = new TMenuItem(FPopupMenu);
    item->SetName(name);
    item->OnClick = [action](TObject*) { action(); };
    FPopupMenu->Items()->Add(item);
    // The option bit is stored with the item so that visibility and the enable and check lookups
    // can find it again.
    FItems.emplace_back(item, option);
    return item;
}

void TdaCustomRichEdit::MakePopupMenu() {
    FPopupMenu = new TPopupMenu(this);
    FPopupMenu->SetPopupComponent(this);
    // Separators are named N1 to N4. FSeparators[s] follows group s of the groups in
    // UpdatePopupMenu.
    auto separator = [this](int n) {
        auto* line = new TMenuItem(FPopupMenu);
        line->SetName(QStringLiteral("N%1").arg(n));
        line->SetCaption(QStringLiteral("-"));
        FPopupMenu->Items()->Add(line);
        FSeparators.push_back(line);
    };
    AddItem("Edit1", rpoPopupEdit, [this] { ExecuteEditor(); });
    separator(1);
    AddItem("Cut1", rpoPopupCut, [this] { CutToClipboard(); });
    AddItem("Copy1", rpoPopupCopy, [this] { CopyToClipboard(); });
    AddItem("Paste1", rpoPopupPaste, [this] { PasteFromClipboard(); });
    separator(2);
    AddItem("Bold1", rpoPopupBold, [this] { ToggleStyle(fsBold); });
    AddItem("Italic1", rpoPopupItalic, [this] { ToggleStyle(fsItalic); });
    AddItem("Underline1", rpoPopupUnderline, [this] { ToggleStyle(fsUnderline); });
    separator(3);
    AddItem("Font1", rpoPopupFont, [this] { ExecuteFontDialog(); });
    AddItem("Bullet1", rpoPopupBullet, [this] { SetBullets(!Bullets()); });
    AddItem("Paragraph1", rpoPopupParagraph, [this] { ExecuteParagraphDialog(); });
    AddItem("Tabs1", rpoPopupTabs, [this] { ExecuteTabsDialog(); });
    separator(4);
    AddItem("Find1", rpoPopupFind, [this] { ExecuteFindDialog(); });
    AddItem("Replace1", rpoPopupReplace, [this] { ExecuteReplaceDialog(); });
    // The captions, visibility, enabled state and check marks are refreshed on every popup, not
    // once at creation.
    FPopupMenu->OnPopup = [this](TObject*) { UpdatePopupMenu(); };
}

void TdaCustomRichEdit::UpdatePopupMenu() {
    TdaRichEditPopupMenuLabels* l = Labels();
    // Thirteen captions, in the same order as the AddItem calls in MakePopupMenu.
    const QString captions[] = {l->EditCaption(), l->CutCaption(), l->CopyCaption(), l->PasteCaption(),
                                l->BoldCaption(), l->ItalicCaption(), l->UnderlineCaption(), l->FontCaption(),
                                l->BulletStyleCaption(), l->ParagraphCaption(), l->TabsCaption(),
                                l->FindCaption(), l->ReplaceCaption()};
    for (size_t i = 0; i < FItems.size(); ++i) FItems[i].first->SetCaption(captions[i]);

    // Only a text that cannot be modified loses the editing items, and for good.
    if (IsReadOnly()) FPopupOptions &= daReadOnlyPopupOptions;
    // An item shows only while its option bit is set in FPopupOptions.
    for (auto& [item, option] : FItems) item->SetVisible(FPopupOptions & option);

    // A separator shows between a visible item of the group before it and one of a later group.
    const std::vector<std::vector<TdaRichEditPopupOption>> groups = {
        {rpoPopupEdit},
        {rpoPopupCut, rpoPopupCopy, rpoPopupPaste},
        {rpoPopupBold, rpoPopupItalic, rpoPopupUnderline},
        {rpoPopupFont, rpoPopupBullet, rpoPopupParagraph, rpoPopupTabs},
        {rpoPopupFind, rpoPopupReplace},
    };
    // True when any option of the group is set, whether or not the item is enabled.
    auto any = [this](const std::vector<TdaRichEditPopupOption>& group) {
        return std::any_of(group.begin(), group.end(), [this](auto o) { return (FPopupOptions & o) != 0; });
    };
    for (size_t s = 0; s < FSeparators.size(); ++s) {
        bool later = false;
        // For example, with the read-only set (Cut, Copy, Paste, Find), separator 1 after Edit is
        // hidden, separator 2 shows because Find lies later, and separators 3 and 4 are hidden.
        for (size_t g = s + 1; g < groups.size(); ++g) later = later || any(groups[g]);
        FSeparators[s]->SetVisible(any(groups[s]) && later);
    }

    const bool selected = SelLength() > 0;
    // This is the control's actual read-only state. For the data-aware control it also covers "not
    // in edit state", unlike IsReadOnly above.
    const bool editable = !TCustomRichEdit::ReadOnly();
    auto item = [this](TdaRichEditPopupOption option) {
        for (auto& [i, o] : FItems)
            if (o == option) return i;
        return static_cast<TMenuItem*>(nullptr);
    };
    item(rpoPopupCut)->SetEnabled(selected && editable);
    item(rpoPopupCopy)->SetEnabled(selected);
    item(rpoPopupPaste)->SetEnabled(CanPaste() && editable);
    // The bits of the selection's current effects decide which style items are checked.
    const TFontStyles style = SelCharFormat().Effects;
    item(rpoPopupBold)->SetChecked(style & fsBold);
    item(rpoPopupItalic)->SetChecked(style & fsItalic);
    item(rpoPopupUnderline)->SetChecked(style & fsUnderline);
    item(rpoPopupBullet)->SetChecked(Bullets());
}

void TdaCustomRichEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomRichEdit::MouseUp(button, shift, x, y);
    // The menu opens only on right-button release, at the screen point of the click.
    if (button != TMouseButton::mbRight) return;
    const TPoint at = ClientToScreen({x, y});
    FPopupMenu->Popup(at.X, at.Y);
}

// --- formats

void TdaCustomRichEdit::ToggleStyle(TFontStyle style) {
    TCharFormat f;
    // The mask limits the change to the one effect that was asked for; any other style is treated
    // as strike-out.
    f.Mask = style == fsBold ? cfmBold : style == fsItalic ? cfmItalic : style == fsUnderline ? cfmUnderline : cfmStrikeOut;
    // XOR flips only that style's bit in the selection's current effects.
    f.Effects = SelCharFormat().Effects ^ style;
    SetSelCharFormat(f);
}

bool TdaCustomRichEdit::Bullets() const { return ParaFormat().Numbering == nsBullet; }

void TdaCustomRichEdit::SetBullets(bool on) {
    TParaFormat p;
    p.Mask = pfmNumbering;
    p.Numbering = on ? nsBullet : nsNone;
    SetParaFormat(p);
}

void TdaCustomRichEdit::SetAlignmentName(const QString& name) {
    TParaFormat p;
    p.Mask = pfmAlignment;
    p.Alignment = daAlignmentFromName(name);
    SetParaFormat(p);
}

// --- dialogs

bool TdaCustomRichEdit::ExecuteEditor() {
    // An installed hook replaces the library's editor window, and its result is passed on.
    const auto& hook = daRichEditHooks().Editor;
    return hook ? hook(this) : daRichEditFormExecute(this);
}

void TdaCustomRichEdit::ExecuteParagraphDialog() {
    const auto& hook = daRichEditHooks().Paragraph;
    // The result of either path is discarded here.
    hook ? hook(this) : daRichParagraphDialogExecute(this);
}

void TdaCustomRichEdit::ExecuteTabsDialog() {
    const auto& hook = daRichEditHooks().Tabs;
    hook ? hook(this) : daRichTabDialogExecute(this);
}

void TdaCustomRichEdit::ExecuteFontDialog() {
    const TCharFormat c = SelCharFormat();
    TFont* font = FFontDialog->Font();
    font->SetName(c.FaceName);
    // Height is in twips, so dividing by 20 gives points: 240 becomes 12 pt. The lower bound of 1
    // keeps a zero height from giving a size of 0.
    font->SetSize(std::max(1, qRound(c.Height / 20.0)));
    font->SetStyle(c.Effects);
    // A default colour is shown as the control's own font colour.
    font->SetColor(c.Color == clDefault ? Font()->Color() : c.Color);
    font->SetPitch(c.Pitch);
    // Cancelling leaves the selection's format unchanged.
    if (!FFontDialog->Execute()) return;
    TCharFormat f;
    f.Mask = cfmAll;
    f.FaceName = font->Name().left(32);
    // Only the four effect bits are written back.
    f.Effects = font->Style() & (fsBold | fsItalic | fsUnderline | fsStrikeOut);
    f.Color = font->Color();
    // Points are converted back to twips, so 12 pt becomes 240.
    f.Height = font->Size() * 20;
    f.Pitch = font->Pitch();
    SetSelCharFormat(f);
}

void TdaCustomRichEdit::OpenSearch(TFindDialog* dialog) {
    const QString selected = SelText();
    // A selection is offered as the search text only if it fits on one line; otherwise the last
    // search text is used.
    dialog->SetFindText(!selected.isEmpty() && !selected.contains(u'\r') && !selected.contains(u'\n') ? selected : FLastSearch);
    // The search wraps back to the start at most once and stops at this position, the end of the
    // selection when the dialog opened.
    FWrapLimit = SelStart() + SelLength();
    FWrapped = false;
    // Saved so the selection stays visible while the dialog has focus; the OnClose handler in the
    // constructor restores it.
    FSavedHideSelection = HideSelection();
    SetHideSelection(false);
    dialog->Execute();
}

void TdaCustomRichEdit::ExecuteFindDialog() { OpenSearch(FFindDialog); }
void TdaCustomRichEdit::ExecuteReplaceDialog() { OpenSearch(FReplaceDialog); }

void TdaCustomRichEdit::FindNext(TFindDialog* dialog) { Search(dialog, false); }
void TdaCustomRichEdit::Replace(TReplaceDialog* dialog) { Search(dialog, true); }

void TdaCustomRichEdit::Search(TFindDialog* dialog, bool replacing) {
    const QString text = dialog->FindText();
    if (text.isEmpty()) return;  // nothing to look for, and replace-all would never end
    FLastSearch = text;
    const TFindOptions o = dialog->Options();
    // Match case and whole word are passed to FindText, and the same match-case flag sets the case
    // rule for comparing the current selection.
    const TSearchTypes types = (o & frMatchCase ? stMatchCase : 0u) | (o & frWholeWord ? stWholeWord : 0u);
    const Qt::CaseSensitivity cs = o & frMatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Replace All repeats the loop until no match is left.
    const bool all = replacing && (o & frReplaceAll);
    const int length = static_cast<int>(text.size());
    for (;;) {
        // A replace press changes the selection only if it already equals the search text. The
        // first press therefore just finds, and a read-only control beeps and moves on to the next
        // match.
        if (replacing && SelText().compare(text, cs) == 0) {
            if (!TCustomRichEdit::ReadOnly()) {
                const QString with = static_cast<TReplaceDialog*>(dialog)->ReplaceText();
                SetSelText(with);
                // After the wrap, replacements lie before the limit, so the limit moves by the
                // change in length. For example, replacing "ab" by "abc" moves it right by 1.
                if (FWrapped) FWrapLimit += static_cast<int>(with.size()) - length;
            } else {
                MessageBeep(0);
            }
        }
        // The search always resumes after the current selection.
        const int from = SelStart() + SelLength();
        int found = FindText(text, from, -1, types);
        // Once wrapped, matches at or beyond the limit would be text already searched, so they
        // count as not found.
        if (found >= 0 && FWrapped && found >= FWrapLimit) found = -1;
        // A search that started at 0 has already covered the whole text, so it does not wrap. For
        // example, in "abcabc" searching "a" from 4 with limit 4 wraps, finds 0 and then 3, and
        // stops on the next press.
        if (found < 0 && !FWrapped && from >= 1) {
            found = FindText(text, 0, -1, types);
            FWrapped = true;
            if (found >= FWrapLimit) found = -1;
        }
        if (found >= 0) {
            SetSelection(found, found + length);
            // Replace All goes on with the next match and replaces it on the following pass.
            if (all) continue;
            return;
        }
        daShowMessage(daGlobalIntl()->UserMessages()->LocateNoMoreMatches(), daMsgInformation);
        // After the message the wrap starts over from the current selection, so the next press
        // searches the whole text again.
        FWrapLimit = SelStart() + SelLength();
        FWrapped = false;
        return;
    }
}

// --- printing and the line width

void TdaCustomRichEdit::SetMeasurementUnits(TdaMeasurementUnits units) {
    FMeasurementUnits = units;
    ApplyEditWidth();
}

void TdaCustomRichEdit::SetPrintMargins(const TdaPrintMargins* margins) {
    if (margins) FPrintMargins->Assign(margins);
    ApplyEditWidth();
}

void TdaCustomRichEdit::SetEditWidth(TdaRichEditWidth width) {
    FEditWidth = width;
    ApplyEditWidth();
}

void TdaCustomRichEdit::Resize() {
    TCustomRichEdit::Resize();
    ApplyEditWidth();
}

void TdaCustomRichEdit::ApplyEditWidth() {
    if (FEditWidth == rewWindowSize) {
        // The window-size mode passes 0 as the format width and never consults the printer.
        SetFormatWidth(0);
        return;
    }
    TPrinter* printer = Printer();
    // The page width is converted from printer pixels to twips in 64-bit arithmetic, so the
    // product cannot overflow int.
    const int paper = printer && printer->Resolution() > 0
                          ? static_cast<int>(static_cast<long long>(printer->PageWidth()) * kTwipsPerInch / printer->Resolution())
                          : 11906;  // A4
    // For example, the A4 default of 11906 minus two 1 in margins leaves 9026 twips.
    const int line = paper - daMeasureToTwips(FPrintMargins->Left(), FMeasurementUnits) -
                     daMeasureToTwips(FPrintMargins->Right(), FMeasurementUnits);
    // Twips are converted to screen pixels: 9026 * 96 / 1440 = 601. The lower bound of 1 covers
    // margins wider than the page.
    SetFormatWidth(std::max(1, line * FPixelsPerInch / kTwipsPerInch));
}

void TdaCustomRichEdit::Print(const QString& caption) {
    TPrinter* printer = Printer();
    // A printer reporting 0 dpi would divide by zero in both conversion lambdas below.
    const int dpi = printer->Resolution();
    auto twips = [dpi](int pixels) { return static_cast<int>(static_cast<long long>(pixels) * kTwipsPerInch / dpi); };
    // The job is drawn on the whole sheet, so nothing lies outside the printable area.
    TdaPrintPage page;
    // At 600 dpi, 4800 pixels convert to 11520 twips.
    page.PaperWidth = page.PrintableWidth = twips(printer->PageWidth());
    page.PaperHeight = page.PrintableHeight = twips(printer->PageHeight());
    // With no offsets, the margins are measured from the sheet edge. A rectangle is empty when the
    // margins meet or cross: 6 in on each side of 11520 twips gives Right 2880, which is less than
    // Left 8640.
    const TRect area = daPrintRect(*FPrintMargins, FMeasurementUnits, page);
    if (area.IsEmpty()) {
        daShowMessage(QString::fromLatin1(kNoPrintArea), daMsgError);
        return;
    }
    // The inverse of twips: converts back to printer pixels as a fractional value for painting.
    auto pixels = [dpi](int t) { return static_cast<qreal>(t) * dpi / kTwipsPerInch; };
    printer->SetTitle(caption);
    printer->BeginDoc();
    try {
        QPainter& painter = printer->Canvas()->Painter();
        // The document is paginated against the printer's own paint device and the printable
        // area's pixel size, so the page breaks follow the print resolution.
        const TRichTextPages pages(Document(), painter.device(), QSizeF(pixels(area.Width()), pixels(area.Height())));
        for (int i = 0; i < pages.Count(); ++i) {
            // Each page after the first starts a new sheet; the first uses the sheet that BeginDoc
            // opened.
            if (i > 0) printer->NewPage();
            pages.Paint(printer->Canvas()->Painter(), i, QPointF(pixels(area.Left), pixels(area.Top)));
        }
    } catch (...) {
        // A failure aborts the job before the exception is passed on, so EndDoc is reached only
        // after every page has printed.
        printer->Abort();
        throw;
    }
    printer->EndDoc();
}

// ================================================================ TdaDBRichEdit

TdaDBRichEdit::TdaDBRichEdit(TComponent* owner) : TdaCustomRichEdit(owner), FDataLink(std::make_unique<TFieldDataLink>()) {
    // Each data link event is forwarded to this control's own handlers.
    FDataLink->OnDataChange = [this](TObject*) { DataChange(); };
    FDataLink->OnEditingChange = [this](TObject*) { EditingChange(); };
    FDataLink->OnUpdateData = [this](TObject*) { UpdateData(); };
    FDataLink->OnFocusControl = [this] {
        if (!CanFocus()) return false;
        SetFocus();
        return true;
    };
    // Sets the initial read-only state; with no data source, only the link's read-only flag
    // counts.
    EditingChange();
}

// The callbacks are cleared before the source is detached, so detaching cannot run this control's
// handlers.
TdaDBRichEdit::~TdaDBRichEdit() {
    FDataLink->OnDataChange = nullptr;
    FDataLink->OnEditingChange = nullptr;
    FDataLink->OnUpdateData = nullptr;
    FDataLink->SetDataSource(nullptr);
}

// Moves the free notification from the old source to the new one, so that a destroyed source
// reaches Notification.
void TdaDBRichEdit::SetDataSource(TDataSource* source) {
    if (TDataSource* old = FDataLink->DataSource()) old->RemoveFreeNotification(this);
    FDataLink->SetDataSource(source);
    if (source) source->FreeNotification(this);
}

void TdaDBRichEdit::Notification(TComponent* component, TOperation operation) {
    TdaCustomRichEdit::Notification(component, operation);
    // A source being removed is detached from the link. The FDataLink check guards the case where
    // there is no link.
    if (operation == TOperation::opRemove && FDataLink && component == FDataLink->DataSource()) FDataLink->SetDataSource(nullptr);
}

// The link's flag is changed first so that EditingChange recalculates the control's state from it.
void TdaDBRichEdit::SetReadOnly(bool on) {
    FDataLink->SetReadOnly(on);
    EditingChange();
}

// Turning AutoDisplay on loads the blob text at once; turning it off leaves the shown text as it
// is.
void TdaDBRichEdit::SetAutoDisplay(bool on) {
    if (FAutoDisplay == on) return;
    FAutoDisplay = on;
    if (on) LoadMemo();
}

void TdaDBRichEdit::LoadFromField() {
    TField* field = FDataLink->Field();
    if (!field) return;
    // While this flag is set, Change does not report edits to the link. The flag is cleared on
    // failure too, before the exception goes on.
    FLoadingField = true;
    try {
        LoadFromText(field->AsString());
    } catch (...) {
        FLoadingField = false;
        throw;
    }
    FLoadingField = false;
}

void TdaDBRichEdit::SaveToField() {
    if (TField* field = FDataLink->Field()) field->SetAsString(SaveToText());
}

void TdaDBRichEdit::LoadMemo() {
    TField* field = FDataLink->Field();
    // Only a blob field is loaded, and only once until DataChange clears FMemoLoaded.
    if (FMemoLoaded || !field || !field->IsBlob()) return;
    try {
        LoadFromField();
        // The loaded text is remembered so that DataChange can tell later whether the field really
        // changed.
        FLoadedText = field->AsString();
        FMemoLoaded = true;
    } catch (const Exception& e) {
        // A damaged text is shown as its error, in place of the text.
        FLoadingField = true;
        // FMemoLoaded stays false here, so the control remains read-only and pressing Enter in
        // KeyPress tries the load again.
        SetText(QStringLiteral("(%1)").arg(e.Message()));
        FLoadingField = false;
    }
    EditingChange();
}

// FLoadingField keeps every SetText below from marking the record modified.
void TdaDBRichEdit::DataChange() {
    TField* field = FDataLink->Field();
    FLoadingField = true;
    if (field) {
        if (field->IsBlob()) {
            // A blob is shown when AutoDisplay is on, or when a loaded text is being edited.
            // Otherwise only the field's label is shown in parentheses.
            if (FAutoDisplay || (FDataLink->Editing() && FMemoLoaded)) {
                // The same text, untouched here, stays as it is, caret and all (the record
                // only went into edit state); a changed one is loaded again.
                FLoadingField = false;
                // A reload is forced when the text was never loaded, was edited here, or differs
                // from the last loaded or saved text.
                if (!FMemoLoaded || Modified() || field->AsString() != FLoadedText) {
                    FMemoLoaded = false;
                    LoadMemo();
                }
            } else {
                SetText(QStringLiteral("(%1)").arg(field->DisplayLabel()));
                FMemoLoaded = false;
            }
        } else {
            // While the control is focused and the field is editable, the field's edit text is
            // shown; otherwise its display text.
            SetText(FFocused && FDataLink->CanModify() ? field->Text() : field->DisplayText());
            FMemoLoaded = true;
        }
    } else {
        SetText(QString());
        FMemoLoaded = false;
    }
    FLoadingField = false;
    EditingChange();
}

void TdaDBRichEdit::EditingChange() {
    // The control is read-only when the link is, or when it is bound and not both in edit state
    // and loaded. An unloaded blob therefore stays locked even in edit state.
    TCustomRichEdit::SetReadOnly(FDataLink->ReadOnly() || (Bound() && !(FDataLink->Editing() && FMemoLoaded)));
}

void TdaDBRichEdit::UpdateData() {
    TField* field = FDataLink->Field();
    if (!field) return;
    if (field->IsBlob()) {
        SaveToField();
        FLoadedText = field->AsString();
        // FLoadedText and the cleared Modified flag let the DataChange after the post keep the
        // same text and caret.
        SetModified(false);
    } else {
        // A field that is not a blob receives the control's plain text through its text
        // conversion.
        field->SetText(Text());
    }
}

void TdaDBRichEdit::Change() {
    // Changes made while loading are ignored, so only user edits mark the link modified.
    if (!FLoadingField) FDataLink->Modified_();
    TdaCustomRichEdit::Change();
}

void TdaDBRichEdit::KeyDown(unsigned short& key, TShiftState shift) {
    TdaCustomRichEdit::KeyDown(key, shift);
    // F2 opens the editor only when the Edit item is enabled in PopupOptions, and the key is
    // consumed.
    if (key == VK_F2 && (PopupOptions() & rpoPopupEdit)) {
        ExecuteEditor();
        key = 0;
        return;
    }
    // Until the text is loaded, no key puts the dataset into edit state; the keys checked below
    // are delete, backspace, Shift+Insert, Ctrl+V and Ctrl+X.
    if (!FMemoLoaded) return;
    const bool ctrl = shift & ssCtrl;
    if (key == VK_DELETE || key == VK_BACK || (key == VK_INSERT && (shift & ssShift)) || (ctrl && (key == 'V' || key == 'X')))
        FDataLink->Edit();
}

void TdaDBRichEdit::KeyPress(QChar& key) {
    TdaCustomRichEdit::KeyPress(key);
    // An unbound control edits its own text, so none of the data link rules below apply.
    if (key.isNull() || !Bound()) return;
    const char16_t c = key.unicode();
    // With an unloaded memo, Enter loads it and every character is swallowed.
    if (!FMemoLoaded) {
        if (c == u'\r') LoadMemo();
        key = QChar();
        return;
    }
    TField* field = FDataLink->Field();
    // A printable character the field rejects is refused with a beep.
    if (c >= 32 && field && !field->IsValidChar(key)) {
        MessageBeep(0);
        key = QChar();
        return;
    }
    switch (c) {
    // Backspace, tab, line feed, carriage return, and the ASCII control codes of Ctrl+V and Ctrl+X
    // all start editing.
    case 8: case 9: case 10: case 13: case 22: case 24: FDataLink->Edit(); break;
    // Escape discards the record's pending changes through the link, and the key is consumed.
    case 27: FDataLink->Reset(); key = QChar(); break;
    default:
        if (c >= 32) FDataLink->Edit();
    }
}

void TdaDBRichEdit::Dispatch(TMessage& m) {
    switch (m.Msg) {
    case CM_ENTER:
        FFocused = true;
        // Gaining focus reloads a field that is not a blob, so it switches to its edit text.
        if (FDataLink->Field() && !FDataLink->Field()->IsBlob()) DataChange();
        break;
    case CM_EXIT:
        // Leaving the control first writes its text to the record.
        try {
            FDataLink->UpdateRecord();
        } catch (...) {
            // If writing fails, focus is put back and the error goes on, so FFocused stays true.
            SetFocus();
            throw;
        }
        FFocused = false;
        if (FDataLink->Field() && !FDataLink->Field()->IsBlob()) DataChange();
        break;
    case WM_CUT:
    case WM_PASTE:
        if (FMemoLoaded) FDataLink->Edit();
        break;
    default:
        break;
    }
    // Every message, handled here or not, also reaches the base class, unless CM_EXIT threw first.
    TdaCustomRichEdit::Dispatch(m);
}
