/*
 * Provides tabbed pages and a status bar. A TTabSheet joins a TPageControl by being parented to
 * it: SetParent takes it out of the old control's FPages and InsertPage appends it, and each side
 * clears the other's back pointer when destroyed. The page control keeps FPages in order with one
 * FActivePage, the only page shown, and counts tab indices by skipping sheets whose tab is hidden.
 * ChangeActivePage swaps the visible page and carries the focus, while UserSelect wraps it in the
 * OnChanging veto and OnChange for user actions. Tab geometry is worked out for a top row and
 * mirrored by Placed for a bottom one, and TStatusBar paints either one simple panel or its
 * TStatusPanels row, whose edits call PanelsChanged.
 */
#include "comctrls.h"
#include "platform/ui/window/appcore.h"
#include "platform/ui/window/forms.h"
#include "platform/rtl/exceptions.h"

#include <QFontMetrics>
#include <algorithm>

namespace {

// Shared by Pages, Items, Delete and PanelRect, so every bad index raises EListError with the
// index in the message.
[[noreturn]] void IndexError(int index) {
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// Tab row: tabs stand 2 pixels below the top; the active one rises to the top and spreads
// 2 pixels to each side, over the frame's top line, so it joins the page under it.
constexpr int TabRaise = 2;
// Space on each side of a caption inside its tab.
constexpr int TabPadding = 6;
// DisplayRect insets the sheet area by FrameWidth plus PageMargin, 4 pixels on each side.
constexpr int FrameWidth = 2;
constexpr int PageMargin = 2;

}  // namespace

// ================================================================ TTabSheet

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
    FControlStyle |= csAcceptsControls;
    // Sheets start hidden; InsertPage or ChangeActivePage decides which one shows.
    SetVisible(false);
    SetAlign(TAlign::alClient);
}

TTabSheet::~TTabSheet() {
    Destroying();
    // Removing itself lets the control choose the next visible tab as active and drops the pointer
    // from FPages.
    if (FPageControl) FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* pageControl) { SetParent(pageControl); }

void TTabSheet::SetParent(TWinControl* parent) {
    if (parent == Parent()) return;
    // Leaves the old control before reparenting, so both controls' FPages stay consistent; a
    // parent that is not a page control leaves the sheet unattached.
    if (FPageControl) FPageControl->RemovePage(this);
    TWinControl::SetParent(parent);
    if (auto* pc = dynamic_cast<TPageControl*>(parent)) pc->InsertPage(this);
}

int TTabSheet::PageIndex() const {
    if (!FPageControl) return -1;
    const auto& pages = FPageControl->FPages;
    // The position in FPages, hidden tabs included; -1 when unattached.
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int index) {
    if (FPageControl) FPageControl->MovePage(this, index);
}

void TTabSheet::SetTabVisible(bool on) {
    if (on == FTabVisible) return;
    FTabVisible = on;
    if (FPageControl) FPageControl->Invalidate();
}

// Counts only visible tabs before this one: with A, B (tab hidden) and C, C has tab index 1.
int TTabSheet::TabIndex() const {
    if (!FPageControl || !FTabVisible) return -1;
    int index = 0;
    for (const TTabSheet* p : FPageControl->FPages) {
        if (p == this) return index;
        if (p->FTabVisible) ++index;
    }
    return -1;
}

void TTabSheet::Dispatch(TMessage& m) {
    // The caption is the tab's text: the tab row changes with it.
    if (m.Msg == CM_TEXTCHANGED && FPageControl) FPageControl->Invalidate();
    TWinControl::Dispatch(m);
}

// ================================================================ TPageControl

TPageControl::TPageControl(TComponent* owner) : TCustomControl(owner) {
    FControlStyle |= csAcceptsControls;
    SetTabStop(true);
    SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl() {
    Destroying();
    // The sheets outlive this part of us only as plain children; they must not call back.
    for (TTabSheet* p : FPages) p->FPageControl = nullptr;
    FPages.clear();
    FActivePage = nullptr;
}

TTabSheet* TPageControl::Pages(int index) const {
    // Unlike SetActivePageIndex, which turns an out-of-range index into no active page, this
    // throws.
    if (index < 0 || index >= PageCount()) IndexError(index);
    return FPages[static_cast<size_t>(index)];
}

int TPageControl::ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }

void TPageControl::SetActivePage(TTabSheet* page) {
    // A sheet of another control is ignored; nullptr hides every page. Neither OnChanging nor
    // OnChange fires on this path.
    if (page && page->FPageControl != this) return;
    ChangeActivePage(page);
}

void TPageControl::SetActivePageIndex(int index) {
    SetActivePage(index >= 0 && index < PageCount() ? FPages[static_cast<size_t>(index)] : nullptr);
}

int TPageControl::TabIndex() const { return FActivePage ? FActivePage->TabIndex() : -1; }

void TPageControl::SetTabIndex(int index) {
    const std::vector<TTabSheet*> tabs = VisibleTabs();
    // Indices count visible tabs only; any out-of-range value other than -1 is ignored.
    if (index >= 0 && index < static_cast<int>(tabs.size())) SetActivePage(tabs[static_cast<size_t>(index)]);
    else if (index == -1) SetActivePage(nullptr);
}

std::vector<TTabSheet*> TPageControl::VisibleTabs() const {
    std::vector<TTabSheet*> tabs;
    for (TTabSheet* p : FPages)
        if (p->TabVisible()) tabs.push_back(p);
    return tabs;
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const {
    const int count = PageCount();
    if (count == 0) return nullptr;
    const auto found = std::find(FPages.begin(), FPages.end(), current);
    // An unknown or null current starts so the first step lands on the first page going forward,
    // or on the last going back.
    const int start = found == FPages.end() ? (goForward ? count - 1 : 0)
                                            : static_cast<int>(found - FPages.begin());
    int i = start;
    do {
        // Wraps both ways: with 3 pages, forward from 2 gives (2+1)%3 = 0, and back from 0 gives
        // 3-1 = 2.
        i = goForward ? (i + 1) % count : (i == 0 ? count : i) - 1;
        TTabSheet* p = FPages[static_cast<size_t>(i)];
        // If current is the only match, the loop comes back round to it and returns it.
        if (!checkTabVisible || p->TabVisible()) return p;
    } while (i != start);
    return nullptr;
}

void TPageControl::SelectNextPage(bool goForward) {
    TTabSheet* page = FindNextPage(FActivePage, goForward, true);
    // Goes through UserSelect, so OnChanging can veto.
    if (page) UserSelect(page);
}

void TPageControl::InsertPage(TTabSheet* page) {
    FPages.push_back(page);
    page->FPageControl = this;
    // The first page put on an empty control shows at once, so the tabs never show nothing.
    if (!FActivePage && page->TabVisible()) ChangeActivePage(page);
    else if (page != FActivePage) page->SetVisible(false);
    Invalidate();
}

void TPageControl::RemovePage(TTabSheet* page) {
    TTabSheet* next = nullptr;
    if (page == FActivePage && !IsDestroying()) {
        // Chosen before the erase because FindNextPage needs the page's place in FPages; skipped
        // while the control is being destroyed.
        next = FindNextPage(page, true, true);
        // The page itself comes back when it holds the only visible tab.
        if (next == page) next = nullptr;
    }
    FPages.erase(std::remove(FPages.begin(), FPages.end(), page), FPages.end());
    page->FPageControl = nullptr;
    // No other visible tab leaves the control with no active page.
    if (page == FActivePage) ChangeActivePage(next);
    Invalidate();
}

void TPageControl::MovePage(TTabSheet* page, int index) {
    const int count = PageCount();
    // The page must already be in FPages; -5 becomes 0 and too large an index becomes the last
    // place. The active page is unchanged.
    index = std::clamp(index, 0, count - 1);
    const int current = page->PageIndex();
    if (index == current) return;
    FPages.erase(FPages.begin() + current);
    FPages.insert(FPages.begin() + index, page);
    Invalidate();
}

void TPageControl::ChangeActivePage(TTabSheet* page) {
    if (page == FActivePage) return;
    TTabSheet* old = FActivePage;
    TCustomForm* form = ParentForm();
    // The user was working on the old page: the keyboard follows to the new one.
    const bool focusInOld = form && old && old->ContainsControl(form->ActiveControl());
    if (page) {
        // The new page is raised and shown before the old one is hidden.
        page->BringToFront();
        page->SetVisible(true);
    }
    FActivePage = page;
    if (focusInOld && !IsDestroying()) {
        // Through the form, which focuses only while it is active: a form that is not on the
        // desktop's screen keeps the choice for when it is.
        TWinControl* next = page ? page->FindNextControl(nullptr, true, true, false) : nullptr;
        // The first tab stop on the new page, or else the page control itself.
        if (next && next->CanFocus()) form->SetActiveControl(next);
        else if (CanFocus()) form->SetActiveControl(this);
    }
    if (old) old->SetVisible(false);
    Invalidate();
}

bool TPageControl::CanChange() {
    bool allow = true;
    // A handler sets allow to false to keep the current page.
    if (OnChanging) OnChanging(this, allow);
    return allow;
}

void TPageControl::Change() {
    if (OnChange) OnChange(this);
}

void TPageControl::UserSelect(TTabSheet* page) {
    // The path for arrows, clicks and Ctrl+Tab; OnChange fires only after the page has changed.
    if (page == FActivePage || !CanChange()) return;
    ChangeActivePage(page);
    Change();
}

// --- geometry

int TPageControl::TabHeight() const { return QFontMetrics(Font()->ToQFont()).height() + 6; }

int TPageControl::TabWidth(const TTabSheet* page) const {
    TCanvas measure;
    measure.Font()->Assign(Font());
    TRect r;
    measure.DrawText(page->Caption(), r, DT_CALCRECT | DT_SINGLELINE);
    // Measured on a scratch canvas in the control's font: a caption 40 pixels wide gives a
    // 52-pixel tab.
    return r.Width() + 2 * TabPadding;
}

TRect TPageControl::TabRect(int tabIndex) const {
    const std::vector<TTabSheet*> tabs = VisibleTabs();
    // An out-of-range index gives an empty rectangle, which no point hits.
    if (tabIndex < 0 || tabIndex >= static_cast<int>(tabs.size())) return TRect{};
    int x = TabRaise;
    // With visible tabs 52 and 60 wide, tab 1 spans x 54 to 114; when active it grows to 52 to 116
    // and reaches from y 0 to one pixel below the row.
    for (int i = 0; i < tabIndex; ++i) x += TabWidth(tabs[static_cast<size_t>(i)]);
    const TTabSheet* page = tabs[static_cast<size_t>(tabIndex)];
    const int rowBottom = TabRaise + TabHeight();
    TRect r = Rect(x, TabRaise, x + TabWidth(page), rowBottom);
    // Below the page the frame's two dark lines are both covered, so the tab joins the page.
    const int overlap = FTabPosition == tpBottom ? 2 : 1;
    if (page == FActivePage) r = Rect(r.Left - TabRaise, 0, r.Right + TabRaise, rowBottom + overlap);
    return Placed(r);
}

TRect TPageControl::Placed(const TRect& r) const {
    if (FTabPosition == tpTop) return r;
    const int h = ClientHeight();
    // Mirrors against the client height: in a 193-pixel-high control, top 2 and bottom 24 become
    // 169 and 191. Applying it twice gives back the input.
    return Rect(r.Left, h - r.Bottom, r.Right, h - r.Top);
}

void TPageControl::SetTabPosition(TTabPosition position) {
    if (position == FTabPosition) return;
    FTabPosition = position;
    // Moves the sheets into the new DisplayRect.
    Realign();
    Invalidate();
}

int TPageControl::IndexOfTabAt(int x, int y) const {
    const TPoint p = Point(x, y);
    // The raised active tab overlaps its neighbours: it wins.
    const int active = TabIndex();
    if (active >= 0 && PtInRect(TabRect(active), p)) return active;
    // Hidden tabs have no rectangle and are never hit.
    const int count = static_cast<int>(VisibleTabs().size());
    for (int i = 0; i < count; ++i)
        if (PtInRect(TabRect(i), p)) return i;
    return -1;
}

TRect TPageControl::DisplayRect() const {
    const TRect c = ClientRect();
    const int inset = FrameWidth + PageMargin;
    // For a 289x193 control with 22-pixel tabs on top: left 4, top 2+22+4 = 28, right 285, bottom
    // 189.
    TRect r = Placed(Rect(c.Left + inset, TabRaise + TabHeight() + inset, c.Right - inset, c.Bottom - inset));
    // A control too small for its frame gets an empty rectangle rather than an inverted one.
    r.Right = std::max(r.Left, r.Right);
    r.Bottom = std::max(r.Top, r.Bottom);
    return r;
}

// Child alignment, such as the sheets' alClient, works inside DisplayRect instead of the whole
// client area.
void TPageControl::AdjustClientRect(TRect& rect) const { rect = DisplayRect(); }

void TPageControl::FontChanged() {
    TCustomControl::FontChanged();
    // Tab height follows the font, so the display area and the sheets move.
    Realign();
    Invalidate();
}

// --- messages

void TPageControl::Dispatch(TMessage& m) {
    switch (m.Msg) {
    case CM_CHILDKEY:
        // Ctrl+Tab from any control on the pages goes to the next page (Shift: the previous),
        // before the control takes it for a Tab of its own (a grid's next cell). The nearest
        // page control of more than one page takes it; with one page it goes on up.
        if (m.WParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0 &&
            VisibleTabs().size() > 1) {
            // Alt held excludes the key, and the result of 1 with the return keeps the base
            // handler from seeing it.
            SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
            m.Result = 1;
            return;
        }
        break;
    case CM_DIALOGKEY:
        // Controls inside (a nested page control) have the first word.
        TCustomControl::Dispatch(m);
        // Runs only when no inner control claimed the key and the focus is on this control or
        // inside it.
        if (m.Result == 0 && m.WParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 &&
            (Focused() || ContainsControl(GetFocus()))) {
            SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
            m.Result = 1;
        }
        return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Invalidate();  // the focus rectangle on the active tab
        break;
    default:
        break;
    }
    TCustomControl::Dispatch(m);
}

void TPageControl::DefaultHandler(TMessage& m) {
    switch (m.Msg) {
    case WM_GETDLGCODE:
        // Asks for the arrow keys so they arrive as WM_KEYDOWN instead of moving focus between
        // dialog controls.
        m.Result = DLGC_WANTARROWS;
        return;
    case WM_KEYDOWN:
        if (m.WParam == VK_LEFT || m.WParam == VK_RIGHT) {
            // Arrows stop at the ends of the row, as the native tabs do.
            const std::vector<TTabSheet*> tabs = VisibleTabs();
            const int current = TabIndex();
            // With no active tab either arrow picks the first; with 3 tabs and the last active,
            // Right gives 3 and nothing happens.
            const int target = current < 0 ? 0 : current + (m.WParam == VK_RIGHT ? 1 : -1);
            if (target >= 0 && target < static_cast<int>(tabs.size()))
                UserSelect(tabs[static_cast<size_t>(target)]);
            return;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // Signed words keep negative coordinates negative; a double click acts as a click.
        const int tab = IndexOfTabAt(LoWordSigned(m.LParam), HiWordSigned(m.LParam));
        if (tab >= 0) {
            // Focus moves to the control before the page changes.
            if (CanFocus() && !Focused()) SetFocus();
            UserSelect(VisibleTabs()[static_cast<size_t>(tab)]);
        }
        return;
    }
    default:
        break;
    }
    TCustomControl::DefaultHandler(m);
}

// --- painting

void TPageControl::DrawTab(TCanvas& canvas, const TRect& placed, const TTabSheet* page, bool active) {
    // Drawn as a tab at the top; below the page the same outline is mirrored, its far edge dark.
    const TRect r = Placed(placed);
    // r is back in top-row coordinates, since Placed undoes itself, and the line helper places
    // each strip again.
    const bool bottom = FTabPosition == tpBottom;
    const auto line = [&](int x1, int y1, int x2, int y2, TColor color) {
        canvas.Brush()->SetColor(color);
        canvas.FillRect(Placed(Rect(x1, y1, x2, y2)));
    };
    // The face is filled first, then the outline is drawn over its edges.
    line(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom, clBtnFace);
    // Rounded corners: the outline leaves out the corner pixel and cuts it diagonally.
    line(r.Left, r.Top + 2, r.Left + 1, r.Bottom, clBtnHighlight);
    line(r.Left + 1, r.Top + 1, r.Left + 2, r.Top + 2, clBtnHighlight);
    // With tabs below, the mirrored top edge is the tab's far edge.
    line(r.Left + 2, r.Top, r.Right - 2, r.Top + 1, bottom ? cl3DDkShadow : clBtnHighlight);
    line(r.Right - 2, r.Top + 1, r.Right - 1, r.Top + 2, cl3DDkShadow);
    line(r.Right - 1, r.Top + 2, r.Right, r.Bottom, cl3DDkShadow);
    line(r.Right - 2, r.Top + 2, r.Right - 1, r.Bottom, clBtnShadow);

    const int joined = bottom ? 2 : 1;
    // The active tab's text area is shortened by the part that covers the frame (1 pixel on top, 2
    // below), so the caption centres over what shows.
    TRect text = Placed(Rect(r.Left + 1, r.Top + 1, r.Right - 2, active ? r.Bottom - joined : r.Bottom));
    canvas.Brush()->SetStyle(bsClear);
    canvas.Font()->Assign(Font());
    canvas.DrawText(page->Caption(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The focus rectangle sits 2 pixels inside the active tab's text area while the control has
    // focus.
    if (active && Focused()) {
        canvas.Brush()->SetColor(clBtnFace);
        canvas.DrawFocusRect(InflateRect(text, -2, -2));
    }
}

void TPageControl::Paint() {
    TCanvas& canvas = *Canvas();
    const TRect c = ClientRect();
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(c);
    // The frame starts below the tab row, and tabs are painted over it afterwards.
    TRect frame = Placed(Rect(c.Left, TabRaise + TabHeight(), c.Right, c.Bottom));
    canvas.DrawEdge(frame, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    const std::vector<TTabSheet*> tabs = VisibleTabs();
    for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
        // Inactive tabs come first so the active one, drawn last, covers its neighbours and the
        // frame's top line.
        if (tabs[static_cast<size_t>(i)] == FActivePage) continue;
        canvas.Brush()->SetStyle(bsSolid);
        DrawTab(canvas, TabRect(i), tabs[static_cast<size_t>(i)], false);
    }
    if (const int active = TabIndex(); active >= 0) {
        canvas.Brush()->SetStyle(bsSolid);
        DrawTab(canvas, TabRect(active), FActivePage, true);
    }
}

// ================================================================ TStatusPanel(s)

void TStatusPanel::Changed() {
    // A panel with no owning bar just keeps its values.
    if (FOwner) FOwner->PanelsChanged();
}

void TStatusPanel::SetText(const QString& text) {
    if (text == FText) return;
    FText = text;
    Changed();
}

void TStatusPanel::SetWidth(int width) {
    if (width == FWidth) return;
    FWidth = width;
    Changed();
}

void TStatusPanel::SetAlignment(TTextAlignment alignment) {
    if (alignment == FAlignment) return;
    FAlignment = alignment;
    Changed();
}

void TStatusPanel::SetBevel(TStatusPanelBevel bevel) {
    if (bevel == FBevel) return;
    FBevel = bevel;
    Changed();
}

int TStatusPanel::Index() const { return FOwner ? FOwner->Panels()->IndexOf(this) : -1; }

void TStatusPanel::Assign(const TPersistent* Source) {
    const auto* other = dynamic_cast<const TStatusPanel*>(Source);
    if (!other) {
        TPersistent::Assign(Source);
        return;
    }
    // Fields are copied directly so one Changed call reports the whole copy; other sources go to
    // the inherited Assign.
    FText = other->FText;
    FWidth = other->FWidth;
    FAlignment = other->FAlignment;
    FBevel = other->FBevel;
    Changed();
}

TStatusPanel* TStatusPanels::Items(int index) const {
    if (index < 0 || index >= Count()) IndexError(index);
    return FItems[static_cast<size_t>(index)].get();
}

TStatusPanel* TStatusPanels::Add() {
    // Every panel is owned by the list, with the bar as its owner, and each add, delete or clear
    // tells the bar.
    FItems.push_back(std::make_unique<TStatusPanel>(FOwner));
    FOwner->PanelsChanged();
    return FItems.back().get();
}

void TStatusPanels::Delete(int index) {
    if (index < 0 || index >= Count()) IndexError(index);
    // Erasing the owning pointer destroys the panel, so earlier Items pointers to it dangle.
    FItems.erase(FItems.begin() + index);
    FOwner->PanelsChanged();
}

void TStatusPanels::Clear() {
    // Clearing an empty list sends no notice.
    if (FItems.empty()) return;
    FItems.clear();
    FOwner->PanelsChanged();
}

int TStatusPanels::IndexOf(const TStatusPanel* panel) const {
    for (int i = 0; i < Count(); ++i)
        if (FItems[static_cast<size_t>(i)].get() == panel) return i;
    return -1;
}

// ================================================================ TStatusBar

namespace {
constexpr int PanelTop = 2;      // the bar's border above the panels
constexpr int PanelSpacing = 2;  // between two panels
constexpr int TextMargin = 2;    // inside a panel's bevel
}  // namespace

TStatusBar::TStatusBar(TComponent* owner)
    : TCustomControl(owner), FPanels(std::make_unique<TStatusPanels>(this)) {
    SetParentColor(false);
    // Docked at the bottom, 19 pixels high; the width comes from alignment.
    SetBounds(0, 0, 0, 19);
    SetAlign(TAlign::alBottom);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::SetSimplePanel(bool on) {
    if (on == FSimplePanel) return;
    FSimplePanel = on;
    Invalidate();
}

void TStatusBar::SetSimpleText(const QString& text) {
    if (text == FSimpleText) return;
    FSimpleText = text;
    // The simple text repaints only while it is the one shown.
    if (FSimplePanel) Invalidate();
}

void TStatusBar::SetSizeGrip(bool on) {
    if (on == FSizeGrip) return;
    FSizeGrip = on;
    Invalidate();
}

bool TStatusBar::SizeGripShown() const {
    const auto* form = dynamic_cast<const TCustomForm*>(Parent());
    // The grip shows only on a sizeable form; a bar on any other parent never shows it.
    return FSizeGrip && form &&
           (form->BorderStyle() == TFormBorderStyle::bsSizeable ||
            form->BorderStyle() == TFormBorderStyle::bsSizeToolWin);
}

TRect TStatusBar::PanelRect(int index) const {
    const TRect c = ClientRect();
    const int right = std::max(0, c.Right - (SizeGripShown() ? GripSize : 0));
    // Index -1 is the simple panel, spanning the bar up to the grip.
    if (index < 0) return Rect(0, PanelTop, right, c.Bottom);
    if (index >= FPanels->Count()) IndexError(index);
    int x = 0;
    // Panels run left to right, each its width plus 2; a negative width counts as 0. With widths
    // 100 and 50, panel 2 starts at 154.
    for (int i = 0; i < index; ++i) x += std::max(0, FPanels->Items(i)->Width()) + PanelSpacing;
    // The last panel stretches to the grip; the max keeps its width non-negative when earlier
    // panels overflow the bar.
    if (index == FPanels->Count() - 1) return Rect(x, PanelTop, std::max(x, right), c.Bottom);
    return Rect(x, PanelTop, x + std::max(0, FPanels->Items(index)->Width()), c.Bottom);
}

void TStatusBar::DrawPanel(TCanvas& canvas, TRect r, const QString& text, TStatusPanelBevel bevel,
                           TTextAlignment alignment) {
    if (r.IsEmpty()) return;
    if (bevel == pbLowered) canvas.Frame3D(r, clBtnShadow, clBtnHighlight, 1);
    else if (bevel == pbRaised) canvas.Frame3D(r, clBtnHighlight, clBtnShadow, 1);
    else r = InflateRect(r, -1, -1);
    r = InflateRect(r, -TextMargin, 0);
    if (r.IsEmpty() || text.isEmpty()) return;
    // DT_NOPREFIX shows an ampersand as it is instead of underlining the next character.
    unsigned flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (alignment == TTextAlignment::taCenter) flags |= DT_CENTER;
    else if (alignment == TTextAlignment::taRightJustify) flags |= DT_RIGHT;
    canvas.Brush()->SetStyle(bsClear);
    canvas.DrawText(text, r, flags);
    // The brush style goes back to solid for the next panel.
    canvas.Brush()->SetStyle(bsSolid);
}

void TStatusBar::DrawGrip(TCanvas& canvas) {
    const TRect c = ClientRect();
    // Three ridges, each a light line and two dark ones, running up from the bottom edge to
    // the right edge.
    for (int ridge = 0; ridge < 3; ++ridge) {
        for (int k = 0; k < 3; ++k) {
            // Ridge 0 uses diagonals 3, 4 and 5, ridge 2 uses 11 to 13; each runs from (Right-1-d,
            // Bottom-1) up to (Right-1, Bottom-1-d), the light one first.
            const int d = 3 + 4 * ridge + k;
            const TColor color = k == 0 ? clBtnHighlight : clBtnShadow;
            for (int j = 0; j <= d; ++j) canvas.SetPixels(c.Right - 1 - d + j, c.Bottom - 1 - j, color);
        }
    }
}

void TStatusBar::Paint() {
    TCanvas& canvas = *Canvas();
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(ClientRect());
    canvas.Font()->Assign(Font());
    if (FSimplePanel) {
        // The simple panel is always lowered and left-aligned.
        DrawPanel(canvas, PanelRect(-1), FSimpleText, pbLowered, TTextAlignment::taLeftJustify);
    } else {
        for (int i = 0; i < FPanels->Count(); ++i) {
            const TStatusPanel* p = FPanels->Items(i);
            DrawPanel(canvas, PanelRect(i), p->Text(), p->Bevel(), p->Alignment());
        }
    }
    // The grip is drawn last, over the panel area's corner.
    if (SizeGripShown()) DrawGrip(canvas);
}
