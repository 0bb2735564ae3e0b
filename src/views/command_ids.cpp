/*
 * Turns command names into the numeric identifiers XRC hands out; topic 3 asks for "cmd_help3".
 */
#include "views/command_ids.h"

#include <wx/string.h>
#include <wx/xrc/xmlres.h>

namespace cmd {

int Id(const char* name)
{
    return wxXmlResource::GetXRCID(name);
}

int HelpTopicId(int topic)
{
    return wxXmlResource::GetXRCID(wxString::Format("cmd_help%d", topic));
}

} // namespace cmd
