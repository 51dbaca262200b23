// A grid cell whose ControlType line names a rich-text control: the cell shows the plain text,
// and F2 or a double click opens the control's editor on the cell's record.

#include "dataaware/daclient.h"
#include "dataaware/dadatsrc.h"
#include "dataaware/dadbgrid.h"
#include "richedit/dariched.h"
#include "tests/platform/ui/uitestutil.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Checks that a memo field named in the data set's ControlType, together with a rich-edit control
// on the form whose name matches the entry, becomes a rich cell in the grid. The fixture builds a
// two-record table: the first holds RTF and the second plain text. It adds the ControlType entry
// before the grid gets its data source. It then installs an editor hook that records the field
// value each time the editor opens. The tests read cell text through the grid's protected
// display-text method, and they drive F2 and mouse messages against the Nota column.
const QString kRich = QStringLiteral("{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\b Vão\\b0  livre\\par}");

struct RichCellFixture : ::testing::Test {
    std::unique_ptr<TForm> form;
    std::unique_ptr<TdaClientDataSet> table = std::make_unique<TdaClientDataSet>();
    TdaDBGrid* grid = nullptr;
    TdaDBRichEdit* rich = nullptr;
    // The hook in SetUp fills this list, adding "?" when the caller is not a TdaDBRichEdit or has
    // no field.
    QStringList opened;  // the record's text each time the editor opened

    void SetUp() override {
        table->FieldDefs().Add("Laje", TFieldType::ftString, 6);
        table->FieldDefs().Add("Nota", TFieldType::ftMemo);
        table->CreateDataSet();
        table->AppendRecord({"L1", kRich});
        table->AppendRecord({"L2", "só texto"});
        // The entry pairs the Nota field with the name RichNota given to the control below; an
        // entry that names no control on the form leaves a plain memo cell, as the first test
        // shows.
        table->ControlType()->Add("Nota;RichEdit;RichNota");
        table->First();
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 500, 300);
        rich = new TdaDBRichEdit(form.get());
        rich->SetName("RichNota");
        rich->SetParent(form.get());
        auto* source = new TdaDataSource(form.get());
        source->SetDataSet(table.get());
        grid = new TdaDBGrid(form.get());
        grid->SetParent(form.get());
        grid->SetBounds(0, 0, 480, 200);
        grid->SetDataSource(source);
        // The lambda captures this, so TearDown clears the hooks before the fixture goes away.
        daRichEditHooks().Editor = [this](TdaCustomRichEdit* caller) {
            auto* db = dynamic_cast<TdaDBRichEdit*>(caller);
            opened << (db && db->Field() ? db->Field()->AsString() : QStringLiteral("?"));
            return true;
        };
        form->Show();
        grid->SetFocus();
        // Index 1 is the Nota column (Laje is 0), so keys sent by the tests land on the rich cell.
        grid->SetSelectedIndex(1);
        Application->ProcessMessages();
    }
    void TearDown() override {
        daRichEditHooks() = {};
        form.reset();
        Application->ProcessMessages();
    }
    // Probe only forms a pointer to the protected GetFieldDisplayText. Because that member is
    // declared in TdaDBGrid, the pointer applies to grid itself.
    QString CellText(int dataCol) {
        struct Probe : TdaDBGrid {
            static auto DisplayText() { return &Probe::GetFieldDisplayText; }
        };
        QString text;
        (grid->*Probe::DisplayText())(dataCol, text);
        return text;
    }
};

}  // namespace

TEST_F(RichCellFixture, TheCellShowsThePlainTextAndItsControlWaitsHiddenOnTheField) {
    // Control words and the font table drop out; in "\b0  livre" the first space ends the control
    // word, leaving one space.
    EXPECT_EQ(CellText(1), QStringLiteral("Vão livre"));
    table->Next();
    EXPECT_EQ(CellText(1), QStringLiteral("só texto"));
    // The named control is hidden, moved under the grid and bound to the grid's own source and
    // field.
    EXPECT_FALSE(rich->Visible());
    EXPECT_EQ(rich->Parent(), grid);
    EXPECT_EQ(rich->DataField(), QStringLiteral("Nota"));
    EXPECT_EQ(rich->DataSource(), grid->DataSource());
    // Without a control of that name the cell is a plain memo cell again.
    table->ControlType()->Clear();
    table->ControlType()->Add("Nota;RichEdit;Nothing");
    grid->ApplySettings();
    // ApplySettings rereads ControlType; with no control called Nothing the cell falls back to the
    // memo placeholder.
    EXPECT_EQ(CellText(1), QStringLiteral("(Memo)"));
}

TEST_F(RichCellFixture, F2AndADoubleClickOpenTheControlsEditorOnTheRecord) {
    // On the first record the hook receives the stored RTF, not the displayed plain text.
    TypeKey(VK_F2);
    EXPECT_EQ(opened, QStringList{kRich});
    TypeKey(VK_DOWN);
    const TRect cell = grid->CellRect(grid->Col(), grid->Row());
    // Click, double click and button up make up the message sequence of a real double click on the
    // current cell.
    ClickOn(form.get(), cell.Left + 3, cell.Top + 3);
    MouseOn(form.get(), WM_LBUTTONDBLCLK, cell.Left + 3, cell.Top + 3, MK_LBUTTON);
    MouseOn(form.get(), WM_LBUTTONUP, cell.Left + 3, cell.Top + 3);
    EXPECT_EQ(opened, (QStringList{kRich, QStringLiteral("só texto")}));
    // Another column's F2 is the grid's own.
    grid->SetSelectedIndex(0);
    // Column 0 is Laje, so F2 does not reach the hook and the count stays at two.
    TypeKey(VK_F2);
    EXPECT_EQ(opened.size(), 2);
}
