#pragma once
// A calculation document over the shipped slab range, with the dialogs recorded and the
// registry kept in a folder of its own.

#include "app/enquantocalcula.h"
#include "app/programdir.h"
#include "app/tabela.h"
#include "engine/calculo.h"

#include "tests/platform/sys/isolateddesktop.h"

#include <gtest/gtest.h>

struct EngineFixture : ::testing::Test {
    TFakeDialogs dialogs;
    TIsolatedDesktop desktop;
    TFrmCalculo* doc = nullptr;

    void SetUp() override {
        SetDialogService(&dialogs);
        SetProgramDir(QStringLiteral(QUARZENO_BIN));
        if (!FrmTabela) {
            FrmTabela = new TFrmTabela(Application);
            FrmTabela->AfterConstruction();
        }
        if (!FrmEnquantoCalcula) {
            FrmEnquantoCalcula = new TFrmEnquantoCalcula(Application);
            FrmEnquantoCalcula->AfterConstruction();
        }
        doc = new TFrmCalculo(Application);
        doc->AfterConstruction();
        doc->NovoCalculo(1);
    }
    void TearDown() override {
        delete doc;
        SetDialogService(nullptr);
    }
    // Values in the input table's field order: Piso, Laje, Vao, Sobrecarga, Revestimento,
    // Divisórias, AlturaLaje, TipoLaje, Continuidade, CargaPontual, DistanciaApoioEsq, Flecha,
    // FactorReducao, LigacaoEsq, LigacaoDir, MomEsq, MomDir, SemiEsq, SemiDir, TestaVsd.
    void Row(const QVariantList& values) { doc->CDSDados->AppendRecord(values); }
    QString Result(TClientDataSet* t, const QString& piso, const QString& laje, const QString& field) {
        if (!t->FindKey({piso, laje})) return "missing";
        return t->FieldByName(field)->AsString();
    }
    std::string FirstMessage() const { return dialogs.Calls.empty() ? std::string() : dialogs.Calls[0].Text.toStdString(); }
};
