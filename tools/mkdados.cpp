// Writes the data tables the program reads from its own folder, from the project's CSV sources,
// with the field set and types the program's windows read:
//   mkdados <slab-range.csv> <dados.cds>              the slab table of the parameters window
//   mkdados --topicos <topicos.csv> <topicos.cds>     the tips of the start-up window
//   mkdados --ajuda <folder> <help.cds>                the field help: <folder>/<field>.rtf for
//                                                      each of the 21 input fields
// A CSV value may be quoted ("..." with "" for a quote), so texts can hold commas.
#include "platform/db/clientdataset.h"
#include "platform/rtl/exceptions.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <span>

namespace {

// One output field: its name must match the CSV header at the same position, and Size is given
// only to string fields.
struct TColumn {
    const char* Name;
    TFieldType Type;
    int Size;
};

// Order matters: Convert compares each header value with the column at the same index.
const TColumn kSlabColumns[] = {
    {"LAJE", TFieldType::ftString, 14},     {"ESP_TOTAL", TFieldType::ftSmallint, 0},
    {"L_COMPRES", TFieldType::ftSmallint, 0}, {"BETAO", TFieldType::ftFloat, 0},
    {"VIGOTAS", TFieldType::ftFloat, 0},    {"BLOCOS", TFieldType::ftFloat, 0},
    {"TIPO_VIGA", TFieldType::ftString, 3}, {"P_PROPRIO", TFieldType::ftFloat, 0},
    {"MRD", TFieldType::ftFloat, 0},        {"VRD", TFieldType::ftFloat, 0},
    {"MFCTK", TFieldType::ftFloat, 0},      {"EI", TFieldType::ftFloat, 0},
    {"A235", TFieldType::ftFloat, 0},       {"A400", TFieldType::ftFloat, 0},
    {"A500", TFieldType::ftFloat, 0},
};

const TColumn kTipColumns[] = {
    {"numero", TFieldType::ftInteger, 0},
    {"topico", TFieldType::ftMemo, 0},
};

// One line's values; a quote opens a quoted value only at the start of it.
QStringList SplitCsvLine(const QString& line, const QString& where) {
    // Example: the line a, "x,""y"" ",b gives three values: a, then x,"y" with its trailing space
    // kept, then b.
    QStringList values;
    QString value;
    bool quoted = false, wasQuoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c != u'"') value += c;
            else if (i + 1 < line.size() && line[i + 1] == u'"') value += line[++i];
            else quoted = false;
        } else if (c == u',') {
            // Unquoted values are trimmed; a quoted value is kept exactly as written.
            values << (wasQuoted ? value : value.trimmed());
            value.clear();
            wasQuoted = false;
        } else if (c == u'"' && value.trimmed().isEmpty() && !wasQuoted) {
            value.clear();
            quoted = wasQuoted = true;
        } else {
            value += c;
        }
    }
    // Lines are split on newlines first, so a quoted value cannot span lines.
    if (quoted) throw Exception(QStringLiteral("%1: a quoted value is not closed").arg(where));
    // The last value is added after the loop, so a line ending in a comma gives a trailing empty
    // value.
    values << (wasQuoted ? value : value.trimmed());
    return values;
}

void Convert(const QString& csvName, const QString& cdsName, std::span<const TColumn> columns) {
    QFile csv(csvName);
    if (!csv.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Exception(QStringLiteral("Cannot open \"%1\": %2").arg(csvName, csv.errorString()));
    // SkipEmptyParts drops blank lines, so the line numbers in messages count only non-empty
    // lines.
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty()) throw Exception(QStringLiteral("\"%1\" is empty").arg(csvName));
    const QStringList header = SplitCsvLine(lines.first(), QStringLiteral("\"%1\" line 1").arg(csvName));
    const int count = static_cast<int>(columns.size());
    // The header must match both the column count and, below, every name in order.
    if (header.size() != count) throw Exception(QStringLiteral("\"%1\": expected %2 columns").arg(csvName).arg(count));
    TClientDataSet table;
    for (int i = 0; i < count; ++i) {
        if (header[i] != QLatin1String(columns[i].Name))
            throw Exception(QStringLiteral("\"%1\": column %2 should be %3").arg(csvName).arg(i + 1).arg(columns[i].Name));
        table.FieldDefs().Add(QLatin1String(columns[i].Name), columns[i].Type, columns[i].Size);
    }
    table.CreateDataSet();
    for (int row = 1; row < lines.size(); ++row) {
        const QString where = QStringLiteral("\"%1\" line %2").arg(csvName).arg(row + 1);
        const QStringList cells = SplitCsvLine(lines[row], where);
        // Every row must have as many values as there are columns.
        if (cells.size() != count) throw Exception(QStringLiteral("%1: expected %2 values").arg(where).arg(count));
        table.Append();
        try {
            // Each cell is converted to its field's type by SetAsString; a failure is rethrown
            // with the file and line.
            for (int i = 0; i < count; ++i) table.Fields(i)->SetAsString(cells[i]);
            table.Post();
        } catch (const Exception& e) {
            throw Exception(QStringLiteral("%1: %2").arg(where, e.Message()));
        }
    }
    // Saved only after every row posts, so any error stops before the table is written.
    table.SaveToFile(cdsName);
}

// The input fields in the document's order: one help text each.
const char* const kInputFields[] = {
    "Piso", "Laje", "Vao", "Sobrecarga", "Revestimento", "ParedesDivisorias", "AlturaLaje",
    "TipoLaje", "Continuidade", "CargaPontual", "DistanciaApoioEsq", "Flecha", "FactorReducao",
    "LigacaoApoioEsq", "LigacaoApoioDir", "MomentoInicialEsq", "MomentoInicialDir",
    "SemiEncastraEsq", "SemiEncastraDir", "TestaVsd", "Aco",
};

// A help text is rich text in 7-bit characters with balanced braces.
void CheckRichText(const QByteArray& text, const QString& where) {
    if (!text.trimmed().startsWith("{\\rtf")) throw Exception(QStringLiteral("%1: not rich text").arg(where));
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Rejecting bytes above 127 lets ConvertHelp read the text as Latin-1 without changing it.
        if (static_cast<unsigned char>(c) > 127) throw Exception(QStringLiteral("%1: a character above 127 at %2").arg(where).arg(i));
        // A backslash skips the next character, so escaped braces are not counted.
        if (c == '\\') ++i;
        else if (c == '{') ++depth;
        else if (c == '}' && --depth < 0) break;
    }
    if (depth != 0) throw Exception(QStringLiteral("%1: the braces are not balanced").arg(where));
}

// Writes one row per name in kInputFields, in that order; a missing or invalid file stops the
// whole table.
void ConvertHelp(const QString& folder, const QString& cdsName) {
    TClientDataSet table;
    table.FieldDefs().Add(QStringLiteral("Campo"), TFieldType::ftString, 20);
    table.FieldDefs().Add(QStringLiteral("Help"), TFieldType::ftMemo);
    table.CreateDataSet();
    for (const char* field : kInputFields) {
        const QString name = QDir(folder).filePath(QLatin1String(field) + QStringLiteral(".rtf"));
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Cannot open \"%1\": %2").arg(name, file.errorString()));
        const QByteArray text = file.readAll();
        CheckRichText(text, name);
        table.Append();
        table.FieldByName(QStringLiteral("Campo"))->SetAsString(QLatin1String(field));
        table.FieldByName(QStringLiteral("Help"))->SetAsString(QString::fromLatin1(text));
        table.Post();
    }
    table.SaveToFile(cdsName);
}

}  // namespace

int main(int argc, char** argv) {
    // The options are recognized only with exactly four arguments; three arguments mean the slab
    // table.
    const bool tips = argc == 4 && QLatin1String(argv[1]) == QLatin1String("--topicos");
    const bool help = argc == 4 && QLatin1String(argv[1]) == QLatin1String("--ajuda");
    if (argc != 3 && !tips && !help) {
        std::fprintf(stderr, "usage: mkdados <slab-range.csv> <dados.cds>\n"
                             "       mkdados --topicos <topicos.csv> <topicos.cds>\n"
                             "       mkdados --ajuda <folder> <help.cds>\n");
        // Exit status 2 is for wrong usage, 1 for a failed conversion.
        return 2;
    }
    try {
        if (help) {
            ConvertHelp(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
            return 0;
        }
        // argv[argc - 2] and argv[argc - 1] name the input and output for both the three- and
        // four-argument forms.
        const std::span<const TColumn> columns = tips ? std::span<const TColumn>(kTipColumns) : kSlabColumns;
        Convert(QString::fromLocal8Bit(argv[argc - 2]), QString::fromLocal8Bit(argv[argc - 1]), columns);
    } catch (const Exception& e) {
        std::fprintf(stderr, "mkdados: %s\n", e.what());
        return 1;
    }
    return 0;
}
