#pragma once
// List controls of our own window model: the list box, and the combo box whose edit part is a
// TCustomEdit and whose drop-down list is a borderless top-level form holding a list box.

#include "platform/rtl/classes.h"
#include "platform/ui/stdctrls/edit.h"
#include "platform/ui/window/forms.h"

#include <memory>
#include <vector>

enum class TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
using enum TListBoxStyle;
// The platform's own combo box shows csDropDown and csDropDownList; it takes the others as
// csDropDown (the library's combo box draws them).
enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
using enum TComboBoxStyle;

enum TOwnerDrawStateFlag : unsigned {
    odSelected = 1u << 0, odGrayed = 1u << 1, odDisabled = 1u << 2, odChecked = 1u << 3,
    odFocused = 1u << 4, odDefault = 1u << 5, odComboBoxEdit = 1u << 6,
};
using TOwnerDrawState = unsigned;

using TDrawItemEvent = std::function<void(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl* Control, int Index, int& Height)>;

// Finds an item by what is typed: quick keystrokes build a prefix; the same letter again steps
// on to the next item that starts with it. A pause of a second starts afresh.
class TTypeAhead {
public:
    // The item to select after typing ch with current selected; -1 when none matches.
    int Next(const TStringList& items, int current, QChar ch);
    void Reset() { FPrefix.clear(); }

private:
    QString FPrefix;
    quint32 FLastTick = 0;
};

class TCustomListBox : public TCustomControl {
    RTL_CLASS(TCustomListBox, TCustomControl)
public:
    explicit TCustomListBox(TComponent* owner = nullptr);
    ~TCustomListBox() override;

    TStringList* Items() const { return FItems.get(); }
    void SetItems(const TStringList* items);
    void Clear() { FItems->Clear(); }
    // -1 for none; with MultiSelect, the item with the focus rectangle. Setting it selects that
    // item alone, scrolls it into view and fires no event.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);
    bool Sorted() const { return FItems->Sorted(); }
    void SetSorted(bool on);
    // Click selects one item, Ctrl+click toggles one, Shift+click a range from the last click.
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool on);
    bool Selected(int index) const;
    void SetSelected(int index, bool on);
    // -1 without MultiSelect, as the platform answers.
    int SelCount() const;
    // The height shrinks to whole items.
    bool IntegralHeight() const { return FIntegralHeight; }
    void SetIntegralHeight(bool on);
    // The font's line height for lbStandard; the property for the owner-drawn styles.
    int ItemHeight() const;
    void SetItemHeight(int height);
    TListBoxStyle Style() const { return FStyle; }
    void SetStyle(TListBoxStyle style);
    int TopIndex() const { return FTopIndex; }
    void SetTopIndex(int index);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle style);

    // The item under a client point; -1 when none (or Count() below the last item, unless
    // existing is asked for).
    int ItemAtPos(TPoint p, bool existing) const;
    TRect ItemRect(int index) const;
    // Items wholly in view from TopIndex on (at least one when there are items).
    int VisibleItemCount() const;

    // Owner-drawn styles: draws an item on Canvas(), already set up in the item's colours.
    TDrawItemEvent OnDrawItem;
    // lbOwnerDrawVariable: the height of each item.
    TMeasureItemEvent OnMeasureItem;

    TRect BorderInsets() const override;
    void SetBounds(int left, int top, int width, int height) override;
    void Dispatch(TMessage& message) override;
    void DefaultHandler(TMessage& message) override;

protected:
    virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
    virtual void MeasureItem(int index, int& height);
    // A selection made by the user (keys, mouse, typing): fires OnClick when it changed.
    virtual void SelectByUser(int index, TShiftState shift);
    void Paint() override;
    void PaintNonClient(TCanvas& canvas) override;
    void Resize() override;

    int HeightOf(int index) const;
    bool HasScrollBar() const;
    TFrameScrollBar ScrollBar() const;
    void Scroll(int code);
    // Clicks and drags on the scroll bar; true when the message was the bar's.
    bool ScrollBarMouse(TMessage& m);
    void ScrollIntoView(int index);
    int MaxTopIndex() const;
    // The item a drag at a client point reaches (scrolling past the edges).
    int TrackedItem(TPoint p) const;

private:
    void ItemsChanging();
    void ItemsChanged();
    void ApplyIntegralHeight();
    int BorderWidth() const { return FBorderStyle == bsSingle ? 2 : 0; }
    int ViewHeight() const { return Height() - 2 * BorderWidth(); }
    int TotalHeight() const;

    std::unique_ptr<TStringList> FItems;
    int FItemIndex = -1;  // with MultiSelect, the item with the focus rectangle
    int FAnchorIndex = -1;
    std::vector<bool> FMarks;
    // The selection across a change of Items, found again by text.
    QString FRememberedItem;
    QStringList FRememberedMarks;
    bool FMultiSelect = false;
    bool FIntegralHeight = false;
    int FItemHeight = 16;
    TListBoxStyle FStyle = lbStandard;
    int FTopIndex = 0;
    TBorderStyle FBorderStyle = bsSingle;
    mutable std::vector<int> FHeights;
    mutable bool FHeightsValid = false;
    mutable int FFontHeight = 0;
    bool FTracking = false;
    TFrameScrollMouse FBarMouse;
    TTypeAhead FTypeAhead;
};

class TListBox : public TCustomListBox {
    RTL_CLASS(TListBox, TCustomListBox)
public:
    using TCustomListBox::TCustomListBox;
};

class TPopupWindow;
class TComboListBox;

// The edit part is the combo box itself: it derives from TCustomEdit, so typing, the caret,
// selection, undo, the clipboard and MaxLength are the edit's own, and the keyboard focus and
// the key events belong to the one control the form sees. csDropDownList switches the editing
// off and shows the selected item instead.
class TCustomComboBox : public TCustomEdit {
    RTL_CLASS(TCustomComboBox, TCustomEdit)
public:
    explicit TCustomComboBox(TComponent* owner = nullptr);
    ~TCustomComboBox() override;

    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle style);
    TStringList* Items() const { return FItems.get(); }
    void SetItems(const TStringList* items);
    // -1 for none. Setting it puts the item's text in the edit part and fires no event.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);
    bool Sorted() const { return FItems->Sorted(); }
    void SetSorted(bool on);
    // Rows shown in the drop-down list before it scrolls.
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int count);
    bool DroppedDown() const { return FDroppedDown; }
    void SetDroppedDown(bool on);

    // The drop-down list and the form that holds it (nullptr before the first drop).
    TCustomListBox* DropDownList() const;
    TCustomForm* DropDownForm() const;

    // Before the list drops (it may fill Items), and after it closed (the selection is made).
    TNotifyEvent OnDropDown, OnCloseUp;

    void Dispatch(TMessage& message) override;
    void DefaultHandler(TMessage& message) override;

protected:
    virtual void DropDown();
    virtual void CloseUp();
    // The user chose an item: its text goes to the edit part, then OnClick and OnChange.
    virtual void Select(int index);
    TRect EditRect() const override;
    TRect ButtonRect() const;
    bool EditKeyDown(unsigned short key, TShiftState shift) override;
    void EditChar(QChar ch) override;
    QString AdjustText(const QString& text) const override;
    void TextChanged(bool byUser) override;
    void PaintWindow(TCanvas& canvas) override;

private:
    friend class TComboListBox;
    void OpenList();
    void CloseList(bool accept);
    void ItemsChanged();
    // The list item under a point of this control's client area, while dropped; -1 when none.
    int ListItemAt(TPoint p) const;

    std::unique_ptr<TStringList> FItems;
    int FItemIndex = -1;
    bool FSettingIndex = false;
    TComboBoxStyle FStyle = csDropDown;
    int FDropDownCount = 8;
    bool FDroppedDown = false;
    std::unique_ptr<TPopupWindow> FPopup;
    TComboListBox* FList = nullptr;
    TTypeAhead FTypeAhead;
};

class TComboBox : public TCustomComboBox {
    RTL_CLASS(TComboBox, TCustomComboBox)
public:
    using TCustomComboBox::TCustomComboBox;
};
