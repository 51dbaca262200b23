#pragma once
// The preview: a window that shows the laid-out pages of a report one at a time, on grey
// ground, with buttons and keys to turn the pages (PageUp, PageDown, Home, End) and to zoom
// (+, -, page width, whole page); the arrow keys and the scroll bars move a page larger than
// the window. Its print button prints the pages shown.

#include "platform/print/report.h"
#include "platform/ui/stdctrls/extctrls.h"
#include "platform/ui/stdctrls/stdctrls.h"
#include "platform/ui/window/forms.h"

#include <QImage>

// One page at a zoom, scrolled by its two bars.
class TReportPageView : public TCustomControl {
    RTL_CLASS(TReportPageView, TCustomControl)
public:
    explicit TReportPageView(TComponent* owner = nullptr);

    TScrollBar* HorzBar;
    TScrollBar* VertBar;

    // Not owned; nullptr shows nothing.
    void SetPage(const TReportPage* page);
    const TReportPage* Page() const { return FPage; }
    // 1 shows the sheet at its real size on the screen.
    double Zoom() const { return FZoom; }
    void SetZoom(double zoom);
    // The zoom at which the sheet's width, or the whole sheet, fills the view.
    double WidthZoom() const;
    double PageZoom() const;
    // The page's picture at the zoom, as it is drawn.
    const QImage& PageImage();
    // Moves the page inside the view by pixels.
    void ScrollBy(int dx, int dy);
    TPoint Offset() const { return {HorzBar->Position(), VertBar->Position()}; }

    // The arrow keys are the view's, for scrolling.
    void DefaultHandler(TMessage& message) override;

protected:
    void Paint() override;
    void Resize() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    // The view's size left beside the bars that show.
    TSize ViewSize() const;
    TSize ImageSize() const;
    void UpdateBars();
    double Dpi() const;

    const TReportPage* FPage = nullptr;
    double FZoom = 1.0;
    QImage FImage;
    bool FImageValid = false;
};

class TReportPreview : public TForm {
    RTL_CLASS(TReportPreview, TForm)
public:
    TReportPreview(const std::vector<TReportPage>& pages, const QString& title, TComponent* owner = nullptr);

    TPanel* Barra;
    TButton* BtnPrimeira;
    TButton* BtnAnterior;
    TButton* BtnSeguinte;
    TButton* BtnUltima;
    TLabel* LblPagina;
    TButton* BtnMenos;
    TButton* BtnMais;
    TLabel* LblZoom;
    TButton* BtnLargura;
    TButton* BtnPagina;
    TButton* BtnImprimir;
    TButton* BtnFechar;
    TReportPageView* View;

    const std::vector<TReportPage>& Pages() const { return FPages; }
    int PageCount() const { return static_cast<int>(FPages.size()); }
    // From 0.
    int PageIndex() const { return FPageIndex; }
    void SetPageIndex(int index);
    void ZoomIn();
    void ZoomOut();

    void FormKeyDown(TObject* Sender, unsigned short& Key, TShiftState Shift);

private:
    TButton* NewButton(const QString& name, const QString& caption, const QString& hint, int left, int width);
    void ShowState();

    std::vector<TReportPage> FPages;
    QString FTitle;
    int FPageIndex = 0;
};
