#pragma once
// A list of pictures of one size, drawn by their index.

#include "platform/ui/graphics/bitmap.h"

#include <memory>
#include <vector>

class TCanvas;

class TImageList : public TComponent {
    RTL_CLASS(TImageList, TComponent)
public:
    explicit TImageList(TComponent* owner = nullptr);
    ~TImageList() override;

    // A new size empties the list, as the desktop's image lists do.
    int Width() const { return FWidth; }
    void SetWidth(int width);
    int Height() const { return FHeight; }
    void SetHeight(int height);
    int Count() const { return static_cast<int>(FImages.size()); }

    // A strip of pictures side by side, cut at the list's width (a narrower bitmap is one
    // picture, white where it does not reach); the index of the first, -1 for an empty bitmap.
    int Add(const TBitmap* image);
    void Clear();
    // At its natural size; an index outside the list draws nothing.
    void Draw(TCanvas* canvas, int x, int y, int index) const;
    // A copy of one picture; the bitmap is left alone for an index outside the list.
    void GetBitmap(int index, TBitmap* image) const;

    TNotifyEvent OnChange;

private:
    void Changed();
    std::vector<std::unique_ptr<TBitmap>> FImages;
    int FWidth = 16;
    int FHeight = 16;
};
