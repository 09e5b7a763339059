#include "qmsl/voicepool/wave_bank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "qmsl/engine/engine_types.h"
#include "support/sound/audio_writer.h"
#include "support/byte_writer.h"

namespace qmsl {
namespace {

using testsupport::BankCueSpec;
using testsupport::BankSpec;
using testsupport::BuildWaveBank;
using testsupport::BuiltBank;
using testsupport::PcmElement;

QmslBankRecord Record(const BuiltBank& bank)
{
    QmslBankRecord record;
    record.header = bank.header.data();
    record.headerSize = static_cast<uint32_t>(bank.header.size());
    record.data = bank.data.data();
    record.dataSize = static_cast<uint32_t>(bank.data.size());
    return record;
}

BankSpec TwoCueBank()
{
    BankSpec spec;
    spec.nameTable = true;
    BankCueSpec first;
    first.name = "door_open";
    first.elements = {PcmElement(64, 100), PcmElement(32, 200)};
    BankCueSpec second;
    second.name = "step";
    second.elements = {PcmElement(16, 300)};
    spec.cues = {first, second};
    return spec;
}

TEST(WaveBank, ElementsArePackedOrStrided)
{
    BankSpec spec;
    BankCueSpec packed;
    packed.elements = {PcmElement(8, 1), PcmElement(8, 2), PcmElement(8, 3)};
    BankCueSpec strided = packed;
    strided.stride = 80;
    strided.tableOffset = 52;
    spec.cues = {packed, strided};
    const BuiltBank bank = BuildWaveBank(spec);
    ASSERT_EQ(CheckWaveBank(Record(bank)), kQmslOk);
    const uint8_t* cue0 = BankCue(bank.header.data(), 0);
    const uint8_t* cue1 = BankCue(bank.header.data(), 1);
    EXPECT_EQ(CueElement(cue0, 2), cue0 + 44 + 144);
    EXPECT_EQ(CueElement(cue1, 2), cue1 + 52 + 160);
    // The third element's sample data is where its record says.
    const uint8_t* element = CueElement(cue1, 2);
    int16_t sample;
    std::memcpy(&sample, bank.data.data() + ReadU32(element + 16), 2);
    EXPECT_EQ(sample, 3);
}

TEST(WaveBank, NamesAreTruncatedAbsentAboveTheNamedRangeAndEmptyWithoutTable)
{
    BankSpec spec = TwoCueBank();
    spec.cues[1].name = std::string(300, 'x');
    BuiltBank bank = BuildWaveBank(spec);
    QmslBankRecord record = Record(bank);
    ASSERT_EQ(CheckWaveBank(record), kQmslOk);
    char name[kCueNameMaxChars + 1];
    EXPECT_TRUE(CueName(record, 0, name));
    EXPECT_STREQ(name, "door_open");
    EXPECT_TRUE(CueName(record, 1, name));
    EXPECT_EQ(std::string(name), std::string(255, 'x'));

    spec.nameMagic = "XXXX";
    bank = BuildWaveBank(spec);
    record = Record(bank);
    ASSERT_EQ(CheckWaveBank(record), kQmslOk) << "a foreign table only means no names";
    EXPECT_FALSE(CueName(record, 0, name));
    EXPECT_STREQ(name, "");

    // Cue 130 exists but has no name: names stop at index 127.
    BankSpec many;
    many.nameTable = true;
    for (int i = 0; i < 131; ++i) {
        BankCueSpec cue;
        cue.name = "c" + std::to_string(i);
        cue.elements = {PcmElement(2, 0)};
        many.cues.push_back(cue);
    }
    bank = BuildWaveBank(many);
    record = Record(bank);
    ASSERT_EQ(CheckWaveBank(record), kQmslOk);
    EXPECT_TRUE(CueName(record, 127, name));
    EXPECT_STREQ(name, "c127");
    EXPECT_FALSE(CueName(record, 130, name));
}

TEST(WaveBank, NameCopyStopsAtTheEndOfTheHeaderBlock)
{
    BankSpec spec = TwoCueBank();
    BuiltBank bank = BuildWaveBank(spec);
    // Cut the block inside the last name, dropping its terminator.
    bank.header.resize(bank.header.size() - 3);
    QmslBankRecord record = Record(bank);
    ASSERT_EQ(CheckWaveBank(record), kQmslOk);
    char name[kCueNameMaxChars + 1];
    EXPECT_TRUE(CueName(record, 1, name));
    EXPECT_STREQ(name, "st");
}

TEST(WaveBank, InconsistentBanksAreRefused)
{
    struct Case {
        const char* name;
        std::function<void(BankSpec&)> spec;
        std::function<void(BuiltBank&)> patch;
        int32_t result;
    };
    const auto cue0 = [](BuiltBank& b) { return b.cueOffsets[0]; };
    const Case cases[] = {
        {"wrong magic", nullptr, [](BuiltBank& b) { b.header[3] = '3'; }, kQmslNotWaveBank},
        {"shorter than a magic", nullptr, [](BuiltBank& b) { b.header.resize(3); },
         kQmslNotWaveBank},
        {"header cut before the cue table", nullptr, [](BuiltBank& b) { b.header.resize(20); },
         kQmslBadArgument},
        {"cue table longer than the block", nullptr,
         [](BuiltBank& b) {
             b.header[6] = 0xFF;
             b.header[7] = 0x7F;
         },
         kQmslBadArgument},
        {"cue offset past the block", nullptr,
         [](BuiltBank& b) {
             const uint32_t past = static_cast<uint32_t>(b.header.size() - 10);
             std::memcpy(&b.header[24], &past, 4);
         },
         kQmslBadArgument},
        {"element records past the block", nullptr,
         [&](BuiltBank& b) { b.header[cue0(b) + 3] = 200; }, kQmslBadArgument},
        {"strided table offset past the block",
         [](BankSpec& s) { s.cues[0].stride = 72; },
         [&](BuiltBank& b) {
             const uint16_t far = 0xFFF0;
             std::memcpy(&b.header[cue0(b) + 44], &far, 2);
         },
         kQmslBadArgument},
        {"stride walks past the block", [](BankSpec& s) { s.cues[0].stride = 72; },
         [&](BuiltBank& b) {
             const uint16_t stride = 0xF000;
             std::memcpy(&b.header[cue0(b) + 46], &stride, 2);
         },
         kQmslBadArgument},
        {"element data past the data block", nullptr,
         [&](BuiltBank& b) {
             const uint32_t bytes = static_cast<uint32_t>(b.data.size() + 1);
             std::memcpy(&b.header[cue0(b) + 44 + 20], &bytes, 4);
         },
         kQmslBadArgument},
        {"data offset and size overflow 32 bits", nullptr,
         [&](BuiltBank& b) {
             const uint32_t offset = 0xFFFFFFF0u;
             std::memcpy(&b.header[cue0(b) + 44 + 16], &offset, 4);
         },
         kQmslBadArgument},
        {"sample rate 0", nullptr,
         [&](BuiltBank& b) {
             b.header[cue0(b) + 44] = 0;
             b.header[cue0(b) + 45] = 0;
             b.header[cue0(b) + 46] &= 0xF0;
         },
         kQmslBadArgument},
        {"ADPCM without samples per block",
         [](BankSpec& s) {
             s.cues[0].elements[0].codec = 1;
             s.cues[0].elements[0].blockAlign = 36;
             s.cues[0].elements[0].samplesPerBlock = 0;
             s.cues[0].elements[0].frames = 0;
         },
         nullptr, kQmslBadArgument},
        {"NaN element volume", [](BankSpec& s) { s.cues[1].elements[0].volume = NAN; }, nullptr,
         kQmslBadArgument},
        {"infinite pan", [](BankSpec& s) { s.cues[0].elements[1].panY = INFINITY; }, nullptr,
         kQmslBadArgument},
        {"NaN cue distance", [](BankSpec& s) { s.cues[0].maxDistance = NAN; }, nullptr,
         kQmslBadArgument},
        {"NaN bank volume", [](BankSpec& s) { s.volume = NAN; }, nullptr, kQmslBadArgument},
        {"name table past the block", nullptr,
         [](BuiltBank& b) {
             const uint32_t far = static_cast<uint32_t>(b.header.size() - 8);
             std::memcpy(&b.header[20], &far, 4);
         },
         kQmslBadArgument},
        {"name entry past the block", nullptr,
         [](BuiltBank& b) {
             const uint32_t far = 0x10000;
             std::memcpy(&b.header[b.nameTableOffset + 8], &far, 4);
         },
         kQmslBadArgument},
        {"name offset past the block", nullptr,
         [](BuiltBank& b) {
             const uint32_t far = 0x10000;
             std::memcpy(&b.header[b.nameTableOffset + 16], &far, 4);
         },
         kQmslBadArgument},
    };
    for (const Case& c : cases) {
        BankSpec spec = TwoCueBank();
        if (c.spec)
            c.spec(spec);
        BuiltBank bank = BuildWaveBank(spec);
        if (c.patch)
            c.patch(bank);
        EXPECT_EQ(CheckWaveBank(Record(bank)), c.result) << c.name;
    }
}

TEST(WaveBank, AbsentCuesHaveNoRecord)
{
    BankSpec spec = TwoCueBank();
    spec.cues[0].absent = true;
    const BuiltBank bank = BuildWaveBank(spec);
    ASSERT_EQ(CheckWaveBank(Record(bank)), kQmslOk);
    EXPECT_EQ(BankCue(bank.header.data(), 0), nullptr);
    EXPECT_NE(BankCue(bank.header.data(), 1), nullptr);
    EXPECT_EQ(BankCue(bank.header.data(), 2), nullptr);
}

}  // namespace
}  // namespace qmsl

namespace qmsl {
namespace {

// The generator of the fuzz seeds in tests/corpus/wave_bank: run with
// QM_WRITE_WAVE_BANK_SEEDS=<folder> to write them. Each seed is
// {u32 header size, header block, data block}.
TEST(WaveBankSeeds, WritesTheFuzzSeedsWhenAsked)
{
    const char* folder = std::getenv("QM_WRITE_WAVE_BANK_SEEDS");
    if (folder == nullptr)
        GTEST_SKIP() << "QM_WRITE_WAVE_BANK_SEEDS is not set";
    BankSpec named = TwoCueBank();
    named.cues[0].flags = kCueLoop | kCueVariations | 0x2000;
    named.cues[0].elements[1].flags = kElementLoop;
    named.cues[0].elements[1].loopStart = 8;
    named.cues[1].elements[0].delay = 20;
    named.cues[1].fadeInBase = 10;
    BankSpec strided;
    BankCueSpec cue;
    cue.stride = 80;
    cue.elements = {PcmElement(32, 5), PcmElement(32, 6)};
    cue.elements[1].placement = 0x10;
    strided.cues = {cue, BankCueSpec{}};
    strided.cues[1].absent = true;
    BankSpec adpcm;
    std::vector<int16_t> ramp(200);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<int16_t>(i * 50);
    const auto encoded = testsupport::EncodeAdpcmMono(ramp, 36);
    testsupport::BankElementSpec element;
    element.codec = 1;
    element.blockAlign = encoded.blockAlign;
    element.samplesPerBlock = encoded.samplesPerBlock;
    element.data = encoded.bytes;
    BankCueSpec adpcmCue;
    adpcmCue.elements = {element};
    adpcm.cues = {adpcmCue};
    // One block at the largest step whose codes all triple it.
    BankSpec growingStep;
    testsupport::BankElementSpec steep = element;
    steep.data = {0, 0xFF, 0x7F, 0x00, 0x80, 0x00, 0x80};
    steep.data.resize(steep.data.size() + 20, 0x88);
    steep.blockAlign = static_cast<uint16_t>(steep.data.size());
    steep.samplesPerBlock = 2 + 2 * 20;
    BankCueSpec steepCue;
    steepCue.elements = {steep};
    growingStep.cues = {steepCue};
    // More elements than the element mask has bits; one variation picks the first.
    BankSpec wide;
    BankCueSpec wideCue;
    wideCue.flags = static_cast<uint16_t>(kCueVariations | 3 << 12);
    wideCue.variationCount = 2;
    wideCue.elements.assign(40, PcmElement(32, 7));
    for (size_t i = 1; i < wideCue.elements.size(); ++i)
        wideCue.elements[i].variationIndex = 1;
    wide.cues = {wideCue};
    const struct {
        const char* name;
        const BankSpec* spec;
    } seeds[] = {{"named_two_cues", &named},         {"strided_elements", &strided},
                 {"adpcm", &adpcm},                  {"adpcm_growing_step", &growingStep},
                 {"forty_element_cue", &wide}};
    for (const auto& seed : seeds) {
        const BuiltBank bank = BuildWaveBank(*seed.spec);
        ASSERT_EQ(CheckWaveBank(Record(bank)), kQmslOk) << seed.name;
        testsupport::ByteWriter w;
        w.U32(static_cast<uint32_t>(bank.header.size()));
        w.Bytes(bank.header.data(), bank.header.size());
        w.Bytes(bank.data.data(), bank.data.size());
        std::ofstream out(std::string(folder) + "/" + seed.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(w.Data()), static_cast<std::streamsize>(w.Size()));
    }
}

}  // namespace
}  // namespace qmsl
