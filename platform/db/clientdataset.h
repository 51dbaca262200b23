#pragma once
// The in-memory client dataset: a table created from field definitions or loaded from a packet
// file, visited in the order of its current index, filtered by an expression, searched by key,
// and shared with cursor clones that keep their own index and filter.

#include "dataset.h"

#include <memory>

enum TIndexOption : unsigned {
    ixPrimary = 1u, ixUnique = 2u, ixDescending = 4u, ixCaseInsensitive = 8u
};
using TIndexOptions = unsigned;

struct TIndexDef {
    QString Name;
    QString Fields;
    TIndexOptions Options = 0;
};

class TFilterExpression;
struct TCDSData;

class TClientDataSet : public TDataSet {
    RTL_CLASS(TClientDataSet, TDataSet)
public:
    explicit TClientDataSet(TComponent* owner = nullptr);
    ~TClientDataSet() override;

    // Creates an empty table from FieldDefs (or from the persistent fields when there are no
    // definitions) and opens it.
    void CreateDataSet();
    void EmptyDataSet();
    bool LogChanges() const { return FLogChanges; }
    void SetLogChanges(bool on) { FLogChanges = on; }
    void MergeChangeLog() {}
    int ChangeCount() const { return 0; }

    // Reads a packet file; on any error the dataset is left exactly as it was.
    void LoadFromFile(const QString& fileName);
    // Writes atomically; a failed save leaves the old file intact and raises.
    void SaveToFile(const QString& fileName);

    // --- indexes
    void AddIndex(const QString& name, const QString& fields, TIndexOptions options = 0);
    void DeleteIndex(const QString& name);
    const std::vector<TIndexDef>& IndexDefs() const { return FIndexDefs; }
    QString IndexName() const { return FIndexName; }
    void SetIndexName(const QString& name);
    QString IndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const QString& names);
    int IndexFieldCount() const { return static_cast<int>(FIndexSlots.size()); }
    TField* IndexFields(int i) const;

    // --- key search on the current index
    void SetKey();
    void EditKey();
    bool GotoKey();
    void GotoNearest();
    bool FindKey(const QVariantList& values);
    void FindNearest(const QVariantList& values);
    void SetKeyFieldCount(int count) { FKeyFieldCount = count; }

    // --- clones
    // A second cursor on Source's rows. Reset: no index, filter or range of the source.
    void CloneCursor(TClientDataSet* source, bool reset, bool keepSettings = false);

protected:
    void InternalOpen() override;
    void InternalClose() override;
    int ViewCount() const override { return static_cast<int>(FView.size()); }
    qint64 ViewRowId(int pos) const override {
        FViewHint = static_cast<size_t>(pos);
        return FView[FViewHint];
    }
    int ViewPosOf(qint64 id) const override;
    const QVariant* RowData(qint64 id) const override;
    bool SyncView() override;
    void RebuildView() override;
    qint64 InternalPost(qint64 id, std::vector<QVariant>& values) override;
    void InternalDelete(qint64 id) override;

private:
    void SelectIndex(const QString& fields, TIndexOptions options);
    bool RowLess(qint64 a, qint64 b) const;
    int CompareRows(const QVariant* a, const QVariant* b, int fieldCount) const;
    bool RowVisible(qint64 id);
    void InsertSorted(std::vector<qint64>& list, qint64 id) const;
    void EraseSorted(std::vector<qint64>& list, qint64 id) const;
    int LowerBoundKey(const std::vector<QVariant>& key, int fieldCount) const;
    bool SeekKey(bool exact);
    void RequireIndex() const;
    std::vector<TField*> IndexFieldList() const;

    std::shared_ptr<TCDSData> FData;
    quint64 FViewVersion = 0;
    quint64 FOrderVersion = 0;   // data version FOrder was sorted for
    bool FOrderStale = true;     // the index changed since
    std::vector<qint64> FOrder;   // every live row in index order
    std::vector<qint64> FView;    // the visible rows, in index order
    mutable size_t FViewHint = 0;  // the view position last asked for: most look-ups ask for it again
    std::vector<TIndexDef> FIndexDefs;
    QString FIndexName;
    QString FIndexFieldNames;
    std::vector<int> FIndexSlots;
    std::vector<bool> FIndexCaseInsensitive;
    bool FIndexDescending = false;
    bool FLogChanges = true;
};
