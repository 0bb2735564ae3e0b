// Copying the graph on Windows: an enhanced metafile beside the bitmap.

#include "graph_test_support.h"
#include "views/plot_copy.h"
#include "views/plot_copy_emf.h"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <windows.h>

namespace {

const wxDateTime kStart(5, wxDateTime::Mar, 2024, 8, 0, 0);

std::vector<double> Ramp(size_t n, double from, double to)
{
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = from + (to - from) * double(i) / double(n - 1);
    return v;
}

ENHMETAHEADER Header(const wxEnhMetaFile& picture)
{
    ENHMETAHEADER header = {};
    GetEnhMetaFileHeader(static_cast<HENHMETAFILE>(picture.GetHENHMETAFILE()), sizeof header,
                         &header);
    return header;
}

TEST(GraphCopy, MetafileDrawnAndBitmapOnTheClipboard)
{
    GraphWindow window(wxSize(500, 300));
    window.Show(MakeSet({Ramp(40, 0, 2)}, 1.0, kStart));
    const std::unique_ptr<wxEnhMetaFile> picture =
        DrawMetafilePicture(wxSize(500, 300), [&](wxDC& dc) { window.Graph()->DrawLayers(dc); });
    ASSERT_NE(picture, nullptr);
    const ENHMETAHEADER header = Header(*picture);
    // Beyond the header and the end record: the series and axes are drawn,
    // inside the picture's size.
    EXPECT_GT(header.nRecords, 20u);
    EXPECT_LT(header.rclBounds.left, header.rclBounds.right);
    EXPECT_LT(header.rclBounds.top, header.rclBounds.bottom);
    EXPECT_GE(header.rclBounds.left, 0);
    EXPECT_GE(header.rclBounds.top, 0);
    EXPECT_LE(header.rclBounds.right, 500);
    EXPECT_LE(header.rclBounds.bottom, 300);
    // Nothing drawn, nothing but the frame of a picture.
    const std::unique_ptr<wxEnhMetaFile> empty =
        DrawMetafilePicture(wxSize(500, 300), [](wxDC&) {});
    ASSERT_NE(empty, nullptr);
    EXPECT_LT(Header(*empty).nRecords, header.nRecords);

    // The metafile is offered too, but Wine's clipboard does not hand it
    // back; the bitmap is checked below.
    window.Graph()->PlotCopy();
    PumpEvents();
    ASSERT_TRUE(wxTheClipboard->Open());
    EXPECT_TRUE(wxTheClipboard->IsSupported(wxDF_BITMAP));
    wxBitmapDataObject bitmap;
    EXPECT_TRUE(wxTheClipboard->GetData(bitmap));
    EXPECT_EQ(bitmap.GetBitmap().GetWidth(), window.Graph()->GetClientSize().x);
    wxTheClipboard->Clear();
    wxTheClipboard->Close();
}

} // namespace
