#pragma once
// The main window with one document over fakes: printers of the test's own, the printer set-up
// dialog, a fixed date, and modal runs that answer the print dialog by script and keep the
// pages of every preview. Helpers read the printed texts back.

#include "apptestutil.h"
#include "app/enquantocalcula.h"
#include "app/imprimirunitquarzeno.h"
#include "app/main.h"
#include "app/tabela.h"
#include "engine/calculo.h"
#include "platform/print/preview.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/services.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

struct TModalScript : IModalRunner {
    // The print dialog's answer; by default it is cancelled.
    std::function<TModalResult(TFrmPrintQuarzeno*)> Dialogo = [](TFrmPrintQuarzeno*) { return mrCancel; };
    int Dialogos = 0;
    std::vector<std::vector<TReportPage>> Previews;
    QStringList Titulos;

    TModalResult RunModal(TCustomForm* form) override {
        if (auto* dialog = dynamic_cast<TFrmPrintQuarzeno*>(form)) {
            ++Dialogos;
            return Dialogo(dialog);
        }
        if (auto* preview = dynamic_cast<TReportPreview*>(form)) {
            Previews.push_back(preview->Pages());
            Titulos << preview->Caption();
        }
        return mrCancel;
    }
};

struct MemoriaFixture : ::testing::Test {
    TAppSurroundings env{QStringLiteral(QUARZENO_BIN)};
    QTemporaryDir folder;
    TFakePrinters printers{folder.path()};
    TFakePrinterSetup setup;
    TFakeClock clock;
    TModalScript modal;
    TFrmCalculo* doc = nullptr;

    void SetUp() override {
        clock.NowValue = EncodeDate(2025, 3, 14);
        SetClock(&clock);
        SetPrinterSystem(&printers);
        SetPrinterSetupService(&setup);
        Application->SetModalRunner(&modal);
        Printer()->SetPrinterIndex(-1);
        AbreJanelaPrincipal();
        FrmTabela = new TFrmTabela(nullptr);
        FrmTabela->AfterConstruction();
        if (!FrmEnquantoCalcula) {
            FrmEnquantoCalcula = new TFrmEnquantoCalcula(Application);
            FrmEnquantoCalcula->AfterConstruction();
        }
        FrmPrincipal->Novo1Click(nullptr);
        doc = FrmPrincipal->Documento();
    }
    void TearDown() override {
        delete FrmTabela;
        FrmTabela = nullptr;
        FechaJanelaPrincipal();
        Application->SetModalRunner(nullptr);
        SetPrinterSetupService(nullptr);
        SetPrinterSystem(nullptr);
        SetClock(nullptr);
        ResetFormatSettings();
    }

    // Values in the input table's field order (see the engine's fixture).
    void Row(const QVariantList& values) { doc->CDSDados->AppendRecord(values); }
    // A result row with the given fields set.
    static void Resultado(TClientDataSet* t, const QString& piso, const QString& laje,
                          const std::vector<std::pair<const char*, QVariant>>& valores) {
        t->Append();
        t->FieldByName("Piso")->SetAsString(piso);
        t->FieldByName("Laje")->SetAsString(laje);
        for (const auto& [campo, valor] : valores) t->FieldByName(campo)->SetValue(valor);
        t->Post();
    }
    const std::vector<TReportPage>& Preview() const { return modal.Previews.back(); }
    // The texts a component printed over the pages of the last preview.
    QStringList Textos(const QString& source) const {
        QStringList texts;
        for (const TReportPage& p : Preview()) texts << p.Texts(source);
        return texts;
    }
};
