/*
 * Exercises TStringList, an ordered list of strings that can also carry one object pointer per
 * line, through a gtest fixture that gives each test a fresh empty List. Most tests fill the list
 * with ListOf or Add and compare its whole content at once through ItemsOf. They pin down
 * positional edits and their index errors, case-insensitive and case-sensitive search, the sorted
 * mode with its Duplicates policy, and name=value lines. They also cover the Text, CommaText and
 * DelimitedText conversions, the OnChanging and OnChange events with BeginUpdate/EndUpdate
 * batching and ChangedFrom, objects that the list does not own, Assign, and loading and saving
 * files as UTF-8.
 */
#include "platform/rtl/classes.h"
#include "platform/rtl/exceptions.h"
#include "rtl_test_support.h"

#include <QFile>
#include <functional>
#include <QTemporaryDir>

namespace {

// Copies the strings by index into a QStringList, so that a whole list can be checked with a
// single EXPECT_EQ against a literal.
QStringList ItemsOf(const TStringList& list) {
    QStringList out;
    for (int i = 0; i < list.Count(); ++i) out << list.Strings(i);
    return out;
}

// Goes through Add rather than a positional insert, so a sorted list places each item and applies
// its Duplicates rule. The literals are read as UTF-8, so accented letters arrive as single
// characters. Returns the same list it was given.
TStringList* ListOf(std::initializer_list<const char*> items, TStringList* list) {
    for (const char* s : items) list->Add(QString::fromUtf8(s));
    return list;
}

class StringList : public TSettingsTest {
protected:
    // Fresh and empty in every test, because gtest builds a new fixture for each TEST_F.
    TStringList List;
};

TEST_F(StringList, UnsortedListsKeepTheOrderGiven) {
    EXPECT_EQ(List.Add("c"), 0);
    EXPECT_EQ(List.Add("a"), 1);
    EXPECT_EQ(List.Add("a"), 2);  // duplicates only matter to sorted lists
    List.Insert(0, "first");
    // Index 4 equals Count here, which Insert accepts as an append.
    List.Insert(4, "last");
    EXPECT_EQ(ItemsOf(List), QStringList({"first", "c", "a", "a", "last"}));
    // Delete(2) drops the first "a", leaving first, c, a, last; Exchange(0, 3) then swaps the two
    // ends.
    List.Delete(2);
    List.Exchange(0, 3);
    EXPECT_EQ(ItemsOf(List), QStringList({"last", "c", "a", "first"}));
    // Move takes the item out and reinserts it: removing "last" gives c, a, first, and inserting
    // at 2 gives c, a, last, first.
    List.Move(0, 2);
    EXPECT_EQ(ItemsOf(List), QStringList({"c", "a", "last", "first"}));
    List.SetStrings(1, "b");
    EXPECT_EQ(List.Strings(1), "b");
}

TEST_F(StringList, BadIndexesRaiseListIndexOutOfBounds) {
    ListOf({"a", "b"}, &List);
    // Reads accept 0..Count-1, so with two items both 2 and -1 fail. Insert also accepts Count,
    // which is why it fails only at 3.
    EXPECT_THROW(List.Strings(2), EStringListError);
    EXPECT_THROW(List.Strings(-1), EStringListError);
    EXPECT_THROW(List.Delete(2), EStringListError);
    EXPECT_THROW(List.Insert(3, "x"), EStringListError);
    EXPECT_THROW(List.Objects(5), EStringListError);
    // Exchange and Move check each index they are given, not only the first.
    EXPECT_THROW(List.Exchange(0, 2), EStringListError);
    EXPECT_THROW(List.Move(0, 2), EStringListError);
    try {
        List.Strings(5);
        FAIL();
    } catch (const EStringListError& e) {
        // The message carries the offending index.
        EXPECT_EQ(e.Message(), "List index out of bounds (5)");
    }
    // None of the refused calls changed the list.
    EXPECT_EQ(List.Count(), 2);
}

TEST_F(StringList, IndexOfIgnoresCaseOfEveryLetterUnlessCaseSensitive) {
    ListOf({"Viga", "ação", "Laje"}, &List);
    EXPECT_EQ(List.IndexOf("VIGA"), 0);
    // Case folding covers accented letters as well as plain ones.
    EXPECT_EQ(List.IndexOf(QStringLiteral("AÇÃO")), 1);
    EXPECT_EQ(List.IndexOf("acao"), -1);  // an accent makes another letter
    EXPECT_EQ(List.IndexOf("Pilar"), -1);
    List.SetCaseSensitive(true);
    EXPECT_EQ(List.IndexOf("VIGA"), -1);
    EXPECT_EQ(List.IndexOf("Laje"), 2);
}

TEST_F(StringList, SortedListsKeepLetterOrderAndApplyDuplicates) {
    List.SetSorted(true);
    ListOf({"pera", "Banana", "Água", "abacate", "uva"}, &List);
    // Letters sort ignoring case, and Á sorts among the a words rather than after z, so "Água"
    // follows "abacate" and precedes "Banana".
    EXPECT_EQ(ItemsOf(List), QStringList({"abacate", QStringLiteral("Água"), "Banana", "pera", "uva"}));
    int index = -1;
    // Find compares ignoring case, like IndexOf, and reports the position through its out
    // parameter.
    EXPECT_TRUE(List.Find("BANANA", index));
    EXPECT_EQ(index, 2);
    // On a miss, Find still fills index: "caqui" sorts after "Banana" at 2, so its slot is 3.
    EXPECT_FALSE(List.Find("caqui", index));
    EXPECT_EQ(index, 3);  // where it would go
    EXPECT_EQ(List.IndexOf("UVA"), 4);

    EXPECT_EQ(List.Add("banana"), 2);  // dupIgnore: the one already there
    EXPECT_EQ(List.Count(), 5);
    // Under dupError the duplicate test also ignores case, so "PERA" clashes with "pera" and
    // throws.
    List.SetDuplicates(TDuplicates::dupError);
    try {
        List.Add("PERA");
        FAIL();
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message(), "String list does not allow duplicates");
    }
    // Under dupAccept the second copy is stored next to the first, and IndexOf then answers 3, the
    // lower of the two equal entries at 3 and 4.
    List.SetDuplicates(TDuplicates::dupAccept);
    List.Add("Pera");
    EXPECT_EQ(List.Count(), 6);
    EXPECT_EQ(List.IndexOf("pera"), 3);

    // Edits that name a position are refused in sorted mode, since they could break the order.
    EXPECT_THROW(List.Insert(0, "x"), EStringListError);
    EXPECT_THROW(List.SetStrings(0, "x"), EStringListError);
    try {
        List.Exchange(0, 1);
        FAIL();
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message(), "Operation not allowed on sorted list");
    }
}

TEST_F(StringList, SortedSearchFindsEveryItemOfALongList) {
    // Inserted in a scrambled order, so a broken binary search shows.
    List.SetSorted(true);
    // 37 and 500 share no factor, so (i * 37) % 500 visits each number 0..499 exactly once in a
    // jumbled order. The three-digit zero padding makes text order match numeric order.
    for (int i = 0; i < 500; ++i) List.Add(QStringLiteral("Item %1").arg((i * 37) % 500, 3, 10, QChar(u'0')));
    ASSERT_EQ(List.Count(), 500);
    for (int i = 0; i < 500; ++i) {
        // The lower-case "item" also checks that the binary search compares ignoring case.
        const QString s = QStringLiteral("item %1").arg(i, 3, 10, QChar(u'0'));
        ASSERT_EQ(List.IndexOf(s), i) << s.toStdString();
    }
    // One past the last name must miss rather than land at the end.
    EXPECT_EQ(List.IndexOf("Item 500"), -1);
}

TEST_F(StringList, CaseSensitiveSortPutsLowerCaseFirstAndFindsExactly) {
    List.SetCaseSensitive(true);
    // The items are added unsorted; switching Sorted on afterwards sorts what is already there.
    ListOf({"b", "B", "A", "a"}, &List);
    List.SetSorted(true);
    // Case-sensitive order still groups by letter, with each lower-case letter before its capital,
    // rather than putting all capitals first.
    EXPECT_EQ(ItemsOf(List), QStringList({"a", "A", "b", "B"}));
    EXPECT_EQ(List.IndexOf("B"), 3);
    EXPECT_EQ(List.IndexOf("c"), -1);
}

TEST_F(StringList, SortAndCustomSortAreStable) {
    ListOf({"ccc", "a", "bb", "B", "dd"}, &List);
    // The comparer returns the length of item j minus that of item i, so longer strings come
    // first; a negative result puts i first.
    List.CustomSort([](TStringList* l, int i, int j) {
        return static_cast<int>(l->Strings(j).size() - l->Strings(i).size());
    });
    // Equal lengths keep their original order: "bb" stays before "dd" and "a" before "B".
    EXPECT_EQ(ItemsOf(List), QStringList({"ccc", "bb", "dd", "a", "B"}));
    // Sort compares ignoring case, so "a" and "B" lead and "bb" follows "B".
    List.Sort();
    EXPECT_EQ(ItemsOf(List), QStringList({"a", "B", "bb", "ccc", "dd"}));
}

TEST_F(StringList, NameValueLines) {
    List.SetText("Nome=Ana\r\nIdade=30\r\nsem igual\r\nFormula=a=b");
    // A name is the text before the first '=', so a line without one has an empty name, and
    // "Formula=a=b" keeps "a=b" as its value.
    EXPECT_EQ(List.Names(0), "Nome");
    EXPECT_EQ(List.Names(2), "");
    // Name lookup ignores case, and an unknown name gives an empty value rather than throwing.
    EXPECT_EQ(List.Values("NOME"), "Ana");
    EXPECT_EQ(List.Values("Formula"), "a=b");
    EXPECT_EQ(List.Values("Cidade"), "");
    EXPECT_EQ(List.ValueFromIndex(1), "30");
    EXPECT_EQ(List.ValueFromIndex(2), "");
    EXPECT_EQ(List.IndexOfName("idade"), 1);

    // SetValues rewrites a name that is present in place and appends a new name at the end. An
    // empty value deletes the line, as "Nome" shows.
    List.SetValues("Idade", "31");
    List.SetValues("Cidade", "Recife");
    List.SetValues("Nome", "");
    EXPECT_EQ(ItemsOf(List), QStringList({"Idade=31", "sem igual", "Formula=a=b", "Cidade=Recife"}));

    TStringList sorted;
    sorted.SetSorted(true);
    sorted.SetText("b=2\r\nc=3");
    sorted.SetValues("b", "9");  // a sorted list replaces the line in place of order
    sorted.SetValues("a", "1");
    EXPECT_EQ(ItemsOf(sorted), QStringList({"a=1", "b=9", "c=3"}));
}

TEST_F(StringList, TextEndsEveryLineWithCrLfAndReadsAnyLineBreak) {
    ListOf({"um", "", " dois "}, &List);
    // Every line, the last included, ends with CR LF. Empty lines and leading or trailing blanks
    // are kept, so the text reads back into an equal list.
    EXPECT_EQ(List.Text(), "um\r\n\r\n dois \r\n");
    TStringList copy;
    copy.SetText(List.Text());
    EXPECT_TRUE(copy.Equals(&List));

    // LF, CR and CR LF each end a line. A final line break adds no empty line, empty text gives no
    // lines, and a lone break gives one empty line.
    const struct { const char* text; QStringList lines; } cases[] = {
        {"a\nb\rc\r\nd", {"a", "b", "c", "d"}}, {"a\r\n", {"a"}}, {"", {}},
        {"\r\n", {""}}, {"a\n\nb", {"a", "", "b"}},
    };
    for (const auto& c : cases) {
        copy.SetText(c.text);
        EXPECT_EQ(ItemsOf(copy), c.lines) << c.text;
    }
}

TEST_F(StringList, CommaTextQuotesWhatWouldNotReadBack) {
    ListOf({"a", "b c", "", "d\"e", "f,g"}, &List);
    // Items are quoted only when they would not read back as they are: blanks, an empty item, a
    // quote (which is doubled) or a comma.
    EXPECT_EQ(List.CommaText(), "a,\"b c\",\"\",\"d\"\"e\",\"f,g\"");
    TStringList back;
    back.SetCommaText(List.CommaText());
    EXPECT_TRUE(back.Equals(&List));

    // Unquoted blanks act as separators, and blanks around items are dropped. A trailing comma
    // adds an empty last item, while empty text adds none.
    const struct { const char* text; QStringList items; } reads[] = {
        {"a b,c", {"a", "b", "c"}},  // blanks split, as the runtime does
        {" a , b ", {"a", "b"}}, {"a,", {"a", ""}}, {"a,,b", {"a", "", "b"}},
        {"\"x, y\",z", {"x, y", "z"}}, {"", {}},
    };
    for (const auto& c : reads) {
        back.SetCommaText(c.text);
        EXPECT_EQ(ItemsOf(back), c.items) << c.text;
    }
}

TEST_F(StringList, DelimitedTextUsesTheDelimiterAndQuoteOfTheList) {
    List.SetDelimiter(u';');
    List.SetQuoteChar(u'\'');
    // StrictDelimiter stops blanks from splitting, so "um dois" stays one item. The trailing ';'
    // gives an empty last item, which is written back as ''.
    List.SetStrictDelimiter(true);
    List.SetDelimitedText("um dois;'tr;es';");
    EXPECT_EQ(ItemsOf(List), QStringList({"um dois", "tr;es", ""}));
    EXPECT_EQ(List.DelimitedText(), "um dois;'tr;es';''");
}

TEST_F(StringList, ChangeEventsFireOncePerChangeOrOncePerUpdate) {
    int changing = 0, changed = 0, countWhenChanging = -1;
    TObject* sender = nullptr;
    // OnChanging records the count it sees, which proves it fires before the change is made.
    List.OnChanging = [&](TObject* s) { ++changing; countWhenChanging = List.Count(); sender = s; };
    List.OnChange = [&](TObject*) { ++changed; };

    List.Add("a");
    EXPECT_EQ(changing, 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(countWhenChanging, 0);  // before the change
    EXPECT_EQ(sender, &List);

    // Nested BeginUpdate calls hold every event back until the outermost EndUpdate, which then
    // fires each event once for the whole batch.
    List.BeginUpdate();
    List.Add("b");
    List.BeginUpdate();
    List.Delete(0);
    List.EndUpdate();
    List.Add("c");
    EXPECT_EQ(changed, 1);
    List.EndUpdate();
    EXPECT_EQ(changing, 2);
    EXPECT_EQ(changed, 2);

    List.BeginUpdate();
    List.EndUpdate();  // nothing changed, nothing said
    // Replacing the whole text, sorting and setting CommaText each count as one change, which
    // takes both counters from 2 to 5. Clearing an already empty list fires nothing.
    List.SetText("x\r\ny\r\nz");
    List.Sort();
    List.SetCommaText("p,q");
    TStringList empty;
    empty.OnChange = [&](TObject*) { ++changed; };
    empty.Clear();
    EXPECT_EQ(changing, 5);
    EXPECT_EQ(changed, 5);
}

TEST_F(StringList, EachChangeNamesTheFirstLineItTouched) {
    for (const char* s : {"a", "b", "c", "d", "e"}) List.Add(s);
    int from = -1;
    // ChangedFrom is read inside OnChange, where it holds the lowest index the change touched.
    List.OnChange = [&](TObject*) { from = List.ChangedFrom(); };
    struct Case {
        const char* name;
        std::function<void()> change;
        int from;
    };
    // The cases run in order on one list. After the insert it holds a, a2, b, c, D, e, f, so
    // deleting the last item is index 6. Exchange and Move report the lower of their two indexes.
    // The batch touches 5, 6 (the Add) and 2, and reports 2. Changes to the whole list report 0.
    const Case cases[] = {
        {"add", [&] { List.Add("f"); }, 5},
        {"replace", [&] { List.SetStrings(3, "D"); }, 3},
        {"insert", [&] { List.Insert(1, "a2"); }, 1},
        {"delete the last", [&] { List.Delete(List.Count() - 1); }, 6},
        {"an object", [&] { List.SetObjects(4, nullptr); }, 4},
        {"exchange", [&] { List.Exchange(5, 2); }, 2},
        {"move", [&] { List.Move(4, 3); }, 3},
        {"a batch: the lowest", [&] {
             List.BeginUpdate();
             List.SetStrings(5, "x");
             List.Add("y");
             List.Delete(2);
             List.EndUpdate();
         }, 2},
        {"sort", [&] { List.Sort(); }, 0},
        {"clear", [&] { List.Clear(); }, 0},
        {"text", [&] { List.SetText("p\r\nq"); }, 0},
    };
    for (const Case& c : cases) {
        from = -1;
        c.change();
        EXPECT_EQ(from, c.from) << c.name;
    }
}

TEST_F(StringList, AttachedObjectsAreNotOwned) {
    // Counts its destructions, so the test can see whether the list frees it.
    struct TProbe : TObject {
        int* Destroyed;
        explicit TProbe(int* d) : Destroyed(d) {}
        ~TProbe() override { ++*Destroyed; }
    };
    int destroyed = 0;
    TProbe a(&destroyed), b(&destroyed);
    {
        TStringList list;
        list.AddObject("a", &a);
        list.Add("none");
        list.InsertObject(0, "b", &b);
        EXPECT_EQ(list.Objects(1), &a);
        EXPECT_EQ(list.Objects(2), nullptr);
        EXPECT_EQ(list.IndexOfObject(&b), 0);
        list.SetObjects(2, &b);
        list.Delete(0);
        // Delete, SetObjects, Clear and the list's own destruction all leave the objects alive;
        // the probes die only when the test body returns.
        list.Clear();
    }
    EXPECT_EQ(destroyed, 0);
}

TEST_F(StringList, AssignCopiesStringsAndObjects) {
    TObject tag;
    List.AddObject("z", &tag);
    List.Add("a");
    TStringList copy;
    copy.Add("old");
    // Assign drops what the target held ("old") and copies both the strings and the object
    // pointers.
    copy.Assign(&List);
    EXPECT_TRUE(copy.Equals(&List));
    EXPECT_EQ(copy.Objects(0), &tag);

    TStringList sorted;  // a sorted target sorts what it receives
    sorted.SetSorted(true);
    sorted.Assign(&List);
    EXPECT_EQ(ItemsOf(sorted), QStringList({"a", "z"}));

    // Adding a list to itself appends the two items it had once, not an endless copy.
    copy.AddStrings(&copy);
    EXPECT_EQ(ItemsOf(copy), QStringList({"z", "a", "z", "a"}));
    EXPECT_FALSE(copy.Equals(&List));

    TPersistent other;
    // Assigning from a TPersistent that is not a string list throws EConvertError and leaves the
    // four items as they were.
    EXPECT_THROW(copy.Assign(&other), EConvertError);
    EXPECT_EQ(copy.Count(), 4);
}

TEST_F(StringList, FilesAreUtf8AndErrorsNameTheFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("lista.txt");
    ListOf({"Laje treliçada", "vão=4,20"}, &List);
    List.SaveToFile(path);
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // Saving writes UTF-8 with CR LF after every line and no byte order mark in front.
    EXPECT_EQ(raw.readAll(), QStringLiteral("Laje treliçada\r\nvão=4,20\r\n").toUtf8());
    raw.close();

    TStringList back;
    back.LoadFromFile(path);
    EXPECT_TRUE(back.Equals(&List));

    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    // A UTF-8 byte order mark is skipped on loading, and bare LF breaks with no final break still
    // give two lines.
    raw.write("\xEF\xBB\xBFprimeira\nsegunda");
    raw.close();
    back.LoadFromFile(path);
    EXPECT_EQ(ItemsOf(back), QStringList({"primeira", "segunda"}));

    const QString missing = dir.filePath("nao_existe.txt");
    try {
        back.LoadFromFile(missing);
        FAIL();
    } catch (const EInOutError& e) {
        // The error names the missing file, which is checked here by its file name alone.
        EXPECT_TRUE(e.Message().contains("nao_existe.txt")) << e.what();
    }
    // A folder that does not exist makes the save fail with EInOutError too.
    EXPECT_THROW(List.SaveToFile(dir.filePath("no/such/dir/x.txt")), EInOutError);
}

}  // namespace
