/*
 * A tool bar panel whose buttons are filed in named sections: each TSpeedItem component owns one
 * TSpeedbarButton, InsertItem files it into a section, and the bar places buttons on a grid
 * derived from the button size. While an edit window is set, a button can be dragged as a floating
 * TBtnControl image and dropped on a grid cell, and the bar reports each change to that window
 * with CM_SPEEDBARCHANGED. The bar itself can be dragged to another edge of its parent, shown as
 * an inverted frame while moving, and resized in whole rows of buttons. Through a TIniLink it
 * stores and reloads its edge, thickness, button size and the places of its visible buttons with a
 * form placement.
 */
#include "speedbar.h"
#include "apputils.h"
#include "drawutils.h"
#include "maxmin.h"
#include "strutils.h"
#include "platform/rtl/platformtexts.h"
#include "platform/ui/window/appcore.h"
#include "platform/ui/window/forms.h"

#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <set>

namespace {

bool IsEdge(TAlign a) {
    // Only the four edge aligns take part in docking and in the frame calculation.
    return a == TAlign::alTop || a == TAlign::alBottom || a == TAlign::alLeft || a == TAlign::alRight;
}

// Ranks in which the parent's aligned controls claim space: top, bottom, left, right, then any
// other; FrameAt compares them.
int AlignOrder(TAlign a) {
    switch (a) {
    case TAlign::alTop: return 0;
    case TAlign::alBottom: return 1;
    case TAlign::alLeft: return 2;
    case TAlign::alRight: return 3;
    default: return 4;
    }
}

// Four arrows round a dot: the pointer shown while the bar is dragged.
void InstallDragCursor() {
    // Installed once: a cursor already registered under crDragBar is left as it is.
    if (!Screen || Screen->Cursors(crDragBar)) return;
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // One arrow from the centre up to y = 1; rotating it by 0, 90, 180 and 270 degrees about (16,
    // 16) gives all four.
    const QPolygon arrow({QPoint(16, 1), QPoint(21, 7), QPoint(18, 7), QPoint(18, 14), QPoint(14, 14), QPoint(14, 7),
                          QPoint(11, 7)});
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    for (int turn = 0; turn < 4; ++turn) {
        p.save();
        p.translate(16, 16);
        p.rotate(90 * turn);
        p.translate(-16, -16);
        p.drawPolygon(arrow);
        p.restore();
    }
    p.end();
    // The hot spot is the centre dot.
    Screen->SetCursors(crDragBar, TScreen::TCursorImage{image, Point(16, 16)});
}

const QString kCannotAlign = QStringLiteral("Cannot set this property value while Position is bpAuto");

}  // namespace

// ================================================================ TSpeedbarButton

TSpeedbarButton::TSpeedbarButton(TSpeedItem* item) : TTbSpeedButton(item), FItem(item) {
    // Hidden until its item is filed into a bar and made visible.
    SetVisible(false);
    SetStyle(bsNew);
    SetParentShowHint(true);
}

TSpeedbarButton::~TSpeedbarButton() = default;

void TSpeedbarButton::SetBounds(int left, int top, int width, int height) {
    // Never over the bar's border.
    if (TSpeedBar* bar = FItem ? FItem->FParent : nullptr) {
        // Only the cross axis is clamped: in a horizontal bar top is at least BtnOffsetVert while
        // left is free.
        if (bar->Orientation() == boHorizontal) top = std::max(top, bar->BtnOffsetVert());
        else left = std::max(left, bar->BtnOffsetHorz());
    }
    TTbSpeedButton::SetBounds(left, top, width, height);
}

void TSpeedbarButton::Paint() {
    // The button of a hidden item draws nothing even if its window shows.
    if (FItem->FVisible) TTbSpeedButton::Paint();
}

void TSpeedbarButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TSpeedBar* bar = FItem->FParent;
    // Outside edit mode, or with no bar, the button behaves as an ordinary one.
    if (!FItem->FEditing || !bar) {
        TTbSpeedButton::MouseDown(button, shift, x, y);
        return;
    }
    // Only a left press on a visible item starts a move.
    if (button != TMouseButton::mbLeft || !FItem->FVisible) return;
    // The picture is held by its lower-right corner.
    FBtnControl = std::make_unique<TBtnControl>();
    // The floating image copies glyph, text, font and layout so it looks like the button, at the
    // bar's button size.
    FBtnControl->SetGlyph(Glyph());
    FBtnControl->SetNumGlyphs(NumGlyphs());
    FBtnControl->Spacing = Spacing();
    FBtnControl->Margin = Margin();
    FBtnControl->Layout = Layout();
    FBtnControl->SetCaption(Caption());
    FBtnControl->SetWordWrap(WordWrap());
    FBtnControl->Font()->Assign(Font());
    FBtnControl->SetBounds(0, 0, bar->BtnWidth(), bar->BtnHeight());
}

void TSpeedbarButton::MouseMove(TShiftState shift, int x, int y) {
    TSpeedBar* bar = FItem->FParent;
    if (!FItem->FEditing || !bar || !FBtnControl) {
        TTbSpeedButton::MouseMove(shift, x, y);
        return;
    }
    // The real button hides while its image is dragged.
    if (Visible()) SetVisible(false);
    const TPoint screen = ClientToScreen(Point(x, y));
    // The image's top-left corner is one image size above and left of the pointer, so the pointer
    // holds its lower-right corner.
    const TPoint corner = Point(screen.X - FBtnControl->Width(), screen.Y - FBtnControl->Height());
    // The image shows only while that corner lies in the bar's client area.
    if (PtInRect(bar->ClientRect(), bar->ScreenToClient(corner))) {
        FBtnControl->SetBounds(corner.X, corner.Y, FBtnControl->Width(), FBtnControl->Height());
        FBtnControl->SetVisible(true);
    } else {
        FBtnControl->SetVisible(false);
    }
}

void TSpeedbarButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TSpeedBar* bar = FItem->FParent;
    if (!FItem->FEditing || !bar || !FBtnControl) {
        TTbSpeedButton::MouseUp(button, shift, x, y);
        return;
    }
    const TPoint screen = ClientToScreen(Point(x, y));
    const TPoint drop = bar->ScreenToClient(Point(screen.X - FBtnControl->Width(), screen.Y - FBtnControl->Height()));
    // The image is freed first, whatever the outcome.
    FBtnControl.reset();
    // A drop outside the bar hides the item; a drop that SetItemPos snaps outside also reports
    // only a layout change.
    if (!PtInRect(bar->ClientRect(), drop)) {
        FItem->SetVisible(false);
        bar->NotifyEditWin(sbcLayoutChanged, bar);
    } else if (bar->SetItemPos(FItem, drop)) {
        bar->NotifyEditWin(sbcItemPlaced, FItem);
        Invalidate();
    } else {
        bar->NotifyEditWin(sbcLayoutChanged, bar);
    }
    // Brings the button's parent and visibility into line with the item's new state.
    FItem->UpdateButtonVisible();
}

// ================================================================ TSpeedItem

TSpeedItem::TSpeedItem(TComponent* owner) : TComponent(owner), FButton(new TSpeedbarButton(this)) {
    FButton->SetVisible(false);
    // Starts at 24 x 23, the same height as the one row a new bar is made for.
    FButton->SetBounds(0, 0, 24, 23);
    FButton->SetShowHint(true);
    FButton->SetParentShowHint(true);
}

TSpeedItem::~TSpeedItem() {
    // Marked hidden before the bar drops it from its section.
    FVisible = false;
    if (FParent) FParent->DetachItem(this);
}

int TSpeedItem::Section() const {
    int section = -1, position = -1;
    // -1 when the item has no bar or is not filed in any section.
    if (FParent) FParent->LocateItem(const_cast<TSpeedItem*>(this), section, position);
    return section;
}

void TSpeedItem::SetName(const QString& name) {
    const QString old = Name();
    TComponent::SetName(name);
    const auto* owner = dynamic_cast<const TControl*>(Owner());
    // The caption follows the name only while it still equalled the old name and the owner is not
    // loading, so a streamed caption is kept.
    if (FCaption == old && !(owner && owner->IsLoading())) SetCaption(name);
}

void TSpeedItem::SetCaption(const QString& caption) {
    bool follows = true;
    // With a control owner, the hint follows only outside loading and while the caption still
    // matches the hint's short part.
    if (const auto* owner = dynamic_cast<const TControl*>(Owner()))
        follows = !owner->IsLoading() && FCaption == GetShortHint(Hint());
    FCaption = caption;
    if (!follows) return;
    const QString hint = Hint();
    const int bar = caption.indexOf(u'|');
    // With hint "Open|Opens a file": caption "Save" gives "Save|Opens a file", "Save|Writes"
    // replaces both parts, "Save|" keeps "Opens a file"; with a hint holding no bar, "Save" gives
    // "Save|".
    if (bar >= 0 && !caption.mid(bar + 1).isEmpty()) SetHint(caption);
    else if (bar >= 0) SetHint(caption.left(bar) + u'|' + GetLongHint(hint));
    else if (hint.contains(u'|')) SetHint(caption + u'|' + GetLongHint(hint));
    else SetHint(caption + u'|');
}

void TSpeedItem::SetTag(qintptr tag) {
    TComponent::SetTag(tag);
    // Mirrored on the button, so click handlers that read the sender's tag see the item's.
    FButton->SetTag(tag);
}

void TSpeedItem::SetEnabled(bool on) {
    // Also runs again when the button's state has drifted from FEnabled.
    if (on == FEnabled && FButton->Enabled() == on) return;
    FEnabled = on;
    // In edit mode the button stays enabled and the stored value applies when editing ends; a
    // disabled bar disables every button.
    if (!FEditing) FButton->SetEnabled(on && (!FParent || FParent->TControl::Enabled()));
}

void TSpeedItem::SetVisible(bool on) {
    // Runs again unless the flag, the button and, when shown, its parent already agree.
    if (on == FVisible && FButton->Visible() == on && (!on || FButton->Parent())) return;
    FVisible = on;
    UpdateButtonVisible();
}

void TSpeedItem::UpdateButtonVisible() {
    // Shown only when the item is visible and the bar is visible, at design time, or with no bar;
    // a hidden button is also unparented, and with no bar it has no parent even when shown.
    const bool show = FVisible && (!FParent || FParent->TControl::Visible() || Designing());
    FButton->SetParent(show ? FParent : nullptr);
    FButton->SetVisible(show);
}

void TSpeedItem::SetEditing(bool on) {
    if (on == FEditing) return;
    FEditing = on;
    if (on) {
        // Editing forces buttons enabled and not flat; leaving restores both from the item and the
        // bar's sbFlatBtns.
        FButton->SetEnabled(true);
        FButton->SetFlat(false);
    } else {
        FButton->SetEnabled(FEnabled && (!FParent || FParent->TControl::Enabled()));
        FButton->SetFlat(FParent && (FParent->Options() & sbFlatBtns));
    }
}

void TSpeedItem::PerformClick() {
    // A button in a group is toggled before the click.
    if (FButton->GroupIndex() != 0) FButton->SetDown(!FButton->Down());
    FButton->Click();
}

// ================================================================ TSpeedBar

TSpeedBar::TSpeedBar(TComponent* owner)
    : TPanel(owner), FWallpaper(std::make_unique<TPicture>()), FIniLink(std::make_unique<TIniLink>()) {
    // The panel's caption is not set from its name.
    FControlStyle &= ~csSetCaption;
    InstallDragCursor();
    FWallpaper->OnChange = [this](TObject*) { Invalidate(); };
    // Save and load use the settings object the placement holds open during its save or restore.
    FIniLink->OnSave = [this](TObject*) { StoreLayout(FIniLink->IniObject()); };
    FIniLink->OnLoad = [this](TObject*) { LoadLayout(FIniLink->IniObject()); };
    SetParentShowHint(false);
    SetShowHint(true);
    TControl::SetAlign(TAlign::alTop);
    FAlign = TAlign::alTop;
    // Buttons start just inside the border and bevels, and the bar is one 23-pixel row high.
    FOffset = Point(MinButtonsOffset(), MinButtonsOffset());
    SetHeight(2 * MinButtonsOffset() + 23);
    UpdateGridSize();
}

TSpeedBar::~TSpeedBar() {
    // Leaves the placement first, so the placement cannot call StoreLayout on a bar being
    // destroyed.
    FIniLink->SetStorage(nullptr);
    NotifyEditWin(sbcBarDestroyed, this);
    FEditWin = nullptr;
    // Frees every item of every section.
    DeleteAllSections();
}

void TSpeedBar::SetPosition(TBarPosition position) {
    if (position == FPosition) return;
    const TBarOrientation old = Orientation();
    FPosition = position;
    // Sizes are swapped only when the orientation really changes.
    if (Orientation() != old) SwapOrientation();
}

TBarOrientation TSpeedBar::Orientation() const {
    // bpCustom uses the stored orientation; otherwise the edge decides, and aligns that are not
    // edges fall back to FOrientation.
    if (FPosition == bpCustom) return FOrientation;
    switch (FAlign) {
    case TAlign::alTop: case TAlign::alBottom: return boHorizontal;
    case TAlign::alLeft: case TAlign::alRight: return boVertical;
    default: return FOrientation;
    }
}

int TSpeedBar::MinButtonsOffset() const {
    // E.g. border width 0, a raised outer bevel of width 1 and no inner bevel give 3.
    int offset = BorderWidth() + 2;
    if (BevelOuter() != bvNone) offset += BevelWidth();
    if (BevelInner() != bvNone) offset += BevelWidth();
    return offset;
}

void TSpeedBar::SetAlign(TAlign align) {
    // Recorded before the equality check, so Loaded can move an automatic bar stored with no align
    // to the top.
    if (IsLoading() && align == TAlign::alNone && FPosition == bpAuto) FPrevAlignNone = true;
    if (align == FAlign) return;
    // An automatic bar must sit on an edge.
    if (FPosition == bpAuto && (align == TAlign::alNone || align == TAlign::alClient)) throw Exception(kCannotAlign);
    const TBarOrientation old = Orientation();
    const int w = Width(), h = Height();
    TControl::SetAlign(align);
    // While loading, the size read before the align change is put back, so aligning does not alter
    // the streamed width and height.
    if (IsLoading()) SetBounds(Left(), Top(), w, h);
    FAlign = TControl::Align();
    if (FPosition == bpAuto) FOrientation = Orientation();
    // No swap while loading: the streamed sizes already match the streamed align.
    if (Orientation() != old && !IsLoading()) SwapOrientation();
}

void TSpeedBar::SwapOrientation() {
    // Stops Paint while the buttons move one by one.
    FUpdateLock = true;
    SwapValues(FButtonSize.X, FButtonSize.Y);
    SwapValues(FGridSize.X, FGridSize.Y);
    SwapValues(FOffset.X, FOffset.Y);
    for (TSpeedItem* item : AllItems()) {
        TSpeedbarButton* b = item->FButton;
        // Each button is mirrored across the diagonal: one at left 30, top 5 moves to left 5, top
        // 30.
        b->SetBounds(b->Top(), b->Left(), FButtonSize.X, FButtonSize.Y);
    }
    FUpdateLock = false;
    Invalidate();
    NotifyEditWin(sbcSizeChanged, this);
}

void TSpeedBar::UpdateGridSize() {
    const bool horizontal = Orientation() == boHorizontal;
    const int size = horizontal ? FButtonSize.X : FButtonSize.Y;
    // The grid step is the least divisor of the button length from a third of it (capped at 8)
    // upward; if that is the length itself, the largest smaller divisor is used. E.g. 24 gives 8,
    // 25 climbs to 25 and falls back to 5, and 23 ends at 1.
    int step = std::max(1, std::min(8, size / 3));
    while (size > 0 && size % step != 0) ++step;
    if (step == size && size > 1) {
        do --step;
        while (step >= 2 && size % step != 0);
        if (step < 2) step = 1;
    }
    // Only the length along the bar is stepped; across it the grid is one whole button.
    FGridSize = horizontal ? Point(step, FButtonSize.Y) : Point(FButtonSize.X, step);
}

void TSpeedBar::SetOffset(TPoint offset) {
    const int least = MinButtonsOffset();
    // Offsets are kept at least the border inset, and the buttons move by the change.
    offset = Point(std::max(offset.X, least), std::max(offset.Y, least));
    const int dx = offset.X - FOffset.X, dy = offset.Y - FOffset.Y;
    FOffset = offset;
    if (dx == 0 && dy == 0) return;
    for (TSpeedItem* item : AllItems()) {
        TSpeedbarButton* b = item->FButton;
        b->SetBounds(b->Left() + dx, b->Top() + dy, FButtonSize.X, FButtonSize.Y);
    }
}

void TSpeedBar::SetButtonSize(TPoint size) {
    // A button of no width or height has no grid step, and resizing the bar divides by it.
    if (size.X <= 0 || size.Y <= 0) return;
    FButtonSize = size;
    UpdateGridSize();
    if (Orientation() == boHorizontal) {
        // The bar grows across to fit one row plus both offsets, but is never shrunk here.
        if (ClientHeight() < 2 * FOffset.Y + size.Y) SetClientHeight(2 * FOffset.Y + size.Y);
    } else if (ClientWidth() < 2 * FOffset.X + size.X) {
        SetClientWidth(2 * FOffset.X + size.X);
    }
    ApplyButtonSize();
    NotifyEditWin(sbcSizeChanged, this);
}

void TSpeedBar::ApplyButtonSize() {
    for (TSpeedItem* item : AllItems()) {
        TSpeedbarButton* b = item->FButton;
        b->SetBounds(b->Left(), b->Top(), FButtonSize.X, FButtonSize.Y);
    }
}

void TSpeedBar::ApplyItemsVisible() {
    for (TSpeedItem* item : AllItems()) item->UpdateButtonVisible();
}

void TSpeedBar::AlignControls(TControl* control, TRect& rect) {
    TPanel::AlignControls(control, rect);
    const int least = MinButtonsOffset();
    // Only offsets that the border has outgrown are raised, and the buttons shift by the same
    // amount; loading skips the shift.
    if (FOffset.X >= least && FOffset.Y >= least) return;
    const int dx = std::max(0, least - FOffset.X), dy = std::max(0, least - FOffset.Y);
    FOffset = Point(FOffset.X + dx, FOffset.Y + dy);
    if (IsLoading()) return;
    for (TSpeedItem* item : AllItems()) {
        TSpeedbarButton* b = item->FButton;
        b->SetBounds(b->Left() + dx, b->Top() + dy, b->Width(), b->Height());
    }
}

void TSpeedBar::SetOptions(TSpeedbarOptions options) {
    if (options == FOptions) return;
    FOptions = options;
    for (TSpeedItem* item : AllItems()) {
        TSpeedbarButton* b = item->FButton;
        // Editing buttons stay raised whatever sbFlatBtns says.
        b->SetFlat((options & sbFlatBtns) && !item->FEditing);
        b->SetTransparent(options & sbTransparentBtns);
        b->SetGrayedInactive(options & sbGrayedBtns);
    }
    UpdateGridSize();
    Invalidate();
}

TFormPlacement* TSpeedBar::IniStorage() const { return FIniLink->Storage(); }

void TSpeedBar::SetIniStorage(TFormPlacement* storage) {
    FIniLink->SetStorage(storage);
    // Asks to be told when the placement is freed, so Notification can drop the link.
    if (storage) storage->FreeNotification(this);
}

void TSpeedBar::Notification(TComponent* component, TOperation operation) {
    TPanel::Notification(component, operation);
    if (operation != TOperation::opRemove) return;
    if (component == FEditWin) FEditWin = nullptr;
    if (component == FIniLink->Storage()) FIniLink->SetStorage(nullptr);
}

void TSpeedBar::ReadSections(const QStringList& names) {
    DeleteAllSections();
    // Replaces all sections, freeing their items, with empty ones of the given names.
    for (const QString& name : names) FSections.push_back(TSection{name, nullptr});
}

QStringList TSpeedBar::SectionNames() const {
    QStringList names;
    for (const TSection& s : FSections) names << s.Name;
    return names;
}

void TSpeedBar::ReadAllowDrag(bool on) { SetOptions(on ? FOptions | sbAllowDrag : FOptions & ~sbAllowDrag); }

int TSpeedBar::ItemsCount(int section) const {
    const TSection& s = FSections.at(static_cast<size_t>(section));
    // An out-of-range section throws from at; a section that never held items counts 0.
    return s.Items ? static_cast<int>(s.Items->size()) : 0;
}

TSpeedItem* TSpeedBar::Items(int section, int index) const {
    return FSections.at(static_cast<size_t>(section)).Items->at(static_cast<size_t>(index));
}

int TSpeedBar::EnsureSection(const QString& name) {
    for (size_t i = 0; i < FSections.size(); ++i)
        if (FSections[i].Name == name) return static_cast<int>(i);
    FSections.push_back(TSection{name, nullptr});
    return SectionCount() - 1;
}

void TSpeedBar::InsertItem(int section, TSpeedItem* item) {
    // An item already filed in a bar is not filed again.
    if (!item || item->FParent) return;
    if (OnAddItem) OnAddItem(this, item, section);
    // With no sections, an unnamed one is made and the item goes there whatever index was given.
    if (FSections.empty()) {
        FSections.push_back(TSection{QString(), nullptr});
        section = 0;
    }
    if (section < 0 || section >= SectionCount())
        throw EListError(PlatformText(TPlatformText::ListIndexError).arg(section));
    TSection& s = FSections[static_cast<size_t>(section)];
    if (!s.Items) s.Items = std::make_unique<std::vector<TSpeedItem*>>();
    s.Items->push_back(item);
    item->FParent = this;
    item->FSection = section;
    TSpeedbarButton* b = item->FButton;
    b->SetFlat(FOptions & sbFlatBtns);
    b->SetTransparent(FOptions & sbTransparentBtns);
    b->SetGrayedInactive(FOptions & sbGrayedBtns);
    // While loading, the streamed bounds are kept; Loaded's ApplyButtonSize sets the size
    // afterwards.
    if (!IsLoading()) b->SetBounds(b->Left(), b->Top(), FButtonSize.X, FButtonSize.Y);
    if (FEditWin) item->SetEditing(true);
    b->SetParent(nullptr);
    // Filed by code rather than read with the window: its visibility applies at once.
    if (!IsLoading()) item->UpdateButtonVisible();
}

void TSpeedBar::DetachItem(TSpeedItem* item) {
    int section = -1, position = -1;
    // Items not filed here are ignored.
    if (!LocateItem(item, section, position)) return;
    item->FButton->SetParent(nullptr);
    item->FParent = nullptr;
    item->FSection = -1;
    auto& list = *FSections[static_cast<size_t>(section)].Items;
    list.erase(list.begin() + position);
}

bool TSpeedBar::LocateItem(TSpeedItem* item, int& section, int& position) const {
    section = -1;
    position = -1;
    for (size_t i = 0; i < FSections.size(); ++i) {
        const auto& list = FSections[i].Items;
        if (!list) continue;
        auto it = std::find(list->begin(), list->end(), item);
        if (it != list->end()) {
            section = static_cast<int>(i);
            position = static_cast<int>(it - list->begin());
            return true;
        }
    }
    return false;
}

TSpeedItem* TSpeedBar::ItemByName(const QString& name) const {
    for (TSpeedItem* item : AllItems())
        if (item->Name().compare(name, Qt::CaseInsensitive) == 0) return item;
    return nullptr;
}

void TSpeedBar::DeleteSection(int index) {
    TSection& s = FSections.at(static_cast<size_t>(index));
    if (s.Items) {
        // The list is copied and cleared, and FParent cleared, so each item's destructor does not
        // call back into the bar.
        const auto items = *s.Items;
        s.Items->clear();
        for (TSpeedItem* item : items) {
            item->FButton->SetParent(nullptr);
            item->FParent = nullptr;
            item->FSection = -1;
            FreeAndNil(item);
        }
    }
    FSections.erase(FSections.begin() + index);
}

void TSpeedBar::DeleteAllSections() {
    // From the last index down, so erasing does not shift indexes still to be visited.
    for (int i = SectionCount() - 1; i >= 0; --i) DeleteSection(i);
    FSections.clear();
}

void TSpeedBar::VisitItems(const std::function<void(TSpeedItem*, int)>& proc, int data) {
    if (!proc) return;
    for (TSpeedItem* item : AllItems()) proc(item, data);
}

std::vector<TSpeedItem*> TSpeedBar::AllItems() const {
    std::vector<TSpeedItem*> all;
    // Flattened in section order, skipping sections without items and null entries; being a copy,
    // callers may change sections while looping over it.
    for (const TSection& s : FSections)
        if (s.Items)
            for (TSpeedItem* item : *s.Items)
                if (item) all.push_back(item);
    return all;
}

void TSpeedBar::Loaded() {
    TPanel::Loaded();
    UpdateGridSize();
    ApplyButtonSize();
    ApplyItemsVisible();
    // A bar stored with no align and stored version 0 is moved to the top.
    if (FStoredVersion == 0 && FPrevAlignNone) SetAlign(TAlign::alTop);
}

void TSpeedBar::Dispatch(TMessage& m) {
    switch (m.Msg) {
    case CM_VISIBLECHANGED:
        // Buttons follow the bar's visibility at run time; while loading, Loaded applies it.
        if (!IsLoading() && !(ComponentState() & csDesigning)) ApplyItemsVisible();
        break;
    case CM_ENABLEDCHANGED:
        for (TSpeedItem* item : AllItems())
            if (!item->FEditing) item->FButton->SetEnabled(item->FEnabled && TControl::Enabled());
        break;
    default:
        break;
    }
    TPanel::Dispatch(m);
}

void TSpeedBar::Paint() {
    // Set during SwapOrientation.
    if (FUpdateLock) return;
    TPanel::Paint();
    TBitmap* picture = FWallpaper->Graphic();
    // With no picture, or an empty one, only the plain panel is drawn.
    if (!picture || picture->Width() < 1 || picture->Height() < 1) return;
    int inset = BorderWidth();
    if (BevelOuter() != bvNone) inset += BevelWidth();
    if (BevelInner() != bvNone) inset += BevelWidth();
    // The wallpaper is clipped to inside the border and bevels.
    const TRect area = InflateRect(ClientRect(), -inset, -inset);
    TCanvas& canvas = *Canvas();
    canvas.SaveState();
    canvas.IntersectClipRect(area);
    if (FOptions & sbStretchBitmap) {
        canvas.StretchDraw(area, *picture);
    } else {
        // Tiles from the inner top-left corner, one more than fits in each direction, clipped:
        // inner width 100 and picture width 32 give columns 3, so 4 tiles reach 128.
        const int columns = (ClientWidth() - 2 * inset) / picture->Width();
        const int rows = (ClientHeight() - 2 * inset) / picture->Height();
        for (int col = 0; col <= columns; ++col)
            for (int row = 0; row <= rows; ++row)
                canvas.Draw(area.Left + col * picture->Width(), area.Top + row * picture->Height(), *picture);
    }
    canvas.RestoreState();
}

void TSpeedBar::SetEditWin(TWinControl* window) {
    if (window == FEditWin) return;
    FEditWin = window;
    if (window) window->FreeNotification(this);
    // Setting a window turns every item to edit mode; clearing it turns them all back.
    for (TSpeedItem* item : AllItems()) item->SetEditing(window != nullptr);
}

void TSpeedBar::NotifyEditWin(int code, TObject* about) {
    // The code and the object pointer travel as the message's two parameters.
    if (FEditWin) FEditWin->Perform(CM_SPEEDBARCHANGED, code, reinterpret_cast<intptr_t>(about));
}

bool TSpeedBar::SetItemPos(TSpeedItem* item, TPoint at) {
    // Snaps to the grid from the offset: along the bar it rounds to the nearest step, across it
    // truncates to the row. Horizontal, offset 3, grid 8 x 23, drop at (18, 30): 15 / 8 rounds to
    // 2, left 19; 27 / 23 truncates to 1, top 26.
    const double dx = at.X - FOffset.X, dy = at.Y - FOffset.Y;
    const double sx = FGridSize.X, sy = FGridSize.Y;
    int left, top;
    if (Orientation() == boHorizontal) {
        left = static_cast<int>(std::nearbyint(dx / sx)) * FGridSize.X + FOffset.X;
        top = static_cast<int>(std::trunc(dy / sy)) * FGridSize.Y + FOffset.Y;
    } else {
        left = static_cast<int>(std::trunc(dx / sx)) * FGridSize.X + FOffset.X;
        top = static_cast<int>(std::nearbyint(dy / sy)) * FGridSize.Y + FOffset.Y;
    }
    item->FButton->SetBounds(left, top, FButtonSize.X, FButtonSize.Y);
    // The item stays visible only if the snapped top-left corner lies in the client area.
    const bool inside = PtInRect(ClientRect(), Point(left, top));
    item->SetVisible(inside);
    return inside;
}

// --- dragging the bar to an edge

TAlign TSpeedBar::SideOf(TPoint p) const {
    const int w = Parent() ? Parent()->ClientWidth() : 0, h = Parent() ? Parent()->ClientHeight() : 0;
    // A parent with no area has no diagonals: the bar stays where it is.
    if (w <= 0 || h <= 0) return FAlign;
    const double x = p.X, y = p.Y;
    // The parent is cut by its two diagonals. In 400 x 200, point (50, 100): main diagonal 50 *
    // 200 / 400 = 25, cross diagonal 0.875 * 200 = 175; 100 is above 25 and below 175, so alLeft.
    const double mainDiagonal = x * h / w;
    const double crossDiagonal = (1.0 - x / w) * h;
    if (y > mainDiagonal) return y < crossDiagonal ? TAlign::alLeft : TAlign::alBottom;
    return y < crossDiagonal ? TAlign::alTop : TAlign::alRight;
}

bool TSpeedBar::AskApplyAlign(TAlign align) {
    bool apply = true;
    // The handler can refuse a side by clearing apply.
    if (OnApplyAlign) OnApplyAlign(this, align, apply);
    return apply;
}

TRect TSpeedBar::FrameAt(TAlign side) const {
    TWinControl* parent = Parent();
    TRect r = parent->ClientRect();
    const TRect bar = BoundsRect();
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        const TAlign a = c->Align();
        if (c == this || !c->Visible() || !IsEdge(a)) continue;
        // A control on another edge counts when its edge ranks earlier; on the same edge, when it
        // lies further out than the bar.
        bool first = AlignOrder(a) < AlignOrder(side);
        if (a == side) {
            switch (a) {
            case TAlign::alTop: first = c->Top() < bar.Top; break;
            case TAlign::alBottom: first = c->BoundsRect().Bottom > bar.Bottom; break;
            case TAlign::alLeft: first = c->Left() < bar.Left; break;
            default: first = c->BoundsRect().Right > bar.Right; break;
            }
        }
        if (!first) continue;
        switch (a) {
        case TAlign::alTop: r.Top += c->Height(); break;
        case TAlign::alBottom: r.Bottom -= c->Height(); break;
        case TAlign::alLeft: r.Left += c->Width(); break;
        default: r.Right -= c->Width(); break;
        }
    }
    // The frame keeps the bar's current thickness on the new side.
    const int thickness = Orientation() == boHorizontal ? Height() : Width();
    switch (side) {
    case TAlign::alTop: r.Bottom = r.Top + thickness; break;
    case TAlign::alBottom: r.Top = r.Bottom - thickness; break;
    case TAlign::alLeft: r.Right = r.Left + thickness; break;
    default: r.Left = r.Right - thickness; break;
    }
    const TPoint origin = parent->ClientOrigin();
    // Returned in screen coordinates for DrawXorFrame.
    return OffsetRect(r, origin.X, origin.Y);
}

void TSpeedBar::ShowFrame(const TRect& frame) {
    // Drawing the old frame again erases it before the new one is drawn.
    DrawXorFrame(FDrawRect, 3);
    FDrawRect = frame;
    DrawXorFrame(FDrawRect, 3);
}

bool TSpeedBar::InResizeZone(int x, int y) const {
    const int w = ClientWidth(), h = ClientHeight();
    switch (FAlign) {
    // A band round the inner edge: a top bar 30 pixels high reacts for y from 27 to 34.
    case TAlign::alTop: return h - 4 < y && y <= h + 4 && 1 <= x && x <= w;
    case TAlign::alBottom: return -3 <= y && y <= 4 && 1 <= x && x <= w;
    case TAlign::alLeft: return w - 4 < x && x <= w + 4 && 1 <= y && y <= h;
    case TAlign::alRight: return -3 <= x && x <= 4 && 1 <= y && y <= h;
    default: return false;
    }
}

void TSpeedBar::ResizeTo(int x, int y) {
    TWinControl* parent = Parent();
    if (!parent) return;
    // Only points inside the parent's client area resize.
    if (!PtInRect(parent->ClientRect(), parent->ScreenToClient(ClientToScreen(Point(x, y))))) return;
    int rows = 0;
    switch (FAlign) {
    // Whole rows from the pointer's distance: top bar, offset 3, button height 23, pointer at y 60
    // gives (60 - 6) / 23 = 2 rows.
    case TAlign::alTop: rows = (y - 2 * FOffset.Y) / FButtonSize.Y; break;
    case TAlign::alBottom: rows = (ClientHeight() - 2 * FOffset.Y - y) / FButtonSize.Y; break;
    case TAlign::alLeft: rows = (x - 2 * FOffset.X) / FButtonSize.X; break;
    case TAlign::alRight: rows = (ClientWidth() - 2 * FOffset.X - x) / FButtonSize.X; break;
    default: return;
    }
    // abs turns a negative count into its size, and at least one row remains.
    rows = std::max(1, std::abs(rows));
    if (Orientation() == boHorizontal)
        SetHeight(std::min(rows * FButtonSize.Y + 2 * FOffset.Y, parent->ClientHeight()));
    else
        SetWidth(std::min(rows * FButtonSize.X + 2 * FOffset.X, parent->ClientWidth()));
}

void TSpeedBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TPanel::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft) return;
    // Resizing takes precedence, and only in edit mode with sbAllowResize.
    if (FEditWin && (FOptions & sbAllowResize) && InResizeZone(x, y)) {
        FResizing = true;
        return;
    }
    // A drag is only armed here; it starts once the pointer moves far enough.
    if ((FOptions & sbAllowDrag) && Parent() && IsEdge(FAlign)) {
        FPressed = true;
        FStartDrag = Point(x, y);
    }
}

void TSpeedBar::MouseMove(TShiftState shift, int x, int y) {
    TPanel::MouseMove(shift, x, y);
    if (FResizing) {
        ResizeTo(x, y);
        return;
    }
    if (!FPressed || !MouseCapture() || !Parent()) {
        if (FEditWin && (FOptions & sbAllowResize))
            SetCursor(InResizeZone(x, y) ? (Orientation() == boHorizontal ? crSizeNS : crSizeWE) : crDefault);
        return;
    }
    if (!FDragging) {
        // Under 5 pixels on both axes the press is still treated as a click.
        if (std::abs(x - FStartDrag.X) < 5 && std::abs(y - FStartDrag.Y) < 5) return;
        FDragging = true;
        const TPoint origin = ClientOrigin();
        // The first frame is the bar's own bounds on screen.
        FDrawRect = Bounds(origin.X, origin.Y, Width(), Height());
        FDropAlign = FAlign;
        DrawXorFrame(FDrawRect, 3);
        FSavedCursor = Cursor();
        SetCursor(crDragBar);
        return;
    }
    const TAlign side = SideOf(Parent()->ScreenToClient(ClientToScreen(Point(x, y))));
    TRect frame = FDrawRect;
    // A refused side keeps the last frame and FDropAlign.
    if (AskApplyAlign(side)) {
        frame = FrameAt(side);
        FDropAlign = side;
    }
    if (!(frame == FDrawRect)) ShowFrame(frame);
}

void TSpeedBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TPanel::MouseUp(button, shift, x, y);
    if (button != TMouseButton::mbLeft) return;
    FPressed = false;
    if (FResizing) {
        FResizing = false;
        SetCursor(crDefault);
    }
    if (!FDragging) return;
    // The last frame is erased before any realignment.
    DrawXorFrame(FDrawRect, 3);
    SetCursor(FSavedCursor);
    FDragging = false;
    if (!IsEdge(FAlign) || !Parent()) return;
    const TAlign side = SideOf(Parent()->ScreenToClient(ClientToScreen(Point(x, y))));
    // A refusal at the drop point falls back to the last side accepted while moving.
    const TAlign chosen = AskApplyAlign(side) ? side : FDropAlign;
    TWinControl* parent = Parent();
    // The parent's realignment is held off during SetAlign and enabled again on both paths,
    // including when SetAlign throws.
    parent->DisableAlign();
    try {
        SetAlign(chosen);
    } catch (...) {
        parent->EnableAlign();
        throw;
    }
    parent->EnableAlign();
    if (OnPosChanged) OnPosChanged(this);
}

// --- the layout in storage

QString TSpeedBar::StorageSection() const { return DefaultSectionOf(this); }

void TSpeedBar::StoreLayout(TObject* storage) {
    // With no name or no storage nothing is written.
    if (Name().isEmpty() || !storage) return;
    const QString section = StorageSection();
    // The section is erased first, so items no longer visible leave no old entries.
    EraseIniSection(storage, section);
    WriteIniInteger(storage, section, QStringLiteral("Position"), static_cast<int>(FAlign));
    // "Width" holds the bar's thickness: its height on top or bottom, its width on left or right.
    if (FAlign == TAlign::alTop || FAlign == TAlign::alBottom)
        WriteIniInteger(storage, section, QStringLiteral("Width"), Height());
    else if (FAlign == TAlign::alLeft || FAlign == TAlign::alRight)
        WriteIniInteger(storage, section, QStringLiteral("Width"), Width());
    WriteIniInteger(storage, section, QStringLiteral("Version"), FVersion);
    WriteIniInteger(storage, section, QStringLiteral("BtnWidth"), FButtonSize.X);
    WriteIniInteger(storage, section, QStringLiteral("BtnHeight"), FButtonSize.Y);
    int count = 0;
    VisitItems(
        [&](TSpeedItem* item, int) {
            if (!item->Visible()) return;
            ++count;
            // Numbered 1 to count over visible items only; each value is "name,left,top".
            WriteIniString(storage, section, QStringLiteral("Button%1").arg(count),
                           QStringLiteral("%1,%2,%3").arg(item->Name()).arg(item->Left()).arg(item->Top()));
        },
        0);
    WriteIniInteger(storage, section, QStringLiteral("Count"), count);
}

void TSpeedBar::LoadLayout(TObject* storage) {
    if (Name().isEmpty() || !storage) return;
    const QString section = StorageSection();
    FDropAlign = FAlign;
    // A stored layout older than the bar's version is ignored; a missing Version reads as the
    // current one.
    if (ReadIniInteger(storage, section, QStringLiteral("Version"), FVersion) < FVersion) return;
    const TAlign before = FAlign;
    if (FOptions & sbAllowDrag) {
        const int position = ReadIniInteger(storage, section, QStringLiteral("Position"), static_cast<int>(TAlign::alTop));
        try {
            // An out-of-range position, or one SetAlign refuses, falls back to the top.
            if (position < static_cast<int>(TAlign::alNone) || position > static_cast<int>(TAlign::alClient))
                throw Exception(kCannotAlign);
            SetAlign(static_cast<TAlign>(position));
        } catch (const Exception&) {
            SetAlign(TAlign::alTop);
        }
    }
    if (FOptions & sbAllowResize) {
        if (FAlign == TAlign::alTop || FAlign == TAlign::alBottom)
            SetHeight(ReadIniInteger(storage, section, QStringLiteral("Width"), Height()));
        else if (FAlign == TAlign::alLeft || FAlign == TAlign::alRight)
            SetWidth(ReadIniInteger(storage, section, QStringLiteral("Width"), Width()));
    }
    if (FAlign != before && OnPosChanged) OnPosChanged(this);
    // A stored button larger than the current one skips the button places, though edge and
    // thickness are already applied.
    if (ReadIniInteger(storage, section, QStringLiteral("BtnWidth"), FButtonSize.X) > FButtonSize.X ||
        ReadIniInteger(storage, section, QStringLiteral("BtnHeight"), FButtonSize.Y) > FButtonSize.Y)
        return;
    const int count = ReadIniInteger(storage, section, QStringLiteral("Count"), 0);
    if (count <= 0) return;
    // All items are hidden first; only those listed show again.
    for (TSpeedItem* item : AllItems()) item->SetVisible(false);
    // Only the entries that are there: a damaged count of billions walks no empty numbers.
    TStringList idents;
    ReadIniSection(storage, section, &idents);
    static const QRegularExpression kButton(QStringLiteral("^button([0-9]{1,10})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    std::set<qint64> numbers;
    for (int i = 0; i < idents.Count(); ++i) {
        const QRegularExpressionMatch m = kButton.match(idents.Strings(i));
        if (!m.hasMatch()) continue;
        const qint64 n = m.captured(1).toLongLong();
        // The set sorts and removes duplicates, so "Button2" and "button02" both give 2 once.
        if (n >= 1 && n <= count) numbers.insert(n);
    }
    for (qint64 n : numbers) {
        const QString entry = ReadIniString(storage, section, QStringLiteral("Button%1").arg(n), QString());
        if (entry.isEmpty()) continue;
        TSpeedItem* item = ItemByName(GetWord(1, entry, kWordDelims));
        if (!item) continue;
        // Places below the offsets are raised to them; a missing number keeps the item's current
        // place.
        const int left = std::max(GetWordInt(2, entry, kWordDelims, item->Left()), FOffset.X);
        const int top = std::max(GetWordInt(3, entry, kWordDelims, item->Top()), FOffset.Y);
        item->SetLeft(left);
        item->SetTop(top);
        item->SetVisible(true);
    }
}

// ================================================================ TBtnControl

TBtnControl::TBtnControl(TComponent* owner) : TCustomForm(owner), FImage(std::make_unique<TButtonImage>()) {
    SetBorderStyle(TFormBorderStyle::bsNone);
    // Borderless, kept on top and disabled so it takes no input.
    SetFormStyle(TFormStyle::fsStayOnTop);
    SetEnabled(false);
    SetCursor(crDragBar);
    SetVisible(false);
}

TBtnControl::~TBtnControl() = default;

void TBtnControl::SetCaption(const QString& caption) {
    TCustomForm::SetCaption(caption);
    FImage->SetCaption(caption);
}

void TBtnControl::SetBounds(int left, int top, int width, int height) {
    TCustomForm::SetBounds(left, top, width, height);
    // The image follows the client area on each bounds change.
    FImage->SetButtonSize(Point(ClientWidth(), ClientHeight()));
}

void TBtnControl::PaintWindow(TCanvas& canvas) { FImage->DrawEx(canvas, 0, 0, Margin, Spacing, Layout, Font()); }
