/*
 * Drives the spreadsheet through a DDE client conversation. Connect links to service Excel, topic
 * System, and opens the link; if that fails it calls LocateExcel, which reads the program from the
 * registry's open command for .xls files, and tries once more. Exec sends a macro. After every
 * BurstCount macros, or when a macro is refused, WaitReady polls Status until it answers Ready,
 * failing on a closed link or after kWaitLimitMs. PutStrAt and PutExtAt turn values into FORMULA
 * macros, and the conversation's open and close events keep FConnected in step.
 */
#include "excels.h"
#include "platform/rtl/services.h"
#include "platform/rtl/sysutils.h"
#include "platform/sys/registry.h"
#include "platform/ui/window/forms.h"

#include <QFileInfo>
#include <QLocale>

namespace {

const QString kService = QStringLiteral("Excel");
const QString kTopic = QStringLiteral("System");

// The longest number text a cell write sends.
constexpr qsizetype kLongestNumber = 30;

}  // namespace

QString ExcelNumberText(double value, quint16 decimals, QChar separator) {
    // 0 decimals selects the shortest text that reads back as the same double, so 0.1 gives "0.1".
    const int precision = decimals > 0 ? int(decimals) : int(QLocale::FloatingPointShortest);
    QString text = QString::number(value, 'f', precision);
    // Cutting a long fixed text would change the number: the exponent form keeps it.
    if (text.size() > kLongestNumber) text = QString::number(value, 'E', precision);
    if (separator != u'.') {
        const qsizetype point = text.indexOf(u'.');
        // Only the first point is replaced, the only one the text holds; with ',' the text "3.25"
        // becomes "3,25".
        if (point >= 0) text[point] = separator;
    }
    return text;
}

QString ProgramOfOpenCommand(const QString& command, const QString& programFile) {
    // An empty programFile skips the search, since an empty pattern would always match.
    const qsizetype at = programFile.isEmpty() ? -1 : command.lastIndexOf(programFile, -1, Qt::CaseInsensitive);
    if (at >= 0) {
        QString program = command.left(at + programFile.size());
        const qsizetype quote = program.indexOf(u'"');
        // For "\"Office\\EXCEL.EXE\" /e" the text is cut after EXCEL.EXE, and everything up to and
        // including the opening quote is dropped, leaving Office\EXCEL.EXE.
        return quote >= 0 ? program.mid(quote + 1) : program;
    }
    const QString t = command.trimmed();
    // Unquoted: the text up to the first space.
    if (!t.startsWith(u'"')) return t.section(u' ', 0, 0);
    const qsizetype close = t.indexOf(u'"', 1);
    // A quote that is never closed leaves everything after the opening quote.
    return close < 0 ? t.mid(1) : t.mid(1, close - 1);
}

TCustomExcel::TCustomExcel(TComponent* owner) : TComponent(owner) {
    FDdeClientConv = new TDdeClientConv(this);
    // In manual mode the link opens only on the OpenLink calls in Connect and SelectSystem.
    FDdeClientConv->SetConnectMode(ddeManual);
    FDdeClientConv->OnOpen = [this](TObject* s) { ConvOpen(s); };
    FDdeClientConv->OnClose = [this](TObject* s) { ConvClose(s); };
    FDdeClientItem = new TDdeClientItem(this);
    FDdeClientItem->SetDdeConv(FDdeClientConv);
    SetExeName(QStringLiteral("Excel"));
}

TCustomExcel::~TCustomExcel() {
    // The conversation goes with its owner; this component no longer hears it.
    FDdeClientConv->OnOpen = nullptr;
    FDdeClientConv->OnClose = nullptr;
}

void TCustomExcel::ConvOpen(TObject*) {
    FConnected = true;
    if (OnOpen) OnOpen(this);
}

void TCustomExcel::ConvClose(TObject*) {
    FConnected = false;
    if (OnClose) OnClose(this);
}

void TCustomExcel::SetExeName(const QString& name) {
    // Any conversation with the former program ends before the name changes.
    FDdeClientConv->CloseLink();
    // A program of this desktop has no extension to drop; only the ".exe" of a typed name goes.
    FExeName = name;
    // The suffix test guarantees the name ends in ".exe", so chopping four characters turns
    // "Excel.exe" into "Excel", while "Excel" is kept as it is.
    if (QFileInfo(name).suffix().compare(u"exe", Qt::CaseInsensitive) == 0) FExeName.chop(4);
    FDdeClientConv->SetServiceApplication(FExeName);
}

void TCustomExcel::SetFilterReturnedData(bool on) {
    FFilterReturnedData = on;
    FDdeClientConv->SetFilterChars(on);
}

void TCustomExcel::SelectSystem() {
    // Already on System: the link is not reset on every Exec.
    if (FDdeClientConv->DdeTopic() == kTopic) return;
    // The connected flag stays as it is while the link changes topic.
    const TNotifyEvent onOpen = FDdeClientConv->OnOpen, onClose = FDdeClientConv->OnClose;
    FDdeClientConv->OnOpen = nullptr;
    FDdeClientConv->OnClose = nullptr;
    FDdeClientConv->SetLink(kService, kTopic);
    // SetLink may drop an open link, so it is reopened when the component was connected.
    if (FConnected) FDdeClientConv->OpenLink();
    FDdeClientConv->OnOpen = onOpen;
    FDdeClientConv->OnClose = onClose;
}

void TCustomExcel::Connect() {
    if (FConnected) return;
    FDdeClientConv->SetLink(kService, kTopic);
    // The first try reaches a program that is already running; only if it fails is the program
    // looked up and a second, final try made.
    if (FDdeClientConv->OpenLink()) return;
    LocateExcel();
    if (!FDdeClientConv->OpenLink()) throw ExcelError(QStringLiteral("Excel could not be launched"));
}

void TCustomExcel::Disconnect() {
    if (FConnected) FDdeClientConv->CloseLink();
}

void TCustomExcel::Exec(const QString& macro) {
    SelectSystem();
    // With the default of 128, every 128th macro waits for Ready before it is sent, and the
    // counter restarts. A negative count never triggers this wait.
    ++FBurstCounter;
    if (FBurstCounter == FBurstCount && FBurstCount >= 0) {
        WaitReady();
        FBurstCounter = 0;
    }
    // If the macro is refused, the code waits for Ready and retries once with the second argument
    // true; a second refusal throws.
    if (FDdeClientConv->ExecuteMacro(macro, false)) return;
    WaitReady();
    if (!FDdeClientConv->ExecuteMacro(macro, true))
        throw ExcelError(u'"' + macro + QStringLiteral("\" not accepted by Excel"));
}

void TCustomExcel::WaitReady() {
    if (OnBeginWait) OnBeginWait(this);
    const quint32 start = GetTickCount();
    // OnEndWait follows OnBeginWait on every exit: the catch fires it before rethrowing.
    try {
        for (;;) {
            // Status is requested only when WaitStat is false, after pending messages are
            // processed.
            if (!FDdeClientConv->WaitStat()) {
                Application->ProcessMessages();
                SelectSystem();
                if (Request(QStringLiteral("Status")) == u"Ready") break;
            }
            if (!FDdeClientConv->Connected()) throw ExcelError(QStringLiteral("The link to Excel is closed"));
            // The unsigned subtraction stays correct when the tick count wraps around.
            if (GetTickCount() - start >= kWaitLimitMs)
                throw ExcelError(QStringLiteral("Excel did not become ready within %1 seconds").arg(kWaitLimitMs / 1000));
            Application->HandleMessage();
            if (OnWaiting) OnWaiting(this);
        }
    } catch (...) {
        if (OnEndWait) OnEndWait(this);
        throw;
    }
    if (OnEndWait) OnEndWait(this);
}

QString TCustomExcel::Request(const QString& item) {
    SelectSystem();
    const std::optional<QByteArray> data = FDdeClientConv->RequestData(item);
    // A missing reply becomes a fixed text that never equals "Ready", so WaitReady keeps polling.
    return data ? QString::fromUtf8(*data) : QStringLiteral("*** Excel - No Reply ***");
}

void TCustomExcel::PutFormula(int row, int col, const QString& formula) {
    if (row >= 1 && col > 0) {
        // One pass of arg: a '%' in the formula is never taken for a place of its own.
        Exec(QStringLiteral("[FORMULA(%1, \"R%2C%3\")]").arg(formula, QString::number(row), QString::number(col)));
        return;
    }
    // A row below 1 or a column of 0 or less writes into the active cell, which then moves by
    // FMoveActiveCell, down by default.
    Exec(QStringLiteral("[FORMULA(") + formula + QStringLiteral(")]"));
    switch (FMoveActiveCell) {
    case dirUp: Exec(QStringLiteral("[SELECT(\"R[-1]C\")]")); break;
    case dirDown: Exec(QStringLiteral("[SELECT(\"R[1]C\")]")); break;
    case dirLeft: Exec(QStringLiteral("[SELECT(\"RC[-1]\")]")); break;
    case dirRight: Exec(QStringLiteral("[SELECT(\"RC[1]\")]")); break;
    case dirNone: break;
    }
}

void TCustomExcel::PutStrAt(int row, int col, const QString& text) {
    // A quote in the text is doubled: the text can neither end the macro early nor add to it.
    PutFormula(row, col, QuotedStr(text, u'"'));
}

void TCustomExcel::PutExtAt(int row, int col, double value) {
    PutFormula(row, col, ExcelNumberText(value, FDecimals, FDecimalSeparator));
}

void TCustomExcel::NewSheet() {
    // While the sheet is filled, the program is minimized and A1 reads "Table not ready"; EndSheet
    // clears A1 and restores the window.
    Exec(QStringLiteral("[APP.MINIMIZE()]"));
    Exec(QStringLiteral("[NEW(1)]"));
    PutStrAt(1, 1, QStringLiteral("Table not ready"));
}

void TCustomExcel::EndSheet() {
    PutStrAt(1, 1, QString());
    Exec(QStringLiteral("[APP.RESTORE()]"));
}

void TCustomExcel::LocateExcel() {
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    QString command;
    try {
        // The default value of ".xls" names the document class, whose shell\Open\command default
        // holds the command line. Any failed step returns and leaves ExeName unchanged.
        if (!reg.OpenKeyReadOnly(FExeExt)) return;
        const QString documentClass = reg.ReadString(QString());
        if (documentClass.isEmpty() ||
            !reg.OpenKeyReadOnly(QStringLiteral("\\") + documentClass + QStringLiteral("\\shell\\Open\\command")))
            return;
        command = reg.ReadString(QString());
    } catch (const ERegistryException&) {
        return;  // a value of another type names no program
    }
    const QString program = ProgramOfOpenCommand(command, FExeFile);
    SetExeName(program);
    // A program that is not an existing file leaves ExeName empty.
    if (!QFileInfo(program).isFile()) SetExeName(QString());
}
