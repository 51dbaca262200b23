// Writing a workbook of the built-in spreadsheet as an .xlsx file.
#include "spreadsheet.h"
#include "platform/rtl/platformtexts.h"
#include "platform/rtl/fileio.h"

#include <QFile>
#include <cerrno>
#include <clocale>
#include <locale.h>
#include <xlsxwriter.h>

namespace {

// The spreadsheet's standard palette of 56 colours, by index (1-based).
constexpr lxw_color_t kPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

// Sets on the library format only what the TSheetFormat asks for: an empty font name, a size of 0
// or less, and colour, alignment or orientation codes outside their ranges leave the library's own
// setting.
void Describe(lxw_format* f, const TSheetFormat& s) {
    if (!s.FontName.isEmpty()) format_set_font_name(f, s.FontName.toUtf8().constData());
    if (s.FontSize > 0) format_set_font_size(f, s.FontSize);
    if (s.Bold) format_set_bold(f);
    if (s.Italic) format_set_italic(f);
    if (s.Underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (s.Strike) format_set_font_strikeout(f);
    // Colour codes 1 to 56 index the palette from 1, so code 1 takes its first entry; 0 and
    // anything above 56 keep the default font colour.
    if (s.Color >= 1 && s.Color <= 56) format_set_font_color(f, kPalette[s.Color - 1]);
    static const uint8_t horizontal[] = {LXW_ALIGN_NONE,    LXW_ALIGN_LEFT,    LXW_ALIGN_CENTER,
                                         LXW_ALIGN_RIGHT,   LXW_ALIGN_FILL,    LXW_ALIGN_JUSTIFY,
                                         LXW_ALIGN_CENTER_ACROSS};
    // HAlign 2 to 7 take the table's entries after the first: 2 is left, 4 right, 7 centre across;
    // 0 and 1 set nothing.
    if (s.HAlign >= 2 && s.HAlign <= 7) format_set_align(f, horizontal[s.HAlign - 1]);
    static const uint8_t vertical[] = {LXW_ALIGN_VERTICAL_TOP, LXW_ALIGN_VERTICAL_CENTER, LXW_ALIGN_VERTICAL_BOTTOM,
                                       LXW_ALIGN_VERTICAL_JUSTIFY};
    // VAlign 1 is top, 2 centre and 4 justify; 3 and anything outside 1 to 4 set nothing.
    if (s.VAlign >= 1 && s.VAlign <= 4 && s.VAlign != 3) format_set_align(f, vertical[s.VAlign - 1]);
    static const int16_t rotation[] = {0, 270, 90, -90};
    // Orientation indexes the table directly, not from 1: 1 turns the text to 270, 2 to 90 and 3
    // to -90 degrees; 0 leaves it level.
    if (s.Orientation >= 1 && s.Orientation <= 3) format_set_rotation(f, rotation[s.Orientation]);
    if (s.Wrap) format_set_text_wrap(f);
    if (!s.NumberFormat.isEmpty()) format_set_num_format(f, WorkbookNumberFormat(s.NumberFormat).toUtf8().constData());
}

// Hands out one library format per distinct TSheetFormat, so cells with equal formats share one;
// the formats belong to the workbook and are only valid until it is closed.
class TFormats {
public:
    explicit TFormats(lxw_workbook* book) : FBook(book) {}
    // nullptr for the standard look.
    lxw_format* Of(const TSheetFormat& s) {
        if (s == TSheetFormat{}) return nullptr;
        for (const auto& [known, format] : FKnown)
            if (known == s) return format;
        lxw_format* f = workbook_add_format(FBook);
        Describe(f, s);
        FKnown.emplace_back(s, f);
        return f;
    }

private:
    lxw_workbook* FBook;
    std::vector<std::pair<TSheetFormat, lxw_format*>> FKnown;
};

// Groups neighbouring columns of equal width into one call and converts to the library's 0-based
// columns: widths 12, 12, 0 for columns 1 to 3 give one call for columns 0 to 1, and column 3 is
// skipped. The first library error ends the walk and is returned.
lxw_error WriteColumns(const TSheetWorkbook& book, lxw_worksheet* sheet) {
    // Runs of columns that share a width; the standard width is left alone.
    int col = 1;
    while (col <= kSheetColumns) {
        const double width = book.ColumnWidth(col);
        int last = col;
        while (last < kSheetColumns && book.ColumnWidth(last + 1) == width) ++last;
        if (width > 0)
            if (const lxw_error e = worksheet_set_column(sheet, col - 1, last - 1, width, nullptr)) return e;
        col = last + 1;
    }
    return LXW_NO_ERROR;
}

// The library prints numbers with the C runtime, which follows the locale: a locale with a
// decimal comma would write numbers the file's readers cannot take. The C notation holds on
// this thread while it lives.
class TCNumbers {
public:
    // Only the numeric part comes from C, the rest from a copy of the global locale, and uselocale
    // switches just the calling thread; if newlocale fails, FC is null and nothing changes.
    TCNumbers() : FC(newlocale(LC_NUMERIC_MASK, "C", duplocale(LC_GLOBAL_LOCALE))) {
        if (FC) FPrevious = uselocale(FC);
    }
    ~TCNumbers() {
        if (!FC) return;
        // The thread's earlier locale is put back before the C one is freed.
        uselocale(FPrevious);
        freelocale(FC);
    }
    TCNumbers(const TCNumbers&) = delete;
    TCNumbers& operator=(const TCNumbers&) = delete;

private:
    locale_t FC;
    locale_t FPrevious = LC_GLOBAL_LOCALE;
};

}  // namespace

bool WriteWorkbook(const TSheetWorkbook& workbook, const QString& fileName, QString& error) {
    // Constructed first so C notation holds for the whole write, including workbook_close, which
    // assembles the file.
    const TCNumbers numbers;
    lxw_workbook_options options{};
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(fileName).constData(), &options);
    if (!book) {
        error = PlatformText(TPlatformText::WorkbookCreateError);
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Folha1");
    TFormats formats(book);
    // A missing worksheet counts as an allocation failure; while result holds an error, no further
    // cell is written.
    lxw_error result = sheet ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
    if (result == LXW_NO_ERROR) result = WriteColumns(workbook, sheet);
    for (const auto& [row, cells] : workbook.Cells()) {
        for (const auto& [col, cell] : cells) {
            // The break leaves only the inner loop; each later row then breaks on its first cell.
            if (result != LXW_NO_ERROR) break;
            lxw_format* f = formats.Of(workbook.Format(row, col));
            // Rows and columns are 1-based here and 0-based in the library: cell (1,1) goes to
            // (0,0).
            const lxw_row_t r = static_cast<lxw_row_t>(row - 1);
            const lxw_col_t c = static_cast<lxw_col_t>(col - 1);
            switch (cell.Kind) {
            case TCellKind::Text: result = worksheet_write_string(sheet, r, c, cell.Text.toUtf8().constData(), f); break;
            case TCellKind::Number: result = worksheet_write_number(sheet, r, c, cell.Number, f); break;
            case TCellKind::Logical: result = worksheet_write_boolean(sheet, r, c, cell.Logical, f); break;
            case TCellKind::Empty: break;
            }
        }
    }
    if (sheet) {
        const TSheetRange s = workbook.Selection();
        worksheet_set_selection(sheet, s.Top - 1, s.Left - 1, s.Bottom - 1, s.Right - 1);
    }
    // errno is cleared so that a nonzero value read straight after workbook_close comes from the
    // close, and it is saved before any other call can change it.
    errno = 0;
    const lxw_error closed = workbook_close(book);
    const int systemError = errno;
    // An error from writing cells takes precedence over the close's.
    if (result == LXW_NO_ERROR) result = closed;
    if (result != LXW_NO_ERROR) {
        // The system's reason says more than the library's ("No space left on device").
        error = closed != LXW_NO_ERROR && systemError != 0 ? SystemErrorText(systemError)
                                                            : QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}
