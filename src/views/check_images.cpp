#include "views/check_images.h"

#include <wx/image.h>

namespace {

constexpr int kSize = 16;

} // namespace

wxBitmap CheckBoxBitmap(bool checked)
{
    wxImage image(kSize, kSize);
    const unsigned char mr = 1, mg = 2, mb = 3;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            image.SetRGB(x, y, mr, mg, mb);
    image.SetMaskColour(mr, mg, mb);

    // A 13 x 13 box at (1, 1): grey outer edge, black upper-left inner edge,
    // white inside.
    const int x0 = 1, y0 = 1, x1 = 13, y1 = 13;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (x == x0 || y == y0 || x == x1 || y == y1)
                image.SetRGB(x, y, 128, 128, 128);
            else if (x == x0 + 1 || y == y0 + 1)
                image.SetRGB(x, y, 0, 0, 0);
            else
                image.SetRGB(x, y, 255, 255, 255);
        }
    if (checked) {
        // A tick, two pixels thick: down from (4, 7) to (6, 9), up to (10, 5).
        auto dot = [&image](int x, int y) {
            image.SetRGB(x, y, 0, 0, 0);
            image.SetRGB(x, y + 1, 0, 0, 0);
        };
        for (int k = 0; k <= 2; ++k)
            dot(4 + k, 7 + k);
        for (int k = 1; k <= 4; ++k)
            dot(6 + k, 9 - k);
    }
    return wxBitmap(image);
}
