// The seeds of the emitter set fuzz target: object records of kind 1 whose
// blocks the effect data writer makes.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "support/byte_writer.h"
#include "support/effect/effect_data_writer.h"
#include "support/effect/emitter_set_fixture.h"
#include "support/seed_corpus.h"

namespace emittersetcorpus {

std::vector<uint8_t> SetObjectRecord(std::vector<uint8_t> block)
{
    testsupport::EffectObjectSpec object;
    object.block = std::move(block);
    testsupport::ByteWriter out;
    testsupport::WriteEffectObject(out, object);
    return out.Take();
}

testsupport::SeedFiles EmitterSetSeeds()
{
    testsupport::SeedFiles seeds;
    // A generator bursting through a spawner into a type-0 emitter.
    seeds.emplace_back("one_of_each", SetObjectRecord(testsupport::BuildOneOfEachEmitterSetBlock()));
    // Generators alone, with two empty force-field entries.
    testsupport::EmitterSetBlockSpec generators;
    for (int i = 0; i < 3; ++i) {
        testsupport::GeneratorSpec g;
        g.rate = static_cast<float>(i + 1);
        generators.generators.push_back(testsupport::BuildGeneratorRecord(g));
    }
    generators.forceFields = 2;
    seeds.emplace_back("three_generators", SetObjectRecord(testsupport::BuildEmitterSetBlock(generators)));
    return seeds;
}

TEST(EmitterSetCorpus, SeedsAreWhatTheWriterMakes)
{
    testsupport::CheckOrWriteSeedCorpus("emitter_set", EmitterSetSeeds());
}

}  // namespace emittersetcorpus
