/*
 * Tests TAdvExcel, the DDE link to a spreadsheet program, against a scripted fake server on
 * TSpreadsheetDesktop. It checks the macros sent for cell writes, numbers, texts and a new sheet,
 * the status waits after bursts of macros, a retry after one refusal, the ready wait and its time
 * limit, item requests and the link's topic. ExcelFixture connects to the fake before each test.
 * LocateFixture leaves nothing answering and writes its own classes-root file, so the program has
 * to be found there and started.
 */
#include "app/excels.h"
#include "exceltestutil.h"
#include "tests/platform/sys/isolateddesktop.h"

#include "platform/sys/registry.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The link connected to the scripted server.
struct ExcelFixture : ::testing::Test {
    // Members are built in declaration order, so desktop must come before the server reference
    // bound into it and before the link.
    TSpreadsheetDesktop desktop;
    TFakeDdeServer& server = desktop.Fake;
    TAdvExcel excel;

    void SetUp() override {
        // The fake answers before Connect, so the link finds a server; the assertion stops the
        // test if it does not.
        desktop.AnswerWithFake();
        excel.Connect();
        ASSERT_TRUE(excel.Connected());
    }
    QStringList Macros() const { return desktop.Macros(); }
};

}  // namespace

TEST_F(ExcelFixture, CellWritesForEachWayTheActiveCellMoves) {
    struct Case {
        TCellDir dir;
        const char* move;
    };
    const Case cases[] = {{dirDown, R"([SELECT("R[1]C")])"}, {dirUp, R"([SELECT("R[-1]C")])"},
                          {dirLeft, R"([SELECT("RC[-1]")])"}, {dirRight, R"([SELECT("RC[1]")])"}, {dirNone, nullptr}};
    // The active cell moves down by default.
    EXPECT_EQ(excel.MoveActiveCell(), dirDown);
    for (const Case& c : cases) {
        server.Executes.clear();
        excel.SetMoveActiveCell(c.dir);
        excel.PutStrAt(2, 3, "Laje");
        excel.PutStrAt(0, 3, "Laje");
        excel.PutExtAt(4, 0, 4.35);
        // A write with an explicit row and column sends its address and never moves the cell. A
        // zero row or column writes at the active cell and then sends that direction's SELECT, and
        // dirNone sends none.
        QStringList expected{R"([FORMULA("Laje", "R2C3")])", R"([FORMULA("Laje")])"};
        if (c.move) expected << c.move;
        expected << "[FORMULA(4.35)]";
        if (c.move) expected << c.move;
        EXPECT_EQ(Macros(), expected) << static_cast<int>(c.dir);
    }
}

TEST_F(ExcelFixture, TextsAndNumbersAsTheMacrosCarryThem) {
    // Each double quote in the text is doubled inside the macro, so "A" goes out as ""A"".
    excel.PutStrAt(1, 1, R"(Laje "A" a 50%1)");
    excel.PutStrAt(1, 2, "");
    excel.PutExtAt(5, 3, 4.35);  // in full: no rounding to whole numbers
    excel.PutExtAt(5, 4, -0.125);
    excel.PutExtAt(5, 5, 12);
    excel.PutExtAt(5, 6, 1e300);  // too long for its fixed text
    // From here on numbers are rounded to two decimals with a comma, so 3.14159 goes out as 3,14,
    // unquoted like every number.
    excel.SetDecimals(2);
    excel.SetDecimalSeparator(',');
    excel.PutExtAt(5, 7, 3.14159);
    EXPECT_EQ(Macros(), QStringList({R"([FORMULA("Laje ""A"" a 50%1", "R1C1")])", R"([FORMULA("", "R1C2")])",
                                     R"([FORMULA(4.35, "R5C3")])", R"([FORMULA(-0.125, "R5C4")])",
                                     R"([FORMULA(12, "R5C5")])", R"([FORMULA(1E+300, "R5C6")])",
                                     R"([FORMULA(3,14, "R5C7")])"}));
}

TEST_F(ExcelFixture, ANewSheetAndItsEnd) {
    excel.NewSheet();
    excel.EndSheet();
    // The new sheet minimizes the program, opens one workbook and writes a placeholder in R1C1;
    // ending the sheet blanks R1C1 and restores the program.
    EXPECT_EQ(Macros(), QStringList({"[APP.MINIMIZE()]", "[NEW(1)]", R"([FORMULA("Table not ready", "R1C1")])",
                                     R"([FORMULA("", "R1C1")])", "[APP.RESTORE()]"}));
}

TEST_F(ExcelFixture, EveryBurstOfMacrosWaitsForTheSpreadsheet) {
    struct Case {
        int burst, macros, waits;
    };
    // With a burst of 128, 300 macros wait after the 128th and the 256th (2 waits), and 127 never
    // reach a burst. A burst of 1 waits after each of 5, and -1 never waits.
    const Case cases[] = {{-1, 300, 0}, {1, 5, 5}, {128, 300, 2}, {128, 127, 0}};
    EXPECT_EQ(excel.BurstCount(), 128);
    for (const Case& c : cases) {
        // Each case gets a new link, so its count of macros starts at zero.
        TAdvExcel link;
        link.Connect();
        link.SetBurstCount(c.burst);
        server.Requests.clear();
        for (int i = 0; i < c.macros; ++i) link.Exec("[APP.MINIMIZE()]");
        EXPECT_EQ(server.Requests.size(), c.waits) << c.burst << " " << c.macros;
    }
}

TEST_F(ExcelFixture, AMacroRefusedOnceIsSentAgainAfterAWait) {
    server.Refusals = 1;
    excel.Exec("[NEW(1)]");
    using E = TFakeDdeServer::TExecute;
    // After the one refusal the macro is sent again with both flags set, and the Status request
    // between the two sends is the wait.
    EXPECT_EQ(server.Executes, std::vector<E>({{"[NEW(1)]", false, false}, {"[NEW(1)]", true, true}}));
    EXPECT_EQ(server.Requests, QStringList({"Status"}));

    server.Refusals = 2;
    try {
        excel.Exec("[NEW(1)]");
        FAIL() << "a macro refused twice goes through";
    } catch (const ExcelError& e) {
        // The message quotes the refused macro.
        EXPECT_EQ(e.Message(), R"("[NEW(1)]" not accepted by Excel)");
    }
}

TEST_F(ExcelFixture, WaitingAsksUntilTheSpreadsheetIsReady) {
    QStringList events;
    excel.OnBeginWait = [&](TObject*) { events << "begin"; };
    excel.OnWaiting = [&](TObject*) { events << "waiting"; };
    excel.OnEndWait = [&](TObject*) { events << "end"; };
    server.Replies.clear();
    // Two Busy answers and then Ready give two waiting events between begin and end, and three
    // Status requests.
    server.Reply("Status", {"Busy", "Busy", "Ready"});
    excel.WaitUntilReady();
    EXPECT_EQ(events, QStringList({"begin", "waiting", "waiting", "end"}));
    EXPECT_EQ(server.Requests.size(), 3);

    // While a transaction is in progress nothing is asked.
    events.clear();
    server.Requests.clear();
    server.BusyScript = {true, true, false};
    // The two busy states each raise a waiting event with no request; only the third check asks
    // Status, which makes one request.
    excel.WaitUntilReady();
    EXPECT_EQ(events, QStringList({"begin", "waiting", "waiting", "end"}));
    EXPECT_EQ(server.Requests.size(), 1);
}

TEST_F(ExcelFixture, ASpreadsheetThatNeverGetsReadyEndsTheWait) {
    QStringList events;
    // Each waiting event moves the fake clock 4 seconds on, so the fourth request comes after the
    // 10-second limit.
    excel.OnWaiting = [&](TObject*) { desktop.Clock.Advance(4000); };
    excel.OnEndWait = [&](TObject*) { events << "end"; };
    server.Replies.clear();
    server.Reply("Status", {"Busy"});
    try {
        excel.WaitUntilReady();
        FAIL() << "the wait never ended";
    } catch (const ExcelError& e) {
        EXPECT_EQ(e.Message(), "Excel did not become ready within 10 seconds");
    }
    EXPECT_EQ(server.Requests.size(), 4);  // at 0, 4, 8 and 12 seconds
    // The end event is raised even when the wait fails; no begin handler is set here, so only
    // "end" is logged.
    EXPECT_EQ(events, QStringList({"end"}));

    // A link the spreadsheet has closed will never be ready: no waiting for it.
    server.CloseAll();
    EXPECT_FALSE(excel.Connected());
    server.Requests.clear();
    // The error comes at once, with no Status request.
    EXPECT_THROW(excel.WaitUntilReady(), ExcelError);
    EXPECT_TRUE(server.Requests.isEmpty());
}

TEST_F(ExcelFixture, RequestsAndTheTopicOfTheLink) {
    server.Reply("Selection", {"R1C1"});
    EXPECT_EQ(excel.Request("Selection"), "R1C1");
    // An item the server has no reply for comes back as this fixed text, not as an error.
    EXPECT_EQ(excel.Request("Topics"), "*** Excel - No Reply ***");

    // Someone left the conversation on another topic: the next macro takes it back to
    // "System" without the link ever counting as closed.
    QStringList events;
    excel.OnOpen = [&](TObject*) { events << "open"; };
    excel.OnClose = [&](TObject*) { events << "close"; };
    server.Topics << "Folha1";
    TDdeClientConv* conv = excel.Conversation();
    // The conversation's own open and close handlers are detached while it is moved to another
    // topic, so the link does not see that move, and they are put back before the next macro.
    const TNotifyEvent onOpen = conv->OnOpen, onClose = conv->OnClose;
    conv->OnOpen = conv->OnClose = nullptr;
    conv->SetLink("Excel", "Folha1");
    conv->OpenLink();
    conv->OnOpen = onOpen;
    conv->OnClose = onClose;
    excel.Exec("[NEW(1)]");
    EXPECT_EQ(conv->DdeTopic(), "System");
    EXPECT_EQ(server.Connects.back().Topic, "System");
    EXPECT_TRUE(excel.Connected());
    EXPECT_TRUE(events.isEmpty());

    excel.Disconnect();
    EXPECT_EQ(events, QStringList({"close"}));
    excel.Connect();
    EXPECT_EQ(events, QStringList({"close", "open"}));
    excel.SetExeName("Folhas.EXE");  // a new program closes the link
    EXPECT_FALSE(excel.Connected());
    // A trailing ".EXE" is dropped whatever its letter case, while another extension such as
    // ".bin" is kept as typed.
    EXPECT_EQ(excel.ExeName(), "Folhas");
    EXPECT_EQ(conv->ServiceApplication(), "Folhas");
    excel.SetExeName("folhas.bin");
    EXPECT_EQ(excel.ExeName(), "folhas.bin");
}

TEST(ExcelOpenCommands, TheProgramOfAnOpenCommand) {
    // A quoted program keeps its spaces and stops at the closing quote, an unquoted one stops at
    // the first space, a quote never closed runs to the end, and an empty command gives an empty
    // program.
    const std::pair<const char*, const char*> cases[] = {
        {R"("C:\Programas\Office\EXCEL.EXE" /e)", R"(C:\Programas\Office\EXCEL.EXE)"},
        {R"(C:\PROGRA~1\Office\Excel.exe /dde "%1")", R"(C:\PROGRA~1\Office\Excel.exe)"},
        {R"("/opt/Folhas de Cálculo/bin/folhas" --calc "%1")", "/opt/Folhas de Cálculo/bin/folhas"},
        {"/usr/bin/folhas %1", "/usr/bin/folhas"},
        {R"("/usr/bin/folhas)", "/usr/bin/folhas"},
        {"", ""},
    };
    for (const auto& [command, program] : cases)
        EXPECT_EQ(ProgramOfOpenCommand(QString::fromUtf8(command), "EXCEL.EXE"), QString::fromUtf8(program)) << command;
}

namespace {

// The link with no spreadsheet answering, over a classes root of its own.
struct LocateFixture : ::testing::Test {
    TSpreadsheetDesktop desktop;
    TIsolatedDesktop isolated;
    QTemporaryDir& dir = isolated.Folder;
    TAdvExcel excel;

    // Creates an empty file at the path under the temporary folder, making its folders first, and
    // returns its full path.
    QString Program(const QString& relative) {
        const QString path = QDir(dir.path()).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }
    // A key down the path whose default value is the given text, in the registry file's form.
    static QJsonObject Key(QStringList path, const QString& value) {
        // With no path left this is the key's default value, a string under the empty name.
        // Otherwise the first name becomes a subkey, so {"shell", "Open", "command"} nests three
        // keys down to the value.
        if (path.isEmpty())
            return {{"values", QJsonObject{{"", QJsonObject{{"type", "string"}, {"data", value}}}}}};
        const QString first = path.takeFirst();
        return {{"keys", QJsonObject{{first, Key(path, value)}}}};
    }
    // Writes the whole classes-root store, replacing any earlier one: ".xls" names the class
    // Livro.Folha, and that class's shell/Open/command holds the given command.
    void OpenCommand(const QString& command) {
        QFile f(TRegistry::StoreFileName(HKEY_CLASSES_ROOT));
        QDir().mkpath(QFileInfo(f).absolutePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QJsonObject keys{{".xls", Key({}, "Livro.Folha")},
                               {"Livro.Folha", Key({"shell", "Open", "command"}, command)}};
        f.write(QJsonDocument(QJsonObject{{"keys", keys}}).toJson());
    }
};

}  // namespace

TEST_F(LocateFixture, TheProgramIsFoundThroughTheClassesRoot) {
    const QString exe = Program("Programas/Office/Excel.exe");
    OpenCommand('"' + exe + "\" /e \"%1\"");
    excel.LocateExcel();
    EXPECT_EQ(excel.ExeName(), exe.chopped(4));  // letter case kept, extension dropped

    // The command names a file that was never created.
    OpenCommand(QDir(dir.path()).filePath("nada/EXCEL.EXE") + " /e");
    excel.LocateExcel();
    EXPECT_EQ(excel.ExeName(), "");  // the file is not there

    // With the store file removed there is no association left to read.
    QFile::remove(TRegistry::StoreFileName(HKEY_CLASSES_ROOT));
    excel.SetExeName("Excel");
    excel.LocateExcel();
    EXPECT_EQ(excel.ExeName(), "Excel");  // no association: nothing changes
}

TEST_F(LocateFixture, AConnectionThatFailsLocatesTheProgramAndStartsIt) {
    try {
        excel.Connect();
        FAIL() << "connected to nobody";
    } catch (const ExcelError& e) {
        EXPECT_EQ(e.Message(), "Excel could not be launched");
    }
    // With nothing answering, the program is launched twice under the name "Excel" with no
    // arguments before the error is raised.
    EXPECT_EQ(desktop.Launcher.Launches, std::vector<TLaunch>({{"Excel", {}}, {"Excel", {}}}));

    // The program the classes root names is started, and it answers.
    const QString program = Program("bin/folhas");
    OpenCommand('"' + program + "\" --calc \"%1\"");
    desktop.Launcher.Launches.clear();
    // The launcher knows the located program, and starting it makes the fake server answer. The
    // first launch still uses "Excel" and the second the program from the classes root, which is
    // also the application the link connects to.
    desktop.Launcher.Programs = {program};
    desktop.Launcher.OnStart = [&](const TLaunch&) { desktop.AnswerWithFake(); };
    excel.Connect();
    EXPECT_TRUE(excel.Connected());
    EXPECT_EQ(desktop.Launcher.Launches, std::vector<TLaunch>({{"Excel", {}}, {program, {}}}));
    EXPECT_EQ(desktop.Fake.Connects.back().Application, program);
}
