// Every way the text of an in-cell editor changes is what the record stores: typed characters,
// Delete, Backspace, the clipboard's keys and an undo, each from the keys the desktop sends,
// into the plain editor, the height combo and the type lookup; a read-only cell refuses them all.
#include "tests/dataaware/inputgrid_test.h"

#include <QClipboard>
#include <QGuiApplication>
#include <string>

namespace {

using DS = TDataSetState;

struct TEditorCase {
    const char* name;
    int column;
    const char* field;
    const char* typed;   // a value the cell takes, typed or pasted
};
const TEditorCase kEditors[] = {
    {"Plain", icVao, "Vao", "12"},
    {"Combo", icAltura, "Altura", "20"},
    {"Lookup", icTipo, "Tipo", "T4"},
};

// How the text changes, starting from the cell's own text, all of it selected as the cell is
// entered. `stored` is what the field holds afterwards: the typed value, the old one, or nothing.
enum TStored { sTyped, sOld, sEmpty };
struct TWayCase {
    const char* name;
    void (*change)(const QString& typed);
    TStored stored;
    bool clipboardGetsOld;  // the old text went to the clipboard (a cut)
};

void Key(unsigned short vk, TShiftState shift = 0) { InputGridForm::Press(vk, shift); }

const TWayCase kWays[] = {
    {"Typed", [](const QString& t) { InputGridForm::Type(t); }, sTyped, false},
    {"Delete", [](const QString&) { Key(VK_DELETE); }, sEmpty, false},
    {"Backspace", [](const QString&) { Key(VK_BACK); }, sEmpty, false},
    {"CtrlV",
     [](const QString& t) {
         QGuiApplication::clipboard()->setText(t);
         Key('V', ssCtrl);  // the desktop sends no character with Ctrl held
     },
     sTyped, false},
    {"ShiftInsert",
     [](const QString& t) {
         QGuiApplication::clipboard()->setText(t);
         Key(VK_INSERT, ssShift);
     },
     sTyped, false},
    {"ShiftDelete", [](const QString&) { Key(VK_DELETE, ssShift); }, sEmpty, true},
    // The undo brings the old text back: that is what must be stored, not what was typed.
    {"Undo",
     [](const QString& t) {
         InputGridForm::Type(t);
         Key('Z', ssCtrl);
     },
     sOld, false},
    {"UndoTwice",
     [](const QString& t) {
         InputGridForm::Type(t);
         Key('Z', ssCtrl);
         Key('Z', ssCtrl);
     },
     sTyped, false},
};

void PrintTo(const TEditorCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const TWayCase& c, std::ostream* os) { *os << c.name; }

struct EditingFixture : InputGridForm, ::testing::WithParamInterface<std::tuple<TEditorCase, TWayCase>> {
    TCustomEdit* Typing() const { return dynamic_cast<TCustomEdit*>(Focus()); }
};

}  // namespace

TEST_P(EditingFixture, WhatTheEditorShowsIsStoredOnLeavingAndReadBack) {
    const auto& [editor, way] = GetParam();
    TField* field = table->FieldByName(QLatin1String(editor.field));
    GoTo(4, editor.column);
    const QString old = field->Text();
    const QString typed = QLatin1String(editor.typed);
    ASSERT_NE(old, typed);
    ASSERT_NE(Typing(), nullptr);
    ASSERT_EQ(Typing()->SelLength(), Typing()->Text().size()) << "the cell's text is selected as it is entered";
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));

    way.change(typed);

    const QString expected = way.stored == sTyped ? typed : way.stored == sOld ? old : QString();
    ASSERT_NE(Typing(), nullptr);
    EXPECT_EQ(Typing()->Text(), expected);
    if (way.stored != sOld) {
        EXPECT_EQ(table->State(), DS::dsEdit) << "the record goes into edit as its text changes";
    }
    if (way.clipboardGetsOld) {
        EXPECT_EQ(QGuiApplication::clipboard()->text(), old);
    }

    Press(VK_TAB);  // leaving the cell
    EXPECT_EQ(Column(), editor.column + 1);
    EXPECT_EQ(field->Text(), expected);
    Press(VK_DOWN);  // on to the next record: the row is posted
    EXPECT_EQ(table->State(), DS::dsBrowse);
    Press(VK_UP);
    Press(VK_TAB, ssShift);
    EXPECT_EQ(Laje(), "L4");
    EXPECT_EQ(field->Text(), expected);
    ASSERT_NE(Typing(), nullptr);
    EXPECT_EQ(Typing()->Text(), expected);
    EXPECT_TRUE(box.Shown.isEmpty()) << box.Shown.join(u'\n').toStdString();
}

TEST_P(EditingFixture, AReadOnlyCellRefusesTheChange) {
    const auto& [editor, way] = GetParam();
    TField* field = table->FieldByName(QLatin1String(editor.field));
    field->SetReadOnly(true);
    GoTo(4, editor.column);
    const QString old = field->Text();
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));

    way.change(QLatin1String(editor.typed));

    EXPECT_EQ(table->State(), DS::dsBrowse);
    ASSERT_NE(Typing(), nullptr);
    EXPECT_EQ(Typing()->Text(), old);
    Press(VK_TAB);
    EXPECT_EQ(field->Text(), old);
    EXPECT_EQ(table->State(), DS::dsBrowse);
    field->SetReadOnly(false);
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, EditingFixture,
                         ::testing::Combine(::testing::ValuesIn(kEditors), ::testing::ValuesIn(kWays)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });
