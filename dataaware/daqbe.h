#pragma once
// The library's QBE query: a dataset over the engine's answer to a QBE text, with the per-field
// settings, lookup fields and a record filter driven by an event; no mask check before a post.

#include "dataaware/daengine.h"

class TdaQBE;
using TdaQBEFilterEvent = std::function<void(TdaQBE* Qbe, bool& Accept)>;

inline constexpr const char* SdaQBEFilter = "Local Filtering is not supported on this QBE.";

class TdaQBE : public TdaEngineDataSet<TDBDataSet, TdaQBE> {
    RTL_CLASS(TdaQBE, TDBDataSet)
public:
    explicit TdaQBE(TComponent* owner = nullptr);

    // Writing copies the lines and, while open, runs the new text.
    TStringList* QBE() const { return FQBE.get(); }
    void SetQBE(const TStringList* lines);
    // Where the answer is copied; empty for none.
    QString AnswerTable() const { return FAnswerTable; }
    void SetAnswerTable(const QString& name) { FAnswerTable = name; }
    bool AuxiliaryTables() const { return FAuxiliaryTables; }
    void SetAuxiliaryTables(bool v) { FAuxiliaryTables = v; }
    bool BlankAsZero() const { return FBlankAsZero; }
    void SetBlankAsZero(bool v) { FBlankAsZero = v; }
    TComponent* UpdateObject() const { return FUpdateObject; }
    void SetUpdateObject(TComponent* v) { FUpdateObject = v; }

protected:
    // Runs the text, asking the session for a password for as long as the engine wants one and
    // the user gives one.
    std::unique_ptr<TEngCursor> CreateHandle() override;
    void FilterRefused() override;

private:
    std::unique_ptr<TStringList> FQBE;
    QString FAnswerTable;
    bool FAuxiliaryTables = true;
    bool FBlankAsZero = true;
    TComponent* FUpdateObject = nullptr;
};
