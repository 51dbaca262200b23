#pragma once
// The spreadsheet link: a component that drives the spreadsheet program through a
// conversation on service "Excel", topic "System". It opens the conversation (starting the
// program when needed), sends macros, writes texts and numbers into cells, and waits until
// the spreadsheet reports that it is ready, at most kWaitLimitMs at a time.

#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"
#include "platform/sys/dde.h"

RTL_DECLARE_EXCEPTION(ExcelError, Exception)

enum class TCellDir { dirNone, dirUp, dirDown, dirLeft, dirRight };
using enum TCellDir;

class TCustomExcel : public TComponent {
    RTL_CLASS(TCustomExcel, TComponent)
public:
    // How long a wait for "Ready" may last before it gives up.
    static constexpr quint32 kWaitLimitMs = 10000;

    explicit TCustomExcel(TComponent* owner = nullptr);
    ~TCustomExcel() override;

    void Connect();
    void Disconnect();
    bool Connected() const { return FConnected; }
    void Exec(const QString& macro);
    void WaitUntilReady() { WaitReady(); }
    QString Request(const QString& item);
    // Row 0 or column 0: the active cell, which then moves by MoveActiveCell.
    void PutStrAt(int row, int col, const QString& text);
    void PutExtAt(int row, int col, double value);
    void NewSheet();
    void EndSheet();
    // Sets ExeName from the program the desktop opens ".xls" files with.
    virtual void LocateExcel();

    QString ExeName() const { return FExeName; }
    // Closes the conversation; the name is kept without an ".exe" extension.
    void SetExeName(const QString& name);
    int BurstCount() const { return FBurstCount; }
    void SetBurstCount(int count) { FBurstCount = count; }
    // Decimals PutExtAt writes; 0 writes the value in full.
    quint16 Decimals() const { return FDecimals; }
    void SetDecimals(quint16 decimals) { FDecimals = decimals; }
    bool FilterReturnedData() const { return FFilterReturnedData; }
    void SetFilterReturnedData(bool on);
    bool StripCRLF() const { return FStripCRLF; }
    void SetStripCRLF(bool on) { FStripCRLF = on; }

    TDdeClientConv* Conversation() const { return FDdeClientConv; }

    TNotifyEvent OnClose, OnOpen, OnBeginWait, OnEndWait, OnWaiting;

protected:
    void WaitReady();
    void PutFormula(int row, int col, const QString& formula);

    TCellDir FMoveActiveCell = dirDown;
    QChar FDecimalSeparator = u'.';

private:
    void SelectSystem();
    void ConvOpen(TObject* Sender);
    void ConvClose(TObject* Sender);

    TDdeClientConv* FDdeClientConv = nullptr;
    TDdeClientItem* FDdeClientItem = nullptr;
    QString FExeExt = QStringLiteral(".xls");
    QString FExeFile = QStringLiteral("EXCEL.EXE");
    QString FExeName;
    bool FConnected = false;
    int FBurstCount = 128;
    int FBurstCounter = 0;
    quint16 FDecimals = 0;
    bool FFilterReturnedData = false;
    bool FStripCRLF = false;
};

class TExcel : public TCustomExcel {
    RTL_CLASS(TExcel, TCustomExcel)
public:
    using TCustomExcel::TCustomExcel;
    TCellDir MoveActiveCell() const { return FMoveActiveCell; }
    void SetMoveActiveCell(TCellDir dir) { FMoveActiveCell = dir; }
    QChar DecimalSeparator() const { return FDecimalSeparator; }
    void SetDecimalSeparator(QChar c) { FDecimalSeparator = c; }
};

class TAdvExcel : public TExcel {
    RTL_CLASS(TAdvExcel, TExcel)
public:
    using TExcel::TExcel;
};

// The text of a number as PutExtAt writes it: fixed notation with the given decimals (0: in
// full, as few digits as give the same number back), at most 30 characters (a value whose
// fixed text is longer goes in exponent notation), the separator in place of the point.
QString ExcelNumberText(double value, quint16 decimals, QChar separator);
// The open command's program: after the last occurrence of programFile when it has one
// (letter case ignored), else its first word; without quotes, letter case kept.
QString ProgramOfOpenCommand(const QString& command, const QString& programFile);
