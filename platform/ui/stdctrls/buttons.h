#pragma once
// A small window-less push button with a picture: it shows pressed while the left button is
// held over it (or while Down), and clicks when the button is released over it.

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/window/controls.h"

#include <memory>

class TSpeedButton : public TGraphicControl {
    RTL_CLASS(TSpeedButton, TGraphicControl)
public:
    explicit TSpeedButton(TComponent* owner = nullptr);
    ~TSpeedButton() override;

    // A copy of the picture, drawn centred; white pixels are left out.
    TBitmap* Glyph() const { return FGlyph.get(); }
    void SetGlyph(const TBitmap* glyph);
    // Held down (sunken) until released by code.
    bool Down() const { return FDown; }
    void SetDown(bool on);
    // Without a raised edge while not pressed.
    bool Flat() const { return FFlat; }
    void SetFlat(bool on);
    // The look being drawn: up, pressed by the mouse or down.
    TButtonState State() const { return FState; }

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    void SetState(TButtonState state);

    std::unique_ptr<TBitmap> FGlyph;
    bool FDown = false;
    bool FFlat = false;
    bool FDragging = false;
    TButtonState FState = TButtonState::bsUp;
};
