#pragma once
// A data grid of the library over ten slabs, on a form with another control to leave it for.

#include "tests/platform/ui/uitestutil.h"
#include "dataaware/daclient.h"
#include "dataaware/dadatsrc.h"
#include "dataaware/dadbigrd.h"
#include "platform/rtl/formatsettings.h"
#include "platform/ui/dialogs/dialogs.h"

#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

inline bool Dark(QRgb c) { return qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100; }

// Runs of rows of the cell's inside that hold dark (text) pixels: [first, last] pairs.
inline std::vector<std::pair<int, int>> InkBands(const QImage& image, const TRect& cell) {
    std::vector<std::pair<int, int>> bands;
    for (int y = cell.Top + 1; y < cell.Bottom - 1; ++y) {
        bool ink = false;
        for (int x = cell.Left + 1; x < cell.Right - 1 && !ink; ++x) ink = Dark(image.pixel(x, y));
        if (!ink) continue;
        if (!bands.empty() && bands.back().second == y - 1) bands.back().second = y;
        else bands.push_back({y, y});
    }
    return bands;
}

// Grid columns after the indicator.
constexpr int PisoCol = 1, LajeCol = 2, VaoCol = 3, SemiCol = 4;

// Slabs "1"/"L1"/1.5/True ... "10"/"L10"/15/False (Semi true on odd rows); five rows in view.
struct DaGridFixture : ::testing::Test {
    std::unique_ptr<TdaClientDataSet> table;
    std::unique_ptr<TForm> form;
    TdaDataSource* source = nullptr;
    TdaCustomDBGrid* grid = nullptr;
    TProbeWin* other = nullptr;
    TEventLog otherLog;
    TRecordingExceptionBox box;
    TFakeDialogs dialogs;
    TFormatSettings savedSettings = FormatSettings();

    void SetUp() override {
        Application->SetExceptionBox(&box);
        SetDialogService(&dialogs);
        table = std::make_unique<TdaClientDataSet>();
        table->FieldDefs().Add("Piso", TFieldType::ftString, 4);
        table->FieldDefs().Add("Laje", TFieldType::ftString, 6);
        table->FieldDefs().Add("Vao", TFieldType::ftFloat);
        table->FieldDefs().Add("Semi", TFieldType::ftBoolean);
        table->CreateDataSet();
        for (int i = 1; i <= 10; ++i)
            table->AppendRecord({QString::number(i), QStringLiteral("L%1").arg(i), i * 1.5, i % 2 == 1});
        table->FieldByName("Vao")->SetDisplayLabel("Vão~(m)");
        table->ControlType()->Add("Semi;CheckBox;True;False");
        table->First();

        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 500, 300);
        form->Font()->SetName("DejaVu Sans");
        form->Font()->SetHeight(-11);
        source = new TdaDataSource(form.get());
        source->SetDataSet(table.get());
        grid = MakeGrid(form.get());
        grid->SetParent(form.get());
        grid->SetBorderStyle(bsNone);
        grid->SetBounds(0, 0, 400, 100);
        grid->SetDataSource(source);
        // Exactly five data rows under the title row.
        grid->SetHeight(grid->RowHeights(0) + 1 + 5 * (grid->DefaultRowHeight() + 1));
        other = new TProbeWin(form.get(), form.get(), "Other", otherLog, 450);
        form->Show();
        grid->SetFocus();
        Application->ProcessMessages();
    }
    virtual TdaCustomDBGrid* MakeGrid(TComponent* owner) { return new TdaCustomDBGrid(owner); }
    void TearDown() override {
        form.reset();
        table.reset();
        Application->ProcessMessages();
        SetDialogService(nullptr);
        Application->SetExceptionBox(nullptr);
        FormatSettings() = savedSettings;
    }
    static void Key(unsigned short vk, TShiftState shift = 0, QChar ch = QChar()) { TypeKeyWith(vk, shift, ch); }
    // Each character with the key a keyboard sends for it: letters and digits their own, the
    // punctuation the keyboard's (0xBC comma, 0xBE full stop), never a key such as Delete.
    static void Type(const QString& text) {
        for (QChar c : text) {
            unsigned short vk = c.toUpper().unicode();
            if (c == u'.') vk = 0xBE;
            else if (c == u',') vk = 0xBC;
            else if (c == u'-') vk = 0xBD;
            TypeKey(vk, c);
        }
    }
    QString Laje() const { return table->FieldByName("Laje")->AsString(); }
    double Vao() const { return table->FieldByName("Vao")->AsFloat(); }
    bool EditorShown() const { return grid->InplaceEditor() && grid->InplaceEditor()->Visible(); }
    QString EditorText() const { return grid->InplaceEditor() ? grid->InplaceEditor()->Text() : QString(); }
};
