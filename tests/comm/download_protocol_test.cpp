// The download exchange fed with made-up polls: how the header answer is
// read, when "#LD" goes out, what reaches the file and when it is complete.

#include "comm/core/download_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Action = DownloadProtocol::Action;
using Command = DownloadProtocol::Command;

/// The protocol with the file it would write.
struct Exchange
{
    DownloadProtocol protocol;
    // Grows only on polls answered with Write, so it shows what would reach the disk.
    std::string file;

    // Without an argument this is a quiet poll, one that brought no bytes.
    Action Poll(const std::string& bytes = std::string())
    {
        const Action action = protocol.Poll(bytes.data(), bytes.size());
        if (action == Action::Write)
            file += bytes;
        return action;
    }

    /// Sends "#LH", gives the header answer in the polls given, then polls
    /// quietly until "#LD" is asked for (at most `quietLimit` polls).
    bool ReachData(const std::vector<std::string>& headerPolls, int quietLimit = 10)
    {
        protocol.CommandSent(Command::Header);
        for (const std::string& poll : headerPolls)
            if (Poll(poll) != Action::Wait)
                return false;
        for (int i = 0; i < quietLimit; ++i)
            if (Poll() == Action::SendData) {
                // SendData is only a request; the protocol is told here that "#LD" has gone out,
                // and later bytes count as data.
                protocol.CommandSent(Command::Data);
                return true;
            }
        return false;
    }
};

// Four lines, the number that completes the header answer; the announced 40 bytes can then end a
// download without an end line.
const std::string kHeader = "LOGGER\r\nHW , 1.2 , 3.4 , SW , 5.6 , 7.8\r\nSIZE , 40\r\nOK\r\n";
// Still four lines, but none announces a size, so only an end line can complete the download.
const std::string kNoSizeHeader = "LOGGER\r\nHW , 1.2 , 3.4 , SW , 5.6 , 7.8\r\nFREE , 9\r\nOK\r\n";

TEST(DownloadProtocolTest, CommandsGoOutWithCarriageReturnAndLineFeed)
{
    EXPECT_EQ(DownloadProtocol::CommandLine(Command::Header), "#LH\r\n");
    EXPECT_EQ(DownloadProtocol::CommandLine(Command::Data), "#LD\r\n");
}

TEST(DownloadProtocolTest, SizeLinePattern)
{
    struct Case
    {
        const char* line;
        bool read;
        // 64 bits wide for the row with 4294967296, which is 2 to the power 32 and would become 0
        // in 32 bits.
        uint64_t size;
        const char* why;
    } const cases[] = {
        {"SIZE , 1234", true, 1234, "as the instrument sends it"},
        {"SIZE,1234", true, 1234, "a blank of the pattern also matches no white space"},
        {"SIZE \t ,   1234\r", true, 1234, "runs of white space; the line's carriage return"},
        {"SIZE ,\t\t7 BYTES", true, 7, "text after the number is ignored"},
        {"SIZE , 0", true, 0, "read, but means unknown to the caller"},
        {"SIZE , 4294967296", true, 4294967296ull, "above 32 bits is not cut"},
        {" SIZE , 5", false, 0, "the pattern starts with a letter, not a blank"},
        {"SIZES , 5", false, 0, "other characters must match exactly"},
        {"SIZE ; 5", false, 0, "wrong separator"},
        {"SIZE , ", false, 0, "no number"},
        {"SIZE , -5", false, 0, "a sign is no number of bytes"},
        {"SIZE , X5", false, 0, "garbage before the number"},
        {"SIZE , 99999999999999999999999", false, 0, "too large for any counter"},
        {"", false, 0, "empty line"},
    };
    for (const Case& c : cases) {
        // No row expects 12345, so a parse that reports success without setting the size is
        // caught, also in the row that reads 0.
        uint64_t size = 12345;
        EXPECT_EQ(ParseSizeLine(c.line, size), c.read) << c.line << " (" << c.why << ")";
        if (c.read) {
            EXPECT_EQ(size, c.size) << c.line;
        }
    }
}

TEST(DownloadProtocolTest, HeaderAnswerIsReadInAnyCaseAndThenDataIsAskedFor)
{
    Exchange x;
    x.protocol.CommandSent(Command::Header);
    EXPECT_EQ(x.Poll("logger\r\nhw , 1.2 , 3.4 , sw , 5.6 , 7.8\r\nsize\t,99\r\nok\r\n"),
              Action::Wait);
    EXPECT_EQ(x.protocol.HeaderLines(), 4);
    EXPECT_EQ(x.protocol.AnnouncedSize(), 99u);
    EXPECT_TRUE(x.protocol.TotalText().empty()) << "set only when the data is asked for";

    // Two quiet polls in a row; bytes in between start the count again.
    EXPECT_EQ(x.Poll(), Action::Wait);
    // These bytes come after the fourth line and are dropped, but they end the quiet run: it goes
    // 1, back to 0, then 1 and 2.
    EXPECT_EQ(x.Poll("trailing noise"), Action::Wait);
    EXPECT_EQ(x.Poll(), Action::Wait);
    EXPECT_EQ(x.Poll(), Action::SendData);
    EXPECT_EQ(x.protocol.TotalText(), " / 99 B");
    EXPECT_TRUE(x.file.empty()) << "nothing of the header answer reaches the file";
}

TEST(DownloadProtocolTest, HeaderLinesAfterTheFourthOnlyCountInTheSamePoll)
{
    // In one poll every line is examined, the sixth too.
    Exchange onePoll;
    onePoll.protocol.CommandSent(Command::Header);
    onePoll.Poll("A\nB\nC\nD\nE\nSIZE , 77\n");
    EXPECT_EQ(onePoll.protocol.AnnouncedSize(), 77u);

    // Over several polls, a poll after the one completing the fourth line is
    // discarded, so its size line is not seen.
    Exchange severalPolls;
    // The first poll completes only A, as B still lacks its line feed. The second completes B, C
    // and D, which makes four, so the third comes too late.
    ASSERT_TRUE(severalPolls.ReachData({"A\r\nB\r", "\nC\r\nD\r\n", "SIZE , 77\r\n"}));
    EXPECT_EQ(severalPolls.protocol.AnnouncedSize(), 0u);
    EXPECT_TRUE(severalPolls.protocol.TotalText().empty());
}

TEST(DownloadProtocolTest, FirstSizeLineWinsUnlessItSaysZero)
{
    Exchange x;
    x.protocol.CommandSent(Command::Header);
    // Zero leaves the size unknown, so 12 is taken; from then on a size is known and 13 is
    // ignored.
    x.Poll("SIZE , 0\nSIZE , 12\nSIZE , 13\nX\n");
    EXPECT_EQ(x.protocol.AnnouncedSize(), 12u);
}

TEST(DownloadProtocolTest, FewerThanFourLinesKeepWaitingForever)
{
    Exchange x;
    x.protocol.CommandSent(Command::Header);
    x.Poll("A\nB\nC\nD without its line feed");
    // Two quiet polls would bring SendData after a fourth line; with three lines the quiet polls
    // have no effect.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(x.Poll(), Action::Wait);
    EXPECT_EQ(x.protocol.HeaderLines(), 3);
}

TEST(DownloadProtocolTest, EndLineEndsTheDownloadAtTheNextQuietPoll)
{
    struct Case
    {
        std::vector<std::string> polls;
        const char* why;
    } const cases[] = {
        {{"#HEADER\r\nX\r\n#END,12,", "0000abcd\r\n"}, "end line in two parts"},
        {{"#HEADER\r\nX\r\n#E", "ND,12,0000abcd\r\n"},
         "marker split: line feed, # and E, then N, D"},
        {{"#HEADER\r\nX\r\n", "#", "E", "N", "D", ",1\r\n"}, "marker in single bytes"},
        {{"#HEADER\r\nX\r\n#EN", "D,1\r\n"}, "all but the last letter in the first poll"},
        {{"#header\r\nx\r\n#end,12,0000abcd\r\n"}, "lower case; the file keeps it"},
        {{"#HEADER\r\n#END,1,2\r\n", "#HEADER\r\nMORE\r\n"}, "data after the end line is kept"},
    };
    for (const Case& c : cases) {
        Exchange x;
        // The header announces no size, so completion below can only come from the end line.
        ASSERT_TRUE(x.ReachData({kNoSizeHeader}));
        std::string expected;
        for (const std::string& poll : c.polls) {
            // The poll that finishes the end line is still written. Complete waits for a quiet
            // poll, which is how the last row gets its second block into the file.
            EXPECT_EQ(x.Poll(poll), Action::Write) << c.why;
            expected += poll;
        }
        EXPECT_TRUE(x.protocol.EndSeen()) << c.why;
        EXPECT_EQ(x.Poll(), Action::Complete) << c.why;
        EXPECT_EQ(x.file, expected) << c.why;
        EXPECT_EQ(x.protocol.Received(), expected.size()) << c.why;
    }
}

TEST(DownloadProtocolTest, EndMarkerWithoutItsLineFeedKeepsWaiting)
{
    Exchange x;
    ASSERT_TRUE(x.ReachData({kNoSizeHeader}));
    // "#END" alone sets EndSeen, but completion also needs the line feed that ends its line; the
    // carriage return further down is not enough.
    x.Poll("#HEADER\r\n#END,12,0000abcd");
    EXPECT_TRUE(x.protocol.EndSeen());
    EXPECT_EQ(x.Poll(), Action::Wait);
    x.Poll("\r");
    EXPECT_EQ(x.Poll(), Action::Wait);
    x.Poll("\n");
    EXPECT_EQ(x.Poll(), Action::Complete);
}

TEST(DownloadProtocolTest, MarkerMustFollowALineFeed)
{
    Exchange x;
    ASSERT_TRUE(x.ReachData({kNoSizeHeader}));
    // The marker stands behind VALUE, not a line feed. Its own line is finished, so its position
    // alone keeps the download waiting.
    x.Poll("#HEADER\r\nVALUE#END\r\n");
    EXPECT_FALSE(x.protocol.EndSeen());
    EXPECT_EQ(x.Poll(), Action::Wait);
}

TEST(DownloadProtocolTest, AnnouncedSizeEndsTheDownloadWithoutEndLine)
{
    Exchange x;
    ASSERT_TRUE(x.ReachData({kHeader})); // SIZE , 40
    x.Poll(std::string(39, 'x'));
    EXPECT_EQ(x.Poll(), Action::Wait) << "one byte short";
    x.Poll("y");
    EXPECT_EQ(x.protocol.StatusText(), "Received 40 B / 40 B");
    // All 40 bytes were in after the last poll, yet the download ends only at this quiet one.
    EXPECT_EQ(x.Poll(), Action::Complete);
    EXPECT_EQ(x.file, std::string(39, 'x') + "y");
}

TEST(DownloadProtocolTest, NoSizeAndNoEndKeepsWaiting)
{
    // Both headers leave the size unknown, one without a size line and one with a size of 0.
    for (const std::string& header : {kNoSizeHeader, std::string("A\nB\nSIZE , 0\nD\n")}) {
        Exchange x;
        ASSERT_TRUE(x.ReachData({header}));
        EXPECT_TRUE(x.protocol.TotalText().empty());
        EXPECT_EQ(x.Poll(std::string(5000, 'x')), Action::Write);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(x.Poll(), Action::Wait);
        // 5000 / 1024 is 4.88, shown as 4.9; no total follows because none is known.
        EXPECT_EQ(x.protocol.StatusText(), "Received 4.9 kB");
    }
}

TEST(DownloadProtocolTest, SizesForPeople)
{
    // Units change at each factor of 1024, with one decimal from kB on: 1536 / 1024 gives 1.5 kB.
    // Zero stands for an unknown size and gets words in place of a number.
    struct Case
    {
        uint64_t bytes;
        const char* text;
    } const cases[] = {
        {0, "Not available"}, {1, "1 B"},          {1023, "1023 B"},       {1024, "1.0 kB"},
        {1536, "1.5 kB"},     {1048576, "1.0 MB"}, {5ull << 30, "5.0 GB"}, {3ull << 40, "3.0 TB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TransferSizeText(c.bytes), c.text) << c.bytes;
}

} // namespace
