#include "seed_corpus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace testsupport {

void CheckOrWriteSeedCorpus(const char* name, const SeedFiles& seeds)
{
    // The folder comes from the source tree the build was configured from,
    // never from the working directory, so a write cannot land elsewhere.
    const std::filesystem::path folder = std::filesystem::path(QM_SOURCE_DIR) / "tests" / "corpus" / name;
    const bool write = std::getenv("QM_WRITE_CORPUS") != nullptr;
    if (write)
        std::filesystem::create_directories(folder);
    for (const auto& seed : seeds) {
        const std::filesystem::path path = folder / seed.first;
        if (write) {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(seed.second.data()), static_cast<std::streamsize>(seed.second.size()));
            EXPECT_TRUE(out.good()) << path;
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in.good()) << path;
        const std::vector<uint8_t> stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(stored, seed.second) << seed.first;
    }
}

}  // namespace testsupport
