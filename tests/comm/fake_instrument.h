#pragma once

#include <chrono>
#include <memory>
#include <string>

/// How the fake instrument departs from a well-behaved download.
enum class InstrumentVariant
{
    Normal,
    NoSizeLine,          ///< the header has no "SIZE" line
    SizeZero,            ///< the header says "SIZE , 0"
    LowerCaseEnd,        ///< the end line goes out as "#end"
    EndSplitAcrossPolls, ///< "\n#E"; once the program has taken it, a pause of 250 ms, then "ND..."
    DataAfterEnd,        ///< more lines follow the end line
    HeaderOverSeveralPolls, ///< header in chunks 150 ms apart (size line third)
    Silence,                ///< never answers
    HangUpInData,           ///< the line goes dead half-way through the data
    Trickle,                ///< the data one byte every 200 ms for 3 s, then the rest at once
    StallInData,            ///< half the data, then silence on a line left open
};

/// Plays the instrument's side of the download on a pseudo-terminal pair:
/// answers "#LH\r\n" with header lines (incl. "HW , 1.2 , 3.4 , SW , 5.6 , 7.8" and "SIZE , <n>"),
/// answers "#LD\r\n" with `logBytes`, then stays silent.
///
/// It runs in one of two ways. On its own thread it lives in real time, for a
/// program that polls on its own timer (the dialog, the tool as a process).
/// Stepped, it acts only inside Step(), in the time the test gives it, for a
/// test that drives the program's polls itself: then what arrives in which
/// poll never depends on the machine's speed.
class FakeInstrument
{
public:
    /// Selects the stepped way of running.
    struct Stepped
    {
    };
    /// The stepped instrument's time goes on by whole polls of the program.
    static constexpr std::chrono::milliseconds kPollInterval{100};
    /// The most a stepped instrument sends in one step: less than the
    /// program takes in one poll, so each step's bytes arrive in one poll.
    static constexpr std::size_t kStepBytes = 1024;

    /// On its own thread. `baud` paces what it sends (bytes x 10 / baud
    /// seconds); 0 sends as fast as the line takes it.
    explicit FakeInstrument(std::string logBytes,
                            InstrumentVariant variant = InstrumentVariant::Normal, int baud = 0);
    FakeInstrument(std::string logBytes, InstrumentVariant variant, Stepped);
    ~FakeInstrument();
    FakeInstrument(const FakeInstrument&) = delete;
    FakeInstrument& operator=(const FakeInstrument&) = delete;

    const std::string& DevicePath() const; ///< the terminal end the program opens
    std::string Received() const;          ///< every byte the program sent so far
    bool Finished() const;                 ///< it has sent everything it will send (or hung up)
    /// It has sent all it means to send for the commands received so far.
    bool Answered() const;

    /// Returns once everything the program wrote before the call is in
    /// Received(). A known point for "the program sent nothing more".
    void Sync();

    /// Stepped only, called between two polls of the program: `elapsed` of
    /// the instrument's time has passed since the last step. Takes in what
    /// the program sent, does what has fallen due, and returns once what it
    /// sent can be read at the program's end.
    void Step(std::chrono::milliseconds elapsed = kPollInterval);

private:
    struct Line;
    std::unique_ptr<Line> m_line;
};
