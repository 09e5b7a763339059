// The seeds of the effect fuzz targets are made by the effect data writer:
// this test checks that tests/corpus/effect_file and effect_instance hold
// what the writer makes, and rewrites them when QM_WRITE_CORPUS is set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/effect/effect_data_writer.h"
#include "support/seed_corpus.h"

namespace effectcorpus {

using testsupport::EffectFileSpec;
using testsupport::EffectInstanceSpec;
using testsupport::EffectObjectSpec;

EffectInstanceSpec Instance(int objects, float duration)
{
    EffectInstanceSpec instance;
    instance.timing.duration = duration;
    instance.timing.startDelay = 0.25f;
    for (int i = 0; i < objects; ++i) {
        EffectObjectSpec object;
        object.tag = static_cast<uint32_t>(i + 1);
        object.payload.assign(static_cast<size_t>(i * 3), static_cast<uint8_t>(i));
        instance.objects.push_back(object);
    }
    return instance;
}

testsupport::SeedFiles FileSeeds()
{
    testsupport::SeedFiles seeds;
    EffectFileSpec headerOnly;
    headerOnly.instances.push_back(Instance(0, -1.0f));
    std::vector<uint8_t> bytes = testsupport::BuildEffectFile(headerOnly);
    seeds.emplace_back("one_empty_instance", bytes);

    EffectFileSpec two;
    two.instances = {Instance(2, 1.5f), Instance(1, -1.0f)};
    seeds.emplace_back("two_instances", testsupport::BuildEffectFile(two));

    EffectFileSpec trailer = two;
    trailer.flags = 0x20;
    trailer.trailer = true;
    seeds.emplace_back("with_trailer", testsupport::BuildEffectFile(trailer));

    EffectFileSpec otherKind;
    otherKind.instances.push_back(Instance(2, 0.0f));
    otherKind.instances[0].objects[1].kind = 2;
    otherKind.instances[0].objects[1].writeData = false;
    seeds.emplace_back("object_of_kind_2", testsupport::BuildEffectFile(otherKind));
    return seeds;
}

testsupport::SeedFiles InstanceSeeds()
{
    testsupport::SeedFiles seeds;
    seeds.emplace_back("no_objects", testsupport::BuildEffectInstance(Instance(0, -1.0f)));
    seeds.emplace_back("three_objects", testsupport::BuildEffectInstance(Instance(3, 2.0f)));
    EffectInstanceSpec overCount = Instance(1, -1.0f);
    overCount.countOverride = 4;
    seeds.emplace_back("count_past_the_records", testsupport::BuildEffectInstance(overCount));
    return seeds;
}

TEST(EffectCorpus, SeedsAreWhatTheWriterMakes)
{
    testsupport::CheckOrWriteSeedCorpus("effect_file", FileSeeds());
    testsupport::CheckOrWriteSeedCorpus("effect_instance", InstanceSeeds());
}

}  // namespace effectcorpus
