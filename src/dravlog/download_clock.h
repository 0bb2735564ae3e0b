#pragma once

// The time `dravlog download` lives in: the pace of its polls and the
// silence after which it gives up. Tests put a clock of their own in its
// place and move time on themselves, with the instrument in step.

#include <chrono>

class DownloadClock
{
public:
    using Duration = std::chrono::steady_clock::duration;
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~DownloadClock() = default;
    virtual TimePoint Now() = 0;
    /// Returns once `interval` has passed.
    virtual void Wait(Duration interval) = 0;
};

/// The system's steady clock; Wait() sleeps.
DownloadClock& SystemDownloadClock();
