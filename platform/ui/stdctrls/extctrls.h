#pragma once
// The extra controls: panel, bevel, radio group, bitmap button, image, up-down arrows,
// splitter, a small built-in animation and shapes.

#include "platform/rtl/classes.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/stdctrls/stdctrls.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class TTimer;

// ================================================================ TPanel

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
using enum TBevelCut;
using TPanelBevel = TBevelCut;

// The bevels and the border are drawn inside the panel, from the outside in: the outer bevel,
// BorderWidth of the panel's colour, the inner bevel. Aligned children stay inside them all.
class TPanel : public TCustomControl {
    RTL_CLASS(TPanel, TCustomControl)
public:
    explicit TPanel(TComponent* owner = nullptr);

    TPanelBevel BevelInner() const { return FBevelInner; }
    void SetBevelInner(TPanelBevel bevel);
    TPanelBevel BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TPanelBevel bevel);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int width);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int width);
    // Of the caption, which is centred vertically.
    TTextAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TTextAlignment alignment);

    void AdjustClientRect(TRect& rect) const override;

protected:
    void Paint() override;

private:
    void Changed();
    TPanelBevel FBevelInner = bvNone;
    TPanelBevel FBevelOuter = bvRaised;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    TTextAlignment FAlignment = TTextAlignment::taCenter;
};

// ================================================================ TBevel

enum class TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
using enum TBevelShape;
enum class TBevelStyle { bsLowered, bsRaised };
using enum TBevelStyle;

class TBevel : public TGraphicControl {
    RTL_CLASS(TBevel, TGraphicControl)
public:
    explicit TBevel(TComponent* owner = nullptr);
    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape shape);
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle style);

protected:
    void Paint() override;

private:
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};

// ================================================================ TRadioGroup

class TGroupButton;

// A group box holding one radio button per line of Items, laid out in Columns. Choosing a
// button, or setting ItemIndex to a button, fires OnClick.
class TRadioGroup : public TGroupBox {
    RTL_CLASS(TRadioGroup, TGroupBox)
public:
    explicit TRadioGroup(TComponent* owner = nullptr);
    ~TRadioGroup() override;

    TStringList* Items() const { return FItems.get(); }
    void SetItems(const TStringList* items) { FItems->Assign(items); }
    // -1 for none; values past the ends are brought to the nearest valid one.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);
    // 1 to 16.
    int Columns() const { return FColumns; }
    void SetColumns(int columns);
    int ButtonCount() const { return static_cast<int>(FButtons.size()); }
    TRadioButton* Buttons(int index) const;

    void Dispatch(TMessage& message) override;

protected:
    void Resize() override;

private:
    friend class TGroupButton;
    void UpdateButtons();
    void ArrangeButtons();
    void ButtonClick(TGroupButton* button);

    std::unique_ptr<TStringList> FItems;
    std::vector<TGroupButton*> FButtons;  // owned as components
    int FItemIndex = -1;
    int FColumns = 1;
    bool FUpdating = false;
};

// ================================================================ TBitBtn

enum class TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
using enum TBitBtnKind;
enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
using enum TButtonLayout;

// A button with a picture. The glyph bitmap holds NumGlyphs images side by side: up,
// disabled, pushed. Its transparent colour is its bottom-left pixel; without a disabled image
// a disabled button shows the up one embossed.
class TBitBtn : public TButton {
    RTL_CLASS(TBitBtn, TButton)
public:
    explicit TBitBtn(TComponent* owner = nullptr);
    ~TBitBtn() override;

    TBitmap* Glyph() const { return FGlyph.get(); }
    // A copy; a bitmap as wide as a whole number (up to 4) of squares sets NumGlyphs.
    void SetGlyph(const TBitmap* glyph) { FGlyph->Assign(glyph); }
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int count);
    // A kind other than bkCustom sets the classic caption, ModalResult, Default and Cancel.
    TBitBtnKind Kind() const { return FKind; }
    void SetKind(TBitBtnKind kind);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout layout);
    // Pixels between glyph and caption; -1 shares the free space evenly.
    int Spacing() const { return FSpacing; }
    void SetSpacing(int spacing);
    // Pixels from the edge to the glyph; -1 centres glyph and caption together.
    int Margin() const { return FMargin; }
    void SetMargin(int margin);

    // bkClose closes the parent form.
    void Click() override;

protected:
    void PaintContent(TCanvas& canvas, const TRect& face, bool pushed) override;

private:
    void GlyphChanged();
    void DrawGlyph(TCanvas& canvas, int x, int y, int index, bool embossed);

    std::unique_ptr<TBitmap> FGlyph;
    int FNumGlyphs = 1;
    TBitBtnKind FKind = bkCustom;
    TButtonLayout FLayout = blGlyphLeft;
    int FSpacing = 4;
    int FMargin = -1;
};

// ================================================================ TImage

class TImage : public TGraphicControl {
    RTL_CLASS(TImage, TGraphicControl)
public:
    explicit TImage(TComponent* owner = nullptr);
    ~TImage() override;

    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(const TPicture* picture) { FPicture->Assign(picture); }
    // Fills the control with the picture.
    bool Stretch() const { return FStretch; }
    void SetStretch(bool on);
    bool Center() const { return FCenter; }
    void SetCenter(bool on);
    // The picture's transparent colour (its bottom-left pixel) lets the parent show through.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool on);
    // Takes the picture's size whenever it changes.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool on);

protected:
    void Paint() override;

private:
    void PictureChanged();
    std::unique_ptr<TPicture> FPicture;
    bool FStretch = false;
    bool FCenter = false;
    bool FTransparent = false;
    bool FAutoSize = false;
    bool FChanging = false;
};

// ================================================================ TUpDown

enum class TUDBtnType { btNext, btPrev };
using enum TUDBtnType;
enum class TUDOrientation { udHorizontal, udVertical };
using enum TUDOrientation;
enum class TUDAlignButton { udLeft, udRight };
using enum TUDAlignButton;
using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

// A pair of arrows stepping Position by Increment between Min and Max (or round, with Wrap).
// The Associate shows the position as its text, gives up its width to the arrows at the side
// AlignButton names, and, with ArrowKeys, steps on Up and Down typed into it.
class TUpDown : public TCustomControl {
    RTL_CLASS(TUpDown, TCustomControl)
public:
    explicit TUpDown(TComponent* owner = nullptr);
    ~TUpDown() override;

    // Setting one past the other takes the other along.
    int Min() const { return FMin; }
    void SetMin(int v);
    int Max() const { return FMax; }
    void SetMax(int v);
    int Position() const { return FPosition; }
    // Kept inside Min..Max; fires no OnClick.
    void SetPosition(int v);
    int Increment() const { return FIncrement; }
    void SetIncrement(int v) { FIncrement = v; }
    bool Wrap() const { return FWrap; }
    void SetWrap(bool on) { FWrap = on; }
    bool ArrowKeys() const { return FArrowKeys; }
    void SetArrowKeys(bool on) { FArrowKeys = on; }
    // Groups the associate's digits with the thousand separator.
    bool Thousands() const { return FThousands; }
    void SetThousands(bool on);
    TUDOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TUDOrientation orientation);
    TUDAlignButton AlignButton() const { return FAlignButton; }
    void SetAlignButton(TUDAlignButton align) { FAlignButton = align; }
    TWinControl* Associate() const { return FAssociate; }
    void SetAssociate(TWinControl* control);

    // After each step, also when a limit kept the position where it was. It hides the plain
    // OnClick of controls, as the classic up-down's does.
    TUDClickEvent OnClick;
    using TCustomControl::Click;
    // Before each step; clearing AllowChange cancels it.
    TUDChangingEvent OnChanging;

    void DefaultHandler(TMessage& message) override;

protected:
    void Paint() override;
    void Notification(TComponent* component, TOperation operation) override;
    virtual bool CanChange();
    virtual void Click(TUDBtnType button);

private:
    // Whichever half of the control is under a client point.
    TUDBtnType ButtonAt(int x, int y) const;
    TRect ButtonRect(TUDBtnType button) const;
    void Step(TUDBtnType button);
    void UpdateAssociate();
    void ReadAssociate();
    void AssociateProc(TMessage& m);
    void Unhook();

    int FMin = 0, FMax = 100, FPosition = 0, FIncrement = 1;
    bool FWrap = false, FArrowKeys = true, FThousands = true;
    TUDOrientation FOrientation = udVertical;
    TUDAlignButton FAlignButton = udRight;
    TWinControl* FAssociate = nullptr;
    std::function<void(TMessage&)> FAssociateProc;  // the associate's own, while hooked
    bool FTracking = false;
    TUDBtnType FTrackButton = btNext;
    bool FTrackingOver = false;
    std::unique_ptr<TTimer> FRepeat;
};

// ================================================================ TSplitter

// Dragged with the mouse, resizes the control that lies against it on the side of its Align
// (the control aligned before it), keeping that control and the space left over at least
// MinSize.
class TSplitter : public TGraphicControl {
    RTL_CLASS(TSplitter, TGraphicControl)
public:
    explicit TSplitter(TComponent* owner = nullptr);

    int MinSize() const { return FMinSize; }
    void SetMinSize(int size) { FMinSize = std::max(1, size); }
    // After a drag that changed the size.
    TNotifyEvent OnMoved;

    void Dispatch(TMessage& message) override;

protected:
    void Paint() override;
    void Resize() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    TControl* FindControl() const;
    bool Horizontal() const { return Align() == TAlign::alLeft || Align() == TAlign::alRight; }
    void UpdateCursor();

    int FMinSize = 30;
    TControl* FControl = nullptr;  // the one being resized, during a drag
    TPoint FDownPos;               // in the parent's client coordinates
    int FStartSize = 0, FMaxSize = 0;
    bool FMoved = false;
};

// ================================================================ TAnimate

// The built-in animations: simple pictures of the classic desktop tasks.
enum class TCommonAVI {
    aviNone, aviFindFolder, aviFindFile, aviFindComputer, aviCopyFiles, aviCopyFile,
    aviRecycleFile, aviEmptyRecycle, aviDeleteFile
};
using enum TCommonAVI;

// Plays one of the built-in animations frame by frame on a timer. Frames count from 1.
class TAnimate : public TCustomControl {
    RTL_CLASS(TAnimate, TCustomControl)
public:
    static constexpr int AnimationFrames = 8;
    static constexpr int FrameWidth = 80, FrameHeight = 50;
    static constexpr unsigned FrameInterval = 100;

    explicit TAnimate(TComponent* owner = nullptr);
    ~TAnimate() override;

    // Choosing one stops the play, sizes the control to the frames and shows the first.
    TCommonAVI CommonAVI() const { return FCommonAVI; }
    void SetCommonAVI(TCommonAVI avi);
    int FrameCount() const { return FCommonAVI == aviNone ? 0 : AnimationFrames; }
    // The frame shown.
    int Frame() const { return FFrame; }
    bool Active() const { return FActive; }
    // On plays StartFrame..StopFrame Repetitions times (0: until stopped).
    void SetActive(bool on);
    int StartFrame() const { return FStartFrame; }
    void SetStartFrame(int frame);
    int StopFrame() const { return FStopFrame; }
    void SetStopFrame(int frame);
    int Repetitions() const { return FRepetitions; }
    void SetRepetitions(int count) { FRepetitions = std::max(0, count); }

    // EInvalidOperation without an animation; frames out of 1..FrameCount raise EInvalidArgument.
    void Play(int fromFrame, int toFrame, int count);
    void Stop();
    // Stops and shows the frame.
    void Seek(int frame);

    TNotifyEvent OnStart, OnStop;

protected:
    void Paint() override;

private:
    void CheckFrame(int frame) const;
    void NextFrame();

    TCommonAVI FCommonAVI = aviNone;
    bool FActive = false;
    int FFrame = 0, FStartFrame = 0, FStopFrame = 0, FRepetitions = 0, FPlayed = 0;
    std::unique_ptr<TTimer> FTimer;
};

// ================================================================ TShape

enum class TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
using enum TShapeType;

// A figure outlined with Pen and filled with Brush; the square kinds stay centred.
class TShape : public TGraphicControl {
    RTL_CLASS(TShape, TGraphicControl)
public:
    explicit TShape(TComponent* owner = nullptr);
    ~TShape() override;

    TShapeType Shape() const { return FShape; }
    void SetShape(TShapeType shape);
    TPen* Pen() const { return FPen.get(); }
    void SetPen(const TPen* pen) { FPen->Assign(pen); }
    TBrush* Brush() const { return FBrush.get(); }
    void SetBrush(const TBrush* brush) { FBrush->Assign(brush); }

protected:
    void Paint() override;

private:
    TShapeType FShape = stRectangle;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
};
