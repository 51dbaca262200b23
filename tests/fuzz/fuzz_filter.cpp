// The filter-expression compiler against any text: it compiles, refuses, or raises the
// conversion error of a constant its field cannot hold; it never crashes, and what it compiles
// the engine decodes as a well-formed expression (it may name a field the table lacks).
#include "dataaware/daclient.h"
#include "dataaware/dafilter.h"
#include "platform/dbengine/engfilter.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"

#include <QtEndian>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

TdaClientDataSet* Table = nullptr;
std::vector<TEngFieldDesc>* Fields = nullptr;

int U16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The warnings go nowhere: no one is there to read them.
    daSetMessageHandler([](const QString&, int) {});
    Table = new TdaClientDataSet;
    Fields = new std::vector<TEngFieldDesc>;
    using F = TFieldType;
    using E = TEngFieldType;
    const struct {
        const char* Name;
        F Type;
        E Engine;
        int Size;
    } fields[] = {
        {"Name", F::ftString, E::String, 20}, {"Qty", F::ftInteger, E::Integer, 0},
        {"Small", F::ftSmallint, E::SmallInt, 0}, {"Stock", F::ftWord, E::Word, 0},
        {"Price", F::ftFloat, E::Float, 0}, {"Money", F::ftCurrency, E::Currency, 0},
        {"Cost", F::ftBCD, E::BCD, 2}, {"Active", F::ftBoolean, E::Boolean, 0},
        {"Due", F::ftDate, E::Date, 0}, {"Starts", F::ftTime, E::Time, 0},
        {"Stamp", F::ftDateTime, E::DateTime, 0}, {"A", F::ftInteger, E::Integer, 0},
    };
    for (const auto& f : fields) {
        Table->FieldDefs().Add(QString::fromLatin1(f.Name), f.Type, f.Size);
        Fields->push_back({QString::fromLatin1(f.Name), f.Engine, f.Size, false});
    }
    Table->CreateDataSet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks the locale's decimal separator; the rest is the text.
    FormatSettings().DecimalSeparator = size > 0 && (data[0] & 1) ? u',' : u'.';
    const QString text = size > 1 ? QString::fromUtf8(reinterpret_cast<const char*>(data) + 1,
                                                      static_cast<qsizetype>(size - 1))
                                  : QString();
    std::optional<QByteArray> blob;
    try {
        blob = daCompileFilter(text, Table);
    } catch (const EConvertError&) {
        return 0;
    }
    if (!blob) return 0;
    // The header agrees with the blob it heads.
    const int nodes = U16(*blob, 4);
    if (blob->size() < kEngFilterHeaderSize || U16(*blob, 0) != 1 || U16(*blob, 2) != blob->size() ||
        U16(*blob, 6) != kEngFilterHeaderSize || U16(*blob, 8) != kEngFilterHeaderSize + kEngFilterNodeSize * nodes ||
        nodes == 0)
        std::abort();
    std::shared_ptr<TEngFilter> filter;
    try {
        filter = TEngFilter::Decode(*blob, *Fields);
    } catch (const EDBEngineError& e) {
        if (!e.Message().startsWith(QStringLiteral("Field not found: "))) std::abort();
        return 0;
    }
    // A record of nulls is evaluated without harm (an arithmetic error is an answer too).
    const std::vector<QVariant> record(Fields->size());
    try {
        filter->Evaluate(record.data());
    } catch (const Exception&) {
    }
    return 0;
}
