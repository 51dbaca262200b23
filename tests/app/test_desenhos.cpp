/*
 * Tests the drawings window over a program folder that each test chooses. The fixture opens the
 * main window, makes the drawings window and brings it forward with its menu command. Escreve can
 * write a desenhos.cds of titles and picture bytes into the test's folder. What the window shows
 * is read from a render of the main window, cut to the image control's client area. Red pixels are
 * counted in a 400x300 white picture with 10-pixel red squares at its corners. The cases are the
 * program's own table, no file, a picture that does not decode, the stretch check box, and a file
 * that is no table.
 */
#include "apptestutil.h"
#include "app/desenhosunit.h"
#include "platform/db/clientdataset.h"
#include "platform/ui/graphics/bitmap.h"
#include "tests/platform/ui/uitestutil.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A white picture, larger than the window's frame, with a red square in each corner.
QByteArray CantosVermelhos() {
    TBitmap picture(400, 300);
    picture.Image().fill(Qt::white);
    // At x 390 and y 290 the 10x10 squares end flush with the right and bottom edges (390+9 = 399,
    // 290+9 = 299), so the picture holds 400 red pixels.
    for (const QPoint corner : {QPoint(0, 0), QPoint(390, 0), QPoint(0, 290), QPoint(390, 290)})
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) picture.Image().setPixel(corner.x() + x, corner.y() + y, qRgb(255, 0, 0));
    return picture.SaveToBytes("PNG");
}

// Only exact qRgb(255, 0, 0) counts; a pixel blended with white is not counted.
int Vermelhos(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(255, 0, 0)) ++n;
    return n;
}

// The main window with the drawings window, brought forward by its menu command, over a
// program folder of the test's choice.
struct DesenhosFixture : ::testing::Test {
    QTemporaryDir folder;
    // Null until Abre runs, since each test picks the program folder; TearDown closes the main
    // window only when it is set.
    std::unique_ptr<TAppSurroundings> around;

    void TearDown() override {
        // The global is cleared so no later code reaches the freed window.
        delete FrmDesenhos;
        FrmDesenhos = nullptr;
        if (around) FechaJanelaPrincipal();
        Application->ProcessMessages();
        if (around) {
            // A test that expects a message clears the list after checking it, so anything left
            // here was not expected.
            EXPECT_TRUE(around->Box.Shown.isEmpty()) << around->Box.Shown.join("; ").toStdString();
            EXPECT_TRUE(around->Dialogs.Calls.empty());
        }
        // Reset last, after the closing messages were handled, so the surroundings outlive them.
        around.reset();
    }
    void Abre(const QString& programDir) {
        around = std::make_unique<TAppSurroundings>(programDir);
        AbreJanelaPrincipal();
        FrmDesenhos = new TFrmDesenhos(nullptr);
        FrmDesenhos->AfterConstruction();
        // The menu command makes the window the active MDI child, which the first test asserts.
        FrmPrincipal->DesenhosdePormenor1->Click();
        Application->ProcessMessages();
    }
    // Rows of titles and the bytes of their drawings, as desenhos.cds in the test's folder.
    void Escreve(const std::vector<std::pair<QString, QByteArray>>& rows) {
        TClientDataSet table;
        table.FieldDefs().Add("Titulo", TFieldType::ftString, 40);
        table.FieldDefs().Add("Desenho", TFieldType::ftGraphic);
        table.FieldDefs().Add("Filename", TFieldType::ftString, 255);
        table.CreateDataSet();
        // Filename is the title plus ".png", so "Cantos" is stored as "Cantos.png".
        for (const auto& [titulo, bytes] : rows) {
            table.Append();
            table.FieldByName("Titulo")->SetAsString(titulo);
            table.FieldByName("Desenho")->SetAsBytes(bytes);
            table.FieldByName("Filename")->SetAsString(titulo + ".png");
            table.Post();
        }
        // Abre(folder.path()) then makes this folder the program folder, so the window reads this
        // file.
        table.SaveToFile(QDir(folder.path()).filePath("desenhos.cds"));
    }
    static QString Titulo() { return FrmDesenhos->CDSDesenhos->FieldByName("Titulo")->AsString(); }
    // No graphic means no record, or bytes that did not decode.
    static bool TemDesenho() { return FrmDesenhos->DBImage1->Picture()->Graphic() != nullptr; }
    // What the window shows of the drawing, inside the frame's border.
    static QImage Moldura() {
        // The render includes the window's frame, so the control's screen origin is shifted by the
        // window's Left and Top. An origin of (250, 120) with the window at (100, 50) copies from
        // (150, 70).
        const QImage shot = FrmPrincipal->RenderToImage();  // the whole window, its frame included
        TDBImage* image = FrmDesenhos->DBImage1;
        const TPoint o = image->ClientOrigin();
        return shot.copy(o.X - FrmPrincipal->Left(), o.Y - FrmPrincipal->Top(), image->ClientWidth(),
                         image->ClientHeight());
    }
    static void ClicaAjusta() {
        TCheckBox* box = FrmDesenhos->CBStretch;
        // Aims 6 px in from the box's left, at mid-height, given in the main window's client
        // coordinates for ClickOn.
        const TPoint p = FrmPrincipal->ScreenToClient(box->ClientToScreen(Point(6, box->Height() / 2)));
        ClickOn(FrmPrincipal, p.X, p.Y);
    }
};

}  // namespace

TEST_F(DesenhosFixture, TheProgramsDrawingsAreListedByTitleAndEachIsShown) {
    // The program's folder carries its own desenhos.cds.
    Abre(QStringLiteral(QUARZENO_BIN));
    EXPECT_EQ(FrmDesenhos->Caption(), "Desenhos de Pormenor");
    EXPECT_EQ(FrmDesenhos->Width(), 500);
    EXPECT_EQ(FrmDesenhos->Height(), 257);
    ASSERT_EQ(FrmPrincipal->ActiveMDIChild(), FrmDesenhos);
    // The list shows the titles alone.
    ASSERT_EQ(FrmDesenhos->GridTitulos->FieldCount(), 1);
    EXPECT_EQ(FrmDesenhos->GridTitulos->Fields(0)->FieldName(), "Titulo");
    const int count = FrmDesenhos->CDSDesenhos->RecordCount();
    EXPECT_GE(count, 6);
    QSet<QString> titulos, ficheiros;
    // With the grid focused, each VK_DOWN moves the dataset to the next record.
    FrmDesenhos->GridTitulos->SetFocus();
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(Titulo().toStdString());
        EXPECT_FALSE(Titulo().isEmpty());
        EXPECT_LE(Titulo().size(), 40);
        titulos << Titulo();
        ficheiros << FrmDesenhos->CDSDesenhos->FieldByName("Filename")->AsString();
        ASSERT_TRUE(TemDesenho());
        // At natural size every drawing is wider than the frame.
        EXPECT_GT(FrmDesenhos->DBImage1->Picture()->Width(), FrmDesenhos->DBImage1->ClientWidth());
        TypeKey(VK_DOWN);
    }
    EXPECT_EQ(titulos.size(), count);
    EXPECT_EQ(ficheiros.size(), count);
}

TEST_F(DesenhosFixture, WithoutTheFileTheListIsEmptyAndNothingIsSaid) {
    // The test's empty folder has no desenhos.cds.
    Abre(folder.path());
    // The dataset opens even with no file.
    EXPECT_TRUE(FrmDesenhos->CDSDesenhos->Active());
    EXPECT_EQ(FrmDesenhos->CDSDesenhos->RecordCount(), 0);
    EXPECT_FALSE(TemDesenho());
    FrmDesenhos->GridTitulos->SetFocus();
    TypeKey(VK_DOWN);
    FrmDesenhos->CBStretch->Click();
    EXPECT_EQ(FrmDesenhos->CDSDesenhos->RecordCount(), 0);  // a read-only list adds no row
    const QImage frame = Moldura();
    // A white centre means nothing is drawn.
    EXPECT_EQ(frame.pixel(frame.width() / 2, frame.height() / 2), qRgb(255, 255, 255));
}

TEST_F(DesenhosFixture, ADrawingThatDoesNotDecodeShowsNoPictureAndRaisesNothing) {
    // The middle record's bytes do not decode as a picture.
    Escreve({{"Primeiro", CantosVermelhos()}, {"Estragado", QByteArray("\x89PNG not really", 15)},
             {"Terceiro", CantosVermelhos()}});
    Abre(folder.path());
    FrmDesenhos->GridTitulos->SetFocus();
    struct Passo {
        unsigned short key;
        const char* titulo;
        bool desenho;
    };
    // Onto the broken record and past it, both ways, more than once.
    const Passo passos[] = {{VK_DOWN, "Estragado", false}, {VK_DOWN, "Terceiro", true}, {VK_UP, "Estragado", false},
                            {VK_UP, "Primeiro", true},     {VK_DOWN, "Estragado", false}, {VK_DOWN, "Terceiro", true}};
    for (const Passo& p : passos) {
        TypeKey(p.key);
        SCOPED_TRACE(p.titulo);
        EXPECT_EQ(Titulo(), p.titulo);
        EXPECT_EQ(TemDesenho(), p.desenho);
        // Each step is checked at natural size and then stretched. Stretch is turned off again so
        // the next step starts natural.
        EXPECT_EQ(Vermelhos(Moldura()) > 0, false);  // natural size: the corners lie outside
        FrmDesenhos->DBImage1->SetStretch(true);
        EXPECT_EQ(Vermelhos(Moldura()) > 0, p.desenho);
        FrmDesenhos->DBImage1->SetStretch(false);
    }
}

TEST_F(DesenhosFixture, AjustaTamanhoFitsTheDrawingAndASecondClickReturnsItToItsNaturalSize) {
    Escreve({{"Cantos", CantosVermelhos()}});
    Abre(folder.path());
    TCheckBox* box = FrmDesenhos->CBStretch;
    EXPECT_EQ(box->Caption(), "Ajusta tamanho");
    EXPECT_FALSE(box->Checked());
    EXPECT_FALSE(FrmDesenhos->DBImage1->Stretch());
    const QImage natural = Moldura();
    EXPECT_EQ(Vermelhos(natural), 0);  // centred, the corners fall outside the frame

    ClicaAjusta();
    EXPECT_TRUE(box->Checked());
    EXPECT_TRUE(FrmDesenhos->DBImage1->Stretch());
    const QImage fitted = Moldura();
    // All four corners are in the frame now.
    for (const QPoint corner : {QPoint(2, 2), QPoint(fitted.width() - 3, 2), QPoint(2, fitted.height() - 3),
                                QPoint(fitted.width() - 3, fitted.height() - 3)})
        EXPECT_EQ(fitted.pixel(corner), qRgb(255, 0, 0)) << corner.x() << "," << corner.y();

    ClicaAjusta();
    EXPECT_FALSE(box->Checked());
    EXPECT_FALSE(FrmDesenhos->DBImage1->Stretch());
    // A second click gives back exactly the natural render.
    EXPECT_EQ(Moldura(), natural);
}

TEST_F(DesenhosFixture, AFileThatIsNoTableIsNamedOnceAndTheWindowStaysUsable) {
    QFile file(QDir(folder.path()).filePath("desenhos.cds"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file starts a data packet and ends after an opening metadata tag, so it is no complete
    // table.
    file.write("<DATAPACKET Version=\"2.0\"><METADATA>");
    file.close();
    Abre(folder.path());
    // Exactly one message, naming the file. It is cleared so TearDown's check passes.
    ASSERT_EQ(around->Box.Shown.size(), 1);
    EXPECT_TRUE(around->Box.Shown[0].contains(file.fileName())) << around->Box.Shown[0].toStdString();
    around->Box.Shown.clear();
    EXPECT_EQ(FrmPrincipal->ActiveMDIChild(), FrmDesenhos);
    FrmDesenhos->GridTitulos->SetFocus();
    // Keys, the stretch click and a render all still work on the empty window.
    TypeKey(VK_DOWN);
    ClicaAjusta();
    EXPECT_TRUE(FrmDesenhos->DBImage1->Stretch());
    EXPECT_FALSE(TemDesenho());
    Moldura();
}
