#pragma once
// The built-in spreadsheet: the server of service "Excel", topic "System". It answers the
// item "Status" with "Ready", interprets the macros the program sends (new workbook, select,
// cell formulas, fonts, alignment, column widths, number formats), keeps the workbooks, and
// when the application is restored writes each changed workbook as a real .xlsx file and
// opens it with the client's spreadsheet program, else the desktop's program for the file. A
// macro it does not know is refused. When its last client goes, so do the workbooks.
//
// References are R1C1 texts: "R4", "C3", "R1C1", "R7C3:R6C9", "R4:R65536", "C1:C18", and
// relative ones such as "R[-1]C" or "RC[1]" counted from the active cell. Quoted texts are
// always kept as texts (no formula is ever evaluated); number formats are read as the program
// writes them, "." grouping thousands and "," marking the decimals.

#include "dde.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

constexpr int kSheetRows = 1048576;
constexpr int kSheetColumns = 16384;

struct TSheetRange {
    int Top = 1, Left = 1, Bottom = 1, Right = 1;
    bool Contains(int row, int col) const { return row >= Top && row <= Bottom && col >= Left && col <= Right; }
    friend bool operator==(const TSheetRange&, const TSheetRange&) = default;
};

enum class TCellKind { Empty, Text, Number, Logical };

struct TSheetCell {
    TCellKind Kind = TCellKind::Empty;
    QString Text;
    double Number = 0;
    bool Logical = false;
};

// What a cell looks like once every format given to a range holding it has been applied.
struct TSheetFormat {
    QString FontName;      // empty: the workbook's standard font
    double FontSize = 0;   // 0: the standard size
    bool Bold = false, Italic = false, Underline = false, Strike = false;
    int Color = 0;         // palette index 1..56; 0 is automatic
    int HAlign = 1;        // 1 general, 2 left, 3 centre, 4 right, 5 fill, 6 justify, 7 centre across
    int VAlign = 3;        // 1 top, 2 centre, 3 bottom, 4 justify
    int Orientation = 0;   // 0 horizontal, 1 stacked, 2 upwards, 3 downwards
    bool Wrap = false;
    QString NumberFormat;  // as the macro gave it; empty: general
    friend bool operator==(const TSheetFormat&, const TSheetFormat&) = default;
};

class TSheetWorkbook {
public:
    QString Name;      // "Livro1", ...
    QString FileName;  // the .xlsx last written, empty until then
    bool Changed = false;

    TSheetCell Cell(int row, int col) const;
    TSheetFormat Format(int row, int col) const;
    // Characters; 0 when the column has the standard width.
    double ColumnWidth(int col) const;
    // Rows, each the used columns in order (row and column 1-based).
    const std::map<int, std::map<int, TSheetCell>>& Cells() const { return FCells; }
    TSheetRange Selection() const { return FSelection; }
    int ActiveRow() const { return FActiveRow; }
    int ActiveCol() const { return FActiveCol; }

    void SetCell(int row, int col, const TSheetCell& cell);
    void Select(const TSheetRange& range, int activeRow, int activeCol);
    void FormatSelection(std::function<void(TSheetFormat&)> change);
    void SetColumnWidth(int first, int last, double width);

private:
    struct TFormatStep {
        TSheetRange Range;
        std::function<void(TSheetFormat&)> Change;
    };
    struct TWidthStep {
        int First, Last;
        double Width;
    };
    std::map<int, std::map<int, TSheetCell>> FCells;
    std::vector<TFormatStep> FFormats;
    std::vector<TWidthStep> FWidths;
    TSheetRange FSelection;
    int FActiveRow = 1, FActiveCol = 1;
};

class TSpreadsheetServer : public IDdeServer {
public:
    TSpreadsheetServer();
    ~TSpreadsheetServer() override;

    // Where workbooks are written. Empty (the default): where the user's documents go
    // (DocumentsFolder), as the PDF files do.
    QString Folder() const { return FFolder; }
    void SetFolder(const QString& folder) { FFolder = folder; }
    QString OutputFolder() const;

    int WorkbookCount() const { return static_cast<int>(FWorkbooks.size()); }
    const TSheetWorkbook& Workbooks(int i) const { return *FWorkbooks.at(static_cast<size_t>(i)); }
    TSheetWorkbook* ActiveWorkbook() const { return FActive; }
    bool Minimized() const { return FMinimized; }
    // Every file written, in order.
    QStringList WrittenFiles() const { return FWritten; }
    // Told of a workbook written to its file that no program of the desktop would open, so
    // that the user learns where it is.
    std::function<void(const QString& FileName)> OnNotOpened;
    // Told of a workbook that could not be written, with the system's reason; the macro that
    // wrote it then counts as done. Without it the macro is refused.
    std::function<void(const QString& FileName, const QString& Reason)> OnNotWritten;

    // Runs a macro text of one or more bracketed commands for a client whose spreadsheet
    // program is application; false when a command is refused (those before it stay done).
    bool Execute(const QString& macro, const QString& application);

    std::unique_ptr<IDdeServerLink> Connect(const TDdeLinkRequest& request,
                                            std::function<void()> closedByServer) override;

private:
    class TLink;
    friend class TLink;
    void LinkClosed();
    // Writes and opens every changed workbook; false when one could not be written.
    bool ShowWorkbooks(const QString& application);
    QString UniqueFileName(const QString& folder, const QString& name) const;

    QString FFolder;
    std::vector<std::unique_ptr<TSheetWorkbook>> FWorkbooks;
    TSheetWorkbook* FActive = nullptr;
    int FNextWorkbook = 1;
    bool FMinimized = false;
    int FLinks = 0;
    QStringList FWritten;
    // Links that outlive the server (the program's own one is a static) see this turn false.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// The one built-in spreadsheet of the program.
TSpreadsheetServer& BuiltInSpreadsheet();

// A number format as the macros write it ("#.###,00") in the workbook file's own notation
// ("#,###.00"): separators swap outside quoted texts, escapes and brackets.
QString WorkbookNumberFormat(const QString& format);

// Writes a workbook as an .xlsx file; false with the reason in error.
bool WriteWorkbook(const TSheetWorkbook& workbook, const QString& fileName, QString& error);
