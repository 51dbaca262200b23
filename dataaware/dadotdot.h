#pragma once
// The drop-down edit: a data-aware picture-mask edit with a button at its right edge (an
// ellipsis or a drop-down arrow) and the drop-down/close-up protocol that the combo box builds
// on. Here DropDown only fires OnDropDown, for an owner that opens a dialog of its own.

#include "dataaware/dadbedit.h"
#include "platform/ui/stdctrls/buttons.h"

enum class TdaComboButtonStyle { cbsEllipsis, cbsDownArrow };
using enum TdaComboButtonStyle;

class TdaDBCustomCombo;

// Every drop-down edit lays its button the same way: the holder at the edit's right edge, the
// button in it, and the text beside it.
void daLayoutDropDownButton(const TCustomEdit* edit, TWinControl* holder, TControl* button, int width);
TRect daDropDownEditRect(const TCustomEdit* edit, const TWinControl* holder);

// The button: the edit paints it.
class TdaComboDlgButton : public TSpeedButton {
    RTL_CLASS(TdaComboDlgButton, TSpeedButton)
public:
    TdaComboDlgButton(TComponent* owner, TdaDBCustomCombo* combo);

protected:
    void Paint() override;

private:
    TdaDBCustomCombo* FCombo;
};

class TdaDBCustomCombo : public TdaDBCustomEdit {
    RTL_CLASS(TdaDBCustomCombo, TdaDBCustomEdit)
public:
    explicit TdaDBCustomCombo(TComponent* owner = nullptr);
    ~TdaDBCustomCombo() override;

    TdaComboButtonStyle ButtonStyle() const { return FButtonStyle; }
    void SetButtonStyle(TdaComboButtonStyle style);
    bool ShowButton() const override;
    void SetShowButton(bool on) override;
    TWinControl* ButtonHolder() const { return FHolder; }
    TdaComboDlgButton* Button() const { return FButton; }
    int ButtonWidth() const;

    virtual bool IsDroppedDown() const { return FDroppedDown; }
    virtual void DropDown();
    virtual void CloseUp(bool accept);
    // Draws the button with the ellipsis or the arrow painter.
    virtual void PaintButton(TCanvas& canvas, const TRect& rect, TButtonState state);

    TNotifyEvent OnDropDown;

    void Dispatch(TMessage& message) override;

protected:
    // A pick list answers False: a press anywhere on the edit toggles the list.
    virtual bool TypingAllowed() { return FChooseOnly == 0; }
    bool IsTextEditable() override { return FChooseOnly == 0 || IsDroppedDown(); }
    TRect EditRect() const override;
    TRect GetTextRect() override;
    int GetRightEdge() override { return FHolder->Left() - 1; }
    void Loaded() override;
    void Resize() override;
    void KeyDown(unsigned short& key, TShiftState shift) override;
    void KeyPress(QChar& key) override;
    // Enter and Escape close a dropped list, Alt+Up and Alt+Down toggle it; the key becomes 0.
    void DropDownKeys(unsigned short& key, TShiftState shift);
    void LayoutButton();

    unsigned char FChooseOnly = 0;
    bool FDroppedDown = false;

private:
    void ButtonClick();

    TdaComboButtonStyle FButtonStyle = cbsEllipsis;
    TWinControl* FHolder;
    TdaComboDlgButton* FButton;
};
