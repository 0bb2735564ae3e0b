/*
 * Draws the drag cursor pixel by pixel into a 32 x 32 image that starts fully transparent. The
 * sheets of paper go in first and the arrow last, since a later pixel overwrites an earlier one.
 * The finished image carries the hot spot as options, which wxCursor reads when it is built from
 * the image.
 */
#include "docs/drag_cursors.h"

#include <cstring>

namespace {

constexpr int kSize = 32;

// The standard arrow, 10 x 16: '#' outline, '.' fill, ' ' transparent.
constexpr const char* kArrow[16] = {
    "#         ", "##        ", "#.#       ", "#..#      ",  "#...#     ", "#....#    ",
    "#.....#   ", "#......#  ", "#.......# ", "#........#",  "#.....####", "#..#..#   ",
    "#.# #..#  ", "##  #..#  ", "#    #..# ", "     ####  ",
};

class Canvas
{
public:
    Canvas() : m_image(kSize, kSize)
    {
        // SetAlpha() only adds the channel; filling it with 0 makes the canvas transparent, and
        // Set later makes the pixels it draws opaque.
        m_image.SetAlpha();
        std::memset(m_image.GetAlpha(), 0, kSize * kSize);
        std::memset(m_image.GetData(), 0, kSize * kSize * 3);
    }

    void Set(int x, int y, unsigned char grey)
    {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize)
            return;
        m_image.SetRGB(x, y, grey, grey, grey);
        m_image.SetAlpha(x, y, 255);
    }

    // A sheet with its top-right corner folded over.
    void Sheet(int left, int top, int width, int height)
    {
        const int fold = 4;
        for (int y = top; y < top + height; ++y) {
            for (int x = left; x < left + width; ++x) {
                // Tells how far x lies to the right of the fold's diagonal, which moves one pixel
                // right per row. For Sheet(12, 17, 13, 15) row 17 gives 0 at x = 20 and skips 21
                // to 24; in row 21 x = 24 gives 0, so nothing is cut.
                const int fromCorner = (x - (left + width - 1 - fold)) - (y - top);
                if (fromCorner > 0)
                    continue; // cut off by the fold
                const bool edge = x == left || y == top + height - 1 || x == left + width - 1 ||
                                  y == top || fromCorner == 0;
                Set(x, y, edge ? 0 : 255);
            }
        }
        // The folded-over flap.
        for (int i = 0; i <= fold; ++i) {
            Set(left + width - 1 - fold + i, top + fold, 0);
            Set(left + width - 1 - fold, top + i, 0);
        }
    }

    void Arrow()
    {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; kArrow[y][x] && x < 10; ++x) {
                if (kArrow[y][x] == '#')
                    Set(x, y, 0);
                else if (kArrow[y][x] == '.')
                    Set(x, y, 255);
            }
    }

    const wxImage& Image() const { return m_image; }

private:
    wxImage m_image;
};

} // namespace

wxImage DragCursorImage(bool several)
{
    Canvas canvas;
    if (several) {
        canvas.Sheet(14, 16, 12, 14);
        // Covers part of the first sheet. Its cut-off corner is not drawn at all, so the first
        // sheet shows through there.
        canvas.Sheet(10, 18, 12, 14);
    } else {
        canvas.Sheet(12, 17, 13, 15);
    }
    canvas.Arrow(); // the pointer stays on top
    wxImage image = canvas.Image();
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 0);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 0);
    return image;
}

wxCursor DragCursor(bool several)
{
    return wxCursor(DragCursorImage(several));
}
