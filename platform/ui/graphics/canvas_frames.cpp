// The classic 3-D look of TCanvas: bevelled edges, frames and the standard frame controls.

#include "platform/ui/graphics/canvas.h"

#include <QPainter>

namespace {

// The classic check mark, seven by seven.
constexpr const char* CheckGlyph[7] = {
    "......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#....",
};

}  // namespace

// One ring of lines on the chosen sides; the bottom-right colour wins the two corners it
// shares with the top-left one. r shrinks past each side drawn.
void TCanvas::EdgeRing(TRect& r, TColor topLeft, TColor bottomRight, unsigned sides) {
    // An empty rectangle draws nothing and is not shrunk, so callers that draw rings in a loop
    // stop changing a rectangle once it collapses.
    if (r.IsEmpty()) return;
    // Example with all sides on r = (0,0,10,10): the left line covers y 0 to 9 and the top line x
    // 0 to 9, while the right and bottom lines run the full length, so pixels (0,9) and (9,0) take
    // bottomRight.
    const int leftEnd = (sides & BF_BOTTOM) ? r.Bottom - 1 : r.Bottom;
    const int topEnd = (sides & BF_RIGHT) ? r.Right - 1 : r.Right;
    if (sides & BF_LEFT) FillColor(Rect(r.Left, r.Top, r.Left + 1, leftEnd), topLeft);
    if (sides & BF_TOP) FillColor(Rect(r.Left, r.Top, topEnd, r.Top + 1), topLeft);
    if (sides & BF_RIGHT) FillColor(Rect(r.Right - 1, r.Top, r.Right, r.Bottom), bottomRight);
    if (sides & BF_BOTTOM) FillColor(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom), bottomRight);
    // Shrinking only after all four fills keeps every fill measured on the unshrunk rectangle; the
    // next ring then lands one pixel inside this one, and r ends as (1,1,9,9) in the example
    // above.
    if (sides & BF_LEFT) ++r.Left;
    if (sides & BF_TOP) ++r.Top;
    if (sides & BF_RIGHT) --r.Right;
    if (sides & BF_BOTTOM) --r.Bottom;
}

void TCanvas::DrawEdge(TRect& r, unsigned edge, unsigned flags) {
    if (!Drawable()) return;
    // BF_MONO takes precedence over BF_FLAT, and both ignore the raised and sunken bits of edge.
    const unsigned sides = flags & BF_RECT;
    TColor outerTL, outerBR, innerTL, innerBR;
    if (flags & BF_MONO) {
        outerTL = outerBR = clWindowFrame;
        innerTL = innerBR = clWindow;
    } else if (flags & BF_FLAT) {
        outerTL = outerBR = clBtnShadow;
        innerTL = innerBR = clBtnFace;
    } else {
        // Each ring takes its colours from its own raised bit: a raised outer ring is highlight
        // top-left and dark shadow bottom-right, while a sunken one is shadow top-left and
        // highlight bottom-right.
        const bool outerRaised = edge & BDR_RAISEDOUTER, innerRaised = edge & BDR_RAISEDINNER;
        outerTL = outerRaised ? clBtnHighlight : clBtnShadow;
        outerBR = outerRaised ? cl3DDkShadow : clBtnHighlight;
        innerTL = innerRaised ? cl3DLight : cl3DDkShadow;
        innerBR = innerRaised ? clBtnShadow : cl3DLight;
        // Soft edges put the lighter (or darker) top-left line on the other ring.
        if (flags & BF_SOFT) std::swap(outerTL, innerTL);
    }
    // The rings and fill work on a copy, so r keeps its size unless BF_ADJUST copies the shrunken
    // interior back.
    TRect rc = r;
    if (edge & BDR_OUTER) EdgeRing(rc, outerTL, outerBR, sides);
    if (edge & BDR_INNER) EdgeRing(rc, innerTL, innerBR, sides);
    // The middle is filled with rc after the rings have shrunk it, so the fill never covers the
    // edge lines.
    if (flags & BF_MIDDLE) FillColor(rc, (flags & BF_MONO) ? clWindow : clBtnFace);
    if (flags & BF_ADJUST) r = rc;
    Changed();
}

// Each pass draws one ring and moves every side of r inward by one, so width 2 on (0,0,20,20)
// leaves r as (2,2,18,18) for the caller; a width of zero or less draws nothing but still calls
// Changed.
void TCanvas::Frame3D(TRect& r, TColor topLeft, TColor bottomRight, int width) {
    if (!Drawable()) return;
    for (int i = 0; i < width; ++i) EdgeRing(r, topLeft, bottomRight, BF_RECT);
    Changed();
}

// A solid triangle pointing up, down, left or right, centred in r.
void TCanvas::DrawArrow(const TRect& r, unsigned kind, TColor color) {
    // The triangle is a quarter of the shorter side tall, never under 2 rows: a 16-pixel side
    // gives n = 5 and a 9-pixel base, a 3-pixel side gives 2.
    const int n = std::max(2, (std::min(r.Width(), r.Height()) + 4) / 4);
    // Only DFCS_SCROLLLEFT points left among the horizontal kinds; every kind that is not up, down
    // or left is drawn pointing right.
    const bool vertical = kind == DFCS_SCROLLUP || kind == DFCS_SCROLLDOWN;
    const int cx = r.Left + r.Width() / 2, cy = r.Top + r.Height() / 2;
    for (int i = 0; i < n; ++i) {
        // Row i of the triangle, counted from its point: 2i + 1 pixels long.
        if (vertical) {
            // The n rows are centred vertically: height 16 and n = 5 put them at Top+5 to Top+9,
            // the up arrow's 1-pixel tip on Top+5 and its 9-pixel base on Top+9.
            const int top = r.Top + (r.Height() - n) / 2;
            const int y = kind == DFCS_SCROLLUP ? top + i : top + n - 1 - i;
            FillColor(Rect(cx - i, y, cx + i + 1, y + 1), color);
        } else {
            const int left = r.Left + (r.Width() - n) / 2;
            const int x = kind == DFCS_SCROLLLEFT ? left + i : left + n - 1 - i;
            FillColor(Rect(x, cy - i, x + 1, cy + i + 1), color);
        }
    }
}

void TCanvas::DrawFrameControl(const TRect& r, unsigned type, unsigned state) {
    if (!Drawable() || r.IsEmpty()) return;
    // The low byte of state holds the kind bits and the higher bits hold the modifier flags tested
    // below.
    const unsigned kind = state & 0xFF;
    const bool inactive = state & DFCS_INACTIVE, pushed = state & DFCS_PUSHED,
               checked = state & DFCS_CHECKED, flat = state & DFCS_FLAT, mono = state & DFCS_MONO;
    TRect rc = r;
    // Every branch shrinks rc past the border it draws, so later drawing centres inside the face;
    // mono or flat ignores down and always draws one plain ring.
    const auto button = [&](bool down) {
        if (mono || flat) {
            EdgeRing(rc, mono ? clWindowFrame : clBtnShadow, mono ? clWindowFrame : clBtnShadow, BF_RECT);
            FillColor(rc, clBtnFace);
        } else if (down) {
            EdgeRing(rc, clBtnShadow, clBtnShadow, BF_RECT);
            FillColor(rc, clBtnFace);
        } else {
            DrawEdge(rc, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
        }
    };

    if (type == DFC_SCROLL) {
        button(pushed);
        // A combo box button gets a down arrow; any other kind keeps only its lowest two bits as
        // the direction handed to DrawArrow.
        const unsigned dir = kind == DFCS_SCROLLCOMBOBOX ? DFCS_SCROLLDOWN : (kind & 3);
        // A pushed button moves its arrow one pixel down and right.
        const TRect arrow = pushed ? OffsetRect(rc, 1, 1) : rc;
        // An inactive arrow is drawn twice, a highlight copy one pixel down-right under a grey
        // one, which gives it an embossed look.
        if (inactive) {
            DrawArrow(OffsetRect(arrow, 1, 1), dir, clBtnHighlight);
            DrawArrow(arrow, dir, clGrayText);
        } else {
            DrawArrow(arrow, dir, clBtnText);
        }
    } else if (type == DFC_BUTTON && (kind & DFCS_BUTTONPUSH)) {
        // A checked push button is drawn like a pushed one; in the 3-D style it gets a sunken
        // two-ring edge instead of the single shadow ring of button(true).
        if (pushed || checked) {
            if (mono || flat) button(true);
            else DrawEdge(rc, EDGE_SUNKEN, BF_RECT | BF_MIDDLE | BF_ADJUST);
        } else {
            button(false);
        }
    } else if (type == DFC_BUTTON) {
        // Check and radio boxes use the largest square centred in r: a 20 by 13 rectangle gives
        // size 13, placed 3 pixels in from the left.
        const int size = std::min(r.Width(), r.Height());
        TRect box = Bounds(r.Left + (r.Width() - size) / 2, r.Top + (r.Height() - size) / 2, size, size);
        const TColor face = inactive || pushed ? clBtnFace : clWindow;
        const TColor mark = inactive ? clGrayText : clWindowText;
        if (kind & DFCS_BUTTONRADIO) {
            QPainter painter;
            BeginPainter(painter);
            const QRect q(box.Left, box.Top, size - 1, size - 1);
            const auto arcs = [&](const QRect& ring, TColor tl, TColor br) {
                painter.setPen(ColorToQColor(tl));
                // Qt angles are sixteenths of a degree counter-clockwise from three o'clock, so
                // the first arc spans 45 to 225 degrees, the upper-left half, and the second 225
                // to 405, the lower-right half.
                painter.drawArc(ring, 45 * 16, 180 * 16);
                painter.setPen(ColorToQColor(br));
                painter.drawArc(ring, 225 * 16, 180 * 16);
            };
            painter.setPen(Qt::NoPen);
            painter.setBrush(ColorToQColor(face));
            // The face is inset one pixel so the rings drawn afterwards sit on its outside.
            painter.drawEllipse(q.adjusted(1, 1, -1, -1));
            painter.setBrush(Qt::NoBrush);
            if (mono || flat) {
                painter.setPen(ColorToQColor(mono ? clWindowFrame : clBtnShadow));
                painter.drawEllipse(q);
            } else {
                arcs(q, clBtnShadow, clBtnHighlight);
                arcs(q.adjusted(1, 1, -1, -1), cl3DDkShadow, cl3DLight);
            }
            if (checked) {
                // The dot is the middle third of the box: size 13 gives inset 4 and a 5-pixel dot.
                const int inset = size / 3;
                painter.setPen(Qt::NoPen);
                painter.setBrush(ColorToQColor(mark));
                painter.drawEllipse(QRect(box.Left + inset, box.Top + inset, size - 2 * inset, size - 2 * inset));
            }
        } else {
            if (mono || flat)
                EdgeRing(box, mono ? clWindowFrame : clBtnShadow, mono ? clWindowFrame : clBtnShadow, BF_RECT);
            else
                DrawEdge(box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
            FillColor(box, face);
            if (checked) {
                // The 7 by 7 glyph is centred in the box after its border has shrunk it, and
                // clipped to that box, so a box smaller than 7 pixels crops the mark instead of
                // painting over the border.
                const int gx = box.Left + (box.Width() - 7) / 2, gy = box.Top + (box.Height() - 7) / 2;
                SaveState();
                IntersectClipRect(box);
                for (int y = 0; y < 7; ++y)
                    for (int x = 0; x < 7; ++x)
                        if (CheckGlyph[y][x] == '#') FillColor(Bounds(gx + x, gy + y, 1, 1), mark);
                RestoreState();
            }
        }
    }
    // Changed is called once for every type, including a type that matches no branch and draws
    // nothing.
    Changed();
}
