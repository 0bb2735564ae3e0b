#pragma once

#include <memory>
#include <string>

/// How the fake instrument departs from a well-behaved download.
enum class InstrumentVariant
{
    Normal,
    NoSizeLine,             ///< the header has no "SIZE" line
    SizeZero,               ///< the header says "SIZE , 0"
    LowerCaseEnd,           ///< the end line goes out as "#end"
    EndSplitAcrossPolls,    ///< "\n#E", a pause of 250 ms, then "ND..."
    DataAfterEnd,           ///< more lines follow the end line
    HeaderOverSeveralPolls, ///< header in chunks 150 ms apart (size line third)
    Silence,                ///< never answers
    HangUpInData,           ///< the line goes dead half-way through the data
};

/// Plays the instrument's side of the download on a pseudo-terminal pair, on its own thread:
/// answers "#LH\r\n" with header lines (incl. "HW , 1.2 , 3.4 , SW , 5.6 , 7.8" and "SIZE , <n>"),
/// answers "#LD\r\n" with `logBytes`, then stays silent.
class FakeInstrument
{
public:
    /// `baud` paces what it sends (bytes x 10 / baud seconds); 0 sends as fast as the line takes it.
    explicit FakeInstrument(std::string logBytes, InstrumentVariant variant = InstrumentVariant::Normal,
                            int baud = 0);
    ~FakeInstrument();
    FakeInstrument(const FakeInstrument&) = delete;
    FakeInstrument& operator=(const FakeInstrument&) = delete;

    const std::string& DevicePath() const; ///< the terminal end the program opens
    std::string Received() const;          ///< every byte the program sent so far
    bool Finished() const;                 ///< it has sent everything it will send (or hung up)

private:
    struct Line;
    std::unique_ptr<Line> m_line;
};
