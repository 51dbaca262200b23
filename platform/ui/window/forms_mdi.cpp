// MDI frames and children: the children live in the frame's client area, drawn with their own
// frame and caption; the frame keeps their z-order, merges the active one's menu and lays out
// maximized and minimized children.
#include "forms.h"
#include "appcore.h"
#include "platform/rtl/platformtexts.h"
#include "platform/ui/graphics/canvas.h"

#include <algorithm>
#include <cmath>

namespace {

// Gives the menu that is merged into or out of the frame's bar, or nullptr for a null form, so
// callers can pass the previous active child without checking it first.
TMainMenu* MergedMenuOf(TCustomForm* form) { return form ? form->Menu() : nullptr; }

// A child moved or sized from its window menu, by the keys: the arrows move it (sizing, the
// first arrow of each direction picks the edge, the next ones move that edge), Enter leaves it
// there and Escape puts it back.
struct TChildTracking {
    // The child under keyboard move or size; nullptr means no tracking is under way, and
    // TrackingKey then lets every key through.
    TCustomForm* Child = nullptr;
    // True after the Size command, false after Move.
    bool Sizing = false;
    // The bounds when tracking began, restored by Escape.
    TRect Start;
    int HorzEdge = 0, VertEdge = 0;  // -1 left (top), 1 right (bottom), 0 not chosen yet
};
// A single function-level tracking state: at most one child is tracked at a time, and TrackingKey,
// Detach, EndChildTracking and SysCommandByKeys all reach the same object.
TChildTracking& ChildTracking() {
    static TChildTracking tracking;
    return tracking;
}
// Pixels moved per arrow key press, both when moving and when sizing.
constexpr int kTrackStep = 8;

}  // namespace

// ================================================================ TMDIClient

TMDIClient::TMDIClient(TCustomForm* frame) : TScrollingWinControl(frame), FFrame(frame) {
    SetColor(clAppWorkSpace);
    SetParent(frame);
    SetAlign(TAlign::alClient);
}

// The loop runs over a copy, so any change made to FChildren while a child is unparented does not
// disturb the walk.
TMDIClient::~TMDIClient() {
    // Children that outlive their frame become plain hidden forms.
    const auto children = FChildren;
    for (TCustomForm* c : children) {
        c->SetVisible(false);
        c->SetParent(nullptr);
    }
    FChildren.clear();
    FActive = nullptr;
    // The frame's pointer is cleared only if it still names this client.
    if (FFrame->FMDIClient == this) FFrame->FMDIClient = nullptr;
}

// Walks the controls from the highest index down, which the rest of the file treats as top first
// (Next takes front() as the active child); controls that are not attached children are skipped.
std::vector<TCustomForm*> TMDIClient::ZOrder() const {
    std::vector<TCustomForm*> order;
    for (int i = ControlCount() - 1; i >= 0; --i)
        if (auto* f = dynamic_cast<TCustomForm*>(Controls(i)))
            if (std::find(FChildren.begin(), FChildren.end(), f) != FChildren.end()) order.push_back(f);
    return order;
}

// A child already attached is left as it is.
void TMDIClient::Attach(TCustomForm* child) {
    if (std::find(FChildren.begin(), FChildren.end(), child) != FChildren.end()) return;
    // New children cascade from the top left, as the desktop places them.
    const int step = kCaption + kBorder;
    // Slots wrap after eight: the ninth child starts again at the top left corner (slot 0), and
    // the tenth at one step in.
    const int slot = static_cast<int>(FChildren.size()) % 8;
    FChildren.push_back(child);
    child->SetParent(this);
    // The TWinControl version places the child directly within the client, without going through
    // TCustomForm's own SetBounds.
    child->TWinControl::SetBounds(slot * step, slot * step, child->Width(), child->Height());
    // The cascade rectangle becomes the restore bounds, so a child that starts maximized or
    // minimized still has normal bounds to return to.
    child->FNormalBounds = child->BoundsRect();
    child->FHasNormalBounds = true;
    // Screen centring is kept as a flag and resolved by Place, which centres on the client area
    // rather than on the screen.
    child->FCentreInFrame = child->Position() == TPosition::poScreenCenter;
    Place(child);
    PlaceIcons();
}

// Removing a child that is not attached does nothing.
void TMDIClient::Detach(TCustomForm* child) {
    auto it = std::find(FChildren.begin(), FChildren.end(), child);
    if (it == FChildren.end()) return;
    // Stops keyboard tracking so the arrow keys no longer move a detached form.
    if (ChildTracking().Child == child) ChildTracking().Child = nullptr;
    FChildren.erase(it);
    if (FActive == child) {
        // The leaving child's menu is taken out of the frame's bar before another child's can be
        // merged in by ActivateChild.
        if (TMainMenu* menu = FFrame->Menu())
            if (TMainMenu* own = MergedMenuOf(child)) MenuService()->Unmerge(menu, own);
        FActive = nullptr;
        child->FActive = false;
        TCustomForm* next = nullptr;
        // The next child is the topmost visible one other than the child being removed.
        for (TCustomForm* f : ZOrder())
            if (f != child && f->Visible()) {
                next = f;
                break;
            }
        // While the frame is being destroyed, no other child is brought forward.
        if (next && !FFrame->IsDestroying()) {
            // The frame stays maximized: the child that comes forward takes the closed one's place.
            if (child->WindowState() == TWindowState::wsMaximized && next->WindowState() == TWindowState::wsNormal)
                next->SetWindowState(TWindowState::wsMaximized);
            ActivateChild(next);
        }
    }
    PlaceIcons();
    FFrame->FrameChanged();
}

// Ignores null and any form that is not one of this client's children.
void TMDIClient::ActivateChild(TCustomForm* child) {
    if (!child || std::find(FChildren.begin(), FChildren.end(), child) == FChildren.end()) return;
    TCustomForm* old = FActive;
    // Raised even when the child is already active, so a click on an active child that lies
    // underneath still brings it forward.
    child->BringToFront();
    if (old != child) {
        FActive = child;
        if (TMainMenu* menu = FFrame->Menu()) {
            // The old menu is unmerged before the new one is merged, so the bar never carries two
            // children's items at once.
            if (TMainMenu* own = MergedMenuOf(old)) MenuService()->Unmerge(menu, own);
            if (TMainMenu* own = MergedMenuOf(child)) MenuService()->Merge(menu, own);
        }
        // One maximized child at a time: the one taking over is maximized in its place, an icon
        // as well, so that going round the windows never leaves the documents out of full size.
        if (old && old->WindowState() == TWindowState::wsMaximized) {
            old->SetWindowState(TWindowState::wsNormal);
            child->SetWindowState(TWindowState::wsMaximized);
        }
        if (old) {
            old->FActive = false;
            old->Invalidate();
        }
    }
    // The child is marked active only while the frame itself is active; otherwise only the z-order
    // and the menu change.
    if (FFrame->Active()) child->SetActive(true);
    child->Invalidate();
    FFrame->FrameChanged();
}

// Only acts when the child being minimized is the active one.
void TMDIClient::HandOnFromIcon(TCustomForm* child, bool wasMaximized) {
    if (FActive != child) return;
    // As the desktop does: the icon stays where it is, and while every other child is an icon
    // too it keeps the keyboard.
    for (TCustomForm* f : ZOrder())
        if (f != child && f->Visible() && f->Enabled() && f->WindowState() != TWindowState::wsMinimized) {
            // A child that was maximized before it became an icon passes its maximized state on to
            // the child that takes over.
            if (wasMaximized) f->SetWindowState(TWindowState::wsMaximized);
            ActivateChild(f);
            return;
        }
}

// Sets the child's bounds from its current window state.
void TMDIClient::Place(TCustomForm* child) {
    switch (child->WindowState()) {
    case TWindowState::wsMaximized:
        child->TWinControl::SetBounds(0, 0, ClientWidth(), ClientHeight());
        break;
    case TWindowState::wsMinimized:
        // An icon's position depends on all the other icons, so the whole row layout is redone.
        PlaceIcons();
        break;
    case TWindowState::wsNormal:
        if (child->FCentreInFrame) {
            // A child that asks to be centred is, on the documents area, the first time it shows
            // as a window (one that starts minimized, when it is restored).
            child->FCentreInFrame = false;
            const TRect r = child->FHasNormalBounds ? child->FNormalBounds : child->BoundsRect();
            // Example: a 300x200 child on an 800x600 area gets left 250 and top 200; a child
            // larger than the area is clamped to 0 rather than placed at a negative offset.
            child->FNormalBounds = Bounds(std::max(0, (ClientWidth() - r.Width()) / 2),
                                          std::max(0, (ClientHeight() - r.Height()) / 2), r.Width(), r.Height());
            child->FHasNormalBounds = true;
        }
        if (child->FHasNormalBounds) {
            const TRect r = child->FNormalBounds;
            child->TWinControl::SetBounds(r.Left, r.Top, r.Width(), r.Height());
        }
        break;
    }
    child->Invalidate();
}

// At least one per row, even when the area is narrower than one icon, which keeps the division and
// modulo in PlaceIcons and IconRowsHeight from dividing by zero.
int TMDIClient::IconsPerRow() const { return std::max(1, ClientWidth() / kIconWidth); }

// Icons are laid out in FChildren order, from the bottom left rightwards, and further rows stack
// upward.
void TMDIClient::PlaceIcons() {
    const int perRow = IconsPerRow();
    int n = 0;
    for (TCustomForm* c : FChildren) {
        if (c->WindowState() != TWindowState::wsMinimized) continue;
        // Example: with 3 per row, the fifth icon (n = 4) is row 1, column 1, placed at x =
        // kIconWidth and y = ClientHeight - 2 * kIconHeight.
        const int row = n / perRow, col = n % perRow;
        c->TWinControl::SetBounds(col * kIconWidth, ClientHeight() - (row + 1) * kIconHeight, kIconWidth, kIconHeight);
        c->Invalidate();
        ++n;
    }
    Invalidate();
}

int TMDIClient::IconRowsHeight() const {
    const int perRow = IconsPerRow();
    int icons = 0;
    for (TCustomForm* c : FChildren)
        if (c->WindowState() == TWindowState::wsMinimized) ++icons;
    // Rounds up to whole rows: 4 icons at 3 per row take 2 rows; no icons take 0, which leaves
    // Cascade and Tile the full height.
    return (icons + perRow - 1) / perRow * kIconHeight;
}

// Any visible maximized child reports no range at all, so the area shows no scroll bars while a
// document fills it.
void TMDIClient::CalcAutoRange(int& width, int& height) const {
    width = height = 0;
    for (const TCustomForm* c : FChildren) {
        if (!c->Visible()) continue;
        if (c->WindowState() == TWindowState::wsMaximized) {
            width = height = 0;
            return;
        }
        if (c->WindowState() != TWindowState::wsNormal) continue;
        // Adding the scroll positions measures each right and bottom edge from the unscrolled
        // origin.
        width = std::max(width, c->Left() + c->Width() + HorzScrollBar()->Position());
        height = std::max(height, c->Top() + c->Height() + VertScrollBar()->Position());
    }
}

// Non-form controls and normal children scroll with the content; maximized and minimized children
// keep their place.
bool TMDIClient::ScrollsWithContent(const TControl* child) const {
    const auto* form = dynamic_cast<const TCustomForm*>(child);
    return !form || form->WindowState() == TWindowState::wsNormal;
}

void TMDIClient::AlignControls(TControl* control, TRect& rect) {
    TScrollingWinControl::AlignControls(control, rect);
    // The area took another size (the frame's, or a bar came or went): the maximized children
    // fill it and the icons line its bottom.
    const TPoint size = Point(ClientWidth(), ClientHeight());
    // FPlacedSize caches the last laid-out size, so the children are placed again only when the
    // area really changed size.
    if (size == FPlacedSize) return;
    FPlacedSize = size;
    for (TCustomForm* c : FChildren)
        if (c->WindowState() == TWindowState::wsMaximized) Place(c);
    PlaceIcons();
}

namespace {

// Three small buttons ending at `right`, the first at index 0.
TRect ButtonInRow(int right, int top, int index) {
    // Button size follows the caption height; index 2 ends at `right`, index 1 ends size + 2 to
    // its left, and index 0 ends 2 * (size + 2) to its left.
    const int size = TMDIClient::kCaption - 4;
    const int end = right - (2 - index) * (size + 2);
    return Rect(end - size, top, end, top + size - 2);
}

// Index 0 draws a minimize bar, 1 a maximize box (or two overlapping boxes when `restore`), and
// any other index a close cross.
void PaintCaptionButton(TCanvas& canvas, const TRect& b, int index, bool restore) {
    canvas.Brush()->SetColor(clBtnFace);
    canvas.Brush()->SetStyle(bsSolid);
    canvas.DrawFrameControl(b, DFC_BUTTON, DFCS_BUTTONPUSH);
    canvas.Pen()->SetColor(clBlack);
    canvas.Brush()->SetColor(clBlack);
    const int cx = (b.Left + b.Right) / 2, cy = (b.Top + b.Bottom) / 2;
    switch (index) {
    case 0:
        canvas.FillRect(Rect(cx - 3, cy + 2, cx + 3, cy + 4));
        break;
    case 1:
        canvas.Brush()->SetStyle(bsClear);
        if (restore) {
            canvas.Rectangle(cx - 4, cy - 1, cx + 2, cy + 4);
            canvas.Rectangle(cx - 2, cy - 4, cx + 4, cy + 1);
        } else {
            canvas.Rectangle(cx - 4, cy - 4, cx + 4, cy + 4);
        }
        break;
    default:
        canvas.MoveTo(cx - 3, cy - 3);
        canvas.LineTo(cx + 4, cy + 4);
        canvas.MoveTo(cx + 3, cy - 3);
        canvas.LineTo(cx - 4, cy + 4);
        break;
    }
    // Leaves the brush solid for whatever the caller paints next.
    canvas.Brush()->SetStyle(bsSolid);
}

}  // namespace

// In the child's own coordinates, just inside its border and caption top; the same rectangles
// serve both painting and hit testing.
TRect TMDIClient::CaptionButton(const TCustomForm* child, int index) {
    return ButtonInRow(child->Width() - kBorder - 2, kBorder + 2, index);
}

TRect TCustomForm::MaximizedChildButton(int index) const {
    const int bar = BorderInsets().Top;
    // Centred vertically in the frame's menu bar height, and held at 0 when the bar is shorter
    // than the button.
    return ButtonInRow(Width() - 2, std::max(0, (bar - (TMDIClient::kCaption - 6)) / 2), index);
}

// Returns false when the point is outside this form's own menu bar, so the caller handles the
// message; messages inside the bar other than left clicks are swallowed.
bool TCustomForm::MenuBarMouse(TPoint p, unsigned msg) {
    const int height = BorderInsets().Top;
    if (InMDIFrame() || !FMenu || height == 0 || p.Y < 0 || p.Y >= height) return false;
    if (msg != WM_LBUTTONDOWN && msg != WM_LBUTTONDBLCLK) return true;
    TCustomForm* child = ActiveMDIChild();
    // The maximized child's three buttons are tested before the menu, because they lie over the
    // right end of the bar.
    if (child && child->WindowState() == TWindowState::wsMaximized) {
        for (int i = 0; i < 3; ++i) {
            if (!PtInRect(MaximizedChildButton(i), p)) continue;
            if (i == 0) child->SetWindowState(TWindowState::wsMinimized);
            else if (i == 1) child->SetWindowState(TWindowState::wsNormal);
            else child->Close();
            return true;
        }
    }
    // A click not on a button opens the menu, with the bar's rectangle passed in window
    // coordinates.
    MenuService()->BarMouseDown(FMenu, Rect(0, 0, Width(), height), p, WindowOrigin());
    return true;
}

// ================================================================ the frame's side

TCustomForm* TCustomForm::ActiveMDIChild() const { return FMDIClient ? FMDIClient->Active() : nullptr; }

int TCustomForm::MDIChildCount() const {
    return FMDIClient ? static_cast<int>(FMDIClient->CreationOrder().size()) : 0;
}

TCustomForm* TCustomForm::MDIChildren(int index) const {
    // Without a client, every index is out of range.
    if (!FMDIClient) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    // Indexes the z-order, so index 0 is the topmost child.
    const std::vector<TCustomForm*> order = FMDIClient->ZOrder();
    if (index < 0 || index >= static_cast<int>(order.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return order[static_cast<size_t>(index)];
}

// The item is stored even when there is no menu yet; the service is told only when a menu exists.
void TCustomForm::SetWindowMenu(TMenuItem* item) {
    FWindowMenu = item;
    if (!FMenu) return;
    // The list is built by the callback each time it is needed, so it reflects the children of
    // that moment, in creation order, with the active one marked.
    MenuService()->SetWindowMenu(FMenu, item, [this]() {
        std::vector<TWindowListEntry> entries;
        if (!FMDIClient) return entries;
        for (TCustomForm* child : FMDIClient->CreationOrder())
            entries.push_back({child->Caption(), child == FMDIClient->Active(), [child]() {
                                   // Choosing an icon restores it first, then gives it focus.
                                   if (child->WindowState() == TWindowState::wsMinimized)
                                       child->SetWindowState(TWindowState::wsNormal);
                                   child->SetFocus();
                               }});
        return entries;
    });
}

void TCustomForm::Cascade() {
    if (!FMDIClient) return;
    // Laid out over the documents area as it stands unscrolled.
    FMDIClient->ScrollTo(0, 0);
    std::vector<TCustomForm*> shown;
    for (TCustomForm* c : FMDIClient->ZOrder())
        if (c->WindowState() != TWindowState::wsMinimized) shown.insert(shown.begin(), c);
    const int step = TMDIClient::kCaption + TMDIClient::kBorder;
    const int n = static_cast<int>(shown.size());
    // The icon rows at the bottom are left uncovered.
    const int height = FMDIClient->ClientHeight() - FMDIClient->IconRowsHeight();
    // Size shrinks by one step per extra window so the last one still fits, but never below two
    // thirds of the area: with n windows, w = ClientWidth - (n - 1) * step until that falls under
    // 2/3 of the width.
    const int w = std::max(FMDIClient->ClientWidth() * 2 / 3, FMDIClient->ClientWidth() - step * (n - 1));
    const int h = std::max(height * 2 / 3, height - step * (n - 1));
    // The active child ends on top, at the last step.
    for (int i = 0; i < n; ++i) {
        TCustomForm* c = shown[static_cast<size_t>(i)];
        if (c->WindowState() == TWindowState::wsMaximized) c->SetWindowState(TWindowState::wsNormal);
        c->TWinControl::SetBounds(i * step, i * step, w, h);
        c->BringToFront();
    }
    FMDIClient->PlaceIcons();
    FrameChanged();
}

void TCustomForm::Tile() {
    if (!FMDIClient) return;
    FMDIClient->ScrollTo(0, 0);
    std::vector<TCustomForm*> shown;
    for (TCustomForm* c : FMDIClient->CreationOrder())
        if (c->WindowState() != TWindowState::wsMinimized) shown.push_back(c);
    const int n = static_cast<int>(shown.size());
    // With no window to tile, the icons are not rearranged either.
    if (n == 0) return;
    // Columns are floor(sqrt(n)) and rows are rounded up: for 5 windows, cols = 2 and rows = 3;
    // for 3 windows, cols = 1, so they are stacked full width.
    const int cols = static_cast<int>(std::floor(std::sqrt(static_cast<double>(n))));
    const int rows = (n + cols - 1) / cols;
    const int width = FMDIClient->ClientWidth();
    const int height = FMDIClient->ClientHeight() - FMDIClient->IconRowsHeight();
    for (int i = 0; i < n; ++i) {
        TCustomForm* c = shown[static_cast<size_t>(i)];
        if (c->WindowState() == TWindowState::wsMaximized) c->SetWindowState(TWindowState::wsNormal);
        // Rows fill from the top; the last row may hold fewer, wider windows.
        const int row = i / cols;
        const int inRow = row == rows - 1 ? n - row * cols : cols;
        const int col = i % cols;
        // Edges come from scaled integer products, so neighbours share edges exactly and the last
        // column or row reaches the border; with n = 5 the fifth window is alone in row 2 and
        // spans the full width.
        const int x = width * col / inRow, y = height * row / rows;
        c->TWinControl::SetBounds(x, y, width * (col + 1) / inRow - x, height * (row + 1) / rows - y);
        c->Invalidate();
    }
    FMDIClient->PlaceIcons();
    FrameChanged();
}

void TCustomForm::ArrangeIcons() {
    if (FMDIClient) FMDIClient->PlaceIcons();
}

namespace {

// The children a user can go to, in z-order: a hidden or disabled one is skipped.
std::vector<TCustomForm*> ReachableChildren(const TMDIClient* client) {
    // A hidden or disabled child is never one that Next or Previous lands on.
    std::vector<TCustomForm*> order = client->ZOrder();
    std::erase_if(order, [](TCustomForm* c) { return !c->Visible() || !c->Enabled(); });
    return order;
}

}  // namespace

void TCustomForm::Next() {
    if (!FMDIClient) return;
    const std::vector<TCustomForm*> order = ReachableChildren(FMDIClient);
    // With fewer than two reachable children there is nothing to cycle through.
    if (order.size() < 2) return;
    // The active child goes to the back and the one below it comes forward.
    order.front()->SendToBack();
    FMDIClient->ActivateChild(order[1]);
}

void TCustomForm::Previous() {
    if (!FMDIClient) return;
    const std::vector<TCustomForm*> order = ReachableChildren(FMDIClient);
    if (order.size() < 2) return;
    // Previous is the inverse of Next: the bottom child comes to the front, and every other child
    // moves down one place.
    FMDIClient->ActivateChild(order.back());
}

namespace {

// Returns false only when no child is being tracked, so the key goes on to the other handlers;
// otherwise every key is consumed.
bool TrackingKey(unsigned key) {
    TChildTracking& t = ChildTracking();
    TCustomForm* child = t.Child;
    if (!child) return false;
    TRect r = child->BoundsRect();
    // Keys other than the arrows give dx = dy = 0, so they leave the rectangle unchanged.
    const int dx = key == VK_LEFT ? -kTrackStep : key == VK_RIGHT ? kTrackStep : 0;
    const int dy = key == VK_UP ? -kTrackStep : key == VK_DOWN ? kTrackStep : 0;
    if (key == VK_RETURN || key == VK_ESCAPE) {
        t.Child = nullptr;
        // Enter keeps the current bounds; Escape returns to the rectangle saved when tracking
        // began.
        if (key == VK_ESCAPE) r = t.Start;
    } else if (!t.Sizing) {
        r = OffsetRect(r, dx, dy);
    } else if (dx != 0 && t.HorzEdge == 0) {
        t.HorzEdge = dx < 0 ? -1 : 1;
    } else if (dy != 0 && t.VertEdge == 0) {
        t.VertEdge = dy < 0 ? -1 : 1;
    } else {
        // Keeps at least a caption plus two borders across the window: with the right edge chosen,
        // Left cannot move it closer to r.Left than that.
        const int least = TMDIClient::kCaption + 2 * TMDIClient::kBorder;
        if (t.HorzEdge < 0) r.Left = std::min(r.Left + dx, r.Right - least);
        if (t.HorzEdge > 0) r.Right = std::max(r.Right + dx, r.Left + least);
        if (t.VertEdge < 0) r.Top = std::min(r.Top + dy, r.Bottom - least);
        if (t.VertEdge > 0) r.Bottom = std::max(r.Bottom + dy, r.Top + least);
    }
    // Any other key waits until the window is placed.
    if (r != child->BoundsRect()) child->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    return true;
}

}  // namespace

// Drops any keyboard move or size without restoring the start bounds.
void TApplication::EndChildTracking() { ChildTracking().Child = nullptr; }

void TCustomForm::ShowWindowMenu() {
    auto* client = dynamic_cast<TMDIClient*>(Parent());
    // Only a child of an MDI client that shows a system menu gets this menu.
    if (!client || !MenuService() || !(FBorderIcons & biSystemMenu)) return;
    const bool normal = FWindowState == TWindowState::wsNormal;
    // Each command posts WM_SYSCOMMAND to the child instead of acting at once, so the choice is
    // handled after the popup has closed; a shortcut key is shown together with Ctrl.
    const auto command = [this](TPlatformText text, unsigned sc, bool enabled, unsigned short key = 0) {
        return TMenuCommand{PlatformText(text), key, key ? TShiftState(ssCtrl) : 0, enabled,
                            [this, sc] { PostMessage(this, WM_SYSCOMMAND, sc); }};
    };
    const auto line = [] { return TMenuCommand{QStringLiteral("-"), 0, 0, true, nullptr}; };
    const std::vector<TMenuCommand> commands = {
        command(TPlatformText::WindowRestore, SC_RESTORE, !normal),
        command(TPlatformText::WindowMove, SC_MOVE, normal),
        command(TPlatformText::WindowSize, SC_SIZE, normal),
        command(TPlatformText::WindowMinimize, SC_MINIMIZE,
                (FBorderIcons & biMinimize) && FWindowState != TWindowState::wsMinimized),
        command(TPlatformText::WindowMaximize, SC_MAXIMIZE,
                (FBorderIcons & biMaximize) && FWindowState != TWindowState::wsMaximized),
        line(),
        command(TPlatformText::WindowClose, SC_CLOSE, true, VK_F4),
        line(),
        command(TPlatformText::WindowNext, SC_NEXTWINDOW, true, VK_F6),
    };
    // The child is activated before the popup appears, so the command acts on the window the menu
    // belongs to.
    client->ActivateChild(this);
    // Below the child's caption, where its menu's icon stands; a maximized child's caption is
    // its frame's bar.
    const TCustomForm* frame = client->Frame();
    const TPoint at = FWindowState == TWindowState::wsMaximized
                          ? Point(frame->WindowOrigin().X, frame->ClientOrigin().Y)
                          : Point(WindowOrigin().X + TMDIClient::kBorder,
                                  WindowOrigin().Y + TMDIClient::kBorder + TMDIClient::kCaption);
    MenuService()->PopupCommands(commands, at);
}

void TCustomForm::SysCommandByKeys(unsigned command) {
    switch (command) {
    case SC_MOVE: case SC_SIZE:
        if (InMDIFrame() && FWindowState == TWindowState::wsNormal)
            ChildTracking() = {this, command == SC_SIZE, BoundsRect(), 0, 0};
        break;
    case SC_NEXTWINDOW:
        // Next window goes through the frame, as Ctrl+F6 does.
        if (TCustomForm* frame = MDIFrame()) frame->Next();
        break;
    default: break;
    }
}

bool TApplication::MDIKey(const TMessage& keyDown) {
    const auto key = static_cast<unsigned>(keyDown.WParam);
    // Tracking comes first, so arrows, Enter and Escape reach a tracked child before any other
    // handler.
    if (TrackingKey(key)) return true;
    // GetKeyState is negative while the key is held down.
    const bool ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0;
    const bool menuKey = alt && !ctrl && (key == VK_OEM_MINUS || key == VK_SUBTRACT);
    // Only Alt+minus (without Ctrl), or Ctrl (without Alt) with F4, F6 or Tab, go further; every
    // other key is left to the caller.
    if (!menuKey && (!ctrl || alt || (key != VK_F4 && key != VK_F6 && key != VK_TAB))) return false;
    // Only while the keyboard is in one of the children, never in a dialog above them.
    TCustomForm* focused = Screen->ActiveForm();
    TCustomForm* frame = focused ? focused->MDIFrame() : nullptr;
    // Keys are handled only while the frame is the active window, so a dialog above it keeps its
    // own keys.
    if (!frame || FActiveWindow != frame) return false;
    TCustomForm* child = frame->ActiveMDIChild();
    if (!child) return false;
    if (menuKey) {
        child->ShowWindowMenu();
        return true;
    }
    // Ctrl+Tab is first a page control's, from a page of more than one (it answers the child
    // key); Ctrl+F6 always goes round the windows.
    if (key == VK_TAB && FFocus && child->ContainsControl(FFocus) &&
        FFocus->Perform(CM_CHILDKEY, VK_TAB, reinterpret_cast<intptr_t>(FFocus)) != 0)
        return true;
    if (key == VK_F4) {
        // Closed as by its close box, through its close query.
        if (!(child->BorderIcons() & biSystemMenu)) return false;
        child->Close();
    } else if (GetKeyState(VK_SHIFT) < 0) {
        frame->Previous();
    } else {
        frame->Next();
    }
    return true;
}

QString TCustomForm::WindowCaption() const {
    const TCustomForm* child = ActiveMDIChild();
    // A maximized child's name is appended in brackets, as in "Editor - [Doc1]".
    if (child && child->WindowState() == TWindowState::wsMaximized)
        return Caption() + QStringLiteral(" - [") + child->Caption() + QStringLiteral("]");
    return Caption();
}

void TCustomForm::FrameChanged() {
    Invalidate();
    // The host window is told, so a title that includes a maximized child's caption is redrawn.
    if (FHost) FHost->CaptionChanged();
}

// ================================================================ the child's side

bool TCustomForm::InMDIFrame() const { return dynamic_cast<TMDIClient*>(Parent()) != nullptr; }

TCustomForm* TCustomForm::MDIFrame() const {
    auto* client = dynamic_cast<TMDIClient*>(Parent());
    return client ? client->Frame() : nullptr;
}

// Acts only for a child-style form with no parent, and only when the application's main form is
// some other form of frame style.
void TCustomForm::AttachToMDIFrame() {
    if (FFormStyle != TFormStyle::fsMDIChild || Parent()) return;
    TCustomForm* frame = Application->MainForm();
    if (!frame || frame == this || frame->FormStyle() != TFormStyle::fsMDIForm) return;
    // The client is created on the first child, not with the frame.
    if (!frame->FMDIClient) frame->FMDIClient = new TMDIClient(frame);
    frame->FMDIClient->Attach(this);
    // A child is shown as soon as it exists.
    SetVisible(true);
    DoShow();
    frame->FMDIClient->ActivateChild(this);
}

// Returns nullptr when the outermost control is not a form.
TCustomForm* TCustomForm::TopForm() {
    TControl* c = this;
    while (c->Parent()) c = c->Parent();
    return dynamic_cast<TCustomForm*>(c);
}

void TCustomForm::CaptionMouseDown(TPoint p) {
    auto* client = dynamic_cast<TMDIClient*>(Parent());
    if (!client) return;
    // Any click on the caption activates the child first, whether or not it lands on a button.
    client->ActivateChild(this);
    const bool minimized = FWindowState == TWindowState::wsMinimized;
    for (int i = 0; i < 3; ++i) {
        if (!PtInRect(TMDIClient::CaptionButton(this, i), p)) continue;
        switch (i) {
        case 0:
            if (FBorderIcons & biMinimize)
                SetWindowState(minimized ? TWindowState::wsNormal : TWindowState::wsMinimized);
            break;
        case 1:
            if (FBorderIcons & biMaximize) SetWindowState(TWindowState::wsMaximized);
            break;
        default:
            Close();
            break;
        }
        return;
    }
}

void TCustomForm::PaintNonClient(TCanvas& canvas) {
    auto* client = dynamic_cast<TMDIClient*>(Parent());
    // A form outside a frame paints only its menu bar here.
    if (!client) {
        const int height = BorderInsets().Top;
        if (!FMenu || height == 0) return;
        MenuService()->PaintBar(canvas, Rect(0, 0, Width(), height), FMenu);
        // A maximized child's caption buttons stand at the end of its frame's bar.
        if (TCustomForm* child = ActiveMDIChild(); child && child->WindowState() == TWindowState::wsMaximized)
            for (int i = 0; i < 3; ++i) PaintCaptionButton(canvas, MaximizedChildButton(i), i, true);
        return;
    }
    // A maximized child has no frame of its own; its buttons are drawn on the frame's bar.
    if (FWindowState == TWindowState::wsMaximized) return;
    TRect r = Rect(0, 0, Width(), Height());
    canvas.Brush()->SetColor(clBtnFace);
    canvas.Brush()->SetStyle(bsSolid);
    canvas.FillRect(r);
    canvas.DrawEdge(r, EDGE_RAISED, BF_RECT);
    const bool active = client->Active() == this;
    const TRect bar = Rect(TMDIClient::kBorder, TMDIClient::kBorder, Width() - TMDIClient::kBorder,
                           TMDIClient::kBorder + TMDIClient::kCaption);
    canvas.Brush()->SetColor(active ? clActiveCaption : clInactiveCaption);
    canvas.FillRect(bar);
    canvas.Font()->Assign(Font());
    canvas.Font()->SetStyle(canvas.Font()->Style() | fsBold);
    canvas.Font()->SetColor(active ? clCaptionText : clInactiveCaptionText);
    canvas.Brush()->SetStyle(bsClear);
    // The caption text is clipped at the first button, so a long caption does not run under the
    // buttons.
    const TRect text = Rect(bar.Left + 3, bar.Top, TMDIClient::CaptionButton(this, 0).Left - 2, bar.Bottom);
    // Uses the height of "W" as the text height to centre the caption in the caption bar.
    canvas.TextRect(text, text.Left, bar.Top + (TMDIClient::kCaption - canvas.TextHeight(QStringLiteral("W"))) / 2,
                    Caption());
    for (int i = 0; i < 3; ++i) {
        const TRect b = TMDIClient::CaptionButton(this, i);
        // An icon's first button restores it.
        if (i == 0 && FWindowState == TWindowState::wsMinimized) {
            PaintCaptionButton(canvas, b, 1, true);
            continue;
        }
        PaintCaptionButton(canvas, b, i, false);
    }
}
