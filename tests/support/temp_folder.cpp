#include "support/temp_folder.h"

#include <random>
#include <system_error>

#include <gtest/gtest.h>

namespace testsupport {

TempFolder::TempFolder()
{
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 16; ++attempt) {
        const unsigned long long name =
            (static_cast<unsigned long long>(random()) << 32) ^ random();
        std::filesystem::path candidate = base / ("qrvn-test-" + std::to_string(name));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error) && !error) {
            m_path = std::move(candidate);
            return;
        }
    }
    ADD_FAILURE() << "no temporary folder could be created under " << base;
}

TempFolder::~TempFolder()
{
    if (m_path.empty())
        return;
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

}  // namespace testsupport
