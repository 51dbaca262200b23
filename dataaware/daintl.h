#pragma once
// The library's captions, hints and user messages. Every text the library shows is read from
// daGlobalIntl(); a TdaIntl placed on a form carries translated texts and, once Connected,
// copies them into the global holder.

#include "platform/rtl/component.h"

#include <QString>
#include <memory>
#include <vector>

// One text of a label group, by name, so that groups can be copied and read by property name.
template <class TGroup>
struct TdaIntlText {
    QString Name;
    QString (TGroup::*Read)() const;
    void (TGroup::*Write)(const QString& Value);
};

// A published text property: Foo() reads it, SetFoo(v) writes it.
#define DA_INTL_TEXT(Name)                                         \
public:                                                            \
    QString Name() const { return F##Name; }                       \
    void Set##Name(const QString& Value) { F##Name = Value; }      \
private:                                                           \
    QString F##Name;

// Label groups hold texts only; TdaIntl's constructor gives them their defaults.

class TdaSearchDialogIntl : public TPersistent {
    RTL_CLASS(TdaSearchDialogIntl, TPersistent)
    DA_INTL_TEXT(SearchCharLabel)
    DA_INTL_TEXT(SearchCharShortLabel)
    DA_INTL_TEXT(SearchByLabel)
    DA_INTL_TEXT(StatusRecLabel)
    DA_INTL_TEXT(StatusOfLabel)
    DA_INTL_TEXT(SearchCharHint)
    DA_INTL_TEXT(SearchByHint)
public:
    static const std::vector<TdaIntlText<TdaSearchDialogIntl>>& Texts();
};

class TdaLocateDialogIntl : public TPersistent {
    RTL_CLASS(TdaLocateDialogIntl, TPersistent)
    DA_INTL_TEXT(FieldValueLabel)
    DA_INTL_TEXT(SearchTypeLabel)
    DA_INTL_TEXT(CaseSensitiveLabel)
    DA_INTL_TEXT(MatchExactLabel)
    DA_INTL_TEXT(MatchStartLabel)
    DA_INTL_TEXT(MatchAnyLabel)
    DA_INTL_TEXT(FieldsLabel)
    DA_INTL_TEXT(BtnFirst)
    DA_INTL_TEXT(BtnNext)
    DA_INTL_TEXT(BtnCancel)
    DA_INTL_TEXT(FieldValueHint)
    DA_INTL_TEXT(CaseSensitiveHint)
    DA_INTL_TEXT(MatchExactHint)
    DA_INTL_TEXT(MatchStartHint)
    DA_INTL_TEXT(MatchAnyHint)
    DA_INTL_TEXT(BtnFirstHint)
    DA_INTL_TEXT(BtnNextHint)
    DA_INTL_TEXT(FieldNameHint)
public:
    static const std::vector<TdaIntlText<TdaLocateDialogIntl>>& Texts();
};

class TdaFilterDialogIntl : public TPersistent {
    RTL_CLASS(TdaFilterDialogIntl, TPersistent)
    DA_INTL_TEXT(BtnViewSummary)
    DA_INTL_TEXT(BtnViewSummaryHint)
    DA_INTL_TEXT(BtnNewSearch)
    DA_INTL_TEXT(BtnNewSearchHint)
    DA_INTL_TEXT(FieldOrderLabel)
    DA_INTL_TEXT(FieldOrderHint)
    DA_INTL_TEXT(AlphabeticLabel)
    DA_INTL_TEXT(LogicalLabel)
    DA_INTL_TEXT(AllFieldsLabel)
    DA_INTL_TEXT(SearchedFieldsLabel)
    DA_INTL_TEXT(StartingRangeLabel)
    DA_INTL_TEXT(EndingRangeLabel)
    DA_INTL_TEXT(StartingRangeHint)
    DA_INTL_TEXT(EndingRangeHint)
    DA_INTL_TEXT(BtnClearMin)
    DA_INTL_TEXT(BtnClearMax)
    DA_INTL_TEXT(BtnClearFilterValue)
    DA_INTL_TEXT(BtnClearMinHint)
    DA_INTL_TEXT(BtnClearMaxHint)
    DA_INTL_TEXT(BtnClearFilterValueHint)
    DA_INTL_TEXT(ByValueLabel)
    DA_INTL_TEXT(ByRangeLabel)
    DA_INTL_TEXT(FieldValueLabel)
    DA_INTL_TEXT(FieldValueHint)
    DA_INTL_TEXT(SearchTypeLabel)
    DA_INTL_TEXT(SearchTypeHint)
    DA_INTL_TEXT(MatchExactLabel)
    DA_INTL_TEXT(MatchStartLabel)
    DA_INTL_TEXT(MatchAnyLabel)
    DA_INTL_TEXT(CaseSensitiveLabel)
    DA_INTL_TEXT(CaseSensitiveHint)
    DA_INTL_TEXT(NonMatchingLabel)
    DA_INTL_TEXT(NonMatchingHint)
    DA_INTL_TEXT(SummaryFieldLabel)
    DA_INTL_TEXT(SummarySearchLabel)
    DA_INTL_TEXT(SummaryValueLabel)
    DA_INTL_TEXT(FieldsLabel)
    DA_INTL_TEXT(ValueRangeTabHint)
    DA_INTL_TEXT(AllSearchedTabHint)
    DA_INTL_TEXT(ViewSummaryNotText)
public:
    static const std::vector<TdaIntlText<TdaFilterDialogIntl>>& Texts();
};

class TdaRichEditMenuLabels : public TPersistent {
    RTL_CLASS(TdaRichEditMenuLabels, TPersistent)
    DA_INTL_TEXT(FileCaption)
    DA_INTL_TEXT(LoadCaption)
    DA_INTL_TEXT(SaveAsCaption)
    DA_INTL_TEXT(SaveExitCaption)
    DA_INTL_TEXT(PrintCaption)
    DA_INTL_TEXT(PageSetupCaption)
    DA_INTL_TEXT(ExitCaption)
    DA_INTL_TEXT(EditCaption)
    DA_INTL_TEXT(UndoCaption)
    DA_INTL_TEXT(CutCaption)
    DA_INTL_TEXT(CopyCaption)
    DA_INTL_TEXT(PasteCaption)
    DA_INTL_TEXT(ClearCaption)
    DA_INTL_TEXT(SelectallCaption)
    DA_INTL_TEXT(FindCaption)
    DA_INTL_TEXT(FindNextCaption)
    DA_INTL_TEXT(ReplaceCaption)
    DA_INTL_TEXT(ViewCaption)
    DA_INTL_TEXT(ToolbarCaption)
    DA_INTL_TEXT(FormatBarCaption)
    DA_INTL_TEXT(ViewStatusBarCaption)
    DA_INTL_TEXT(OptionsCaption)
    DA_INTL_TEXT(FormatCaption)
    DA_INTL_TEXT(FontCaption)
    DA_INTL_TEXT(BulletStyleCaption)
    DA_INTL_TEXT(ParagraphCaption)
    DA_INTL_TEXT(TabsCaption)
    DA_INTL_TEXT(HelpCaption)
public:
    static const std::vector<TdaIntlText<TdaRichEditMenuLabels>>& Texts();
};

class TdaRichEditPopupMenuLabels : public TPersistent {
    RTL_CLASS(TdaRichEditPopupMenuLabels, TPersistent)
    DA_INTL_TEXT(EditCaption)
    DA_INTL_TEXT(CutCaption)
    DA_INTL_TEXT(CopyCaption)
    DA_INTL_TEXT(PasteCaption)
    DA_INTL_TEXT(FontCaption)
    DA_INTL_TEXT(BulletStyleCaption)
    DA_INTL_TEXT(BoldCaption)
    DA_INTL_TEXT(ItalicCaption)
    DA_INTL_TEXT(UnderlineCaption)
    DA_INTL_TEXT(ParagraphCaption)
    DA_INTL_TEXT(TabsCaption)
    DA_INTL_TEXT(FindCaption)
    DA_INTL_TEXT(ReplaceCaption)
public:
    static const std::vector<TdaIntlText<TdaRichEditPopupMenuLabels>>& Texts();
};

class TdaRichEditParagraphDlg : public TPersistent {
    RTL_CLASS(TdaRichEditParagraphDlg, TPersistent)
    DA_INTL_TEXT(LeftEditHint)
    DA_INTL_TEXT(RightEditHint)
    DA_INTL_TEXT(FirstLineEditHint)
    DA_INTL_TEXT(AlignmentHint)
    DA_INTL_TEXT(LeftEditCaption)
    DA_INTL_TEXT(RightEditCaption)
    DA_INTL_TEXT(FirstLineEditCaption)
    DA_INTL_TEXT(AlignmentCaption)
    DA_INTL_TEXT(AlignLeft)
    DA_INTL_TEXT(AlignRight)
    DA_INTL_TEXT(AlignCenter)
public:
    static const std::vector<TdaIntlText<TdaRichEditParagraphDlg>>& Texts();
};

class TdaRichEditTabDlg : public TPersistent {
    RTL_CLASS(TdaRichEditTabDlg, TPersistent)
    DA_INTL_TEXT(TabGroupBoxCaption)
    DA_INTL_TEXT(SetTabButtonCaption)
    DA_INTL_TEXT(ClearTabButtonCaption)
    DA_INTL_TEXT(ClearAllButtonCaption)
    DA_INTL_TEXT(TabPositionEditHint)
    DA_INTL_TEXT(ListBoxHint)
    DA_INTL_TEXT(SetButtonHint)
    DA_INTL_TEXT(ClearButtonHint)
    DA_INTL_TEXT(ClearAllButtonHint)
public:
    static const std::vector<TdaIntlText<TdaRichEditTabDlg>>& Texts();
};

// The rich-text editor's hints, with its menus and dialogs as owned sub-groups.
class TdaDBRichEditIntl : public TPersistent {
    RTL_CLASS(TdaDBRichEditIntl, TPersistent)
    DA_INTL_TEXT(FontNameComboHint)
    DA_INTL_TEXT(FontSizeComboHint)
    DA_INTL_TEXT(NewButtonHint)
    DA_INTL_TEXT(LoadButtonHint)
    DA_INTL_TEXT(SaveAsButtonHint)
    DA_INTL_TEXT(PrintButtonHint)
    DA_INTL_TEXT(FindButtonHint)
    DA_INTL_TEXT(CutButtonHint)
    DA_INTL_TEXT(CopyButtonHint)
    DA_INTL_TEXT(UndoButtonHint)
    DA_INTL_TEXT(PasteButtonHint)
    DA_INTL_TEXT(BoldButtonHint)
    DA_INTL_TEXT(UnderlineButtonHint)
    DA_INTL_TEXT(ItalicButtonHint)
    DA_INTL_TEXT(LeftButtonHint)
    DA_INTL_TEXT(CenterButtonHint)
    DA_INTL_TEXT(RightButtonHint)
    DA_INTL_TEXT(BulletButtonHint)
    DA_INTL_TEXT(SaveExitHint)
    DA_INTL_TEXT(PageSetupHint)
    DA_INTL_TEXT(ExitHint)
    DA_INTL_TEXT(ClearHint)
    DA_INTL_TEXT(SelectAllHint)
    DA_INTL_TEXT(FindNextHint)
    DA_INTL_TEXT(ReplaceHint)
    DA_INTL_TEXT(ToolbarHint)
    DA_INTL_TEXT(FormatBarHint)
    DA_INTL_TEXT(ViewStatusBarHint)
    DA_INTL_TEXT(OptionsHint)
    DA_INTL_TEXT(FontHint)
    DA_INTL_TEXT(ParagraphHint)
    DA_INTL_TEXT(TabsHint)
    DA_INTL_TEXT(CAPLockCaption)
    DA_INTL_TEXT(NUMLockCaption)
public:
    TdaDBRichEditIntl();
    ~TdaDBRichEditIntl() override;
    static const std::vector<TdaIntlText<TdaDBRichEditIntl>>& Texts();

    TdaRichEditMenuLabels* MenuLabels() const { return FMenuLabels.get(); }
    TdaRichEditPopupMenuLabels* PopupMenuLabels() const { return FPopupMenuLabels.get(); }
    TdaRichEditParagraphDlg* ParagraphDialog() const { return FParagraphDialog.get(); }
    TdaRichEditTabDlg* TabDialog() const { return FTabDialog.get(); }

private:
    std::unique_ptr<TdaRichEditMenuLabels> FMenuLabels;
    std::unique_ptr<TdaRichEditPopupMenuLabels> FPopupMenuLabels;
    std::unique_ptr<TdaRichEditParagraphDlg> FParagraphDialog;
    std::unique_ptr<TdaRichEditTabDlg> FTabDialog;
};

class TdaUserMessagesIntl : public TPersistent {
    RTL_CLASS(TdaUserMessagesIntl, TPersistent)
    DA_INTL_TEXT(daDBGridDiscardChanges)
    DA_INTL_TEXT(PictureValidateError)
    DA_INTL_TEXT(LocateNoMatches)
    DA_INTL_TEXT(LocateNoMoreMatches)
    DA_INTL_TEXT(MemoChangesWarning)
    DA_INTL_TEXT(RichEditExitWarning)
    DA_INTL_TEXT(RichEditClearWarning)
    DA_INTL_TEXT(FilterDlgNoCriteria)
    DA_INTL_TEXT(RecordViewExitWarning)
public:
    static const std::vector<TdaIntlText<TdaUserMessagesIntl>>& Texts();
};

#undef DA_INTL_TEXT

enum class TdaCheckBoxInGridStyle { cbStyleAuto, cbStyleCheckmark, cbStyleXmark };

// Font styles as a bit set (bold 1, italic 2, underline 4, strike-out 8); 0 is the empty set.
using TdaFontStyles = unsigned;

class TdaIntl : public TComponent {
    RTL_CLASS(TdaIntl, TComponent)
public:
    explicit TdaIntl(TComponent* AOwner = nullptr);
    ~TdaIntl() override;

    TdaSearchDialogIntl* SearchDialog() const { return FSearchDialog.get(); }
    TdaLocateDialogIntl* LocateDialog() const { return FLocateDialog.get(); }
    TdaFilterDialogIntl* FilterDialog() const { return FFilterDialog.get(); }
    TdaDBRichEditIntl* RichEdit() const { return FRichEdit.get(); }
    TdaUserMessagesIntl* UserMessages() const { return FUserMessages.get(); }

    bool OKCancelBitmapped() const { return FOKCancelBitmapped; }
    void SetOKCancelBitmapped(bool Value) { FOKCancelBitmapped = Value; }
    bool Connected() const { return FConnected; }
    // True copies this holder's texts into the global holder at once.
    void SetConnected(bool Value);
    QString BtnOKCaption() const { return FBtnOKCaption; }
    void SetBtnOKCaption(const QString& Value) { FBtnOKCaption = Value; }
    QString BtnCancelCaption() const { return FBtnCancelCaption; }
    void SetBtnCancelCaption(const QString& Value) { FBtnCancelCaption = Value; }
    TdaCheckBoxInGridStyle CheckBoxInGridStyle() const { return FCheckBoxInGridStyle; }
    // While connected, the global holder follows.
    void SetCheckBoxInGridStyle(TdaCheckBoxInGridStyle Value);
    TdaFontStyles DialogFontStyle() const { return FDialogFontStyle; }
    void SetDialogFontStyle(TdaFontStyles Value) { FDialogFontStyle = Value; }

    // Not published. The incremental search over an SQL database refreshes a table by closing
    // and reopening it, and positions on the typed text with a locate instead of a
    // nearest-key search.
    bool ReopenOnRangeReset() const { return FReopenOnRangeReset; }
    void SetReopenOnRangeReset(bool Value) { FReopenOnRangeReset = Value; }
    bool LocateOnIncrementalSearch() const { return FLocateOnIncrementalSearch; }
    void SetLocateOnIncrementalSearch(bool Value) { FLocateOnIncrementalSearch = Value; }

protected:
    void Loaded() override;

private:
    void SetDefaultTexts();
    void CopyToGlobal() const;

    std::unique_ptr<TdaSearchDialogIntl> FSearchDialog;
    std::unique_ptr<TdaLocateDialogIntl> FLocateDialog;
    std::unique_ptr<TdaFilterDialogIntl> FFilterDialog;
    std::unique_ptr<TdaDBRichEditIntl> FRichEdit;
    std::unique_ptr<TdaUserMessagesIntl> FUserMessages;
    bool FOKCancelBitmapped = true;
    bool FConnected = false;
    QString FBtnOKCaption;
    QString FBtnCancelCaption;
    TdaCheckBoxInGridStyle FCheckBoxInGridStyle = TdaCheckBoxInGridStyle::cbStyleAuto;
    TdaFontStyles FDialogFontStyle = 0;
    bool FReopenOnRangeReset = true;
    bool FLocateOnIncrementalSearch = true;
};

// The holder the library reads its texts from. Once the global holder has been destroyed, a
// holder with the default texts answers instead, so a late reader never meets nothing.
TdaIntl* daGlobalIntl();

// The unit's start and end: making the global holder (when there is none) and freeing it
// (nothing happens when it is already gone). Both run on their own at program start and exit.
void daCreateGlobalIntl();
void daFreeGlobalIntl();

class TButton;
class TCustomForm;
// Makes one dialog button on the form (kind 1 OK, 2 Cancel, 3 Help), hidden, for the caller to
// place and show: a bitmap button when daGlobalIntl says so.
TButton* daLayoutDialogButtons(TCustomForm* form, int kind);
