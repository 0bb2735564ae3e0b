#pragma once

// The check boxes of the series list, drawn by the program: 16 x 16 pixels
// with a mask. Image 0 is an empty box, image 1 a checked one.

#include <wx/bitmap.h>

/// The check-box picture, checked or not.
wxBitmap CheckBoxBitmap(bool checked);
