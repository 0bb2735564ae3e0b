// Inputs made to exhaust the loader. The big ones (a 100 MB line, a gzip
// bomb, millions of lines) are timed by bench/hostile; here are the limits
// that keep them bounded.

#include "hardening_support.h"

#include "log_capture.h"
#include "logfile/log_loader.h"
#include "logfile/log_parser.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A data set whose heading line has `columns` fields (all but the first
// empty), with one row of as many numbers.
std::string WideDataSet(const char* tag, size_t columns)
{
    std::string row = "1";
    for (size_t c = 1; c < columns; ++c)
        row += ",2";
    return std::string("#HEADER\r\n") + tag +
           ",Site,05/03/09,14:20:00\r\nProduct,A100,1\r\nHW,1.00,2.00,SW,3.10,1.02\r\n"
           "#PARAMETER\r\nCH1\r\n#PARAMETER\r\nCOMMON\r\nINTERVAL,10,s\r\nDATE FORMAT,dd/mm/yy,\r\n"
           "#Data\r\nSTART,05/03/09,14:20:00\r\nCH1:FLOW" +
           std::string(columns - 1, ',') + "\r\n" + row + "\r\nSTOP,05/03/09,14:20:00\r\n";
}

struct Load
{
    bool ok = false;
    ChanSetListPtr list;
    std::vector<wxString> messages;
};

Load LoadText(const std::string& text)
{
    Load result;
    LogCapture log;
    result.ok =
        LoadLogStream(std::make_shared<FailingInput>(text, text.size()), "wide", result.list);
    result.messages = log.messages;
    return result;
}

} // namespace

TEST(HostileInput, HeadingWiderThanAnyInstrumentFailsOnlyItsDataSet)
{
    const std::string text =
        WithEndLine(WideDataSet("T01", kMaxDataColumns + 2) + WideDataSet("T02", kMaxDataColumns));
    const Load load = LoadText(text);
    ASSERT_TRUE(load.ok);
    ASSERT_EQ(load.list->size(), 1u);
    EXPECT_EQ(load.list->front().second->header->tagNo, "T02");
    EXPECT_EQ(load.list->front().second->data->columns.size(), kMaxDataColumns);
    ASSERT_GE(load.messages.size(), 1u);
    // The first column past the limit is named: "CH1:FLOW" and a comma
    // before the first empty heading.
    EXPECT_EQ(load.messages[0],
              wxString::Format("parse error line 13 character %zu, too many columns",
                               size_t(10) + kMaxDataColumns - 1));
}
