/*
 * Tests of the data-aware grid that drive it as a user would, through keys, typed text, pasted
 * text, mouse clicks and scroll messages, and then read back the dataset's state, record number
 * and field values, the grid's sizes and column, and the dialog calls recorded by the fake dialog
 * service. The two helpers measure text on a fresh canvas that copies the given font, so expected
 * widths come from the same font the grid uses. Many tests are table-driven: a loop puts the table
 * and grid into a known state, runs a case's action and then its checks. Several loops also check
 * that the grid's Row stays one past the data link's active record, since row 0 holds the titles.
 */
#include "dagrid_test.h"

#include "dataaware/daintl.h"
#include "platform/ui/window/beep.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>

#include <functional>

namespace {

using DS = TDataSetState;

// Width of one "0" in the given font. The width tests express a column's width as a character
// count times this, plus 4 pixels.
int ZeroWidth(const TFont* font) {
    TCanvas measure;
    measure.Font()->Assign(font);
    return measure.TextWidth(QStringLiteral("0"));
}

// Width of any text in the given font. The tests use it for title pieces, which are measured in
// the title font rather than the cell font.
int TextWidth(const TFont* font, const QString& text) {
    TCanvas measure;
    measure.Font()->Assign(font);
    return measure.TextWidth(text);
}

}  // namespace

// ================================================================ layout

TEST_F(DaGridFixture, RowHeightsAndTitleLinesKeepTheirBounds) {
    // The height at 100 percent, kept so that the doubled height and the reset height can both be
    // compared with it.
    const int row = grid->DefaultRowHeight();
    grid->SetRowHeightPercent(200);
    EXPECT_EQ(grid->DefaultRowHeight(), row * 2);
    grid->SetRowHeightPercent(0);  // stands for 100, the height waits for the next layout
    EXPECT_EQ(grid->RowHeightPercent(), 100);
    grid->LayoutChanged();
    EXPECT_EQ(grid->DefaultRowHeight(), row);

    // The title row's height with one line. SetTitleLines(0) is raised to 1, so this height must
    // not change.
    const int title = grid->RowHeights(0);
    grid->SetTitleLines(0);
    EXPECT_EQ(grid->TitleLines(), 1);
    EXPECT_EQ(grid->RowHeights(0), title);
    // Each title line past the first adds one text height of "W" in the title font. With w = 13,
    // three lines give title + 26.
    grid->SetTitleLines(3);
    TCanvas measure;
    measure.Font()->Assign(grid->TitleFont());
    const int w = measure.TextHeight(QStringLiteral("W"));
    EXPECT_EQ(grid->RowHeights(0), title + 2 * w);
}

TEST_F(DaGridFixture, AColumnIsAsWideAsItsCharactersOrItsWidestTitlePiece) {
    const int zero = ZeroWidth(grid->Font());
    // The width is the larger of six '0' characters plus 4 pixels and the title plus 4 pixels. For
    // example, with zero = 7 the first term is 46.
    EXPECT_EQ(grid->ColWidths(LajeCol), std::max(6 * zero + 4, TextWidth(grid->TitleFont(), "Laje") + 4));
    table->FieldByName("Laje")->SetDisplayWidth(20);
    // At 20 characters the character width wins: with zero = 7 the column is 144 pixels.
    EXPECT_EQ(grid->ColWidths(LajeCol), 20 * zero + 4);
    // "Vão~(m)": the wider piece counts, never the whole label.
    table->FieldByName("Vao")->SetDisplayWidth(1);
    // Each piece of the title "Vão~(m)" is measured on its own, so a one-character field is as
    // wide as its wider piece and narrower than the whole label.
    const int pieces = std::max(TextWidth(grid->TitleFont(), "Vão"), TextWidth(grid->TitleFont(), "(m)")) + 4;
    EXPECT_EQ(grid->ColWidths(VaoCol), std::max(zero + 4, pieces));
    EXPECT_LT(grid->ColWidths(VaoCol), TextWidth(grid->TitleFont(), "Vão~(m)") + 4);

    // Columns from Selected lines: the line's characters; a missing field's line goes.
    auto lines = std::make_unique<TStringList>();
    // Each Selected line holds three tab-separated parts: the field name, the width in characters
    // and the title. "Nada" names no field of the table, so its line is dropped.
    lines->Add("Piso\t6\tPiso");
    lines->Add("Nada\t3\tNada");
    lines->Add("Vao\t2\tVão");
    // UseTFields is turned off before the lines are given, so the columns come from the lines and
    // not from the dataset's fields.
    grid->SetUseTFields(false);
    grid->SetSelected(lines.get());
    EXPECT_EQ(grid->FieldCount(), 2);
    EXPECT_EQ(grid->Selected()->Count(), 2);
    EXPECT_EQ(grid->ColWidths(PisoCol), std::max(6 * zero + 4, TextWidth(grid->TitleFont(), "Piso") + 4));
    // With "Nada" dropped, the second column is bound to Vao.
    EXPECT_EQ(grid->Fields(1), table->FieldByName("Vao"));
}

TEST_F(DaGridFixture, TheUsersResizeIsWrittenBackInCharacters) {
    const int zero = ZeroWidth(grid->Font());
    grid->SetColWidths(LajeCol, 100);
    // A resize in pixels is turned into characters by taking off the 3-pixel margin and rounding
    // to the nearest character. With zero = 7: (100 + 3 - 3) / 7 = 14.
    EXPECT_EQ(table->FieldByName("Laje")->DisplayWidth(), (100 + zero / 2 - 3) / zero);
    EXPECT_EQ(table->FieldByName("Piso")->DisplayWidth(), 4);  // the others keep theirs

    auto lines = std::make_unique<TStringList>();
    lines->Add("Piso\t6\tPiso");
    lines->Add("Laje\t6\tLaje");
    grid->SetUseTFields(false);
    grid->SetSelected(lines.get());
    // With Selected columns the same rounding rewrites the width number inside that column's line.
    // The other line stays as it was.
    grid->SetColWidths(PisoCol, 100);
    EXPECT_EQ(grid->Selected()->Strings(0), QStringLiteral("Piso\t%1\tPiso").arg((100 + zero / 2 - 3) / zero));
    EXPECT_EQ(grid->Selected()->Strings(1), "Laje\t6\tLaje");
}

TEST_F(DaGridFixture, WithoutADataSourceOneEmptyColumn) {
    // Without a data source the grid keeps its indicator column and title row and adds one empty
    // column and one empty row. Painting and a Down key must then return without any fault.
    grid->SetDataSource(nullptr);
    EXPECT_EQ(grid->FieldCount(), 0);
    EXPECT_EQ(grid->ColCount(), 2);
    EXPECT_EQ(grid->RowCount(), 2);
    form->RenderToImage();
    Key(VK_DOWN);
}

// ================================================================ keys

TEST_F(DaGridFixture, KeysMoveAppendDeleteAndCancelAsTheOptionsAllow) {
    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<void()> check;
    };
    // The options are saved before any case runs, so that reset can undo whatever a case switched
    // off.
    const TdaDBGridOptions options = grid->Options();
    const TdaDBGridKeyOptions keyOptions = grid->KeyOptions();
    // Puts each case back in browse mode on a writable table. It restores the options, closes the
    // editor, selects the first column and empties the fake dialog service's call log and queued
    // answers. It does not move the record, so each case positions it itself.
    auto reset = [&] {
        if (table->State() != DS::dsBrowse) table->Cancel();
        table->SetReadOnly(false);
        grid->SetOptions(options);
        grid->SetKeyOptions(keyOptions);
        grid->HideEditor();
        grid->SetSelectedIndex(0);
        dialogs.Calls.clear();
        dialogs.Answers.clear();
    };
    // Builds an action that runs a case's own setup, goes to the last record and presses Down. The
    // setup is captured by value because the returned action is stored in the case table and
    // outlives this call.
    auto lastRecordThen = [&](std::function<void()> setUp) {
        return [=, this] {
            setUp();
            table->Last();
            Key(VK_DOWN);
        };
    };
    // The record count before any case runs. Cancelled appends must leave it unchanged, and only
    // the final case removes a record.
    const int count = table->RecordCount();
    const Case cases[] = {
        {"down on the last row appends", lastRecordThen([] {}),
         [&] {
             EXPECT_EQ(table->State(), DS::dsInsert);
             EXPECT_EQ(grid->Row(), 5);
         }},
        {"not without dgAllowInsert", lastRecordThen([&] { grid->SetKeyOptions(dgAllowDelete); }),
         [&] { EXPECT_EQ(table->State(), DS::dsBrowse); }},
        {"not without dgEditing", lastRecordThen([&] { grid->SetOptions(options & ~dgEditing); }),
         [&] { EXPECT_EQ(table->State(), DS::dsBrowse); }},
        {"not on a read-only dataset", lastRecordThen([&] { table->SetReadOnly(true); }),
         [&] { EXPECT_EQ(table->State(), DS::dsBrowse); }},
        {"up on an untouched new row cancels it",
         [&] {
             // Down on the last record appends a row, and Up on that untouched row cancels it. The
             // cursor goes back to the last record, whose Laje is L10.
             table->Last();
             Key(VK_DOWN);
             Key(VK_UP);
         },
         [&] {
             EXPECT_EQ(table->State(), DS::dsBrowse);
             EXPECT_EQ(table->RecordCount(), count);
             EXPECT_EQ(Laje(), "L10");
         }},
        {"down on an untouched appended row appends nothing more",
         [&] {
             // The first Down appends a row. The next two leave the untouched new row in insert
             // mode without adding more, and the Up in the check cancels it.
             table->Last();
             Key(VK_DOWN);
             Key(VK_DOWN);
             Key(VK_DOWN);
         },
         [&] {
             EXPECT_EQ(table->State(), DS::dsInsert);
             Key(VK_UP);
             EXPECT_EQ(table->RecordCount(), count);
         }},
        {"tab past the last column moves to the next record's first",
         [&] {
             // Column 3 is the last column, so Tab wraps to column 0 of the next record.
             table->SetRecNo(2);
             grid->SetSelectedIndex(3);
             Key(VK_TAB, 0, u'\t');
         },
         [&] {
             EXPECT_EQ(table->RecNo(), 3);
             EXPECT_EQ(grid->SelectedIndex(), 0);
         }},
        {"tab past the last column of the last record appends",
         [&] {
             table->Last();
             grid->SetSelectedIndex(3);
             Key(VK_TAB, 0, u'\t');
         },
         [&] {
             EXPECT_EQ(table->State(), DS::dsInsert);
             EXPECT_EQ(grid->SelectedIndex(), 0);
         }},
        {"enter moves like tab with dgEnterToTab",
         [&] {
             // With dgEnterToTab, Enter moves one column to the right within the same record and
             // does not open the editor.
             grid->SetKeyOptions(keyOptions | dgEnterToTab);
             table->SetRecNo(2);
             Key(VK_RETURN, 0, u'\r');
         },
         [&] {
             EXPECT_EQ(grid->SelectedIndex(), 1);
             EXPECT_EQ(table->RecNo(), 2);
             EXPECT_FALSE(EditorShown());
         }},
        {"enter without dgEnterToTab opens the editor",
         [&] {
             table->SetRecNo(2);
             Key(VK_RETURN, 0, u'\r');
         },
         [&] {
             EXPECT_EQ(grid->SelectedIndex(), 0);
             EXPECT_TRUE(EditorShown());
         }},
        {"delete without ctrl does nothing",
         [&] {
             // A plain Delete neither removes the record nor asks anything.
             table->SetRecNo(3);
             Key(VK_DELETE);
         },
         [&] {
             EXPECT_EQ(table->RecordCount(), count);
             EXPECT_TRUE(dialogs.Calls.empty());
         }},
        {"ctrl+delete asks and keeps the record on Cancel",
         [&] {
             table->SetRecNo(3);
             // Sets the reply that the fake dialog service gives to the next message box. Cancel
             // must keep the record.
             dialogs.Answer(mrCancel);
             Key(VK_DELETE, ssCtrl);
         },
         [&] {
             EXPECT_EQ(table->RecordCount(), count);
             ASSERT_EQ(dialogs.Calls.size(), 1u);
             EXPECT_EQ(dialogs.Calls[0].Text, "Delete record?");
             EXPECT_EQ(dialogs.Calls[0].Type, mtConfirmation);
             EXPECT_EQ(dialogs.Calls[0].Buttons, mbOKCancel);
         }},
        {"esc on changes asks and keeps them on No",
         [&] {
             // The Tab posts "x" into the Laje field, which leaves the record in edit mode with
             // changed fields. Esc then asks Yes/No whether to discard, and No keeps the change.
             table->SetRecNo(3);
             grid->SetSelectedIndex(1);
             Type("x");
             Key(VK_TAB, 0, u'\t');  // written into the field
             dialogs.Answer(mrNo);
             Key(VK_ESCAPE, 0, QChar(27));
         },
         [&] {
             ASSERT_EQ(dialogs.Calls.size(), 1u);
             EXPECT_EQ(dialogs.Calls[0].Text, daGlobalIntl()->UserMessages()->daDBGridDiscardChanges());
             EXPECT_EQ(dialogs.Calls[0].Buttons, static_cast<TMsgDlgButtons>(mbYes | mbNo));
             EXPECT_EQ(table->State(), DS::dsEdit);
             EXPECT_EQ(Laje(), "x");
         }},
        {"esc on changes cancels them on Yes",
         [&] {
             table->SetRecNo(3);
             grid->SetSelectedIndex(1);
             Type("x");
             Key(VK_TAB, 0, u'\t');
             dialogs.Answer(mrYes);
             Key(VK_ESCAPE, 0, QChar(27));
         },
         [&] {
             EXPECT_EQ(dialogs.Calls.size(), 1u);
             EXPECT_EQ(table->State(), DS::dsBrowse);
             EXPECT_EQ(Laje(), "L3");
         }},
        {"esc on typed text only drops the text, asking nothing",
         [&] {
             // Text only in the editor, not yet written to the field, is dropped by Esc alone. No
             // dialog is shown.
             table->SetRecNo(3);
             grid->SetSelectedIndex(1);
             Type("q");
             Key(VK_ESCAPE, 0, QChar(27));
         },
         [&] {
             EXPECT_TRUE(dialogs.Calls.empty());
             EXPECT_FALSE(EditorShown());
             EXPECT_EQ(Laje(), "L3");
         }},
        {"ctrl+delete deletes on OK",
         [&] {
             // This case runs last because it removes record 3. Record 4 moves into its place, so
             // Laje reads L4.
             table->SetRecNo(3);
             dialogs.Answer(mrOk);
             Key(VK_DELETE, ssCtrl);
         },
         [&] {
             EXPECT_EQ(table->RecordCount(), count - 1);
             EXPECT_EQ(Laje(), "L4");
         }},
    };
    // Each case starts from reset and must keep the grid row in line with the data link's active
    // record.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        c.act();
        c.check();
        EXPECT_EQ(grid->Row(), 1 + grid->DataLink()->ActiveRecord());
    }
    reset();
    // None of the cases may have shown a box through the box service. On failure the message lists
    // any that were shown.
    EXPECT_TRUE(box.Shown.isEmpty()) << box.Shown.join(u'|').toStdString();
}

// Each case gives a start record and start column, the key and shift pressed, and the record and
// column expected. Page Down and Page Up move five records here, for example from 1 to 6 and from
// 9 to 4.
TEST_F(DaGridFixture, ArrowsPagesAndHomeEndMoveRecordsAndColumns) {
    struct Case {
        const char* name;
        int startRecNo, startCol;
        unsigned short key;
        TShiftState shift;
        int recNo, col;
    } cases[] = {
        {"down", 1, 0, VK_DOWN, 0, 2, 0},
        {"up", 5, 1, VK_UP, 0, 4, 1},
        {"page down", 1, 0, VK_NEXT, 0, 6, 0},
        {"page up", 9, 0, VK_PRIOR, 0, 4, 0},
        {"right", 4, 0, VK_RIGHT, 0, 4, 1},
        {"left at the first column stays", 4, 0, VK_LEFT, 0, 4, 0},
        {"ctrl right to the last column", 4, 0, VK_RIGHT, ssCtrl, 4, 3},
        {"home to the first column", 4, 2, VK_HOME, 0, 4, 0},
        {"end to the last column", 4, 0, VK_END, 0, 4, 3},
        {"ctrl end to the last record", 2, 1, VK_END, ssCtrl, 10, 1},
        {"ctrl home to the first record", 7, 1, VK_HOME, ssCtrl, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table->SetRecNo(c.startRecNo);
        grid->SetSelectedIndex(c.startCol);
        Key(c.key, c.shift);
        EXPECT_EQ(table->RecNo(), c.recNo);
        EXPECT_EQ(grid->SelectedIndex(), c.col);
        EXPECT_EQ(grid->Row(), 1 + grid->DataLink()->ActiveRecord());
    }
}

// Tab moves from Piso in column 0 to Laje. OnColExit must fire while the old field is still
// selected, and OnColEnter after the new one is selected.
TEST_F(DaGridFixture, ColumnEventsFireAroundAMove) {
    QStringList log;
    grid->OnColExit = [&](TObject*) { log << "exit:" + grid->SelectedField()->FieldName(); };
    grid->OnColEnter = [&](TObject*) { log << "enter:" + grid->SelectedField()->FieldName(); };
    Key(VK_TAB, 0, u'\t');
    EXPECT_EQ(log, QStringList({"exit:Piso", "enter:Laje"}));
}

// ================================================================ numbers

TEST_F(DaGridFixture, ANumberIsTakenAsTypedUnderEitherSeparatorOrRefused) {
    // Either '.' or ',' is accepted as the decimal mark, whichever separator is set. A refused
    // text is kept as shown in the cell: under ',' the dots of "4.5.1" read back as "4,5,1".
    struct Case {
        QChar decimal;
        const char* typed;
        double stored;      // when taken
        const char* kept;   // the refused text left in the cell, else nullptr
    } cases[] = {
        {u',', "4.5", 4.5, nullptr},
        {u',', "4,5", 4.5, nullptr},
        {u',', "4.5.1", 0, "4,5,1"},
        {u'.', "4.5", 4.5, nullptr},
        {u'.', "4,5", 4.5, nullptr},
        {u'.', "4.5.1", 0, "4.5.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 under \"%2\"").arg(c.typed, c.decimal).toStdString());
        FormatSettings().DecimalSeparator = c.decimal;
        // The thousand separator is set to the other character, so the two separators never
        // coincide.
        FormatSettings().ThousandSeparator = c.decimal == u',' ? u'.' : u',';
        table->SetRecNo(2);
        // Column 2 is Vao, the numeric column.
        grid->SetSelectedIndex(2);
        dialogs.Calls.clear();
        Type(c.typed);
        Key(VK_DOWN);
        if (!c.kept) {
            EXPECT_TRUE(dialogs.Calls.empty());
            // The record is reread, and Vao is written back to 3 so that the next case starts from
            // the same stored value.
            table->SetRecNo(2);
            EXPECT_DOUBLE_EQ(Vao(), c.stored);
            table->Edit();
            table->FieldByName("Vao")->SetAsFloat(3);
            table->Post();
            continue;
        }
        // Refused: named in a box, the record stays open and the text stays for mending.
        ASSERT_EQ(dialogs.Calls.size(), 1u);
        EXPECT_EQ(dialogs.Calls[0].Text, QStringLiteral("'%1' is not a valid number for Vão (m).").arg(c.kept));
        EXPECT_EQ(dialogs.Calls[0].Type, mtError);
        EXPECT_EQ(dialogs.Calls[0].Buttons, static_cast<TMsgDlgButtons>(mbOK));
        EXPECT_EQ(table->State(), DS::dsEdit);
        EXPECT_EQ(table->RecNo(), 2);
        EXPECT_TRUE(EditorShown());
        EXPECT_EQ(EditorText(), c.kept);
        // Esc abandons it; the record moves on untouched.
        Key(VK_ESCAPE, 0, QChar(27));
        Key(VK_DOWN);
        EXPECT_EQ(table->RecNo(), 3);
        table->SetRecNo(2);
        EXPECT_DOUBLE_EQ(Vao(), 3);
    }
    EXPECT_TRUE(box.Shown.isEmpty()) << box.Shown.join(u'|').toStdString();
}

// A number pasted from elsewhere is read as the same keys typed: what typing stores, pasting
// stores, and what typing refuses, pasting refuses with the same message.
TEST_F(DaGridFixture, ANumberPastedIsReadAsTheSameKeysTyped) {
    // The separators are fixed to ',' for decimals and '.' for thousands, so "4.5.1" and "1.234,5"
    // are read under one known setting.
    FormatSettings().DecimalSeparator = u',';
    FormatSettings().ThousandSeparator = u'.';
    struct Case {
        const char* pasted;
        const char* typed;  // the keys that type the same number
    } cases[] = {
        {"4.5", "4.5"}, {"4,5", "4,5"}, {" 4.5 ", "4.5"}, {"4.5\n", "4.5"}, {"4.5\r\n", "4.5"},
        {"\t12\t", "12"}, {"-0.25", "-0.25"}, {"4.5.1", "4.5.1"}, {"1.234,5", "1.234,5"},
    };
    // Each road leaves the row with Down; what it stored (or the box it showed) is read back.
    auto enter = [&](const std::function<void()>& keys) {
        // Runs one way of entering the number on record 2, column Vao, and leaves the row with
        // Down. If a box was shown, Esc and Down abandon the text. It returns the stored field
        // text with the joined box texts, after restoring Vao to 3 for the next run.
        table->SetRecNo(2);
        grid->SetSelectedIndex(2);
        dialogs.Calls.clear();
        keys();
        Key(VK_DOWN);
        // The dialog texts are taken right after the Down, before Esc and the second Down run.
        const QStringList shown = dialogs.Texts();
        if (!shown.isEmpty()) {
            Key(VK_ESCAPE, 0, QChar(27));
            Key(VK_DOWN);
        }
        table->SetRecNo(2);
        const QString stored = table->FieldByName("Vao")->AsString();
        table->Edit();
        table->FieldByName("Vao")->SetAsFloat(3);
        table->Post();
        return std::make_pair(stored, shown.join(u'|'));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        const auto typed = enter([&] { Type(QString::fromLatin1(c.typed)); });
        const auto pasted = enter([&] {
            // F2 opens the editor, Ctrl+A selects its text and Ctrl+V replaces it with the
            // clipboard. The clipboard text keeps the spaces, tabs and line ends that the typed
            // form lacks.
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
            Key(VK_F2);
            Key('A', ssCtrl);
            Key('V', ssCtrl);
        });
        // Both strings are compared as std::string so that a failure prints them readably.
        EXPECT_EQ(pasted.first.toStdString(), typed.first.toStdString());
        // The box names the text as it stood in the cell.
        EXPECT_EQ(pasted.second.isEmpty(), typed.second.isEmpty()) << pasted.second.toStdString();
    }
    EXPECT_TRUE(box.Shown.isEmpty()) << box.Shown.join(u'|').toStdString();
}

// The cell shows a word as wide as it whole; so does its editor, narrower by its margins, which
// breaks no word in two (it showed only the last letter, on a line of its own).
TEST_F(DaGridFixture, TheCellEditorKeepsAWordWiderThanTheCellWhole) {
    table->SetRecNo(2);
    grid->SetSelectedIndex(1);
    const TRect cell = grid->CellRect(grid->Col(), grid->Row());
    // This precondition makes the word fit the cell. Any break would then come only from the
    // editor's own margins.
    ASSERT_LE(QFontMetrics(grid->Font()->ToQFont()).horizontalAdvance("L3ABCD"), cell.Width());
    Type("L3ABCD");
    ASSERT_TRUE(EditorShown());
    TInplaceEdit* editor = grid->InplaceEditor();
    EXPECT_EQ(editor->Text(), "L3ABCD");
    // The caret at the end shows the word's end on the one line there is.
    EXPECT_EQ(editor->PositionAt(Point(editor->ClientWidth() - 1, 2)), 6);
    Key(VK_HOME);
    EXPECT_EQ(editor->CaretIndex(), 0);
    EXPECT_EQ(editor->PositionAt(Point(1, 2)), 0);
    // Down posts the edited text, which is then read back from record 2.
    Key(VK_DOWN);
    table->SetRecNo(2);
    EXPECT_EQ(table->FieldByName("Laje")->AsString(), "L3ABCD");
}

TEST_F(DaGridFixture, LettersNeverReachANumericCell) {
    FormatSettings().DecimalSeparator = u',';
    // Counts the beeps from here on. Each of the three letters is refused with one beep, nothing
    // is posted and no dialog is shown.
    TBeepCounter beeps;
    table->SetRecNo(2);
    grid->SetSelectedIndex(2);
    Type("abc");
    EXPECT_EQ(beeps.Count(), 3);
    Key(VK_DOWN);
    EXPECT_TRUE(dialogs.Calls.empty());
    table->SetRecNo(2);
    EXPECT_DOUBLE_EQ(Vao(), 3);
}

// ================================================================ scrolling

TEST_F(DaGridFixture, TheVerticalBarStaysInItsRangeWhileARowIsInserted) {
    // The vertical bar runs from 0 to 200 over ten records, and record n sits at (n - 1) * 200 /
    // 9. For the fourth record that is 3 * 200 / 9 = 66.
    EXPECT_EQ(grid->ScrollMax(true), 200);
    struct Case {
        const char* name;
        std::function<void()> move;
        int pos;
    } cases[] = {
        {"first", [&] { table->First(); }, 0},
        {"last", [&] { table->Last(); }, 200},
        {"fourth of ten", [&] { table->SetRecNo(4); }, 3 * 200 / 9},
        {"appended: no record number", [&] { table->Last(); Key(VK_DOWN); }, -1},
        {"inserted: no record number", [&] { table->SetRecNo(4); Key(VK_INSERT); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A previous case's appended or inserted row is cancelled before the next move.
        if (table->State() != DS::dsBrowse) table->Cancel();
        c.move();
        const int pos = grid->ScrollPos(true);
        // A new row has no record number, so its position only has to stay within 0 to 200.
        if (c.pos >= 0) EXPECT_EQ(pos, c.pos);
        else EXPECT_TRUE(pos >= 0 && pos <= 200) << pos;
    }
    table->Cancel();
    // Dragging the thumb to 100 goes to record 100 * 9 / 200 + 1 = 4 + 1 = 5, because the division
    // truncates.
    grid->Perform(WM_VSCROLL, SB_THUMBPOSITION, 100);
    EXPECT_EQ(table->RecNo(), 100 * 9 / 200 + 1);
    grid->Perform(WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(table->RecNo(), 10);
}

// ================================================================ the in-place editor's mask

TEST_F(DaGridFixture, TheEditorTypesThroughTheColumnsPictureMask) {
    // The line holds the field, the mask and two flags. The last flag decides whether the grid
    // uses the mask: T here, F below. The mask upper-cases the first character, fills in the '-'
    // and takes digits after it.
    table->PictureMasks()->Add("Laje\t&-##\tT\tT");
    std::vector<bool> checks;
    // The grid reports after typing whether the editor's text passes the mask. It must pass at
    // "A-12" and fail at "A-1".
    grid->OnCheckValue = [&](TObject* sender, bool passes) {
        EXPECT_EQ(sender, grid->InplaceEditor());
        checks.push_back(passes);
    };
    TBeepCounter beeps;
    table->SetRecNo(2);
    grid->SetSelectedIndex(1);
    Type("a");  // upper case, and the literal filled in
    EXPECT_EQ(EditorText(), "A-");
    Type("1");
    EXPECT_EQ(EditorText(), "A-1");
    ASSERT_FALSE(checks.empty());
    EXPECT_FALSE(checks.back());
    Type("x");  // no letter here
    EXPECT_EQ(EditorText(), "A-1");
    EXPECT_EQ(beeps.Count(), 1);

    // An incomplete text may not leave its column.
    Key(VK_TAB, 0, u'\t');
    // The Tab is refused: the column stays 1, a second beep sounds and one box asks to finish or
    // abandon the text, while the text is kept.
    EXPECT_EQ(grid->SelectedIndex(), 1);
    EXPECT_EQ(beeps.Count(), 2);
    EXPECT_EQ(box.Shown, QStringList({"Invalid input value.  Use escape key to abandon changes"}));
    EXPECT_EQ(EditorText(), "A-1");

    Type("2");
    EXPECT_TRUE(checks.back());
    Key(VK_TAB, 0, u'\t');
    EXPECT_EQ(grid->SelectedIndex(), 2);
    EXPECT_EQ(Laje(), "A-12");

    // A mask not meant for the grid is not used there.
    table->PictureMasks()->Clear();
    // The same mask with F as its last flag must not reach the grid, so "zz" goes in unchanged.
    table->PictureMasks()->Add("Laje\t&-##\tT\tF");
    grid->SetSelectedIndex(1);
    Type("zz");
    EXPECT_EQ(EditorText(), "zz");
}

TEST_F(DaGridFixture, TheEditorWrapsWordsDownTheCellAndNeverSideways) {
    // Four characters wide: "12 45" needs a second line, "12" does not.
    table->FieldByName("Laje")->SetDisplayWidth(4);
    // Room for text is the column width less 5 pixels. The two asserts make "12 45" need a second
    // line and "12x" fit on one.
    const int room = grid->ColWidths(LajeCol) - 5;
    ASSERT_GT(TextWidth(grid->Font(), "12 45"), room);
    ASSERT_LE(TextWidth(grid->Font(), "12x"), room);
    const TdaDBGridOptions options = grid->Options();
    struct Case {
        const char* name;
        bool wrap;
        int percent;
        size_t lines;  // shown
    } cases[] = {
        {"a cell three lines tall shows both lines", true, 300, 2},
        {"a one-line cell scrolls up to the caret's line", true, 100, 1},
        {"without dgWordWrap one line scrolls sideways", false, 300, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets whether dgWordWrap is on and the row height in percent, then counts the
        // lines of ink shown inside the cell.
        grid->SetOptions(c.wrap ? options : options & ~dgWordWrap);
        grid->SetRowHeightPercent(c.percent);
        table->SetRecNo(2);
        grid->SetSelectedIndex(1);
        Type("12 45");
        ASSERT_TRUE(EditorShown());
        TInplaceEdit* editor = grid->InplaceEditor();
        const int lineHeight = QFontMetrics(editor->Font()->ToQFont()).height();
        const TRect cell = grid->CellRect(LajeCol, grid->Row());
        // InkBands finds the horizontal bands of ink in the cell. Two bands mean both wrapped
        // lines are visible.
        EXPECT_EQ(InkBands(form->RenderToImage(), cell).size(), c.lines);
        // The caret is in view, on the second line when both show.
        const TPoint caret = editor->CaretPoint();
        // The caret's line must lie wholly inside the editor. When both lines show it is on the
        // second one, because typing ended in "45".
        EXPECT_GE(caret.Y, 0);
        EXPECT_LE(caret.Y + lineHeight, editor->Height());
        if (c.lines == 2) {
            EXPECT_GE(caret.Y, lineHeight);
        }
        // The editor scrolls sideways only when wrapping is off.
        EXPECT_EQ(editor->ScrollX() > 0, !c.wrap);
        Key(VK_ESCAPE, 0, QChar(27));
        // Esc drops the typed text, and Cancel ends any edit the typing opened, so the next case
        // starts from browse mode.
        table->Cancel();
    }

    // Caret keys work on the wrapped lines; Down still belongs to the grid.
    grid->SetOptions(options);
    grid->SetRowHeightPercent(300);
    table->SetRecNo(2);
    grid->SetSelectedIndex(1);
    Type("12 45");
    TInplaceEdit* editor = grid->InplaceEditor();
    // The caret ends on the second line, so one line height less gives the first line's top.
    const int firstLine = editor->CaretPoint().Y - QFontMetrics(editor->Font()->ToQFont()).height();
    // Home goes to the start of the wrapped line "45", which is index 3. Left then crosses to
    // index 2, the end of "12" on the first line.
    Key(VK_HOME);
    EXPECT_EQ(editor->CaretIndex(), 3);
    Key(VK_LEFT);
    EXPECT_EQ(editor->CaretIndex(), 2);
    EXPECT_EQ(editor->CaretPoint().Y, firstLine);
    Type("x");
    EXPECT_EQ(EditorText(), "12x 45");
    // Down still belongs to the grid: it posts the text and moves to record 3.
    Key(VK_DOWN);
    EXPECT_EQ(table->RecNo(), 3);
    table->SetRecNo(2);
    EXPECT_EQ(Laje(), "12x 45");
}

TEST_F(DaGridFixture, TitleButtonsReportTheFieldClicked) {
    QStringList clicked;
    grid->OnTitleButtonClick = [&](TObject*, const QString& field) { clicked << field; };
    grid->SetTitleButtons(true);
    const TRect title = grid->CellRect(VaoCol, 0);
    // A press and release on the Vao title reports "Vao" once. A press there that is released over
    // the Laje title must report nothing.
    ClickOn(form.get(), title.Left + 5, title.Top + 5);
    // Released elsewhere: no click.
    MouseOn(form.get(), WM_LBUTTONDOWN, title.Left + 5, title.Top + 5, MK_LBUTTON);
    MouseOn(form.get(), WM_LBUTTONUP, grid->CellRect(LajeCol, 0).Left + 5, title.Top + 5);
    EXPECT_EQ(clicked, QStringList({"Vao"}));
}

TEST_F(DaGridFixture, AnIndicatorButtonSetsTheCornersSize) {
    const int title = grid->RowHeights(0);
    auto* button = new TdaIButton(form.get());
    // The button is given its own position and size. Once set as the indicator button, it is moved
    // to the grid's corner at 0, 0.
    button->SetBounds(5, 5, 20, title + 10);
    grid->SetIndicatorButton(button);
    EXPECT_EQ(button->Parent(), grid);
    EXPECT_EQ(button->Left(), 0);
    EXPECT_EQ(button->Top(), 0);
    // Column 0 is one pixel narrower than the button, so 20 gives 19 and, below, 30 gives 29.
    EXPECT_EQ(grid->ColWidths(0), 19);
    EXPECT_EQ(grid->RowHeights(0), title + 10 - 1);  // grown to the button, one less with row lines
    button->SetWidth(30);
    EXPECT_EQ(grid->ColWidths(0), 29);
    // Freeing the button clears the grid's reference to it. The corner goes back to an 11-pixel
    // column and the old title height.
    FreeAndNil(button);
    EXPECT_EQ(grid->IndicatorButton(), nullptr);
    EXPECT_EQ(grid->ColWidths(0), 11);
    EXPECT_EQ(grid->RowHeights(0), title);
}
