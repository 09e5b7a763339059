// The seeds of the effect model fuzz target are made by the effect data
// writer: this test checks that tests/corpus/effect_model holds what the
// writer makes, and rewrites it when QM_WRITE_CORPUS is set. The input the
// fuzzer found (vertex_buffer_past_the_file: 36 bytes whose vertices would
// fill 50 MiB) lies beside them as it was found.
#include <gtest/gtest.h>

#include "support/effect/effect_data_writer.h"
#include "support/seed_corpus.h"

namespace effectmodelcorpus {

using testsupport::EffectModelMeshSpec;
using testsupport::EffectModelPartSpec;
using testsupport::EffectModelSpec;

TEST(EffectModelCorpus, SeedsAreWhatTheWriterMakes)
{
    testsupport::SeedFiles seeds;
    for (const char* version : {"0000", "0001"}) {
        EffectModelSpec spec;
        spec.version = version;
        spec.meshes.push_back(EffectModelMeshSpec{});
        EffectModelMeshSpec second;
        second.elements.push_back({0, 12, 4, 0, 3, 0});
        second.stride = 16;
        second.indexCount = 6;
        second.indexFormat = 2;
        spec.meshes.push_back(second);
        spec.parts.push_back(EffectModelPartSpec{0, 3, 1, 2, 0, 3});
        spec.parts.push_back(EffectModelPartSpec{1, 3, 0, 0, 3, 3});
        seeds.emplace_back(std::string("two_meshes_") + version, testsupport::BuildEffectModel(spec));
    }
    seeds.emplace_back("empty", testsupport::BuildEffectModel(EffectModelSpec{}));
    testsupport::CheckOrWriteSeedCorpus("effect_model", seeds);
}

}  // namespace effectmodelcorpus
