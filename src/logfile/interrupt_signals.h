#pragma once

// The signals that end a command-line job early (Ctrl-C, termination, a
// closed terminal or SSH session), and the removal of a job's unfinished
// temporary files when one of them arrives. POSIX forms in
// interrupt_signals_posix.cpp; on Windows (interrupt_signals_win.cpp) the
// console's events stand for the signals: Ctrl+C and Ctrl+Break for SIGINT,
// a closed console window, logoff and shutdown for SIGTERM.

#include <memory>
#include <string>

/// Lets `handler` take SIGINT, SIGTERM and SIGHUP while it lives, then puts
/// back what had them before; a signal ignored before stays ignored. System
/// calls that wait are interrupted.
class InterruptSignals
{
public:
    explicit InterruptSignals(void (*handler)(int));
    ~InterruptSignals();
    InterruptSignals(const InterruptSignals&) = delete;
    InterruptSignals& operator=(const InterruptSignals&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> m_saved;
};

/// While it lives, one of the interrupting signals removes every temporary
/// file registered below and then ends the process as the signal would have.
/// The desktop program installs none: its temporary files go when a save
/// fails or the program ends normally.
class RemoveTempFilesOnInterrupt
{
public:
    RemoveTempFilesOnInterrupt();

private:
    InterruptSignals m_signals;
};

/// Notes a temporary file for removal on an interrupting signal: the slot to
/// pass to ForgetTempFile, or -1 when none is free (or the path too long),
/// the file then being left as before.
int NoteTempFile(const std::string& path);
void ForgetTempFile(int slot);
