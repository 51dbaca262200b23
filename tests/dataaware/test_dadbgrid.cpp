#include "dagrid_test.h"

#include "dataaware/dadbgrid.h"
#include "platform/ui/edit.h"

namespace {

using DS = TDataSetState;

struct DaDBGridFixture : DaGridFixture {
    TdaCustomDBGrid* MakeGrid(TComponent* owner) override { return new TdaDBGrid(owner); }
    TdaDBGrid* db() const { return static_cast<TdaDBGrid*>(grid); }
    void Click(int col, int row, bool twice = false) {
        const TRect r = grid->CellRect(col, row);
        ClickOn(form.get(), r.Left + 3, r.Top + 3);
        if (twice) {
            MouseOn(form.get(), WM_LBUTTONDBLCLK, r.Left + 3, r.Top + 3, MK_LBUTTON);
            MouseOn(form.get(), WM_LBUTTONUP, r.Left + 3, r.Top + 3);
        }
    }
};

}  // namespace

TEST_F(DaDBGridFixture, SpaceAndClicksToggleACheckBoxCellByItsExactTexts) {
    table->ControlType()->Add("Laje;CheckBox;l1;x");
    db()->ApplySettings();
    struct Case {
        const char* name;
        int recNo, dataCol;
        std::function<void()> act;
        QString field, stored;
    } cases[] = {
        {"space on True stores False", 1, 3, [] { Key(VK_SPACE, 0, u' '); }, "Semi", "False"},
        {"space on False stores True", 2, 3, [] { Key(VK_SPACE, 0, u' '); }, "Semi", "True"},
        // "L1" is drawn checked (case ignored) but is not the checked text itself.
        {"space on a text in other case stores the checked text", 1, 1, [] { Key(VK_SPACE, 0, u' '); }, "Laje", "l1"},
        {"a single click does not toggle", 3, 3, [&] { Click(SemiCol, grid->Row()); }, "Semi", "True"},
        {"a double click does", 3, 3, [&] { Click(SemiCol, grid->Row(), true); }, "Semi", "False"},
        {"with ecoCheckboxSingleClick one click does",
         4, 3,
         [&] {
             db()->SetEditControlOptions(ecoSearchOwnerForm | ecoCheckboxSingleClick);
             Click(SemiCol, grid->Row());
         },
         "Semi", "True"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table->SetRecNo(c.recNo);
        grid->SetSelectedIndex(c.dataCol);
        c.act();
        EXPECT_EQ(table->FieldByName(c.field)->DisplayText(), c.stored);
        EXPECT_FALSE(EditorShown());
        if (table->State() != DS::dsBrowse) table->Post();
    }
}

TEST_F(DaDBGridFixture, AControlNamedInAControlTypeLineEditsItsCell) {
    auto* edit = new TEdit(form.get());
    edit->SetName("EdLaje");
    edit->SetParent(form.get());
    edit->SetVisible(false);
    // Set after the dataset is open, as forms built in code do.
    table->ControlType()->Add("Laje;CustomEdit;EdLaje");
    table->ControlType()->Add("Piso;Combo;NoSuchControl");
    db()->ApplySettings();
    EXPECT_EQ(edit->Parent(), grid);
    EXPECT_EQ(edit->BorderStyle(), bsNone);
    EXPECT_FALSE(edit->Ctl3D());

    table->SetRecNo(2);
    Key(VK_TAB, 0, u'\t');  // into Laje
    ASSERT_TRUE(edit->Visible());
    EXPECT_EQ(edit->BoundsRect(), grid->CellRect(LajeCol, grid->Row()));
    EXPECT_EQ(edit->Text(), "L2");
    EXPECT_EQ(db()->CustomControl(), edit);
    EXPECT_FALSE(EditorShown());
    Type("2");
    EXPECT_EQ(edit->Text(), "2");
    EXPECT_EQ(GetFocus(), edit);

    grid->SetFocus();
    Key(VK_TAB, 0, u'\t');  // out of it: hidden again
    EXPECT_FALSE(edit->Visible());
    // A line naming no control leaves a plain cell.
    grid->SetSelectedIndex(0);
    Type("7");
    EXPECT_TRUE(EditorShown());
    EXPECT_EQ(EditorText(), "7");
}

TEST_F(DaDBGridFixture, OnlyTheLibrarysDataSetsAndSourcesCarrySettings) {
    auto plain = std::make_unique<TClientDataSet>();
    plain->FieldDefs().Add("A", TFieldType::ftString, 4);
    plain->CreateDataSet();
    auto* source2 = new TDataSource(form.get());
    source2->SetDataSet(plain.get());
    grid->SetDataSource(source2);
    EXPECT_EQ(grid->DataSource(), nullptr);
    ASSERT_EQ(dialogs.Calls.size(), 1u);
    EXPECT_EQ(dialogs.Calls[0].Text,
              "daGrid must use descendent of TdaTable, TdaQuery, TdaQBE, TdaStoredProc, TdaClientDataSet.");
    EXPECT_EQ(dialogs.Calls[0].Type, mtInformation);

    // The library's dataset through a plain source: no control is laid over a cell.
    auto* edit = new TEdit(form.get());
    edit->SetName("EdLaje");
    edit->SetParent(form.get());
    table->ControlType()->Add("Laje;CustomEdit;EdLaje");
    auto* source3 = new TDataSource(form.get());
    source3->SetDataSet(table.get());
    grid->SetDataSource(source3);
    EXPECT_EQ(edit->Parent(), form.get());
}

TEST_F(DaDBGridFixture, MemoCellsShowTheirMarkOrTextAndOpenTheMemoWindow) {
    auto memoTable = std::make_unique<TdaClientDataSet>();
    memoTable->FieldDefs().Add("Nota", TFieldType::ftMemo);
    memoTable->CreateDataSet();
    memoTable->AppendRecord({"texto longo"});
    memoTable->FieldByName("Nota")->SetDisplayLabel("Nota~geral");
    source->SetDataSet(memoTable.get());
    QString shown;
    TdaMemoAttributes attributes = 0;
    const TdaMemoDialogFunc previous = daSetGridMemoDialog([&](TdaDBGrid*, TdaMemoRequest& request) {
        shown = request.Caption;
        attributes = request.Attributes;
        return true;
    });
    bool cancelled = true;
    db()->OnMemoClose = [&](TObject*, bool c) { cancelled = c; };
    QString text;
    struct Probe : TdaDBGrid {
        using TdaDBGrid::GetFieldDisplayText;
    };
    static_cast<Probe*>(db())->GetFieldDisplayText(0, text);
    EXPECT_EQ(text, "(Memo)");
    db()->SetMemoAttributes(db()->MemoAttributes() | mGridShow);
    static_cast<Probe*>(db())->GetFieldDisplayText(0, text);
    EXPECT_EQ(text, "texto longo");

    Key(VK_F2);
    EXPECT_EQ(shown, "Nota geral");
    EXPECT_FALSE(cancelled);
    EXPECT_FALSE(attributes & mViewOnly);
    grid->SetReadOnly(true);
    Key(VK_F2);
    EXPECT_TRUE(attributes & mViewOnly);
    daSetGridMemoDialog(previous);
    source->SetDataSet(table.get());
}

TEST_F(DaDBGridFixture, SelectedRecordsFollowTheEventAndLightTheirRows) {
    grid->SetOptions(grid->Options() | dgMultiSelect);
    bool accept = true;
    db()->OnMultiSelectRecord = [&](TObject*, bool, bool& a) { a = accept; };
    table->SetRecNo(2);
    db()->SelectRecord();
    table->SetRecNo(4);
    accept = false;
    db()->SelectRecord();
    EXPECT_FALSE(db()->IsSelected());
    EXPECT_EQ(db()->SelectedCount(), 1);
    table->SetRecNo(2);
    EXPECT_TRUE(db()->IsSelected());
    // The highlight follows the selection, not the current cell.
    table->SetRecNo(1);
    const QImage image = form->RenderToImage();
    EXPECT_EQ(image.pixel(grid->CellRect(LajeCol, 2).Right - 3, grid->CellRect(LajeCol, 2).Top + 4),
              ColorToQColor(clHighlight).rgb());
    EXPECT_NE(image.pixel(grid->CellRect(LajeCol, 1).Right - 3, grid->CellRect(LajeCol, 1).Top + 4),
              ColorToQColor(clHighlight).rgb());
    accept = true;
    db()->UnselectAll();
    EXPECT_EQ(db()->SelectedCount(), 0);
}

TEST_F(DaDBGridFixture, FixedColumnsStayAtTheLeftAndTakeNoTab) {
    db()->SetFixedCols(1);
    EXPECT_EQ(static_cast<TCustomGrid*>(grid)->FixedCols(), 2);
    EXPECT_FALSE(grid->TabStops(PisoCol));
    EXPECT_EQ(grid->SelectedIndex(), 1);
    db()->SetFixedCols(-1);
    EXPECT_EQ(db()->FixedCols(), 1);
    ASSERT_EQ(dialogs.Calls.size(), 1u);
    EXPECT_EQ(dialogs.Calls[0].Text, "Invalid value for FixedCols");
    EXPECT_EQ(dialogs.Calls[0].Type, mtWarning);
}
