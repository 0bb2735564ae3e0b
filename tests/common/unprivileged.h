#pragma once

// Runs part of a test as an ordinary user. A refused access (a read-only
// folder, an unreadable file) cannot be shown to the super-user, who may read
// and write anything, and the suites run as root in CI.

#include <filesystem>
#include <functional>
#include <vector>

/// Runs `body` in a child process. When this process is the super-user, the
/// child first becomes "nobody" without supplementary groups, and the files
/// and folders in `handOver` are given to that user beforehand (so that their
/// owner's permission bits are the ones that count). Every failure `body`
/// records comes back to the calling test at the same file and line, fatal
/// ones as fatal; a child that cannot drop its privileges, throws or crashes
/// fails the test too.
void RunAsUnprivileged(const std::function<void()>& body,
                       const std::vector<std::filesystem::path>& handOver = {});
