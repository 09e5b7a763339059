// The seeds of the sound layout fuzz target are made by the layout writer:
// this test checks that tests/corpus/sound_layout holds what the writer
// makes, and rewrites the files when QM_WRITE_CORPUS is set.
#include <gtest/gtest.h>

#include <cstdint>

#include "support/seed_corpus.h"
#include "support/sound/sound_layout_writer.h"

namespace soundlayoutcorpus {

TEST(SoundLayoutCorpus, SeedsAreWhatTheWriterMakes)
{
    testsupport::SeedFiles seeds;
    seeds.emplace_back("full.bin", testsupport::WriteSoundLayout(testsupport::FullSoundLayoutSpec()));
    seeds.emplace_back("empty.bin", testsupport::WriteSoundLayout(testsupport::SoundLayoutSpec{}));
    testsupport::SoundLayoutSpec odd = testsupport::FullSoundLayoutSpec();
    odd.sectionCount = 11;
    seeds.emplace_back("eleven_sections.bin", testsupport::WriteSoundLayout(odd));
    // Key maps whose indices for key 0 sit at the top of the signed range.
    testsupport::SoundLayoutSpec high = testsupport::FullSoundLayoutSpec();
    high.sourceKeys = {{0, INT32_MAX}};
    high.zoneKeys = {{0, INT32_MAX}};
    high.areaKeys = {{0, INT32_MAX}};
    seeds.emplace_back("key_indices_at_the_top.bin", testsupport::WriteSoundLayout(high));
    testsupport::CheckOrWriteSeedCorpus("sound_layout", seeds);
}

}  // namespace soundlayoutcorpus
