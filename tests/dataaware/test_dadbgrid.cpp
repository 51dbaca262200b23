/*
 * Tests the data-aware grid TdaDBGrid on the shared DaGridFixture. It covers check-box cells
 * toggled by Space and clicks, and controls named in the dataset's ControlType lines being laid
 * over cells and looked up by name. It also covers memo cells, multi-selection with plain, Shift
 * and Ctrl clicks, and fixed data columns. The fixture's helpers send mouse messages a few pixels
 * inside a cell and read rows through the grid's data link. Each helper puts the active record or
 * bookmark back, so it leaves the current record where it found it. Tests that swap the source's
 * dataset set table back at the end, and dialogs and box collect what would have been shown.
 */
#include "dagrid_test.h"

#include "dataaware/dadbgrid.h"
#include "platform/ui/stdctrls/edit.h"

namespace {

using DS = TDataSetState;

// Builds the base fixture's grid as a TdaDBGrid, so db() can cast grid back down to it.
struct DaDBGridFixture : DaGridFixture {
    TdaCustomDBGrid* MakeGrid(TComponent* owner) override { return new TdaDBGrid(owner); }
    TdaDBGrid* db() const { return static_cast<TdaDBGrid*>(grid); }
    // Clicks 3 pixels inside the cell's top-left corner. With twice, a WM_LBUTTONDBLCLK and its
    // button-up follow at the same point, as a second press sends them.
    void Click(int col, int row, bool twice = false) {
        const TRect r = grid->CellRect(col, row);
        ClickOn(form.get(), r.Left + 3, r.Top + 3);
        if (twice) {
            MouseOn(form.get(), WM_LBUTTONDBLCLK, r.Left + 3, r.Top + 3, MK_LBUTTON);
            MouseOn(form.get(), WM_LBUTTONUP, r.Left + 3, r.Top + 3);
        }
    }
    // The record number shown on a data row (0 the top one), the current record kept.
    int RecNoOnRow(int dataRow) const {
        // Moves the link's active record to that buffer row so table->RecNo reads the record drawn
        // there, then restores it; left moved, the grid's current record would change.
        TDataLink* link = grid->DataLink();
        const int saved = link->ActiveRecord();
        link->SetActiveRecord(dataRow);
        const int recNo = table->RecNo();
        link->SetActiveRecord(saved);
        return recNo;
    }
    // Clicks the Laje cell of a record in view, with MK_SHIFT or MK_CONTROL held; the grid row
    // clicked.
    int ClickRecord(int recNo, intptr_t keys = 0) {
        int row = 0;
        while (row < grid->DataLink()->RecordCount() && RecNoOnRow(row) != recNo) ++row;
        EXPECT_LT(row, grid->DataLink()->RecordCount()) << "record " << recNo << " is not in view";
        // Data rows start below the title row, so the grid row is the buffer row plus TitleOffset.
        row += grid->TitleOffset();
        const TRect r = grid->CellRect(LajeCol, row);
        // The held keys go with MK_LBUTTON on the press and alone on the release.
        MouseOn(form.get(), WM_LBUTTONDOWN, r.Left + 3, r.Top + 3, MK_LBUTTON | keys);
        MouseOn(form.get(), WM_LBUTTONUP, r.Left + 3, r.Top + 3, keys);
        return row;
    }
    // Walks every record from First to Eof and joins the RecNo of those IsSelected reports, e.g.
    // "2,3,4". It returns an empty string when none is selected, and the bookmark puts the current
    // record back.
    QString SelectedRecNos() {
        QStringList numbers;
        const TBookmark saved = table->GetBookmark();
        for (table->First(); !table->Eof(); table->Next())
            if (db()->IsSelected()) numbers << QString::number(table->RecNo());
        table->GotoBookmark(saved);
        return numbers.join(u',');
    }
};

}  // namespace

TEST_F(DaDBGridFixture, SpaceAndClicksToggleACheckBoxCellByItsExactTexts) {
    // The line names the Laje field, the CheckBox kind and "l1", the text the cases below store as
    // checked.
    table->ControlType()->Add("Laje;CheckBox;l1;x");
    db()->ApplySettings();
    // Drawn checked whatever the letter case: "L1" is, "L2" is not.
    other->SetFocus();
    const QImage image = form->RenderToImage();
    // Counts dark pixels in a 4 by 4 square inside the drawn box of a grid row's Laje cell.
    auto ink = [&](int row) {
        const TRect cell = grid->CellRect(LajeCol, row);
        // Inside the box's sunken frame.
        const int l = (cell.Left + cell.Right - 10) / 2 + 3, t = (cell.Top + cell.Bottom - 10) / 2 + 3;
        int dark = 0;
        for (int y = t; y < t + 4; ++y)
            for (int x = l; x < l + 4; ++x) dark += Dark(image.pixel(x, y));
        return dark;
    };
    // Grid row 1 shows record 1 ("L1") and row 2 record 2 ("L2"), just below the title row.
    EXPECT_GT(ink(1), 0);
    EXPECT_EQ(ink(2), 0);
    grid->SetFocus();
    // recNo is made current and dataCol selected; act then acts there, and field must read stored
    // afterwards.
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
             // Set inside the last case, so the option only holds for that case's click.
             db()->SetEditControlOptions(ecoSearchOwnerForm | ecoCheckboxSingleClick);
             Click(SemiCol, grid->Row());
         },
         "Semi", "True"},
    };
    // The cases share one table and run in order. Record 3 holds True before the single click, so
    // the double click is what turns it to False.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table->SetRecNo(c.recNo);
        grid->SetSelectedIndex(c.dataCol);
        c.act();
        EXPECT_EQ(table->FieldByName(c.field)->DisplayText(), c.stored);
        // Toggling a check-box cell never brings up the in-place text editor.
        EXPECT_FALSE(EditorShown());
        // A toggle leaves the record in edit; posting it lets the next SetRecNo start from browse.
        if (table->State() != DS::dsBrowse) table->Post();
    }
}

TEST_F(DaDBGridFixture, AControlNamedInAControlTypeLineEditsItsCell) {
    // Hidden and owned by the form, so the ControlType line finds it by its name.
    auto* edit = new TEdit(form.get());
    edit->SetName("EdLaje");
    edit->SetParent(form.get());
    edit->SetVisible(false);
    // Set after the dataset is open, as forms built in code do.
    table->ControlType()->Add("Laje;CustomEdit;EdLaje");
    // No control of that name exists, so Piso keeps the grid's own editor.
    table->ControlType()->Add("Piso;Combo;NoSuchControl");
    db()->ApplySettings();
    // ApplySettings moves the control into the grid and drops its border and 3D look.
    EXPECT_EQ(edit->Parent(), grid);
    EXPECT_EQ(edit->BorderStyle(), bsNone);
    EXPECT_FALSE(edit->Ctl3D());

    table->SetRecNo(2);
    // From the first data column into Laje, the cell with a control.
    Key(VK_TAB, 0, u'\t');  // into Laje
    ASSERT_TRUE(edit->Visible());
    // The control covers the current cell exactly and shows the field's text.
    EXPECT_EQ(edit->BoundsRect(), grid->CellRect(LajeCol, grid->Row()));
    EXPECT_EQ(edit->Text(), "L2");
    EXPECT_EQ(db()->CustomControl(), edit);
    EXPECT_FALSE(EditorShown());
    // The typed key replaces the whole of "L2", and the keyboard stays with the control.
    Type("2");
    EXPECT_EQ(edit->Text(), "2");
    EXPECT_EQ(GetFocus(), edit);

    grid->SetFocus();
    // Leaving the cell hides the control again.
    Key(VK_TAB, 0, u'\t');  // out of it: hidden again
    EXPECT_FALSE(edit->Visible());
    // A line naming no control leaves a plain cell.
    grid->SetSelectedIndex(0);
    Type("7");
    EXPECT_TRUE(EditorShown());
    EXPECT_EQ(EditorText(), "7");
}

TEST_F(DaDBGridFixture, OnlyTheLibrarysDataSetsAndSourcesCarrySettings) {
    // A plain TClientDataSet, not one of the library's classes.
    auto plain = std::make_unique<TClientDataSet>();
    plain->FieldDefs().Add("A", TFieldType::ftString, 4);
    plain->CreateDataSet();
    auto* source2 = new TDataSource(form.get());
    source2->SetDataSet(plain.get());
    // The grid refuses the source, keeps no data source and tells the user with an information
    // dialog.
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
    auto lines = std::make_unique<TStringList>();
    // A Selected line for the Laje field, applied only through the library's own source.
    lines->Add("Laje\t9\tLaje");
    grid->SetSelected(lines.get());
    auto* source3 = new TDataSource(form.get());
    source3->SetDataSet(table.get());
    grid->SetDataSource(source3);
    EXPECT_EQ(edit->Parent(), form.get());
    // All four fields still show, and the edit stays on the form.
    EXPECT_EQ(grid->FieldCount(), 4);  // the Selected lines were not applied to the fields
    // Through the library's source they are.
    grid->SetDataSource(source);
    EXPECT_EQ(edit->Parent(), grid);
    EXPECT_EQ(grid->FieldCount(), 1);
}

TEST_F(DaDBGridFixture, MemoCellsShowTheirMarkOrTextAndOpenTheMemoWindow) {
    auto memoTable = std::make_unique<TdaClientDataSet>();
    memoTable->FieldDefs().Add("Nota", TFieldType::ftMemo);
    memoTable->CreateDataSet();
    memoTable->AppendRecord({"texto longo"});
    // The caption shows a space where the label has '~': "Nota geral" below.
    memoTable->FieldByName("Nota")->SetDisplayLabel("Nota~geral");
    source->SetDataSet(memoTable.get());
    QString shown;
    TdaMemoAttributes attributes = 0;
    // Replaces the memo dialog with one that records the caption and attributes and returns true;
    // the previous one is put back at the end.
    const TdaMemoDialogFunc previous = daSetGridMemoDialog([&](TdaDBGrid*, TdaMemoRequest& request) {
        shown = request.Caption;
        attributes = request.Attributes;
        return true;
    });
    bool cancelled = true;
    // Receives false here, since the dialog above returned true.
    db()->OnMemoClose = [&](TObject*, bool c) { cancelled = c; };
    QString text;
    // The protected hook, reached through a member pointer rather than a cast to a class the
    // grid is not.
    struct Probe : TdaDBGrid {
        static auto DisplayText() { return &Probe::GetFieldDisplayText; }
    };
    (db()->*Probe::DisplayText())(0, text);
    // Without mGridShow the cell shows a mark, not the memo's text.
    EXPECT_EQ(text, "(Memo)");
    db()->SetMemoAttributes(db()->MemoAttributes() | mGridShow);
    (db()->*Probe::DisplayText())(0, text);
    EXPECT_EQ(text, "texto longo");

    // F2 opens the memo window on the current cell.
    Key(VK_F2);
    EXPECT_EQ(shown, "Nota geral");
    EXPECT_FALSE(cancelled);
    EXPECT_FALSE(attributes & mViewOnly);
    // A read-only grid passes mViewOnly to the dialog.
    grid->SetReadOnly(true);
    Key(VK_F2);
    EXPECT_TRUE(attributes & mViewOnly);
    daSetGridMemoDialog(previous);
    source->SetDataSet(table.get());
}

TEST_F(DaDBGridFixture, SelectedRecordsFollowTheEventAndLightTheirRows) {
    grid->SetOptions(grid->Options() | dgMultiSelect);
    bool accept = true;
    // The handler's answer decides whether SelectRecord takes the current record.
    db()->OnMultiSelectRecord = [&](TObject*, bool, bool& a) { a = accept; };
    table->SetRecNo(2);
    db()->SelectRecord();
    table->SetRecNo(4);
    accept = false;
    // Refused, so record 4 stays out and only record 2 counts.
    db()->SelectRecord();
    EXPECT_FALSE(db()->IsSelected());
    EXPECT_EQ(db()->SelectedCount(), 1);
    table->SetRecNo(2);
    EXPECT_TRUE(db()->IsSelected());
    // The highlight follows the selection, not the current cell.
    table->SetRecNo(1);
    const QImage image = form->RenderToImage();
    // Grid row 2 shows selected record 2 in the highlight colour while record 1 is current. The
    // pixel is taken near the cell's right edge, 4 down from its top.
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
    // The grid's own fixed count is one more than the data columns asked for: 1 gives 2.
    EXPECT_EQ(static_cast<TCustomGrid*>(grid)->FixedCols(), 2);
    // The fixed Piso column takes no Tab stop, and the selection moves on to data column 1.
    EXPECT_FALSE(grid->TabStops(PisoCol));
    EXPECT_EQ(grid->SelectedIndex(), 1);
    // A negative count is refused with a warning, and the earlier value 1 is kept.
    db()->SetFixedCols(-1);
    EXPECT_EQ(db()->FixedCols(), 1);
    ASSERT_EQ(dialogs.Calls.size(), 1u);
    EXPECT_EQ(dialogs.Calls[0].Text, "Invalid value for FixedCols");
    EXPECT_EQ(dialogs.Calls[0].Type, mtWarning);
}

TEST_F(DaDBGridFixture, InTheDesignerFixedColumnsMustLeaveAColumnToScroll) {
    struct Probe : TdaDBGrid {
        static auto Designing() { return &Probe::SetDesigning; }
    };
    (db()->*Probe::Designing())(true, false);
    // In the designer a count that fixes all four data columns is refused, and the count falls to
    // 0, not to its previous value.
    db()->SetFixedCols(4);  // every data column
    EXPECT_EQ(db()->FixedCols(), 0);
    ASSERT_EQ(dialogs.Calls.size(), 1u);
    EXPECT_EQ(dialogs.Calls[0].Text, "Invalid value for FixedCols");
    EXPECT_EQ(dialogs.Calls[0].Type, mtWarning);
    // Three fixed columns leave one to scroll, so they are taken.
    db()->SetFixedCols(3);
    EXPECT_EQ(db()->FixedCols(), 3);
    (db()->*Probe::Designing())(false, false);
    // At run time the value is kept, and counts for nothing while it leaves no column to scroll.
    db()->SetFixedCols(4);
    EXPECT_EQ(db()->FixedCols(), 4);
    EXPECT_EQ(static_cast<TCustomGrid*>(grid)->FixedCols(), 1);
    EXPECT_EQ(dialogs.Calls.size(), 1u);
}

TEST_F(DaDBGridFixture, AShiftClickSelectsEveryRecordFromTheAnchor) {
    grid->SetOptions(grid->Options() | dgMultiSelect);
    int refused = 0;
    // Refuses only the selection of the record numbered refused; record numbers start at 1, so 0
    // refuses nothing.
    db()->OnMultiSelectRecord = [&](TObject*, bool selecting, bool& accept) {
        accept = !(selecting && table->RecNo() == refused);
    };
    const TdaMultiSelectOptions both = msoAutoUnselect | msoShiftSelect;
    // One click sequence ends in a Shift+click on recNo. For "downwards", a click on 2 sets the
    // anchor and Shift+click on 4 selects "2,3,4"; with 3 refused in the last case, it gives
    // "2,4,5".
    struct Case {
        const char* name;
        TdaMultiSelectOptions options;
        bool fromLast;  // else from the first record
        std::vector<std::pair<int, intptr_t>> clicks;  // record and keys held, before the last click
        unsigned short scrollKey;  // then, with Ctrl held when ctrlScroll
        bool ctrlScroll;
        int recNo;  // Shift+clicked
        int refused;
        const char* selected;
        int topRecNo;  // afterwards; the clicked record stays on the row clicked
    } cases[] = {
        // First, while the grid has never had an anchor.
        {"a plain click without msoAutoUnselect sets no anchor", msoShiftSelect, false, {{2, 0}}, 0, false, 4, 0,
         "4", 1},
        {"downwards", both, false, {{2, 0}}, 0, false, 4, 0, "2,3,4", 1},
        {"upwards", both, false, {{4, 0}}, 0, false, 2, 0, "2,3,4", 1},
        // Page Down shows records 3 to 7.
        {"from an anchor scrolled out above", both, false, {{2, 0}}, VK_NEXT, false, 5, 0, "2,3,4,5", 3},
        {"from an anchor scrolled out below", both, true, {{9, 0}}, VK_HOME, true, 3, 0, "3,4,5,6,7,8,9", 1},
        {"a ctrl+click moves the anchor", both, false, {{1, 0}, {5, MK_CONTROL}}, 0, false, 3, 0, "1,3,4,5", 1},
        {"without msoShiftSelect a shift+click toggles one record", msoAutoUnselect, false, {{2, 0}}, 0, false, 4, 0,
         "2,4", 1},
        {"a refused record stays out", both, false, {{2, 0}}, 0, false, 5, 3, "2,4,5", 1},
    };
    // Each case starts with nothing selected, on the first or last record, with its own options.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        refused = c.refused;
        db()->UnselectAll();
        if (c.fromLast) table->Last();
        else table->First();
        grid->SetMultiSelectOptions(c.options);
        for (const auto& [recNo, keys] : c.clicks) ClickRecord(recNo, keys);
        // The scroll moves the anchor's record out of view before the Shift+click.
        if (c.scrollKey) Key(c.scrollKey, c.ctrlScroll ? TShiftState(ssCtrl) : TShiftState(0));
        const int row = ClickRecord(c.recNo, MK_SHIFT);
        EXPECT_EQ(table->RecNo(), c.recNo);
        EXPECT_EQ(grid->Row(), row);
        // The clicked record is the current one and stays on the grid row that was clicked.
        EXPECT_EQ(grid->Row(), grid->TitleOffset() + grid->DataLink()->ActiveRecord());
        EXPECT_EQ(RecNoOnRow(0), c.topRecNo);
        EXPECT_EQ(SelectedRecNos(), c.selected);
    }
    // No message box came up in any case.
    EXPECT_TRUE(box.Shown.isEmpty()) << box.Shown.join(u'|').toStdString();
}

TEST_F(DaDBGridFixture, AltDownFocusesTheCellsControlAndHandsItTheKey) {
    // A plain edit that notes each key it hears, and whether Alt was down.
    struct TKeyEdit : TEdit {
        using TEdit::TEdit;
        QStringList Heard;
        void KeyDown(unsigned short& key, TShiftState shift) override {
            // GetKeyState is negative while Alt is down; VK_DOWN is 40, so an Alt+Down is heard as
            // "Alt+40".
            Heard << QStringLiteral("%1%2").arg(GetKeyState(VK_MENU) < 0 ? "Alt+" : "").arg(key);
            TEdit::KeyDown(key, shift);
        }
    };
    auto* edit = new TKeyEdit(form.get());
    edit->SetName("EdLaje");
    edit->SetParent(form.get());
    table->ControlType()->Add("Laje;CustomEdit;EdLaje");
    db()->ApplySettings();
    // Holds Alt while a WM_SYSKEYDOWN/UP pair for Down is posted with KF_ALTDOWN and processed,
    // then releases it.
    auto altDown = [] {
        SetKeyPressed(VK_MENU, true);
        Application->PostKey(WM_SYSKEYDOWN, VK_DOWN, KF_ALTDOWN | 1);
        Application->PostKey(WM_SYSKEYUP, VK_DOWN, KF_ALTDOWN | 1);
        Application->ProcessMessages();
        SetKeyPressed(VK_MENU, false);
    };
    // A cell without a control keeps the key.
    table->SetRecNo(2);
    // Record 2 with the current cell not on Laje: the key stays with the grid and the edit hears
    // nothing.
    altDown();
    EXPECT_TRUE(edit->Heard.isEmpty());
    EXPECT_EQ(GetFocus(), grid);

    table->SetRecNo(2);
    Key(VK_TAB, 0, u'\t');  // into Laje: the edit shows over the cell
    ASSERT_TRUE(edit->Visible());
    ASSERT_EQ(GetFocus(), grid);
    // On the Laje cell the key moves focus to the control and reaches it with Alt still down, and
    // the record does not move.
    altDown();
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(edit->Heard, QStringList({"Alt+40"}));
    EXPECT_EQ(table->RecNo(), 2);  // the grid did not move
}

TEST_F(DaDBGridFixture, AControlNameWithADotIsLookedUpOnTheDataSetsOwner) {
    // An owner named "Dados" holds both the dataset and one edit, which is parented on the form.
    auto module = std::make_unique<TComponent>();
    module->SetName("Dados");
    auto* moduleTable = new TdaClientDataSet(module.get());
    moduleTable->FieldDefs().Add("Laje", TFieldType::ftString, 6);
    moduleTable->CreateDataSet();
    moduleTable->AppendRecord({"L1"});
    auto* moduleEdit = new TEdit(module.get());
    moduleEdit->SetName("EdModulo");
    moduleEdit->SetParent(form.get());
    auto* formEdit = new TEdit(form.get());
    formEdit->SetName("EdForm");
    formEdit->SetParent(form.get());
    source->SetDataSet(moduleTable);
    struct Case {
        const char* line;
        TCustomEdit* control;
    } cases[] = {
        {"Laje;CustomEdit;Dados.EdModulo", moduleEdit},
        {"Laje;CustomEdit;EdModulo", nullptr},  // a plain name is the form's
        {"Laje;CustomEdit;EdForm", formEdit},
        {"Laje;CustomEdit;Frm.EdForm", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Cleared first, so each case applies one line only.
        moduleTable->ControlType()->Clear();
        moduleTable->ControlType()->Add(c.line);
        db()->ApplySettings();
        // The Laje cell, the only field, gets the control found; a control found is moved into the
        // grid.
        EXPECT_EQ(db()->CellControl(0), c.control);
        if (c.control) {
            EXPECT_EQ(c.control->Parent(), grid);
        }
    }
    source->SetDataSet(table.get());
}
