#pragma once
// A form with one record whose Tipo is chosen from a lookup table of slab types (field LAJE),
// and the lookup combo over Tipo, on a virtual clock.

#include "tests/dataaware/dacommon_test.h"
#include "tests/platform/ui/uitestutil.h"
#include "dataaware/dadatsrc.h"
#include "dataaware/dadblook.h"
#include "platform/rtl/services.h"

#include <gtest/gtest.h>
#include <memory>

struct TLookupComboForm : ::testing::Test {
    TFakeClock clock;
    std::unique_ptr<TForm> form;
    std::unique_ptr<TdaClientDataSet> data = MakeDaTable({{"Tipo", TFieldType::ftString}});
    TdaDataSource* source = nullptr;
    TdaDBLookupCombo* combo = nullptr;
    TDataSet* lookup = nullptr;

    // Shows the form with the combo over Tipo looking up LAJE in the table, and focuses it.
    void PlaceCombo(TDataSet* table) {
        clock.Ticks = 5000;
        SetClock(&clock);
        lookup = table;
        data->AppendRecord({QVariant()});
        form = std::make_unique<TForm>();
        form->SetBounds(100, 50, 400, 300);
        source = new TdaDataSource(form.get());
        source->SetDataSet(data.get());
        combo = new TdaDBLookupCombo(form.get());
        combo->SetParent(form.get());
        combo->SetBounds(10, 20, 150, 25);
        combo->SetDataSource(source);
        combo->SetDataField("Tipo");
        combo->SetLookupTable(table);
        combo->SetLookupField("LAJE");
        form->Show();
        combo->SetFocus();
        Application->ProcessMessages();
    }
    void TearDown() override {
        combo->SetDataSource(nullptr);
        form.reset();
        Application->ProcessMessages();
        SetClock(nullptr);
    }
    QString Current() const { return lookup->FieldByName("LAJE")->AsString(); }
    void Wait(quint32 ms) {
        clock.Advance(ms);
        Application->ProcessMessages();
    }
};
