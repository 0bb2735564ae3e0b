#pragma once

// File names are bytes to the system and text to the toolkit. UTF-8 covers
// almost every name, but a name may hold any byte but '/' and NUL: one
// copied from an old Latin-1 disk, or cut in the middle of a character.
// Such a name must still reach the system calls as exactly those bytes,
// or the program reads and writes a different file than the one named.

#include <wx/strconv.h>
#include <wx/string.h>

#include <string>
#include <vector>

/// UTF-8 in which every byte that is not part of a valid character becomes
/// a character of the private use area (U+100080 to U+1000FF) and turns
/// back into that byte, so that any byte string survives the round trip.
/// Valid UTF-8 that would spell one of those characters is kept as such
/// bytes too, so that no two names meet in one string.
class FileNameConv : public wxMBConv
{
public:
    size_t ToWChar(wchar_t* dst, size_t dstLen, const char* src,
                   size_t srcLen = wxNO_LEN) const override;
    size_t FromWChar(char* dst, size_t dstLen, const wchar_t* src,
                     size_t srcLen = wxNO_LEN) const override;
    size_t GetMaxCharLen() const override { return 4; }
    wxMBConv* Clone() const override { return new FileNameConv; }
};

/// The one converter of file names, for the whole run.
FileNameConv& FileNameConverter();

/// Makes it the toolkit's converter of file names (wxConvFileName), so that
/// its file functions, dialogs and file history keep names byte for byte.
void UseFileNameConverter();

/// A name as the system gave it.
wxString FileNameFromBytes(const std::string& bytes);

/// The bytes for the system (on Windows, whose calls take UTF-16, the
/// UTF-8 that FileNameWide() turns into it); empty when the name cannot be one (an empty
/// name, a NUL inside it, or a character no name can hold).
std::string FileNameBytes(const wxString& name);

/// The name in the form the wide-character calls of Windows take (UTF-16
/// there); empty when `bytes` cannot be a name.
std::wstring FileNameWide(const std::string& bytes);

/// The command line as the toolkit takes it (wide strings), every argument
/// converted as a file name: the toolkit's own conversion drops an argument
/// that is not valid in the locale's encoding, with a warning. On Windows
/// the arguments come from the wide command line, not from `argv`, whose
/// code page cannot hold every name.
class WideArguments
{
public:
    WideArguments(int argc, char** argv);
    WideArguments(const WideArguments&) = delete;
    WideArguments& operator=(const WideArguments&) = delete;

    /// For wxEntry(), which may take arguments out of the list.
    int& Count() { return m_count; }
    wchar_t** Values() { return m_pointers.data(); }

private:
    std::vector<std::wstring> m_args;
    int m_count;
    std::vector<wchar_t*> m_pointers;
};
