/*
 * Checks that sharing texts and records between the data sets of one file saves memory without
 * changing what any of them says. Load parses a text built from variants of an example, and
 * Describe turns each channel set into a string covering its records and column headings. One test
 * compares these strings with those of the same variant loaded alone, another compares record
 * pointers to see what is held once, and the last calls SameRecord on records built by hand.
 */
#include "test_support.h"

#include "logfile/log_loader.h"
#include "logfile/record_sharing.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Joins the text as read, the fixed flag and the shown form, so two values that differ in just one
// of these give different strings.
std::string Show(const FieldValue& v)
{
    return "<" + Utf8(v.Text()) + (v.Fixed() ? "|f" : "") + "|" + Utf8(v.Display(true, true)) + ">";
}

std::string Show(const ParamEntry& e)
{
    return Show(e.name) + Show(e.value) + Show(e.unit) + "=" + Utf8(e.DisplayText());
}

// Each line is closed by a semicolon, so no lines, \"[]\", differs from one empty line, \"[;]\".
std::string Show(const wxArrayString& lines)
{
    std::string out = "[";
    for (const wxString& line : lines)
        out += Utf8(line) + ";";
    return out + "]";
}

/// Every text a channel set holds, as read and as shown.
std::string Describe(const ChanSet& set)
{
    // Follows the header, param, common and data pointers unchecked, so a set must have all four.
    // Measured values are left out; of the table only headings, units and channels are described.
    std::ostringstream out;
    const HeaderRec& h = *set.header;
    out << Utf8(h.tagNo) << "|" << Utf8(h.identifier) << "|" << Utf8(h.model) << "|"
        << Utf8(h.serial) << "|" << Utf8(h.dateTime.FormatISOCombined()) << Show(h.hwRev1)
        << Show(h.hwRev2) << Show(h.swRev1) << Show(h.swRev2) << Show(h.extraLines) << "\n";
    const ParameterRec& p = *set.param;
    out << Show(p.channel) << Utf8(p.sensorType) << "|" << Utf8(p.sensorSerial)
        << Show(p.outsideDiameter) << Show(p.wallThickness) << Show(p.fluid) << Show(p.units)
        << Show(p.extraLines) << "\n";
    for (const ParamEntry& e : p.entries)
        out << Show(e) << "\n";
    const CommonRec& c = *set.common;
    out << Utf8(c.dateFormat) << Show(c.interval) << Show(c.extraLines) << "\n";
    for (const ParamEntry& e : c.entries)
        out << Show(e) << "\n";
    for (const DataColumn& column : set.data->columns)
        out << Utf8(column.heading) << "|" << Utf8(column.headingText) << Show(column.unit)
            << Show(column.channel) << "\n";
    return out.str();
}

ChanSetList Load(const std::string& counted)
{
    LogCapture capture;
    ChanSetListPtr list;
    EXPECT_TRUE(LoadLogStream(std::make_shared<StringInputStream>(WithEnd(counted)), "t", list));
    // The message is built only when the expectation fails, that is when there is at least one
    // error, so front() has something to return.
    EXPECT_TRUE(capture.Errors().empty()) << Utf8(capture.Errors().front());
    return list ? *list : ChanSetList();
}

// Variants of the example whose texts differ from it, or from each other,
// in the ways that could fool a comparison of raw bytes.
const std::vector<std::pair<const char*, std::string>>& Variants()
{
    // Built on the first call and kept, so the returned reference stays valid. The literals are
    // split after \\x9f because a hex escape takes in every hex digit that follows and would
    // swallow the \"e\".
    static const std::vector<std::pair<const char*, std::string>> variants = {
        {"example", kExample},
        {"other tag", Tagged("T02")},
        {"utf-8 identifier", Replace(kExample, "Site 7",
                                     "Stra\xc3\x9f"
                                     "e")},
        // The same bytes on a line that is not UTF-8 read as Windows-1252.
        {"cp1252 identifier", Replace(Replace(kExample, "Site 7",
                                              "Stra\xc3\x9f"
                                              "e"),
                                      "T01", "T\xe9")},
        {"empty identifier", Replace(kExample, "T01, Site 7,", "T01, ,")},
        // A revision text that is a parameter value elsewhere: shown with
        // its decimals kept, not as significant digits.
        {"revision as value", Replace(kExample, "HW, 1.00, 2.00", "HW, 114.3, 6.02")},
        {"other diameter", Replace(kExample, "114.3", "114.30")},
        {"extra line", Replace(kExample, "UNITS, m3/h,\n", "UNITS, m3/h,\nnote, x\n")},
        {"lower-case unit", Replace(kExample, "CH1:FLOW[m3/h]", "CH1:FLOW[M3/h]")},
        {"channel name", Replace(kExample, "\nCH1\n", "\nChannel 1\n")},
        {"two channels", kTwoChannels},
        {"interval", Replace(kExample, "INTERVAL, 10, s", "INTERVAL, 10.0, s")},
    };
    return variants;
}

} // namespace

// Each data set of a file reads as it would alone, however its texts and
// records were shared with those before it.
TEST(RecordSharingTest, DataSetsReadAsTheyWouldAlone)
{
    const auto& variants = Variants();
    // Every variant after every other one, and after itself.
    std::string counted;
    // Says which variant stands at each place in the text. With 12 variants there are 144 pairs,
    // hence 288 entries, and each variant occurs 24 times.
    std::vector<size_t> order;
    for (size_t a = 0; a < variants.size(); ++a)
        for (size_t b = 0; b < variants.size(); ++b) {
            counted += variants[a].second + variants[b].second;
            order.push_back(a);
            order.push_back(b);
        }
    const ChanSetList all = Load(counted);

    std::vector<std::vector<std::string>> alone;
    // A separate load for each variant, so nothing from another variant can be shared into the
    // expected strings. A variant may give several channel sets, hence a list for each.
    for (const auto& variant : variants) {
        std::vector<std::string> sets;
        for (const ChanSetPair& pair : Load(variant.second))
            sets.push_back(Describe(*pair.second));
        alone.push_back(sets);
    }

    // Counts channel sets while k counts data sets; the two drift apart once a variant has more
    // than one channel. The final check that `at` reached the end catches surplus sets.
    size_t at = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        const auto& expected = alone[order[k]];
        for (size_t c = 0; c < expected.size(); ++c, ++at) {
            ASSERT_LT(at, all.size());
            EXPECT_EQ(Describe(*all[at].second), expected[c])
                << variants[order[k]].first << " as data set " << k + 1;
        }
    }
    EXPECT_EQ(at, all.size());
}

// What repeats is held once; what differs is not shared.
TEST(RecordSharingTest, RepeatedRecordsAreHeldOnce)
{
    const ChanSetList list =
        Load(kExample + Tagged("T02") + Tagged("T02") + Replace(kExample, "114.3", "60.3"));
    ASSERT_EQ(list.size(), 4u);
    const ChanSet& a = *list[0].second;
    const ChanSet& b = *list[1].second;
    const ChanSet& c = *list[2].second;
    const ChanSet& d = *list[3].second;
    // Comparing these members compares pointers, so equality here means one object in memory, not
    // just equal contents.
    EXPECT_EQ(a.param, b.param);
    EXPECT_EQ(a.common, b.common);
    EXPECT_NE(a.header, b.header) << "the tag numbers differ";
    // The headers are separate objects because of the tag, yet the texts inside them that repeat
    // are still shared.
    EXPECT_TRUE(a.header->model.SameAs(b.header->model));
    EXPECT_TRUE(a.header->swRev1.SameAs(b.header->swRev1));
    EXPECT_EQ(b.header, c.header);
    EXPECT_NE(a.data, b.data) << "every data set has its own table";
    EXPECT_TRUE(a.data->columns[0].heading.SameAs(b.data->columns[0].heading));
    EXPECT_TRUE(a.data->columns[1].unit.SameAs(b.data->columns[1].unit));
    // Only the diameter changed, so the parameter record is new while the common record goes on
    // being shared.
    EXPECT_NE(c.param, d.param);
    EXPECT_EQ(Utf8(d.param->outsideDiameter.DisplayText()), "60.3 mm");
    // The first set must keep its own diameter after a later one brought another.
    EXPECT_EQ(Utf8(a.param->outsideDiameter.DisplayText()), "114.3 mm");
    EXPECT_EQ(c.common, d.common);
}

TEST(RecordSharingTest, RecordsCompareByTheirTexts)
{
    ParameterRec a;
    a.channel = FieldValue("CH1");
    a.fluid = ParamEntry(FieldValue("FLUID"), FieldValue("Water"), FieldValue());
    ParameterRec b = a;
    EXPECT_TRUE(SameRecord(a, b));
    b.fluid = ParamEntry(FieldValue("FLUID"), FieldValue("Water"), FieldValue());
    EXPECT_TRUE(SameRecord(a, b)) << "equal texts in other objects";
    // The text stays \"Water\"; only the fixed flag differs, and that alone must keep the records
    // apart.
    b.fluid.value = FieldValue("Water", true);
    EXPECT_FALSE(SameRecord(a, b)) << "shown another way";
    // Starts again from an equal copy, so the extra line is the single difference.
    b = a;
    b.extraLines.Add("x");
    EXPECT_FALSE(SameRecord(a, b));

    HeaderRec h;
    HeaderRec i = h;
    EXPECT_TRUE(SameRecord(h, i));
    i.dateTime = wxDateTime(5, wxDateTime::Mar, 2009, 14, 20, 0);
    EXPECT_FALSE(SameRecord(h, i)) << "an unread time against a read one";
    h.dateTime = i.dateTime;
    EXPECT_TRUE(SameRecord(h, i));
    i.serial = "12345";
    EXPECT_FALSE(SameRecord(h, i));

    CommonRec c;
    CommonRec d = c;
    d.dateFormat = "%d/%m/%y";
    EXPECT_FALSE(SameRecord(c, d));
}
