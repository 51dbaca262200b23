/*
 * Tests the in-memory client dataset on the four-column slab table from dbtestutil.h: cursor
 * flags, text ordering of composite indexes, key search, filters in expression and event form,
 * clones sharing rows, post and abort handling, field conversion limits, and bookmarks across
 * reorders and deletes. Each test builds its own table and fills it with AddSlab, which appends
 * through AppendRecord. Column reads the visible order by walking the cursor from First to Eof, so
 * it leaves the cursor at the end.
 */
#include "dbtestutil.h"
#include "platform/rtl/exceptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

// On an empty table the cursor is at both Bof and Eof with RecNo -1; once rows exist, a move past
// either end sets that flag but keeps the end row current.
TEST(ClientDataSet, CursorFlagsAtTheEndsAndOnAnEmptyTable) {
    auto t = MakeSlabTable();
    EXPECT_TRUE(t->Bof());
    EXPECT_TRUE(t->Eof());
    EXPECT_EQ(t->RecNo(), -1);
    AddSlab(*t, "1", "L1", 4.0);
    AddSlab(*t, "1", "L2", 5.0);
    t->Last();
    t->Next();  // past the last row: Eof, and the last row stays current
    EXPECT_TRUE(t->Eof());
    EXPECT_EQ(t->FieldByName("Laje")->AsString(), "L2");
    t->First();
    t->Prior();
    EXPECT_TRUE(t->Bof());
    EXPECT_EQ(t->FieldByName("Laje")->AsString(), "L1");
    // MoveBy returns how many rows it actually moved: from row 1 of two, asking for 5 moves only 1
    // and stops at Eof with RecNo 2.
    EXPECT_EQ(t->MoveBy(5), 1);
    EXPECT_TRUE(t->Eof());
    EXPECT_EQ(t->RecNo(), 2);
}

TEST(ClientDataSet, CompositeTextIndexOrdersAsTextAndPostedRowsTakeTheirPlace) {
    auto t = MakeSlabTable();
    AddSlab(*t, "2", "L1", 1);
    AddSlab(*t, "10", "L2", 2);
    AddSlab(*t, "10", "L10", 3);
    AddSlab(*t, "1", "L1", 4);
    // The index compares Piso and then Laje as text, giving (1,L1) < (10,L10) < (10,L2) < (2,L1);
    // with spans 4, 3, 2 and 1 that yields the column checked below.
    t->AddIndex("idx_pisoLaje", "Piso;Laje");
    t->SetIndexName("idx_pisoLaje");
    EXPECT_EQ(Column(*t, "Vao"), QStringList({"4", "3", "2", "1"}));  // "10" sorts before "2"
    // The new key (10,L3) falls between (10,L2) and (2,L1), so the posted row becomes the fourth
    // visible row and stays current.
    AddSlab(*t, "10", "L3", 5);
    EXPECT_EQ(t->FieldByName("Vao")->AsFloat(), 5.0);  // the posted row stays current
    EXPECT_EQ(t->RecNo(), 4);
    EXPECT_EQ(Column(*t, "Vao"), QStringList({"4", "3", "2", "5", "1"}));
    // An empty index name returns to entry order; an unknown index name or field raises
    // EDatabaseError.
    t->SetIndexName("");
    EXPECT_EQ(Column(*t, "Vao"), QStringList({"1", "2", "3", "4", "5"}));  // order of entry
    EXPECT_THROW(t->SetIndexName("nope"), EDatabaseError);
    t->SetIndexFieldNames("Laje");
    EXPECT_EQ(Column(*t, "Laje"), QStringList({"L1", "L1", "L10", "L2", "L3"}));
    EXPECT_THROW(t->SetIndexFieldNames("Missing"), EDatabaseError);
}

TEST(ClientDataSet, KeySearchFindsOrLeavesTheCursorWhereItWas) {
    auto t = MakeSlabTable();
    EXPECT_THROW(t->FindKey({"1"}), EDatabaseError);  // no index yet
    for (const char* p : {"1", "2", "3"})
        for (const char* l : {"L1", "L2"}) AddSlab(*t, p, l, 0);
    t->AddIndex("ix", "Piso;Laje");
    t->SetIndexName("ix");
    // The rows run (1,L1) to (3,L2) in pairs, so (2,L2) is the fourth. Starting from the last row
    // shows that a failed search leaves the cursor where it was.
    t->Last();
    EXPECT_TRUE(t->FindKey({"2", "L2"}));
    EXPECT_EQ(t->RecNo(), 4);
    EXPECT_FALSE(t->FindKey({"2", "L9"}));
    EXPECT_EQ(t->RecNo(), 4);
    EXPECT_TRUE(t->FindKey({"3"}));  // a partial key matches the first row of the floor
    EXPECT_EQ(t->FieldByName("Laje")->AsString(), "L1");

    // After SetKey, field assignments fill the search key instead of editing a row, which would
    // raise in browse mode. GotoKey then finds (1,L2), the second row, and leaves the table back
    // in browse mode.
    t->SetKey();
    t->FieldByName("Piso")->SetAsString("1");
    t->FieldByName("Laje")->SetAsString("L2");
    EXPECT_TRUE(t->GotoKey());
    EXPECT_EQ(t->RecNo(), 2);
    EXPECT_EQ(t->State(), TDataSetState::dsBrowse);

    // FindNearest lands on the first row at or after the key: (2,L0) sorts just before (2,L1), the
    // third row, and a key past every row lands on the last row, the sixth.
    t->FindNearest({"2", "L0"});
    EXPECT_EQ(t->RecNo(), 3);
    t->FindNearest({"9"});
    EXPECT_EQ(t->RecNo(), 6);
}

TEST(ClientDataSet, EditedRowsKeepOrLeaveTheirPlaceByKeyAndFilter) {
    struct Case {
        const char* what;
        const char* laje;  // the new key of the edited row "L2"
        double vao;        // its new span; the filter shows spans under 10
        QStringList order;
    };
    // Each case edits row L2 of a table indexed by Piso;Laje and filtered to spans under 10. A new
    // key moves the row to its place in the index, and a span of 12 hides it; once the filter is
    // off, all three rows show again.
    const Case cases[] = {
        {"same key, still shown", "L2", 7, {"L1", "L2", "L3"}},
        {"same key, now hidden", "L2", 12, {"L1", "L3"}},
        {"new key, moves", "L9", 7, {"L1", "L3", "L9"}},
        {"new key, hidden", "L0", 12, {"L1", "L3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = MakeSlabTable();
        // Rows are entered in reverse, so index order differs from entry order.
        for (const char* l : {"L3", "L2", "L1"}) AddSlab(*t, "1", l, 5);
        t->AddIndex("ix", "Piso;Laje");
        t->SetIndexName("ix");
        t->SetFilter("Vao<10");
        t->SetFiltered(true);
        ASSERT_TRUE(t->FindKey({"1", "L2"}));
        t->Edit();
        t->FieldByName("Laje")->SetAsString(c.laje);
        t->FieldByName("Vao")->SetAsFloat(c.vao);
        t->Post();
        EXPECT_EQ(Column(*t, "Laje"), c.order);
        t->SetFiltered(false);
        EXPECT_EQ(t->RecordCount(), 3);
    }
}

TEST(ClientDataSet, CloneSeesTheSourceRowsButKeepsItsOwnFilterAndIndex) {
    auto source = MakeSlabTable();
    AddSlab(*source, "1", "L2", 2);
    AddSlab(*source, "1", "L1", 1);
    source->AddIndex("ix", "Piso;Laje");
    source->SetIndexName("ix");
    source->SetFilter("Laje='L2'");
    source->SetFiltered(true);

    TClientDataSet clone;
    // The clone shares the source's rows, including rows appended later, but starts with no filter
    // and no index; its own filter and index never change what the source shows.
    clone.CloneCursor(source.get(), true);
    EXPECT_FALSE(clone.Filtered());
    EXPECT_EQ(Column(clone, "Laje"), QStringList({"L2", "L1"}));  // entry order: no index
    AddSlab(*source, "2", "L3", 3);  // appended later through the source
    EXPECT_EQ(clone.RecordCount(), 3);
    EXPECT_EQ(Column(clone, "Laje"), QStringList({"L2", "L1", "L3"}));

    clone.SetIndexFieldNames("Laje");
    clone.SetFilter("Vao>=2");
    clone.SetFiltered(true);
    EXPECT_EQ(Column(clone, "Laje"), QStringList({"L2", "L3"}));
    EXPECT_EQ(Column(*source, "Laje"), QStringList({"L2"}));  // the source is untouched

    // Edits through the clone write to the shared row. The first clone row by Laje is L2, and its
    // new span 9 is then seen through the source, while L1 keeps 1.
    clone.First();
    clone.Edit();
    clone.FieldByName("Vao")->SetAsFloat(9);
    clone.Post();
    source->SetFiltered(false);
    source->First();
    EXPECT_EQ(source->FieldByName("Vao")->AsFloat(), 1.0);
    EXPECT_TRUE(source->Locate("Laje", {"L2"}, 0));
    EXPECT_EQ(source->FieldByName("Vao")->AsFloat(), 9.0);
}

TEST(ClientDataSet, FilterFormsOnTheTable) {
    auto t = MakeSlabTable();
    AddSlab(*t, "1", "L1", 3.5, "L2");
    AddSlab(*t, "1", "L2", 4.0);
    AddSlab(*t, "2", "O'Neil", 5.0, "");
    AddSlab(*t, "2", "L4", 12.0, "L1");
    struct Case { const char* filter; QStringList slabs; };
    // Text literals are quoted, with a doubled quote standing for a quote inside; = NULL matches a
    // missing value; and, or, not and parentheses combine terms. An empty filter shows every row
    // even while Filtered is on.
    const Case cases[] = {
        {"Piso='1'", {"L1", "L2"}},
        {"Laje='O''Neil'", {"O'Neil"}},
        {"Vao=4", {"L2"}},
        {"Vao>=4", {"L2", "O'Neil", "L4"}},
        {"Liga = NULL", {"L2", "O'Neil"}},       // an empty text was stored as null
        {"Liga <>''", {"L1", "L4"}},             // a null never passes <>''
        {"Piso='2' and (Liga = NULL and Vao>=1)", {"O'Neil"}},
        {"not (Piso='1') OR Laje='L1'", {"L1", "O'Neil", "L4"}},
        {"", {"L1", "L2", "O'Neil", "L4"}},
    };
    t->SetFiltered(true);
    for (const Case& c : cases) {
        t->SetFilter(c.filter);
        EXPECT_EQ(Column(*t, "Laje"), c.slabs) << c.filter;
    }
    t->SetFilter("Piso='2'");
    t->Last();
    t->SetFilter("Piso='1'");  // a new filter moves to the first visible row
    EXPECT_EQ(t->RecNo(), 1);
    EXPECT_EQ(t->FieldByName("Laje")->AsString(), "L1");
    // A filter that does not parse raises an EDatabaseError quoting its text, and the previous
    // filter stays in force, still showing the two rows of floor 1.
    try {
        t->SetFilter("Piso='1");
        FAIL() << "a broken filter must raise";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains("Piso='1")) << e.Message().toStdString();
    }
    EXPECT_EQ(t->Filter(), "Piso='1'");  // unchanged by the failed assignment
    EXPECT_EQ(t->RecordCount(), 2);
    t->SetFilter("");
    t->SetFiltered(false);
    EXPECT_EQ(t->RecordCount(), 4);
}

TEST(ClientDataSet, RecordFilterEventSeesEachRow) {
    auto t = MakeSlabTable();
    for (int i = 1; i <= 4; ++i) AddSlab(*t, "1", QString("L%1").arg(i), i);
    // The event runs for each row only once Filtered is true and keeps rows with even spans;
    // assigning the handler alone filters nothing.
    t->SetOnFilterRecord([](TDataSet* ds, bool& accept) {
        accept = ds->FieldByName("Vao")->AsInteger() % 2 == 0;
    });
    EXPECT_EQ(t->RecordCount(), 4);  // not filtered yet
    t->SetFiltered(true);
    EXPECT_EQ(Column(*t, "Laje"), QStringList({"L2", "L4"}));
}

TEST(ClientDataSet, AbortInBeforePostKeepsTheRowInInsertUnlessTheHandlerCatchesIt) {
    auto t = MakeSlabTable();
    bool catchIt = false;
    int afterPost = 0;
    // Abort raises EAbort. If it escapes BeforePost, the post fails: the row stays in insert state
    // with its typed value, and AfterPost does not run. If the handler catches it, the post goes
    // ahead.
    t->BeforePost = [&](TDataSet*) {
        if (!catchIt) Abort();
        try {
            Abort();
        } catch (const EAbort&) {
        }
    };
    t->AfterPost = [&](TDataSet*) { ++afterPost; };
    t->Append();
    t->FieldByName("Laje")->SetAsString("L1");
    EXPECT_THROW(t->Post(), EAbort);
    EXPECT_EQ(t->State(), TDataSetState::dsInsert);
    EXPECT_EQ(t->FieldByName("Laje")->AsString(), "L1");
    EXPECT_EQ(afterPost, 0);
    catchIt = true;
    t->Post();
    EXPECT_EQ(t->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(t->RecordCount(), 1);
    EXPECT_EQ(afterPost, 1);
}

TEST(ClientDataSet, EditCancelDeleteAndNewRecordDefaults) {
    auto t = MakeSlabTable();
    // OnNewRecord sets Piso to 0 on each appended row. These defaults do not count as typing, so
    // CheckBrowseMode drops a row that has nothing else in it instead of posting it.
    t->OnNewRecord = [](TDataSet* ds) { ds->FieldByName("Piso")->SetAsString("0"); };
    AddSlab(*t, "1", "L1", 1);
    AddSlab(*t, "1", "L2", 2);
    AddSlab(*t, "1", "L3", 3);
    t->First();
    t->Edit();
    t->FieldByName("Vao")->SetAsFloat(99);
    // Cancel throws the edit away, and the field reads the stored span again.
    t->Cancel();
    EXPECT_EQ(t->FieldByName("Vao")->AsFloat(), 1.0);
    t->Next();
    t->Delete();  // the next row becomes current
    EXPECT_EQ(t->FieldByName("Laje")->AsString(), "L3");
    t->Delete();  // the last row goes: the one before it becomes current
    EXPECT_EQ(t->FieldByName("Laje")->AsString(), "L1");
    EXPECT_EQ(t->RecordCount(), 1);

    t->Append();
    EXPECT_EQ(t->FieldByName("Piso")->AsString(), "0");
    t->CheckBrowseMode();  // nothing typed after the defaults: the new row is dropped
    EXPECT_EQ(t->RecordCount(), 1);
    t->Append();
    t->FieldByName("Laje")->SetAsString("");
    EXPECT_TRUE(t->FieldByName("Laje")->IsNull());  // an empty text is null
    t->FieldByName("Laje")->SetAsString("L9");
    t->CheckBrowseMode();  // typed: posted
    EXPECT_EQ(t->RecordCount(), 2);
    EXPECT_THROW(t->FieldByName("Vao")->SetAsFloat(1), EDatabaseError);  // browse mode
}

TEST(ClientDataSet, MovingAFieldIndexReordersTheFieldsOnly) {
    auto t = MakeSlabTable();
    AddSlab(*t, "1", "L1", 4.5, "L2");
    TField* vao = t->FieldByName("VAO");  // any letter case
    // SetIndex moves a field only within the visible field list; FieldNo keeps its place in the
    // record, so values still come from the same column.
    vao->SetIndex(0);
    EXPECT_EQ(t->FieldNames(), QStringList({"Vao", "Piso", "Laje", "Liga"}));
    EXPECT_EQ(t->Fields(0), vao);
    EXPECT_EQ(vao->FieldNo(), 3);  // the record layout is unchanged
    // Moving Liga to Piso's position 1 pushes Piso and Laje one place to the right.
    t->FieldByName("Liga")->SetIndex(t->FieldByName("Piso")->Index());
    EXPECT_EQ(t->FieldNames(), QStringList({"Vao", "Liga", "Piso", "Laje"}));
    EXPECT_EQ(t->FieldByName("Liga")->AsString(), "L2");
    EXPECT_THROW(t->FieldByName("Nope"), EDatabaseError);
}

TEST(ClientDataSet, LocateLookupAndBookmarks) {
    auto t = MakeSlabTable();
    AddSlab(*t, "1", "Alfa", 1);
    AddSlab(*t, "1", "beta", 2);
    AddSlab(*t, "2", "Beta", 3);
    // Locate matches exactly by default, so Beta finds row 3 rather than beta. loCaseInsensitive
    // takes the first match, beta on row 2, and loPartialKey matches prefixes, so al finds Alfa. A
    // failed Locate leaves the cursor in place.
    EXPECT_TRUE(t->Locate("Laje", {"Beta"}, 0));
    EXPECT_EQ(t->RecNo(), 3);
    EXPECT_TRUE(t->Locate("Laje", {"BETA"}, loCaseInsensitive));
    EXPECT_EQ(t->RecNo(), 2);
    EXPECT_TRUE(t->Locate("Piso;Laje", {"1", "al"}, loCaseInsensitive | loPartialKey));
    EXPECT_EQ(t->RecNo(), 1);
    EXPECT_FALSE(t->Locate("Laje", {"Gama"}, 0));
    EXPECT_EQ(t->RecNo(), 1);
    // Lookup returns the Vao of the first exact match, 2 for beta.
    EXPECT_EQ(t->Lookup("Laje", {"beta"}, "Vao").toDouble(), 2.0);
    EXPECT_EQ(t->RecNo(), 1);  // Lookup does not move

    t->Last();
    const TBookmark mark = t->GetBookmark();
    t->First();
    // CompareBookmarks gives -1 when the first bookmark comes before the second. Once the marked
    // row is deleted, its bookmark is invalid and going to it raises.
    EXPECT_EQ(t->CompareBookmarks(t->GetBookmark(), mark), -1);
    t->GotoBookmark(mark);
    EXPECT_EQ(t->FieldByName("Vao")->AsFloat(), 3.0);
    t->Delete();
    EXPECT_FALSE(t->BookmarkValid(mark));
    EXPECT_THROW(t->GotoBookmark(mark), EDatabaseError);
}

TEST(ClientDataSet, EmptyDataSetDropsRowsAndOldBookmarks) {
    auto t = MakeSlabTable();
    AddSlab(*t, "1", "L1", 1);
    const TBookmark mark = t->GetBookmark();
    // EmptyDataSet removes every row and leaves the cursor at both ends. A row added later does
    // not revive the old bookmark.
    t->EmptyDataSet();
    EXPECT_EQ(t->RecordCount(), 0);
    EXPECT_TRUE(t->Bof() && t->Eof());
    AddSlab(*t, "1", "L2", 2);
    EXPECT_FALSE(t->BookmarkValid(mark));  // ids are not reused
}

TEST(ClientDataSet, FieldValuesConvertAndFormat) {
    TClientDataSet t;
    t.FieldDefs().Add("S", TFieldType::ftString, 4);
    t.FieldDefs().Add("I", TFieldType::ftSmallint);
    t.FieldDefs().Add("F", TFieldType::ftFloat);
    t.FieldDefs().Add("B", TFieldType::ftBoolean);
    t.FieldDefs().Add("M", TFieldType::ftMemo);
    t.CreateDataSet();
    t.Append();
    TField* s = t.FieldByName("s");
    TField* i = t.FieldByName("i");
    TField* f = t.FieldByName("f");
    TField* b = t.FieldByName("b");
    s->SetAsString("abcdef");
    EXPECT_EQ(s->AsString(), "abcd");  // cut to the field's size
    // Text for a smallint is trimmed before conversion. 40000 lies outside the smallint range and
    // raises EDatabaseError, while text that is no number raises EConvertError.
    i->SetAsString(" 12 ");
    EXPECT_EQ(i->AsInteger(), 12);
    EXPECT_THROW(i->SetAsInteger(40000), EDatabaseError);
    EXPECT_THROW(i->SetAsString("x"), EConvertError);
    // With the format 0.00, both the display text and the edit text show 2.68, while AsString
    // keeps the stored 2.675.
    f->SetAsFloat(2.675);
    f->SetDisplayFormat("0.00");
    EXPECT_EQ(f->DisplayText(), "2.68");
    EXPECT_EQ(f->Text(), "2.68");  // editing starts from the display format
    EXPECT_EQ(f->AsString(), "2.675");
    // An empty string sets a float to null, which reads as 0 and displays as empty text.
    f->SetAsString("");
    EXPECT_TRUE(f->IsNull());
    EXPECT_EQ(f->AsFloat(), 0.0);
    EXPECT_EQ(f->DisplayText(), "");
    // A boolean accepts the text true and answers True; any other word raises.
    b->SetAsString("true");
    EXPECT_TRUE(b->AsBoolean());
    EXPECT_EQ(b->AsString(), "True");
    EXPECT_THROW(b->SetAsString("perhaps"), EDatabaseError);
    // A memo displays (Memo) while null and (MEMO) once it holds text.
    EXPECT_EQ(t.FieldByName("M")->DisplayText(), "(Memo)");
    t.FieldByName("M")->SetAsString("x");
    EXPECT_EQ(t.FieldByName("M")->DisplayText(), "(MEMO)");
    EXPECT_EQ(i->Alignment(), TAlignment::taRightJustify);
    EXPECT_EQ(s->Alignment(), TAlignment::taLeftJustify);
}

TEST(ClientDataSet, RowsAddedInKeyOrderStayInOrderAndAreFoundByBookmark) {
    auto t = MakeSlabTable();
    t->AddIndex("idx_pisoLaje", "Piso;Laje");
    t->SetIndexName("idx_pisoLaje");
    std::vector<TBookmark> marks;
    // The spans equal the bookmark positions, so vaoAt(i) == i shows that each bookmark still
    // finds its own row. Only the last row, (0,L9), arrives out of key order, and it sorts first.
    for (const char* laje : {"L1", "L2", "L2", "L3", "L4"}) {
        AddSlab(*t, "1", laje, static_cast<double>(marks.size()));
        marks.push_back(t->GetBookmark());
    }
    AddSlab(*t, "0", "L9", 5);  // one out of order
    marks.push_back(t->GetBookmark());
    EXPECT_EQ(Column(*t, "Vao"), QStringList({"5", "0", "1", "2", "3", "4"}));  // equal keys in entry order
    const auto vaoAt = [&](size_t i) {
        t->GotoBookmark(marks[i]);
        return t->FieldByName("Vao")->AsFloat();
    };
    for (size_t i = 0; i < marks.size(); ++i) EXPECT_EQ(vaoAt(i), static_cast<double>(i));
    // Deleting the row of marks[1] leaves the other bookmarks valid. Under the filter Vao > 2, the
    // row of marks[2] is hidden and going to it raises, while marks[4] still works.
    t->GotoBookmark(marks[1]);
    t->Delete();
    for (size_t i : {0, 2, 3, 4, 5}) EXPECT_EQ(vaoAt(i), static_cast<double>(i)) << i;
    t->SetFilter("Vao > 2");
    t->SetFiltered(true);
    EXPECT_EQ(vaoAt(4), 4.0);
    EXPECT_THROW(t->GotoBookmark(marks[2]), EDatabaseError);  // hidden by the filter
}

TEST(ClientDataSet, AValueAlreadyOfTheFieldsKindStillKeepsItsRules) {
    auto t = MakeSlabTable();
    t->Append();
    struct Case {
        const char* field;
        QVariant value;
        QVariant stored;  // invalid: no value
    };
    // SetValue applies the field's rules even to a value of the field's own kind: text is cut to 6
    // characters, an empty string becomes null, and numeric text converts to a float.
    const Case cases[] = {
        {"Laje", QString("L1"), QString("L1")},
        {"Laje", QString("L123456"), QString("L12345")},  // cut to the field's size
        {"Laje", QString(""), QVariant()},                 // an empty text is no value
        {"Vao", 4.5, 4.5},
        {"Vao", QString("4.5"), 4.5},
    };
    for (const Case& c : cases) {
        TField* f = t->FieldByName(c.field);
        f->SetValue(c.value);
        EXPECT_EQ(f->Value(), c.stored) << c.field << " " << c.value.toString().toStdString();
    }
    // Infinity raises EOverflow and NaN raises EInvalidOp; either way the field keeps its last
    // stored span, 4.5.
    EXPECT_THROW(t->FieldByName("Vao")->SetValue(std::numeric_limits<double>::infinity()), EOverflow);
    EXPECT_THROW(t->FieldByName("Vao")->SetValue(std::nan("")), EInvalidOp);
    EXPECT_EQ(t->FieldByName("Vao")->AsFloat(), 4.5);  // refused values leave the field as it was
}

TEST(ClientDataSet, ARowAPostMovesAwayFromAnEndIsNoLongerAtIt) {
    struct Case {
        const char* what;
        bool fromFirst;     // the cursor went past the first row (Bof), else past the last (Eof)
        const char* laje;   // the row's new key
        int move;           // the next move
        const char* lands;  // where it lands
    };
    // Each case parks the cursor past one end of L0..L3, then edits and posts the row at that end.
    // A key that moves the row inward clears the end flag: L15 sorts between L1 and L2, so a step
    // back lands on L1 and a step on lands on L2. A row still at its end stays put.
    const Case cases[] = {
        {"the first row sorted into the middle, then back", true, "L15", -1, "L1"},
        {"the last row sorted into the middle, then on", false, "L15", 1, "L2"},
        {"the first row still first", true, "K1", -1, "K1"},
        {"the last row still last", false, "L9", 1, "L9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = MakeSlabTable();
        for (const char* l : {"L0", "L1", "L2", "L3"}) AddSlab(*t, "1", l, 5);
        t->AddIndex("ix", "Piso;Laje");
        t->SetIndexName("ix");
        if (c.fromFirst) {
            t->First();
            t->Prior();
            ASSERT_TRUE(t->Bof());
        } else {
            t->Last();
            t->Next();
            ASSERT_TRUE(t->Eof());
        }
        t->Edit();
        t->FieldByName("Laje")->SetAsString(c.laje);
        t->Post();
        t->MoveBy(c.move);
        EXPECT_EQ(t->FieldByName("Laje")->AsString(), c.lands);
    }
}
