#pragma once
// The common controls: the page control with its tab sheets, and the status bar.

#include "platform/ui/stdctrls/stdctrls.h"
#include "platform/ui/window/controls.h"

#include <memory>
#include <vector>

class TPageControl;

// One page of a page control; its Caption is the text of its tab.
class TTabSheet : public TWinControl {
    RTL_CLASS(TTabSheet, TWinControl)
public:
    explicit TTabSheet(TComponent* owner = nullptr);
    ~TTabSheet() override;

    TPageControl* PageControl() const { return FPageControl; }
    // Puts the sheet on a page control (as its last page); nullptr takes it off.
    void SetPageControl(TPageControl* pageControl);
    // Position among all pages, hidden tabs included; -1 off a page control.
    int PageIndex() const;
    void SetPageIndex(int index);
    // A hidden tab is neither drawn nor reachable by keys or mouse; code may still show the sheet.
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool on);
    // Position among the visible tabs; -1 when its tab is hidden.
    int TabIndex() const;

    void SetParent(TWinControl* parent) override;
    void Dispatch(TMessage& message) override;

private:
    friend class TPageControl;
    TPageControl* FPageControl = nullptr;
    bool FTabVisible = true;
};

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

enum class TTabPosition { tpTop, tpBottom };
using enum TTabPosition;

// Tabs along the top (or the bottom), the active sheet filling the rest, the other sheets hidden.
// Changes made by the user (mouse, Ctrl+Tab, arrows on the focused tabs) ask OnChanging first
// and report OnChange after; changes made by code fire neither.
class TPageControl : public TCustomControl {
    RTL_CLASS(TPageControl, TCustomControl)
public:
    explicit TPageControl(TComponent* owner = nullptr);
    ~TPageControl() override;

    int PageCount() const { return static_cast<int>(FPages.size()); }
    TTabSheet* Pages(int index) const;
    TTabSheet* ActivePage() const { return FActivePage; }
    // A sheet of another page control is ignored.
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const;
    // -1 shows no page.
    void SetActivePageIndex(int index);
    // The active page's position among the visible tabs; -1 when none or its tab is hidden.
    int TabIndex() const;
    void SetTabIndex(int index);
    // The next page from current with a visible tab, wrapping round; nullptr when none.
    TTabSheet* FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const;
    // A user's move to the next or previous visible tab, wrapping round.
    void SelectNextPage(bool goForward);
    // The row of tabs at the bottom is the top one mirrored: the active tab hangs down from the page.
    TTabPosition TabPosition() const { return FTabPosition; }
    void SetTabPosition(TTabPosition position);

    // Geometry of the tab row, in client coordinates.
    int TabHeight() const;
    TRect TabRect(int tabIndex) const;
    // The visible tab under a client point; -1 when none.
    int IndexOfTabAt(int x, int y) const;
    // Where the active sheet lies.
    TRect DisplayRect() const;

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

    void AdjustClientRect(TRect& rect) const override;
    void Dispatch(TMessage& message) override;
    void DefaultHandler(TMessage& message) override;

protected:
    void Paint() override;
    void FontChanged() override;
    virtual bool CanChange();
    virtual void Change();

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    void MovePage(TTabSheet* page, int index);
    void ChangeActivePage(TTabSheet* page);
    // A change asked for by the user: OnChanging may refuse it.
    void UserSelect(TTabSheet* page);
    std::vector<TTabSheet*> VisibleTabs() const;
    int TabWidth(const TTabSheet* page) const;
    void DrawTab(TCanvas& canvas, const TRect& r, const TTabSheet* page, bool active);
    // A rectangle laid out for tabs at the top, where the tabs really are.
    TRect Placed(const TRect& r) const;

    std::vector<TTabSheet*> FPages;
    TTabSheet* FActivePage = nullptr;
    TTabPosition FTabPosition = tpTop;
};

enum class TStatusPanelBevel { pbNone, pbLowered, pbRaised };
using enum TStatusPanelBevel;

class TStatusBar;

class TStatusPanel : public TPersistent {
    RTL_CLASS(TStatusPanel, TPersistent)
public:
    explicit TStatusPanel(TStatusBar* owner) : FOwner(owner) {}
    QString Text() const { return FText; }
    void SetText(const QString& text);
    int Width() const { return FWidth; }
    void SetWidth(int width);
    TTextAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TTextAlignment alignment);
    TStatusPanelBevel Bevel() const { return FBevel; }
    void SetBevel(TStatusPanelBevel bevel);
    int Index() const;
    void Assign(const TPersistent* Source) override;

private:
    void Changed();
    TStatusBar* FOwner;
    QString FText;
    int FWidth = 50;
    TTextAlignment FAlignment = TTextAlignment::taLeftJustify;
    TStatusPanelBevel FBevel = pbLowered;
};

class TStatusPanels : public TPersistent {
    RTL_CLASS(TStatusPanels, TPersistent)
public:
    explicit TStatusPanels(TStatusBar* owner) : FOwner(owner) {}
    int Count() const { return static_cast<int>(FItems.size()); }
    TStatusPanel* Items(int index) const;
    TStatusPanel* operator[](int index) const { return Items(index); }
    TStatusPanel* Add();
    void Delete(int index);
    void Clear();
    int IndexOf(const TStatusPanel* panel) const;

private:
    TStatusBar* FOwner;
    std::vector<std::unique_ptr<TStatusPanel>> FItems;
};

// A bar of text panels at the bottom of its parent. Each panel has its Width but the last
// one, which takes what remains; SimplePanel shows SimpleText across the whole bar instead.
// The bar does not follow the application's hints by itself: its owner wires OnHint to it.
class TStatusBar : public TCustomControl {
    RTL_CLASS(TStatusBar, TCustomControl)
public:
    explicit TStatusBar(TComponent* owner = nullptr);
    ~TStatusBar() override;

    TStatusPanels* Panels() const { return FPanels.get(); }
    bool SimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool on);
    QString SimpleText() const { return FSimpleText; }
    void SetSimpleText(const QString& text);
    bool SizeGrip() const { return FSizeGrip; }
    void SetSizeGrip(bool on);
    // The grip shows only on a status bar lying on a sizeable form.
    bool SizeGripShown() const;

    // Client rectangle of a panel (the simple panel for index -1), its bevel included.
    TRect PanelRect(int index) const;

    static constexpr int GripSize = 16;

protected:
    void Paint() override;

private:
    friend class TStatusPanel;
    friend class TStatusPanels;
    void PanelsChanged() { Invalidate(); }
    void DrawPanel(TCanvas& canvas, TRect r, const QString& text, TStatusPanelBevel bevel,
                   TTextAlignment alignment);
    void DrawGrip(TCanvas& canvas);

    std::unique_ptr<TStatusPanels> FPanels;
    bool FSimplePanel = false;
    QString FSimpleText;
    bool FSizeGrip = true;
};
