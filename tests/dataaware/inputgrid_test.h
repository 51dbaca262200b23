#pragma once
// A grid with the input grid's options (editor always shown, Enter as Tab, confirmed deletes)
// over eight slabs L1 to L8, five in view, with a cell of every kind the input grid has: plain
// text and number cells, a cell with a picture mask, a height combo, a type lookup and a check
// box. Keys are typed into whatever has the keyboard, as the desktop delivers them.

#include "tests/dataaware/dacommon_test.h"
#include "tests/platform/ui/uitestutil.h"
#include "dataaware/dadatsrc.h"
#include "dataaware/dadbcomb.h"
#include "dataaware/dadbgrid.h"
#include "dataaware/dadblook.h"
#include "platform/rtl/services.h"
#include "platform/ui/dialogs/dialogs.h"

#include <gtest/gtest.h>
#include <memory>

// The grid's data columns.
enum TInputColumn { icLaje, icVao, icCodigo, icAltura, icTipo, icSemi, icNota, icCount };

// The character the desktop sends with a key, as the host attaches it to the key-down.
inline QChar DesktopChar(unsigned short vk, TShiftState shift) {
    switch (vk) {
    case VK_TAB: return u'\t';
    case VK_RETURN: return u'\r';
    case VK_ESCAPE: return QChar(27);
    case VK_BACK: return QChar(8);
    case VK_SPACE: return (shift & ssCtrl) ? QChar() : QChar(u' ');
    default: return QChar();
    }
}

struct InputGridForm : ::testing::Test {
    TFakeClock clock;
    TFakeDialogs dialogs;
    TRecordingExceptionBox box;
    std::unique_ptr<TdaClientDataSet> types = MakeDaTable({{"LAJE", TFieldType::ftString}});
    std::unique_ptr<TdaClientDataSet> table;
    std::unique_ptr<TForm> form;
    TdaDataSource* source = nullptr;
    TdaDBGrid* grid = nullptr;
    TdaDBComboBox* combo = nullptr;
    TdaDBLookupCombo* lookup = nullptr;

    void SetUp() override {
        clock.Ticks = 5000;
        SetClock(&clock);
        SetDialogService(&dialogs);
        Application->SetExceptionBox(&box);
        for (const char* t : {"T1", "T2", "T3", "T4"}) types->AppendRecord({QString::fromLatin1(t)});
        types->SetIndexFieldNames("LAJE");
        table = std::make_unique<TdaClientDataSet>();
        table->FieldDefs().Add("Laje", TFieldType::ftString, 6);
        table->FieldDefs().Add("Vao", TFieldType::ftFloat);
        table->FieldDefs().Add("Codigo", TFieldType::ftString, 3);
        table->FieldDefs().Add("Altura", TFieldType::ftFloat);
        table->FieldDefs().Add("Tipo", TFieldType::ftString, 15);
        table->FieldDefs().Add("Semi", TFieldType::ftBoolean);
        table->FieldDefs().Add("Nota", TFieldType::ftString, 10);
        table->CreateDataSet();
        for (int i = 1; i <= 8; ++i)
            table->AppendRecord({QStringLiteral("L%1").arg(i), 3.0 + i, QString::number(100 + i), i % 2 ? 12.0 : 15.0,
                                 QStringLiteral("T%1").arg(1 + i % 3), i % 2 == 1, QStringLiteral("n%1").arg(i)});
        table->First();

        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 700, 300);
        form->Font()->SetName("DejaVu Sans");
        form->Font()->SetHeight(-11);
        source = new TdaDataSource(form.get());
        source->SetDataSet(table.get());
        combo = new TdaDBComboBox(form.get());
        combo->SetName("CBAltura");
        combo->SetParent(form.get());
        combo->SetVisible(false);
        for (const char* h : {"12", "15", "20"}) combo->Items()->Add(QLatin1String(h));
        lookup = new TdaDBLookupCombo(form.get());
        lookup->SetName("LCTipo");
        lookup->SetParent(form.get());
        lookup->SetVisible(false);
        lookup->SetLookupTable(types.get());
        lookup->SetLookupField("LAJE");
        grid = new TdaDBGrid(form.get());
        grid->SetParent(form.get());
        grid->SetBorderStyle(bsNone);
        grid->SetBounds(0, 0, 680, 100);
        grid->SetOptions(dgEditing | dgAlwaysShowEditor | dgTitles | dgIndicator | dgColumnResize | dgColLines |
                         dgRowLines | dgTabs | dgConfirmDelete | dgCancelOnExit | dgWordWrap);
        grid->SetKeyOptions(dgEnterToTab | dgAllowDelete | dgAllowInsert);
        grid->SetDataSource(source);
        table->PictureMasks()->Add("Codigo\t###\tT\tT");
        for (const char* line : {"Semi;CheckBox;True;False", "Altura;CustomEdit;CBAltura", "Tipo;CustomEdit;LCTipo"})
            table->ControlType()->Add(QLatin1String(line));
        grid->ApplySettings();
        // Exactly five data rows under the title row.
        grid->SetHeight(grid->RowHeights(0) + 1 + 5 * (grid->DefaultRowHeight() + 1));
        form->Show();
        grid->SetFocus();
        Settle();
    }
    void TearDown() override {
        combo->SetDataSource(nullptr);
        lookup->SetDataSource(nullptr);
        form.reset();
        table.reset();
        Application->ProcessMessages();
        Application->SetExceptionBox(nullptr);
        SetDialogService(nullptr);
        SetClock(nullptr);
    }
    static void Settle() {
        Application->ProcessMessages();
        Application->ProcessMessages();
    }
    // A key as the desktop delivers it, into whatever has the keyboard.
    static void Press(unsigned short vk, TShiftState shift = 0) {
        TypeKeyWith(vk, shift, DesktopChar(vk, shift));
        Settle();
    }
    static void Type(const QString& text) {
        for (QChar c : text) TypeKey(c.toUpper().unicode(), c);
        Settle();
    }
    // Set-up: a record and a column made current, the grid given the keyboard; the current
    // cell's editor or control takes it at the next paint.
    void GoTo(int recNo, int dataCol) {
        // From the first record down, so that L1 heads the rows in view up to L5.
        table->First();
        table->MoveBy(recNo - 1);
        grid->SetSelectedIndex(dataCol);
        grid->SetFocus();
        Settle();
    }
    QString Laje() const { return table->FieldByName("Laje")->AsString(); }
    int Column() const { return grid->SelectedIndex(); }
    TRect CurrentCell() const { return grid->CellRect(grid->Col(), grid->Row()); }
    TWinControl* Focus() const { return GetFocus(); }
    // What the user types next goes into the current cell: its own control, laid exactly over it,
    // the in-place editor over a plain cell, or the grid itself over a check box.
    void ExpectTypingInCurrentCell() const {
        TInplaceEdit* editor = grid->InplaceEditor();
        const bool editorShown = editor && editor->Visible();
        switch (Column()) {
        case icAltura:
        case icTipo: {
            TCustomEdit* control = Column() == icAltura ? static_cast<TCustomEdit*>(combo) : lookup;
            EXPECT_TRUE(control->Visible());
            EXPECT_EQ(control->BoundsRect(), CurrentCell());
            EXPECT_EQ(Focus(), control);
            EXPECT_FALSE(editorShown) << "a plain editor over a cell with a control of its own";
            break;
        }
        case icSemi:
            EXPECT_EQ(Focus(), grid);
            EXPECT_FALSE(editorShown);
            break;
        default:
            ASSERT_TRUE(editorShown) << "no editor in column " << Column();
            EXPECT_EQ(editor->BoundsRect(), CurrentCell());
            EXPECT_EQ(Focus(), editor);
            EXPECT_EQ(editor->Text(), grid->SelectedField()->Text());
            break;
        }
        for (TCustomEdit* control : {static_cast<TCustomEdit*>(combo), static_cast<TCustomEdit*>(lookup)})
            if (control->Visible()) {
                EXPECT_EQ(control->BoundsRect(), CurrentCell()) << control->Name().toStdString() << " astray";
            }
    }
};
