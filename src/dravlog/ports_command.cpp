#include "dravlog/commands.h"

#include "comm/core/serial_config.h"
#include "logfile/text_codec.h"

#include <cstdio>

int RunPorts()
{
    SerialConfig config;
    for (const wxString& display : config.PortList()) {
        // The display name is the key the configuration knows the port by.
        config.SelectByDisplayName(display);
        const std::string line = ToUtf8(display + "\t" + config.Port() + "\n");
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    std::fflush(stdout);
    return 0;
}
