#pragma once
// Shared by the tests of the per-field settings, the library's dataset and the record locate.

#include "dataaware/daclient.h"
#include "dataaware/dacommon.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

inline QStringList Lines(const TStringList* list) {
    QStringList out;
    for (int i = 0; list && i < list->Count(); ++i) out << list->Strings(i);
    return out;
}

inline void SetLines(TStringList* list, const QStringList& lines) {
    list->Clear();
    for (const QString& l : lines) list->Add(l);
}

// An open TdaClientDataSet with the given fields and no rows.
inline std::unique_ptr<TdaClientDataSet> MakeDaTable(
    const std::vector<std::pair<QString, TFieldType>>& fields) {
    auto t = std::make_unique<TdaClientDataSet>();
    for (const auto& [name, type] : fields)
        t->FieldDefs().Add(name, type, type == TFieldType::ftString ? 20 : 0);
    t->CreateDataSet();
    return t;
}

// Records the library's one-button dialogs while it lives.
class TMessageRecorder {
public:
    TMessageRecorder() {
        FPrevious = daSetMessageHandler([this](const QString& text, int kind) {
            Texts << text;
            Kinds.push_back(kind);
        });
    }
    ~TMessageRecorder() { daSetMessageHandler(FPrevious); }
    TMessageRecorder(const TMessageRecorder&) = delete;
    TMessageRecorder& operator=(const TMessageRecorder&) = delete;

    QStringList Texts;
    std::vector<int> Kinds;

private:
    TdaMessageFunc FPrevious;
};
