/*
 * Tests the splash form on its own: its size, and the picture built up status by status. It also
 * covers the tips read from topicos.cds and stepped through from a random start, missing or broken
 * tip files, the help button and the label's colour toggle, which keys and buttons close the modal
 * dialog, and the shipped tips and help pages. SplashFixture points the program directory at a
 * fresh temporary directory and plugs in fake random, help viewer, dialog and exception-box
 * services, removing them after each test. A test writes its tips with WriteTips before Create,
 * because the tip dataset is already active and filled once Create returns.
 */
#include "apptestutil.h"
#include "app/programdir.h"
#include "app/splash.h"
#include "platform/db/packet.h"
#include "platform/rtl/services.h"
#include "platform/sys/helpviewer.h"
#include "platform/ui/dialogs/dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Draws the top of every range asked for, and remembers the ranges.
struct TTopRandom : IRandom {
    std::vector<int> Ranges;
    int Seeded = 0;
    int Random(int range) override {
        Ranges.push_back(range);
        // Always the highest value of the range: range 4 gives 3, range 1 gives 0; a range of zero
        // or less gives 0.
        return range > 0 ? range - 1 : 0;
    }
    double RandomFloat() override { return 0; }
    // Counts Randomize calls, separately from the draws recorded in Ranges.
    void Randomize() override { ++Seeded; }
};

struct SplashFixture : ::testing::Test {
    QTemporaryDir program;
    TTopRandom random;
    TFakeHelpViewer help;
    TFakeDialogs dialogs;
    TRecordingBox box;
    void SetUp() override {
        SetProgramDir(program.path());
        SetRandomService(&random);
        SetHelpViewer(&help);
        SetDialogService(&dialogs);
        Application->SetExceptionBox(&box);
    }
    void TearDown() override {
        SetProgramDir(QString());
        SetRandomService(nullptr);
        SetHelpViewer(nullptr);
        SetDialogService(nullptr);
        Application->SetExceptionBox(nullptr);
    }
    QString TipsFile() const { return QDir(program.path()).filePath("topicos.cds"); }
    void WriteTips(const QStringList& tips) const {
        TPacket p;
        // Integer "numero" and memo "topico"; rows are numbered from 1 in the order given.
        p.Fields = {{"numero", TFieldType::ftInteger, 0}, {"topico", TFieldType::ftMemo, 0}};
        int n = 0;
        for (const QString& t : tips) p.Rows.push_back({++n, t});
        WritePacketFile(TipsFile(), p);
    }
    static std::unique_ptr<TFrmSplash> Create() {
        auto form = std::make_unique<TFrmSplash>(nullptr);
        // Tests see the form as AfterConstruction leaves it, with its tip dataset already set up.
        form->AfterConstruction();
        return form;
    }
    // The tips shown by the first `clicks` presses of the tip button, the first tip included.
    static QStringList Cycle(TFrmSplash* f, int clicks) {
        // The first entry is the tip shown before any click, so the list has clicks + 1 entries.
        QStringList shown{f->DBTopico->Text()};
        for (int i = 0; i < clicks; ++i) {
            f->BtnTopico->Click();
            shown << f->DBTopico->Text();
        }
        return shown;
    }
    static QString VisibleImages(TFrmSplash* f) {
        QStringList names;
        for (TImage* i : {f->Image1, f->Image2, f->Image3, f->Image4, f->Image5})
            if (i->Visible()) names << i->Name();
        return names.join(u' ');
    }
};

}  // namespace

TEST_F(SplashFixture, TheStartUpStatusesBuildThePictureAndPaintAtOnce) {
    WriteTips({"um"});
    auto f = Create();
    EXPECT_EQ(f->ClientWidth(), 527);
    EXPECT_EQ(f->ClientHeight(), 424);
    // No picture is visible until the first status.
    EXPECT_EQ(VisibleImages(f.get()), "");
    f->Show();
    // Painted once, so the first "before" snapshot holds a painted image.
    f->PaintNow();
    struct Step {
        const char* text;
        const char* visible;  // after this status
    };
    const Step steps[] = {
        {"Criar a janela principal...", "Image1"},
        {"Carregar os dados da aplicação...", "Image1 Image4"},
        {"Documento de Homolgação...", "Image1 Image2 Image4"},
        {"Calcular alturas das lajes QUARZENO...", "Image1 Image2 Image4 Image5"},
        {"Armaduras...", "Image1 Image2 Image4 Image5"},
        {"Armaduras de Distribuição...", "Image1 Image2 Image3 Image4 Image5"},
        {"Ferro dos Tarugos...", "Image1 Image2 Image3 Image4 Image5"},
        {"Ler definições do registry...", "Image1 Image2 Image3 Image4 Image5"},
        {"Preparar a ajuda visível...", "Image1 Image2 Image3 Image4 Image5"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        // A deep copy, so the comparison below sees the image as it was before this status.
        const QImage before = f->Image().copy();
        f->MostraEstado(QString::fromUtf8(s.text));  // no message loop: the call itself paints
        EXPECT_EQ(f->Legenda->Caption(), QString::fromUtf8(s.text));
        EXPECT_EQ(VisibleImages(f.get()), s.visible);
        // Every status repaints, including those that reveal no new picture.
        EXPECT_NE(f->Image(), before);
    }
    // The centre piece lets the pictures under it show through its corners.
    const QImage picture = f->RenderToImage();
    // Fuchsia is the key colour; no pixel within Image3's bounds may keep it in the rendered
    // picture.
    const QRgb key = ColorToQColor(clFuchsia).rgb();
    for (int y = f->Image3->Top(); y < f->Image3->Top() + f->Image3->Height(); ++y)
        for (int x = f->Image3->Left(); x < f->Image3->Left() + f->Image3->Width(); ++x)
            ASSERT_NE(picture.pixel(x, y), key) << x << "," << y;
}

TEST_F(SplashFixture, TheTipsRunInACircleFromARandomStartBeforeTheLast) {
    struct Case {
        const char* name;
        QStringList tips;
        int clicks;
        QStringList shown;
        std::vector<int> ranges;  // asked of the random service
    };
    // The draw's range is the tip count minus one, and the fake draws its top. Three tips ask for
    // range 2, draw 1 and start on the second tip, "dois". Five tips ask for 4, draw 3 and start
    // on "d". Two tips ask for 1 and start on "um". The last tip is followed by the first.
    const Case cases[] = {
        {"three tips start on the second at most", {"um", "dois", "três"}, 3, {"dois", "três", "um", "dois"}, {2}},
        {"two tips start on the first", {"um", "dois"}, 2, {"um", "dois", "um"}, {1}},
        {"five tips start on the fourth at most", {"a", "b", "c", "d", "e"}, 2, {"d", "e", "a"}, {4}},
        {"one tip shows and stays, no draw", {"só"}, 2, {"só", "só", "só"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        random.Ranges.clear();
        WriteTips(c.tips);
        auto f = Create();
        EXPECT_EQ(Cycle(f.get(), c.clicks), c.shown);
        EXPECT_EQ(random.Ranges, c.ranges);
        // Whatever the count, the tip memo stays disabled and read-only.
        EXPECT_FALSE(f->DBTopico->Enabled());
        EXPECT_TRUE(f->DBTopico->ReadOnly());
    }
    // One Randomize per form, four in all, including the single-tip case that draws nothing.
    EXPECT_EQ(random.Seeded, 4);
    EXPECT_TRUE(box.Shown.isEmpty());
}

TEST_F(SplashFixture, NoTipsGiveAnEmptyTipAndOnlyABrokenFileSpeaks) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        bool reported;
    };
    // Only the file that starts like a packet but is malformed is reported.
    const Case cases[] = {
        {"missing file", [] {}, false},
        {"table without rows", [&] { WriteTips({}); }, false},
        {"file of no bytes", [&] { QFile(TipsFile()).open(QIODevice::WriteOnly); }, false},
        {"not a data packet", [&] {
             QFile file(TipsFile());
             file.open(QIODevice::WriteOnly);
             file.write("<DATAPACKET");
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first so a file written by an earlier case does not carry over.
        QFile::remove(TipsFile());
        c.prepare();
        box.Shown.clear();
        random.Ranges.clear();
        auto f = Create();
        // The dataset is open and empty whether the file is missing, empty or broken.
        EXPECT_TRUE(f->CDSTopicos->Active());
        EXPECT_EQ(f->CDSTopicos->RecordCount(), 0);
        // With no records, the tip button leaves the text empty and asks for no draw.
        EXPECT_EQ(Cycle(f.get(), 2), QStringList({"", "", ""}));
        EXPECT_TRUE(random.Ranges.empty());
        EXPECT_TRUE(dialogs.Calls.empty());
        ASSERT_EQ(box.Shown.size(), c.reported ? 1 : 0);
        if (c.reported) {
            // The message names the tip file.
            EXPECT_TRUE(box.Shown[0].contains("topicos.cds")) << box.Shown[0].toStdString();
        }
    }
}

TEST_F(SplashFixture, HelpAndTheMakersLabel) {
    const QString saved = Application->HelpFile();
    Application->SetHelpFile("/opt/dq/help/Quarzeno.hlp");
    auto f = Create();
    f->BtnAjuda->Click();
    // Restored right after the click so other tests keep the previous help file.
    Application->SetHelpFile(saved);
    // One Finder request on the help file, with an empty topic.
    EXPECT_EQ(help.Requests, std::vector<THelpRequest>({{THelpCommand::Finder, "/opt/dq/help/Quarzeno.hlp", ""}}));

    // A double click on the label itself, as the mouse gives it.
    f->Show();
    // Four pixels in from the label's top-right corner, so the point lies on the label.
    const TPoint at = Point(f->Label2->Left() + f->Label2->Width() - 4, f->Label2->Top() + 4);
    std::vector<TColor> colours{f->Label2->Font()->Color()};
    for (int i = 0; i < 2; ++i) {
        // A double click followed by its button-up; each pair flips the colour, starting from red.
        Application->PostMouse(f.get(), WM_LBUTTONDBLCLK, at.X, at.Y, MK_LBUTTON);
        Application->PostMouse(f.get(), WM_LBUTTONUP, at.X, at.Y, 0);
        Application->ProcessMessages();
        colours.push_back(f->Label2->Font()->Color());
    }
    EXPECT_EQ(colours, std::vector<TColor>({clRed, clWhite, clRed}));
}

TEST_F(SplashFixture, OnlyContinuarOrEnterClosesTheDialog) {
    WriteTips({"um", "dois"});
    auto f = Create();
    EXPECT_EQ(f->BorderStyle(), TFormBorderStyle::bsNone);
    // No border and no border icons, so the window offers no close button of its own.
    EXPECT_EQ(f->BorderIcons(), 0u);
    f->Show();
    // The last status, with every picture visible, as before the dialog opens at the end of
    // start-up.
    f->MostraEstado("Preparar a ajuda visível...");
    struct TScript : IModalRunner {
        TFrmSplash* Form;
        QStringList Log;
        void Key(unsigned short vk, QChar ch) {
            Application->PostKey(WM_KEYDOWN, vk, 0, ch);
            Application->PostKey(WM_KEYUP, vk, 0);
            Application->ProcessMessages();
        }
        TModalResult RunModal(TCustomForm*) override {
            for (TControl* c : std::initializer_list<TControl*>{Form->DBTopico, Form->BtnTopico, Form->BtnAjuda, Form->BtnOK})
                if (c->Visible()) Log << c->Name();
            // Escape must not close the dialog.
            Key(VK_ESCAPE, QChar(27));
            Form->BtnTopico->Click();
            Form->BtnAjuda->Click();
            // The modal result is still 0 after Escape, the tip button and Ajuda.
            Log << QString::number(Form->ModalResult());
            // Enter closes the dialog with mrOk.
            Key(VK_RETURN, u'\r');
            return Form->ModalResult();
        }
    } script;
    script.Form = f.get();
    Application->SetModalRunner(&script);
    const TModalResult result = f->MostraTopicos();
    Application->SetModalRunner(nullptr);
    EXPECT_EQ(script.Log, QStringList({"DBTopico", "BtnTopico", "BtnAjuda", "BtnOK", "0"}));
    EXPECT_EQ(result, mrOk);
    EXPECT_FALSE(f->Visible());
    // Two tips ask for range 1 and start on "um"; the single tip-button click in the script moved
    // it to "dois".
    EXPECT_EQ(f->DBTopico->Text(), "dois");
}

TEST_F(SplashFixture, TheShippedTipsAndHelpPages) {
    // Points at the program's own directory instead of the temporary one from SetUp; TearDown
    // resets it.
    SetProgramDir(QStringLiteral(QUARZENO_BIN));
    auto f = Create();
    EXPECT_TRUE(box.Shown.isEmpty());
    ASSERT_GE(f->CDSTopicos->RecordCount(), 12);
    // Moving through the dataset changes the memo's text with each record.
    for (f->CDSTopicos->First(); !f->CDSTopicos->Eof(); f->CDSTopicos->Next()) {
        EXPECT_FALSE(f->DBTopico->Text().trimmed().isEmpty()) << f->CDSTopicos->RecNo();
    }
    // Every topic of the help menu has its own page.
    const QString helpFile = QDir(QStringLiteral(QUARZENO_BIN)).filePath("help/Quarzeno.hlp");
    for (const char* topic : {"Introducao_de_Dados", "Funcionalidade", "Novidades", "Informacoes_Comerciais",
                              "Informacoes_Tecnicas", "Acordo"})
        EXPECT_EQ(QFileInfo(HelpPage(helpFile, topic)).fileName(), QString(topic) + ".html");
    // With no topic, HelpPage gives a file that exists.
    EXPECT_TRUE(QFileInfo::exists(HelpPage(helpFile)));
}
