#pragma once

// The toolkit of a benchmark that draws on a display (run under xvfb-run),
// started and cleaned up like the program's own, with log messages on
// standard error and the figures printed line by line.

#include <chrono>

using Clock = std::chrono::steady_clock;

/// Milliseconds of a duration.
inline double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

/// The resident memory of this process in KiB, or -1 when the system does not say.
long RssKiB();

class BenchToolkit
{
public:
    /// Starts the toolkit; says why on standard error when it cannot.
    explicit BenchToolkit(char* argv0);
    ~BenchToolkit();
    BenchToolkit(const BenchToolkit&) = delete;
    BenchToolkit& operator=(const BenchToolkit&) = delete;

    bool Ready() const { return m_ready; }

private:
    bool m_ready = false;
};
