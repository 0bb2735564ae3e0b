#include "app_test_support.h"

#include <gtest/gtest.h>

#include <wx/init.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <fstream>
#include <random>

namespace {

// The toolkit's base library is initialised once for all tests; this also
// creates a console application object, as the command-line tool has.
class WxEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { m_init = std::make_unique<wxInitializer>(); }
    void TearDown() override { m_init.reset(); }

private:
    std::unique_ptr<wxInitializer> m_init;
};

[[maybe_unused]] ::testing::Environment* const g_wxEnvironment =
    ::testing::AddGlobalTestEnvironment(new WxEnvironment);

} // namespace

TempDir::TempDir()
{
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        m_path = base / ("drav_app_test_" + std::to_string(rd()));
        if (std::filesystem::create_directory(m_path))
            break;
    }
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

wxString TempDir::Sub(const std::string& relative) const
{
    return wxString::FromUTF8((m_path / relative).string());
}

wxString TempDir::MakeDir(const std::string& relative) const
{
    std::filesystem::create_directories(m_path / relative);
    return Sub(relative);
}

wxString TempDir::WriteFile(const std::string& relative, const std::string& content) const
{
    const auto path = m_path / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return Sub(relative);
}

void WriteZip(const wxString& path, const ZipMembers& members)
{
    wxFFileOutputStream file(path);
    ASSERT_TRUE(file.IsOk());
    wxZipOutputStream zip(file);
    for (const auto& [name, content] : members) {
        ASSERT_TRUE(zip.PutNextEntry(wxString::FromUTF8(name)));
        zip.Write(content.data(), content.size());
    }
    ASSERT_TRUE(zip.Close());
}

LogCapture::LogCapture()
{
    m_previous = wxLog::SetActiveTarget(this);
}

LogCapture::~LogCapture()
{
    wxLog::SetActiveTarget(m_previous);
}

void LogCapture::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&)
{
    messages.push_back(msg);
    levels.push_back(level);
}
