// Writes the slab table dados.cds from the project's slab range (a CSV table), with the
// field set and types the parameters window reads.
//   mkdados <slab-range.csv> <dados.cds>
#include "platform/db/clientdataset.h"
#include "platform/rtl/exceptions.h"

#include <QFile>
#include <QStringList>
#include <cstdio>

namespace {

struct TColumn {
    const char* Name;
    TFieldType Type;
    int Size;
};

const TColumn kColumns[] = {
    {"LAJE", TFieldType::ftString, 14},     {"ESP_TOTAL", TFieldType::ftSmallint, 0},
    {"L_COMPRES", TFieldType::ftSmallint, 0}, {"BETAO", TFieldType::ftFloat, 0},
    {"VIGOTAS", TFieldType::ftFloat, 0},    {"BLOCOS", TFieldType::ftFloat, 0},
    {"TIPO_VIGA", TFieldType::ftString, 3}, {"P_PROPRIO", TFieldType::ftFloat, 0},
    {"MRD", TFieldType::ftFloat, 0},        {"VRD", TFieldType::ftFloat, 0},
    {"MFCTK", TFieldType::ftFloat, 0},      {"EI", TFieldType::ftFloat, 0},
    {"A235", TFieldType::ftFloat, 0},       {"A400", TFieldType::ftFloat, 0},
    {"A500", TFieldType::ftFloat, 0},
};

void Convert(const QString& csvName, const QString& cdsName) {
    QFile csv(csvName);
    if (!csv.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Exception(QStringLiteral("Cannot open \"%1\": %2").arg(csvName, csv.errorString()));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty()) throw Exception(QStringLiteral("\"%1\" is empty").arg(csvName));
    const QStringList header = lines.first().trimmed().split(u',');
    const int count = static_cast<int>(std::size(kColumns));
    if (header.size() != count) throw Exception(QStringLiteral("\"%1\": expected %2 columns").arg(csvName).arg(count));
    TClientDataSet table;
    for (int i = 0; i < count; ++i) {
        if (header[i].trimmed() != QLatin1String(kColumns[i].Name))
            throw Exception(QStringLiteral("\"%1\": column %2 should be %3").arg(csvName).arg(i + 1).arg(kColumns[i].Name));
        table.FieldDefs().Add(QLatin1String(kColumns[i].Name), kColumns[i].Type, kColumns[i].Size);
    }
    table.CreateDataSet();
    for (int row = 1; row < lines.size(); ++row) {
        const QStringList cells = lines[row].trimmed().split(u',');
        if (cells.size() != count)
            throw Exception(QStringLiteral("\"%1\" line %2: expected %3 values").arg(csvName).arg(row + 1).arg(count));
        table.Append();
        try {
            for (int i = 0; i < count; ++i) table.Fields(i)->SetAsString(cells[i].trimmed());
            table.Post();
        } catch (const Exception& e) {
            throw Exception(QStringLiteral("\"%1\" line %2: %3").arg(csvName).arg(row + 1).arg(e.Message()));
        }
    }
    table.SaveToFile(cdsName);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkdados <slab-range.csv> <dados.cds>\n");
        return 2;
    }
    try {
        Convert(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    } catch (const Exception& e) {
        std::fprintf(stderr, "mkdados: %s\n", e.what());
        return 1;
    }
    return 0;
}
