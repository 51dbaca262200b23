// What is read from a document while a cell is still being typed, on the real desktop: a span
// typed over another on a Portuguese keyboard, then printed to the PDF file printer, previewed
// or exported from the menu, before the row is left. The paper, the preview and the sheet hold
// what the screen shows.
#include "app/main.h"
#include "engine/calculo.h"
#include "platform/host/host.h"
#include "platform/print/preview.h"
#include "platform/print/printers.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/formatsettings.h"
#include "platform/ui/menus/menutrack.h"
#include "platform/ui/window/appcore.h"

#include "tests/app/apptestutil.h"
#include "tests/app/exceltestutil.h"
#include "tests/app/pdftestutil.h"
#include "tests/platform/host/desktopkeyboard.h"
#include "tests/platform/host/standinwm.h"
#include "tests/platform/sys/xlsxread.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

bool OnX11() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

// Key symbols, as the stand-in window manager sends the menu's keys.
constexpr uint32_t kReturnSym = 0xff0d, kEscapeSym = 0xff1b;
constexpr uint16_t kAltHeld = 8, kControlHeld = 4;
// The comma key of a Portuguese keyboard (AB08), and Home.
constexpr uint8_t kComma = 59, kHome = 110;

bool Until(const std::function<bool()>& done) {
    return WaitFor([&] {
        Application->ProcessMessages();
        return done();
    });
}

struct PendingEditOnTheDesktop : ::testing::Test {
    TStandInWindowManager wm;
    TAppSurroundings env{QStringLiteral(QUARZENO_BIN)};
    TFakeCommonDialogs files;
    QTemporaryDir folder;
    TFakePrinters printers{folder.path()};
    TSpreadsheetDesktop spreadsheet;
    TModalStep step;
    TFrmCalculo* doc = nullptr;

    void SetUp() override {
        if (!OnX11()) GTEST_SKIP() << "no X display";
        if (!wm.Ok() || wm.AnotherRuns()) GTEST_SKIP() << "a window manager runs on this display";
        FormatSettings() = FormatSettingsFromLocale(QLocale(QStringLiteral("pt_PT")));
        SetCommonDialogService(&files);
        SetPrinterSystem(&printers);
        Printer()->SetPrinterIndex(-1);
        spreadsheet.AnswerWithBuiltIn();
        spreadsheet.Clock.NowValue = EncodeDate(2025, 3, 14);
        Application->SetModalRunner(&step);
        FrmPrincipal = new TFrmPrincipal(nullptr);
        Application->SetMainForm(FrmPrincipal);
        FrmPrincipal->AfterConstruction();
        FrmPrincipal->SetWindowState(TWindowState::wsNormal);
        FrmPrincipal->SetBounds(0, 0, 900, 600);
        AbreJanelasDoArranque();
        FrmPrincipal->Show();
        ASSERT_TRUE(Until([&] { return HasKeyboard(wm, Window(FrmPrincipal)); }));
        wm.Key('n', kControlHeld);
        ASSERT_TRUE(Until([&] { return FrmPrincipal->Documento() != nullptr; }));
        doc = FrmPrincipal->Documento();
        doc->CDSDados->AppendRecord({"1", "L1", 4.5, 2.0, 1.5, 1.0});
        doc->CDSDados->AppendRecord({"1", "L2", 5.0, 2.0, 1.5, 1.0});
        ASSERT_TRUE(Until([&] { return doc->GridDados->ContainsControl(GetFocus()); }));
    }
    void TearDown() override {
        TMenuTracker::Get().CloseAll(false);
        FechaJanelasDoArranque();
        Application->ProcessMessages();
        Application->SetModalRunner(nullptr);
        SetPrinterSystem(nullptr);
        SetCommonDialogService(nullptr);
        ResetFormatSettings();
    }

    // L1's span back to 4,50, posted, and the keyboard in its cell.
    void OnTheSpanOfL1(TDesktopKeyboard& keyboard) {
        TDataSet* dados = doc->CDSDados;
        if (dados->State() != TDataSetState::dsBrowse) dados->Cancel();
        dados->First();
        dados->Edit();
        dados->FieldByName("Vao")->SetAsFloat(4.5);
        dados->Post();
        keyboard.Strike({{kHome}, {DesktopKey::kTab}, {DesktopKey::kTab}});
        ASSERT_EQ(doc->GridDados->SelectedField()->FieldName(), "Vao");
    }
    // A command of the Ficheiros menu, by its keys.
    void Menu(std::initializer_list<uint32_t> keys) {
        wm.Key('f', kAltHeld);
        ASSERT_TRUE(Until([] { return TMenuTracker::Get().IsOpen(); }));
        for (uint32_t k : keys) wm.Key(k);
    }
    // Answers the print dialog with a key, and keeps the pages of a preview, closed by Escape.
    std::vector<TReportPage> AnswerPrintDialog(uint32_t key, uint16_t held) {
        auto pages = std::make_shared<std::vector<TReportPage>>();
        step.Step = [this, key, held, pages](TCustomForm* shown) {
            EXPECT_TRUE(Until([&] { return HasKeyboard(wm, Window(shown)); })) << "no keyboard in the modal window";
            if (auto* preview = dynamic_cast<TReportPreview*>(shown)) {
                *pages = preview->Pages();
                wm.Key(kEscapeSym);
            } else {
                wm.Key(key, held);
            }
            EXPECT_TRUE(Until([&] { return shown->ModalResult() != mrNone; }));
            return shown->ModalResult();
        };
        Menu({'i'});
        Until([&] { return !pages->empty() || QFileInfo::exists(Printer()->OutputFile()); });
        return *pages;
    }
};

}  // namespace

// Printed, previewed or exported with the cell still in its editor, or after Tab to the next
// cell of the row: the paper showed 4,50 and the screen 6,8. Each reads 6,80.
TEST_F(PendingEditOnTheDesktop, WhatIsPrintedPreviewedAndExportedIsTheValueBeingTyped) {
    TDesktopKeyboard keyboard;
    ASSERT_TRUE(keyboard.Ok()) << "the display's keyboard cannot be set (setxkbmap)";
    ASSERT_TRUE(keyboard.SetLayout(QStringLiteral("pt")));
    const struct {
        const char* Name;
        std::function<void()> Read;
    } leituras[] = {
        {"printed",
         [&] {
             AnswerPrintDialog(kReturnSym, 0);
             const std::vector<TPdfPage> pages = ReadPdfWords(Printer()->OutputFile());
             ASSERT_EQ(pages.size(), 1u) << Printer()->OutputFile().toStdString();
             EXPECT_TRUE(pages[0].HoldsWhole("L1 6,80 2,00")) << pages[0].Texts().join(' ').toStdString();
             EXPECT_FALSE(pages[0].Texts().contains("4,50"));
         }},
        {"previewed",
         [&] {
             const std::vector<TReportPage> pages = AnswerPrintDialog('v', kAltHeld);
             ASSERT_EQ(pages.size(), 1u);
             EXPECT_EQ(pages[0].Texts("QRDBTextVao"), QStringList({"6,80", "5,00"}));
         }},
        {"exported",
         [&] {
             const qsizetype before = spreadsheet.BuiltIn.WrittenFiles().size();
             Menu({'e', 'e'});
             ASSERT_TRUE(Until([&] { return spreadsheet.BuiltIn.WrittenFiles().size() > before; }));
             const TXlsxSheet sheet = ReadXlsx(spreadsheet.BuiltIn.WrittenFiles().last());
             ASSERT_TRUE(sheet.Read);
             EXPECT_EQ(sheet.Text(5, 2), "L1");
             EXPECT_EQ(sheet.Text(5, 3), "6.8");
         }},
    };
    for (const bool tab : {false, true}) {
        for (const auto& l : leituras) {
            SCOPED_TRACE(std::string(l.Name) + (tab ? ", after Tab to the next cell" : ", the cell still being typed"));
            OnTheSpanOfL1(keyboard);
            keyboard.Strike({{DesktopKey::Digit(6)}, {kComma}, {DesktopKey::Digit(8)}});
            ASSERT_EQ(doc->GridDados->InplaceEditor()->Text(), "6,8");
            if (tab) {
                keyboard.Strike({{DesktopKey::kTab}});
                ASSERT_EQ(doc->GridDados->SelectedField()->FieldName(), "Sobrecarga");
            }
            // The row is not left: it is still being edited.
            ASSERT_EQ(doc->CDSDados->State(), TDataSetState::dsEdit);
            if (!Printer()->OutputFile().isEmpty()) QFile::remove(Printer()->OutputFile());
            l.Read();
            // And the row holds it, as the screen shows.
            EXPECT_EQ(doc->CDSDados->FieldByName("Laje")->AsString(), "L1");
            EXPECT_EQ(doc->CDSDados->FieldByName("Vao")->AsFloat(), 6.8);
            EXPECT_TRUE(Until([&] { return doc->GridDados->ContainsControl(GetFocus()); }));
        }
    }
    EXPECT_TRUE(env.Box.Shown.isEmpty()) << env.Box.Shown.join('\n').toStdString();
}
