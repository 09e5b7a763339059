// The seeds of the sound resource fuzz target: one file for each reader,
// the first byte choosing it.
#include <gtest/gtest.h>

#include "support/sound/audio_writer.h"
#include "support/byte_writer.h"
#include "support/seed_corpus.h"

namespace {

std::vector<uint8_t> SoundResourceCorpusSeed(uint8_t reader, const char* magic, uint32_t total, uint32_t header)
{
    testsupport::ByteWriter w;
    w.U8(reader).Chars(magic).Chars("0000").U32(total);
    if (header != 0)
        w.U32(header).U32(1).U32(0);
    while (w.Size() < total + 1)
        w.U8(static_cast<uint8_t>(w.Size() * 7));
    return w.Take();
}

// A one-cue bank as its header file and data file in a row, for the voice
// pool's bank slot.
std::vector<uint8_t> BankSeed()
{
    testsupport::BankSpec spec;
    testsupport::BankCueSpec cue;
    cue.elements = {testsupport::PcmElement(16, 100)};
    spec.cues = {cue};
    const testsupport::BuiltBank bank = testsupport::BuildWaveBank(spec);
    std::vector<uint8_t> seed = {4};
    const std::vector<uint8_t> header = testsupport::WaveBankFile("_HBW", bank.header);
    const std::vector<uint8_t> data = testsupport::WaveBankFile("_DBW", bank.data);
    seed.insert(seed.end(), header.begin(), header.end());
    seed.insert(seed.end(), data.begin(), data.end());
    return seed;
}

TEST(SoundResourceCorpus, SeedsAreWhatTheWritersMake)
{
    testsupport::CheckOrWriteSeedCorpus(
        "sound_resource", {
                              {"wave_bank_header", SoundResourceCorpusSeed(0, "_HBW", 44, 0)},
                              {"wave_bank_data", SoundResourceCorpusSeed(1, "_DBW", 13, 0)},
                              {"container_whole", SoundResourceCorpusSeed(2, "_L1G", 64, 28)},
                              {"container_header", SoundResourceCorpusSeed(3, "_L1G", 64, 28)},
                              {"voice_pool_bank", BankSeed()},
                          });
}

}  // namespace
