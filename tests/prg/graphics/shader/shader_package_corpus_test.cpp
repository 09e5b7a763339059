// The seeds of the shader package fuzz target are made by the package
// writer here: this test checks that the files in tests/corpus/shader_package
// are what the writer makes, and rewrites them when QM_WRITE_CORPUS is set.
#include <gtest/gtest.h>

#include "support/seed_corpus.h"
#include "support/shader/shader_package_writer.h"

namespace shaderpackagecorpus {

TEST(ShaderPackageCorpus, SeedsAreWhatTheWriterMakes)
{
    const std::vector<uint8_t> a = {'G', '2', 'S', '_', 1, 2, 3, 4};
    const std::vector<uint8_t> b(40, 7);
    testsupport::SeedFiles seeds;
    seeds.emplace_back("three_files", testsupport::WriteShaderPackage({{a, {}, b}}));
    seeds.emplace_back("no_offset_table", testsupport::WriteShaderPackage({{a, b}, -1, false, true}));
    seeds.emplace_back("large_count", testsupport::WriteShaderPackage({{a}, 1000}));
    testsupport::CheckOrWriteSeedCorpus("shader_package", seeds);
}

}  // namespace shaderpackagecorpus
