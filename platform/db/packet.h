#pragma once
// The XML data packet in which the client dataset saves its fields and rows. Values are held as
// fieldtypes.h describes; a null value is an invalid QVariant and is written as an absent
// attribute. Reading is strict and all-or-nothing: a packet is returned complete, or
// EDatabaseError says what is wrong, where, and in which source.

#include "platform/db/fieldtypes.h"
#include "platform/rtl/exceptions.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

struct TPacketField {
    QString Name;
    TFieldType DataType = TFieldType::ftUnknown;
    int Size = 0;  // WIDTH of a string field; 0 for the other types
};

struct TPacket {
    std::vector<TPacketField> Fields;
    std::vector<std::vector<QVariant>> Rows;  // each row holds one value per field, in field order
};

// sourceName only names the packet in messages (usually its file name).
TPacket ReadPacket(const QByteArray& xml, const QString& sourceName);
QByteArray WritePacket(const TPacket& packet);

TPacket ReadPacketFile(const QString& fileName);
// A write refused because its folder lets no new file be made (TWriteFailure::FolderRefusesNewFiles).
RTL_DECLARE_EXCEPTION(EFolderRefusesNewFiles, EDatabaseError)
// A write refused by the file (read-only, another user's; TWriteFailure::FileRefusesChanges):
// another file can take the data.
RTL_DECLARE_EXCEPTION(EFileRefusesChanges, EDatabaseError)
// Atomic: on failure the file keeps its old contents.
void WritePacketFile(const QString& fileName, const TPacket& packet);
