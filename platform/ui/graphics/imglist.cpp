/*
 * Holds pictures of one size, each owned by the list, and draws or copies one by its index. Add
 * cuts a bitmap into pieces of the list's width. Setting a new width or height empties the list.
 * Adding a bitmap, or clearing a list that holds pictures, raises OnChange through Changed.
 */
#include "imglist.h"
#include "canvas.h"

#include <QPainter>

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}

TImageList::~TImageList() = default;

void TImageList::Changed() {
    if (OnChange) OnChange(this);
}

void TImageList::SetWidth(int width) {
    if (width == FWidth || width <= 0) return;
    FWidth = width;
    Clear();
}

void TImageList::SetHeight(int height) {
    if (height == FHeight || height <= 0) return;
    FHeight = height;
    Clear();
}

void TImageList::Clear() {
    // Clearing a list that is already empty raises no OnChange, so a size change on an empty list
    // is silent.
    if (FImages.empty()) return;
    FImages.clear();
    Changed();
}

int TImageList::Add(const TBitmap* image) {
    if (!image || image->Empty()) return -1;
    const int first = Count();
    // Integer division drops any remainder. At width 16, a 48-wide strip gives 3 pictures and a
    // 40-wide one gives 2, losing its last 8 columns. A bitmap 10 wide still gives 1.
    const int pieces = std::max(1, image->Width() / FWidth);
    for (int i = 0; i < pieces; ++i) {
        auto picture = std::make_unique<TBitmap>(FWidth, FHeight);
        // The white fill stays wherever the source is narrower or shorter than the picture.
        picture->Image().fill(Qt::white);
        QPainter painter(&picture->Image());
        painter.drawImage(0, 0, image->Image(), i * FWidth, 0, FWidth, FHeight);
        painter.end();
        FImages.push_back(std::move(picture));
    }
    Changed();
    return first;
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int index) const {
    if (!canvas || index < 0 || index >= Count()) return;
    canvas->Draw(x, y, *FImages[static_cast<size_t>(index)]);
}

void TImageList::GetBitmap(int index, TBitmap* image) const {
    if (!image || index < 0 || index >= Count()) return;
    image->Assign(FImages[static_cast<size_t>(index)].get());
}
