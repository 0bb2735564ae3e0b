// libFuzzer entry: a log file from bytes, plain and compressed.
#include "fuzz_checks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string failure = CheckLoad(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "load check failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
