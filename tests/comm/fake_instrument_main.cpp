// The fake instrument as a program of its own, for a download by another
// process (a Windows build run through a compatibility layer that maps a
// COM port to the pseudo-terminal):
//
//   fake_instrument LOG-FILE [normal|hang-up]
//
// prints the terminal to open on its first line, serves one download of the
// file's bytes and keeps the line open until it is told to stop (SIGTERM or
// SIGINT), so that the program can take the last bytes and close its end
// first. In "hang-up" mode the line goes dead half-way through the data and
// the program ends once it has. The exit status says whether the instrument
// sent everything it meant to; what it received goes to standard error.

#include "fake_instrument.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include <poll.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_stop = 0;

extern "C" void OnStop(int)
{
    g_stop = 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 2 ? argv[2] : "normal";
    if (argc < 2 || argc > 3 || (mode != "normal" && mode != "hang-up")) {
        std::cerr << "usage: fake_instrument LOG-FILE [normal|hang-up]\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "fake_instrument: cannot read " << argv[1] << "\n";
        return 2;
    }
    const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    struct sigaction action
    {
    };
    action.sa_handler = OnStop; // no SA_RESTART: the wait below wakes up
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    const bool hangUp = mode == "hang-up";
    FakeInstrument instrument(log,
                              hangUp ? InstrumentVariant::HangUpInData : InstrumentVariant::Normal);
    std::cout << instrument.DevicePath() << std::endl;

    // A program that never comes must not leave this one behind for good.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while (!g_stop && !(hangUp && instrument.Finished()) &&
           std::chrono::steady_clock::now() < deadline)
        ::poll(nullptr, 0, 100);
    const std::string received = instrument.Received();
    std::cerr << "fake_instrument: received '";
    for (const char c : received)
        std::cerr << (c == '\r'   ? std::string("\\r")
                      : c == '\n' ? std::string("\\n")
                                  : std::string(1, c));
    std::cerr << "'" << (instrument.Finished() ? ", finished" : ", not finished") << "\n";
    return instrument.Finished() ? 0 : 1;
}
