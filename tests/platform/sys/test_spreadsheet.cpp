/*
 * Tests the built-in spreadsheet server: macros sent over an IDdeServerLink build workbooks in
 * memory, and APP.RESTORE writes them as .xlsx files into the server's folder and asks the program
 * launcher to open them. The fixture installs a TFakeLauncher for each test and removes it
 * afterwards, points the server at a temporary folder and connects the link. Written files are
 * read back with ReadXlsx and compared cell by cell. Standalone tests cover reference parsing,
 * number format conversion, the file writer under a decimal-comma locale, and how the output
 * folder is chosen.
 */
#include "platform/sys/launcher.h"
#include "platform/sys/spreadsheet.h"
#include "platform/sys/spreadsheet_macro.h"
#include "xlsxread.h"
#include "platform/rtl/fileio.h"
#include "tests/platform/rtl/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <sys/stat.h>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The built-in spreadsheet writing into a folder of its own, with the desktop recorded.
struct SpreadsheetFixture : ::testing::Test {
    // Members are destroyed in reverse order, so the temporary folder outlives the server that
    // writes into it.
    QTemporaryDir dir;
    TSpreadsheetServer server;
    TFakeLauncher launcher;
    std::unique_ptr<IDdeServerLink> link;

    // The launcher is installed before the link connects. The third name in the Connect triple is
    // the program later launched ("folhas", as the restore test shows). Connect returns null when
    // it refuses.
    void SetUp() override {
        SetProgramLauncher(&launcher);
        server.SetFolder(dir.path());
        link = server.Connect({"Excel", "System", "folhas"}, [] {});
        ASSERT_TRUE(link);
    }
    // The link is closed before the launcher is removed, because closing the last link drops the
    // workbooks.
    void TearDown() override {
        link.reset();
        SetProgramLauncher(nullptr);
    }
    bool Run(const QString& macro) { return link->Execute(macro, false); }
    // ActiveWorkbook is dereferenced without a check, so Book and Text are only valid after a NEW
    // macro.
    const TSheetWorkbook& Book() const { return *server.ActiveWorkbook(); }
    QString Text(int row, int col) const { return Book().Cell(row, col).Text; }
};

}  // namespace

TEST_F(SpreadsheetFixture, TheSystemTopicIsReadyAndNoOtherIsServed) {
    EXPECT_FALSE(link->Busy());
    EXPECT_EQ(link->Request("Status"), QByteArray("Ready"));
    EXPECT_FALSE(link->Request("Selection"));
    // Only the "System" topic is served; any other topic refuses the connection.
    EXPECT_FALSE(server.Connect({"Excel", "Folha1", ""}, [] {}));
}

// Row and column numbers start at 1. A lone row spans every column, and a lone column spans every
// row. Bracketed numbers are offsets from the active cell: "R[-1]C" at row 5, column 2 gives row
// 4, column 2. Results outside the sheet, mixed row and column ranges, A1 style, trailing text and
// an empty text all give nullopt.
TEST(SpreadsheetReferences, AbsoluteRelativeRowsColumnsAndRanges) {
    struct Case {
        const char* text;
        int activeRow, activeCol;
        std::optional<TSheetRange> range;
    };
    const Case cases[] = {
        {"R1C1", 5, 5, TSheetRange{1, 1, 1, 1}},
        {"r2c3", 1, 1, TSheetRange{2, 3, 2, 3}},
        {"R4", 1, 1, TSheetRange{4, 1, 4, kSheetColumns}},
        {"C3", 1, 1, TSheetRange{1, 3, kSheetRows, 3}},
        {"R4:R65536", 1, 1, TSheetRange{4, 1, 65536, kSheetColumns}},
        {"C1:C18", 1, 1, TSheetRange{1, 1, kSheetRows, 18}},
        {"R7C3:R6C9", 1, 1, TSheetRange{6, 3, 7, 9}},  // an empty block: the range turns round
        {"R[-1]C", 5, 2, TSheetRange{4, 2, 4, 2}},
        {"R[1]C", 5, 2, TSheetRange{6, 2, 6, 2}},
        {"RC[-1]", 5, 2, TSheetRange{5, 1, 5, 1}},
        {"RC[1]", 5, 2, TSheetRange{5, 3, 5, 3}},
        {"R[-1]C", 1, 1, std::nullopt},  // above the first row
        {"RC[1]", 1, kSheetColumns, std::nullopt},
        {"R0C1", 1, 1, std::nullopt},
        {"R1048577", 1, 1, std::nullopt},
        {"R1:C2", 1, 1, std::nullopt},
        {"R1C1:R2", 1, 1, std::nullopt},
        {"A1", 1, 1, std::nullopt},
        {"R1C1x", 1, 1, std::nullopt},
        {"", 1, 1, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseReference(c.text, c.activeRow, c.activeCol), c.range) << c.text;
}

TEST_F(SpreadsheetFixture, CellsAndTheActiveCell) {
    // Minimizing is accepted before any workbook exists.
    ASSERT_TRUE(Run("[APP.MINIMIZE()]"));
    EXPECT_TRUE(server.Minimized());
    ASSERT_TRUE(Run("[NEW(1)]"));
    ASSERT_TRUE(Run(R"([FORMULA("Laje", "R2C3")])"));
    ASSERT_TRUE(Run("[FORMULA(4.35, \"R5C3\")]"));
    ASSERT_TRUE(Run("[FORMULA(-1.5E+300, \"R5C4\")]"));
    // Inside a quoted text a doubled quote stands for one quote character.
    ASSERT_TRUE(Run(R"([FORMULA("Laje ""A""", "R1C1")])"));
    EXPECT_EQ(Text(2, 3), "Laje");
    EXPECT_EQ(Book().Cell(5, 3).Kind, TCellKind::Number);
    EXPECT_EQ(Book().Cell(5, 3).Number, 4.35);
    EXPECT_EQ(Book().Cell(5, 4).Number, -1.5e300);
    EXPECT_EQ(Text(1, 1), "Laje \"A\"");

    // The active cell takes a formula and moves by relative selections.
    ASSERT_TRUE(Run(R"([SELECT("R3C2")][FORMULA("a")][SELECT("R[1]C")][FORMULA("b")][SELECT("RC[1]")])"));
    ASSERT_TRUE(Run(R"([FORMULA(TRUE)][SELECT("R[-1]C")][SELECT("RC[-1]")])"));
    EXPECT_EQ(Text(3, 2), "a");
    EXPECT_EQ(Text(4, 2), "b");
    EXPECT_EQ(Book().Cell(4, 3).Kind, TCellKind::Logical);
    EXPECT_EQ(Book().ActiveRow(), 3);
    EXPECT_EQ(Book().ActiveCol(), 2);

    // An empty text clears the cell.
    ASSERT_TRUE(Run(R"([FORMULA("", "R2C3")])"));
    EXPECT_EQ(Book().Cell(2, 3).Kind, TCellKind::Empty);

    // Quoted texts stay texts: a quote inside cannot end the macro, and nothing is evaluated.
    ASSERT_TRUE(Run(R"([FORMULA("P"")][NEW(1)][FORMULA(""x", "R6C1")])"));
    ASSERT_TRUE(Run(R"([FORMULA("=1+2", "R7C1")])"));
    EXPECT_EQ(Text(6, 1), R"(P")][NEW(1)][FORMULA("x)");
    EXPECT_EQ(Text(7, 1), "=1+2");
    EXPECT_EQ(server.WorkbookCount(), 1);
}

// Each format goes to the selection current at the time, and later ones overwrite earlier ones.
// Row 4 is first 8-point plain, then 8-point bold. Cell (2,2) takes size 10 bold from R1:R3 and
// alignment 2 from C1:C2. Column 5 gets width 7, then 15. Column 19 is never set, so its width is
// 0. COLUMN.WIDTH uses its own range, not the selection.
TEST_F(SpreadsheetFixture, FormatsFollowTheSelectionInOrder) {
    ASSERT_TRUE(Run("[NEW(1)]"));
    for (const char* macro : {R"([SELECT("R4:R65536")])", "[FORMAT.FONT(,8,FALSE,FALSE,FALSE,FALSE,0)]",
                              R"([SELECT("C1:C2")])", "[ALIGNMENT(2,FALSE,3,0)]", R"([COLUMN.WIDTH(7,"C1:C18")])",
                              R"([COLUMN.WIDTH(15,"C3:C8")])", R"([SELECT("R1:R3")])",
                              "[FORMAT.FONT(,10,TRUE,FALSE,FALSE,FALSE,0)]", R"([SELECT("R4")])",
                              "[FORMAT.FONT(,8,TRUE,FALSE,FALSE,FALSE,0)]", R"([SELECT("C3")])",
                              R"([FORMAT.NUMBER("#.###.###.##0,0#")])", R"([SELECT("R1C1")])",
                              "[FORMAT.FONT(\"DejaVu Sans\",,,TRUE,TRUE,TRUE,3)]", "[ALIGNMENT(4,TRUE,1,2)]"})
        ASSERT_TRUE(Run(macro)) << macro;
    const TSheetFormat title = Book().Format(2, 2);
    EXPECT_EQ(title.FontSize, 10);
    EXPECT_TRUE(title.Bold);
    EXPECT_EQ(title.HAlign, 2);
    const TSheetFormat label = Book().Format(4, 3);
    EXPECT_EQ(label.FontSize, 8);
    EXPECT_TRUE(label.Bold);
    EXPECT_EQ(label.NumberFormat, "#.###.###.##0,0#");
    const TSheetFormat record = Book().Format(9, 5);
    EXPECT_EQ(record.FontSize, 8);
    EXPECT_FALSE(record.Bold);
    EXPECT_EQ(record.NumberFormat, "");
    const TSheetFormat corner = Book().Format(1, 1);
    EXPECT_EQ(corner.FontName, "DejaVu Sans");
    // In the corner's FORMAT.FONT the arguments run name, size, bold, italic, underline, strike,
    // colour. ALIGNMENT runs horizontal, wrap, vertical, orientation, as the values checked here
    // show.
    EXPECT_EQ(corner.FontSize, 10);  // an empty size keeps it
    EXPECT_TRUE(corner.Italic && corner.Underline && corner.Strike);
    EXPECT_EQ(corner.Color, 3);
    EXPECT_EQ(corner.HAlign, 4);
    EXPECT_EQ(corner.VAlign, 1);
    EXPECT_EQ(corner.Orientation, 2);
    EXPECT_TRUE(corner.Wrap);
    EXPECT_EQ(Book().ColumnWidth(1), 7);
    EXPECT_EQ(Book().ColumnWidth(5), 15);
    EXPECT_EQ(Book().ColumnWidth(18), 7);
    EXPECT_EQ(Book().ColumnWidth(19), 0);
}

TEST_F(SpreadsheetFixture, WhatItDoesNotKnowIsRefusedAndChangesNothing) {
    // FORMULA and SELECT are refused until a workbook exists.
    EXPECT_FALSE(Run(R"([FORMULA("x", "R1C1")])"));  // no workbook yet
    EXPECT_FALSE(Run(R"([SELECT("R1C1")])"));
    ASSERT_TRUE(Run("[NEW()]"));
    // Among these, "3,14" makes a third argument, a reference must be a quoted single cell for
    // FORMULA, and NEW(2) is refused while NEW() and NEW(1) are accepted.
    const char* refused[] = {
        "[OPEN(\"livro.xlsx\")]", "[NEW(2)]", "[APP.RESTORE(1)]", "FORMULA(1)", "[FORMULA(1)", "[FORMULA(1)]x",
        "[FORMULA()]", "[FORMULA(\"x\" \"y\")]", "[FORMULA(3,14, \"R2C3\")]", "[FORMULA(1, \"R1C1:R2C2\")]",
        "[FORMULA(1, R1C1)]", "[FORMULA(\"x)]", "[SELECT(\"R0\")]", "[SELECT(\"R[-1]C\")]",
        "[SELECT(\"R1:R2\", \"R5C1\")]", "[FORMAT.FONT(,0)]", "[FORMAT.FONT(,8,\"sim\")]", "[FORMAT.FONT(,,,,,,57)]",
        "[ALIGNMENT(9)]", "[ALIGNMENT(2,FALSE,5)]", "[COLUMN.WIDTH(300)]", "[COLUMN.WIDTH()]",
        "[COLUMN.WIDTH(7,\"A1\")]", "[FORMAT.NUMBER(\"\")]", "[FORMAT.NUMBER(2)]", "", "[]",
    };
    // No refused macro may leave a trace: no cells, no widths, the default format and still a
    // single workbook.
    for (const char* macro : refused) EXPECT_FALSE(Run(macro)) << macro;
    EXPECT_TRUE(Book().Cells().empty());
    EXPECT_EQ(Book().ColumnWidth(1), 0);
    EXPECT_EQ(Book().Format(1, 1), TSheetFormat{});
    EXPECT_EQ(server.WorkbookCount(), 1);
}

TEST_F(SpreadsheetFixture, RestoringWritesTheWorkbookAndOpensIt) {
    for (const char* macro : {"[APP.MINIMIZE()]", "[NEW(1)]", R"([FORMULA("Table not ready", "R1C1")])",
                              R"([SELECT("R1:R3")])", "[FORMAT.FONT(,10,TRUE,FALSE,FALSE,FALSE,0)]",
                              R"([FORMULA("DimQUARZENO", "R1C2")])", R"x([FORMULA("Vão (m)", "R4C3")])x",
                              R"([COLUMN.WIDTH(15,"C3:C8")])", R"([FORMULA(4.35, "R5C3")])",
                              R"([SELECT("C3")])", R"([FORMAT.NUMBER("#.###.###.##0,0#")])",
                              R"([SELECT("R1C1")])", R"([FORMULA("", "R1C1")])"})
        ASSERT_TRUE(Run(macro)) << macro;
    // While minimized, no file is written.
    EXPECT_TRUE(server.WrittenFiles().isEmpty());  // nothing shows while minimized

    launcher.Programs = {"folhas"};
    ASSERT_TRUE(Run("[APP.RESTORE()]"));
    EXPECT_FALSE(server.Minimized());
    // The first workbook is named Livro1.xlsx in the server folder, and only that file is left
    // there, hidden files included.
    const QString file = QDir(dir.path()).filePath("Livro1.xlsx");
    EXPECT_EQ(server.WrittenFiles(), QStringList({file}));
    EXPECT_EQ(launcher.Launches, std::vector<TLaunch>({{"folhas", {file}}}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Livro1.xlsx"}));

    const TXlsxSheet sheet = ReadXlsx(file);
    ASSERT_TRUE(sheet.Read);
    // R1C1 was cleared by an empty text, so the file has no such cell.
    EXPECT_EQ(sheet.At(1, 1), nullptr);
    EXPECT_EQ(sheet.Text(1, 2), "DimQUARZENO");
    EXPECT_TRUE(sheet.At(1, 2)->Font.Bold);
    EXPECT_EQ(sheet.At(1, 2)->Font.Size, 10);
    EXPECT_EQ(sheet.Text(4, 3), "Vão (m)");
    EXPECT_EQ(sheet.Text(5, 3), "4.35");
    EXPECT_FALSE(sheet.At(5, 3)->IsText);
    // The comma-decimal format is written with its separators swapped.
    EXPECT_EQ(sheet.At(5, 3)->NumberFormat, "#,###,###,##0.0#");
    // std::floor allows the stored width to be slightly above the width requested.
    EXPECT_EQ(std::floor(sheet.Widths.at(3)), 15);
    EXPECT_EQ(sheet.Widths.count(2), 0u);

    // Restored again with nothing changed: nothing new is written.
    ASSERT_TRUE(Run("[APP.RESTORE()]"));
    // A second restore with nothing changed writes no new file.
    EXPECT_EQ(server.WrittenFiles().size(), 1);
}

TEST_F(SpreadsheetFixture, NamesAreUniqueAndAProgramThatWillNotStartLeavesItToTheDesktop) {
    // A user's file already named Livro1.xlsx is kept: the first workbook becomes "Livro1
    // (2).xlsx" and the second Livro2.xlsx.
    QFile existing(QDir(dir.path()).filePath("Livro1.xlsx"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("the user's own");
    existing.close();
    link = server.Connect({"Excel", "System", "Excel"}, [] {});  // a name no program has here
    ASSERT_TRUE(Run(R"([NEW(1)][FORMULA(1, "R1C1")][NEW(1)][FORMULA(2, "R1C1")][APP.RESTORE()])"));
    const QString second = QDir(dir.path()).filePath("Livro1 (2).xlsx"), third = QDir(dir.path()).filePath("Livro2.xlsx");
    EXPECT_EQ(server.WrittenFiles(), QStringList({second, third}));
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "the user's own");
    // For each file, the named program is tried first, then a launch with an empty program name,
    // for the desktop.
    EXPECT_EQ(launcher.Launches, std::vector<TLaunch>({{"Excel", {second}}, {"", {second}}, {"Excel", {third}},
                                                       {"", {third}}}));
    EXPECT_EQ(ReadXlsx(third).Text(1, 1), "2");
}

TEST_F(SpreadsheetFixture, AWorkbookNoProgramOpensIsToldWithItsFile) {
    QStringList told;
    // The callback runs while the user may be looking at the folder, so by then no ".part" scratch
    // file may remain.
    server.OnNotOpened = [&](const QString& file) {
        told << file;
        // Said while the user looks at the folder: no scratch file beside the workbook.
        EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList({"*.part"}, QDir::Files | QDir::Hidden),
                  QStringList{});
    };
    ASSERT_TRUE(Run(R"([NEW(1)][FORMULA(1, "R1C1")][APP.RESTORE()])"));
    EXPECT_TRUE(told.isEmpty());  // the desktop took the first one
    launcher.OpensDocuments = false;
    // The new link connects before assignment destroys the old one, so a link stays open and the
    // workbooks are kept.
    link = server.Connect({"Excel", "System", "Excel"}, [] {});
    ASSERT_TRUE(Run(R"([NEW(1)][FORMULA(2, "R1C1")][APP.RESTORE()])"));
    // WrittenFiles accumulates across restores; index 1 is the workbook written by this second
    // restore.
    EXPECT_EQ(told, QStringList({server.WrittenFiles().value(1)}));
    EXPECT_EQ(ReadXlsx(told.value(0)).Text(1, 1), "2");
}

TEST_F(SpreadsheetFixture, AWorkbookFileFollowsTheUsersUmask) {
    // With umask 027 the file is created as 0666 & ~027 = 0640. The old umask is restored straight
    // after the restore.
    const mode_t saved = ::umask(027);
    ASSERT_TRUE(Run(R"([NEW(1)][FORMULA("x", "R1C1")][APP.RESTORE()])"));
    ::umask(saved);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(server.WrittenFiles().value(0)).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(SpreadsheetFixture, AWorkbookTheDiskCannotTakeIsToldWithItsReasonAndLeavesNoFile) {
    QStringList told;
    server.OnNotWritten = [&](const QString& file, const QString& reason) { told << file << reason; };
    ASSERT_TRUE(Run(R"([NEW(1)][FORMULA("x", "R1C1")])"));
    {
        // Writes past 1024 bytes fail with EFBIG while this object lives.
        TFileSizeLimit limit(1024);  // as a full disk
        // The restore itself still succeeds; the failure is reported through OnNotWritten, with
        // the file path and the system text for EFBIG.
        EXPECT_TRUE(Run("[APP.RESTORE()]"));
    }
    EXPECT_EQ(told, QStringList({QDir(dir.path()).filePath("Livro1.xlsx"), SystemErrorText(EFBIG)}));
    EXPECT_TRUE(server.WrittenFiles().isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(launcher.Launches.empty());
    // The workbook is kept: with room again it is written.
    ASSERT_TRUE(Run("[APP.RESTORE()]"));
    EXPECT_EQ(ReadXlsx(server.WrittenFiles().value(0)).Text(1, 1), "x");
}

TEST_F(SpreadsheetFixture, AFolderThatTakesNoFileRefusesTheRestoreAndKeepsTheWorkbook) {
    server.SetFolder(QDir(dir.path()).filePath("gone"));
    ASSERT_TRUE(Run(R"([NEW(1)][FORMULA("x", "R1C1")])"));
    // A missing folder makes the restore itself fail, unlike the full disk above. The workbook is
    // kept and written once the folder is set back.
    EXPECT_FALSE(Run("[APP.RESTORE()]"));
    EXPECT_TRUE(server.WrittenFiles().isEmpty());
    EXPECT_TRUE(launcher.Launches.empty());
    server.SetFolder(dir.path());
    ASSERT_TRUE(Run("[APP.RESTORE()]"));
    EXPECT_EQ(ReadXlsx(server.WrittenFiles().value(0)).Text(1, 1), "x");
}

TEST_F(SpreadsheetFixture, WithTheLastLinkClosedTheWorkbooksGo) {
    auto second = server.Connect({"Excel", "System", ""}, [] {});
    ASSERT_TRUE(Run("[NEW(1)][APP.MINIMIZE()]"));
    second.reset();
    // Closing a link drops workbooks only when it is the last one.
    EXPECT_EQ(server.WorkbookCount(), 1);  // one client still there
    link.reset();
    EXPECT_EQ(server.WorkbookCount(), 0);
    EXPECT_EQ(server.ActiveWorkbook(), nullptr);
    EXPECT_FALSE(server.Minimized());
}

// '.' and ',' are swapped except inside double quotes, inside square brackets and after a
// backslash: in "0\\.0,0" the escaped point stays and the comma becomes a point.
TEST(SpreadsheetNumberFormats, SeparatorsSwapOutsideTextsAndBrackets) {
    const std::pair<const char*, const char*> cases[] = {
        {"#.###.###.##0,0#", "#,###,###,##0.0#"},
        {"0,00\" kN.m\"", "0.00\" kN.m\""},
        {"[$€-816] #.##0,00", "[$€-816] #,##0.00"},
        {"0\\.0,0", "0\\.0.0"},
        {"General", "General"},
    };
    for (const auto& [given, written] : cases) EXPECT_EQ(WorkbookNumberFormat(QString::fromUtf8(given)), QString::fromUtf8(written));
}

TEST(SpreadsheetFile, NumbersKeepTheirPointWhateverTheLocale) {
    // A locale with a decimal comma, made for the test.
    QTemporaryDir locales;
    QProcess make;
    // localedef builds a comma-decimal locale in the temporary folder, and LOCPATH makes setlocale
    // look there. The test is skipped if the build fails or takes over 60 s.
    make.start("localedef", {"-i", "pt_PT", "-f", "UTF-8", QDir(locales.path()).filePath("pt_PT.UTF-8")});
    if (!make.waitForFinished(60000) || make.exitCode() != 0) GTEST_SKIP() << "no locale can be made here";
    const QByteArray savedPath = qgetenv("LOCPATH");
    qputenv("LOCPATH", locales.path().toUtf8());
    // The name is copied because the pointer setlocale returns may be overwritten by the next
    // setlocale call.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    const bool comma = std::setlocale(LC_NUMERIC, "pt_PT.UTF-8") != nullptr;

    TSheetWorkbook book;
    book.SetCell(1, 1, {TCellKind::Number, {}, 4.35});
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("numeros.xlsx");
    QString error;
    const bool written = WriteWorkbook(book, file, error);
    // The locale and LOCPATH are restored before any skip or assertion, so neither can leak into
    // later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    qputenv("LOCPATH", savedPath);
    if (!comma) GTEST_SKIP() << "the locale made cannot be used";
    ASSERT_TRUE(written) << error.toStdString();
    // Even with a decimal comma in LC_NUMERIC, the number must be written with a point.
    EXPECT_EQ(ReadXlsx(file).Text(1, 1), "4.35");
}

TEST(SpreadsheetFile, TheProgramsSpreadsheetWritesIntoTheDocumentsFolder) {
    // Looking up the lowercase name in the service list gives the built-in spreadsheet.
    EXPECT_EQ(DdeServices().Find("excel"), &BuiltInSpreadsheet());
    QTemporaryDir home;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    const QString documents = QDir(home.path()).filePath("Documentos");
    QFile dirs(QDir(home.path()).filePath("user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    // With XDG_CONFIG_HOME pointed at the temporary folder, this user-dirs.dirs names the
    // documents folder.
    dirs.write("XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
    dirs.close();
    TSpreadsheetServer server;
    // OutputFolder is re-evaluated on each call: it falls back to home while the documents folder
    // is missing and switches once it exists.
    EXPECT_EQ(server.OutputFolder(), QDir::homePath());  // no such folder yet
    QDir().mkpath(documents);
    EXPECT_EQ(server.OutputFolder(), documents);
    qputenv("XDG_CONFIG_HOME", saved);
}
