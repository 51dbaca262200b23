#pragma once
// The library's combo box: a drop-down edit whose list shows display texts while the field can
// store other values (MapList: "display<TAB>stored" lines), with completion while typing, and
// its drop-down list with an incremental search. It works alone and over a grid cell.

#include "dataaware/dadotdot.h"
#include "platform/ui/stdctrls/lists.h"
#include "platform/ui/window/popup.h"

#include <memory>

class TdaDBComboBox;

using TdaComboCloseUpEvent = std::function<void(TObject* Sender, bool Accept)>;

// The drop-down list. It never takes the keyboard: the combo box keeps the focus and hands it
// the keys while it is down.
class TdaPopupListbox : public TCustomListBox {
    RTL_CLASS(TdaPopupListbox, TCustomListBox)
public:
    TdaPopupListbox(TComponent* owner, TdaDBComboBox* combo);
    QString SearchText() const { return FSearchText; }
    void DefaultHandler(TMessage& message) override;

protected:
    void KeyPress(QChar& key) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;

private:
    TdaDBComboBox* FCombo;
    QString FSearchText;
    quint32 FLastKey = 0;
    bool FKeyed = false;
};

class TdaDBComboBox : public TdaDBCustomCombo {
    RTL_CLASS(TdaDBComboBox, TdaDBCustomCombo)
public:
    explicit TdaDBComboBox(TComponent* owner = nullptr);
    ~TdaDBComboBox() override;

    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle style);
    bool MapList() const { return FMapList; }
    void SetMapList(bool on) { FMapList = on; }
    bool AllowClearKey() const { return FAllowClearKey; }
    void SetAllowClearKey(bool on) { FAllowClearKey = on; }
    bool AutoDropDown() const { return FAutoDropDown; }
    void SetAutoDropDown(bool on) { FAutoDropDown = on; }
    bool ShowMatchText() const { return FShowMatchText; }
    void SetShowMatchText(bool on) { FShowMatchText = on; }
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int count) { FDropDownCount = count; }
    // 0: the edit's width.
    int DropDownWidth() const { return FDropDownWidth; }
    void SetDropDownWidth(int width) { FDropDownWidth = width; }
    // The height of a row of the dropped list.
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int height) { FItemHeight = height; }
    TStringList* Items() const { return FItems.get(); }
    // Takes the lines, then shows the field's value again through them.
    void SetItems(const TStringList* list);
    bool Sorted() const { return FItems->Sorted(); }
    void SetSorted(bool on) { FItems->SetSorted(on); }
    // The list's row once there is a list, else the kept index.
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The list (created on first need) with the display text of every line.
    void FillList();
    TdaPopupListbox* List() const { return FList; }
    TPopupWindow* ListWindow() const { return FPopup.get(); }

    bool IsDroppedDown() const override { return FDroppedDown; }
    void DropDown() override;
    void CloseUp(bool accept) override;
    QString GetStoredText() override;
    bool GetMappedText(const QString& value, QString& text) override;
    bool IsTextEditable() override;

    TdaComboCloseUpEvent OnCloseUp;
    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

    void WndProc(TMessage& message) override;
    void Dispatch(TMessage& message) override;

protected:
    bool TypingAllowed() override;
    void KeyDown(unsigned short& key, TShiftState shift) override;
    void KeyPress(QChar& key) override;
    void KeyUp(unsigned short& key, TShiftState shift) override;
    void DataChange() override;
    void PaintWindow(TCanvas& canvas) override;

private:
    friend class TdaPopupListbox;
    bool OwnerDraw() const { return FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable; }
    QString DisplayPart(int line) const;
    QString StoredPart(int line) const;
    // The first line, from start on and wrapping round once, whose display text begins with
    // prefix (case ignored); -1 when none.
    int FindLine(int start, const QString& prefix) const;
    void SelectLine(int index, bool byKeyboard);
    void ShowValue(const QString& value);

    TComboBoxStyle FStyle = csDropDown;
    bool FMapList = false;
    bool FAllowClearKey = false;
    bool FAutoDropDown = false;
    bool FShowMatchText = false;
    int FDropDownCount = 8;
    int FDropDownWidth = 0;
    int FItemHeight = 16;
    std::unique_ptr<TStringList> FItems;
    std::unique_ptr<TPopupWindow> FPopup;
    TdaPopupListbox* FList = nullptr;
    int FItemIndex = -1;
    bool FListJustShown = false;
    bool FDroppedByTyping = false;
};
