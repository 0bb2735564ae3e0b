#pragma once

// The conversation that copies the instrument's data logger: "#LH" for the
// logger's header (among it the size of the logged data), then "#LD" for the
// logger's contents, a log file ending with its "#END" line. No port and no
// file here: the driver (the download dialog, `dravlog download`) polls the
// port, feeds each poll's bytes in and does what the answer says.

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

/// A byte count for people: "Not available" for 0, else B, kB, MB, GB or TB
/// in units of 1024 with one decimal place.
wxString TransferSizeText(uint64_t bytes);

/// Reads an upper-cased header line as "SIZE , n": each blank of that pattern
/// matches any run of white space (none included), the other characters
/// match exactly, and the number needs at least one digit. What follows the
/// number is ignored.
bool ParseSizeLine(const std::string& line, uint64_t& size);

class DownloadProtocol
{
public:
    enum class Command
    {
        None,
        Header, ///< "#LH"
        Data,   ///< "#LD"
    };

    /// What the driver is to do after a poll.
    enum class Action
    {
        Wait,     ///< nothing; poll again
        Write,    ///< append the poll's bytes, unchanged, to the output
        SendData, ///< send the "#LD" command
        Complete, ///< the logger has been received: close the output
    };

    /// "#LH" or "#LD" followed by CR LF, as it goes on the line.
    static std::string CommandLine(Command command);

    /// The driver has sent `command`: its answer is expected from now on.
    /// The announced size survives, so that the data step can use it.
    void CommandSent(Command command);

    /// One poll of the port with what it brought (possibly nothing).
    Action Poll(const char* bytes, std::size_t count);

    Command LastCommand() const { return m_command; }
    int HeaderLines() const { return m_headerLines; }
    bool EndSeen() const { return m_endSeen; }
    bool EndLineComplete() const { return m_endLineComplete; }
    /// Bytes received in answer to "#LD".
    uint64_t Received() const { return m_received; }
    /// From the header's size line; 0 while unknown.
    uint64_t AnnouncedSize() const { return m_announced; }
    /// " / " and the announced size once the data was asked for with a
    /// known size; empty otherwise.
    const wxString& TotalText() const { return m_totalText; }
    /// "Received ", the received size and the total text.
    wxString StatusText() const;

private:
    Action HeaderStep(const char* bytes, std::size_t count);
    Action DataStep(const char* bytes, std::size_t count);

    Command m_command = Command::None;
    std::string m_detect; ///< upper-cased recent input
    bool m_endSeen = false;
    bool m_endLineComplete = false;
    int m_idlePolls = 0;
    int m_headerLines = 0;
    uint64_t m_received = 0;
    uint64_t m_announced = 0;
    wxString m_totalText;
};
