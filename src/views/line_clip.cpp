/*
 * Clips segments by giving each end a code of the box edges it lies beyond, then sliding an
 * outside end along the line until both are inside or both lie beyond the same edge. The wxRect
 * form converts its rectangle to a box and hands on to the ClipBox form, which changes the
 * caller's coordinates in place.
 */
#include "views/line_clip.h"

namespace {

enum : unsigned
{
    kInside = 0,
    kLeft = 1,
    kRight = 2,
    kTop = 4,
    kBottom = 8
};

unsigned OutCode(double x, double y, double xmin, double ymin, double xmax, double ymax)
{
    unsigned code = kInside;
    if (x < xmin)
        code |= kLeft;
    else if (x > xmax)
        code |= kRight;
    if (y < ymin)
        code |= kTop;
    else if (y > ymax)
        code |= kBottom;
    return code;
}

} // namespace

ClipBox ClipBox::Of(const wxRect& rect, double slack)
{
    return {rect.x - slack, rect.y - slack, rect.x + rect.width - 1.0 + slack,
            rect.y + rect.height - 1.0 + slack};
}

bool ClipSegment(double& x0, double& y0, double& x1, double& y1, const wxRect& rect)
{
    return ClipSegment(x0, y0, x1, y1, ClipBox::Of(rect));
}

bool ClipSegment(double& x0, double& y0, double& x1, double& y1, const ClipBox& box)
{
    const double xmin = box.xmin, ymin = box.ymin, xmax = box.xmax, ymax = box.ymax;
    unsigned c0 = OutCode(x0, y0, xmin, ymin, xmax, ymax);
    unsigned c1 = OutCode(x1, y1, xmin, ymin, xmax, ymax);
    // Each pass moves one end onto an edge; four edges bound the passes.
    for (int pass = 0; pass < 8; ++pass) {
        if (!(c0 | c1))
            return true;
        // A shared bit puts both ends beyond the same edge, so the box cannot be crossed.
        if (c0 & c1)
            return false;
        const unsigned out = c0 ? c0 : c1;
        double x = 0, y = 0;
        if (out & kBottom) {
            // The other end is not beyond this edge, so y1 - y0 is not 0. For (0, 0)-(10, 20) and
            // ymax 10, x becomes 5.
            x = x0 + (x1 - x0) * (ymax - y0) / (y1 - y0);
            y = ymax;
        } else if (out & kTop) {
            x = x0 + (x1 - x0) * (ymin - y0) / (y1 - y0);
            y = ymin;
        } else if (out & kRight) {
            y = y0 + (y1 - y0) * (xmax - x0) / (x1 - x0);
            x = xmax;
        } else {
            y = y0 + (y1 - y0) * (xmin - x0) / (x1 - x0);
            x = xmin;
        }
        if (out == c0) {
            x0 = x;
            y0 = y;
            c0 = OutCode(x0, y0, xmin, ymin, xmax, ymax);
        } else {
            x1 = x;
            y1 = y;
            c1 = OutCode(x1, y1, xmin, ymin, xmax, ymax);
        }
    }
    return !(c0 | c1);
}
