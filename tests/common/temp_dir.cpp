#include "temp_dir.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>

TempDir::TempDir()
{
    // create_directory() tells a new folder from one that was there, so a
    // name another test (or process) took is simply tried again. The
    // names are seeded from the clock and the thread only to make clashes
    // rare; what a test does in the folder does not depend on them.
    static std::atomic<unsigned> counter{0};
    std::seed_seq seed{unsigned(std::chrono::steady_clock::now().time_since_epoch().count()),
                       unsigned(std::hash<std::thread::id>()(std::this_thread::get_id())),
                       counter.fetch_add(1)};
    std::mt19937 names(seed);
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path path = base / ("drav-test-" + std::to_string(names()));
        std::error_code ec;
        if (std::filesystem::create_directory(path, ec)) {
            m_path = path;
            return;
        }
        if (ec)
            throw std::runtime_error("cannot create a temporary folder: " + ec.message());
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir()
{
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
    }
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

wxString TempDir::File(const std::string& relative) const
{
    const std::filesystem::path path = m_path / std::filesystem::u8path(relative);
#ifdef _WIN32
    // The system's names are UTF-16, as wxString holds them; the folders of
    // `relative` are separated as the system separates them.
    return wxString(std::filesystem::path(path).make_preferred().native());
#else
    return wxString::FromUTF8(path.string());
#endif
}

wxString TempDir::MakeDir(const std::string& relative) const
{
    std::filesystem::create_directories(m_path / std::filesystem::u8path(relative));
    return File(relative);
}

wxString TempDir::WriteFile(const std::string& relative, const std::string& content) const
{
    const auto path = m_path / std::filesystem::u8path(relative);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return File(relative);
}

std::vector<std::string> TempDir::Entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path))
        names.push_back(entry.path().filename().u8string());
    std::sort(names.begin(), names.end());
    return names;
}
