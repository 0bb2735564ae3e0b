// Linked into the suites that run without a display (not the GUI tests,
// which start the whole toolkit themselves).
#include <gtest/gtest.h>

#include <wx/init.h>

#include <memory>

namespace {

// The toolkit's base library is initialised once for all tests, with a
// console application object as the command-line tool has.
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
