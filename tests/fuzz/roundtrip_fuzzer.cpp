// libFuzzer entry: load, save, load the saved file again.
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
    const std::string failure = CheckRoundTrip(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "round-trip check failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
