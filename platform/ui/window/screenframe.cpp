/*
 * Draws a screen-coordinate focus rectangle onto each visible top-level form it overlaps, in that
 * form's coordinates, flushing the form's host so it shows at once.
 */
#include "screenframe.h"
#include "platform/ui/graphics/canvas.h"
#include "forms.h"

void DrawScreenFocusRect(const TRect& screenRect) {
    if (!Screen) return;
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* form = Screen->Forms(i);
        if (form->Parent() || !form->Visible()) continue;
        const TRect local = OffsetRect(screenRect, -form->Left(), -form->Top());
        if (IntersectRect(local, Rect(0, 0, form->Width(), form->Height())).IsEmpty()) continue;
        TCanvas canvas(&form->Image());
        canvas.DrawFocusRect(local);
        if (form->Host()) form->Host()->Flush();
    }
}
