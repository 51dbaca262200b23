#pragma once
// The sectioned tool bar: a panel that lays its command buttons on a snap grid, groups them in
// named sections, can be dragged to any edge of its parent, draws a wallpaper behind the
// buttons and saves and restores its layout through a form placement. Each command is an item
// that owns one visible button and passes nearly all its properties to it.

#include "toolbar/placement.h"
#include "toolbar/tbctrls.h"

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/stdctrls/extctrls.h"

#include <functional>
#include <memory>
#include <vector>

class TSpeedBar;
class TSpeedItem;
class TBtnControl;

enum class TBarPosition { bpAuto, bpCustom };
using enum TBarPosition;
enum class TBarOrientation { boHorizontal, boVertical };
using enum TBarOrientation;

enum TSpeedbarOption : unsigned {
    sbAllowDrag = 1u, sbAllowResize = 2u, sbFlatBtns = 4u, sbGrayedBtns = 8u, sbTransparentBtns = 16u,
    sbStretchBitmap = 32u,
};
using TSpeedbarOptions = unsigned;

using TApplyAlignEvent = std::function<void(TObject* Sender, TAlign Align, bool& Apply)>;

// Told to the edit window: the code in the first parameter, the bar or the item in the second.
constexpr unsigned CM_SPEEDBARCHANGED = CM_BASE + 70;
enum : int { sbcLayoutChanged = 0, sbcBarDestroyed = 1, sbcItemPlaced = 2, sbcSizeChanged = 3 };

// The screen cursor shown while the bar is dragged.
constexpr TCursor crDragBar = 14001;

// The button of an item.
class TSpeedbarButton : public TTbSpeedButton {
    RTL_CLASS(TSpeedbarButton, TTbSpeedButton)
public:
    explicit TSpeedbarButton(TSpeedItem* item);
    ~TSpeedbarButton() override;
    TSpeedItem* Item() const { return FItem; }
    void SetBounds(int left, int top, int width, int height) override;
    // The picture that follows the mouse while the button is dragged in edit mode.
    TBtnControl* DragPicture() const { return FBtnControl.get(); }

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    TSpeedItem* FItem;
    std::unique_ptr<TBtnControl> FBtnControl;
};

class TSpeedItem : public TComponent {
    RTL_CLASS(TSpeedItem, TComponent)
public:
    explicit TSpeedItem(TComponent* owner = nullptr);
    ~TSpeedItem() override;

    TSpeedbarButton* Button() const { return FButton; }
    TSpeedBar* SpeedBar() const { return FParent; }
    // The index of its section, -1 outside a bar.
    int Section() const;
    // Renaming carries the caption along while it equals the name.
    void SetName(const QString& name);

    bool AllowAllUp() const { return FButton->AllowAllUp(); }
    void SetAllowAllUp(bool on) { FButton->SetAllowAllUp(on); }
    QString BtnCaption() const { return FButton->Caption(); }
    void SetBtnCaption(const QString& caption) { FButton->SetCaption(caption); }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    int GroupIndex() const { return FButton->GroupIndex(); }
    void SetGroupIndex(int index) { FButton->SetGroupIndex(index); }
    bool Down() const { return FButton->Down(); }
    void SetDown(bool on) { FButton->SetDown(on); }
    TPopupMenu* DropDownMenu() const { return FButton->DropDownMenu(); }
    void SetDropDownMenu(TPopupMenu* menu) { FButton->SetDropDownMenu(menu); }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool on);
    TCursor Cursor() const { return FButton->Cursor(); }
    void SetCursor(TCursor cursor) { FButton->SetCursor(cursor); }
    TBitmap* Glyph() const { return FButton->Glyph(); }
    void SetGlyph(const TBitmap* glyph) { FButton->SetGlyph(glyph); }
    QString Hint() const { return FButton->Hint(); }
    void SetHint(const QString& hint) { FButton->SetHint(hint); }
    TButtonLayout Layout() const { return FButton->Layout(); }
    void SetLayout(TButtonLayout layout) { FButton->SetLayout(layout); }
    int Margin() const { return FButton->Margin(); }
    void SetMargin(int margin) { FButton->SetMargin(margin); }
    bool MarkDropDown() const { return FButton->MarkDropDown(); }
    void SetMarkDropDown(bool on) { FButton->SetMarkDropDown(on); }
    TTbNumGlyphs NumGlyphs() const { return FButton->NumGlyphs(); }
    void SetNumGlyphs(TTbNumGlyphs value) { FButton->SetNumGlyphs(value); }
    bool ParentShowHint() const { return FButton->ParentShowHint(); }
    void SetParentShowHint(bool on) { FButton->SetParentShowHint(on); }
    bool ShowHint() const { return FButton->ShowHint(); }
    void SetShowHint(bool on) { FButton->SetShowHint(on); }
    int Spacing() const { return FButton->Spacing(); }
    void SetSpacing(int spacing) { FButton->SetSpacing(spacing); }
    // On the item and its button.
    void SetTag(qintptr tag);
    int Left() const { return FButton->Left(); }
    void SetLeft(int left) { FButton->SetLeft(left); }
    int Top() const { return FButton->Top(); }
    void SetTop(int top) { FButton->SetTop(top); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool on);
    bool WordWrap() const { return FButton->WordWrap(); }
    void SetWordWrap(bool on) { FButton->SetWordWrap(on); }
    // The button's events; the handlers hear the button as Sender.
    void SetOnClick(TNotifyEvent handler) { FButton->OnClick = std::move(handler); }
    void SetOnDblClick(TNotifyEvent handler) { FButton->OnDblClick = std::move(handler); }
    void SetOnMouseDown(TMouseEvent handler) { FButton->OnMouseDown = std::move(handler); }
    void SetOnMouseMove(TMouseMoveEvent handler) { FButton->OnMouseMove = std::move(handler); }
    void SetOnMouseUp(TMouseEvent handler) { FButton->OnMouseUp = std::move(handler); }

    // The button's click: the group handling, then OnClick with the button as Sender.
    virtual void PerformClick();
    bool Editing() const { return FEditing; }

private:
    friend class TSpeedBar;
    friend class TSpeedbarButton;
    void SetEditing(bool on);
    void UpdateButtonVisible();
    bool Designing() const { return ComponentState() & csDesigning; }

    QString FCaption;
    bool FEditing = false;
    bool FEnabled = true;
    TSpeedbarButton* FButton;
    bool FVisible = false;
    TSpeedBar* FParent = nullptr;
    int FSection = -1;
};

class TSpeedBar : public TPanel {
    RTL_CLASS(TSpeedBar, TPanel)
public:
    explicit TSpeedBar(TComponent* owner = nullptr);
    ~TSpeedBar() override;

    TBarPosition Position() const { return FPosition; }
    void SetPosition(TBarPosition position);
    TAlign Align() const { return FAlign; }
    // alNone and alClient, and any side but the four edges once loaded, are refused while
    // Position is bpAuto.
    void SetAlign(TAlign align);
    int BtnOffsetHorz() const { return FOffset.X; }
    void SetBtnOffsetHorz(int value) { SetOffset(Point(value, FOffset.Y)); }
    int BtnOffsetVert() const { return FOffset.Y; }
    void SetBtnOffsetVert(int value) { SetOffset(Point(FOffset.X, value)); }
    // A width or height of 0 or less is refused: the size stays.
    int BtnWidth() const { return FButtonSize.X; }
    void SetBtnWidth(int value) { SetButtonSize(Point(value, FButtonSize.Y)); }
    int BtnHeight() const { return FButtonSize.Y; }
    void SetBtnHeight(int value) { SetButtonSize(Point(FButtonSize.X, value)); }
    TFormPlacement* IniStorage() const;
    void SetIniStorage(TFormPlacement* storage);
    TSpeedbarOptions Options() const { return FOptions; }
    void SetOptions(TSpeedbarOptions options);
    int Version() const { return FVersion; }
    void SetVersion(int version) { FVersion = version; }
    TPicture* Wallpaper() const { return FWallpaper.get(); }
    void SetWallpaper(const TPicture* picture) { FWallpaper->Assign(picture); }
    TApplyAlignEvent OnApplyAlign;
    TNotifyEvent OnPosChanged;
    // Called before an item is filed; it may change the section the item goes to.
    std::function<void(TObject* Sender, TSpeedItem* Item, int& Section)> OnAddItem;

    // --- what the window description stores besides the properties
    // "Sections": the section names, each section empty.
    void ReadSections(const QStringList& names);
    QStringList SectionNames() const;
    // "InternalVer": the version of the description (0 when absent).
    void ReadInternalVer(int version) { FStoredVersion = version; }
    // "AllowDrag".
    void ReadAllowDrag(bool on);

    // --- sections and items
    int SectionCount() const { return static_cast<int>(FSections.size()); }
    QString SectionName(int index) const { return FSections.at(static_cast<size_t>(index)).Name; }
    int ItemsCount(int section) const;
    TSpeedItem* Items(int section, int index) const;
    int EnsureSection(const QString& name);
    void InsertItem(int section, TSpeedItem* item);
    void DetachItem(TSpeedItem* item);
    bool LocateItem(TSpeedItem* item, int& section, int& position) const;
    TSpeedItem* ItemByName(const QString& name) const;
    void DeleteSection(int index);
    void DeleteAllSections();
    virtual void VisitItems(const std::function<void(TSpeedItem* item, int data)>& proc, int data);

    TBarOrientation Orientation() const;
    int MinButtonsOffset() const;
    TPoint GridSize() const { return FGridSize; }
    bool Dragging() const { return FDragging; }
    // The outline shown while the bar is dragged, in screen coordinates.
    TRect DragFrame() const { return FDrawRect; }

    // --- edit mode: an edit window hears every layout change, buttons are dragged to new
    // places and the thickness can be resized in rows.
    TWinControl* EditWin() const { return FEditWin; }
    void SetEditWin(TWinControl* window);
    // Places a dropped item at a point of the bar on the grid; true when it lands inside.
    bool SetItemPos(TSpeedItem* item, TPoint at);

    // --- the layout in a settings file or the registry (TIniFile or TRegIniFile)
    void StoreLayout(TObject* storage);
    void LoadLayout(TObject* storage);

    void Dispatch(TMessage& message) override;
    void AlignControls(TControl* control, TRect& rect) override;

protected:
    void Paint() override;
    void Loaded() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TSpeedItem;
    friend class TSpeedbarButton;
    struct TSection {
        QString Name;
        std::unique_ptr<std::vector<TSpeedItem*>> Items;
    };

    void SetOffset(TPoint offset);
    void SetButtonSize(TPoint size);
    void UpdateGridSize();
    void SwapOrientation();
    void ApplyButtonSize();
    void ApplyItemsVisible();
    void NotifyEditWin(int code, TObject* about);
    // The side of the parent nearest the point (client coordinates of the parent).
    TAlign SideOf(TPoint parentPoint) const;
    bool AskApplyAlign(TAlign align);
    // The frame the bar would take at a side, in screen coordinates.
    TRect FrameAt(TAlign side) const;
    void ShowFrame(const TRect& frame);
    bool InResizeZone(int x, int y) const;
    void ResizeTo(int x, int y);
    std::vector<TSpeedItem*> AllItems() const;
    QString StorageSection() const;

    std::vector<TSection> FSections;
    TBarPosition FPosition = bpAuto;
    TBarOrientation FOrientation = boHorizontal;
    TAlign FAlign = TAlign::alTop;
    TPoint FButtonSize{24, 23};
    TPoint FGridSize{8, 23};
    TPoint FOffset;
    TWinControl* FEditWin = nullptr;
    TRect FDrawRect;
    TAlign FDropAlign = TAlign::alTop;
    TSpeedbarOptions FOptions = sbAllowDrag | sbGrayedBtns;
    bool FUpdateLock = false;
    int FVersion = 0;
    bool FDragging = false;
    bool FResizing = false;
    bool FPressed = false;
    TPoint FStartDrag;
    TCursor FSavedCursor = crDefault;
    std::unique_ptr<TPicture> FWallpaper;
    std::unique_ptr<TIniLink> FIniLink;
    int FStoredVersion = 0;
    bool FPrevAlignNone = false;
};

// The picture of a button that follows the mouse in edit mode: a borderless window.
class TBtnControl : public TCustomForm {
    RTL_CLASS(TBtnControl, TCustomForm)
public:
    explicit TBtnControl(TComponent* owner = nullptr);
    ~TBtnControl() override;
    TButtonImage* Image() const { return FImage.get(); }
    void SetCaption(const QString& caption);
    void SetGlyph(const TBitmap* glyph) { FImage->SetGlyph(glyph); }
    void SetNumGlyphs(TTbNumGlyphs value) { FImage->SetNumGlyphs(value); }
    void SetWordWrap(bool on) { FImage->SetWordWrap(on); }
    int Spacing = 1;
    int Margin = -1;
    TButtonLayout Layout = blGlyphTop;
    void SetBounds(int left, int top, int width, int height) override;

protected:
    void PaintWindow(TCanvas& canvas) override;

private:
    std::unique_ptr<TButtonImage> FImage;
};
