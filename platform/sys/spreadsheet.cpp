/*
 * Implements the built-in spreadsheet in three parts: a workbook model that keeps cells, format
 * steps and width steps; the macro commands that check their arguments and then change the active
 * workbook; and the server that hands out links and runs macros. Each client link passes its
 * macros to Execute, which parses the whole text with ParseMacro and then runs the commands in
 * order, stopping at the first one it refuses. NEW creates a workbook and makes it active, and the
 * sheet commands need one to be active. APP.RESTORE writes each changed workbook through a scratch
 * file and opens it. When the link count falls to zero, the workbooks are dropped.
 */
#include "spreadsheet.h"
#include "launcher.h"
#include "spreadsheet_macro.h"
#include "platform/rtl/fileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cmath>
#include <cstdio>

// ---------------------------------------------------------------- workbook

TSheetCell TSheetWorkbook::Cell(int row, int col) const {
    // A row or column with no entry yields a default, empty cell, and a read never adds entries to
    // the sparse map.
    const auto r = FCells.find(row);
    if (r == FCells.end()) return {};
    const auto c = r->second.find(col);
    return c == r->second.end() ? TSheetCell{} : c->second;
}

// Applies every format step, in the order given, to a default format, so on overlapping ranges a
// later step wins field by field. Each step sets only the fields its command was given, so a bold
// FORMAT.FONT followed by a centring ALIGNMENT on the same cell leaves both in effect.
TSheetFormat TSheetWorkbook::Format(int row, int col) const {
    TSheetFormat format;
    for (const TFormatStep& step : FFormats)
        if (step.Range.Contains(row, col)) step.Change(format);
    return format;
}

// Searches the width steps from the newest back, so the latest step covering the column wins. For
// example, columns 1..5 set to 10 and then column 3 set to 0 gives column 3 a width of 0 and
// column 4 a width of 10.
double TSheetWorkbook::ColumnWidth(int col) const {
    for (auto it = FWidths.rbegin(); it != FWidths.rend(); ++it)
        if (col >= it->First && col <= it->Last) return it->Width;
    return 0;
}

void TSheetWorkbook::SetCell(int row, int col, const TSheetCell& cell) {
    // Marks the workbook changed even when an already empty cell is cleared.
    Changed = true;
    // A non-empty cell is stored. An empty one erases its entry, and a row left with no cells is
    // removed so that Cells() lists only used rows.
    if (cell.Kind != TCellKind::Empty) {
        FCells[row][col] = cell;
        return;
    }
    const auto r = FCells.find(row);
    if (r == FCells.end()) return;
    r->second.erase(col);
    if (r->second.empty()) FCells.erase(r);
}

// Stores the values unchecked; the SELECT command is what makes sure the active cell lies inside
// the range.
void TSheetWorkbook::Select(const TSheetRange& range, int activeRow, int activeCol) {
    FSelection = range;
    FActiveRow = activeRow;
    FActiveCol = activeCol;
}

void TSheetWorkbook::FormatSelection(std::function<void(TSheetFormat&)> change) {
    Changed = true;
    // The step copies the selection as it is now, so a later SELECT does not move it. Steps are
    // only ever appended.
    FFormats.push_back({FSelection, std::move(change)});
}

void TSheetWorkbook::SetColumnWidth(int first, int last, double width) {
    Changed = true;
    // Width steps are only appended; ColumnWidth reads them newest first. A width of 0 records the
    // standard width.
    FWidths.push_back({first, last, width});
}

// ---------------------------------------------------------------- commands

namespace {

using TArgs = std::vector<TMacroArg>;

// An argument counts as missing if it lies past the end of the list or is left empty, as in
// "(,12)".
bool Missing(const TArgs& args, size_t i) { return i >= args.size() || args[i].Kind == TCellKind::Empty; }

// A logical argument; numbers count as logicals, as the macro language allows.
std::optional<bool> LogicalArg(const TMacroArg& a) {
    if (a.Kind == TCellKind::Logical) return a.Logical;
    // Any nonzero number counts as true: 2 gives true and 0 gives false. A text gives no value,
    // which makes the caller refuse the command.
    if (a.Kind == TCellKind::Number) return a.Number != 0;
    return std::nullopt;
}

std::optional<int> WholeArg(const TMacroArg& a, int lo, int hi) {
    // Accepts only whole numbers in lo..hi inclusive; with hi = 56, both 2.5 and 57 fail.
    if (a.Kind != TCellKind::Number || a.Number != std::floor(a.Number) || a.Number < lo || a.Number > hi)
        return std::nullopt;
    return static_cast<int>(a.Number);
}

// Reads the optional logicals at positions [from, to) into the given flags; false when one
// is no logical.
bool ReadLogicals(const TArgs& args, size_t from, std::vector<std::optional<bool>>& out) {
    // Reads out.size() positions starting at from, so from = 2 with four flags reads arguments
    // 2..5. A missing position leaves its flag empty, and the format then keeps whatever earlier
    // steps gave it.
    for (size_t i = from; i < from + out.size(); ++i) {
        if (Missing(args, i)) continue;
        const auto v = LogicalArg(args[i]);
        if (!v) return false;
        out[i - from] = v;
    }
    return true;
}

// A single cell named by a text argument.
std::optional<std::pair<int, int>> CellArg(const TMacroArg& a, const TSheetWorkbook& book) {
    if (a.Kind != TCellKind::Text) return std::nullopt;
    const auto r = ParseReference(a.Text, book.ActiveRow(), book.ActiveCol());
    // The text is resolved against the active cell. A reference to more than one cell, such as
    // "R1C1:R2C2", is refused.
    if (!r || r->Top != r->Bottom || r->Left != r->Right) return std::nullopt;
    return std::pair{r->Top, r->Left};
}

bool Select(const TArgs& args, TSheetWorkbook& book) {
    if (args.empty() || args.size() > 2 || args[0].Kind != TCellKind::Text) return false;
    const auto range = ParseReference(args[0].Text, book.ActiveRow(), book.ActiveCol());
    if (!range) return false;
    // The active cell defaults to the range's top-left corner: "R7C3:R6C9" gives rows 6..7,
    // columns 3..9 and active cell R6C3. A second argument must name a cell inside the range.
    std::pair<int, int> active{range->Top, range->Left};
    if (!Missing(args, 1)) {
        const auto cell = CellArg(args[1], book);
        if (!cell || !range->Contains(cell->first, cell->second)) return false;
        active = *cell;
    }
    book.Select(*range, active.first, active.second);
    return true;
}

bool Formula(const TArgs& args, TSheetWorkbook& book) {
    // The longest text a cell of the file holds.
    constexpr qsizetype kLongestText = 32767;
    if (args.empty() || args.size() > 2) return false;
    if (Missing(args, 0)) return false;
    // Numbers and logicals keep their kind, and a text stays a text.
    TSheetCell cell = args[0];
    // A text that is too long is refused rather than cut short.
    if (cell.Kind == TCellKind::Text && cell.Text.size() > kLongestText) return false;
    // An empty text clears the cell.
    if (cell.Kind == TCellKind::Text && cell.Text.isEmpty()) cell.Kind = TCellKind::Empty;
    std::pair<int, int> at{book.ActiveRow(), book.ActiveCol()};
    if (!Missing(args, 1)) {
        const auto target = CellArg(args[1], book);
        if (!target) return false;
        at = *target;
    }
    book.SetCell(at.first, at.second, cell);
    return true;
}

bool FormatFont(const TArgs& args, TSheetWorkbook& book) {
    // name, size, bold, italic, underline, strike, colour, outline, shadow
    if (args.size() > 9) return false;
    std::optional<QString> name;
    // Every argument is checked before FormatSelection is called, so a refused command adds no
    // format step.
    if (!Missing(args, 0)) {
        if (args[0].Kind != TCellKind::Text) return false;
        name = args[0].Text;
    }
    std::optional<double> size;
    if (!Missing(args, 1)) {
        if (args[1].Kind != TCellKind::Number || args[1].Number < 1 || args[1].Number > 409) return false;
        size = args[1].Number;
    }
    std::vector<std::optional<bool>> styles(4);
    if (!ReadLogicals(args, 2, styles)) return false;
    std::optional<int> color;
    if (!Missing(args, 6)) {
        color = WholeArg(args[6], 0, 56);
        if (!color) return false;
    }
    std::vector<std::optional<bool>> effects(2);  // outline and shadow: kept by no file, accepted
    if (!ReadLogicals(args, 7, effects)) return false;
    book.FormatSelection([=](TSheetFormat& f) {
        // An empty font name leaves the name from earlier steps in place.
        if (name && !name->isEmpty()) f.FontName = *name;
        if (size) f.FontSize = *size;
        if (styles[0]) f.Bold = *styles[0];
        if (styles[1]) f.Italic = *styles[1];
        if (styles[2]) f.Underline = *styles[2];
        if (styles[3]) f.Strike = *styles[3];
        if (color) f.Color = *color;
    });
    return true;
}

bool Alignment(const TArgs& args, TSheetWorkbook& book) {
    // horizontal, wrap, vertical, orientation, indent
    if (args.size() > 5) return false;
    std::optional<int> horizontal, vertical, orientation;
    // The assignment inside the condition means a missing argument leaves the value empty, while a
    // present one outside the range refuses the command.
    if (!Missing(args, 0) && !(horizontal = WholeArg(args[0], 1, 7))) return false;
    std::vector<std::optional<bool>> wrap(1);
    if (!ReadLogicals(args, 1, wrap)) return false;
    if (!Missing(args, 2) && !(vertical = WholeArg(args[2], 1, 4))) return false;
    if (!Missing(args, 3) && !(orientation = WholeArg(args[3], 0, 3))) return false;
    std::vector<std::optional<bool>> indent(1);
    // The indent position is checked as a logical, but the step never applies it.
    if (!ReadLogicals(args, 4, indent)) return false;
    book.FormatSelection([=](TSheetFormat& f) {
        if (horizontal) f.HAlign = *horizontal;
        if (wrap[0]) f.Wrap = *wrap[0];
        if (vertical) f.VAlign = *vertical;
        if (orientation) f.Orientation = *orientation;
    });
    return true;
}

bool ColumnWidth(const TArgs& args, TSheetWorkbook& book) {
    // width, reference, standard
    if (args.size() > 3) return false;
    // Only the columns Left..Right are used and the rows are ignored, so "R1C2:R5C4" sets columns
    // 2..4.
    TSheetRange columns = book.Selection();
    if (!Missing(args, 1)) {
        if (args[1].Kind != TCellKind::Text) return false;
        const auto r = ParseReference(args[1].Text, book.ActiveRow(), book.ActiveCol());
        if (!r) return false;
        columns = *r;
    }
    std::vector<std::optional<bool>> standard(1);
    if (!ReadLogicals(args, 2, standard)) return false;
    double width = 0;  // the standard width
    // With standard true, the width argument is not looked at and 0 is stored. Otherwise a width
    // from 0 to 255 is required.
    if (!standard[0].value_or(false)) {
        if (Missing(args, 0) || args[0].Kind != TCellKind::Number || args[0].Number < 0 || args[0].Number > 255)
            return false;
        width = args[0].Number;
    }
    book.SetColumnWidth(columns.Left, columns.Right, width);
    return true;
}

bool FormatNumber(const TArgs& args, TSheetWorkbook& book) {
    constexpr qsizetype kLongestFormat = 255;
    if (args.size() != 1 || args[0].Kind != TCellKind::Text || args[0].Text.isEmpty() ||
        args[0].Text.size() > kLongestFormat)
        return false;
    const QString format = args[0].Text;
    // The text is stored as the macro gave it; WorkbookNumberFormat converts it to the file's
    // notation.
    book.FormatSelection([format](TSheetFormat& f) { f.NumberFormat = format; });
    return true;
}

}  // namespace

// ---------------------------------------------------------------- server

class TSpreadsheetServer::TLink : public IDdeServerLink {
public:
    TLink(TSpreadsheetServer* server, std::shared_ptr<bool> alive, const QString& application)
        : FServer(server), FAlive(std::move(alive)), FApplication(application) {
        // Counts itself into the server's links. The shared flag lets the destructor tell whether
        // the server still exists.
        ++FServer->FLinks;
    }
    ~TLink() override {
        // If the server was destroyed first, the flag is false and FServer must not be touched.
        if (*FAlive) FServer->LinkClosed();
    }
    bool Busy() const override { return false; }
    std::optional<QByteArray> Request(const QString& item) override {
        // Any other item, or a link whose server is gone, gets no data.
        if (*FAlive && item.compare(u"Status", Qt::CaseInsensitive) == 0) return QByteArray("Ready");
        return std::nullopt;
    }
    // Every macro runs at once: with or without waiting, it is done when accepted.
    bool Execute(const QString& macro, bool) override { return *FAlive && FServer->Execute(macro, FApplication); }

private:
    TSpreadsheetServer* FServer;
    std::shared_ptr<bool> FAlive;
    QString FApplication;
};

TSpreadsheetServer::TSpreadsheetServer() = default;

// Links that outlive the server hold the same flag, so they stop calling into it.
TSpreadsheetServer::~TSpreadsheetServer() { *FAlive = false; }

std::unique_ptr<IDdeServerLink> TSpreadsheetServer::Connect(const TDdeLinkRequest& request, std::function<void()>) {
    // Only the "System" topic is served; any other topic gets no link.
    if (request.Topic.compare(u"System", Qt::CaseInsensitive) != 0) return nullptr;
    return std::make_unique<TLink>(this, FAlive, request.Application);
}

void TSpreadsheetServer::LinkClosed() {
    // Only the last link to close clears the workbooks. With two links open, the first close
    // leaves one and keeps everything. FNextWorkbook is not reset, so names keep counting.
    if (--FLinks > 0) return;
    // With no client left, what was not shown is not wanted: nothing keeps it any more.
    FWorkbooks.clear();
    FActive = nullptr;
    FMinimized = false;
}

bool TSpreadsheetServer::Execute(const QString& macro, const QString& application) {
    // The whole text is parsed before any command runs, so a syntax error runs nothing, while a
    // refused command leaves the ones before it done.
    const auto commands = ParseMacro(macro);
    if (!commands) return false;
    for (const TMacroCommand& c : *commands) {
        const TArgs& a = c.Args;
        if (c.Name == u"NEW") {
            // NEW takes either no argument or the whole number 1.
            if (a.size() > 1 || !(Missing(a, 0) || WholeArg(a[0], 1, 1))) return false;
            auto book = std::make_unique<TSheetWorkbook>();
            // The number grows over the server's life, so the third NEW gets 3. The book is marked
            // changed so that the next restore writes it even if it is empty.
            book->Name = QStringLiteral("Livro%1").arg(FNextWorkbook++);
            book->Changed = true;
            FActive = book.get();
            FWorkbooks.push_back(std::move(book));
            continue;
        }
        if (c.Name == u"APP.MINIMIZE" || c.Name == u"APP.RESTORE") {
            if (!a.empty()) return false;
            // MINIMIZE only sets the flag. RESTORE also writes and opens the workbooks, and
            // refuses the macro if that fails.
            FMinimized = c.Name == u"APP.MINIMIZE";
            if (!FMinimized && !ShowWorkbooks(application)) return false;
            continue;
        }
        using TCommand = bool (*)(const TArgs&, TSheetWorkbook&);
        static const std::pair<const char16_t*, TCommand> sheetCommands[] = {
            {u"SELECT", Select},         {u"FORMULA", Formula},           {u"FORMAT.FONT", FormatFont},
            {u"ALIGNMENT", Alignment},   {u"COLUMN.WIDTH", ColumnWidth}, {u"FORMAT.NUMBER", FormatNumber},
        };
        TCommand run = nullptr;
        for (const auto& [name, command] : sheetCommands)
            if (c.Name == QStringView(name)) run = command;
        // A sheet command with no workbook active, such as SELECT before any NEW, refuses the
        // macro.
        if (!run || !FActive || !run(a, *FActive)) return false;
    }
    return true;
}

QString TSpreadsheetServer::OutputFolder() const {
    return FFolder.isEmpty() ? DocumentsFolder() : FFolder;
}

QString TSpreadsheetServer::UniqueFileName(const QString& folder, const QString& name) const {
    // Taking the name by creating the file keeps two writers from choosing the same one.
    for (int n = 1; n < 10000; ++n) {
        // Tries "name.xlsx", then "name (2).xlsx", and so on up to "(9999)". NewOnly never opens
        // an existing file, and the empty file created reserves the name.
        const QString candidate =
            QDir(folder).filePath(n == 1 ? name + QStringLiteral(".xlsx") : QStringLiteral("%1 (%2).xlsx").arg(name).arg(n));
        QFile f(candidate);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return candidate;
        // If the folder is not a directory, no later candidate can succeed, so the search ends
        // with an empty name.
        if (!QFileInfo(folder).isDir()) break;
    }
    return QString();
}

bool TSpreadsheetServer::ShowWorkbooks(const QString& application) {
    for (const auto& book : FWorkbooks) {
        // Unchanged books are skipped, so a second restore writes nothing new. A book keeps the
        // name it got the first time, and later writes replace that same file.
        if (!book->Changed) continue;
        const bool named = !book->FileName.isEmpty();
        if (!named) book->FileName = UniqueFileName(OutputFolder(), book->Name);
        if (book->FileName.isEmpty()) return false;
        // Made in a scratch file, then committed whole: the file is never seen half-written. The
        // scratch file goes before anything is said or opened.
        QString error;
        const bool written = [&] {
            // The scratch file is made in the target's folder, with QTemporaryFile filling in the
            // XXXXXX part.
            QTemporaryFile part(QFileInfo(book->FileName).absolutePath() + QStringLiteral("/.XXXXXX.xlsx.part"));
            QByteArray bytes;
            const bool opened = part.open();
            if (!opened) error = part.errorString();
            // Closed so that WriteWorkbook can write to its path. The file itself stays until part
            // goes out of scope, which happens when this lambda returns.
            part.close();
            // Each step runs only if the one before it succeeded, so error holds the first
            // failure's reason. The bytes read back are then written whole to the final name.
            return opened && WriteWorkbook(*book, part.fileName(), error) &&
                   ReadRegularFile(part.fileName(), bytes, error) && WriteFileAtomically(book->FileName, bytes, error);
        }();
        if (!written) {
            const QString fileName = book->FileName;
            // The name taken for it goes back.
            if (!named) {
                // Removes the empty placeholder made by UniqueFileName, but only when this call
                // chose the name.
                QFile::remove(book->FileName);
                book->FileName.clear();
            }
            // The user hears why from the spreadsheet itself, as from a program of the desktop.
            if (!OnNotWritten) return false;
            OnNotWritten(fileName, error);
            continue;
        }
        book->Changed = false;
        FWritten << book->FileName;
        IProgramLauncher& launcher = ProgramLauncher();
        // The client's spreadsheet program is tried first, with the file as its argument. The
        // desktop's opener is used if that fails or no program was named. Failing to open a file
        // does not make this method fail.
        const bool shown = (!application.isEmpty() && launcher.Start(application, {book->FileName})) ||
                           launcher.OpenDocument(book->FileName);
        if (!shown && OnNotOpened) OnNotOpened(book->FileName);
    }
    return true;
}

TSpreadsheetServer& BuiltInSpreadsheet() {
    // Created on the first call.
    static TSpreadsheetServer server;
    return server;
}

// Swaps '.' and ',' only outside quoted texts and brackets. For example, "#.##0,00" becomes
// "#,##0.00", and in "[Red]#.##0" the bracketed part is kept as it is.
QString WorkbookNumberFormat(const QString& format) {
    QString out;
    out.reserve(format.size());
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // A backslash copies itself and the character after it unchanged, so "\," stays as it is.
        // A backslash at the very end falls through and is copied alone.
        if (c == u'\\' && !quoted && i + 1 < format.size()) {
            out += c;
            out += format[++i];
            continue;
        }
        if (c == u'"') quoted = !quoted;
        else if (!quoted && c == u'[') ++bracket;
        else if (!quoted && c == u']' && bracket > 0) --bracket;
        if (!quoted && bracket == 0 && c == u'.') out += u',';
        else if (!quoted && bracket == 0 && c == u',') out += u'.';
        else out += c;
    }
    return out;
}
