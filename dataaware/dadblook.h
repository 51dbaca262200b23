#pragma once
// The lookup combo: an edit bound to one field of a dataset that drops down a grid over a second
// dataset (the lookup table), searches that table while the user types and writes the chosen
// record's lookup-field value back into the field. Here too its drop-down, a data grid over the
// lookup table that keeps the texts of the record it stands on, and its arrow button.
//
// The engine-table datasets (index searches, ranges, detail tables) take their own branches in
// these searches once that class exists; until then every lookup table is searched record by
// record.

#include "dataaware/dadbigrd.h"
#include "platform/db/datasource.h"
#include "platform/ui/stdctrls/buttons.h"
#include "platform/ui/stdctrls/edit.h"
#include "platform/ui/window/popup.h"

#include <functional>
#include <memory>

class TdaDBCustomLookupCombo;

enum TdaDBLookupListOption : unsigned { loColLines = 1u << 0, loRowLines = 1u << 1, loTitles = 1u << 2 };
using TdaDBLookupListOptions = unsigned;

// csDropDownList: the text cannot be typed freely.
enum class TdaDBLookupComboStyle { csDropDown, csDropDownList };

enum TdaSeqSearchOption : unsigned { ssoEnabled = 1u << 0, ssoCaseSensitive = 1u << 1 };
using TdaSeqSearchOptions = unsigned;

using TNotifyCloseUpEvent =
    std::function<void(TObject* Sender, TDataSet* LookupTable, TDataSet* FillTable, bool modified)>;
using TNotInListEvent =
    std::function<void(TObject* Sender, TDataSet* LookupTable, const QString& NewValue, bool& Accept)>;

inline constexpr const char* SdaDuplicateSources = "Unable to use duplicate DataSource and LookupSource";
inline constexpr const char* SdaLookupSourceNotTable = "LookupSource must be connected to TTable component";
inline constexpr const char* SdaLookupFieldNotFound = "%1: Field '%2' not found";
inline constexpr const char* SdaDetailLookupNeedsDaTable =
    "LookupTable on a detail table is only supported when using a TdaTable as the LookupTable!";
inline constexpr const char* SdaNoLookupTable = "No lookup table specified!";
inline constexpr const char* SdaLookupTableInactive = "Lookup table is not active!";
// The last searched text after a deletion: the next search completes nothing.
inline constexpr const char* SdaNoCompletion = "~~~~";

// ================================================================ TdaDBLookupList

// A data grid over the lookup table (through a data source of its own) that keeps, for the
// record it stands on, the texts of four fields: the display field (the first Selected line's,
// else the lookup field), the lookup field and the second and third fields of LookupField.
class TdaDBLookupList : public TdaCustomDBGrid {
    RTL_CLASS(TdaDBLookupList, TdaCustomDBGrid)
public:
    explicit TdaDBLookupList(TComponent* owner = nullptr);
    ~TdaDBLookupList() override;

    TDataSet* LookupTable() const;
    void SetLookupTable(TDataSet* table);
    TDataSource* LookupSource() const { return FLookupSource; }
    QString LookupField() const { return FLookupField; }
    void SetLookupField(const QString& names);
    // The list's own options (the grid's are derived from them).
    TdaDBLookupListOptions LookupOptions() const { return FLookupOptions; }
    void SetLookupOptions(TdaDBLookupListOptions options);
    // The list followed on its own by a field (a popup grid follows its combo's instead).
    TDataSource* FieldSource() const { return FFieldLink->DataSource(); }
    void SetFieldSource(TDataSource* source);
    QString DataField() const { return FFieldLink->FieldName(); }
    void SetDataField(const QString& name) { FFieldLink->SetFieldName(name); }

    // --- the record the list stands on
    QString DisplayText() const { return FDisplayText; }
    QString LookupText() const { return FLookupText; }
    QString SecondText() const { return FSecondText; }
    QString ThirdText() const { return FThirdText; }
    void SetLookupText(const QString& text) { FLookupText = text; }
    TField* DisplayField() const { return FDisplayField; }
    TField* LookupFieldObject() const { return FLookupFieldObj; }
    TField* SecondField() const { return FSecondField; }
    TField* ThirdField() const { return FThirdField; }
    // The visible row of the record found, -1 when none.
    int FoundRow() const { return FFoundRow; }
    void SetFoundRow(int row) { FFoundRow = row; }
    bool Found() const { return FFound; }
    int TitleRows() const { return (FLookupOptions & loTitles) ? 1 : 0; }

    // Finds the four fields again; a first LookupField name the table lacks raises.
    void SetupFields();
    // The record whose lookup field holds the value (the combo's lookup-value write).
    void SetLookupValue(const QString& value);
    // The record of a display text (Escape and a refused value restore one).
    void SetDisplayValue(const QString& value);
    // The lookup table on the record of the data field's value; Reposition when dropping down.
    void MoveToCurrentValue(bool reposition);
    void PutOnIndex(const QString& fields);
    // The four texts from the record the lookup table stands on.
    void ReadTexts();
    // A click on the current row: its texts taken and OnClick fired.
    void ListClick();

    TNotifyEvent OnClick;

protected:
    friend class TdaDBCustomLookupCombo;

    // The edit test: a popup grid follows its combo's CanEdit rule.
    virtual bool CanEditList();
    // Whether the grid base may handle the key (Insert never; the moving keys once the list
    // stands on a row).
    bool NavigationKeyAccepted(unsigned short& key, TShiftState shift);

    bool HighlightCell(int col, int row, const QString& value, TGridDrawState state) override;
    void LinkActive(bool value) override;
    void LayoutChanged() override;
    void Scroll(int distance) override;
    void ScrollMessage(bool vertical, unsigned code, int pos) override;
    // The wheel scrolls the list as its scroll bar's arrows do, choosing nothing.
    bool DoMouseWheelDown(TShiftState shift, TPoint mousePos) override;
    bool DoMouseWheelUp(TShiftState shift, TPoint mousePos) override;
    void KeyDown(unsigned short& key, TShiftState shift) override;
    void KeyPress(QChar& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Loaded() override;
    void Resize() override;
    void ColWidthsChanged() override;
    void Notification(TComponent* component, TOperation operation) override;
    void DoEnter() override;
    void DoExit() override;

    TdaDBCustomLookupCombo* FCombo = nullptr;

private:
    void CheckSources(TDataSource* fieldSource, TDataSet* table) const;
    void FieldDataChange();
    void FieldUpdateData();
    // Positions the lookup table on the record whose field holds the value, as the owning combo
    // searches; true when found.
    bool FindLookupRecord(const QString& value, const QString& fieldName);
    void WidenLastColumn();
    void InvalidateFoundRow();
    int DataRowAt(int y) const;

    TDataSource* FLookupSource;
    std::unique_ptr<TFieldDataLink> FFieldLink;
    QString FLookupField;
    TdaDBLookupListOptions FLookupOptions = 0;
    TField* FDisplayField = nullptr;
    TField* FLookupFieldObj = nullptr;
    TField* FSecondField = nullptr;
    TField* FThirdField = nullptr;
    QString FDisplayText, FLookupText, FSecondText, FThirdText;
    int FFoundRow = -1;
    bool FFound = false;
    bool FSelecting = false;
    bool FWidening = false;
};

// ================================================================ TdaPopupGrid

// The list as its combo's drop-down: it never takes the keyboard; the combo keeps the focus and
// hands it the moving keys. A press in it edits the combo's dataset, the release closes it.
class TdaPopupGrid : public TdaDBLookupList {
    RTL_CLASS(TdaPopupGrid, TdaDBLookupList)
public:
    TdaPopupGrid(TComponent* owner, TdaDBCustomLookupCombo* combo);

protected:
    bool CanEditList() override;
    void LinkActive(bool value) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
};

// ================================================================ TdaComboButton

// The combo's arrow: the combo paints it; a press opens the list or takes the record found.
class TdaComboButton : public TSpeedButton {
    RTL_CLASS(TdaComboButton, TSpeedButton)
public:
    TdaComboButton(TComponent* owner, TdaDBCustomLookupCombo* combo);

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    TdaDBCustomLookupCombo* FCombo;
};

// ================================================================ TdaDBCustomLookupCombo

class TdaDBCustomLookupCombo : public TCustomEdit {
    RTL_CLASS(TdaDBCustomLookupCombo, TCustomEdit)
public:
    explicit TdaDBCustomLookupCombo(TComponent* owner = nullptr);
    ~TdaDBCustomLookupCombo() override;

    // --- the data field
    TDataSource* DataSource() const { return FFieldLink->DataSource(); }
    void SetDataSource(TDataSource* source);
    QString DataField() const { return FFieldLink->FieldName(); }
    // Takes the name, then derives LookupField from the field's lookup definition.
    void SetDataField(const QString& name);
    TField* Field() const { return FFieldLink->Field(); }
    TFieldDataLink* DataLink() const { return FFieldLink.get(); }
    // The data link's read-only state (the platform edit's own is TCustomEdit::ReadOnly).
    bool ReadOnly() const { return FFieldLink->ReadOnly(); }
    void SetReadOnly(bool on);

    // --- the lookup table and its list
    TDataSet* LookupTable() const { return FList->LookupTable(); }
    void SetLookupTable(TDataSet* table);
    QString LookupField() const { return FList->LookupField(); }
    void SetLookupField(const QString& names) { FList->SetLookupField(names); }
    TStringList* Selected() const { return FList->Selected(); }
    void SetSelected(const TStringList* lines) { FList->SetSelected(lines); }
    TdaDBLookupListOptions Options() const { return FList->LookupOptions(); }
    void SetOptions(TdaDBLookupListOptions options) { FList->SetLookupOptions(options); }
    TdaPopupGrid* List() const { return FList; }
    TPopupWindow* ListWindow() const { return FPopup.get(); }
    bool ListVisible() const { return FPopup->Visible(); }
    // Closes an open list choosing nothing: the value before it opened comes back, as Escape
    // brings it back.
    void CancelList();

    // --- behaviour
    TdaDBLookupComboStyle Style() const { return FStyle; }
    void SetStyle(TdaDBLookupComboStyle style);
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int count) { FDropDownCount = count; }
    int DropDownWidth() const { return FDropDownWidth; }
    void SetDropDownWidth(int width) { FDropDownWidth = width; }
    TAlignment DropDownAlignment() const { return FDropDownAlignment; }
    void SetDropDownAlignment(TAlignment alignment) { FDropDownAlignment = alignment; }
    bool AutoDropDown() const { return FAutoDropDown; }
    void SetAutoDropDown(bool on) { FAutoDropDown = on; }
    bool ShowButton() const;
    void SetShowButton(bool on);
    TdaSeqSearchOptions SeqSearchOptions() const { return FSeqSearchOptions; }
    void SetSeqSearchOptions(TdaSeqSearchOptions options) { FSeqSearchOptions = options; }
    bool OrderByDisplay() const { return FOrderByDisplay; }
    void SetOrderByDisplay(bool on) { FOrderByDisplay = on; }
    bool UseTFields() const { return FList->UseTFields(); }
    void SetUseTFields(bool on) { FList->SetUseTFields(on); }
    bool AllowClearKey() const { return FAllowClearKey; }
    void SetAllowClearKey(bool on) { FAllowClearKey = on; }
    bool ShowMatchText() const { return FShowMatchText; }
    void SetShowMatchText(bool on) { FShowMatchText = on; }
    TTimer* SearchTimer() const { return FTimer.get(); }
    TWinControl* ButtonHolder() const { return FHolder; }
    TdaComboButton* Button() const { return FButton; }
    // The last search found a record.
    bool Found() const { return FFound; }

    TNotifyEvent OnDropDown;
    TNotifyCloseUpEvent OnCloseUp;
    TNotInListEvent OnNotInList;

    // --- operations
    virtual void DropDown();
    virtual void CloseUp(bool accept);
    // Positions the lookup table on a record whose field matches; true when one does.
    bool FindValue(const QString& value, const QString& fieldName, bool caseSensitive, bool partial);
    // The engine table's own positioning, on its index where it can.
    bool FindTableValue(const QString& value, const QString& fieldName, bool partial);
    // Whether the text may be typed.
    bool CanEdit();
    // The text is typed, not only chosen.
    bool TextEditable() const;
    // The data field is described by a LookupFields line of its dataset.
    bool HasLookupLine() const;
    QString SearchFieldName() const { return FSearchFieldName; }
    // The position of the search field among a TdaTable lookup table's index fields: 0 without
    // a search field name, -1 when it is no index field.
    int SearchKeyPosition() const;
    // The lookup table is a TdaTable searched on its current index.
    bool IndexSearchApplies() const;

    virtual void DrawDropDownButton(TCanvas& canvas, const TRect& rect, bool& defaultDraw, TButtonState state,
                                    bool enabled);
    virtual bool CopyFieldsWithoutMatch() { return false; }

    void Dispatch(TMessage& message) override;

protected:
    friend class TdaDBLookupList;
    friend class TdaPopupGrid;
    friend class TdaComboButton;

    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;
    void Resize() override;
    void Change() override;
    void KeyDown(unsigned short& key, TShiftState shift) override;
    void KeyPress(QChar& key) override;
    void KeyUp(unsigned short& key, TShiftState shift) override;
    void DoEnter() override;
    void DoExit() override;
    TRect EditRect() const override;
    void PaintWindow(TCanvas& canvas) override;

    // The data link's handlers.
    void DataChange();
    void EditingChange();
    void UpdateData();
    void ActiveChange();
    // Shows the value: the list moves to its record and the edit shows that record's text.
    void SetLookupValue(const QString& value);
    // The search of the typed text (the timer's tick and the immediate searches).
    void DoSearch();
    // Takes the list's current record (or runs a pending search now).
    void TakeListRecord();
    // The choose step: the list's record becomes the edit's text, for the update to write.
    void ChooseRecord();
    void ButtonPressed();
    void LayoutButton();
    void DeriveLookupField();
    void RestoreRemembered();
    // The field's value again, and the remembered texts: what the user typed or highlighted goes.
    void Abandon();
    void Remember();
    TdaCustomDBGrid* GridParent() const;
    bool PassKeyToGrid(unsigned short& key, TShiftState shift);

private:
    std::unique_ptr<TFieldDataLink> FFieldLink;
    std::unique_ptr<TPopupWindow> FPopup;
    TdaPopupGrid* FList = nullptr;
    TWinControl* FHolder = nullptr;
    TdaComboButton* FButton = nullptr;
    std::unique_ptr<TTimer> FTimer;
    TdaDBLookupComboStyle FStyle = TdaDBLookupComboStyle::csDropDown;
    int FDropDownCount = 8;
    int FDropDownWidth = 0;
    TAlignment FDropDownAlignment = taLeftJustify;
    bool FAutoDropDown = false;
    TdaSeqSearchOptions FSeqSearchOptions = ssoEnabled;
    bool FOrderByDisplay = true;
    bool FAllowClearKey = false;
    bool FShowMatchText = false;
    QString FLastSearched;   // the text the last search ran for ("~~~~": no completion)
    QString FLastSearch;     // the edit's text when a search or a move of the list last ran
    QString FSearchFieldName;
    bool FFound = true;
    bool FPendingDrop = false;
    bool FInCloseUp = false;
    bool FWriting = false;
    bool FListWasOpen = false;
    QString FSavedText, FSavedLookup, FSavedDisplay;
};

class TdaDBLookupCombo : public TdaDBCustomLookupCombo {
    RTL_CLASS(TdaDBLookupCombo, TdaDBCustomLookupCombo)
public:
    using TdaDBCustomLookupCombo::TdaDBCustomLookupCombo;
};
