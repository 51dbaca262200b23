/*
 * Tests the free helpers of the data-aware library: reading and writing ControlType and
 * PictureMasks lines, pruning lines whose field or control is missing, picture-text validation,
 * reading settings by published property name, class and field-kind checks, visible-field lists,
 * text validity per field type, and small number, key and list helpers. The small classes in the
 * anonymous namespace reach the helpers only through their class names and the properties that
 * kRegistered publishes at static initialisation. SlabTable gives most tests a table with fields
 * Piso, Laje and Vao, in that order.
 */
#include "dacommon_test.h"

#include "dataaware/dadatsrc.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/typinfo.h"

namespace {

using FT = TFieldType;

// Stand-ins for classes of the window layer and the engine tables; the library knows them only
// by class name and published properties.
class TCustomEdit : public TComponent {
    RTL_CLASS(TCustomEdit, TComponent)
public:
    using TComponent::TComponent;
    TDataSource* DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* v) { FDataSource = v; }
    QString DataField() const { return FDataField; }
    void SetDataField(const QString& v) { FDataField = v; }

private:
    TDataSource* FDataSource = nullptr;
    QString FDataField;
};

// Adds nothing of its own. The helpers accept it as an edit through its TCustomEdit ancestor.
class TFakeDBEdit : public TCustomEdit {
    RTL_CLASS(TFakeDBEdit, TCustomEdit)
public:
    using TCustomEdit::TCustomEdit;
};

// Publishes DataField as a number: not a text the library may write.
class TNumberEdit : public TCustomEdit {
    RTL_CLASS(TNumberEdit, TCustomEdit)
public:
    using TCustomEdit::TCustomEdit;
    // Backs the integer DataField published below. daSetDataField refuses it, and daGetDataField
    // reads it as empty.
    int Number = 0;
};

// Has the same properties but is no edit.
class TFakeDBText : public TComponent {
    RTL_CLASS(TFakeDBText, TComponent)
public:
    using TComponent::TComponent;
    // Published below under the same two names an edit has, so only its class keeps it from
    // counting as an edit.
    TDataSource* Source = nullptr;
    QString Field;
};

class TCustomForm : public TComponent {
    RTL_CLASS(TCustomForm, TComponent)
public:
    using TComponent::TComponent;
};

// Derives from TCustomForm, which is where daGetOwnerForm stops climbing.
class TFrmCalculo : public TCustomForm {
    RTL_CLASS(TFrmCalculo, TCustomForm)
public:
    using TCustomForm::TCustomForm;
};

// An engine query as the helpers see it: filter options and a database name.
class TdaQuery : public TClientDataSet {
    RTL_CLASS(TdaQuery, TClientDataSet)
public:
    using TClientDataSet::TClientDataSet;
    // Both options start on. daSetFilterEnabled changes ofoEnabled only and leaves
    // ofoShowHourGlass as it is.
    TdaOnFilterOptions Options = ofoEnabled | ofoShowHourGlass;
    // Read back by daGetDatabaseName through the DatabaseName property published below.
    QString Database = QStringLiteral("DBDEMOS");
};

// Runs once during static initialisation for the side effect of publishing properties. The flag is
// asserted before the classes are used.
const bool kRegistered = [] {
    TPublished<TCustomEdit>()
        .Object<TDataSource>("DataSource", &TCustomEdit::DataSource, &TCustomEdit::SetDataSource)
        .String("DataField", &TCustomEdit::DataField, &TCustomEdit::SetDataField);
    // DataField is published as an integer here. DataSource is still inherited from TCustomEdit,
    // so only the field helpers refuse this class.
    TPublished<TNumberEdit>().Integer(
        "DataField", [](const TNumberEdit& e) { return e.Number; },
        [](TNumberEdit& e, int v) { e.Number = v; });
    TPublished<TFakeDBText>()
        .Object<TDataSource>(
            "DataSource", [](const TFakeDBText& t) { return t.Source; },
            [](TFakeDBText& t, TDataSource* s) { t.Source = s; })
        .String(
            "DataField", [](const TFakeDBText& t) { return t.Field; },
            [](TFakeDBText& t, const QString& f) { t.Field = f; });
    // These are the two property names that daGetFilterOptions, daSetFilterEnabled and
    // daGetDatabaseName look for.
    TPublished<TdaQuery>()
        .Set<TdaOnFilterOptions>(
            "OnFilterOptions", [](const TdaQuery& q) { return q.Options; },
            [](TdaQuery& q, TdaOnFilterOptions o) { q.Options = o; })
        .String(
            "DatabaseName", [](const TdaQuery& q) { return q.Database; },
            [](TdaQuery& q, const QString& d) { q.Database = d; });
    return true;
}();

std::unique_ptr<TdaClientDataSet> SlabTable() {
    // Later tests depend on this field order: the field-reorder test moves Vao ahead of Laje and
    // Piso after it.
    return MakeDaTable({{"Piso", FT::ftString}, {"Laje", FT::ftString}, {"Vao", FT::ftFloat}});
}

}  // namespace

// ControlType lines read as field;kind;parameters, and everything after the second semicolon stays
// as the parameters, so "True;False" and "Sim;" come back whole. The field name must match exactly
// in case and in full, so "TipoLaje" is not Laje. Every matching line is read in order: a later
// line replaces the kind, and replaces the parameters only if it has some. A one-part line, or no
// match, yields empty outputs.
TEST(DacommonControlInfo, ReadsTheLastMatchingLineWithItsCaseRules) {
    const struct {
        QStringList lines;
        const char* field;
        const char* kind;
        const char* parameters;
    } cases[] = {
        {{"SemiEncastraEsq;CheckBox;True;False"}, "SemiEncastraEsq", "CheckBox", "True;False"},
        {{"AlturaLaje;CustomEdit;DBCBAlturaLaje"}, "AlturaLaje", "CustomEdit", "DBCBAlturaLaje"},
        {{"AlturaLaje;CustomEdit"}, "AlturaLaje", "CustomEdit", ""},
        {{"Vao;CheckBox;Sim;"}, "Vao", "CheckBox", "Sim;"},
        {{"AlturaLaje;Combo;A", "AlturaLaje;CustomEdit;B"}, "AlturaLaje", "CustomEdit", "B"},
        // A later line of only two parts changes the kind and leaves the parameters.
        {{"AlturaLaje;Combo;A", "AlturaLaje;RichEdit"}, "AlturaLaje", "RichEdit", "A"},
        {{"alturalaje;CustomEdit;X"}, "AlturaLaje", "", ""},  // the field name's case matters
        {{"AlturaLaje"}, "AlturaLaje", "", ""},
        {{"Piso;Bitmap", "TipoLaje;CustomEdit;DBLCTipoLaje"}, "Laje", "", ""},
    };
    auto table = SlabTable();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.join(" | ").toStdString());
        SetLines(table->ControlType(), c.lines);
        // Both outputs start as "old" to show they are cleared, not left alone, when nothing
        // matches.
        QString kind = QStringLiteral("old"), parameters = QStringLiteral("old");
        daGetControlInfo(table.get(), QString::fromLatin1(c.field), kind, parameters);
        EXPECT_EQ(kind, QString::fromLatin1(c.kind));
        EXPECT_EQ(parameters, QString::fromLatin1(c.parameters));
    }
    TClientDataSet plain;  // no ControlType property
    QString kind = QStringLiteral("old"), parameters = QStringLiteral("old");
    daGetControlInfo(&plain, QStringLiteral("Vao"), kind, parameters);
    EXPECT_TRUE(kind.isEmpty() && parameters.isEmpty());
}

// Only CustomEdit, LookupCombo and Combo count, in any letter case. A trailing space, or any other
// kind, does not.
TEST(DacommonControlInfo, CustomControlKindsIgnoreCaseOthersDoNot) {
    const struct {
        const char* kind;
        bool custom;
    } cases[] = {{"CustomEdit", true}, {"customedit", true}, {"LOOKUPCOMBO", true},
                 {"combo", true},      {"Bitmap", false},    {"CheckBox", false},
                 {"RichEdit", false},  {"", false},          {"Combo ", false}};
    for (const auto& c : cases)
        EXPECT_EQ(daIsCustomControlKind(QString::fromLatin1(c.kind)), c.custom) << c.kind;
}

// PictureMasks lines read as field, mask, auto-fill and use-in-grid, split by tabs. The field name
// is matched without case, and the first matching line wins (A over B). A flag is true only when
// it is exactly "T", and a missing flag reads as false. When no line names the field, the mask is
// empty and both flags are true.
TEST(DacommonPictureMask, ReadsTheFirstLineOfTheFieldIgnoringCase) {
    const struct {
        QStringList lines;
        const char* field;
        const char* mask;
        bool autoFill, useInGrid;
    } cases[] = {
        {{}, "Vao", "", true, true},
        {{"Laje\t@@"}, "Vao", "", true, true},
        {{"Vao\t#.##\tT\tT"}, "vao", "#.##", true, true},
        {{"vao\t#.##\tF\tT"}, "Vao", "#.##", false, true},
        {{"Vao\t#.##"}, "Vao", "#.##", false, false},
        {{"Vao\t#\tt\tTrue"}, "Vao", "#", false, false},  // only "T" is True
        {{"Vao\tA\tT\tT", "VAO\tB\tF\tF"}, "Vao", "A", true, true},
        {{"Vao\t\tT\tT"}, "Vao", "", true, true},
    };
    auto table = SlabTable();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.join(" | ").toStdString());
        SetLines(table->PictureMasks(), c.lines);
        QString mask = QStringLiteral("old");
        bool autoFill = false, useInGrid = false;
        daGetPictureMask(table.get(), QString::fromLatin1(c.field), true, mask, autoFill, useInGrid);
        EXPECT_EQ(mask, QString::fromLatin1(c.mask));
        EXPECT_EQ(autoFill, c.autoFill);
        EXPECT_EQ(useInGrid, c.useInGrid);
    }
}

// Each change switch decides whether the given mask or flag is used; values whose switch is off
// keep the existing line's values. The line is rewritten with the name as passed and the flags as
// T or F, and a new line is appended at the end. "Vao\t##" with a new mask of "#.#" becomes
// "Vao\t#.#\tF\tF", because its missing flags read as false. An empty resulting mask adds no line.
TEST(DacommonPictureMask, SetWritesKeepsOrDeletesTheLine) {
    const struct {
        QStringList before;
        const char* mask;
        bool autoFill, useInGrid, changeMask, changeAutoFill, changeUseInGrid;
        QStringList after;
    } cases[] = {
        {{}, "##", true, false, true, true, true, {"Vao\t##\tT\tF"}},
        {{}, "", true, true, true, true, true, {}},
        {{"Laje\t@"}, "#", false, true, true, true, true, {"Laje\t@", "Vao\t#\tF\tT"}},
        // An existing line keeps every value whose switch is off.
        {{"vao\t##\tT\tT"}, "#", false, false, false, true, false, {"Vao\t##\tF\tT"}},
        {{"Vao\t##\tT\tT"}, "", false, false, false, false, true, {"Vao\t##\tT\tF"}},
        {{"Vao\t##"}, "#.#", true, true, true, false, false, {"Vao\t#.#\tF\tF"}},
        // An empty resulting mask deletes the line.
        {{"Laje\t@", "Vao\t##\tT\tT", "Piso\t#"}, "", true, true, true, true, true, {"Laje\t@", "Piso\t#"}},
    };
    auto table = SlabTable();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.join(" | ").toStdString() + " <- " + c.mask);
        SetLines(table->PictureMasks(), c.before);
        daSetPictureMask(table.get(), QStringLiteral("Vao"), QString::fromLatin1(c.mask), c.autoFill,
                         c.useInGrid, c.changeMask, c.changeAutoFill, c.changeUseInGrid);
        EXPECT_EQ(Lines(table->PictureMasks()), c.after);
    }
}

// The text before the first tab, or the whole line when there is no tab, is compared without case.
// "Vaos" does not match, "vao" at index 2 wins over "Vao" at 3, and the tabless "Laje" matches at
// 1. A null list gives false.
TEST(DacommonPictureMask, FindsFieldLineByTextBeforeTheFirstTab) {
    TStringList list;
    SetLines(&list, {"Vaos\t#", "Laje", "vao\t##\tT\tT", "Vao\t###"});
    int index = -1;
    EXPECT_TRUE(daFindFieldLine(&list, QStringLiteral("VAO"), index));
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(daFindFieldLine(&list, QStringLiteral("laje"), index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(daFindFieldLine(&list, QStringLiteral("Piso"), index));
    EXPECT_FALSE(daFindFieldLine(nullptr, QStringLiteral("Vao"), index));
}

// Lines whose field the table lacks are dropped, and field names are matched without case, so
// "laje" stays. Lookup link lines go with the lookup field line at the same index: links 0 and 1
// leave with Gone1 and Gone2, and link 2 stays with laje. "Gone3" has no link to take with it. A
// control line holding only a name, such as "Piso", survives when the field exists.
TEST(DacommonObsoleteLines, RemovesLinesOfMissingFieldsAdjacentOnesTogether) {
    auto table = SlabTable();
    TStringList lookupFields, lookupLinks, controlTypes;
    SetLines(&lookupFields, {"Gone1;DB;T.DB;F;I", "Gone2;DB;T.DB;F;I", "laje;DB;T.DB;F;I", "Gone3;DB"});
    SetLines(&lookupLinks, {"a;b", "c;d", "e;f"});  // one line short of its partner
    SetLines(&controlTypes, {"Old1;CheckBox;T;F", "Old2;Combo;X", "Vao;CheckBox;T;F", "Old3;Bitmap",
                             "Piso"});
    daRemoveObsoleteFieldLines(table.get(), &lookupFields, &lookupLinks, &controlTypes);
    EXPECT_EQ(Lines(&lookupFields), QStringList({"laje;DB;T.DB;F;I"}));
    EXPECT_EQ(Lines(&lookupLinks), QStringList({"e;f"}));
    EXPECT_EQ(Lines(&controlTypes), QStringList({"Vao;CheckBox;T;F", "Piso"}));

    // Null lists are skipped.
    daRemoveObsoleteFieldLines(table.get(), nullptr, nullptr, &controlTypes);
    // The two remaining lines are left as they were.
    EXPECT_EQ(controlTypes.Count(), 2);
}

// A dataset with no fields prunes nothing, even though neither line's field exists.
TEST(DacommonObsoleteLines, DataSetWithoutFieldsKeepsEveryLine) {
    TdaClientDataSet empty;
    SetLines(empty.ControlType(), {"Vao;CheckBox;T;F", "Laje;Bitmap"});
    daRemoveObsoleteFieldLines(&empty, nullptr, nullptr, empty.ControlType());
    EXPECT_EQ(empty.ControlType()->Count(), 2);
}

// The form owns DBCBAlturaLaje, and an unnamed data module owns DBLCTipoLaje and the table. A
// plain control name is looked for on the form. A dotted name is looked for, by the part after the
// dot and without case, among the dataset owner's components, so "dblctipolaje" is found. Lines
// with nothing after the dot, non-custom kinds and one-part lines are kept. Named controls found
// nowhere (B, D) and custom lines with no control named (H) are dropped.
TEST(DacommonCustomControls, DropsLinesWhoseControlIsMissing) {
    TComponent root;
    auto* form = new TFrmCalculo(&root);
    (new TComponent(form))->SetName(QStringLiteral("DBCBAlturaLaje"));
    auto* dataModule = new TComponent(&root);
    (new TComponent(dataModule))->SetName(QStringLiteral("DBLCTipoLaje"));
    auto* table = new TdaClientDataSet(dataModule);

    const QStringList lines = {
        "A;CustomEdit;DBCBAlturaLaje",   // on the form
        "B;combo;Missing",               // nowhere
        "C;LookupCombo;Dados.dblctipolaje",  // on the dataset's owner
        "D;CustomEdit;Dados.DBCBAlturaLaje",  // that owner has no such control
        "E;CustomEdit;Dados.",           // nothing after the dot: kept
        "F;CheckBox;T;F",                // not a custom kind
        "G",                             // too short to read
        "H;CustomEdit",                  // no control named
    };
    SetLines(table->ControlType(), lines);
    daValidateCustomControls(form, table);  // the form is not being designed
    // While the form is not being designed, validation leaves every line in place.
    EXPECT_EQ(Lines(table->ControlType()), lines);

    daRemoveMissingCustomControls(form, table);
    EXPECT_EQ(Lines(table->ControlType()),
              QStringList({"A;CustomEdit;DBCBAlturaLaje", "C;LookupCombo;Dados.dblctipolaje",
                           "E;CustomEdit;Dados.", "F;CheckBox;T;F", "G"}));
}

// The whole text must match: "12" is too short for "###", "12a" fails, empty text passes, and a
// mask with an unclosed bracket refuses even "1". The bracketed group in "*#[.*#]" accepts "2.5".
TEST(DacommonMask, ValidPictureTextNeedsACompleteMatch) {
    const struct {
        const char* mask;
        const char* text;
        bool valid;
    } cases[] = {
        {"###", "", true},   {"###", "123", true}, {"###", "12", false}, {"###", "12a", false},
        {"&&", "ab", true},  {"[#", "1", false},   // a mask with a syntax error passes nothing
        {"*#[.*#]", "2.5", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(daValidPictureText(QString::fromLatin1(c.mask), QString::fromLatin1(c.text)), c.valid)
            << c.mask << " / " << c.text;
}

// Each helper reads by published name and falls back to null, false or empty when the property is
// missing. A plain TClientDataSet has no PictureMasks, ValidateWithMask or OnInvalidValue, and
// TdaClientDataSet has no LookupFields, LookupLinks or DatabaseName.
TEST(DacommonSettings, PropertiesAreReadByNameOrAbsent) {
    TdaClientDataSet da;
    TClientDataSet plain;
    TdaQuery query;
    EXPECT_EQ(daGetPictureMasks(&da), da.PictureMasks());
    EXPECT_EQ(daGetControlType(&da), da.ControlType());
    EXPECT_EQ(daGetPictureMasks(&plain), nullptr);
    EXPECT_EQ(daGetControlType(nullptr), nullptr);
    EXPECT_EQ(daGetLookupFields(&da), nullptr);
    EXPECT_EQ(daGetLookupLinks(&da), nullptr);

    EXPECT_TRUE(daGetValidateWithMask(&da));
    da.SetValidateWithMask(false);
    EXPECT_FALSE(daGetValidateWithMask(&da));
    EXPECT_FALSE(daGetValidateWithMask(&plain));

    EXPECT_FALSE(daGetOnInvalidValue(&da));
    int calls = 0;
    da.OnInvalidValue = [&calls](TDataSet*, TField*) { ++calls; };
    // The event read back is the stored handler: calling it raises the outside counter.
    const TdaInvalidValueEvent read = daGetOnInvalidValue(&da);
    ASSERT_TRUE(read);
    read(&da, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(daGetOnInvalidValue(&plain));

    EXPECT_EQ(daGetDatabaseName(&query), QStringLiteral("DBDEMOS"));
    EXPECT_EQ(daGetDatabaseName(&da), QString());
}

// When OnFilterOptions is published it is read and written. Otherwise the options come from
// Filtered, but only for the data-aware table: Filtered gives ofoEnabled there and 0 for a plain
// TClientDataSet.
TEST(DacommonSettings, FilterOptionsFromThePropertyOrFromFiltered) {
    TdaQuery query;
    EXPECT_EQ(daGetFilterOptions(&query), ofoEnabled | ofoShowHourGlass);
    daSetFilterEnabled(&query, false);
    EXPECT_EQ(query.Options, static_cast<unsigned>(ofoShowHourGlass));
    daSetFilterEnabled(&query, true);
    EXPECT_EQ(query.Options, ofoEnabled | ofoShowHourGlass);

    auto da = SlabTable();
    EXPECT_EQ(daGetFilterOptions(da.get()), 0u);
    da->SetFiltered(true);
    EXPECT_EQ(daGetFilterOptions(da.get()), static_cast<unsigned>(ofoEnabled));
    daSetFilterEnabled(da.get(), false);  // no such property: nothing happens
    EXPECT_TRUE(da->Filtered());

    TClientDataSet plain;
    plain.SetFiltered(true);
    EXPECT_EQ(daGetFilterOptions(&plain), 0u);
}

// Writes go only to classes the helpers take for edits, and DataField only when it is a string. A
// DataSource is read from anything that publishes one, but a DataField only from edits. Null and
// bare components give null or false.
TEST(DacommonSettings, DataSourceAndFieldOfEditsOnly) {
    ASSERT_TRUE(kRegistered);
    TdaDataSource source;
    TFakeDBEdit edit;
    TFakeDBText text;
    TNumberEdit number;

    EXPECT_TRUE(daSetDataSource(&edit, &source));
    EXPECT_EQ(edit.DataSource(), &source);
    EXPECT_EQ(daGetDataSource(&edit), &source);
    EXPECT_TRUE(daSetDataField(&edit, QStringLiteral("Vao")));
    EXPECT_EQ(daGetDataField(&edit), QStringLiteral("Vao"));

    // Not an edit: nothing is written and its field is not read; its source is.
    EXPECT_FALSE(daSetDataSource(&text, &source));
    EXPECT_EQ(text.Source, nullptr);
    EXPECT_FALSE(daSetDataField(&text, QStringLiteral("Vao")));
    text.Source = &source;
    text.Field = QStringLiteral("Laje");
    EXPECT_EQ(daGetDataSource(&text), &source);
    EXPECT_EQ(daGetDataField(&text), QString());

    // A DataField that is not a string is left alone.
    EXPECT_FALSE(daSetDataField(&number, QStringLiteral("Vao")));
    EXPECT_EQ(daGetDataField(&number), QString());
    EXPECT_TRUE(daSetDataSource(&number, &source));

    TComponent bare;
    EXPECT_EQ(daGetDataSource(&bare), nullptr);
    EXPECT_EQ(daGetDataSource(nullptr), nullptr);
    EXPECT_FALSE(daSetDataField(nullptr, QStringLiteral("Vao")));
}

TEST(DacommonClasses, KindsByClassName) {
    TdaClientDataSet da;
    TClientDataSet plain;
    TdaQuery query;
    EXPECT_TRUE(daIsDaDataSet(&da));
    // TdaQuery counts as a data-aware dataset even though it derives from TClientDataSet and not
    // from TdaClientDataSet.
    EXPECT_TRUE(daIsDaDataSet(&query));
    EXPECT_FALSE(daIsDaDataSet(&plain));
    EXPECT_FALSE(daIsDaDataSet(nullptr));
    // Kind checks walk the class chain and compare names without case; null is never of any kind.
    EXPECT_TRUE(daIsKindOf(&da, QStringLiteral("tclientdataset")));
    EXPECT_TRUE(daIsKindOf(&da, QStringLiteral("TDataSet")));
    EXPECT_FALSE(daIsKindOf(&plain, QStringLiteral("TdaClientDataSet")));
    EXPECT_FALSE(daIsKindOf(nullptr, QStringLiteral("TObject")));
    EXPECT_FALSE(daTableHasQuery(&da));
    EXPECT_FALSE(daTableHasIndex(&da));

    auto table = SlabTable();
    TClientDataSet other;
    other.FieldDefs().Add(QStringLiteral("Vao"), FT::ftFloat);
    other.CreateDataSet();
    TField calc(nullptr, FT::ftFloat);
    calc.SetFieldKind(TFieldKind::fkCalculated);
    // A field of the data-aware table counts as a client field, one of a plain TClientDataSet does
    // not, and a calculated field passes both field checks.
    EXPECT_TRUE(daIsClientOrCalcField(table->FieldByName(QStringLiteral("Vao"))));
    EXPECT_FALSE(daIsClientOrCalcField(other.FieldByName(QStringLiteral("Vao"))));
    EXPECT_TRUE(daIsCalcOrLookupField(&calc));
    EXPECT_TRUE(daIsClientOrCalcField(&calc));
    EXPECT_FALSE(daIsCalcOrLookupField(table->FieldByName(QStringLiteral("Vao"))));
}

// Owners are climbed to the first TCustomForm descendant. A form looks only above itself, so with
// no form above, the topmost owner is returned; a component with no owner gives null.
TEST(DacommonForms, OwnerFormIsTheFirstFormUpOrTheTopmostOwner) {
    TComponent application;
    auto* form = new TFrmCalculo(&application);
    auto* panel = new TComponent(form);
    auto* edit = new TComponent(panel);
    EXPECT_EQ(daGetOwnerForm(edit), form);
    EXPECT_EQ(daGetOwnerForm(panel), form);
    EXPECT_EQ(daGetOwnerForm(form), &application);  // no form above it

    TComponent root;
    auto* a = new TComponent(&root);
    auto* b = new TComponent(a);
    EXPECT_EQ(daGetOwnerForm(b), &root);
    EXPECT_EQ(daGetOwnerForm(&root), nullptr);
    EXPECT_EQ(daGetOwnerForm(nullptr), nullptr);
}

// Each visible field gives a line of name, display width and label, and the hidden Laje is left
// out.
TEST(DacommonFields, VisibleFieldsListAndItsApplication) {
    auto table = SlabTable();
    table->FieldByName(QStringLiteral("Vao"))->SetDisplayLabel(QStringLiteral("Vão~(m)"));
    table->FieldByName(QStringLiteral("Laje"))->SetVisible(false);
    TStringList list;
    daGetVisibleFieldsList(table.get(), &list);
    auto width = [&table](const char* name) {
        return IntToStr(table->FieldByName(QString::fromLatin1(name))->DisplayWidth());
    };
    EXPECT_EQ(Lines(&list), QStringList({"Piso\t" + width("Piso") + "\tPiso",
                                         "Vao\t" + width("Vao") + "\tVão~(m)"}));

    // Applying matches names without case, skips unknown "Nada", sets widths and labels, and moves
    // the listed fields to the front in list order. Vao lands at index 0 and Piso at 2, with the
    // hidden Laje between them.
    SetLines(&list, {"vao\t8\tVão", "Nada\t3\tX", "PISO\t5\tAndar"});
    daApplySelectedFields(table.get(), &list);
    EXPECT_EQ(table->Fields(0)->FieldName(), QStringLiteral("Vao"));
    EXPECT_EQ(table->Fields(2)->FieldName(), QStringLiteral("Piso"));
    daGetVisibleFieldsList(table.get(), &list);
    EXPECT_EQ(Lines(&list), QStringList({"Vao\t8\tVão", "Piso\t5\tAndar"}));
    // Controls are enabled again after the fields change.
    EXPECT_FALSE(table->ControlsDisabled());

    // Names match in full, ignoring case.
    EXPECT_TRUE(daFieldInFieldList(table.get(), QStringLiteral("LAJE")));
    EXPECT_FALSE(daFieldInFieldList(table.get(), QStringLiteral("Lajes")));
}

// "large" is no width: EConvertError escapes, but the controls are enabled again first.
TEST(DacommonFields, ApplyingABadWidthRaisesAndEnablesTheControls) {
    auto table = SlabTable();
    TStringList list;
    SetLines(&list, {"Vao\tlarge\tVão"});
    EXPECT_THROW(daApplySelectedFields(table.get(), &list), EConvertError);
    EXPECT_FALSE(table->ControlsDisabled());
}

TEST(DacommonText, ValidityByFieldType) {
    // Number and date texts below are judged by the format settings, so they start from the
    // defaults.
    ResetFormatSettings();
    const struct {
        FT type;
        const char* text;
        bool forType;   // daIsValidTextForType
        // The type check passes empty text for every type. The field check also refuses empty
        // integer and float text, while accepting it for string, boolean and memo fields.
        bool forField;  // daIsValidFieldText
    } cases[] = {
        {FT::ftInteger, "12", true, true},    {FT::ftInteger, "1.5", false, false},
        {FT::ftInteger, "", true, false},     {FT::ftSmallint, "-3", true, true},
        {FT::ftFloat, "2.5", true, true},     {FT::ftFloat, "2,5x", false, false},
        {FT::ftFloat, "", true, false},       {FT::ftString, "", true, true},
        {FT::ftString, "abc", true, true},    {FT::ftBoolean, "", true, true},
        {FT::ftMemo, "", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(FieldTypeName(c.type).toStdString()) + " '" + c.text + "'");
        std::unique_ptr<TField> field(CreateField(nullptr, c.type, 10));
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(daIsValidTextForType(c.type, text), c.forType);
        EXPECT_EQ(daIsValidFieldTypeText(field.get(), text), c.forType);
        EXPECT_EQ(daIsValidFieldText(field.get(), text), c.forField);
    }
    EXPECT_FALSE(daIsValidFieldText(nullptr, QStringLiteral("1")));

    // Built with the current settings' own formatting, so the parse check agrees with it.
    const QString today = DateToStr(EncodeDate(2024, 3, 15));
    const QString now = DateTimeToStr(EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0, 0));
    EXPECT_TRUE(daIsValidTextForType(FT::ftDate, today));
    EXPECT_TRUE(daIsValidTextForType(FT::ftDateTime, today));  // a date alone will do
    EXPECT_TRUE(daIsValidTextForType(FT::ftDateTime, now));
    EXPECT_FALSE(daIsValidTextForType(FT::ftDate, QStringLiteral("31/31/31x")));
    EXPECT_TRUE(daIsValidTextForType(FT::ftTime, QStringLiteral("10:30")));
    EXPECT_FALSE(daIsValidTextForType(FT::ftTime, QStringLiteral("ten")));
}

// Values are scaled by ppi/96: 100 at 120 gives 125, -100 gives -125, and 7 at 144 gives 10.5,
// reported as 10.
TEST(DacommonHelpers, NumbersKeysAndLists) {
    const struct {
        int value, ppi, scaled;
    } scales[] = {{100, 120, 125}, {10, 96, 10}, {-100, 120, -125}, {7, 144, 10}, {0, 200, 0}};
    for (const auto& s : scales) EXPECT_EQ(daScaleToPixelsPerInch(s.value, s.ppi), s.scaled);
    EXPECT_EQ(daMax(-2, 3), 3);
    EXPECT_EQ(daMin(-2, 3), -2);

    for (int key : {8, 32, 46, 48, 65, 111, 146, 220}) EXPECT_TRUE(daIsEditKey(key)) << key;
    for (int key : {9, 13, 27, 33, 45, 47, 112, 145}) EXPECT_FALSE(daIsEditKey(key)) << key;

    EXPECT_TRUE(daIsNumericType(FT::ftSmallint));
    EXPECT_TRUE(daIsNumericType(FT::ftFloat));
    EXPECT_FALSE(daIsNumericType(FT::ftString));
    EXPECT_FALSE(daIsNumericType(FT::ftDate));

    TStringList list;
    SetLines(&list, {"a", "b c", ""});
    // Lines are joined with a space or with CRLF between them, so the empty last line leaves one
    // trailing separator.
    EXPECT_EQ(daStringsToText(&list, true), QStringLiteral("a b c "));
    EXPECT_EQ(daStringsToText(&list, false), QStringLiteral("a\r\nb c\r\n"));
    EXPECT_EQ(daStringsToText(nullptr, true), QString());
}

TEST(DacommonMessages, HandlerIsReplaceableAndRestorable) {
    {
        // The recorder captures each message's text and kind for as long as it lives; leaving this
        // block ends it and gives the handler back.
        TMessageRecorder recorder;
        daShowMessage(QStringLiteral("Fail to create blob"), daMsgInformation);
        EXPECT_EQ(recorder.Texts, QStringList({"Fail to create blob"}));
        EXPECT_EQ(recorder.Kinds, std::vector<int>({daMsgInformation}));
    }
    // The default, the standard message box, is proved beside the grid's boxes.
}
