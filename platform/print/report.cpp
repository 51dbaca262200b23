/*
 * Lays a banded report out into pages of plain items and hands them on to be printed or previewed.
 * TReport::Prepare walks the dataset from its first record, choosing for each record which group
 * headers and detail band to print, and starts a new page when a band would reach the footer. Each
 * TReportBand then asks its printables to add TReportItem entries to the current TReportPage at
 * the band's origin. Bands and printables, and bands and reports, hold each other through
 * MoveMember and free notifications, so a destroyed partner is dropped from the other's pointer
 * and list. Print and Preview both call Prepare before they use the pages.
 */
#include "report.h"
#include "preview.h"
#include "reportrender.h"
#include "platform/rtl/datetime.h"

#include <algorithm>
#include <cmath>

namespace {

// Moves a member from its holder's list to another's; each hears when the other goes.
template <class Holder, class Member>
void MoveMember(Member* member, Holder*& holder, Holder* next, std::vector<Member*> Holder::*list) {
    // Setting the same holder again does nothing, so a member is never added twice to one list.
    if (next == holder) return;
    if (holder) {
        auto& members = holder->*list;
        // Erase-remove drops every copy of member from the old holder's list, and the
        // free-notification link made when the member was added is undone.
        members.erase(std::remove(members.begin(), members.end(), member), members.end());
        holder->RemoveFreeNotification(member);
    }
    holder = next;
    if (holder) {
        (holder->*list).push_back(member);
        holder->FreeNotification(member);
    }
}

}  // namespace

// ================================================================ pages

std::vector<const TReportItem*> TReportPage::ItemsOf(const QString& source) const {
    // The pointers point into Items, so they stay valid only until that vector is next changed.
    std::vector<const TReportItem*> found;
    for (const TReportItem& item : Items)
        if (item.Source == source) found.push_back(&item);
    // A stable sort by the box's top keeps items on the same row in the order they were printed.
    std::stable_sort(found.begin(), found.end(),
                     [](const TReportItem* a, const TReportItem* b) { return a->Box.y() < b->Box.y(); });
    return found;
}

// Keeps only this component's text items, in ItemsOf's top-to-bottom order; its shapes are
// skipped.
QStringList TReportPage::Texts(const QString& source) const {
    QStringList texts;
    for (const TReportItem* item : ItemsOf(source))
        if (item->Kind == rkText) texts << item->Text;
    return texts;
}

// ================================================================ printables

TReportPrintable::TReportPrintable(TComponent* owner) : TComponent(owner), FFont(std::make_unique<TFont>()) {
    // Points: a size is its own height.
    FFont->SetPixelsPerInch(72);
    FFont->SetName(QStringLiteral("Arial"));
    FFont->SetSize(10);
    FFont->SetColor(clBlack);
    FBounds = QRect(0, 0, 200, 50);
}

// Leaving the band first takes this printable out of the band's list, so the band keeps no pointer
// to it.
TReportPrintable::~TReportPrintable() { SetParent(nullptr); }

void TReportPrintable::SetParent(TReportBand* band) { MoveMember(this, FParent, band, &TReportBand::FPrintables); }

void TReportPrintable::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // The band is going away, so only the pointer is cleared; the band's own list goes with it.
    if (operation == TOperation::opRemove && component == FParent) FParent = nullptr;
}

// Each item carries the printable's current font and its component Name as Source, which ItemsOf
// and Texts match on.
TReportItem TReportPrintable::NewItem(TReportItemKind kind, const QRect& box) const {
    TReportItem item;
    item.Kind = kind;
    item.Box = box;
    item.FontName = FFont->Name();
    item.FontSize = FFont->Size();
    item.FontStyle = FFont->Style();
    item.Color = FFont->Color();
    item.Source = Name();
    return item;
}

int TReportPrintable::BandWidth() const {
    // Zero when the printable has no band or its band is on no report; TReportText::Print reads 0
    // as no right edge to clip at.
    return FParent && FParent->Report() ? FParent->Report()->BandWidth() : 0;
}

void TReportText::Print(TReportPage& page, QPoint origin) {
    // OnPrint sees the text before any autosizing or eliding and may replace it.
    QString value = PrintText(page);
    if (OnPrint) OnPrint(this, value);
    QRect box(origin.x() + Left(), origin.y() + Top(), Width(), Height());
    // With the default margins the band starts at origin x 200 and is 1750 wide. A right-justified
    // text at Left 1000 and Width 200, measured 150 wide, gets a box from x 1250, so its right
    // edge stays at 1400.
    if (FAutoSize) {
        const int width = static_cast<int>(std::ceil(ReportTextWidth(*Font(), value)));
        switch (FAlignment) {
        case TAlignment::taLeftJustify: box.setWidth(width); break;
        case TAlignment::taRightJustify: box.setLeft(box.x() + box.width() - width); break;
        case TAlignment::taCenter: box = QRect(box.center().x() - width / 2, box.y(), width, box.height()); break;
        }
        const int right = origin.x() + BandWidth();
        // Clips only a box that starts inside the band and runs past its edge: a box at x 1800
        // that is 300 wide ends at 2100, past the edge at 1950, so it is cut to 150 and its text
        // is elided to fit.
        if (BandWidth() > 0 && box.x() + box.width() > right && box.x() < right) {
            box.setWidth(right - box.x());
            value = ReportElidedText(*Font(), value, box.width());
        }
    }
    // Wrapping applies only without AutoSize. Each line becomes its own item, and the box moves
    // one box height down for each line.
    const QStringList lines = FWordWrap && !FAutoSize ? ReportWrappedLines(*Font(), value, box.width()) : QStringList{value};
    for (const QString& line : lines) {
        TReportItem item = NewItem(rkText, box);
        item.Text = line;
        item.Alignment = FAlignment;
        page.Items.push_back(std::move(item));
        box.translate(0, box.height());
    }
}

void TReportDBText::SetDataSet(TDataSet* dataSet) {
    if (dataSet == FDataSet) return;
    if (FDataSet) FDataSet->RemoveFreeNotification(this);
    FDataSet = dataSet;
    if (FDataSet) FDataSet->FreeNotification(this);
}

void TReportDBText::Notification(TComponent* component, TOperation operation) {
    TReportText::Notification(component, operation);
    if (operation == TOperation::opRemove && component == FDataSet) FDataSet = nullptr;
}

QString TReportDBText::PrintText(const TReportPage&) const {
    // The printable's own dataset comes first; otherwise the report's, reached through the band.
    TDataSet* dataSet = FDataSet;
    if (!dataSet && Parent() && Parent()->Report()) dataSet = Parent()->Report()->DataSet();
    // No dataset, a closed one or one without records prints an empty string.
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty()) return QString();
    return dataSet->FieldByName(FDataField)->DisplayText();
}

QString TReportSysData::PrintText(const TReportPage& page) const {
    switch (FData) {
    // The date and time are read each time the text prints, which is while Prepare runs.
    case sdDate: return FText + DateToStr(Date());
    case sdTime: return FText + TimeToStr(Time());
    // The page's Number is its 1-based position, set in Prepare's openPage.
    case sdPageNumber: return FText + QString::number(page.Number);
    }
    return FText;
}

void TReportShape::Print(TReportPage& page, QPoint origin) {
    const QRect box(origin.x() + Left(), origin.y() + Top(), Width(), Height());
    TReportItem item;
    switch (FShape) {
    // A line item has zero height or width: a horizontal rule in a box 50 high lies 25 below its
    // top.
    case shRectangle: item = NewItem(rkRectangle, box); break;
    case shHorLine: item = NewItem(rkLine, QRect(box.x(), box.y() + box.height() / 2, box.width(), 0)); break;
    case shVertLine: item = NewItem(rkLine, QRect(box.x() + box.width() / 2, box.y(), 0, box.height())); break;
    }
    // Shapes take their colour from the font's colour; the pen width is copied unscaled, in tenths
    // of a millimetre.
    item.Color = Font()->Color();
    item.PenWidth = FPenWidth;
    page.Items.push_back(std::move(item));
}

// ================================================================ bands

TReportBand::TReportBand(TComponent* owner) : TComponent(owner) {}

TReportBand::~TReportBand() {
    SetReport(nullptr);
    // Iterates over a copy, because each SetParent(nullptr) erases that printable from
    // FPrintables.
    for (TReportPrintable* p : std::vector<TReportPrintable*>(FPrintables)) p->SetParent(nullptr);
}

void TReportBand::SetReport(TReport* report) { MoveMember(this, FReport, report, &TReport::FBands); }

void TReportBand::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != TOperation::opRemove) return;
    if (component == FReport) FReport = nullptr;
    // Erasing does nothing when the freed component is not one of this band's printables.
    FPrintables.erase(std::remove(FPrintables.begin(), FPrintables.end(), component), FPrintables.end());
}

QString TReportBand::GroupValue() const {
    TDataSet* dataSet = FReport ? FReport->DataSet() : nullptr;
    // With no dataset or a blank expression the value is always empty, so such a group header
    // prints only for the first record.
    if (!dataSet || FExpression.trimmed().isEmpty()) return QString();
    QString field = FExpression.trimmed();
    const qsizetype dot = field.lastIndexOf(u'.');
    // Only the part after the last dot is used: "Orders.Customer" reads the field Customer of the
    // report's own dataset.
    if (dot >= 0) field = field.mid(dot + 1);
    return dataSet->FieldByName(field)->AsString();
}

bool TReportBand::Print(TReportPage& page, QPoint origin) {
    bool printBand = true;
    // BeforePrint may clear printBand; returning false tells Prepare not to move y by this band's
    // height.
    if (BeforePrint) BeforePrint(this, printBand);
    if (!printBand) return false;
    // Every printable gets the same origin; its own Left and Top place it on the band.
    for (TReportPrintable* p : FPrintables) p->Print(page, origin);
    return true;
}

// ================================================================ report

TReport::TReport(TComponent* owner) : TComponent(owner) {}

TReport::~TReport() {
    SetDataSet(nullptr);
    // Iterates over a copy, because each SetReport(nullptr) erases that band from FBands.
    for (TReportBand* b : std::vector<TReportBand*>(FBands)) b->SetReport(nullptr);
}

void TReport::SetDataSet(TDataSet* dataSet) {
    if (dataSet == FDataSet) return;
    if (FDataSet) FDataSet->RemoveFreeNotification(this);
    FDataSet = dataSet;
    if (FDataSet) FDataSet->FreeNotification(this);
}

void TReport::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != TOperation::opRemove) return;
    if (component == FDataSet) FDataSet = nullptr;
    FBands.erase(std::remove(FBands.begin(), FBands.end(), component), FBands.end());
}

TReportBand* TReport::BandOf(TReportBandType type) const {
    // Returns the first band of that type in FBands order, so a second band of the same type is
    // never used by Prepare.
    for (TReportBand* b : FBands)
        if (b->BandType() == type) return b;
    return nullptr;
}

void TReport::Prepare() {
    FPages.clear();
    TReportBand* header = BandOf(rbPageHeader);
    TReportBand* title = BandOf(rbTitle);
    TReportBand* columns = BandOf(rbColumnHeader);
    TReportBand* detail = BandOf(rbDetail);
    TReportBand* footer = BandOf(rbPageFooter);
    std::vector<TReportBand*> groups;
    // Group headers nest in FBands order: the first one found is the outermost.
    for (TReportBand* b : FBands)
        if (b->BandType() == rbGroupHeader) groups.push_back(b);

    // The footer's top, where the bands of a page must end.
    const int bottom = FPaper.height() - FMargins.bottom() - (footer ? footer->Height() : 0);
    int y = 0;
    int bodyTop = 0;  // below the headers of the current page
    auto print = [&](TReportBand* band) {
        // y moves on only when the band printed, so a band skipped by BeforePrint leaves no gap.
        if (band && band->Print(FPages.back(), QPoint(FMargins.left(), y))) y += band->Height();
    };
    auto closePage = [&] {
        // The footer prints at the fixed bottom and does not move y.
        if (footer) footer->Print(FPages.back(), QPoint(FMargins.left(), bottom));
    };
    auto openPage = [&] {
        if (!FPages.empty()) closePage();
        FPages.push_back(TReportPage{static_cast<int>(FPages.size()) + 1, FPaper, {}});
        y = FMargins.top();
        print(header);
        // The title prints only on the first page, between the page header and the column header.
        if (FPages.size() == 1) print(title);
        print(columns);
        bodyTop = y;
    };
    // A band that does not fit starts a new page, unless the page has room for nothing else.
    auto makeRoom = [&](int height) {
        // The y > bodyTop test lets a band taller than an empty page body print anyway and
        // overflow, instead of opening new pages forever.
        if (y + height > bottom && y > bodyTop) {
            openPage();
            return true;
        }
        return false;
    };

    openPage();
    if (FDataSet && FDataSet->Active()) {
        // The current record is saved and controls are disabled for the walk through the records;
        // both are restored afterwards.
        const TBookmark place = FDataSet->GetBookmark();
        FDataSet->DisableControls();
        try {
            std::vector<QString> values(groups.size());
            bool first = true;
            for (FDataSet->First(); !FDataSet->Eof(); FDataSet->Next()) {
                // A group that changes starts its inner groups again too.
                size_t from = groups.size();
                for (size_t g = 0; g < groups.size(); ++g) {
                    const QString value = groups[g]->GroupValue();
                    if ((first || value != values[g]) && from == groups.size()) from = g;
                    values[g] = value;
                }
                first = false;
                const int detailHeight = detail ? detail->Height() : 0;
                int groupHeight = 0;
                for (size_t g = from; g < groups.size(); ++g) groupHeight += groups[g]->Height();
                // A page that goes on with a group says which, above its first record.
                const auto again = [&](size_t to) {
                    for (size_t g = 0; g < to; ++g)
                        if (groups[g]->ReprintOnNewPage()) print(groups[g]);
                };
                // The new group headers must fit on the page together with the first detail under
                // them. After such a break, flagged outer groups below from are printed again.
                if (makeRoom(groupHeight + detailHeight)) again(from);
                for (size_t g = from; g < groups.size(); ++g) print(groups[g]);
                // A break before a detail on its own prints every flagged group again, since all
                // of them go on.
                if (makeRoom(detailHeight)) again(groups.size());
                print(detail);
            }
        } catch (...) {
            // On error, controls are enabled again before the exception is rethrown; the saved
            // record is not restored in that case.
            FDataSet->EnableControls();
            throw;
        }
        // Goes back to the saved record only while its bookmark is still valid.
        if (FDataSet->BookmarkValid(place)) FDataSet->GotoBookmark(place);
        FDataSet->EnableControls();
    }
    // The last page gets its footer here; openPage closes each earlier page.
    closePage();
}

void TReport::Print() {
    Prepare();
    PrintReportPages(FPages, FReportTitle);
}

void TReport::Preview() {
    Prepare();
    auto preview = std::make_unique<TReportPreview>(FPages, FReportTitle);
    // AfterConstruction runs before the window is shown, and the window is destroyed once
    // ShowModal returns.
    preview->AfterConstruction();
    preview->ShowModal();
}
