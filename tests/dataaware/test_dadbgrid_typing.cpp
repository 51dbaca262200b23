// The grid's keys, clicks and scrolls as a person meets them on the input grid: every key typed
// into the in-cell editor or control that has the keyboard, from each kind of cell; clicks and
// moves next to a new row nobody typed into; controls that stay over their cell.
#include "tests/dataaware/inputgrid_test.h"

#include <string>

namespace {

using DS = TDataSetState;

// The kinds of cell on the input grid; kKinds pairs each with a column that has it.
enum TCellKind { ckPlain, ckMasked, ckCombo, ckLookup, ckCheckBox };

struct TKindCase {
    const char* name;
    TCellKind kind;
    int column;
};
const TKindCase kKinds[] = {
    {"Plain", ckPlain, icVao},   {"Masked", ckMasked, icCodigo}, {"Combo", ckCombo, icAltura},
    {"Lookup", ckLookup, icTipo}, {"CheckBox", ckCheckBox, icSemi},
};

// Where a key leaves the user, started on L4 with L1 to L5 in view. A column of -1 is the
// column the key started from; -2 and -3 the one before and after it.
constexpr int Same = -1, Before = -2, After = -3;
// column is either a relative marker above or a fixed column such as icLaje or icNota, which Home,
// End and Ctrl+Left/Right reach from any start.
struct TKeyCase {
    const char* name;
    unsigned short key;
    TShiftState shift;
    const char* laje;  // the current record afterwards ("" for a new row)
    int column;
    DS state;
    // The table starts with 8 records; only Ctrl+Delete, answered OK, leaves 7.
    int records;       // how many the table holds afterwards
    bool asksDelete;   // "Delete record?", answered OK
};
// With L1 to L5 in view, Ctrl+Up and Ctrl+Down reach the top and bottom rows in view (L1, L5), and
// Ctrl+Page Down stops at L5. Page Down goes on to L8. Insert opens a blank row where L4 was, in
// dsInsert.
const TKeyCase kKeys[] = {
    {"Up", VK_UP, 0, "L3", Same, DS::dsBrowse, 8, false},
    {"Down", VK_DOWN, 0, "L5", Same, DS::dsBrowse, 8, false},
    {"CtrlUp", VK_UP, ssCtrl, "L1", Same, DS::dsBrowse, 8, false},
    {"CtrlDown", VK_DOWN, ssCtrl, "L5", Same, DS::dsBrowse, 8, false},
    {"Left", VK_LEFT, 0, "L4", Before, DS::dsBrowse, 8, false},
    {"Right", VK_RIGHT, 0, "L4", After, DS::dsBrowse, 8, false},
    {"CtrlLeft", VK_LEFT, ssCtrl, "L4", icLaje, DS::dsBrowse, 8, false},
    {"CtrlRight", VK_RIGHT, ssCtrl, "L4", icNota, DS::dsBrowse, 8, false},
    {"PageUp", VK_PRIOR, 0, "L1", Same, DS::dsBrowse, 8, false},
    {"PageDown", VK_NEXT, 0, "L8", Same, DS::dsBrowse, 8, false},
    {"CtrlPageUp", VK_PRIOR, ssCtrl, "L1", Same, DS::dsBrowse, 8, false},
    {"CtrlPageDown", VK_NEXT, ssCtrl, "L5", Same, DS::dsBrowse, 8, false},
    {"Home", VK_HOME, 0, "L4", icLaje, DS::dsBrowse, 8, false},
    {"End", VK_END, 0, "L4", icNota, DS::dsBrowse, 8, false},
    {"CtrlHome", VK_HOME, ssCtrl, "L1", Same, DS::dsBrowse, 8, false},
    {"CtrlEnd", VK_END, ssCtrl, "L8", Same, DS::dsBrowse, 8, false},
    {"Tab", VK_TAB, 0, "L4", After, DS::dsBrowse, 8, false},
    {"ShiftTab", VK_TAB, ssShift, "L4", Before, DS::dsBrowse, 8, false},
    {"Enter", VK_RETURN, 0, "L4", After, DS::dsBrowse, 8, false},
    {"ShiftEnter", VK_RETURN, ssShift, "L4", Before, DS::dsBrowse, 8, false},
    {"Escape", VK_ESCAPE, 0, "L4", Same, DS::dsBrowse, 8, false},
    {"Insert", VK_INSERT, 0, "", Same, DS::dsInsert, 8, false},
    {"CtrlDelete", VK_DELETE, ssCtrl, "L5", Same, DS::dsBrowse, 7, true},
    {"F2", VK_F2, 0, "L4", Same, DS::dsBrowse, 8, false},
};

// Failure messages and test names show the case's name rather than its bytes.
void PrintTo(const TKindCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const TKeyCase& c, std::ostream* os) { *os << c.name; }

// Each key is tried from each kind of cell: 5 kinds by 24 keys.
struct KeyTableFixture : InputGridForm,
                         ::testing::WithParamInterface<std::tuple<TKindCase, TKeyCase>> {};

}  // namespace

TEST_P(KeyTableFixture, TheKeyActsAsTheTableSaysFromInsideTheCell) {
    const auto& [kind, c] = GetParam();
    GoTo(4, kind.column);
    ASSERT_EQ(Laje(), "L4");
    // L4 is the fourth buffer row, so L1 is the top row in view, as the key table assumes.
    ASSERT_EQ(grid->DataLink()->ActiveRecord(), 3) << "L1 heads the rows in view";
    ExpectTypingInCurrentCell();
    // Answers the confirmation in advance, since the key shows it while being handled.
    if (c.asksDelete) dialogs.Answer(mrOk);

    Press(c.key, c.shift);

    EXPECT_EQ(Laje(), QString::fromLatin1(c.laje));
    // Turns the markers into a column: from icAltura, Left expects icAltura - 1 and Right icAltura
    // + 1. Any other value is the column itself.
    const int column = c.column == Same ? kind.column : c.column == Before ? kind.column - 1
                     : c.column == After ? kind.column + 1 : c.column;
    EXPECT_EQ(Column(), column);
    EXPECT_EQ(table->State(), c.state);
    EXPECT_EQ(table->RecordCount(), c.records);
    // Only Ctrl+Delete asks anything, and it asks exactly once.
    EXPECT_EQ(dialogs.Texts(), c.asksDelete ? QStringList{"Delete record?"} : QStringList{});
    EXPECT_TRUE(box.Shown.isEmpty()) << box.Shown.join(u'\n').toStdString();
    ExpectTypingInCurrentCell();
}

// Names the tests after both cases, such as "Combo_CtrlDelete".
INSTANTIATE_TEST_SUITE_P(EveryCellKind, KeyTableFixture, ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::ValuesIn(kKeys)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST_F(InputGridForm, DownPastTheLastRecordAppendsFromEveryCellAndUpDropsTheRowAgain) {
    for (const TKindCase& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        GoTo(8, kind.column);
        // Down on the last record opens a new row at the end, in the same column.
        Press(VK_DOWN);
        EXPECT_EQ(table->State(), DS::dsInsert);
        EXPECT_EQ(Column(), kind.column);
        ExpectTypingInCurrentCell();
        // A second Down on an untouched new row neither posts it nor adds another.
        Press(VK_DOWN);  // nobody typed: no second new row
        EXPECT_EQ(table->State(), DS::dsInsert);
        // Up leaves the untouched new row, which is dropped: still 8 records, L8 current.
        Press(VK_UP);
        EXPECT_EQ(table->State(), DS::dsBrowse);
        EXPECT_EQ(table->RecordCount(), 8);
        EXPECT_EQ(Laje(), "L8");
        ExpectTypingInCurrentCell();
    }
}

TEST_F(InputGridForm, DeleteWithoutCtrlEditsTheTextAndNeverTheRecord) {
    struct Case {
        const char* name;
        int column;
        bool edits;  // the cell's text goes and the record is being edited
    };
    const Case cases[] = {
        {"plain", icVao, true},          {"masked", icCodigo, true}, {"combo", icAltura, true},
        {"lookup", icTipo, true},        {"check box", icSemi, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoTo(4, c.column);
        // Delete alone never asks to delete the record. In a check-box cell it changes nothing.
        Press(VK_DELETE);
        EXPECT_TRUE(dialogs.Calls.empty());
        EXPECT_EQ(table->RecordCount(), 8);
        EXPECT_EQ(Laje(), "L4");
        EXPECT_EQ(table->State(), c.edits ? DS::dsEdit : DS::dsBrowse);
        if (c.edits) {
            auto* typing = dynamic_cast<TCustomEdit*>(Focus());
            ASSERT_NE(typing, nullptr);
            EXPECT_EQ(typing->Text(), "");
        }
        // Escape, then Cancel if a record is still in edit, so the next case starts in browse.
        Press(VK_ESCAPE);
        if (table->State() != DS::dsBrowse) table->Cancel();
    }
}

TEST_F(InputGridForm, EscapeBringsTheFieldsTextBackAndASecondLeavesTheRecordUnchanged) {
    struct Case {
        const char* name;
        int column;
        const char* typed;
        const char* field;
    };
    const Case cases[] = {
        {"plain", icVao, "9", "Vao"},
        {"masked", icCodigo, "7", "Codigo"},
        {"combo", icAltura, "2", "Altura"},
        {"lookup", icTipo, "T", "Tipo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoTo(4, c.column);
        // The field's text is read before typing, to compare after the two Escapes.
        const QString before = table->FieldByName(QLatin1String(c.field))->Text();
        Type(QLatin1String(c.typed));
        auto* typing = dynamic_cast<TCustomEdit*>(Focus());
        ASSERT_NE(typing, nullptr);
        EXPECT_EQ(typing->Text(), QLatin1String(c.typed));
        // The first Escape brings back the field's text in the editor, and the second leaves the
        // record's edit with nothing changed and no question asked.
        Press(VK_ESCAPE);
        Press(VK_ESCAPE);
        EXPECT_EQ(table->State(), DS::dsBrowse);
        EXPECT_EQ(table->FieldByName(QLatin1String(c.field))->Text(), before);
        EXPECT_TRUE(dialogs.Calls.empty()) << dialogs.Texts().join(u'|').toStdString();
        EXPECT_EQ(Laje(), "L4");
        ExpectTypingInCurrentCell();
    }
}

TEST_F(InputGridForm, SpaceTogglesTheCheckBoxTheGridHas) {
    GoTo(4, icSemi);
    // Record 4's Semi starts False, so one Space stores True and puts the record in edit.
    ASSERT_FALSE(table->FieldByName("Semi")->AsBoolean());
    Press(VK_SPACE);
    EXPECT_TRUE(table->FieldByName("Semi")->AsBoolean());
    EXPECT_EQ(table->State(), DS::dsEdit);
    ExpectTypingInCurrentCell();
}

// ================================================================ next to a new row

namespace {

struct NewRowFixture : InputGridForm {
    // Tab past the last column of the last record: a new row at the end, nobody typing in it.
    void AppendRow() {
        // The last record and its last column, so the Tab appends.
        GoTo(table->RecordCount(), icNota);
        Press(VK_TAB);
        ASSERT_EQ(table->State(), DS::dsInsert);
        ASSERT_EQ(Column(), icLaje);
    }
    // The same in a grid one row high: the new row is all there is in view.
    void AppendRowAlone() {
        // The title row's height and one data row's height, each with a 1-pixel line: room for one
        // data row only.
        grid->SetHeight(grid->RowHeights(0) + 1 + grid->DefaultRowHeight() + 1);
        Settle();
        AppendRow();
    }
    // Insert on L3: a new row in its place, L3 below it.
    void InsertRow() {
        GoTo(3, icVao);
        Press(VK_INSERT);
        ASSERT_EQ(table->State(), DS::dsInsert);
    }
    // The grid row that shows a record.
    int RowOf(const char* laje) const {
        TDataLink* link = grid->DataLink();
        const int saved = link->ActiveRecord();
        int found = -1;
        for (int r = 0; r < link->RecordCount() && found < 0; ++r) {
            link->SetActiveRecord(r);
            // While a row is being inserted, the current buffer row is the new row and is skipped
            // when matching.
            if (table->State() != DS::dsInsert || r != saved)
                if (Laje() == QLatin1String(laje)) found = r;
        }
        link->SetActiveRecord(saved);
        EXPECT_GE(found, 0) << laje << " is not in view";
        // If no row matched, found stays -1 and the expectation above fails.
        return grid->TitleOffset() + found;
    }
    void ClickCell(int row, int dataCol) {
        // dataCol counts data columns, so the indicator column's offset is added.
        const TRect r = grid->CellRect(grid->IndicatorOffset() + dataCol, row);
        ClickOn(form.get(), r.Left + 3, r.Top + 3);
        Settle();
    }
    // The vertical bar's up arrow, clicked.
    void ClickUpArrow() {
        const TRect client = grid->ClientRect();
        // Just right of the client area is the vertical bar, and 3 pixels down is its up arrow.
        ClickOn(form.get(), client.Right + 3, 3);
        Settle();
    }
};

}  // namespace

TEST_F(NewRowFixture, TheRowClickedOrTheOneBeforeIsTheOneReached) {
    struct Case {
        const char* name;
        void (NewRowFixture::*setUp)();
        std::function<void(NewRowFixture&)> act;
        const char* laje;
        int column;
    };
    // Clicks on other rows reach the row clicked, though dropping the new row shifts the rows
    // below it. Keys and the scroll arrow reach the row before the new one.
    const Case cases[] = {
        {"a click on the row above an appended row", &NewRowFixture::AppendRow,
         [](NewRowFixture& f) { f.ClickCell(f.RowOf("L8"), icVao); }, "L8", icVao},
        {"a click two rows above it", &NewRowFixture::AppendRow,
         [](NewRowFixture& f) { f.ClickCell(f.RowOf("L7"), icCodigo); }, "L7", icCodigo},
        {"a click below an inserted row", &NewRowFixture::InsertRow,
         [](NewRowFixture& f) { f.ClickCell(f.RowOf("L3"), icVao); }, "L3", icVao},
        {"a click two rows below it", &NewRowFixture::InsertRow,
         [](NewRowFixture& f) { f.ClickCell(f.RowOf("L4"), icNota); }, "L4", icNota},
        {"a click above an inserted row", &NewRowFixture::InsertRow,
         [](NewRowFixture& f) { f.ClickCell(f.RowOf("L2"), icVao); }, "L2", icVao},
        {"Shift+Tab from an appended row's first column", &NewRowFixture::AppendRow,
         [](NewRowFixture&) { Press(VK_TAB, ssShift); }, "L8", icNota},
        {"the scroll bar's up arrow from an appended row", &NewRowFixture::AppendRow,
         [](NewRowFixture& f) { f.ClickUpArrow(); }, "L8", icLaje},
        {"the scroll bar's up arrow from an inserted row", &NewRowFixture::InsertRow,
         [](NewRowFixture& f) { f.ClickUpArrow(); }, "L2", icVao},
        {"Shift+Tab from an appended row alone in view", &NewRowFixture::AppendRowAlone,
         [](NewRowFixture&) { Press(VK_TAB, ssShift); }, "L8", icNota},
        {"Page Up from an appended row alone in view", &NewRowFixture::AppendRowAlone,
         [](NewRowFixture&) { Press(VK_PRIOR); }, "L8", icLaje},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (this->*c.setUp)();
        c.act(*this);
        EXPECT_EQ(table->State(), DS::dsBrowse) << "the untouched row is dropped";
        EXPECT_EQ(table->RecordCount(), 8);
        EXPECT_EQ(Laje(), QLatin1String(c.laje));
        EXPECT_EQ(Column(), c.column);
        ExpectTypingInCurrentCell();
    }
}

TEST_F(NewRowFixture, PastARowTypedAtTheEndComesANewRowWhereverTheIndexSortsIt) {
    table->SetIndexFieldNames("Laje");
    for (unsigned short key : {VK_TAB, VK_DOWN}) {
        SCOPED_TRACE(key == VK_TAB ? "Tab past the last column" : "Down");
        AppendRow();
        // The typed slab sorts first under the Laje index, so posting it moves it away from the
        // end.
        Type(key == VK_TAB ? "L0" : "L00");  // sorts before every other slab
        if (key == VK_TAB)
            for (int c = icLaje; c < icNota; ++c) Press(VK_TAB);
        Press(key);
        EXPECT_EQ(table->State(), DS::dsInsert) << "a new row to type into";
        EXPECT_EQ(Laje(), "");
        EXPECT_EQ(Column(), icLaje);
        // Drops the new blank row; the posted one stays, and the last 8 slabs must be unchanged.
        table->Cancel();
        QStringList lajes;
        for (table->First(); !table->Eof(); table->Next()) lajes << Laje();
        EXPECT_EQ(lajes.mid(lajes.size() - 8), QStringList({"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8"}))
            << "no slab written over";
    }
}

// ================================================================ the editor and controls

TEST_F(NewRowFixture, AClickIntoAnotherColumnShowsItsEditorAndKeysEditItsText) {
    GoTo(4, icLaje);
    ClickCell(RowOf("L4"), icNota);
    ASSERT_EQ(Column(), icNota);
    ExpectTypingInCurrentCell();
    // With the editor showing, Delete edits the text rather than asking to delete the record.
    Press(VK_DELETE);  // the editor's: the text goes, the column stays
    EXPECT_EQ(grid->InplaceEditor()->Text(), "");
    EXPECT_EQ(Column(), icNota);
    Type("x");
    // Home goes to the editor, so "y" goes before "x", giving "yx".
    Press(VK_HOME);  // the caret to the start of the text, not the grid to its first column
    Type("y");
    EXPECT_EQ(Column(), icNota);
    EXPECT_EQ(grid->InplaceEditor()->Text(), "yx");
    Press(VK_TAB, ssShift);  // back to the type: the text goes into the record
    EXPECT_EQ(Laje(), "L4");
    EXPECT_EQ(table->FieldByName("Nota")->AsString(), "yx");
}

TEST_F(NewRowFixture, ControlsStayOverTheCurrentCellWhateverMovesUnderThem) {
    // 330 pixels wide, so the later columns lie beyond the right edge.
    grid->SetWidth(330);  // the last columns lie beyond the right edge
    Settle();
    struct Case {
        const char* name;
        int recNo, column;
        std::function<void(NewRowFixture&)> act;
    };
    const Case cases[] = {
        {"Ctrl+Delete of the last record from the type editor", 8, icTipo,
         [](NewRowFixture& f) {
             f.dialogs.Answer(mrOk);
             Press(VK_DELETE, ssCtrl);
             EXPECT_EQ(f.Laje(), "L7");
         }},
        {"Ctrl+Delete from the height editor", 5, icAltura,
         [](NewRowFixture& f) {
             f.dialogs.Answer(mrOk);
             Press(VK_DELETE, ssCtrl);
         }},
        {"Insert from the type editor", 4, icTipo, [](NewRowFixture&) { Press(VK_INSERT); }},
        {"the horizontal bar's right arrow with the type current", 4, icTipo,
         [](NewRowFixture& f) {
             const TRect client = f.grid->ClientRect();
             // Three clicks on the horizontal bar's right arrow, below the client area at its
             // right end.
             for (int i = 0; i < 3; ++i) ClickOn(f.form.get(), client.Right - 3, client.Bottom + 3);
             Settle();
             EXPECT_GT(f.grid->LeftCol(), f.grid->IndicatorOffset());
         }},
        {"the vertical bar's page down with the height current", 2, icAltura,
         [](NewRowFixture& f) {
             const TRect client = f.grid->ClientRect();
             // On the vertical bar, 25 pixels above its bottom: below the thumb, a page down.
             ClickOn(f.form.get(), client.Right + 3, client.Bottom - 25);
             Settle();
         }},
        {"Right into the lookup beyond the edge", 4, icAltura, [](NewRowFixture&) { Press(VK_RIGHT); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoTo(c.recNo, c.column);
        c.act(*this);
        const TRect cell = CurrentCell();
        TInplaceEdit* editor = grid->InplaceEditor();
        // These three columns have a control of their own, over which the plain editor must not
        // show.
        const bool ownControl = Column() == icAltura || Column() == icTipo || Column() == icSemi;
        EXPECT_FALSE(editor && editor->Visible() && ownControl) << "a plain editor over a cell with a control of its own";
        // A current cell scrolled out of view has an empty rect, and neither the combo nor the
        // lookup may show then.
        if (cell.IsEmpty()) {
            EXPECT_FALSE(combo->Visible());
            EXPECT_FALSE(lookup->Visible());
        } else {
            ExpectTypingInCurrentCell();
        }
        // Drops any open row and scrolls back to the first data column before the next case.
        if (table->State() != DS::dsBrowse) table->Cancel();
        grid->SetLeftCol(grid->IndicatorOffset());
    }
}

TEST_F(NewRowFixture, ASmallerOrTallerGridKeepsTheEditorOnTheCurrentCellWithWhatWasTyped) {
    const int tall = grid->Height();
    for (int column : {icVao, icAltura}) {
        SCOPED_TRACE(column);
        GoTo(8, column);  // L4 to L8 in view, L8 on the last row
        Type("9");
        // The window cascades: the grid loses rows, and the records in view shift.
        grid->SetHeight(grid->RowHeights(0) + 1 + 2 * (grid->DefaultRowHeight() + 1));
        Settle();
        EXPECT_EQ(Laje(), "L8");
        auto* typing = dynamic_cast<TCustomEdit*>(Focus());
        ASSERT_NE(typing, nullptr);
        EXPECT_EQ(typing->BoundsRect(), CurrentCell());
        EXPECT_EQ(typing->Text(), "9") << "what was typed stays";
        // Back to full height, the control still covers the current cell.
        grid->SetHeight(tall);
        Settle();
        EXPECT_EQ(Focus()->BoundsRect(), CurrentCell());
        // Two Escapes drop the typed text and the record's edit.
        Press(VK_ESCAPE);
        Press(VK_ESCAPE);
    }
}

TEST_F(InputGridForm, DeleteOrBackspaceOnTheGridGoesToTheCellsEdit) {
    for (unsigned short key : {VK_DELETE, VK_BACK}) {
        SCOPED_TRACE(key);
        GoTo(4, icAltura);
        ASSERT_EQ(Focus(), combo);
        // The grid has focus while the combo is over the cell; Delete or Backspace goes on to the
        // combo, which empties its text and puts the record in edit.
        grid->SetFocus();  // the grid has the keyboard over the cell, before it paints
        Press(key);
        EXPECT_EQ(Focus(), combo);
        EXPECT_EQ(combo->Text(), "");
        EXPECT_EQ(table->State(), DS::dsEdit);
        table->Cancel();
    }
}
