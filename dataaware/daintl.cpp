/*
 * Provides the library's texts and the global holder they are read from. Each label group
 * publishes a static table of its texts (name, reader and writer). CopyTexts walks that table to
 * copy one group into another, and PublishTexts walks it to register each text as a string
 * property. A TdaIntl fills its groups with the English defaults on construction. Once Connected,
 * either when set or on Loaded, it copies its texts and settings into the global holder, keeping a
 * few of the global's own values. daGlobalIntl hands out the global holder, or a fallback holder
 * once the global is gone.
 */
#include "dataaware/daintl.h"

#include "platform/rtl/typinfo.h"

#include <algorithm>
#include <initializer_list>

// ---- Texts by name, in published order -------------------------------------------------------

#define DA_TEXT(Name) TdaIntlText<G>{QStringLiteral(#Name), &G::Name, &G::Set##Name}

// Builds the group's table on the first call and returns the same vector after that, since a
// function-local static is initialized only once. Both CopyTexts and PublishTexts go through this
// table, so a text left off it is neither copied into the global holder nor published as a
// property. Each entry's name is the DA_TEXT argument spelled exactly, and that spelling is what
// Keep lists in CopyToGlobal must match.
const std::vector<TdaIntlText<TdaSearchDialogIntl>>& TdaSearchDialogIntl::Texts() {
    using G = TdaSearchDialogIntl;
    static const std::vector<TdaIntlText<G>> texts = {
        DA_TEXT(SearchCharLabel),
        DA_TEXT(SearchCharShortLabel),
        DA_TEXT(SearchByLabel),
        DA_TEXT(StatusRecLabel),
        DA_TEXT(StatusOfLabel),
        DA_TEXT(SearchCharHint),
        DA_TEXT(SearchByHint),
    };
    return texts;
}

// Holds its own FieldValueLabel and match labels, separate from the like-named texts of the filter
// group, so copying one group never touches the other.
const std::vector<TdaIntlText<TdaLocateDialogIntl>>& TdaLocateDialogIntl::Texts() {
    using G = TdaLocateDialogIntl;
    static const std::vector<TdaIntlText<G>> texts = {
        DA_TEXT(FieldValueLabel),
        DA_TEXT(SearchTypeLabel),
        DA_TEXT(CaseSensitiveLabel),
        DA_TEXT(MatchExactLabel),
        DA_TEXT(MatchStartLabel),
        DA_TEXT(MatchAnyLabel),
        DA_TEXT(FieldsLabel),
        DA_TEXT(BtnFirst),
        DA_TEXT(BtnNext),
        DA_TEXT(BtnCancel),
        DA_TEXT(FieldValueHint),
        DA_TEXT(CaseSensitiveHint),
        DA_TEXT(MatchExactHint),
        DA_TEXT(MatchStartHint),
        DA_TEXT(MatchAnyHint),
        DA_TEXT(BtnFirstHint),
        DA_TEXT(BtnNextHint),
        DA_TEXT(FieldNameHint),
    };
    return texts;
}

// The three entries that CopyToGlobal keeps (NonMatchingLabel, NonMatchingHint,
// ViewSummaryNotText) are listed here too, so they are still published and still copied by
// PublishGroup's setter.
const std::vector<TdaIntlText<TdaFilterDialogIntl>>& TdaFilterDialogIntl::Texts() {
    using G = TdaFilterDialogIntl;
    static const std::vector<TdaIntlText<G>> texts = {
        DA_TEXT(BtnViewSummary),
        DA_TEXT(BtnViewSummaryHint),
        DA_TEXT(BtnNewSearch),
        DA_TEXT(BtnNewSearchHint),
        DA_TEXT(FieldOrderLabel),
        DA_TEXT(FieldOrderHint),
        DA_TEXT(AlphabeticLabel),
        DA_TEXT(LogicalLabel),
        DA_TEXT(AllFieldsLabel),
        DA_TEXT(SearchedFieldsLabel),
        DA_TEXT(StartingRangeLabel),
        DA_TEXT(EndingRangeLabel),
        DA_TEXT(StartingRangeHint),
        DA_TEXT(EndingRangeHint),
        DA_TEXT(BtnClearMin),
        DA_TEXT(BtnClearMax),
        DA_TEXT(BtnClearFilterValue),
        DA_TEXT(BtnClearMinHint),
        DA_TEXT(BtnClearMaxHint),
        DA_TEXT(BtnClearFilterValueHint),
        DA_TEXT(ByValueLabel),
        DA_TEXT(ByRangeLabel),
        DA_TEXT(FieldValueLabel),
        DA_TEXT(FieldValueHint),
        DA_TEXT(SearchTypeLabel),
        DA_TEXT(SearchTypeHint),
        DA_TEXT(MatchExactLabel),
        DA_TEXT(MatchStartLabel),
        DA_TEXT(MatchAnyLabel),
        DA_TEXT(CaseSensitiveLabel),
        DA_TEXT(CaseSensitiveHint),
        DA_TEXT(NonMatchingLabel),
        DA_TEXT(NonMatchingHint),
        DA_TEXT(SummaryFieldLabel),
        DA_TEXT(SummarySearchLabel),
        DA_TEXT(SummaryValueLabel),
        DA_TEXT(FieldsLabel),
        DA_TEXT(ValueRangeTabHint),
        DA_TEXT(AllSearchedTabHint),
        DA_TEXT(ViewSummaryNotText),
    };
    return texts;
}

// Lists only the editor's own hints and lock-key captions, not its four sub-groups. Copying this
// table therefore never reaches the menus or dialogs, which is why SetDefaultTexts and
// CopyToGlobal handle each sub-group on its own.
const std::vector<TdaIntlText<TdaDBRichEditIntl>>& TdaDBRichEditIntl::Texts() {
    using G = TdaDBRichEditIntl;
    static const std::vector<TdaIntlText<G>> texts = {
        DA_TEXT(FontNameComboHint),
        DA_TEXT(FontSizeComboHint),
        DA_TEXT(NewButtonHint),
        DA_TEXT(LoadButtonHint),
        DA_TEXT(SaveAsButtonHint),
        DA_TEXT(PrintButtonHint),
        DA_TEXT(FindButtonHint),
        DA_TEXT(CutButtonHint),
        DA_TEXT(CopyButtonHint),
        DA_TEXT(UndoButtonHint),
        DA_TEXT(PasteButtonHint),
        DA_TEXT(BoldButtonHint),
        DA_TEXT(UnderlineButtonHint),
        DA_TEXT(ItalicButtonHint),
        DA_TEXT(LeftButtonHint),
        DA_TEXT(CenterButtonHint),
        DA_TEXT(RightButtonHint),
        DA_TEXT(BulletButtonHint),
        DA_TEXT(SaveExitHint),
        DA_TEXT(PageSetupHint),
        DA_TEXT(ExitHint),
        DA_TEXT(ClearHint),
        DA_TEXT(SelectAllHint),
        DA_TEXT(FindNextHint),
        DA_TEXT(ReplaceHint),
        DA_TEXT(ToolbarHint),
        DA_TEXT(FormatBarHint),
        DA_TEXT(ViewStatusBarHint),
        DA_TEXT(OptionsHint),
        DA_TEXT(FontHint),
        DA_TEXT(ParagraphHint),
        DA_TEXT(TabsHint),
        DA_TEXT(CAPLockCaption),
        DA_TEXT(NUMLockCaption),
    };
    return texts;
}

// The menu bar's captions. The popup group below has captions with the same names, but it is a
// separate object with its own values.
const std::vector<TdaIntlText<TdaRichEditMenuLabels>>& TdaRichEditMenuLabels::Texts() {
    using G = TdaRichEditMenuLabels;
    static const std::vector<TdaIntlText<G>> texts = {
        DA_TEXT(FileCaption),
        DA_TEXT(LoadCaption),
        DA_TEXT(SaveAsCaption),
        DA_TEXT(SaveExitCaption),
        DA_TEXT(PrintCaption),
        DA_TEXT(PageSetupCaption),
        DA_TEXT(ExitCaption),
        DA_TEXT(EditCaption),
        DA_TEXT(UndoCaption),
        DA_TEXT(CutCaption),
        DA_TEXT(CopyCaption),
        DA_TEXT(PasteCaption),
        DA_TEXT(ClearCaption),
        DA_TEXT(SelectallCaption),
        DA_TEXT(FindCaption),
        DA_TEXT(FindNextCaption),
        DA_TEXT(ReplaceCaption),
        DA_TEXT(ViewCaption),
        DA_TEXT(ToolbarCaption),
        DA_TEXT(FormatBarCaption),
        DA_TEXT(ViewStatusBarCaption),
        DA_TEXT(OptionsCaption),
        DA_TEXT(FormatCaption),
        DA_TEXT(FontCaption),
        DA_TEXT(BulletStyleCaption),
        DA_TEXT(ParagraphCaption),
        DA_TEXT(TabsCaption),
        DA_TEXT(HelpCaption),
    };
    return texts;
}

// BoldCaption, ItalicCaption and UnderlineCaption exist only in this group. They are the popup
// texts that CopyToGlobal leaves at the global's values.
const std::vector<TdaIntlText<TdaRichEditPopupMenuLabels>>& TdaRichEditPopupMenuLabels::Texts() {
    using G = TdaRichEditPopupMenuLabels;
    static const std::vector<TdaIntlText<G>> texts = {
        DA_TEXT(EditCaption),
        DA_TEXT(CutCaption),
        DA_TEXT(CopyCaption),
        DA_TEXT(PasteCaption),
        DA_TEXT(FontCaption),
        DA_TEXT(BulletStyleCaption),
        DA_TEXT(BoldCaption),
        DA_TEXT(ItalicCaption),
        DA_TEXT(UnderlineCaption),
        DA_TEXT(ParagraphCaption),
        DA_TEXT(TabsCaption),
        DA_TEXT(FindCaption),
        DA_TEXT(ReplaceCaption),
    };
    return texts;
}

// The paragraph dialog's texts, filled in and copied as a sub-group of the rich-edit group.
const std::vector<TdaIntlText<TdaRichEditParagraphDlg>>& TdaRichEditParagraphDlg::Texts() {
    using G = TdaRichEditParagraphDlg;
    static const std::vector<TdaIntlText<G>> texts = {
        DA_TEXT(LeftEditHint),
        DA_TEXT(RightEditHint),
        DA_TEXT(FirstLineEditHint),
        DA_TEXT(AlignmentHint),
        DA_TEXT(LeftEditCaption),
        DA_TEXT(RightEditCaption),
        DA_TEXT(FirstLineEditCaption),
        DA_TEXT(AlignmentCaption),
        DA_TEXT(AlignLeft),
        DA_TEXT(AlignRight),
        DA_TEXT(AlignCenter),
    };
    return texts;
}

// The tab dialog's texts, also reached only through the rich-edit group's TabDialog().
const std::vector<TdaIntlText<TdaRichEditTabDlg>>& TdaRichEditTabDlg::Texts() {
    using G = TdaRichEditTabDlg;
    static const std::vector<TdaIntlText<G>> texts = {
        DA_TEXT(TabGroupBoxCaption),
        DA_TEXT(SetTabButtonCaption),
        DA_TEXT(ClearTabButtonCaption),
        DA_TEXT(ClearAllButtonCaption),
        DA_TEXT(TabPositionEditHint),
        DA_TEXT(ListBoxHint),
        DA_TEXT(SetButtonHint),
        DA_TEXT(ClearButtonHint),
        DA_TEXT(ClearAllButtonHint),
    };
    return texts;
}

// The property name daDBGridDiscardChanges begins in lower case, so its writer is
// SetdaDBGridDiscardChanges, and any Keep entry must use that exact name.
const std::vector<TdaIntlText<TdaUserMessagesIntl>>& TdaUserMessagesIntl::Texts() {
    using G = TdaUserMessagesIntl;
    static const std::vector<TdaIntlText<G>> texts = {
        DA_TEXT(daDBGridDiscardChanges),
        DA_TEXT(PictureValidateError),
        DA_TEXT(LocateNoMatches),
        DA_TEXT(LocateNoMoreMatches),
        DA_TEXT(MemoChangesWarning),
        DA_TEXT(RichEditExitWarning),
        DA_TEXT(RichEditClearWarning),
        DA_TEXT(FilterDlgNoCriteria),
        DA_TEXT(RecordViewExitWarning),
    };
    return texts;
}

#undef DA_TEXT

// ---- English defaults ----------------------------------------------------------------------

namespace {

// Fills a group with its English defaults through the generated setters. An ampersand in a caption
// marks the following letter as the keyboard accelerator.
void SetEnglishTexts(TdaSearchDialogIntl& G) {
    G.SetSearchCharLabel(QStringLiteral("&Search Characters"));
    G.SetSearchCharShortLabel(QStringLiteral("&Search Char"));
    G.SetSearchByLabel(QStringLiteral("Search &By"));
    G.SetStatusRecLabel(QStringLiteral("Rec #"));
    G.SetStatusOfLabel(QStringLiteral("of"));
    G.SetSearchCharHint(QStringLiteral("Enter characters for incremental search"));
    G.SetSearchByHint(QStringLiteral("Incremental searching and sorting order"));
}

// The locate dialog's defaults. Its Cancel button text is separate from TdaIntl's
// BtnCancelCaption, which daLayoutDialogButtons uses.
void SetEnglishTexts(TdaLocateDialogIntl& G) {
    G.SetFieldValueLabel(QStringLiteral("Field &Value"));
    G.SetSearchTypeLabel(QStringLiteral("&Search Type"));
    G.SetCaseSensitiveLabel(QStringLiteral("&Case-sensitive"));
    G.SetMatchExactLabel(QStringLiteral("&Exact Match"));
    G.SetMatchStartLabel(QStringLiteral("&Partial Match at Beginning"));
    G.SetMatchAnyLabel(QStringLiteral("Partial Match &Anywhere"));
    G.SetFieldsLabel(QStringLiteral("&Fields"));
    G.SetBtnFirst(QStringLiteral("Fi&rst"));
    G.SetBtnNext(QStringLiteral("&Next"));
    G.SetBtnCancel(QStringLiteral("Cancel"));
    G.SetFieldValueHint(QStringLiteral("Enter field's search value"));
    G.SetCaseSensitiveHint(QStringLiteral("Searching is case-sensitive"));
    G.SetMatchExactHint(QStringLiteral("Match occurs only if there is an exact match"));
    G.SetMatchStartHint(QStringLiteral("Match occurs if the start of the field's value matches"));
    G.SetMatchAnyHint(QStringLiteral("Match occurs if any part of the field matches"));
    G.SetBtnFirstHint(QStringLiteral("Find first match"));
    G.SetBtnNextHint(QStringLiteral("Find next match from current record"));
    G.SetFieldNameHint(QStringLiteral("Select the field to search on"));
}

// Some filter labels repeat the locate dialog's wording but are written to this group's own
// fields, with some accelerators in different places (for example "Partial Match Any&where").
void SetEnglishTexts(TdaFilterDialogIntl& G) {
    G.SetBtnViewSummary(QStringLiteral("View Su&mmary"));
    G.SetBtnViewSummaryHint(QStringLiteral("View summary of current search criteria"));
    G.SetBtnNewSearch(QStringLiteral("&New Search"));
    G.SetBtnNewSearchHint(QStringLiteral("Start a new search"));
    G.SetFieldOrderLabel(QStringLiteral("Field Order"));
    G.SetFieldOrderHint(
        QStringLiteral("Sort field list alphabetically or in their natural logical order"));
    G.SetAlphabeticLabel(QStringLiteral("Alpha&betic"));
    G.SetLogicalLabel(QStringLiteral("&Logical"));
    G.SetAllFieldsLabel(QStringLiteral("&All"));
    G.SetSearchedFieldsLabel(QStringLiteral("&Searched"));
    G.SetStartingRangeLabel(QStringLiteral("&Starting Range"));
    G.SetEndingRangeLabel(QStringLiteral("En&ding Range"));
    G.SetStartingRangeHint(QStringLiteral("Enter starting range for field"));
    G.SetEndingRangeHint(QStringLiteral("Enter ending range for field"));
    G.SetBtnClearMin(QStringLiteral("&Clear"));
    G.SetBtnClearMax(QStringLiteral("Cl&ear"));
    G.SetBtnClearFilterValue(QStringLiteral("&Clear"));
    G.SetBtnClearMinHint(QStringLiteral("Clear starting range for field"));
    G.SetBtnClearMaxHint(QStringLiteral("Clear ending range for field"));
    G.SetBtnClearFilterValueHint(QStringLiteral("Clear the current field's search value"));
    G.SetByValueLabel(QStringLiteral("By &Value"));
    G.SetByRangeLabel(QStringLiteral("By &Range"));
    G.SetFieldValueLabel(QStringLiteral("Field &Value"));
    G.SetFieldValueHint(QStringLiteral("Enter field's search value"));
    G.SetSearchTypeLabel(QStringLiteral("Search Type"));
    G.SetSearchTypeHint(QStringLiteral("Specify how the Field Value should be compared"));
    G.SetMatchExactLabel(QStringLiteral("&Exact Match"));
    G.SetMatchStartLabel(QStringLiteral("&Partial Match at Beginning"));
    G.SetMatchAnyLabel(QStringLiteral("Partial Match Any&where"));
    G.SetCaseSensitiveLabel(QStringLiteral("Case Sensi&tive"));
    G.SetCaseSensitiveHint(QStringLiteral("Searching is case-sensitive"));
    G.SetNonMatchingLabel(QStringLiteral("N&on-matching records"));
    G.SetNonMatchingHint(QStringLiteral("Show records that do not match the field value criteria"));
    G.SetSummaryFieldLabel(QStringLiteral("Field"));
    G.SetSummarySearchLabel(QStringLiteral("Search Type"));
    G.SetSummaryValueLabel(QStringLiteral("Value"));
    G.SetFieldsLabel(QStringLiteral("&Fields"));
    G.SetValueRangeTabHint(QStringLiteral("Search fields by value or by range"));
    G.SetAllSearchedTabHint(QStringLiteral("Show all fields or only currently searched fields"));
    G.SetViewSummaryNotText(QStringLiteral("NOT"));
}

// Most of these hints hold two parts split by " | ", a short name and a longer sentence. The plain
// ones from ExitHint on have only one part.
void SetEnglishTexts(TdaDBRichEditIntl& G) {
    G.SetFontNameComboHint(QStringLiteral("Font | Changes the font of the selection"));
    G.SetFontSizeComboHint(QStringLiteral("Font Size | Changes the font size of the selection"));
    G.SetNewButtonHint(QStringLiteral("New | Creates a new document"));
    G.SetLoadButtonHint(QStringLiteral("Load | Load from file"));
    G.SetSaveAsButtonHint(QStringLiteral("Save As | Save to file"));
    G.SetPrintButtonHint(QStringLiteral("Print | Prints the active document"));
    G.SetFindButtonHint(QStringLiteral("Find | Finds the specified text"));
    G.SetCutButtonHint(QStringLiteral("Cut | Cuts the selection and puts it on the Clipboard"));
    G.SetCopyButtonHint(QStringLiteral("Copy | Copies the selection and puts it on the Clipboard"));
    G.SetUndoButtonHint(QStringLiteral("Undo | Reverses the last action"));
    G.SetPasteButtonHint(QStringLiteral("Paste | Inserts Clipboard contents"));
    G.SetBoldButtonHint(QStringLiteral("Bold | Makes the selection bold (toggle)"));
    G.SetUnderlineButtonHint(
        QStringLiteral("Underline | Formats the selection with a continuous underline (toggle)"));
    G.SetItalicButtonHint(QStringLiteral("Italic | Makes the selection italic (toggle)"));
    G.SetLeftButtonHint(QStringLiteral("Align Left | Left-justifies paragraph (toggle)"));
    G.SetCenterButtonHint(QStringLiteral("Center | Center-justifies paragraph (toggle)"));
    G.SetRightButtonHint(QStringLiteral("Align Right | Right-justifies paragraph (toggle)"));
    G.SetBulletButtonHint(QStringLiteral("Bullets | Inserts a bullet on this line (toggle)"));
    G.SetSaveExitHint(QStringLiteral("Save And Exit | Saves changes and exits editor"));
    G.SetPageSetupHint(QStringLiteral("Page Setup | Changes page layout settings"));
    G.SetExitHint(QStringLiteral("Exit"));
    G.SetClearHint(QStringLiteral("Erases the Selection"));
    G.SetSelectAllHint(QStringLiteral("Selects all of the text"));
    G.SetFindNextHint(QStringLiteral("Repeats the last find"));
    G.SetReplaceHint(QStringLiteral("Replaces specific text with different text"));
    G.SetToolbarHint(QStringLiteral("Shows or hides the toolbar"));
    G.SetFormatBarHint(QStringLiteral("Shows or hides the format bar"));
    G.SetViewStatusBarHint(QStringLiteral("Shows or hides the status bar"));
    G.SetOptionsHint(QStringLiteral("Sets options"));
    G.SetFontHint(QStringLiteral("Selects font for current selection"));
    G.SetParagraphHint(QStringLiteral("Formats current or selected paragraph(s)"));
    G.SetTabsHint(QStringLiteral("Sets tabs"));
    G.SetCAPLockCaption(QStringLiteral("CAP"));
    G.SetNUMLockCaption(QStringLiteral("NUM"));
}

// The menu bar captions. The tokens &File, &Edit, &View, F&ormat and Help are the top-level menu
// titles in this list.
void SetEnglishTexts(TdaRichEditMenuLabels& G) {
    G.SetFileCaption(QStringLiteral("&File"));
    G.SetLoadCaption(QStringLiteral("&Load"));
    G.SetSaveAsCaption(QStringLiteral("Save &As"));
    G.SetSaveExitCaption(QStringLiteral("&Save and Exit"));
    G.SetPrintCaption(QStringLiteral("&Print"));
    G.SetPageSetupCaption(QStringLiteral("Page Set&up"));
    G.SetExitCaption(QStringLiteral("E&xit"));
    G.SetEditCaption(QStringLiteral("&Edit"));
    G.SetUndoCaption(QStringLiteral("&Undo"));
    G.SetCutCaption(QStringLiteral("Cu&t"));
    G.SetCopyCaption(QStringLiteral("&Copy"));
    G.SetPasteCaption(QStringLiteral("&Paste"));
    G.SetClearCaption(QStringLiteral("Cle&ar"));
    G.SetSelectallCaption(QStringLiteral("Select A&ll"));
    G.SetFindCaption(QStringLiteral("&Find"));
    G.SetFindNextCaption(QStringLiteral("Find &Next"));
    G.SetReplaceCaption(QStringLiteral("R&eplace"));
    G.SetViewCaption(QStringLiteral("&View"));
    G.SetToolbarCaption(QStringLiteral("&Toolbar"));
    G.SetFormatBarCaption(QStringLiteral("&Format Bar"));
    G.SetViewStatusBarCaption(QStringLiteral("&Status Bar"));
    G.SetOptionsCaption(QStringLiteral("&Options"));
    G.SetFormatCaption(QStringLiteral("F&ormat"));
    G.SetFontCaption(QStringLiteral("&Font"));
    G.SetBulletStyleCaption(QStringLiteral("&Bullet Style"));
    G.SetParagraphCaption(QStringLiteral("&Paragraph"));
    G.SetTabsCaption(QStringLiteral("&Tabs"));
    G.SetHelpCaption(QStringLiteral("Help"));
}

// The popup's captions. Some have different accelerators from the menu bar, for example P&aragraph
// here against &Paragraph there.
void SetEnglishTexts(TdaRichEditPopupMenuLabels& G) {
    G.SetEditCaption(QStringLiteral("&Edit"));
    G.SetCutCaption(QStringLiteral("Cu&t"));
    G.SetCopyCaption(QStringLiteral("&Copy"));
    G.SetPasteCaption(QStringLiteral("&Paste"));
    G.SetFontCaption(QStringLiteral("&Font"));
    G.SetBulletStyleCaption(QStringLiteral("&Bullet Style"));
    G.SetBoldCaption(QStringLiteral("B&old"));
    G.SetItalicCaption(QStringLiteral("&Italic"));
    G.SetUnderlineCaption(QStringLiteral("&Underline"));
    G.SetParagraphCaption(QStringLiteral("P&aragraph"));
    G.SetTabsCaption(QStringLiteral("&Tabs"));
    G.SetFindCaption(QStringLiteral("Fin&d"));
    G.SetReplaceCaption(QStringLiteral("&Replace"));
}

// The paragraph dialog's indentation hints, captions and alignment choices.
void SetEnglishTexts(TdaRichEditParagraphDlg& G) {
    G.SetLeftEditHint(QStringLiteral("Left Indentation"));
    G.SetRightEditHint(QStringLiteral("Right Indentation"));
    G.SetFirstLineEditHint(QStringLiteral("First Line of Paragraph Indentation"));
    G.SetAlignmentHint(QStringLiteral("Changes Alignment of Paragraph"));
    G.SetLeftEditCaption(QStringLiteral("Left:"));
    G.SetRightEditCaption(QStringLiteral("Right:"));
    G.SetFirstLineEditCaption(QStringLiteral("First line:"));
    G.SetAlignmentCaption(QStringLiteral("Alignment"));
    G.SetAlignLeft(QStringLiteral("Left"));
    G.SetAlignRight(QStringLiteral("Right"));
    G.SetAlignCenter(QStringLiteral("Center"));
}

// The tab dialog's captions and hints.
void SetEnglishTexts(TdaRichEditTabDlg& G) {
    G.SetTabGroupBoxCaption(QStringLiteral("&Tab Stop Position"));
    G.SetSetTabButtonCaption(QStringLiteral("Set"));
    G.SetClearTabButtonCaption(QStringLiteral("Clear"));
    G.SetClearAllButtonCaption(QStringLiteral("Clear All"));
    G.SetTabPositionEditHint(QStringLiteral("Tab Position Edit Box"));
    G.SetListBoxHint(QStringLiteral("List of tabs and their positions"));
    G.SetSetButtonHint(QStringLiteral("Set a new tab position"));
    G.SetClearButtonHint(QStringLiteral("Clear the selected tab position"));
    G.SetClearAllButtonHint(QStringLiteral("Clear all the tabs"));
}

// The user messages. RecordViewExitWarning has the same wording as RichEditExitWarning but is its
// own text, and CopyToGlobal keeps the global's value for it.
void SetEnglishTexts(TdaUserMessagesIntl& G) {
    G.SetdaDBGridDiscardChanges(QStringLiteral("Discard changes to this record?"));
    G.SetPictureValidateError(QStringLiteral("Invalid characters. Field : "));
    G.SetLocateNoMatches(QStringLiteral("No matches found"));
    G.SetLocateNoMoreMatches(QStringLiteral("No more matches found"));
    G.SetMemoChangesWarning(
        QStringLiteral("Changes have been made!  Are you sure you wish to cancel?"));
    G.SetRichEditExitWarning(
        QStringLiteral("Changes have been made!  Do you wish to save your changes?"));
    G.SetRichEditClearWarning(QStringLiteral("Clear entire text?"));
    G.SetFilterDlgNoCriteria(QStringLiteral("You have not selected any search criteria"));
    G.SetRecordViewExitWarning(
        QStringLiteral("Changes have been made!  Do you wish to save your changes?"));
}

// Copies every text of a group but those the target keeps.
template <class TGroup>
void CopyTexts(const TGroup& From, TGroup& To, std::initializer_list<QString> Keep = {}) {
    // For each entry in the group's table, in table order, the text is skipped if its name appears
    // in Keep; otherwise From's value is written into To through the member pointers. Names are
    // compared exactly, so a misspelled Keep entry has no effect and the text is copied. For
    // example, Keep {"BoldCaption"} on the popup group copies 12 of its 13 texts and leaves To's
    // BoldCaption as it was.
    for (const TdaIntlText<TGroup>& text : TGroup::Texts()) {
        if (std::find(Keep.begin(), Keep.end(), text.Name) != Keep.end()) continue;
        (To.*text.Write)((From.*text.Read)());
    }
}

// ---- Properties by name --------------------------------------------------------------------

// A group's texts as string properties of its class.
template <class TGroup>
void PublishTexts() {
    // Registers one tkString property per table entry on the group's class. The lambdas capture
    // the member pointers by value, so they stay valid after the loop. Each lambda casts the
    // TObject it is given straight to TGroup, so it must only be called with an object of that
    // group's class.
    for (const TdaIntlText<TGroup>& text : TGroup::Texts()) {
        TPropInfo info;
        info.Name = text.Name;
        info.Kind = TTypeKind::tkString;
        info.GetStr = [read = text.Read](const TObject* o) { return (static_cast<const TGroup*>(o)->*read)(); };
        info.SetStr = [write = text.Write](TObject* o, const QString& v) { (static_cast<TGroup*>(o)->*write)(v); };
        RegisterPropInfo(TGroup::StaticClass(), std::move(info));
    }
}

// An owned group: writing another group copies its texts in.
template <class TOwner, class TGroup>
void PublishGroup(TPublished<TOwner>& p, const char* name, TGroup* (TOwner::*get)() const) {
    // Registers an object property whose getter returns the owner's sub-group. The setter never
    // replaces the owned object: it copies every text of the given group into the existing one,
    // with no Keep list. A null group leaves the owner's texts unchanged.
    p.template Object<TGroup>(name, get, [get](TOwner& owner, TGroup* from) {
        if (from) CopyTexts(*from, *(owner.*get)());
    });
}

// Runs once, during this unit's static initialization, before GDaintlUnit below is constructed,
// because definitions in one unit are initialized in order. It registers the text properties of
// the nine groups first, then the rich-edit sub-groups, then TdaIntl's groups and settings. The
// true it returns only gives the constant a value.
[[maybe_unused]] const bool kPublished = [] {
    PublishTexts<TdaSearchDialogIntl>();
    PublishTexts<TdaLocateDialogIntl>();
    PublishTexts<TdaFilterDialogIntl>();
    PublishTexts<TdaDBRichEditIntl>();
    PublishTexts<TdaRichEditMenuLabels>();
    PublishTexts<TdaRichEditPopupMenuLabels>();
    PublishTexts<TdaRichEditParagraphDlg>();
    PublishTexts<TdaRichEditTabDlg>();
    PublishTexts<TdaUserMessagesIntl>();
    // Makes the rich-edit group's four sub-groups reachable as object properties by name, in
    // addition to their own text properties.
    TPublished<TdaDBRichEditIntl> rich;
    PublishGroup(rich, "MenuLabels", &TdaDBRichEditIntl::MenuLabels);
    PublishGroup(rich, "PopupMenuLabels", &TdaDBRichEditIntl::PopupMenuLabels);
    PublishGroup(rich, "ParagraphDialog", &TdaDBRichEditIntl::ParagraphDialog);
    PublishGroup(rich, "TabDialog", &TdaDBRichEditIntl::TabDialog);
    using T = TdaIntl;
    TPublished<T> p;
    PublishGroup(p, "SearchDialog", &T::SearchDialog);
    PublishGroup(p, "LocateDialog", &T::LocateDialog);
    PublishGroup(p, "FilterDialog", &T::FilterDialog);
    PublishGroup(p, "RichEdit", &T::RichEdit);
    PublishGroup(p, "UserMessages", &T::UserMessages);
    // These calls register TdaIntl's scalar properties. ReopenOnRangeReset and
    // LocateOnIncrementalSearch are not among them, so they can only be set in code, though
    // CopyToGlobal still copies them.
    p.Boolean("OKCancelBitmapped", &T::OKCancelBitmapped, &T::SetOKCancelBitmapped)
        .Boolean("Connected", &T::Connected, &T::SetConnected)
        .String("BtnOKCaption", &T::BtnOKCaption, &T::SetBtnOKCaption)
        .String("BtnCancelCaption", &T::BtnCancelCaption, &T::SetBtnCancelCaption)
        .Enumeration<TdaCheckBoxInGridStyle>("CheckBoxInGridStyle", &T::CheckBoxInGridStyle, &T::SetCheckBoxInGridStyle)
        .Set<TdaFontStyles>("DialogFontStyle", &T::DialogFontStyle, &T::SetDialogFontStyle);
    return true;
}();

// Null before daCreateGlobalIntl runs and again after the global holder is destroyed, because
// TdaIntl's destructor clears it.
TdaIntl* GGlobalIntl = nullptr;
// Set once the global holder has been made, so that a reader after its end gets the fallback
// rather than a new global.
bool GGlobalIntlMade = false;

// Created on the first call with no owner, so its constructor gives it the English defaults. It is
// never stored in GGlobalIntl, so CopyToGlobal never writes into it and it always answers with
// those defaults.
TdaIntl* FallbackIntl() {
    // Never freed: it must outlive every reader, including those in other units' exit code.
    static TdaIntl* const fallback = new TdaIntl(nullptr);
    return fallback;
}

// Makes the global holder when the program starts and frees it when the program ends.
struct TDaintlUnit {
    // The constructor runs during this unit's static initialization and the destructor at program
    // exit. If daGlobalIntl has already made the holder by then, daCreateGlobalIntl finds it and
    // makes no second one.
    TDaintlUnit() { daCreateGlobalIntl(); }
    ~TDaintlUnit() { daFreeGlobalIntl(); }
} GDaintlUnit;

}  // namespace

// ---- TdaDBRichEditIntl ---------------------------------------------------------------------

TdaDBRichEditIntl::TdaDBRichEditIntl()
    : FMenuLabels(std::make_unique<TdaRichEditMenuLabels>()),
      FPopupMenuLabels(std::make_unique<TdaRichEditPopupMenuLabels>()),
      FParagraphDialog(std::make_unique<TdaRichEditParagraphDlg>()),
      FTabDialog(std::make_unique<TdaRichEditTabDlg>()) {}

// The unique_ptr members free the four sub-groups when the rich-edit group is destroyed.
TdaDBRichEditIntl::~TdaDBRichEditIntl() = default;

// ---- TdaIntl -------------------------------------------------------------------------------

TdaIntl::TdaIntl(TComponent* AOwner)
    : TComponent(AOwner),
      FSearchDialog(std::make_unique<TdaSearchDialogIntl>()),
      FLocateDialog(std::make_unique<TdaLocateDialogIntl>()),
      FFilterDialog(std::make_unique<TdaFilterDialogIntl>()),
      FRichEdit(std::make_unique<TdaDBRichEditIntl>()),
      FUserMessages(std::make_unique<TdaUserMessagesIntl>()),
      FBtnOKCaption(QStringLiteral("&OK")),
      FBtnCancelCaption(QStringLiteral("Cancel")) {
    // Every holder, including one placed on a form, starts with the English defaults, so any text
    // not written afterwards keeps its English value when it is copied to the global.
    SetDefaultTexts();
}

TdaIntl::~TdaIntl() {
    // Clearing the pointer here means a holder freed by any route leaves daGlobalIntl to answer
    // with the fallback, not with a dangling pointer. A holder that is not the global leaves
    // GGlobalIntl alone.
    if (GGlobalIntl == this) GGlobalIntl = nullptr;
}

// The editor's four sub-groups are filled separately, because the editor group's own setter list
// does not reach them.
void TdaIntl::SetDefaultTexts() {
    SetEnglishTexts(*FSearchDialog);
    SetEnglishTexts(*FLocateDialog);
    SetEnglishTexts(*FFilterDialog);
    SetEnglishTexts(*FRichEdit);
    SetEnglishTexts(*FRichEdit->MenuLabels());
    SetEnglishTexts(*FRichEdit->PopupMenuLabels());
    SetEnglishTexts(*FRichEdit->ParagraphDialog());
    SetEnglishTexts(*FRichEdit->TabDialog());
    SetEnglishTexts(*FUserMessages);
}

// Setting false only records the flag. Texts already copied stay in the global holder. Loaded
// repeats the copy, so texts written after Connected still reach the global.
void TdaIntl::SetConnected(bool Value) {
    FConnected = Value;
    if (FConnected) CopyToGlobal();
}

// This is the only scalar setter that forwards to the global; the other setters only store. The
// check against this stops the global, if it is itself connected, from calling itself without end.
void TdaIntl::SetCheckBoxInGridStyle(TdaCheckBoxInGridStyle Value) {
    FCheckBoxInGridStyle = Value;
    if (FConnected && GGlobalIntl && GGlobalIntl != this)
        GGlobalIntl->SetCheckBoxInGridStyle(Value);
}

// The base class's Loaded runs first, then the copy, so the global receives the values this holder
// holds after loading.
void TdaIntl::Loaded() {
    TComponent::Loaded();
    if (FConnected) CopyToGlobal();
}

// Copies nothing into itself, which also covers the global holder being connected. The texts go
// first, then seven settings through the global's setters. Connected itself is not copied, so the
// global's SetCheckBoxInGridStyle does not forward any further.
void TdaIntl::CopyToGlobal() const {
    // With the global gone there is nothing to translate; the fallback keeps the defaults.
    TdaIntl* global = GGlobalIntl;
    if (!global || global == this) return;
    CopyTexts(*FSearchDialog, *global->FSearchDialog);
    CopyTexts(*FLocateDialog, *global->FLocateDialog);
    // Texts a translated form is not trusted to carry keep the global's own values.
    CopyTexts(*FFilterDialog, *global->FFilterDialog,
              {QStringLiteral("ViewSummaryNotText"), QStringLiteral("NonMatchingLabel"),
               QStringLiteral("NonMatchingHint")});
    // Copies only the editor's own hints; the lines after it copy its four sub-groups one by one.
    CopyTexts(*FRichEdit, *global->FRichEdit);
    CopyTexts(*FRichEdit->MenuLabels(), *global->FRichEdit->MenuLabels());
    CopyTexts(*FRichEdit->PopupMenuLabels(), *global->FRichEdit->PopupMenuLabels(),
              {QStringLiteral("BoldCaption"), QStringLiteral("ItalicCaption"),
               QStringLiteral("UnderlineCaption")});
    CopyTexts(*FRichEdit->ParagraphDialog(), *global->FRichEdit->ParagraphDialog());
    CopyTexts(*FRichEdit->TabDialog(), *global->FRichEdit->TabDialog());
    CopyTexts(*FUserMessages, *global->FUserMessages, {QStringLiteral("RecordViewExitWarning")});

    // The two settings that are not published are copied as well, so a connected holder set from
    // code also passes on its search behaviour.
    global->SetOKCancelBitmapped(FOKCancelBitmapped);
    global->SetBtnOKCaption(FBtnOKCaption);
    global->SetBtnCancelCaption(FBtnCancelCaption);
    global->SetCheckBoxInGridStyle(FCheckBoxInGridStyle);
    global->SetDialogFontStyle(FDialogFontStyle);
    global->SetReopenOnRangeReset(FReopenOnRangeReset);
    global->SetLocateOnIncrementalSearch(FLocateOnIncrementalSearch);
}

// ---- The global holder ---------------------------------------------------------------------

TdaIntl* daGlobalIntl() {
    // Another unit's start-up code may ask before this unit has started.
    if (!GGlobalIntlMade) daCreateGlobalIntl();
    // A reader during program exit, after GDaintlUnit's destructor, finds the made flag set and
    // the pointer null, and gets the fallback instead of a new holder that nothing would free.
    return GGlobalIntl ? GGlobalIntl : FallbackIntl();
}

// The flag is set before the check, and the holder is made only when there is none, so repeated
// calls make one holder at most.
void daCreateGlobalIntl() {
    GGlobalIntlMade = true;
    if (!GGlobalIntl) GGlobalIntl = new TdaIntl(nullptr);
}

// The made flag stays set, so daGlobalIntl later returns the fallback and never remakes the
// global.
void daFreeGlobalIntl() {
    // The holder's destructor clears GGlobalIntl itself.
    FreeAndNil(GGlobalIntl);
}

// ------------------------------------------------------------------ dialog buttons

#include "platform/ui/stdctrls/extctrls.h"
#include "platform/ui/window/forms.h"

// Reads every setting from daGlobalIntl, so the buttons reflect whatever a connected holder last
// copied into the global.
TButton* daLayoutDialogButtons(TCustomForm* form, int kind) {
    TdaIntl* intl = daGlobalIntl();
    // The sizes below are scaled from 96 pixels per inch with integer division. At 144 ppi the
    // width 77 becomes 11088/96 = 115, and the heights 27 and 24 become 40 and 36.
    const int ppi = Screen->PixelsPerInch();
    TButton* button = nullptr;
    // A bitmap button gets a kind only for kinds 1 to 3. For any other kind its kind is left as
    // constructed, and the caption is set to empty below.
    if (intl->OKCancelBitmapped()) {
        auto* bit = new TBitBtn(form);
        bit->SetMargin(2);
        if (kind == 1) bit->SetKind(bkOK);
        else if (kind == 2) bit->SetKind(bkCancel);
        else if (kind == 3) bit->SetKind(bkHelp);
        bit->SetLayout(blGlyphLeft);
        bit->SetNumGlyphs(2);
        bit->SetSpacing(-1);
        bit->Font()->SetColor(clWindowText);
        bit->Font()->SetHeight(-11);
        bit->Font()->SetName("MS Sans Serif");
        // DialogFontStyle is the bit set from the holder, so with the default 0 the font has no
        // style.
        bit->Font()->SetStyle(intl->DialogFontStyle());
        button = bit;
    } else {
        button = new TButton(form);
    }
    // Hidden before it is parented, so it does not appear at 0,0 before the caller places it.
    button->SetVisible(false);
    button->SetParent(form);
    // Reads the same flag again, so the height matches the button type chosen above: 27 for a
    // bitmap button, 24 for a plain one.
    const bool bitmapped = intl->OKCancelBitmapped();
    button->SetBounds(0, 0, 77 * ppi / 96, (bitmapped ? 27 : 24) * ppi / 96);
    // Only the OK and Cancel captions come from the holder. Help always has a fixed English
    // caption, and any other kind gets an empty caption and no modal result.
    switch (kind) {
    case 1:
        button->SetCaption(intl->BtnOKCaption());
        button->SetModalResult(mrOk);
        break;
    case 2:
        button->SetCaption(intl->BtnCancelCaption());
        button->SetModalResult(mrCancel);
        button->SetCancel(true);
        break;
    case 3:
        button->SetCaption("Help");
        break;
    default:
        button->SetCaption(QString());
        break;
    }
    // The button was created with the form as its owner and is returned still hidden.
    return button;
}
