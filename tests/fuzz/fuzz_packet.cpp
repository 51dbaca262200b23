// The packet reader against any bytes: it reads or refuses with our own error, never
// crashes, and what it reads the writer writes back to the same packet.
#include "platform/db/packet.h"
#include "platform/rtl/exceptions.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

bool SameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double)
        return a.toDouble() == b.toDouble() || (std::isnan(a.toDouble()) && std::isnan(b.toDouble()));
    return a == b;
}

bool SamePacket(const TPacket& a, const TPacket& b) {
    if (a.Fields.size() != b.Fields.size() || a.Rows.size() != b.Rows.size()) return false;
    for (size_t i = 0; i < a.Fields.size(); ++i)
        if (a.Fields[i].Name != b.Fields[i].Name || a.Fields[i].DataType != b.Fields[i].DataType ||
            a.Fields[i].Size != b.Fields[i].Size)
            return false;
    for (size_t r = 0; r < a.Rows.size(); ++r)
        for (size_t i = 0; i < a.Fields.size(); ++i)
            if (!SameValue(a.Rows[r].at(i), b.Rows[r].at(i))) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TPacket packet;
    try {
        packet = ReadPacket(bytes, QStringLiteral("fuzz"));
    } catch (const Exception&) {
        return 0;
    }
    // What was read must survive a save and a second reading unchanged.
    const TPacket again = ReadPacket(WritePacket(packet), QStringLiteral("again"));
    if (!SamePacket(packet, again)) std::abort();
    return 0;
}
