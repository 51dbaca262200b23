/*
 * Provides a print preview. TReportPageView draws one report page as an image scaled to the
 * screen's resolution times a zoom, on a grey ground with a shadow and frame, and scrolls it with
 * its own two bars. TReportPreview is a form with a bar of page and zoom buttons above that view;
 * it keeps the current page index and points the view at one page at a time. The view caches the
 * page image and renders it again only after the page or zoom changes, and it re-sizes its bars on
 * page change, zoom change and resize. With key preview on, the form handles paging, zoom and
 * scrolling keys before the focused control.
 */
#include "preview.h"
#include "platform/rtl/platformtexts.h"
#include "reportrender.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// kBarSize is the thickness of each scroll bar in pixels; kScrollStep is the pixels moved per
// arrow step; kZooms holds the ascending zoom steps, and its ends bound every zoom.
constexpr int kBarSize = 16;
constexpr int kGround = 12;   // grey ground around the sheet
constexpr int kScrollStep = 40;
constexpr double kZooms[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

}  // namespace

// ================================================================ page view

TReportPageView::TReportPageView(TComponent* owner) : TCustomControl(owner) {
    SetColor(clAppWorkSpace);
    // A tab stop lets the view take focus, so the preview's keys reach it.
    SetTabStop(true);
    VertBar = new TScrollBar(this);
    VertBar->SetName(QStringLiteral("VertBar"));
    VertBar->SetKind(sbVertical);
    VertBar->SetParent(this);
    VertBar->SetAlign(TAlign::alRight);
    VertBar->SetWidth(kBarSize);
    VertBar->SetSmallChange(kScrollStep);
    // Paint reads the bar positions, so any change of position only needs a repaint.
    VertBar->OnChange = [this](TObject*) { Invalidate(); };
    HorzBar = new TScrollBar(this);
    HorzBar->SetName(QStringLiteral("HorzBar"));
    HorzBar->SetKind(sbHorizontal);
    HorzBar->SetParent(this);
    HorzBar->SetAlign(TAlign::alBottom);
    HorzBar->SetHeight(kBarSize);
    HorzBar->SetSmallChange(kScrollStep);
    HorzBar->OnChange = [this](TObject*) { Invalidate(); };
}

// The screen's resolution times the zoom; 96 ppi at zoom 1.5 gives 144.
double TReportPageView::Dpi() const { return Screen->PixelsPerInch() * FZoom; }

// Changing page returns to the top, keeps the horizontal position, and drops the cached image.
void TReportPageView::SetPage(const TReportPage* page) {
    FPage = page;
    FImageValid = false;
    VertBar->SetPosition(0);
    UpdateBars();
    Invalidate();
}

void TReportPageView::SetZoom(double zoom) {
    // Zoom is clamped to 0.25–4.0, so a fitted zoom of 5.0 becomes 4.0. An unchanged zoom returns
    // early and keeps the cached image.
    zoom = std::clamp(zoom, kZooms[0], kZooms[std::size(kZooms) - 1]);
    if (zoom == FZoom) return;
    FZoom = zoom;
    FImageValid = false;
    UpdateBars();
    Invalidate();
}

TSize TReportPageView::ImageSize() const {
    if (!FPage) return {0, 0};
    // Paper is measured in units of which 254 make an inch. An A4 width of 2100 at 96 dpi gives
    // 2100 × 96 / 254 ≈ 793.7, which rounds to 794 pixels.
    const double k = Dpi() / 254.0;
    return {static_cast<int>(std::lround(FPage->Paper.width() * k)), static_cast<int>(std::lround(FPage->Paper.height() * k))};
}

double TReportPageView::WidthZoom() const {
    if (!FPage) return 1.0;
    // The vertical bar shows whenever the sheet is fitted to the width.
    const double width = ClientWidth() - kBarSize - 2 * kGround;
    // With a client width of 900, 900 − 16 − 24 = 860 pixels are left; A4 at 96 ppi is 793.7
    // pixels, so the zoom is about 1.08.
    return width / (FPage->Paper.width() / 254.0 * Screen->PixelsPerInch());
}

double TReportPageView::PageZoom() const {
    if (!FPage) return 1.0;
    const double ppi = Screen->PixelsPerInch();
    const double width = ClientWidth() - 2 * kGround;
    const double height = ClientHeight() - 2 * kGround;
    // The smaller of the two ratios makes the whole sheet fit; no bar room is reserved, since a
    // page that fits needs none.
    return std::min(width / (FPage->Paper.width() / 254.0 * ppi), height / (FPage->Paper.height() / 254.0 * ppi));
}

TSize TReportPageView::ViewSize() const {
    // The area the sheet is drawn in: the client area minus whichever bars show.
    return {ClientWidth() - (VertBar->Visible() ? kBarSize : 0), ClientHeight() - (HorzBar->Visible() ? kBarSize : 0)};
}

void TReportPageView::UpdateBars() {
    const TSize image = ImageSize();
    const int needW = image.cx + 2 * kGround;
    const int needH = image.cy + 2 * kGround;
    // Each bar takes room from the other direction.
    bool vert = needH > ClientHeight();
    bool horz = needW > ClientWidth() - (vert ? kBarSize : 0);
    vert = needH > ClientHeight() - (horz ? kBarSize : 0);
    VertBar->SetVisible(vert);
    HorzBar->SetVisible(horz);
    const TSize view = ViewSize();
    // The range runs from 0 to the overflow in pixels, and the current position is passed on
    // unchanged.
    VertBar->SetParams(VertBar->Position(), 0, std::max(0, needH - view.cy));
    // A page step is one arrow step less than the view, so part of the last view stays in sight;
    // it is at least 1.
    VertBar->SetLargeChange(std::max(1, view.cy - kScrollStep));
    HorzBar->SetParams(HorzBar->Position(), 0, std::max(0, needW - view.cx));
    HorzBar->SetLargeChange(std::max(1, view.cx - kScrollStep));
}

void TReportPageView::Resize() {
    // A new client size can change which bars are needed and how far they scroll.
    TCustomControl::Resize();
    UpdateBars();
}

void TReportPageView::DefaultHandler(TMessage& message) {
    // Asking for the arrow keys keeps them from moving focus away, so they can scroll the page.
    if (message.Msg == WM_GETDLGCODE) {
        message.Result = DLGC_WANTARROWS;
        return;
    }
    TCustomControl::DefaultHandler(message);
}

void TReportPageView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // A click on the page takes focus, so the keys then scroll it.
    if (CanFocus()) SetFocus();
    TCustomControl::MouseDown(button, shift, x, y);
}

void TReportPageView::ScrollBy(int dx, int dy) {
    // An axis whose bar is hidden does not scroll.
    if (dx && HorzBar->Visible()) HorzBar->SetPosition(HorzBar->Position() + dx);
    if (dy && VertBar->Visible()) VertBar->SetPosition(VertBar->Position() + dy);
}

const QImage& TReportPageView::PageImage() {
    if (!FImageValid) {
        // Rendered only when needed; with no page the image is empty.
        FImage = FPage ? ReportPageImage(*FPage, Dpi()) : QImage();
        FImageValid = true;
    }
    return FImage;
}

void TReportPageView::Paint() {
    TCanvas& canvas = *Canvas();
    const TSize view = ViewSize();
    canvas.Brush()->SetColor(clAppWorkSpace);
    canvas.FillRect(Rect(0, 0, view.cx, view.cy));
    if (!FPage) return;
    const QImage& image = PageImage();
    // A sheet narrower than the view stands in the middle.
    const int x = std::max(kGround, (view.cx - image.width()) / 2) - (HorzBar->Visible() ? HorzBar->Position() : 0);
    const int y = kGround - (VertBar->Visible() ? VertBar->Position() : 0);
    QPainter painter;
    canvas.BeginPainter(painter);
    // If the painter cannot start, only the grey ground is shown.
    if (!painter.isActive()) return;
    // Clipping to the view keeps the drawing off the scroll bars.
    painter.setClipRect(QRect(0, 0, view.cx, view.cy), Qt::IntersectClip);
    // A shadow 4 pixels down and right is drawn first, so the sheet covers all of it except the
    // right and bottom edges.
    painter.fillRect(QRect(x + 4, y + 4, image.width(), image.height()), QColor(64, 64, 64));
    painter.drawImage(x, y, image);
    painter.setPen(Qt::black);
    // The frame lies one pixel outside the image on every side.
    painter.drawRect(QRect(x - 1, y - 1, image.width() + 1, image.height() + 1));
}

// ================================================================ preview window

TReportPreview::TReportPreview(const std::vector<TReportPage>& pages, const QString& title, TComponent* owner)
    : TForm(owner), FPages(pages), FTitle(title) {
    SetName(QStringLiteral("ReportPreview"));
    SetCaption(title.isEmpty() ? PlatformText(TPlatformText::PreviewTitle) : title);
    SetPosition(TPosition::poScreenCenter);
    // The width is at most 900 and keeps 40 pixels off the screen; the height keeps 60 off, but is
    // never below 300.
    SetBounds(0, 0, std::min(900, Screen->Width() - 40), std::max(300, Screen->Height() - 60));
    // Key preview lets FormKeyDown and the key-press handler see keys before the focused control
    // does.
    SetKeyPreview(true);
    SetShowHint(true);

    Barra = new TPanel(this);
    Barra->SetName(QStringLiteral("Barra"));
    Barra->SetParent(this);
    Barra->SetAlign(TAlign::alTop);
    Barra->SetHeight(32);
    Barra->SetCaption(QString());
    BtnPrimeira = NewButton(QStringLiteral("BtnPrimeira"), QStringLiteral("|<"), PlatformText(TPlatformText::PreviewFirst), 6, 30);
    BtnAnterior = NewButton(QStringLiteral("BtnAnterior"), QStringLiteral("<"), PlatformText(TPlatformText::PreviewPrior), 38, 30);
    BtnSeguinte = NewButton(QStringLiteral("BtnSeguinte"), QStringLiteral(">"), PlatformText(TPlatformText::PreviewNext), 70, 30);
    BtnUltima = NewButton(QStringLiteral("BtnUltima"), QStringLiteral(">|"), PlatformText(TPlatformText::PreviewLast), 102, 30);
    LblPagina = new TLabel(this);
    LblPagina->SetName(QStringLiteral("LblPagina"));
    LblPagina->SetParent(Barra);
    LblPagina->SetAutoSize(false);
    LblPagina->SetBounds(140, 9, 110, 16);
    BtnMenos = NewButton(QStringLiteral("BtnMenos"), QStringLiteral("-"), PlatformText(TPlatformText::PreviewZoomOut), 256, 30);
    BtnMais = NewButton(QStringLiteral("BtnMais"), QStringLiteral("+"), PlatformText(TPlatformText::PreviewZoomIn), 288, 30);
    LblZoom = new TLabel(this);
    LblZoom->SetName(QStringLiteral("LblZoom"));
    LblZoom->SetParent(Barra);
    LblZoom->SetAutoSize(false);
    LblZoom->SetAlignment(TTextAlignment::taCenter);
    LblZoom->SetBounds(320, 9, 44, 16);
    BtnLargura = NewButton(QStringLiteral("BtnLargura"), PlatformText(TPlatformText::PreviewWidth), PlatformText(TPlatformText::PreviewWidthHint), 368, 64);
    BtnPagina = NewButton(QStringLiteral("BtnPagina"), PlatformText(TPlatformText::PreviewWholePage), PlatformText(TPlatformText::PreviewWholePageHint), 434, 90);
    BtnImprimir = NewButton(QStringLiteral("BtnImprimir"), PlatformText(TPlatformText::PreviewPrint), PlatformText(TPlatformText::PreviewPrintHint), 530, 70);
    BtnFechar = NewButton(QStringLiteral("BtnFechar"), PlatformText(TPlatformText::PreviewClose), PlatformText(TPlatformText::PreviewCloseHint), 606, 70);
    // Esc presses Close, and its modal result ends the form when it is shown modally.
    BtnFechar->SetCancel(true);
    BtnFechar->SetModalResult(mrCancel);

    View = new TReportPageView(this);
    View->SetName(QStringLiteral("View"));
    View->SetParent(this);
    View->SetAlign(TAlign::alClient);

    BtnPrimeira->OnClick = [this](TObject*) { SetPageIndex(0); };
    BtnAnterior->OnClick = [this](TObject*) { SetPageIndex(FPageIndex - 1); };
    BtnSeguinte->OnClick = [this](TObject*) { SetPageIndex(FPageIndex + 1); };
    BtnUltima->OnClick = [this](TObject*) { SetPageIndex(PageCount() - 1); };
    BtnMenos->OnClick = [this](TObject*) { ZoomOut(); };
    BtnMais->OnClick = [this](TObject*) { ZoomIn(); };
    BtnLargura->OnClick = [this](TObject*) {
        View->SetZoom(View->WidthZoom());
        ShowState();
    };
    BtnPagina->OnClick = [this](TObject*) {
        View->SetZoom(View->PageZoom());
        ShowState();
    };
    // Printing covers every page, with the report's title.
    BtnImprimir->OnClick = [this](TObject*) { PrintReportPages(FPages, FTitle); };
    OnKeyDown = [this](TObject* s, unsigned short& k, TShiftState sh) { FormKeyDown(s, k, sh); };
    OnKeyPress = [this](TObject*, QChar& k) {
        // Only '+' and '-' are consumed; they are cleared to a null character so they go no
        // further. Every other character passes through unchanged.
        if (k == u'+') ZoomIn();
        else if (k == u'-') ZoomOut();
        else return;
        k = QChar();
    };

    // The preview starts on the first page, or with none when there are no pages.
    View->SetPage(FPages.empty() ? nullptr : &FPages.front());
    View->SetZoom(View->WidthZoom());
    // Making the view the active control sends the scrolling keys to it from the start.
    SetActiveControl(View);
    ShowState();
}

// Every button sits on the bar at top 4 and is 24 high; only its left edge and width vary.
TButton* TReportPreview::NewButton(const QString& name, const QString& caption, const QString& hint, int left, int width) {
    auto* button = new TButton(this);
    button->SetName(name);
    button->SetParent(Barra);
    button->SetCaption(caption);
    button->SetHint(hint);
    button->SetBounds(left, 4, width, 24);
    return button;
}

void TReportPreview::SetPageIndex(int index) {
    if (FPages.empty()) return;
    // The index is clamped, so Prior on the first page does nothing; with 5 pages, 7 becomes 4. An
    // unchanged index returns early.
    index = std::clamp(index, 0, PageCount() - 1);
    if (index == FPageIndex) return;
    FPageIndex = index;
    View->SetPage(&FPages[static_cast<size_t>(index)]);
    ShowState();
}

void TReportPreview::ZoomIn() {
    for (double z : kZooms)
        if (z > View->Zoom() + 1e-6) {
            View->SetZoom(z);
            break;
        }
    ShowState();
}

void TReportPreview::ZoomOut() {
    for (auto it = std::rbegin(kZooms); it != std::rend(kZooms); ++it)
        if (*it < View->Zoom() - 1e-6) {
            View->SetZoom(*it);
            break;
        }
    ShowState();
}

void TReportPreview::ShowState() {
    LblPagina->SetCaption(QStringLiteral("Página %1 de %2").arg(FPages.empty() ? 0 : FPageIndex + 1).arg(PageCount()));
    // The zoom is shown as a whole percentage; 1.0835 shows as 108%.
    LblZoom->SetCaption(QStringLiteral("%1%").arg(std::lround(View->Zoom() * 100)));
    const bool first = FPageIndex == 0;
    // The next and last buttons are disabled on the last page.
    const bool last = FPageIndex >= PageCount() - 1;
    BtnPrimeira->SetEnabled(!first);
    BtnAnterior->SetEnabled(!first);
    BtnSeguinte->SetEnabled(!last);
    BtnUltima->SetEnabled(!last);
    // The keys go back to the page after a button was used.
    if (View->Showing() && View->CanFocus()) View->SetFocus();
}

void TReportPreview::FormKeyDown(TObject*, unsigned short& Key, TShiftState) {
    // Handled keys are set to 0 so that the focused control does not act on them too; any other
    // key is left as it came.
    switch (Key) {
    case VK_NEXT: SetPageIndex(FPageIndex + 1); break;
    case VK_PRIOR: SetPageIndex(FPageIndex - 1); break;
    case VK_HOME: SetPageIndex(0); break;
    case VK_END: SetPageIndex(PageCount() - 1); break;
    // The numeric keypad's plus and minus keys zoom, alongside the typed '+' and '-'.
    case VK_ADD: ZoomIn(); break;
    case VK_SUBTRACT: ZoomOut(); break;
    // The arrow keys scroll by one step, the same amount as a click on a bar's arrow.
    case VK_UP: View->ScrollBy(0, -kScrollStep); break;
    case VK_DOWN: View->ScrollBy(0, kScrollStep); break;
    case VK_LEFT: View->ScrollBy(-kScrollStep, 0); break;
    case VK_RIGHT: View->ScrollBy(kScrollStep, 0); break;
    default: return;
    }
    Key = 0;
}
