/*
 * Tests the data-aware picture control and the image list on a real form rendered offscreen.
 * DBImageFixture builds a five-record client dataset whose graphic field holds good, broken and
 * null picture bytes. It links a data source and the picture control to that dataset and sends
 * exception boxes to a recorder, which TearDown expects to be empty, so every fixture test also
 * proves nothing was reported. The tests walk the records, switch drawing modes or delete the
 * source, then read the picture's size or count pixel colours in the rendered form. The image-list
 * test needs no fixture: it cuts a strip into cells and draws or copies them by index.
 */
#include "tests/platform/ui/uitestutil.h"
#include "platform/db/clientdataset.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/stdctrls/dbctrls.h"
#include "platform/ui/graphics/imglist.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A picture of one colour with a black square in its top-left quarter.
std::unique_ptr<TBitmap> Picture(int width, int height, TColor color) {
    // For 40 x 20 the black square covers x 0..19 and y 0..9, which is 200 of the 800 pixels,
    // leaving 600 in the fill colour; odd sizes round the quarter down.
    auto bitmap = std::make_unique<TBitmap>(width, height);
    bitmap->Image().fill(ColorToQColor(color));
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x) bitmap->Image().setPixel(x, y, qRgb(0, 0, 0));
    return bitmap;
}

// Counts the pixels of r whose RGB equals the colour exactly, with the right and bottom edges
// excluded, so a blended pixel counts toward no colour.
int CountColor(const QImage& image, const TRect& r, TColor color) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (image.pixel(x, y) == ColorToQColor(color).rgb()) ++n;
    return n;
}

// Five records whose Desenho is a PNG, junk, nothing, a BMP and junk again, under a picture.
struct DBImageFixture : ::testing::Test {
    std::unique_ptr<TClientDataSet> table;
    std::unique_ptr<TForm> form;
    // The source and the picture control are created with the form and are never deleted by the
    // fixture, so they stay usable only while form lives.
    TDataSource* source = nullptr;
    TDBImage* image = nullptr;
    TRecordingExceptionBox box;

    void SetUp() override {
        // The recorder is installed before any data or control exists, so a report raised while
        // building or first painting is caught too.
        Application->SetExceptionBox(&box);
        table = std::make_unique<TClientDataSet>();
        table->FieldDefs().Add("Titulo", TFieldType::ftString, 20);
        table->FieldDefs().Add("Desenho", TFieldType::ftGraphic);
        table->CreateDataSet();
        // Row 2 is bytes that no decoder takes, row 3 stays null because empty bytes are skipped
        // below, and row 5 is the first 60 bytes of a valid PNG.
        const QByteArray rows[] = {Picture(40, 20, clRed)->SaveToBytes("PNG"), QByteArray("not a picture"),
                                   QByteArray(), Picture(30, 30, clBlue)->SaveToBytes("BMP"),
                                   Picture(40, 20, clRed)->SaveToBytes("PNG").left(60)};
        int n = 0;
        for (const QByteArray& bytes : rows) {
            table->Append();
            // Titulo holds the 1-based row number, which the walking test uses to tell which
            // record is current.
            table->FieldByName("Titulo")->SetAsString(QString::number(++n));
            if (!bytes.isEmpty()) table->FieldByName("Desenho")->SetAsBytes(bytes);
            table->Post();
        }
        // Appending leaves the cursor on the last row; First brings it back to record 1, the 40 x
        // 20 PNG that several tests expect to be shown at the start.
        table->First();
        form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 300, 200);
        source = new TDataSource(form.get());
        source->SetDataSet(table.get());
        image = new TDBImage(form.get());
        image->SetParent(form.get());
        image->SetBounds(10, 10, 104, 64);  // a 100 x 60 frame inside the border
        image->SetDataSource(source);
        image->SetDataField("Desenho");
        form->Show();
        // Processes the show and the first paint before any test reads the control.
        Application->ProcessMessages();
    }
    void TearDown() override {
        // The form is destroyed before the table, so the control and the source go while the
        // dataset still exists. Messages from that teardown are processed while the recorder is
        // still installed, and only then is it removed and checked.
        form.reset();
        table.reset();
        Application->ProcessMessages();
        Application->SetExceptionBox(nullptr);
        EXPECT_TRUE(box.Shown.isEmpty()) << box.Shown.join("; ").toStdString();
    }
    // Form coordinates of the picture area: the control at 10,10 plus a 2-pixel border on each
    // side, so 104 - 4 = 100 wide and 64 - 4 = 60 high.
    TRect Frame() const { return Bounds(12, 12, 100, 60); }
    // An empty QSize stands for no loaded graphic, which is how the tests tell a failed decode or
    // a null field from a picture.
    QSize Shown() const { return image->Picture()->Graphic() ? QSize(image->Picture()->Width(), image->Picture()->Height()) : QSize(); }
};

}  // namespace

TEST_F(DBImageFixture, EachRecordShowsItsPictureAndBytesThatAreNoneShowNothing) {
    // Only records 1 and 4 decode; the junk row, the null row and the cut PNG all show nothing.
    const QSize expected[] = {{40, 20}, {}, {}, {30, 30}, {}};
    // Down, up and down again: a record that does not decode never raises, however often.
    for (int pass = 0; pass < 3; ++pass) {
        // Passes 0 and 2 go down from record 1 to 5 and pass 1 comes back up. The inner loop skips
        // the move on its fifth step, so each pass starts on the record where the last one ended.
        const bool down = pass % 2 == 0;
        for (int i = 0; i < 5; ++i) {
            const int record = down ? i : 4 - i;
            SCOPED_TRACE(QStringLiteral("pass %1, record %2").arg(pass).arg(record + 1).toStdString());
            EXPECT_EQ(table->FieldByName("Titulo")->AsString(), QString::number(record + 1));
            EXPECT_EQ(Shown(), expected[record]);
            // Rendering at every record makes the control paint whatever it holds, so a broken row
            // has to survive drawing as well as loading.
            form->RenderToImage();
            if (i < 4) down ? table->Next() : table->Prior();
        }
    }
    // The picture follows an edit of the field, and goes with the dataset.
    table->Edit();
    // The control is expected to follow the field while the record is still being edited, before
    // any Post.
    table->FieldByName("Desenho")->SetAsBytes(Picture(8, 8, clLime)->SaveToBytes("PNG"));
    EXPECT_EQ(Shown(), QSize(8, 8));
    // Cancel drops the edit, and Close then leaves no field to read.
    table->Cancel();
    table->Close();
    EXPECT_EQ(Shown(), QSize());
}

TEST_F(DBImageFixture, NaturalSizeIsCentredOrAtTheCornerAndStretchFillsTheFrame) {
    struct Case {
        const char* name;
        bool stretch, center;
        TPoint black, red;  // a pixel of each, in form coordinates
        int redPixels;
    };
    const TRect f = Frame();
    // Centred, the 40 x 20 picture starts at (100 - 40) / 2 = 30 and (60 - 20) / 2 = 20 inside the
    // frame. Its 20 x 10 black quarter leaves 800 - 200 = 600 red pixels. Stretched to 100 x 60,
    // red is 6000 minus the 50 x 30 = 1500 black quarter.
    const Case cases[] = {
        {"centred", false, true, {f.Left + 30 + 5, f.Top + 20 + 5}, {f.Left + 30 + 35, f.Top + 20 + 15}, 600},
        {"at the corner", false, false, {f.Left + 5, f.Top + 5}, {f.Left + 35, f.Top + 15}, 600},
        {"stretched", true, true, {f.Left + 10, f.Top + 10}, {f.Left + 90, f.Top + 50}, 6000 - 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image->SetStretch(c.stretch);
        image->SetCenter(c.center);
        const QImage shot = form->RenderToImage();
        EXPECT_EQ(shot.pixel(c.black.X, c.black.Y), qRgb(0, 0, 0));
        EXPECT_EQ(shot.pixel(c.red.X, c.red.Y), ColorToQColor(clRed).rgb());
        EXPECT_EQ(CountColor(shot, f, clRed), c.redPixels);
        // The rest of the frame is the window colour, inside the sunken border.
        EXPECT_EQ(CountColor(shot, f, clWindow) + CountColor(shot, f, clRed) + CountColor(shot, f, clBlack),
                  100 * 60);
        // 10,10 is the control's own top-left corner, outside the frame.
        EXPECT_EQ(shot.pixel(10, 10), ColorToQColor(clBtnShadow).rgb());
    }
    // A picture larger than the frame is cut at it.
    table->MoveBy(3);
    image->SetStretch(false);
    // A 24 x 24 control leaves a 20 x 20 frame at 12,12, smaller than the picture, so every frame
    // pixel must be blue or black.
    image->SetBounds(10, 10, 24, 24);
    const QImage shot = form->RenderToImage();
    const TRect small = Bounds(12, 12, 20, 20);
    EXPECT_EQ(CountColor(shot, small, clBlue) + CountColor(shot, small, clBlack), 20 * 20);
    // 40,20 lies past the shrunk control's right edge at 34, so the picture must not spill there.
    EXPECT_EQ(shot.pixel(40, 20), ColorToQColor(clBtnFace).rgb());
}

TEST_F(DBImageFixture, ADataSourceThatGoesAwayLeavesNoPicture) {
    ASSERT_EQ(Shown(), QSize(40, 20));
    // The control still points at the source when it is deleted. It is expected to drop both the
    // source and the field, and the render afterwards must not raise anything.
    delete source;
    EXPECT_EQ(image->DataSource(), nullptr);
    EXPECT_EQ(image->Field(), nullptr);
    EXPECT_EQ(Shown(), QSize());
    form->RenderToImage();
}

// ================================================================ image list

TEST(ImageList, AStripIsCutIntoPicturesDrawnByIndex) {
    TImageList list;
    // The cell size is set before any Add, because the strip is cut by it.
    list.SetWidth(10);
    list.SetHeight(10);
    int changes = 0;
    list.OnChange = [&](TObject*) { ++changes; };
    // Three pictures side by side, red, lime and blue; then one narrower than the list.
    TBitmap strip(30, 10);
    const TColor colors[] = {clRed, clLime, clBlue};
    for (int i = 0; i < 3; ++i)
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) strip.Image().setPixel(i * 10 + x, y, ColorToQColor(colors[i]).rgb());
    // The 30-pixel-wide strip becomes cells 0 to 2, and Add returns the first index; the 4 x 4
    // bitmap then takes index 3.
    EXPECT_EQ(list.Add(&strip), 0);
    TBitmap narrow(4, 4);
    narrow.Image().fill(Qt::black);
    EXPECT_EQ(list.Add(&narrow), 3);
    // The null bitmap is refused with -1 and, as the count of 2 shows, fires no OnChange; each
    // accepted Add fires it once.
    EXPECT_EQ(list.Add(nullptr), -1);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(changes, 2);

    TBitmap target(20, 20);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        target.Image().fill(Qt::white);
        // Drawn at 5,5, a 10 x 10 cell covers 5..14 on both axes, so 14,14 is its last pixel and
        // 15,15 must stay white.
        list.Draw(target.Canvas(), 5, 5, i);
        EXPECT_EQ(target.Image().pixel(5, 5), ColorToQColor(colors[i]).rgb());
        EXPECT_EQ(target.Image().pixel(14, 14), ColorToQColor(colors[i]).rgb());
        EXPECT_EQ(target.Image().pixel(15, 15), qRgb(255, 255, 255));
        TBitmap copy;
        list.GetBitmap(i, &copy);
        EXPECT_EQ(copy.Width(), 10);
        EXPECT_EQ(copy.Image().pixel(9, 9), ColorToQColor(colors[i]).rgb());
    }
    TBitmap copy;
    // Copies come out at the cell size; the narrow picture fills only the top-left 4 x 4 of its
    // cell.
    list.GetBitmap(3, &copy);
    EXPECT_EQ(copy.Image().pixel(3, 3), qRgb(0, 0, 0));
    EXPECT_EQ(copy.Image().pixel(4, 4), qRgb(255, 255, 255));  // where the narrow picture ends

    // Outside the list nothing is drawn or copied.
    target.Image().fill(Qt::white);
    const QImage before = target.Image().copy();
    // -1 and 4, which equals Count(), are the nearest indices outside the list. Neither draws, and
    // neither overwrites copy, which keeps its width of 10 from index 3.
    for (int index : {-1, 4}) {
        list.Draw(target.Canvas(), 0, 0, index);
        list.GetBitmap(index, &copy);
    }
    EXPECT_EQ(target.Image(), before);
    EXPECT_EQ(copy.Width(), 10);

    list.SetWidth(12);  // a new size empties the list
    EXPECT_EQ(list.Count(), 0);
    // Emptying the list through a size change counts as one more change.
    EXPECT_EQ(changes, 3);
}
