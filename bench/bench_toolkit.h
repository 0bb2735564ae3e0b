#pragma once

// The toolkit of a benchmark that draws on a display (run under xvfb-run),
// started and cleaned up like the program's own, with log messages on
// standard error and the figures printed line by line.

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
