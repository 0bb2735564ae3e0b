#pragma once

// The properties the fuzz targets hold the log-file layer to. They are shared
// by the libFuzzer programs and by the test that replays the seed corpus and
// every past finding in the normal builds.

#include <cstddef>
#include <cstdint>
#include <string>

/// Initialises the toolkit, the time zone and a scratch folder, once per process.
void FuzzSetUp();

/// Loads the bytes as a log file, the way the program opens one. Unless they
/// are gzip data already, a gzip copy of them must load to the same data
/// sets with the same messages. Returns what went wrong, empty when all held.
std::string CheckLoad(const uint8_t* data, size_t size);

/// Loads the bytes, saves what loaded (compressed when the input's length is
/// odd), and loads the saved file: it must open without any message, so its
/// end line validates, and hold the same data sets, measured values rounded
/// to six significant digits, less what a strictly read file cannot hold
/// (IsReadStrictly). The save may leave out a data set only when a line of it
/// (its tag number, a channel name, its heading) is an end line, which no
/// saved file can hold. Returns what went wrong,
/// empty when all held.
std::string CheckRoundTrip(const uint8_t* data, size_t size);

/// What a user sees on opening the bytes as a log file: whether it opened,
/// each message (the file's name shown as FILE, white space folded to single
/// blanks), and each data set with its number, tag, channels, columns and rows.
std::string DescribeOutcome(const uint8_t* data, size_t size);
