#include "support/temp_directory.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace testsupport {

TempDirectory::TempDirectory()
{
    std::random_device device;
    std::mt19937_64 generator(device());
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (;;) {
        const std::filesystem::path candidate = base / ("qm_test_" + std::to_string(generator()));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            m_path = candidate.string();
            return;
        }
    }
}

TempDirectory::~TempDirectory()
{
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

std::string TempDirectory::At(std::string_view relative) const
{
    return m_path + "/" + std::string(relative);
}

void TempDirectory::Write(std::string_view relative, const std::vector<uint8_t>& bytes) const
{
    const std::filesystem::path path = At(relative);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void TempDirectory::Write(std::string_view relative, std::string_view text) const
{
    Write(relative, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> TempDirectory::Read(std::string_view relative) const
{
    std::ifstream in(At(relative), std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool TempDirectory::Exists(std::string_view relative) const
{
    std::error_code error;
    return std::filesystem::exists(At(relative), error);
}

bool TempDirectory::IsDirectory(std::string_view relative) const
{
    std::error_code error;
    return std::filesystem::is_directory(At(relative), error);
}

}  // namespace testsupport
