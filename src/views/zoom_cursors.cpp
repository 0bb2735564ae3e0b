/*
 * Paints zoom cursor pictures pixel by pixel into a masked wxImage and turns them into wxCursor
 * objects. ZoomCursorImage starts from a canvas filled with the mask colour, adds the lens, then
 * an arrow if the zoom is limited to one axis; MakeCursor puts the hot spot on that picture before
 * it builds the cursor. Drawing order matters, because a halo fills just those pixels that still
 * have the mask colour, while black overwrites whatever is there.
 */
#include "views/zoom_cursors.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kSize = 32;
// Must differ from the pure black and pure white that Set writes, or drawn pixels would turn
// transparent.
constexpr unsigned char kMaskR = 1, kMaskG = 2, kMaskB = 3;

class Canvas
{
public:
    Canvas() : m_image(kSize, kSize)
    {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                m_image.SetRGB(x, y, kMaskR, kMaskG, kMaskB);
        m_image.SetMaskColour(kMaskR, kMaskG, kMaskB);
    }

    void Set(int x, int y, bool black)
    {
        if (x >= 0 && y >= 0 && x < kSize && y < kSize) {
            const unsigned char v = black ? 0 : 255;
            m_image.SetRGB(x, y, v, v, v);
        }
    }

    /// A black stroke with a white halo, so the cursor shows on any colour.
    void Stroke(int x0, int y0, int x1, int y1)
    {
        // The white pass covers the whole line before the black one and skips pixels already
        // drawn. So the second handle stroke, one column beside the first, does not wipe out the
        // first one's black.
        Line(x0, y0, x1, y1, [this](int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (IsMask(x + dx, y + dy))
                        Set(x + dx, y + dy, false);
        });
        Line(x0, y0, x1, y1, [this](int x, int y) { Set(x, y, true); });
    }

    bool IsMask(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < kSize && y < kSize && m_image.GetRed(x, y) == kMaskR &&
               m_image.GetGreen(x, y) == kMaskG && m_image.GetBlue(x, y) == kMaskB;
    }

    wxImage& Image() { return m_image; }

private:
    // Bresenham's line with dy kept negative; both end points are plotted, and equal end points
    // give one pixel. From (0,0) to (2,1), err starts at 2 - 1 = 1 and the pixels are (0,0),
    // (1,1), (2,1).
    template <typename Fn> static void Line(int x0, int y0, int x1, int y1, Fn plot)
    {
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            plot(x0, y0);
            if (x0 == x1 && y0 == y1)
                break;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }

    wxImage m_image;
};

void DrawMagnifier(Canvas& c)
{
    // Lens centred on (9, 9), so the hot spot (6, 6) lies inside the glass.
    const double cx = 9, cy = 9;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            // White glass up to 5.2, black rim up to 6.5, white halo up to 7.5: (14,9) at distance
            // 5 is white, (15,9) at 6 black, (16,9) at 7 white again.
            if (d <= 6.5)
                c.Set(x, y, d > 5.2);
            else if (d <= 7.5)
                c.Set(x, y, false);
        }
    // Plus sign inside the glass.
    for (int i = 6; i <= 12; ++i) {
        c.Set(i, 9, true);
        c.Set(9, i, true);
    }
    // Handle.
    for (int k = 0; k < 2; ++k)
        c.Stroke(14 + k, 14, 20 + k, 20);
}

void DrawHorizontalArrow(Canvas& c)
{
    const int y = 27;
    c.Stroke(5, y, 27, y);
    for (int k = 1; k <= 3; ++k) {
        c.Set(5 + k, y - k, true);
        c.Set(5 + k, y + k, true);
        c.Set(27 - k, y - k, true);
        c.Set(27 - k, y + k, true);
    }
}

void DrawVerticalArrow(Canvas& c)
{
    const int x = 27;
    c.Stroke(x, 9, x, 30);
    for (int k = 1; k <= 3; ++k) {
        c.Set(x - k, 9 + k, true);
        c.Set(x + k, 9 + k, true);
        c.Set(x - k, 30 - k, true);
        c.Set(x + k, 30 - k, true);
    }
}

wxCursor MakeCursor(ZoomCursor kind)
{
    wxImage image = ZoomCursorImage(kind);
    // The wxCursor constructor reads the hot spot from the image options, so they have to be set
    // first.
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 6);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 6);
    return wxCursor(image);
}

} // namespace

wxImage ZoomCursorImage(ZoomCursor kind)
{
    Canvas canvas;
    // Cross yields the untouched canvas, a fully transparent picture; ZoomCursors builds no cursor
    // from it.
    if (kind == ZoomCursor::Cross)
        return canvas.Image();
    DrawMagnifier(canvas);
    if (kind == ZoomCursor::TimeOnly)
        DrawHorizontalArrow(canvas);
    else if (kind == ZoomCursor::ValuesOnly)
        DrawVerticalArrow(canvas);
    return canvas.Image();
}

ZoomCursors::ZoomCursors()
    : both(MakeCursor(ZoomCursor::Both)), timeOnly(MakeCursor(ZoomCursor::TimeOnly)),
      valuesOnly(MakeCursor(ZoomCursor::ValuesOnly))
{
}
