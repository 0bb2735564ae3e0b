// Small files made to take far more memory or time than their size: rows
// padded to a huge heading, endless different marks, endless broken data
// sets. Their figures are in bench/hostile; here are the bounds that hold them.

#include "logfile/log_loader.h"
#include "logfile/log_reader.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

struct Loaded
{
    bool ok = false;
    ChanSetListPtr list;
    std::vector<wxString> errors;
};

Loaded LoadText(const std::string& text)
{
    Loaded out;
    LogCapture capture;
    out.ok = LoadLogStream(std::make_shared<StringInputStream>(text), "hostile", out.list);
    out.errors = capture.Errors();
    return out;
}

// A data set of one channel, a row a second, with the given heading and rows.
std::string TableSet(const std::string& tag, const std::string& heading,
                     const std::vector<std::string>& rows)
{
    const size_t last = rows.empty() ? 0 : rows.size() - 1;
    char stop[64];
    std::snprintf(stop, sizeof stop, "STOP, 05/03/09, %02zu:%02zu:%02zu\n", last / 3600,
                  last / 60 % 60, last % 60);
    std::string text =
        "#HEADER\n" + tag +
        ", Site, 05/03/09, 00:00:00\nProduct, A100, 1\nHW, 1.00, 2.00, SW, 3.10, 1.02\n"
        "#PARAMETER\nCH1\n#PARAMETER\nCOMMON\nINTERVAL, 1, s\nDATE FORMAT, dd/mm/yy,\n"
        "#Data\nSTART, 05/03/09, 00:00:00\n" +
        heading + "\n";
    for (const std::string& row : rows)
        text += row + "\n";
    return text + stop;
}

std::vector<wxString> TagsOf(const Loaded& loaded)
{
    return loaded.list ? Tags(*loaded.list) : std::vector<wxString>();
}

bool Mentions(const std::vector<wxString>& errors, const char* text)
{
    for (const wxString& e : errors)
        if (e.Contains(text))
            return true;
    return false;
}

TEST(HostileLoad, EmptyCellsAddedToShortRowsAreBoundedPerLoad)
{
    // Under a heading of 1,000 columns an empty row is padded with 999 empty
    // cells: a byte of file for 8 kB of table. The heading is short, so
    // that the bytes read add little to the allowance.
    constexpr size_t kColumns = 1000;
    const std::string heading = "CH1:FLOW" + std::string(kColumns - 1, ',');
    const size_t perRow = kColumns - 1;
    const size_t within = LogReader::kPaddingAllowance / perRow * 6 / 10;
    const size_t beyond = LogReader::kPaddingAllowance / perRow * 2;
    const auto set = [&](const char* tag, size_t rows) {
        return TableSet(tag, heading, std::vector<std::string>(rows));
    };

    const struct
    {
        std::string text;
        std::vector<wxString> tags;
        const char* why;
    } cases[] = {
        {set("A", within) + Tagged("Z"), {"A", "Z"}, "padding within the allowance"},
        {set("A", beyond) + Tagged("Z"), {"Z"}, "too much padding fails its data set only"},
        {set("A", beyond) + set("B", within), {"B"}, "a failed data set's padding is forgotten"},
        {set("A", within) + set("B", within), {"A"}, "a kept data set's padding still counts"},
    };
    for (const auto& c : cases) {
        const Loaded loaded = LoadText(WithEnd(c.text));
        ASSERT_TRUE(loaded.ok) << c.why;
        EXPECT_EQ(TagsOf(loaded), c.tags) << c.why;
        EXPECT_EQ(Mentions(loaded.errors, "too many fields missing from the data rows"),
                  c.tags.size() < 2)
            << c.why;
        for (const auto& pair : *loaded.list) {
            if (pair.second->header->tagNo == "A") {
                EXPECT_EQ(pair.second->data->columns.back().values.size(), within) << c.why;
            }
        }
    }
}

TEST(HostileLoad, DifferentMarkTextsAreBoundedPerLoad)
{
    const auto marks = [](size_t rows) {
        std::vector<std::string> out;
        for (size_t r = 0; r < rows; ++r)
            out.push_back("m" + std::to_string(r));
        return out;
    };
    const size_t within = LogReader::kMarkAllowance * 9 / 10;
    const size_t beyond = LogReader::kMarkAllowance * 3;
    const std::string known = TableSet("K", "CH1:FLOW", {"---", "1.5", "---"});

    const Loaded few = LoadText(WithEnd(TableSet("A", "CH1:FLOW", marks(within)) + known));
    EXPECT_EQ(TagsOf(few), (std::vector<wxString>{"A", "K"}));
    EXPECT_TRUE(few.errors.empty());
    ASSERT_FALSE(few.list->empty());
    EXPECT_EQ(few.list->front().second->data->columns[0].marks[within - 1],
              "m" + std::to_string(within - 1));

    // Marks already known still load after the table is full.
    const Loaded many = LoadText(WithEnd(TableSet("A", "CH1:FLOW", marks(beyond)) + known));
    EXPECT_EQ(TagsOf(many), std::vector<wxString>{"K"});
    EXPECT_TRUE(Mentions(many.errors, "too many different texts in the data rows"));
}

// Data sets broken in every way the header check knows, and some that fail
// further on; `sw` decides whether the file is read strictly.
std::string BrokenAndValid(const char* sw)
{
    const std::string head = "#HEADER\nT9, S, 05/03/09, 14:20:00\n";
    const std::vector<std::string> broken = {
        "#HEADER\n",
        "#HEADER\nT9\n",
        "#HEADER\n\n",
        "#HEADER\nT9, S, 05/03/09, 25:71:00\n",
        "#HEADER, more\n" + head.substr(8) + "Product, A, 1\nHW, 1, 2, SW, 3, 4\n",
        "#HEADER\nT9, S, 05/03/09, 14:20:00, more\nProduct, A, 1\nHW, 1, 2, SW, 3, 4\n",
        head + "#HEADER\n",
        head + "Produkt, A, 1\n",
        head + "Product, A\n",
        head + "Product, A, 1, more\n",
        head + "Product, A, 1\nHW, 1, 2\n",
        head + "Product, A, 1\nHW, 1, 2, XX, 3, 4\n",
        head + "Product, A, 1\nHW, 1, 2, SW, 3\n",
        head + "Product, A, 1\nHW, 1, 2, SW, 3, 4, more\n",
        head + "Product, A, 1\nHW, 1, 2, SW, 3, 4\n",
        head + "Product, A, 1\nHW, 1, 2, SW, 3, 4\nnote\n#Data\n",
        head + "Product, A, 1\nHW, 1, 2, SW, 3, 4\n\n#PARAMETER\nCOMMON\n",
        Replace(Tagged("X1"), "#HEADER\n", "#Data\n"),
        Replace(Tagged("X2"), "#HEADER\n", "junk\n"),
        Replace(Tagged("T9"), "COMMON", "NOMMOC"),
        Replace(Tagged("T9"), "14:20:10", "14:20:40"),
        Replace(Tagged("T9"), "Product, A100, 12345\n", "Product, A100, 12345\nnote\n"),
    };
    // A data set that fails after its header still decides how the file is
    // read (revision 2.10: strictly), which the next header must feel.
    std::string text =
        "#HEADER\nT8, S, 05/03/09, 14:20:00\nProduct, A, 1\nHW, 1, 2, SW, 2.10, 4\n" +
        Replace(Tagged("W"), "#HEADER\n", "#HEADER, more\n");
    for (size_t i = 0; i < broken.size(); ++i)
        text += broken[i] +
                Replace(Tagged("V" + std::to_string(i)), "SW, 3.10", std::string("SW, ") + sw);
    return text;
}

TEST(HostileLoad, MessagesPastTheFirstThousandAreCountedNotListed)
{
    // Whether a data set fails and where the next one starts must not change
    // once the messages are only counted: the listed file gives the reference.
    for (const char* sw : {"3.10", "2.10"}) {
        const std::string body = BrokenAndValid(sw);
        const ParseOutcome reference = ParseText(WithEnd(body));
        ASSERT_GT(reference.errors.size(), 10u);
        std::string prefix;
        for (size_t i = 0; i < kMaxLoadMessages; ++i)
            prefix += "#HEADER\nbroken\n";

        const Loaded loaded = LoadText(WithEnd(prefix + body));
        ASSERT_TRUE(loaded.ok);
        EXPECT_EQ(TagsOf(loaded), Tags(reference.list)) << sw;
        ASSERT_EQ(loaded.errors.size(), kMaxLoadMessages + 2) << sw;
        EXPECT_EQ(loaded.errors[0], "parse error line 2 character 0, time expected");
        EXPECT_EQ(loaded.errors[kMaxLoadMessages],
                  wxString::Format("Further errors not listed: %zu.", reference.errors.size()))
            << sw;
        EXPECT_TRUE(loaded.errors.back().StartsWith("Errors were detected in 'hostile'.")) << sw;

        // A file cut short says so, however many errors came before.
        const Loaded cut = LoadText(prefix + body);
        ASSERT_EQ(cut.errors.size(), kMaxLoadMessages + 3) << sw;
        EXPECT_TRUE(cut.errors[kMaxLoadMessages].StartsWith("Further errors not listed: ")) << sw;
        EXPECT_TRUE(cut.errors[kMaxLoadMessages + 1].StartsWith("file truncated at line ")) << sw;
    }
}

} // namespace
