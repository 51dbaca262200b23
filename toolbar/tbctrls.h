#pragma once
// The tool bar's flat speed button: a window-less button that draws a glyph and a caption, can
// be flat (a frame only while the mouse is over it), see-through, grayed while the mouse is
// elsewhere, one of a group of which at most one is down, and can open a drop-down menu. Its
// pictures come from a glyph strip of up to five state pictures; the ones the strip lacks are
// built and kept until the glyph or the system colours change.

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/stdctrls/extctrls.h"
#include "platform/ui/window/controls.h"

#include <memory>
#include <vector>

class TPopupMenu;

// The pictures of a strip in their order.
enum class TTbButtonState { tbsUp, tbsDisabled, tbsDown, tbsExclusive, tbsInactive };
using enum TTbButtonState;

enum class TButtonStyle { bsAutoDetect, bsWin31, bsNew };
using enum TButtonStyle;

// Numbers of pictures in a strip: 1 to 5.
using TTbNumGlyphs = int;

// Told to the siblings when a grouped button goes down (first parameter its group index,
// second the button), and when its group or its all-up permission changes.
constexpr unsigned CM_TBBUTTONPRESSED = CM_BASE + 61;

// A strip of state pictures and the cache of those built from it.
class TTbButtonGlyph : public TObject {
    RTL_CLASS(TTbButtonGlyph, TObject)
public:
    TTbButtonGlyph();
    ~TTbButtonGlyph() override;

    TBitmap* Glyph() const { return FOriginal.get(); }
    // A copy of the bitmap; a strip whose width is a whole number (1 to 5) of its height sets
    // the number of pictures.
    void SetGlyph(const TBitmap* glyph);
    TTbNumGlyphs NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(TTbNumGlyphs value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool on) { FWordWrap = on; }
    TColor TransparentColor() const { return FTransparentColor; }

    // The picture of a state, built on first need.
    TBitmap* StatePicture(TTbButtonState state);
    void ClearCache();
    // How many pictures are built (for the cache's tests).
    int CachedCount() const { return static_cast<int>(FBuilt.size()); }

    // Where the glyph and the caption go in the client rectangle.
    void CalcButtonLayout(TCanvas& canvas, const TRect& client, bool mark, int margin, int spacing,
                          TButtonLayout layout, const QString& caption, TPoint& glyphPos, TRect& textBounds) const;
    // The whole face but the frame; returns the caption's rectangle.
    TRect Draw(TCanvas& canvas, const TRect& client, TTbButtonState state, bool mark, int margin, int spacing,
               TButtonLayout layout, const QString& caption);
    // The small downward triangle of a drop-down button, its top row at y - 1.
    static void DrawPopupMark(TCanvas& canvas, int x, int y, bool disabled);

    TNotifyEvent OnChange;

private:
    TSize GlyphSize() const;
    void SourceChanged();
    void Changed();

    std::unique_ptr<TBitmap> FOriginal;
    std::vector<std::unique_ptr<TBitmap>> FBuilt;
    int FIndexes[5] = {-1, -1, -1, -1, -1};
    TColor FTransparentColor = 0xFF00FF;
    TTbNumGlyphs FNumGlyphs = 1;
    bool FWordWrap = false;
    bool FSettingGlyph = false;
};

class TTbSpeedButton : public TGraphicControl {
    RTL_CLASS(TTbSpeedButton, TGraphicControl)
public:
    explicit TTbSpeedButton(TComponent* owner = nullptr);
    ~TTbSpeedButton() override;

    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool on);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int index);
    bool Down() const { return FDown; }
    void SetDown(bool on);
    TPopupMenu* DropDownMenu() const { return FDropDownMenu; }
    void SetDropDownMenu(TPopupMenu* menu);
    bool Flat() const { return FFlat; }
    void SetFlat(bool on);
    TBitmap* Glyph() const { return FGlyph->Glyph(); }
    void SetGlyph(const TBitmap* glyph);
    bool GrayedInactive() const { return FGrayedInactive; }
    void SetGrayedInactive(bool on);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout layout);
    // -1 centres; values below -1 are ignored.
    int Margin() const { return FMargin; }
    void SetMargin(int margin);
    bool MarkDropDown() const { return FMarkDropDown; }
    void SetMarkDropDown(bool on);
    TTbNumGlyphs NumGlyphs() const { return FGlyph->NumGlyphs(); }
    // 0 is ignored, above 5 becomes 5.
    void SetNumGlyphs(TTbNumGlyphs value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int spacing);
    TButtonStyle Style() const { return FStyle; }
    void SetStyle(TButtonStyle style);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool on);
    bool WordWrap() const { return FGlyph->WordWrap(); }
    void SetWordWrap(bool on);

    // The look being drawn.
    TTbButtonState State() const { return FState; }
    bool MouseInside() const { return FMouseInside; }
    TTbButtonGlyph* ButtonGlyph() const { return FGlyph.get(); }
    // Live buttons, and the pattern they share while any lives.
    static int InstanceCount();
    static TBitmap* SharedPattern();

    // Fires OnClick.
    void Click() override;
    void Dispatch(TMessage& message) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DblClick() override;
    void Notification(TComponent* component, TOperation operation) override;
    // Refreshes the mouse-inside flag from the control under the mouse.
    void UpdateTracking();
    void SetState(TTbButtonState state) { FState = state; }
    bool Dragging() const { return FDragging; }

private:
    // The frame of the look, and the rectangle inside it.
    TRect DrawButtonFrame(TCanvas& canvas, const TRect& client, bool down);
    bool OnButton(int x, int y) const;
    void ButtonPressed(TMessage& message);
    void GroupChanged();
    void DropDown(int x, int y);
    void FinishRelease(int x, int y);

    int FGroupIndex = 0;
    std::unique_ptr<TTbButtonGlyph> FGlyph;
    TButtonStyle FStyle = bsAutoDetect;
    std::unique_ptr<TBitmap> FDrawImage;
    bool FDown = false;
    bool FDragging = false;
    bool FFlat = false;
    bool FMouseInside = false;
    bool FAllowAllUp = false;
    TButtonLayout FLayout = blGlyphTop;
    int FSpacing = 1;
    int FMargin = -1;
    bool FTransparent = false;
    bool FMarkDropDown = true;
    TPopupMenu* FDropDownMenu = nullptr;
    bool FGrayedInactive = true;
    bool FMenuTracking = false;
    TTbButtonState FState = tbsUp;
};

// A whole button drawn into any canvas: the picture that follows the mouse while a tool-bar
// button is dragged.
class TButtonImage : public TObject {
    RTL_CLASS(TButtonImage, TObject)
public:
    TButtonImage();
    ~TButtonImage() override;
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption) { FCaption = caption; }
    TBitmap* Glyph() const { return FGlyph->Glyph(); }
    void SetGlyph(const TBitmap* glyph) { FGlyph->SetGlyph(glyph); }
    TTbNumGlyphs NumGlyphs() const { return FGlyph->NumGlyphs(); }
    void SetNumGlyphs(TTbNumGlyphs value) { FGlyph->SetNumGlyphs(value); }
    bool WordWrap() const { return FGlyph->WordWrap(); }
    void SetWordWrap(bool on) { FGlyph->SetWordWrap(on); }
    TPoint ButtonSize() const { return FButtonSize; }
    void SetButtonSize(TPoint size) { FButtonSize = size; }
    // The raised button at (x, y); font nullptr keeps the canvas's.
    void DrawEx(TCanvas& canvas, int x, int y, int margin, int spacing, TButtonLayout layout, const TFont* font);

private:
    QString FCaption;
    std::unique_ptr<TTbButtonGlyph> FGlyph;
    TPoint FButtonSize{24, 23};
};
