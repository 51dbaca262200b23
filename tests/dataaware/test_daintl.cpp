/*
 * Checks the localisation holder TdaIntl: each text group's English defaults and their published
 * order, the holder's own settings, how setting Connected on a form's holder copies its texts and
 * settings into the global holder, access to its properties by name, and what daGlobalIntl answers
 * once the global is gone. TTextCase tables pair each text's name with a getter pointer and its
 * default. ForEachGroup walks the nine groups of one or two holders in step and hands each group
 * over with its table. The fixture frees and recreates the global around each test, because
 * connecting and the end-of-life tests change or destroy it.
 */
#include "dataaware/daintl.h"
#include "platform/rtl/typinfo.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// One text of group TGroup: its published name, the const getter to call on a group object as
// (group.*Read)(), and the English default that getter must return.
template <class TGroup>
struct TTextCase {
    const char* Name;
    QString (TGroup::*Read)() const;
    const char* Default;
};

// Every label text with its English default, group by group, in published order.

const std::vector<TTextCase<TdaSearchDialogIntl>> kSearchDialogIntlTexts = {
    {"SearchCharLabel", &TdaSearchDialogIntl::SearchCharLabel, "&Search Characters"},
    {"SearchCharShortLabel", &TdaSearchDialogIntl::SearchCharShortLabel, "&Search Char"},
    {"SearchByLabel", &TdaSearchDialogIntl::SearchByLabel, "Search &By"},
    {"StatusRecLabel", &TdaSearchDialogIntl::StatusRecLabel, "Rec #"},
    {"StatusOfLabel", &TdaSearchDialogIntl::StatusOfLabel, "of"},
    {"SearchCharHint", &TdaSearchDialogIntl::SearchCharHint,
     "Enter characters for incremental search"},
    {"SearchByHint", &TdaSearchDialogIntl::SearchByHint, "Incremental searching and sorting order"},
};

// Entries follow the order of the group's Texts(), because the defaults test compares names
// position by position. A name can occur in more than one group, such as FieldValueLabel here and
// in the filter dialog.
const std::vector<TTextCase<TdaLocateDialogIntl>> kLocateDialogIntlTexts = {
    {"FieldValueLabel", &TdaLocateDialogIntl::FieldValueLabel, "Field &Value"},
    {"SearchTypeLabel", &TdaLocateDialogIntl::SearchTypeLabel, "&Search Type"},
    {"CaseSensitiveLabel", &TdaLocateDialogIntl::CaseSensitiveLabel, "&Case-sensitive"},
    {"MatchExactLabel", &TdaLocateDialogIntl::MatchExactLabel, "&Exact Match"},
    {"MatchStartLabel", &TdaLocateDialogIntl::MatchStartLabel, "&Partial Match at Beginning"},
    {"MatchAnyLabel", &TdaLocateDialogIntl::MatchAnyLabel, "Partial Match &Anywhere"},
    {"FieldsLabel", &TdaLocateDialogIntl::FieldsLabel, "&Fields"},
    {"BtnFirst", &TdaLocateDialogIntl::BtnFirst, "Fi&rst"},
    {"BtnNext", &TdaLocateDialogIntl::BtnNext, "&Next"},
    {"BtnCancel", &TdaLocateDialogIntl::BtnCancel, "Cancel"},
    {"FieldValueHint", &TdaLocateDialogIntl::FieldValueHint, "Enter field's search value"},
    {"CaseSensitiveHint", &TdaLocateDialogIntl::CaseSensitiveHint, "Searching is case-sensitive"},
    {"MatchExactHint", &TdaLocateDialogIntl::MatchExactHint,
     "Match occurs only if there is an exact match"},
    {"MatchStartHint", &TdaLocateDialogIntl::MatchStartHint,
     "Match occurs if the start of the field's value matches"},
    {"MatchAnyHint", &TdaLocateDialogIntl::MatchAnyHint,
     "Match occurs if any part of the field matches"},
    {"BtnFirstHint", &TdaLocateDialogIntl::BtnFirstHint, "Find first match"},
    {"BtnNextHint", &TdaLocateDialogIntl::BtnNextHint, "Find next match from current record"},
    {"FieldNameHint", &TdaLocateDialogIntl::FieldNameHint, "Select the field to search on"},
};

// Some texts share a default, such as BtnClearMin and BtnClearFilterValue. MarkEveryText still
// gives each its own value because it keys on the name.
const std::vector<TTextCase<TdaFilterDialogIntl>> kFilterDialogIntlTexts = {
    {"BtnViewSummary", &TdaFilterDialogIntl::BtnViewSummary, "View Su&mmary"},
    {"BtnViewSummaryHint", &TdaFilterDialogIntl::BtnViewSummaryHint,
     "View summary of current search criteria"},
    {"BtnNewSearch", &TdaFilterDialogIntl::BtnNewSearch, "&New Search"},
    {"BtnNewSearchHint", &TdaFilterDialogIntl::BtnNewSearchHint, "Start a new search"},
    {"FieldOrderLabel", &TdaFilterDialogIntl::FieldOrderLabel, "Field Order"},
    {"FieldOrderHint", &TdaFilterDialogIntl::FieldOrderHint,
     "Sort field list alphabetically or in their natural logical order"},
    {"AlphabeticLabel", &TdaFilterDialogIntl::AlphabeticLabel, "Alpha&betic"},
    {"LogicalLabel", &TdaFilterDialogIntl::LogicalLabel, "&Logical"},
    {"AllFieldsLabel", &TdaFilterDialogIntl::AllFieldsLabel, "&All"},
    {"SearchedFieldsLabel", &TdaFilterDialogIntl::SearchedFieldsLabel, "&Searched"},
    {"StartingRangeLabel", &TdaFilterDialogIntl::StartingRangeLabel, "&Starting Range"},
    {"EndingRangeLabel", &TdaFilterDialogIntl::EndingRangeLabel, "En&ding Range"},
    {"StartingRangeHint", &TdaFilterDialogIntl::StartingRangeHint,
     "Enter starting range for field"},
    {"EndingRangeHint", &TdaFilterDialogIntl::EndingRangeHint, "Enter ending range for field"},
    {"BtnClearMin", &TdaFilterDialogIntl::BtnClearMin, "&Clear"},
    {"BtnClearMax", &TdaFilterDialogIntl::BtnClearMax, "Cl&ear"},
    {"BtnClearFilterValue", &TdaFilterDialogIntl::BtnClearFilterValue, "&Clear"},
    {"BtnClearMinHint", &TdaFilterDialogIntl::BtnClearMinHint, "Clear starting range for field"},
    {"BtnClearMaxHint", &TdaFilterDialogIntl::BtnClearMaxHint, "Clear ending range for field"},
    {"BtnClearFilterValueHint", &TdaFilterDialogIntl::BtnClearFilterValueHint,
     "Clear the current field's search value"},
    {"ByValueLabel", &TdaFilterDialogIntl::ByValueLabel, "By &Value"},
    {"ByRangeLabel", &TdaFilterDialogIntl::ByRangeLabel, "By &Range"},
    {"FieldValueLabel", &TdaFilterDialogIntl::FieldValueLabel, "Field &Value"},
    {"FieldValueHint", &TdaFilterDialogIntl::FieldValueHint, "Enter field's search value"},
    {"SearchTypeLabel", &TdaFilterDialogIntl::SearchTypeLabel, "Search Type"},
    {"SearchTypeHint", &TdaFilterDialogIntl::SearchTypeHint,
     "Specify how the Field Value should be compared"},
    {"MatchExactLabel", &TdaFilterDialogIntl::MatchExactLabel, "&Exact Match"},
    {"MatchStartLabel", &TdaFilterDialogIntl::MatchStartLabel, "&Partial Match at Beginning"},
    {"MatchAnyLabel", &TdaFilterDialogIntl::MatchAnyLabel, "Partial Match Any&where"},
    {"CaseSensitiveLabel", &TdaFilterDialogIntl::CaseSensitiveLabel, "Case Sensi&tive"},
    {"CaseSensitiveHint", &TdaFilterDialogIntl::CaseSensitiveHint, "Searching is case-sensitive"},
    {"NonMatchingLabel", &TdaFilterDialogIntl::NonMatchingLabel, "N&on-matching records"},
    {"NonMatchingHint", &TdaFilterDialogIntl::NonMatchingHint,
     "Show records that do not match the field value criteria"},
    {"SummaryFieldLabel", &TdaFilterDialogIntl::SummaryFieldLabel, "Field"},
    {"SummarySearchLabel", &TdaFilterDialogIntl::SummarySearchLabel, "Search Type"},
    {"SummaryValueLabel", &TdaFilterDialogIntl::SummaryValueLabel, "Value"},
    {"FieldsLabel", &TdaFilterDialogIntl::FieldsLabel, "&Fields"},
    {"ValueRangeTabHint", &TdaFilterDialogIntl::ValueRangeTabHint,
     "Search fields by value or by range"},
    {"AllSearchedTabHint", &TdaFilterDialogIntl::AllSearchedTabHint,
     "Show all fields or only currently searched fields"},
    {"ViewSummaryNotText", &TdaFilterDialogIntl::ViewSummaryNotText, "NOT"},
};

// These hints hold a caption and a longer text joined by " | ", and the test compares the whole
// string.
const std::vector<TTextCase<TdaDBRichEditIntl>> kDBRichEditIntlTexts = {
    {"FontNameComboHint", &TdaDBRichEditIntl::FontNameComboHint,
     "Font | Changes the font of the selection"},
    {"FontSizeComboHint", &TdaDBRichEditIntl::FontSizeComboHint,
     "Font Size | Changes the font size of the selection"},
    {"NewButtonHint", &TdaDBRichEditIntl::NewButtonHint, "New | Creates a new document"},
    {"LoadButtonHint", &TdaDBRichEditIntl::LoadButtonHint, "Load | Load from file"},
    {"SaveAsButtonHint", &TdaDBRichEditIntl::SaveAsButtonHint, "Save As | Save to file"},
    {"PrintButtonHint", &TdaDBRichEditIntl::PrintButtonHint, "Print | Prints the active document"},
    {"FindButtonHint", &TdaDBRichEditIntl::FindButtonHint, "Find | Finds the specified text"},
    {"CutButtonHint", &TdaDBRichEditIntl::CutButtonHint,
     "Cut | Cuts the selection and puts it on the Clipboard"},
    {"CopyButtonHint", &TdaDBRichEditIntl::CopyButtonHint,
     "Copy | Copies the selection and puts it on the Clipboard"},
    {"UndoButtonHint", &TdaDBRichEditIntl::UndoButtonHint, "Undo | Reverses the last action"},
    {"PasteButtonHint", &TdaDBRichEditIntl::PasteButtonHint, "Paste | Inserts Clipboard contents"},
    {"BoldButtonHint", &TdaDBRichEditIntl::BoldButtonHint,
     "Bold | Makes the selection bold (toggle)"},
    {"UnderlineButtonHint", &TdaDBRichEditIntl::UnderlineButtonHint,
     "Underline | Formats the selection with a continuous underline (toggle)"},
    {"ItalicButtonHint", &TdaDBRichEditIntl::ItalicButtonHint,
     "Italic | Makes the selection italic (toggle)"},
    {"LeftButtonHint", &TdaDBRichEditIntl::LeftButtonHint,
     "Align Left | Left-justifies paragraph (toggle)"},
    {"CenterButtonHint", &TdaDBRichEditIntl::CenterButtonHint,
     "Center | Center-justifies paragraph (toggle)"},
    {"RightButtonHint", &TdaDBRichEditIntl::RightButtonHint,
     "Align Right | Right-justifies paragraph (toggle)"},
    {"BulletButtonHint", &TdaDBRichEditIntl::BulletButtonHint,
     "Bullets | Inserts a bullet on this line (toggle)"},
    {"SaveExitHint", &TdaDBRichEditIntl::SaveExitHint,
     "Save And Exit | Saves changes and exits editor"},
    {"PageSetupHint", &TdaDBRichEditIntl::PageSetupHint,
     "Page Setup | Changes page layout settings"},
    {"ExitHint", &TdaDBRichEditIntl::ExitHint, "Exit"},
    {"ClearHint", &TdaDBRichEditIntl::ClearHint, "Erases the Selection"},
    {"SelectAllHint", &TdaDBRichEditIntl::SelectAllHint, "Selects all of the text"},
    {"FindNextHint", &TdaDBRichEditIntl::FindNextHint, "Repeats the last find"},
    {"ReplaceHint", &TdaDBRichEditIntl::ReplaceHint, "Replaces specific text with different text"},
    {"ToolbarHint", &TdaDBRichEditIntl::ToolbarHint, "Shows or hides the toolbar"},
    {"FormatBarHint", &TdaDBRichEditIntl::FormatBarHint, "Shows or hides the format bar"},
    {"ViewStatusBarHint", &TdaDBRichEditIntl::ViewStatusBarHint, "Shows or hides the status bar"},
    {"OptionsHint", &TdaDBRichEditIntl::OptionsHint, "Sets options"},
    {"FontHint", &TdaDBRichEditIntl::FontHint, "Selects font for current selection"},
    {"ParagraphHint", &TdaDBRichEditIntl::ParagraphHint,
     "Formats current or selected paragraph(s)"},
    {"TabsHint", &TdaDBRichEditIntl::TabsHint, "Sets tabs"},
    {"CAPLockCaption", &TdaDBRichEditIntl::CAPLockCaption, "CAP"},
    {"NUMLockCaption", &TdaDBRichEditIntl::NUMLockCaption, "NUM"},
};

// This group is reached through RichEdit()->MenuLabels(). Several of its names recur in the
// popup-menu group, which is why kept texts are keyed by class as well as by name.
const std::vector<TTextCase<TdaRichEditMenuLabels>> kRichEditMenuLabelsTexts = {
    {"FileCaption", &TdaRichEditMenuLabels::FileCaption, "&File"},
    {"LoadCaption", &TdaRichEditMenuLabels::LoadCaption, "&Load"},
    {"SaveAsCaption", &TdaRichEditMenuLabels::SaveAsCaption, "Save &As"},
    {"SaveExitCaption", &TdaRichEditMenuLabels::SaveExitCaption, "&Save and Exit"},
    {"PrintCaption", &TdaRichEditMenuLabels::PrintCaption, "&Print"},
    {"PageSetupCaption", &TdaRichEditMenuLabels::PageSetupCaption, "Page Set&up"},
    {"ExitCaption", &TdaRichEditMenuLabels::ExitCaption, "E&xit"},
    {"EditCaption", &TdaRichEditMenuLabels::EditCaption, "&Edit"},
    {"UndoCaption", &TdaRichEditMenuLabels::UndoCaption, "&Undo"},
    {"CutCaption", &TdaRichEditMenuLabels::CutCaption, "Cu&t"},
    {"CopyCaption", &TdaRichEditMenuLabels::CopyCaption, "&Copy"},
    {"PasteCaption", &TdaRichEditMenuLabels::PasteCaption, "&Paste"},
    {"ClearCaption", &TdaRichEditMenuLabels::ClearCaption, "Cle&ar"},
    {"SelectallCaption", &TdaRichEditMenuLabels::SelectallCaption, "Select A&ll"},
    {"FindCaption", &TdaRichEditMenuLabels::FindCaption, "&Find"},
    {"FindNextCaption", &TdaRichEditMenuLabels::FindNextCaption, "Find &Next"},
    {"ReplaceCaption", &TdaRichEditMenuLabels::ReplaceCaption, "R&eplace"},
    {"ViewCaption", &TdaRichEditMenuLabels::ViewCaption, "&View"},
    {"ToolbarCaption", &TdaRichEditMenuLabels::ToolbarCaption, "&Toolbar"},
    {"FormatBarCaption", &TdaRichEditMenuLabels::FormatBarCaption, "&Format Bar"},
    {"ViewStatusBarCaption", &TdaRichEditMenuLabels::ViewStatusBarCaption, "&Status Bar"},
    {"OptionsCaption", &TdaRichEditMenuLabels::OptionsCaption, "&Options"},
    {"FormatCaption", &TdaRichEditMenuLabels::FormatCaption, "F&ormat"},
    {"FontCaption", &TdaRichEditMenuLabels::FontCaption, "&Font"},
    {"BulletStyleCaption", &TdaRichEditMenuLabels::BulletStyleCaption, "&Bullet Style"},
    {"ParagraphCaption", &TdaRichEditMenuLabels::ParagraphCaption, "&Paragraph"},
    {"TabsCaption", &TdaRichEditMenuLabels::TabsCaption, "&Tabs"},
    {"HelpCaption", &TdaRichEditMenuLabels::HelpCaption, "Help"},
};

// Read through RichEdit()->PopupMenuLabels(); BoldCaption, ItalicCaption and UnderlineCaption are
// among the texts a connect leaves on the global.
const std::vector<TTextCase<TdaRichEditPopupMenuLabels>> kRichEditPopupMenuLabelsTexts = {
    {"EditCaption", &TdaRichEditPopupMenuLabels::EditCaption, "&Edit"},
    {"CutCaption", &TdaRichEditPopupMenuLabels::CutCaption, "Cu&t"},
    {"CopyCaption", &TdaRichEditPopupMenuLabels::CopyCaption, "&Copy"},
    {"PasteCaption", &TdaRichEditPopupMenuLabels::PasteCaption, "&Paste"},
    {"FontCaption", &TdaRichEditPopupMenuLabels::FontCaption, "&Font"},
    {"BulletStyleCaption", &TdaRichEditPopupMenuLabels::BulletStyleCaption, "&Bullet Style"},
    {"BoldCaption", &TdaRichEditPopupMenuLabels::BoldCaption, "B&old"},
    {"ItalicCaption", &TdaRichEditPopupMenuLabels::ItalicCaption, "&Italic"},
    {"UnderlineCaption", &TdaRichEditPopupMenuLabels::UnderlineCaption, "&Underline"},
    {"ParagraphCaption", &TdaRichEditPopupMenuLabels::ParagraphCaption, "P&aragraph"},
    {"TabsCaption", &TdaRichEditPopupMenuLabels::TabsCaption, "&Tabs"},
    {"FindCaption", &TdaRichEditPopupMenuLabels::FindCaption, "Fin&d"},
    {"ReplaceCaption", &TdaRichEditPopupMenuLabels::ReplaceCaption, "&Replace"},
};

// Read through RichEdit()->ParagraphDialog(); only the paragraph dialog's texts are listed here.
const std::vector<TTextCase<TdaRichEditParagraphDlg>> kRichEditParagraphDlgTexts = {
    {"LeftEditHint", &TdaRichEditParagraphDlg::LeftEditHint, "Left Indentation"},
    {"RightEditHint", &TdaRichEditParagraphDlg::RightEditHint, "Right Indentation"},
    {"FirstLineEditHint", &TdaRichEditParagraphDlg::FirstLineEditHint,
     "First Line of Paragraph Indentation"},
    {"AlignmentHint", &TdaRichEditParagraphDlg::AlignmentHint, "Changes Alignment of Paragraph"},
    {"LeftEditCaption", &TdaRichEditParagraphDlg::LeftEditCaption, "Left:"},
    {"RightEditCaption", &TdaRichEditParagraphDlg::RightEditCaption, "Right:"},
    {"FirstLineEditCaption", &TdaRichEditParagraphDlg::FirstLineEditCaption, "First line:"},
    {"AlignmentCaption", &TdaRichEditParagraphDlg::AlignmentCaption, "Alignment"},
    {"AlignLeft", &TdaRichEditParagraphDlg::AlignLeft, "Left"},
    {"AlignRight", &TdaRichEditParagraphDlg::AlignRight, "Right"},
    {"AlignCenter", &TdaRichEditParagraphDlg::AlignCenter, "Center"},
};

// Read through RichEdit()->TabDialog().
const std::vector<TTextCase<TdaRichEditTabDlg>> kRichEditTabDlgTexts = {
    {"TabGroupBoxCaption", &TdaRichEditTabDlg::TabGroupBoxCaption, "&Tab Stop Position"},
    {"SetTabButtonCaption", &TdaRichEditTabDlg::SetTabButtonCaption, "Set"},
    {"ClearTabButtonCaption", &TdaRichEditTabDlg::ClearTabButtonCaption, "Clear"},
    {"ClearAllButtonCaption", &TdaRichEditTabDlg::ClearAllButtonCaption, "Clear All"},
    {"TabPositionEditHint", &TdaRichEditTabDlg::TabPositionEditHint, "Tab Position Edit Box"},
    {"ListBoxHint", &TdaRichEditTabDlg::ListBoxHint, "List of tabs and their positions"},
    {"SetButtonHint", &TdaRichEditTabDlg::SetButtonHint, "Set a new tab position"},
    {"ClearButtonHint", &TdaRichEditTabDlg::ClearButtonHint, "Clear the selected tab position"},
    {"ClearAllButtonHint", &TdaRichEditTabDlg::ClearAllButtonHint, "Clear all the tabs"},
};

// RichEditExitWarning and RecordViewExitWarning share a default, but only RecordViewExitWarning is
// among the texts a connect leaves on the global.
const std::vector<TTextCase<TdaUserMessagesIntl>> kUserMessagesIntlTexts = {
    {"daDBGridDiscardChanges", &TdaUserMessagesIntl::daDBGridDiscardChanges,
     "Discard changes to this record?"},
    {"PictureValidateError", &TdaUserMessagesIntl::PictureValidateError,
     "Invalid characters. Field : "},
    {"LocateNoMatches", &TdaUserMessagesIntl::LocateNoMatches, "No matches found"},
    {"LocateNoMoreMatches", &TdaUserMessagesIntl::LocateNoMoreMatches, "No more matches found"},
    {"MemoChangesWarning", &TdaUserMessagesIntl::MemoChangesWarning,
     "Changes have been made!  Are you sure you wish to cancel?"},
    {"RichEditExitWarning", &TdaUserMessagesIntl::RichEditExitWarning,
     "Changes have been made!  Do you wish to save your changes?"},
    {"RichEditClearWarning", &TdaUserMessagesIntl::RichEditClearWarning, "Clear entire text?"},
    {"FilterDlgNoCriteria", &TdaUserMessagesIntl::FilterDlgNoCriteria,
     "You have not selected any search criteria"},
    {"RecordViewExitWarning", &TdaUserMessagesIntl::RecordViewExitWarning,
     "Changes have been made!  Do you wish to save your changes?"},
};

// Calls Visit(group of A, same group of B, cases, class name, text count) for every group.
template <class TVisit>
void ForEachGroup(TdaIntl& A, TdaIntl& B, TVisit&& Visit) {
    // Each call instantiates the generic Visit for one group type. The count is the size the
    // defaults test asserts for that table, so a new text needs both a table entry and a changed
    // number.
    Visit(*A.SearchDialog(), *B.SearchDialog(), kSearchDialogIntlTexts, "TdaSearchDialogIntl", 7);
    Visit(*A.LocateDialog(), *B.LocateDialog(), kLocateDialogIntlTexts, "TdaLocateDialogIntl", 18);
    Visit(*A.FilterDialog(), *B.FilterDialog(), kFilterDialogIntlTexts, "TdaFilterDialogIntl", 40);
    Visit(*A.RichEdit(), *B.RichEdit(), kDBRichEditIntlTexts, "TdaDBRichEditIntl", 34);
    // The four groups from here on hang off RichEdit(), so their objects are reached two calls
    // deep.
    Visit(*A.RichEdit()->MenuLabels(), *B.RichEdit()->MenuLabels(), kRichEditMenuLabelsTexts,
          "TdaRichEditMenuLabels", 28);
    Visit(*A.RichEdit()->PopupMenuLabels(), *B.RichEdit()->PopupMenuLabels(),
          kRichEditPopupMenuLabelsTexts, "TdaRichEditPopupMenuLabels", 13);
    Visit(*A.RichEdit()->ParagraphDialog(), *B.RichEdit()->ParagraphDialog(),
          kRichEditParagraphDlgTexts, "TdaRichEditParagraphDlg", 11);
    Visit(*A.RichEdit()->TabDialog(), *B.RichEdit()->TabDialog(), kRichEditTabDlgTexts,
          "TdaRichEditTabDlg", 9);
    Visit(*A.UserMessages(), *B.UserMessages(), kUserMessagesIntlTexts, "TdaUserMessagesIntl", 9);
}

template <class TVisit>
void ForEachGroup(TdaIntl& A, TVisit&& Visit) {
    // One-holder form: passes A as both holders and drops the second group, so callbacks take
    // (group, cases, class name, count).
    ForEachGroup(A, A,
                 [&](auto& group, auto&, const auto& cases, const char* className, int count) {
                     Visit(group, cases, className, count);
                 });
}

// Every getter of every group must return its English default. A failure names the class and the
// text.
void ExpectEnglishTexts(TdaIntl& intl) {
    ForEachGroup(intl, [](auto& group, const auto& cases, const char* className, int) {
        for (const auto& c : cases)
            EXPECT_EQ((group.*c.Read)(), QString::fromUtf8(c.Default))
                << className << "." << c.Name;
    });
}

// Gives every text of every group of the holder a value of its own.
void MarkEveryText(TdaIntl& intl) {
    ForEachGroup(intl, [](auto& group, const auto&, const char*, int) {
        using TGroup = std::remove_reference_t<decltype(group)>;
        // decltype of a reference parameter yields TGroup&, so the reference is removed to reach
        // the static Texts(). The group's own published list, with its Write setters, is used
        // instead of the test tables, so a text missing from a table is still marked.
        for (const TdaIntlText<TGroup>& text : TGroup::Texts())
            (group.*text.Write)(QStringLiteral("form:") + text.Name);
    });
}

// The global holder made afresh, so that each test starts from the English texts.
class DaintlGlobalFixture : public ::testing::Test {
protected:
    // Starts each test from a fresh global holder holding the English texts.
    void SetUp() override { RestartGlobal(); }
    // Restarts again afterwards so that a changed, connected or destroyed global does not carry
    // into later tests.
    void TearDown() override { RestartGlobal(); }
    static void RestartGlobal() {
        // Frees first, so any global a previous test left or replaced is gone before a new one is
        // made.
        daFreeGlobalIntl();
        daCreateGlobalIntl();
    }
};

using DaintlGlobal = DaintlGlobalFixture;
using DaintlConnected = DaintlGlobalFixture;

}  // namespace

// ---- Defaults ------------------------------------------------------------------------------

TEST(DaintlDefaults, EveryGroupHoldsItsEnglishTextsInPublishedOrder) {
    // A local holder rather than the global, so nothing set by other tests can show.
    TdaIntl intl;
    ForEachGroup(intl, [](auto& group, const auto& cases, const char* className, int count) {
        using TGroup = std::remove_reference_t<decltype(group)>;
        SCOPED_TRACE(className);
        // The group's ClassName must equal the name its table is filed under, which is also the
        // key used by the kept set.
        EXPECT_EQ(group.ClassName(), QString::fromLatin1(className));
        // The table size is checked against the fixed count first and then against Texts(), so a
        // text added to the group without a table entry fails here.
        ASSERT_EQ(static_cast<int>(cases.size()), count);
        const auto& texts = TGroup::Texts();
        ASSERT_EQ(texts.size(), cases.size());
        for (size_t i = 0; i < cases.size(); ++i) {
            // Position i of Texts() must carry the i-th table name, which pins the published
            // order.
            EXPECT_EQ(texts[i].Name, QString::fromLatin1(cases[i].Name)) << "position " << i;
            EXPECT_EQ((group.*cases[i].Read)(), QString::fromUtf8(cases[i].Default))
                << cases[i].Name;
        }
    });
}

// Defaults of the holder's settings other than texts. DialogFontStyle is a set type, so 0 is the
// empty set.
TEST(DaintlDefaults, HolderSettingsStartAtTheirDefaults) {
    TdaIntl intl;
    EXPECT_EQ(intl.ClassName(), QStringLiteral("TdaIntl"));
    EXPECT_TRUE(intl.OKCancelBitmapped());
    EXPECT_FALSE(intl.Connected());
    EXPECT_EQ(intl.BtnOKCaption(), QStringLiteral("&OK"));
    EXPECT_EQ(intl.BtnCancelCaption(), QStringLiteral("Cancel"));
    EXPECT_EQ(intl.CheckBoxInGridStyle(), TdaCheckBoxInGridStyle::cbStyleAuto);
    EXPECT_EQ(intl.DialogFontStyle(), 0u);
    EXPECT_TRUE(intl.ReopenOnRangeReset());
    EXPECT_TRUE(intl.LocateOnIncrementalSearch());
}

TEST_F(DaintlGlobal, GlobalHolderAnswersTheEnglishTexts) {
    ASSERT_NE(daGlobalIntl(), nullptr);
    EXPECT_EQ(daGlobalIntl()->UserMessages()->PictureValidateError(),
              QStringLiteral("Invalid characters. Field : "));
    // Runs on the recreated global, so it shows that daCreateGlobalIntl yields the English texts.
    ExpectEnglishTexts(*daGlobalIntl());
}

// ---- Connected -----------------------------------------------------------------------------

TEST_F(DaintlConnected, ConnectingCopiesEveryTextButTheSevenTheGlobalKeeps) {
    // The seven texts a connect leaves at their English value on the global, even though the form
    // marked them. Keys pair class and name because names such as EditCaption or CaseSensitiveHint
    // occur in more than one group.
    const std::set<std::pair<std::string, std::string>> kept = {
        {"TdaFilterDialogIntl", "ViewSummaryNotText"},
        {"TdaFilterDialogIntl", "NonMatchingLabel"},
        {"TdaFilterDialogIntl", "NonMatchingHint"},
        {"TdaRichEditPopupMenuLabels", "BoldCaption"},
        {"TdaRichEditPopupMenuLabels", "ItalicCaption"},
        {"TdaRichEditPopupMenuLabels", "UnderlineCaption"},
        {"TdaUserMessagesIntl", "RecordViewExitWarning"},
    };
    TdaIntl form;
    // Every form text gets a value unlike any default, and setting Connected then copies them into
    // the global.
    MarkEveryText(form);
    form.SetConnected(true);

    int keptSeen = 0;
    // Global first and form second, so the lambda sees the global as global and the form as own.
    ForEachGroup(*daGlobalIntl(), form,
                 [&](auto& global, auto& own, const auto& cases, const char* className, int) {
        for (const auto& c : cases) {
            const bool keeps = kept.count({className, c.Name}) > 0;
            // A bool adds 1 for each kept text met. The final count of 7 proves every entry of
            // kept names a real text, so a misspelt entry fails.
            keptSeen += keeps;
            const QString expected = keeps ? QString::fromUtf8(c.Default)
                                           : QStringLiteral("form:") + QLatin1String(c.Name);
            EXPECT_EQ((global.*c.Read)(), expected) << className << "." << c.Name;
            // The form's own texts are not touched by the copy.
            EXPECT_EQ((own.*c.Read)(), QStringLiteral("form:") + QLatin1String(c.Name));
        }
    });
    EXPECT_EQ(keptSeen, 7);
}

TEST_F(DaintlConnected, ConnectingCopiesCaptionsStylesAndSwitches) {
    TdaIntl form;
    // Each setting is moved off its default, so a copied value can be told apart from the global's
    // own.
    form.SetOKCancelBitmapped(false);
    form.SetBtnOKCaption(QStringLiteral("&Aceitar"));
    form.SetBtnCancelCaption(QStringLiteral("Cancelar"));
    form.SetCheckBoxInGridStyle(TdaCheckBoxInGridStyle::cbStyleXmark);
    form.SetDialogFontStyle(1u);
    form.SetReopenOnRangeReset(false);
    form.SetLocateOnIncrementalSearch(false);
    form.SetConnected(true);

    TdaIntl* global = daGlobalIntl();
    EXPECT_FALSE(global->OKCancelBitmapped());
    EXPECT_EQ(global->BtnOKCaption(), QStringLiteral("&Aceitar"));
    EXPECT_EQ(global->BtnCancelCaption(), QStringLiteral("Cancelar"));
    EXPECT_EQ(global->CheckBoxInGridStyle(), TdaCheckBoxInGridStyle::cbStyleXmark);
    EXPECT_EQ(global->DialogFontStyle(), 1u);
    EXPECT_FALSE(global->ReopenOnRangeReset());
    EXPECT_FALSE(global->LocateOnIncrementalSearch());
    // Connected itself is not copied, so the global stays unconnected.
    EXPECT_FALSE(global->Connected());
}

// Traces one text through the connect states of a form being loaded. It is copied when Connected
// is set and when loading ends, and only while Connected is true.
TEST_F(DaintlConnected, TextsReachTheGlobalWhenConnectedIsSetAndWhenLoaded) {
    TdaUserMessagesIntl* globalMessages = daGlobalIntl()->UserMessages();
    const QString english = globalMessages->LocateNoMatches();
    TdaIntl form;

    // Not connected: neither a change nor the end of loading reaches the global.
    form.UserMessages()->SetLocateNoMatches(QStringLiteral("Nada encontrado"));
    // Loading starts and ends while unconnected, so the global keeps its English text.
    form.SetLoading(true);
    LoadedTree(&form);
    EXPECT_EQ(globalMessages->LocateNoMatches(), english);

    // Setting Connected copies at once, even while the form is still being read.
    form.SetLoading(true);
    // The form is in loading again at this point, and setting Connected still copies at once.
    form.SetConnected(true);
    EXPECT_EQ(globalMessages->LocateNoMatches(), QStringLiteral("Nada encontrado"));

    // Texts read after Connected arrive when loading ends.
    form.UserMessages()->SetLocateNoMatches(QStringLiteral("Sem resultados"));
    // A plain setter on a connected form does not reach the global. Texts wait for the end of
    // loading, unlike the check-box style in the next test.
    EXPECT_EQ(globalMessages->LocateNoMatches(), QStringLiteral("Nada encontrado"));
    // Loading ends with Connected still true, so the newer text is copied.
    LoadedTree(&form);
    EXPECT_EQ(globalMessages->LocateNoMatches(), QStringLiteral("Sem resultados"));

    // Switching off stops the copying but leaves the copied texts.
    form.SetConnected(false);
    form.UserMessages()->SetLocateNoMatches(QStringLiteral("outro"));
    LoadedTree(&form);
    EXPECT_EQ(globalMessages->LocateNoMatches(), QStringLiteral("Sem resultados"));
}

// Unlike texts, the style reaches the global as soon as it is set, but only while Connected is
// true. Before connecting and after disconnecting, the global keeps its value.
TEST_F(DaintlConnected, CheckBoxStyleFollowsOnlyWhileConnected) {
    TdaIntl* global = daGlobalIntl();
    TdaIntl form;
    form.SetCheckBoxInGridStyle(TdaCheckBoxInGridStyle::cbStyleCheckmark);
    EXPECT_EQ(global->CheckBoxInGridStyle(), TdaCheckBoxInGridStyle::cbStyleAuto);

    form.SetConnected(true);
    EXPECT_EQ(global->CheckBoxInGridStyle(), TdaCheckBoxInGridStyle::cbStyleCheckmark);
    form.SetCheckBoxInGridStyle(TdaCheckBoxInGridStyle::cbStyleXmark);
    EXPECT_EQ(global->CheckBoxInGridStyle(), TdaCheckBoxInGridStyle::cbStyleXmark);

    form.SetConnected(false);
    form.SetCheckBoxInGridStyle(TdaCheckBoxInGridStyle::cbStyleAuto);
    EXPECT_EQ(global->CheckBoxInGridStyle(), TdaCheckBoxInGridStyle::cbStyleXmark);
}

// Setting Connected on the global itself must not copy it over itself. The style set afterwards
// survives the end of loading, and the texts stay English.
TEST_F(DaintlConnected, TheGlobalConnectedToItselfChangesNothing) {
    TdaIntl* global = daGlobalIntl();
    global->SetConnected(true);
    global->SetCheckBoxInGridStyle(TdaCheckBoxInGridStyle::cbStyleXmark);
    LoadedTree(global);
    EXPECT_EQ(global->CheckBoxInGridStyle(), TdaCheckBoxInGridStyle::cbStyleXmark);
    ExpectEnglishTexts(*global);
}

TEST_F(DaintlConnected, CopiedTextsOutliveTheFormHolder) {
    TdaIntl* global = daGlobalIntl();
    {
        TComponent form;
        // The holder is created with form as owner and is not deleted here. Leaving the block ends
        // form and, with it, the holder.
        auto* intl = new TdaIntl(&form);
        intl->RichEdit()->MenuLabels()->SetFileCaption(QStringLiteral("&Ficheiro"));
        intl->SetConnected(true);
    }
    // Ending a connected holder neither replaces the global nor undoes what it copied.
    EXPECT_EQ(daGlobalIntl(), global);
    EXPECT_EQ(global->RichEdit()->MenuLabels()->FileCaption(), QStringLiteral("&Ficheiro"));
}

TEST_F(DaintlConnected, LibraryCodeReachesTheHoldersPropertiesByName) {
    TdaIntl form;
    QStringList names;
    // Lists the published properties through the type-information functions that library code
    // uses, not through the C++ getters.
    for (const TPropInfo* info : GetPropList(TdaIntl::StaticClass())) names << info->Name;
    for (const char* name : {"SearchDialog", "LocateDialog", "FilterDialog", "RichEdit", "UserMessages",
                             "OKCancelBitmapped", "Connected", "BtnOKCaption", "BtnCancelCaption",
                             "CheckBoxInGridStyle", "DialogFontStyle"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
    // Booleans read as ordinals, with true as 1.
    EXPECT_EQ(GetOrdProp(&form, QStringLiteral("OKCancelBitmapped")), 1);
    EXPECT_EQ(GetStrProp(&form, QStringLiteral("BtnCancelCaption")), QStringLiteral("Cancel"));
    EXPECT_EQ(PropType(&form, QStringLiteral("CheckBoxInGridStyle")), TTypeKind::tkEnumeration);
    EXPECT_EQ(PropType(&form, QStringLiteral("DialogFontStyle")), TTypeKind::tkSet);
    // The groups and their texts, down to the rich-text editor's own groups.
    TObject* messages = GetObjectProp(&form, QStringLiteral("UserMessages"));
    EXPECT_EQ(GetStrProp(messages, QStringLiteral("PictureValidateError")), QStringLiteral("Invalid characters. Field : "));
    TObject* menus = GetObjectProp(GetObjectProp(&form, QStringLiteral("RichEdit")), QStringLiteral("MenuLabels"));
    EXPECT_TRUE(SetStrProp(menus, QStringLiteral("FileCaption"), QStringLiteral("&Ficheiro")));
    EXPECT_TRUE(SetStrProp(&form, QStringLiteral("BtnOKCaption"), QStringLiteral("&Aceitar")));
    // Ordinal 2 is cbStyleXmark, as the global's style checked below confirms.
    EXPECT_TRUE(SetOrdProp(&form, QStringLiteral("CheckBoxInGridStyle"), 2));
    // Written by name, Connected copies into the global as its setter does.
    EXPECT_TRUE(SetOrdProp(&form, QStringLiteral("Connected"), 1));
    EXPECT_EQ(daGlobalIntl()->RichEdit()->MenuLabels()->FileCaption(), QStringLiteral("&Ficheiro"));
    EXPECT_EQ(daGlobalIntl()->BtnOKCaption(), QStringLiteral("&Aceitar"));
    EXPECT_EQ(daGlobalIntl()->CheckBoxInGridStyle(), TdaCheckBoxInGridStyle::cbStyleXmark);
    // Writing a group copies the other holder's texts into this one's.
    TdaIntl other;
    other.UserMessages()->SetLocateNoMatches(QStringLiteral("Nada encontrado"));
    // Assigning a group by name copies the other holder's texts into this holder's group. The form
    // keeps its own group object, as the next check shows.
    EXPECT_TRUE(SetObjectProp(&form, QStringLiteral("UserMessages"), other.UserMessages()));
    EXPECT_EQ(form.UserMessages()->LocateNoMatches(), QStringLiteral("Nada encontrado"));
    EXPECT_EQ(GetObjectProp(&form, QStringLiteral("UserMessages")), form.UserMessages());
}

// ---- The global holder's end ---------------------------------------------------------------

TEST_F(DaintlGlobal, DestroyingTheGlobalClearsItAndTheUnitEndThenFreesNothing) {
    // Marks the global so the test can show that its texts do not survive it.
    daGlobalIntl()->UserMessages()->SetLocateNoMatches(QStringLiteral("Nada encontrado"));
    {
        TComponent application;
        // The global is handed to a component, and leaving the block destroys that component
        // together with the global.
        application.InsertComponent(daGlobalIntl());
    }
    // The old global's texts are gone with it; the fallback answers in English.
    ASSERT_NE(daGlobalIntl(), nullptr);
    ExpectEnglishTexts(*daGlobalIntl());
    // Freeing twice after the global is already gone must leave the fallback still answering in
    // English.
    daFreeGlobalIntl();
    daFreeGlobalIntl();
    ExpectEnglishTexts(*daGlobalIntl());
}

TEST_F(DaintlGlobal, AfterTheUnitEndTheFallbackKeepsTheEnglishTexts) {
    TdaIntl form;
    MarkEveryText(form);
    form.SetBtnOKCaption(QStringLiteral("&Aceitar"));
    form.SetConnected(true);
    // Frees the global without creating a new one, so daGlobalIntl must fall back.
    daFreeGlobalIntl();

    TdaIntl* fallback = daGlobalIntl();
    ASSERT_NE(fallback, nullptr);
    // Repeated calls return the same fallback holder.
    EXPECT_EQ(daGlobalIntl(), fallback);
    ExpectEnglishTexts(*fallback);

    // With no global to translate, connecting changes nothing.
    form.SetConnected(true);
    form.SetCheckBoxInGridStyle(TdaCheckBoxInGridStyle::cbStyleXmark);
    ExpectEnglishTexts(*fallback);
    // Neither the form's caption nor the style it sets afterwards reaches the fallback.
    EXPECT_EQ(fallback->BtnOKCaption(), QStringLiteral("&OK"));
    EXPECT_EQ(fallback->CheckBoxInGridStyle(), TdaCheckBoxInGridStyle::cbStyleAuto);

    // A new start makes a new global.
    daCreateGlobalIntl();
    // The fallback is not taken over as the new global, and the fixture's TearDown restarts the
    // global once more.
    EXPECT_NE(daGlobalIntl(), fallback);
}
