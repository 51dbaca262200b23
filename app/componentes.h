#pragma once
// Builders for the components the program's windows are made of, named as their windows
// name them.

#include "dataaware/daclient.h"
#include "dataaware/dadatsrc.h"
#include "platform/ui/grids/dbgrids.h"
#include "platform/ui/stdctrls/comctrls.h"

inline TdaClientDataSet* NewTable(TComponent* owner, const QString& name) {
    auto* t = new TdaClientDataSet(owner);
    t->SetName(name);
    return t;
}

inline TdaDataSource* NewSource(TComponent* owner, const QString& name, TDataSet* dataSet) {
    auto* s = new TdaDataSource(owner);
    s->SetName(name);
    s->SetDataSet(dataSet);
    return s;
}

// A data grid filling its parent.
inline TDBGrid* NewGrid(TComponent* owner, TWinControl* parent, const QString& name, TDataSource* source,
                        bool readOnly) {
    auto* g = new TDBGrid(owner);
    g->SetName(name);
    g->SetParent(parent);
    g->SetAlign(TAlign::alClient);
    g->SetDataSource(source);
    g->SetReadOnly(readOnly);
    return g;
}

// A page of a page control.
inline TTabSheet* NewPage(TComponent* owner, TPageControl* pages, const QString& name, const QString& caption) {
    auto* s = new TTabSheet(owner);
    s->SetName(name);
    s->SetCaption(caption);
    s->SetPageControl(pages);
    return s;
}
