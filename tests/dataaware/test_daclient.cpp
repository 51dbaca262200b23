/*
 * Tests the data-aware client dataset: its defaults, its published properties and the lists it
 * owns, what an OnFilter handler does to filtering and sequencing, and the picture-mask check run
 * when a row is posted. The DaclientMaskCheck fixture ties a table to a data source and two field
 * links. A refused post then shows up in three ways: a focus request on the failing field's link,
 * an OnInvalidValue call, and an EDatabaseError whose text starts with the global message label.
 * The one test that changes that global label sets it back right after its post.
 */
#include "dacommon_test.h"

#include "dataaware/dadatsrc.h"
#include "dataaware/daintl.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"

namespace {

using FT = TFieldType;

// A new dataset checks masks by default, owns empty ControlType and PictureMasks lists, has no
// handlers, and reports itself sequenced.
TEST(DaclientProperties, DefaultsAfterConstruction) {
    TdaClientDataSet ds;
    EXPECT_TRUE(ds.ValidateWithMask());
    ASSERT_NE(ds.ControlType(), nullptr);
    ASSERT_NE(ds.PictureMasks(), nullptr);
    EXPECT_EQ(ds.ControlType()->Count(), 0);
    EXPECT_EQ(ds.PictureMasks()->Count(), 0);
    EXPECT_FALSE(ds.OnFilter());
    EXPECT_FALSE(ds.OnInvalidValue);
    EXPECT_TRUE(ds.IsSequenced());
}

TEST(DaclientProperties, PublishedInOrderAndReadableByName) {
    QStringList names;
    for (const TPropInfo* p : GetPropList(TdaClientDataSet::StaticClass())) names << p->Name;
    // Published properties come back in declaration order, the two lists first and the two events
    // last.
    EXPECT_EQ(names, QStringList({"ControlType", "PictureMasks", "ValidateWithMask", "OnFilter",
                                  "OnInvalidValue"}));
    TdaClientDataSet ds;
    // Lookup by property name ignores case: the all-lowercase name still reaches ValidateWithMask,
    // and 0 reads back as false.
    EXPECT_TRUE(SetOrdProp(&ds, QStringLiteral("validatewithmask"), 0));
    EXPECT_FALSE(ds.ValidateWithMask());
    EXPECT_EQ(PropType(&ds, QStringLiteral("OnInvalidValue")), TTypeKind::tkMethod);
}

// Both setters copy lines into the dataset's own lists. The pointers stay the same, and clearing
// the given list afterwards still leaves two lines in each.
TEST(DaclientProperties, AssigningAListCopiesItsLines) {
    TdaClientDataSet ds;
    TStringList* ownControls = ds.ControlType();
    TStringList* ownMasks = ds.PictureMasks();
    TStringList given;
    SetLines(&given, {"SemiEncastraEsq;CheckBox;True;False", "AlturaLaje;CustomEdit;DBCBAlturaLaje"});

    ds.SetControlType(&given);
    // PictureMasks is assigned through the RTTI string-list setter rather than its own setter, so
    // this path copies the lines too.
    ASSERT_TRUE(SetStringsProp(&ds, QStringLiteral("PictureMasks"), &given));
    EXPECT_EQ(ds.ControlType(), ownControls);
    EXPECT_EQ(ds.PictureMasks(), ownMasks);
    given.Clear();
    EXPECT_EQ(ownControls->Count(), 2);
    EXPECT_EQ(ownMasks->Count(), 2);
    EXPECT_EQ(ownControls->Strings(1), QStringLiteral("AlturaLaje;CustomEdit;DBCBAlturaLaje"));

    // A null list empties the owned list instead of replacing it.
    ds.SetControlType(nullptr);
    EXPECT_EQ(ownControls->Count(), 0);
}

// Installing a handler makes the dataset unsequenced. With Filtered on, only rows with Vao above
// 3.5 stay (4.5 and 6.0), so 2 of the 4 remain.
TEST(DaclientFilter, OnFilterReadsBackFiltersAndUnsequences) {
    auto ds = MakeDaTable({{"Piso", FT::ftString}, {"Vao", FT::ftFloat}});
    for (double vao : {2.0, 4.5, 6.0, 3.0}) ds->AppendRecord({QStringLiteral("P1"), vao});
    int calls = 0;
    ds->SetOnFilter([&calls](TDataSet* d, bool& accept) {
        ++calls;
        accept = d->FieldByName(QStringLiteral("Vao"))->AsFloat() > 3.5;
    });
    EXPECT_FALSE(ds->IsSequenced());
    ASSERT_TRUE(ds->OnFilter());
    bool accept = true;
    // Reset so the count covers only the direct call below, not any calls made while the handler
    // was installed.
    calls = 0;
    ds->OnFilter()(ds.get(), accept);  // the stored handler, not a copy of another
    EXPECT_EQ(calls, 1);

    ds->SetFiltered(true);
    EXPECT_EQ(ds->RecordCount(), 2);
    ds->SetOnFilter(nullptr);
    EXPECT_TRUE(ds->IsSequenced());
    // Filtered is still true, yet all four rows count again because no handler is left to reject
    // any.
    EXPECT_EQ(ds->RecordCount(), 4);
}

// A table with masks on Piso and Vao, a field link that sees focus requests, and a log of the
// before-post event and of OnInvalidValue.
class DaclientMaskCheck : public ::testing::Test {
protected:
    void SetUp() override {
        Table = MakeDaTable({{"Piso", FT::ftString}, {"Vao", FT::ftFloat}, {"Laje", FT::ftString}});
        // Piso needs "&#". Vao's line names the field in lower case, so the lookup must ignore
        // case. Laje's mask is empty, so any Laje text passes. The auto-fill and grid flags of
        // these lines play no part in the post check.
        SetLines(Table->PictureMasks(), {"Piso\t&#\tF\tT", "vao\t#[.#]", "Laje\t\tT\tT"});
        // The display label, tilde included, is what the error text names for Vao.
        Table->FieldByName(QStringLiteral("Vao"))->SetDisplayLabel(QStringLiteral("Vão~(m)"));
        Table->BeforePost = [this](TDataSet*) { Log << QStringLiteral("BeforePost"); };
        Table->OnInvalidValue = [this](TDataSet* ds, TField* f) {
            EXPECT_EQ(ds, Table.get());
            Log << "Invalid " + f->FieldName();
        };
        Source.SetDataSet(Table.get());
        Watch(PisoLink, QStringLiteral("Piso"));
        Watch(VaoLink, QStringLiteral("Vao"));
    }
    void Watch(TFieldDataLink& link, const QString& name) {
        link.SetDataSource(&Source);
        link.SetFieldName(name);
        // The check asks the failing field's links to take focus; the name is recorded and true is
        // returned as the answer to that request.
        link.OnFocusControl = [this, name] {
            Focused << name;
            return true;
        };
    }
    // Appends a row and posts it; the text of the error, or empty when it posted.
    QString PostRow(const QVariant& piso, const QVariant& vao) {
        Table->Append();
        Table->FieldByName(QStringLiteral("Piso"))->SetValue(piso);
        Table->FieldByName(QStringLiteral("Vao"))->SetValue(vao);
        // Laje has an empty mask, so any value here passes.
        Table->FieldByName(QStringLiteral("Laje"))->SetValue(QStringLiteral("anything"));
        try {
            Table->Post();
        } catch (const EDatabaseError& e) {
            return e.Message();
        }
        return QString();
    }

    std::unique_ptr<TdaClientDataSet> Table;
    TdaDataSource Source;
    TFieldDataLink PisoLink, VaoLink;
    QStringList Log, Focused;
};

// "p1" passes while "11" fails on Piso, so the "&" position takes a lower-case letter but not a
// digit. 2.55 fails "#[.#]", which allows one decimal digit. Vao 25 would fail too, but only Piso
// is reported, because the check stops at the first failing field.
TEST_F(DaclientMaskCheck, RowsPassOrAreRefusedAtTheFirstFailingField) {
    const struct {
        QVariant piso, vao;
        const char* error;   // empty: posted
        const char* failed;  // the field OnInvalidValue hears
    } cases[] = {
        {QStringLiteral("P1"), 2.5, "", ""},
        {QVariant(), QVariant(), "", ""},  // empty texts pass whatever the mask
        {QStringLiteral("p1"), 2.0, "", ""},
        {QStringLiteral("P"), 2.5, "Invalid characters. Field : Piso", "Piso"},
        {QStringLiteral("P1"), 2.55, "Invalid characters. Field : Vão~(m)", "Vao"},
        {QStringLiteral("11"), 25.0, "Invalid characters. Field : Piso", "Piso"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piso.toString().toStdString() + " / " + c.vao.toString().toStdString());
        Log.clear();
        Focused.clear();
        const QString error = PostRow(c.piso, c.vao);
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        if (error.isEmpty()) {
            EXPECT_EQ(Table->State(), TDataSetState::dsBrowse);
            EXPECT_EQ(Log, QStringList({"BeforePost"}));
            EXPECT_TRUE(Focused.isEmpty());
            continue;
        }
        // Refused: still inserting with the typed values, the failing field focused and told.
        EXPECT_EQ(Table->State(), TDataSetState::dsInsert);
        EXPECT_EQ(Table->FieldByName(QStringLiteral("Piso"))->Value(), c.piso);
        EXPECT_EQ(Log, QStringList({"BeforePost", "Invalid " + QString::fromLatin1(c.failed)}));
        EXPECT_EQ(Focused, QStringList({QString::fromLatin1(c.failed)}));
        // Dropping the refused insert means the next case starts in browse state with no pending
        // row.
        Table->Cancel();
    }
}

// A read-only field's mask is skipped: the bad Piso text posts when Vao matches. When Vao does not
// match, Vao is still refused.
TEST_F(DaclientMaskCheck, ReadOnlyFieldNeverStopsAPost) {
    TField* piso = Table->FieldByName(QStringLiteral("Piso"));
    for (double vao : {2.5, 2.55}) {
        Log.clear();
        Table->Append();
        piso->SetAsString(QStringLiteral("bad value"));
        Table->FieldByName(QStringLiteral("Vao"))->SetAsFloat(vao);
        // Read-only is set only after Piso is written, so the bad text is already in place when
        // Post checks it.
        piso->SetReadOnly(true);
        if (vao == 2.5) {
            EXPECT_NO_THROW(Table->Post());
            EXPECT_EQ(Log, QStringList({"BeforePost"}));
        } else {
            // The fields after it are still checked.
            EXPECT_THROW(Table->Post(), EDatabaseError);
            EXPECT_EQ(Log, QStringList({"BeforePost", "Invalid Vao"}));
            Table->Cancel();
        }
        // Cleared so the next pass can write Piso again.
        piso->SetReadOnly(false);
    }
}

// With checking off, bad texts in both masked fields post, BeforePost still runs, and the row is
// kept.
TEST_F(DaclientMaskCheck, WithoutValidateWithMaskNoMaskIsLookedAt) {
    Table->SetValidateWithMask(false);
    EXPECT_EQ(PostRow(QStringLiteral("bad value"), 2.55), QString());
    EXPECT_EQ(Log, QStringList({"BeforePost"}));
    EXPECT_EQ(Table->RecordCount(), 1);
}

// Abort in BeforePost raises EAbort out of Post. No "Invalid" entry follows in the log, which
// shows the handler runs before the mask check.
TEST_F(DaclientMaskCheck, BeforePostEventRunsFirstAndCanStopThePost) {
    Table->BeforePost = [this](TDataSet*) {
        Log << QStringLiteral("BeforePost");
        Abort();
    };
    Table->Append();
    Table->FieldByName(QStringLiteral("Piso"))->SetAsString(QStringLiteral("P"));
    EXPECT_THROW(Table->Post(), EAbort);
    EXPECT_EQ(Log, QStringList({"BeforePost"}));  // the mask check never ran
}

// The error text is the global user-message label followed by the field's name or label.
TEST_F(DaclientMaskCheck, TextComesFromTheGlobalLabels) {
    TdaUserMessagesIntl* messages = daGlobalIntl()->UserMessages();
    const QString saved = messages->PictureValidateError();
    messages->SetPictureValidateError(QStringLiteral("Caracteres inválidos. Campo : "));
    const QString error = PostRow(QStringLiteral("P"), 2.5);
    // Put back right after the post, so later tests see the default text.
    messages->SetPictureValidateError(saved);
    EXPECT_EQ(error, QStringLiteral("Caracteres inválidos. Campo : Piso"));
}

// The data source reports its own class name, still counts as a TDataSource, and hands its dataset
// back unchanged.
TEST(DaclientDataSource, IsThePlatformDataSourceUnderTheLibraryName) {
    TdaDataSource source;
    EXPECT_EQ(source.ClassName(), QStringLiteral("TdaDataSource"));
    EXPECT_TRUE(source.InheritsFrom(TDataSource::StaticClass()));
    auto ds = MakeDaTable({{"Piso", FT::ftString}});
    source.SetDataSet(ds.get());
    EXPECT_EQ(source.DataSet(), ds.get());
}

}  // namespace
