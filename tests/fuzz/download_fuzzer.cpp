// libFuzzer entry: the download exchange fed with arbitrary polls.
#include "download_checks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string failure = CheckDownload(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "download check failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
