/*
 * Tests TFilterExpression by parsing filter texts against a fixed set of columns and evaluating
 * them over five in-memory rows. Resolve maps a name to its column index and type, which Parse
 * uses to check names and operand types. Evaluate reads a row as an array of QVariants in the
 * order of Columns. Accepted returns the indices of the rows a filter lets through, ExpectAccepted
 * runs a table of such cases, and the later tests check parse errors, blank texts and values held
 * in other variant types.
 */
#include "platform/db/filterexpr.h"
#include "platform/rtl/exceptions.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

struct TColumn {
    const char* Name;
    TFieldType Type;
};

const TColumn Columns[] = {
    {"Piso", TFieldType::ftString},           {"Barra", TFieldType::ftSmallint},
    {"ESP_TOTAL", TFieldType::ftFloat},       {"ESP_INT", TFieldType::ftInteger},
    {"LigacaoApoioEsq", TFieldType::ftString}, {"LigacaoApoioDir", TFieldType::ftString},
    {"LAJE", TFieldType::ftString},           {"Ativo", TFieldType::ftBoolean},
    {"Data", TFieldType::ftDateTime},         {"Obs", TFieldType::ftMemo},
    {"Foto", TFieldType::ftGraphic},          {"Nome Longo", TFieldType::ftString},
};
// Each row has one slot per column in the order of Columns, so a column's index is its place in
// that table.
constexpr int ColumnCount = int(std::size(Columns));

using TRow = std::array<QVariant, ColumnCount>;

// A default QVariant, which the filter reads as NULL.
const QVariant N;  // null

std::vector<TRow> Rows() {
    // Bytes for the graphic column of row 0; the other rows hold null there.
    const QByteArray img("\x89PNG", 4);
    // Row 4 is null in every column. Row 3 has a quote in Piso and Nome Longo. Rows 0 and 2 differ
    // only in letter case in LAJE and Obs.
    return {
        //      Piso  Barra ESP_TOTAL ESP_INT Esq  Dir  LAJE         Ativo  Data      Obs    Foto  Nome Longo
        TRow{"1", 1, 15.0, 15, N, N, "Q12-4 1V1", true, 45000.5, "nota", img, "a"},
        TRow{"1", 2, 12.5, 12, "A", "B", "L2", false, 45001.0, N, N, "b"},
        TRow{"2", 3, 10.0, 10, N, "B", "q12-4 1v1", true, 45002.0, "Nota", N, "a"},
        TRow{"O'Neil", 2, 20.0, 20, "A", N, "L4", N, N, N, N, "O'Neil"},
        TRow{N, N, N, N, N, N, N, N, N, N, N, N},
    };
}

std::optional<TFilterFieldRef> Resolve(const QString& name) {
    // Names match ignoring case, so "piso" and "PISO" resolve. An unknown name gives nullopt,
    // which Parse reports as an unknown field.
    for (int i = 0; i < ColumnCount; ++i)
        if (name.compare(QLatin1StringView(Columns[i].Name), Qt::CaseInsensitive) == 0)
            return TFilterFieldRef{i, Columns[i].Type};
    return std::nullopt;
}

std::vector<int> Accepted(const QString& filter) {
    // Parsed once, then evaluated on each row in turn.
    const auto expr = TFilterExpression::Parse(filter, Resolve);
    std::vector<int> out;
    const std::vector<TRow> rows = Rows();
    for (int i = 0; i < int(rows.size()); ++i)
        if (expr->Evaluate(rows[i].data())) out.push_back(i);
    return out;
}

struct TAcceptCase {
    const char* Filter;
    std::vector<int> Rows;
};

void ExpectAccepted(const std::vector<TAcceptCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Filter);
        // A raising filter fails only its own case, and the remaining cases still run.
        try {
            EXPECT_EQ(Accepted(QString::fromUtf8(c.Filter)), c.Rows);
        } catch (const Exception& e) {
            ADD_FAILURE() << "raised: " << e.what();
        }
    }
}

} // namespace

TEST(FilterExpression, FormsTheProgramBuilds) {
    // A comparison with NULL written as = is a null test, so rows 0, 2 and 4 match the empty left
    // connection. An integer column equals no fractional literal, so ESP_INT=12.5 matches nothing.
    ExpectAccepted({
        {"Piso='1'", {0, 1}},
        {"Piso='O''Neil'", {3}},
        {"Barra=3", {2}},
        {"ESP_TOTAL=15", {0}},
        {"ESP_INT=15", {0}},
        {"ESP_TOTAL>=12.5", {0, 1, 3}},
        {"ESP_TOTAL>=1E1", {0, 1, 2, 3}},
        {"ESP_TOTAL=12.5", {1}},
        {"ESP_INT=12.5", {}},
        {"LigacaoApoioEsq = NULL", {0, 2, 4}},
        {"LigacaoApoioDir <>''", {1, 2}},
        {"Piso='1' and (LigacaoApoioEsq = NULL and LigacaoApoioDir = NULL)", {0}},
        {"LigacaoApoioEsq = NULL and LigacaoApoioDir <>''", {2}},
        {"Piso='1' and Barra=2", {1}},
        {"LAJE='Q12-4 1V1'", {0}},
    });
}

TEST(FilterExpression, NullPassesOnlyNullTests) {
    // NULL fails every ordinary comparison, so row 4 drops out of <> 'x' and of the numeric
    // ranges, and Barra > NULL accepts nothing. NOT still turns that false into true, which is why
    // NOT (Piso = '1') accepts row 4.
    ExpectAccepted({
        {"Piso <> 'x'", {0, 1, 2, 3}},
        {"Piso <> NULL", {0, 1, 2, 3}},
        {"Piso IS NULL", {4}},
        {"Piso is not null", {0, 1, 2, 3}},
        {"NULL = Piso", {4}},
        {"Barra >= 1", {0, 1, 2, 3}},
        {"Barra < 100", {0, 1, 2, 3}},
        {"Barra > NULL", {}},
        {"Foto IS NOT NULL", {0}},
        {"Foto = NULL", {1, 2, 3, 4}},
        {"NOT (Piso = '1')", {2, 3, 4}},
    });
}

TEST(FilterExpression, TextsCompareExactly) {
    // Texts compare case-sensitively, with capitals before lower case. So 'q12-4 1v1' matches only
    // row 2, and Obs > 'n' takes only "nota". Names with a blank go in brackets or double quotes.
    // A comparison of two fields fails when either of them is null.
    ExpectAccepted({
        {"LAJE='q12-4 1v1'", {2}},
        {"Piso < '2'", {0, 1}},
        {"Piso >= 'O'", {3}},
        {"Obs = 'Nota'", {2}},
        {"Obs > 'n'", {0}},
        {"Piso = [Nome Longo]", {3}},
        {"LigacaoApoioEsq = LigacaoApoioDir", {}},
        {"'1' = Piso", {0, 1}},
        {"\"Nome Longo\" = 'a'", {0, 2}},
        {"[Nome Longo] != 'a'", {1, 3}},
    });
}

TEST(FilterExpression, NumbersBooleansAndDates) {
    // Integer and float columns compare by value, so ESP_TOTAL = ESP_INT fails only on row 1,
    // where 12.5 meets 12, and on the null row. Booleans take TRUE and FALSE in any case, bare or
    // quoted, and the date column compares with plain numbers.
    ExpectAccepted({
        {"ESP_TOTAL = ESP_INT", {0, 2, 3}},
        {"Barra < ESP_INT", {0, 1, 2, 3}},
        {"15 <= ESP_TOTAL", {0, 3}},
        {"ESP_TOTAL > -1.5e+1", {0, 1, 2, 3}},
        {"ESP_TOTAL > 1.25E1", {0, 3}},
        {"Ativo = TRUE", {0, 2}},
        {"Ativo = false", {1}},
        {"Ativo <> True", {1}},
        {"Ativo = 'TRUE'", {0, 2}},
        {"'false' = Ativo", {1}},
        {"Data >= 45001", {1, 2}},
        {"Data < 45001", {0}},
        {"Data = 45000.5", {0}},
    });
}

TEST(FilterExpression, LogicPrecedenceAndGrouping) {
    // AND binds tighter than OR, so the first case reads as Barra=1 or (Barra=3 and Piso='2'). NOT
    // applies to the comparison after it, and NULL = NULL holds on every row.
    ExpectAccepted({
        {"Barra=1 or Barra=3 and Piso='2'", {0, 2}},
        {"(Barra=1 or Barra=3) and Piso='1'", {0}},
        {"not Barra=2", {0, 2, 4}},
        {"NOT NOT Barra=2", {1, 3}},
        {"Barra=1 or Barra=2 or Barra=3 or Piso IS NULL", {0, 1, 2, 3, 4}},
        {"((Barra=2)) AND ((Piso='1') or (Piso='O''Neil'))", {1, 3}},
        {"(Barra = 1)", {0}},
        {"1 = 1", {0, 1, 2, 3, 4}},
        {"'a' = 'b' or NULL = NULL", {0, 1, 2, 3, 4}},
    });
}

TEST(FilterExpression, KeywordsNamesAndBlanksInAnyCase) {
    // Keywords and names match in any case, a closing quote ends a token without a blank, and tabs
    // and newlines count as blanks.
    ExpectAccepted({
        {"piso='1' AND BARRA=2", {1}},
        {"PISO='1' And barra=2", {1}},
        {"Piso='1'aNd(Barra=2)", {1}},
        {"ligacaoapoioesq=null", {0, 2, 4}},
        {"LIGACAOAPOIOESQ = Null", {0, 2, 4}},
        {"  \tBarra\n=\t3  ", {2}},
    });
}

TEST(FilterExpression, EmptyTextAcceptsAllAndTextIsKept) {
    // Blank text parses to a filter that accepts even the all-null row.
    for (const char* text : {"", "   ", "\t\n"}) {
        const auto expr = TFilterExpression::Parse(QString::fromUtf8(text), Resolve);
        EXPECT_TRUE(expr->Evaluate(Rows()[4].data())) << '"' << text << '"';
    }
    const QString text = QStringLiteral("Piso='O''Neil'");
    // Text returns the filter exactly as given, doubled quote included.
    EXPECT_EQ(TFilterExpression::Parse(text, Resolve)->Text(), text);
}

TEST(FilterExpression, MalformedTextsRaiseNamingTheText) {
    struct TCase {
        const char* Filter;
        const char* Detail;
    };
    const TCase cases[] = {
        {"Piso='1", "unterminated text literal at position 5"},
        {"[Piso='1'", "unterminated field name at position 0"},
        {"\"Piso='1'", "unterminated field name at position 0"},
        {"Pizo='1'", "unknown field \"Pizo\" at position 0"},
        {"Piso='1' and Lage='2'", "unknown field \"Lage\""},
        {"='1'", "missing operand at position 0"},
        {"Piso=", "missing operand at position 5"},
        {"Piso='1' and", "missing operand"},
        {"Piso='1' and or Barra=2", "missing operand"},
        {"Piso", "comparison operator expected"},
        {"Piso '1'", "comparison operator expected"},
        {"(Piso='1'", "missing \")\""},
        {"Piso='1')", "unexpected \")\""},
        {"Piso='1' Laje='2'", "unexpected \"Laje\" at position 9"},
        {"()", "empty parentheses at position 0"},
        {"Piso='1' and ()", "empty parentheses"},
        {"Piso IS 'x'", "NULL expected"},
        {"Piso = '1' # 2", "invalid character \"#\""},
        {"Barra = 1.", "invalid number"},
        {"Barra = 1E", "invalid number"},
        {"Barra = -", "invalid number"},
        {"Barra = 12abc", "invalid number"},
        {"[] = 1", "empty field name"},
        {"Barra=1Or Barra=3", "invalid number"},
        {"Piso = 1", "type mismatch"},
        {"Barra = '3'", "type mismatch"},
        {"ESP_TOTAL = TRUE", "type mismatch"},
        {"Ativo = 1", "type mismatch"},
        {"Ativo = 'yes'", "type mismatch"},
        {"Data = '2024-01-01'", "type mismatch"},
        {"Data = Barra", "type mismatch"},
        {"Foto = 'x'", "type mismatch"},
        {"Piso = Barra", "type mismatch"},
        {"'1' = 1", "type mismatch"},
    };
    // Each message must quote the whole filter text and carry the detail. Positions count
    // characters from 0, so in "Piso='1" the opening quote is at 5. A number runs into the letters
    // after it, which makes 1Or an invalid number. Text never meets a number, and booleans take
    // only TRUE, FALSE or their texts.
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.Filter);
        SCOPED_TRACE(c.Filter);
        try {
            TFilterExpression::Parse(text, Resolve);
            ADD_FAILURE() << "no error raised";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("\"%1\"").arg(text))) << e.what();
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Detail))) << e.what();
        }
    }
}

TEST(FilterExpression, DeepNestingIsRefusedNotCrashing) {
    // Five thousand levels of parentheses. The test only needs Parse to raise EDatabaseError at
    // this depth.
    const QString text = QString(5000, u'(') + QStringLiteral("Barra=1") + QString(5000, u')');
    EXPECT_THROW(TFilterExpression::Parse(text, Resolve), EDatabaseError);
}

TEST(FilterExpression, ValuesHeldInOtherVariantTypesStillCompare) {
    // Someone may store a qint64 or a double in an integer field; the filter must not care.
    TRow row = Rows()[0];
    // Indices follow Columns: 1 is Barra, 3 is ESP_INT and 7 is Ativo. Each now holds a different
    // variant type with an equal value.
    row[1] = QVariant(qint64(3));
    row[3] = QVariant(15.0);
    row[7] = QVariant(1);
    const auto expr = TFilterExpression::Parse(QStringLiteral("Barra=3 and ESP_INT=15 and Ativo=True"), Resolve);
    EXPECT_TRUE(expr->Evaluate(row.data()));
}
