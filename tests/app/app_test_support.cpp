/*
 * Starts wxWidgets once around the whole test run and provides a zip writer and a log target that
 * records messages for later comparison.
 */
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

// Registered during static initialisation, hence before the tests run; GoogleTest takes ownership
// and deletes the object.
[[maybe_unused]] ::testing::Environment* const g_wxEnvironment =
    ::testing::AddGlobalTestEnvironment(new WxEnvironment);

} // namespace

void WriteZip(const wxString& path, const ZipMembers& members)
{
    wxFFileOutputStream file(path);
    // A failed ASSERT leaves just this function, so the calling test carries on with the failure
    // recorded.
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
    // The old target comes back in the destructor, so nested captures must end in reverse order.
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
