#pragma once
// A banded report over a dataset. The report lays its bands out on sheets first (page header,
// title, column header, group headers, one detail band per record, page footer), each band
// adding what its printables print to the page as plain items: the pages are the paint log
// that printing, the preview and the tests read. Lengths are in tenths of a millimetre from
// the sheet's top-left corner, fonts in points.

#include "platform/db/dataset.h"
#include "platform/rtl/classes.h"
#include "platform/ui/graphics/graphics.h"

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TReport;
class TReportBand;

// ================================================================ laid-out pages

enum class TReportItemKind { rkText, rkLine, rkRectangle };
using enum TReportItemKind;

struct TReportItem {
    TReportItemKind Kind = rkText;
    // A text's box; a line runs from the top-left corner to top-left plus size.
    QRect Box;
    QString Text;
    QString FontName;
    int FontSize = 10;
    TFontStyles FontStyle = 0;
    TColor Color = clBlack;
    TAlignment Alignment = TAlignment::taLeftJustify;
    int PenWidth = 0;
    // The component that printed it, so that a reader can find it.
    QString Source;
};

struct TReportPage {
    int Number = 0;
    QSize Paper;
    std::vector<TReportItem> Items;

    // The texts printed by the named component, top to bottom.
    QStringList Texts(const QString& source) const;
    std::vector<const TReportItem*> ItemsOf(const QString& source) const;
};

// ================================================================ printables

// Something a band prints at its place on the band.
class TReportPrintable : public TComponent {
    RTL_CLASS(TReportPrintable, TComponent)
public:
    explicit TReportPrintable(TComponent* owner = nullptr);
    ~TReportPrintable() override;

    TReportBand* Parent() const { return FParent; }
    void SetParent(TReportBand* band);
    int Left() const { return FBounds.x(); }
    int Top() const { return FBounds.y(); }
    int Width() const { return FBounds.width(); }
    int Height() const { return FBounds.height(); }
    void SetLeft(int left) { FBounds.moveLeft(left); }
    void SetBounds(int left, int top, int width, int height) { FBounds = QRect(left, top, width, height); }
    // In points; "Arial" 10 to start with.
    TFont* Font() const { return FFont.get(); }

    // Adds what it prints to the page, its band's top-left corner at origin.
    virtual void Print(TReportPage& page, QPoint origin) = 0;

protected:
    void Notification(TComponent* component, TOperation operation) override;
    TReportItem NewItem(TReportItemKind kind, const QRect& box) const;
    // The width the band offers from its left edge; 0 when it is on no report.
    int BandWidth() const;

private:
    TReportBand* FParent = nullptr;
    QRect FBounds;
    std::unique_ptr<TFont> FFont;
};

using TReportPrintEvent = std::function<void(TObject* Sender, QString& Value)>;

// A line of text in its box. AutoSize (on by default) fits the box's width to the text,
// keeping the left edge, the right edge or the centre as the alignment says; such a text that
// would run past the band's right edge is cut short with an ellipsis. A text with WordWrap
// (and no AutoSize) wider than its box goes on over as many lines as it needs, each a box's
// height below the one before.
class TReportText : public TReportPrintable {
    RTL_CLASS(TReportText, TReportPrintable)
public:
    using TReportPrintable::TReportPrintable;

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment) { FAlignment = alignment; }
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool on) { FAutoSize = on; }
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool on) { FWordWrap = on; }
    // The text about to be printed; the handler may change it.
    TReportPrintEvent OnPrint;

    void Print(TReportPage& page, QPoint origin) override;

protected:
    virtual QString PrintText(const TReportPage& page) const = 0;

private:
    TAlignment FAlignment = TAlignment::taLeftJustify;
    bool FAutoSize = true;
    bool FWordWrap = false;
};

class TReportLabel : public TReportText {
    RTL_CLASS(TReportLabel, TReportText)
public:
    using TReportText::TReportText;
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption) { FCaption = caption; }

protected:
    QString PrintText(const TReportPage&) const override { return FCaption; }

private:
    QString FCaption;
};

// A field of the current record, as its display text (the field's DisplayFormat applied).
class TReportDBText : public TReportText {
    RTL_CLASS(TReportDBText, TReportText)
public:
    using TReportText::TReportText;
    // The report's dataset when none is set.
    TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* dataSet);
    QString DataField() const { return FDataField; }
    void SetDataField(const QString& field) { FDataField = field; }

protected:
    QString PrintText(const TReportPage& page) const override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    TDataSet* FDataSet = nullptr;
    QString FDataField;
};

enum class TReportSysDataKind { sdDate, sdTime, sdPageNumber };
using enum TReportSysDataKind;

// The date (the locale's short date format), the time or the page number, after Text.
class TReportSysData : public TReportText {
    RTL_CLASS(TReportSysData, TReportText)
public:
    using TReportText::TReportText;
    TReportSysDataKind Data() const { return FData; }
    void SetData(TReportSysDataKind data) { FData = data; }
    QString Text() const { return FText; }
    void SetText(const QString& text) { FText = text; }

protected:
    QString PrintText(const TReportPage& page) const override;

private:
    TReportSysDataKind FData = sdDate;
    QString FText;
};

enum class TReportShapeKind { shRectangle, shHorLine, shVertLine };
using enum TReportShapeKind;

// A frame, or a rule across the middle of its box.
class TReportShape : public TReportPrintable {
    RTL_CLASS(TReportShape, TReportPrintable)
public:
    using TReportPrintable::TReportPrintable;
    TReportShapeKind Shape() const { return FShape; }
    void SetShape(TReportShapeKind shape) { FShape = shape; }
    // Tenths of a millimetre.
    int PenWidth() const { return FPenWidth; }
    void SetPenWidth(int width) { FPenWidth = width; }

    void Print(TReportPage& page, QPoint origin) override;

private:
    TReportShapeKind FShape = shRectangle;
    int FPenWidth = 2;
};

// ================================================================ bands

enum class TReportBandType { rbPageHeader, rbTitle, rbColumnHeader, rbGroupHeader, rbDetail, rbPageFooter };
using enum TReportBandType;

using TReportBandEvent = std::function<void(TObject* Sender, bool& PrintBand)>;

// The page header prints at the top of every page, the title once after it, the column header
// on every page after those, a group header whenever its expression changes (and, with
// ReprintOnNewPage, again at the top of a page that goes on with its group), the detail once
// per record, the page footer at the foot of every page, the last one included.
class TReportBand : public TComponent {
    RTL_CLASS(TReportBand, TComponent)
public:
    explicit TReportBand(TComponent* owner = nullptr);
    ~TReportBand() override;

    TReport* Report() const { return FReport; }
    void SetReport(TReport* report);
    TReportBandType BandType() const { return FBandType; }
    void SetBandType(TReportBandType type) { FBandType = type; }
    int Height() const { return FHeight; }
    void SetHeight(int height) { FHeight = height; }
    // A group header's expression: a field of the report's dataset, by its name or as
    // "DataSetName.FieldName". A new group starts where its text changes.
    QString Expression() const { return FExpression; }
    void SetExpression(const QString& expression) { FExpression = expression; }
    // The expression's value on the current record.
    QString GroupValue() const;
    bool ReprintOnNewPage() const { return FReprintOnNewPage; }
    void SetReprintOnNewPage(bool on) { FReprintOnNewPage = on; }

    const std::vector<TReportPrintable*>& Printables() const { return FPrintables; }
    // Before the band prints; clearing PrintBand leaves it out.
    TReportBandEvent BeforePrint;

    // Prints the band with its top-left corner at origin; false when BeforePrint left it out.
    bool Print(TReportPage& page, QPoint origin);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TReportPrintable;
    TReport* FReport = nullptr;
    TReportBandType FBandType = rbDetail;
    int FHeight = 100;
    QString FExpression;
    bool FReprintOnNewPage = false;
    std::vector<TReportPrintable*> FPrintables;
};

// ================================================================ the report

class TReport : public TComponent {
    RTL_CLASS(TReport, TComponent)
public:
    explicit TReport(TComponent* owner = nullptr);
    ~TReport() override;

    TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* dataSet);
    // The job's name and the preview's caption.
    QString ReportTitle() const { return FReportTitle; }
    void SetReportTitle(const QString& title) { FReportTitle = title; }
    // A4 portrait.
    QSize Paper() const { return FPaper; }
    QMargins Margins() const { return FMargins; }
    void SetMargins(const QMargins& margins) { FMargins = margins; }
    // The width between the left and right margins.
    int BandWidth() const { return FPaper.width() - FMargins.left() - FMargins.right(); }

    const std::vector<TReportBand*>& Bands() const { return FBands; }

    // Lays the report out on pages, reading the dataset from its first record.
    void Prepare();
    const std::vector<TReportPage>& Pages() const { return FPages; }
    int PageCount() const { return static_cast<int>(FPages.size()); }

    // Prepares and sends the pages to the process's printer as one job.
    void Print();
    // Prepares and shows the pages in the preview window until the user closes it.
    void Preview();

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TReportBand;
    TReportBand* BandOf(TReportBandType type) const;

    TDataSet* FDataSet = nullptr;
    QString FReportTitle;
    QSize FPaper{2100, 2970};
    QMargins FMargins{200, 120, 150, 120};
    std::vector<TReportBand*> FBands;
    std::vector<TReportPage> FPages;
};
