#pragma once

// Helpers of the start-up tests: small zip archives and a log target that
// records. The toolkit's base library is initialised once for these tests.

#include "log_capture.h"
#include "temp_dir.h"
#include "zip_writer.h"
