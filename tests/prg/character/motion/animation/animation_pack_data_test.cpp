#include "character/motion/animation/animation_pack_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/file/file_image.h"
#include "support/package_writer.h"
#include "support/recording_allocator.h"
#include "support/seed_corpus.h"

namespace {

using namespace Animation;
using testsupport::AnimationPackFile;
using testsupport::AnimationPackSpec;

std::vector<uint8_t> AnimationPackDataRow(uint16_t id, int16_t next, uint32_t flags, uint16_t damage)
{
    std::vector<uint8_t> row(36, 0);
    row[0] = static_cast<uint8_t>(id);
    row[2] = static_cast<uint8_t>(next);
    row[3] = static_cast<uint8_t>(static_cast<uint16_t>(next) >> 8);
    std::memcpy(row.data() + 8, &flags, 4);
    row[34] = static_cast<uint8_t>(damage);
    row[35] = static_cast<uint8_t>(damage >> 8);
    return row;
}

// Four motions of the runner's pack: a 13-character clip with a sound list
// (one valid block, one entry that is not a block), a longer clip name with
// effects, a clip of derived length, and an absent motion block.
AnimationPackSpec RunnerSpec()
{
    AnimationPackSpec spec;
    spec.packName = "G_RUV_A";
    spec.motionNames = {"G_RUV_A_ActIdle", "G_RUV_A_ActRun", "G_RUV_A_ActJump", "G_RUV_A_ActDown"};
    spec.rows = {AnimationPackDataRow(0, 0, 0x1, 12), AnimationPackDataRow(1, -1, 0x8, 0), AnimationPackDataRow(2, 0, 0, 0), AnimationPackDataRow(3, -1, 0, 0)};

    testsupport::SoundEventSpec sound;
    sound.offset[1] = 1.5f;
    sound.group = 3;
    sound.index = 5;
    sound.gainTenths = 15;
    sound.timeFrames = 30;
    sound.placement = 3;
    sound.joint = 2;
    sound.triggers = {{30, 45}, {60, 0}};
    const std::vector<std::vector<uint8_t>> sounds{testsupport::BuildSoundEventBlock(sound),
                                                   std::vector<uint8_t>(48, 0)};
    spec.motionBlocks.push_back(
        testsupport::BuildMotionBlock(testsupport::BuildClipDescriptor("IDLE_LOOP_013", 0, 120, 0), &sounds, nullptr));

    // A name of all 48 bytes with no terminator, and a selector-0 event.
    const std::vector<std::vector<uint8_t>> effects{
        testsupport::BuildEffectEvent(std::string(48, 'E'), 1, 700, 6, 30),
        testsupport::BuildEffectEvent("dust", 0, 0x2A00, 0, 12)};
    spec.motionBlocks.push_back(testsupport::BuildMotionBlock(
        testsupport::BuildClipDescriptor("RUN_FORWARD_LONG", 4, 90, 0), nullptr, &effects));
    spec.motionBlocks.push_back(
        testsupport::BuildMotionBlock(testsupport::BuildClipDescriptor("JUMP", 0, -1, 2), nullptr, nullptr));
    spec.motionBlocks.push_back({});
    return spec;
}

class AnimationPackTest : public ::testing::Test {
protected:
    // Builds over a heap copy of exactly the image's size.
    bool Load(const std::vector<uint8_t>& bytes, uint64_t size)
    {
        m_image.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        return m_pack.Build(m_image.empty() ? nullptr : m_image.data(), m_image.size(), &m_allocator);
    }
    bool Load(const std::vector<uint8_t>& bytes) { return Load(bytes, bytes.size()); }

    testsupport::RecordingAllocator m_allocator;
    std::vector<uint8_t> m_image;
    AnimationPackData m_pack;
};

TEST_F(AnimationPackTest, RecordsClipNamesRowsAndEvents)
{
    ASSERT_TRUE(Load(testsupport::BuildAnimationPack(RunnerSpec()).bytes));
    ASSERT_EQ(m_pack.GetMotionCount(), 4);
    size_t nameLength = 0;
    const char* packName = m_pack.GetPackName(&nameLength);
    EXPECT_EQ(std::string(packName, nameLength), "G_RUV_A");

    const MotionRecord& idle = m_pack.GetRecord(0);
    EXPECT_EQ(std::string(idle.clipName, idle.clipNameLength), "IDLE_LOOP_013");
    EXPECT_EQ(std::string(idle.packName, idle.packNameLength), "G_RUV_A");
    EXPECT_FLOAT_EQ(ClipDescriptor::GetEndTime(idle.clip, 9.0f), 2.0f);
    ASSERT_NE(idle.row, nullptr);
    EXPECT_EQ(idle.row->GetFlags(), 0x1u);
    EXPECT_EQ(idle.row->GetWindowDamage(), 12);
    EXPECT_EQ(idle.row, m_pack.GetRow(0));

    // Sound events: the valid block with its triggers; the other entry null.
    ASSERT_EQ(idle.GetSoundEventCount(), 2u);
    EXPECT_EQ(idle.soundBegin[1].data, nullptr);
    float first = 0.0f;
    float second = 0.0f;
    ASSERT_TRUE(SoundEventBlock::GetTriggerTime(idle.soundBegin[0], 0, &first, &second));
    EXPECT_FLOAT_EQ(first, 0.5f);
    EXPECT_FLOAT_EQ(second, 0.75f);
    ASSERT_TRUE(SoundEventBlock::GetTriggerTime(idle.soundBegin[0], 1, &first, &second));
    EXPECT_FLOAT_EQ(first, 1.0f);
    EXPECT_FALSE(SoundEventBlock::GetTriggerTime(idle.soundBegin[0], 2, &first, &second));
    const SoundParams params = SoundEventBlock::GetSoundParams(&idle.soundBegin[0]);
    EXPECT_FLOAT_EQ(params.offset[1], 1.5f);
    EXPECT_EQ(params.group * 128 + params.index, 389);
    EXPECT_FLOAT_EQ(params.gain, 1.5f);
    EXPECT_FLOAT_EQ(params.time, 0.5f);
    EXPECT_EQ(params.placement, 3);
    EXPECT_EQ(params.joint, 2);
    EXPECT_EQ(idle.GetEffectEventCount(), 0u);

    // A longer clip name keeps 13 characters; effect events are copies.
    const MotionRecord& run = m_pack.GetRecord(1);
    EXPECT_EQ(std::string(run.clipName, run.clipNameLength), "RUN_FORWARD_L");
    EXPECT_EQ(run.row->GetNextMotionId(), -1);
    EXPECT_EQ(run.GetSoundEventCount(), 0u);
    ASSERT_EQ(run.GetEffectEventCount(), 2u);
    size_t effectName = 0;
    const char* name = run.effectBegin[0].GetName(&effectName);
    EXPECT_EQ(std::string(name, effectName), std::string(48, 'E'));
    EXPECT_EQ(run.effectBegin[0].GetId(), 700);
    EXPECT_EQ(run.effectBegin[0].GetStartFrame(), 6);
    name = run.effectBegin[1].GetName(&effectName);
    EXPECT_EQ(std::string(name, effectName), "dust");
    EXPECT_EQ(run.effectBegin[1].GetId(), 0x2A);

    // Length -1, start 0, end adjustment 2: exactly the clip's duration.
    const MotionRecord& jump = m_pack.GetRecord(2);
    EXPECT_FLOAT_EQ(ClipDescriptor::GetEndTime(jump.clip, 1.25f), 1.25f);
    EXPECT_FLOAT_EQ(ClipDescriptor::GetEndTime(nullptr, 1.25f), 0.0f);

    // An absent motion block: an empty record that still has its row.
    const MotionRecord& down = m_pack.GetRecord(3);
    EXPECT_EQ(down.motionBlock.data, nullptr);
    EXPECT_EQ(down.clip, nullptr);
    EXPECT_EQ(&m_pack.GetRecord(4), &AnimationPackData::GetEmptyRecord());
    EXPECT_EQ(&m_pack.GetRecord(-1), &AnimationPackData::GetEmptyRecord());
}

TEST_F(AnimationPackTest, DefaultSoundParamsWithoutABlock)
{
    const SoundParams params = SoundEventBlock::GetSoundParams(nullptr);
    EXPECT_EQ(params.group, 0);
    EXPECT_EQ(params.index, 0);
    EXPECT_FLOAT_EQ(params.gain, 1.0f);
    EXPECT_FLOAT_EQ(params.time, -1.0f);
    EXPECT_EQ(params.placement, 0);
    EXPECT_EQ(params.joint, -1);
    EXPECT_FLOAT_EQ(params.offset[0], 0.0f);
}

TEST_F(AnimationPackTest, RootWithFewerEntriesLeavesTrailingRecordsEmpty)
{
    AnimationPackSpec spec = RunnerSpec();
    spec.motionBlocks.resize(2);
    ASSERT_TRUE(Load(testsupport::BuildAnimationPack(spec).bytes));
    ASSERT_EQ(m_pack.GetMotionCount(), 4);
    EXPECT_EQ(m_pack.GetRecord(1).clipNameLength, 13u);
    for (int32_t i : {2, 3}) {
        EXPECT_EQ(m_pack.GetRecord(i).motionBlock.data, nullptr) << i;
        EXPECT_EQ(m_pack.GetRecord(i).row, nullptr) << i;
        EXPECT_EQ(m_pack.GetRow(i), nullptr) << i;
        EXPECT_EQ(m_pack.GetEntryView(i).motionBlock.data, nullptr) << i;
    }
}

TEST_F(AnimationPackTest, FindByNameAndByKey)
{
    AnimationPackSpec spec = RunnerSpec();
    // pack name + "_Act" + key reaches 64 bytes: built in the allocator.
    const std::string longKey(60, 'K');
    spec.motionNames.push_back("G_RUV_A_Act" + longKey);
    ASSERT_TRUE(Load(testsupport::BuildAnimationPack(spec).bytes));
    EXPECT_EQ(m_pack.FindByName("G_RUV_A_ActRun", 14), 1);
    EXPECT_EQ(m_pack.FindByName("G_RUV_A_ActRu", 13), -1);
    EXPECT_EQ(m_pack.FindByKey("Jump", 4), 2);
    EXPECT_EQ(m_pack.FindByKey("Fly", 3), -1);
    EXPECT_EQ(m_pack.FindByKey(nullptr, 0), -1);

    const int32_t live = m_allocator.LiveCount();
    const int32_t freed = m_allocator.FreeCount();
    EXPECT_EQ(m_pack.FindByKey(longKey.data(), longKey.size()), 4);
    EXPECT_EQ(m_allocator.FreeCount(), freed + 1);
    EXPECT_EQ(m_allocator.LiveCount(), live);
    // The name buffer cannot be had: not found, nothing left behind.
    m_allocator.FailNext(1);
    EXPECT_EQ(m_pack.FindByKey(longKey.data(), longKey.size()), -1);
    EXPECT_EQ(m_allocator.LiveCount(), live);

    const AnimationPackData::Section section = m_pack.FindSection("G_RUV_A_ActIdle", 15);
    EXPECT_EQ(section.index, 0);
    EXPECT_EQ(section.block.data, m_pack.GetRecord(0).motionBlock.data);
    EXPECT_EQ(m_pack.FindSection("none", 4).index, -1);
}

TEST_F(AnimationPackTest, MissingNameIndexGivesNoMotions)
{
    AnimationPackSpec spec = RunnerSpec();
    spec.withNameIndex = false;
    ASSERT_TRUE(Load(testsupport::BuildAnimationPack(spec).bytes));
    EXPECT_EQ(m_pack.GetMotionCount(), 0);
    EXPECT_EQ(m_pack.FindByName("G_RUV_A_ActRun", 14), -1);
    EXPECT_EQ(m_pack.FindByKey("Run", 3), -1);

    // A name index of another magic reads the same.
    AnimationPackFile file = testsupport::BuildAnimationPack(RunnerSpec());
    file.Patch32(file.nameIndexOffset + 8, 0x31444E49u);
    ASSERT_TRUE(Load(file.bytes));
    EXPECT_EQ(m_pack.GetMotionCount(), 0);
}

TEST_F(AnimationPackTest, RootFailingTheHeaderTestIsRefused)
{
    AnimationPackFile file = testsupport::BuildAnimationPack(RunnerSpec());
    file.bytes[10] = 0;
    EXPECT_FALSE(Load(file.bytes));
    EXPECT_FALSE(m_pack.HasRoot());
    EXPECT_EQ(m_pack.GetMotionCount(), 0);
    EXPECT_EQ(m_pack.GetRow(0), nullptr);
    EXPECT_EQ(m_pack.FindByName("G_RUV_A_ActRun", 14), -1);
    EXPECT_FALSE(m_pack.Build(nullptr, 0, &m_allocator));
}

// The resource the load set holds: a pack that cannot be read is a failed
// load, with neither data nor product; a good one is set up with its pack.
TEST(AnimationPackResource, AFailedParseIsSeenAsAFailedLoad)
{
    struct Case {
        const char* name;
        bool breakHeader;
        bool failed;
    } cases[] = {{"a readable pack", false, false}, {"a root failing the header test", true, true}};
    for (const Case& c : cases) {
        testsupport::RecordingAllocator allocator;
        testsupport::RecordingAllocator images;
        AnimationPackFile file = testsupport::BuildAnimationPack(RunnerSpec());
        if (c.breakHeader)
            file.bytes[10] = 0;
        {
            System::FileDataResource<AnimationPackData> resource("RES:/character/G_RUV_A/G_RUV_A.anmpk",
                                                                 &allocator);
            testsupport::GiveImage(&resource, &images, file.bytes);
            // One set-up pass runs the parse step (a data resource waits one).
            for (int pass = 0; pass < 4 && !resource.TrySetup(); ++pass) {
            }
            ASSERT_TRUE(resource.IsSetUp()) << c.name;
            EXPECT_EQ(resource.IsFailed(), c.failed) << c.name;
            EXPECT_EQ(resource.GetProduct() == nullptr, c.failed) << c.name;
            EXPECT_EQ(resource.GetData() == nullptr, c.failed) << c.name;
            if (!c.failed) {
                EXPECT_EQ(resource.GetProduct()->GetMotionCount(), 4) << c.name;
            }
            EXPECT_EQ(images.LiveCount(), c.failed ? 0 : 1) << c.name << ": the failed image is freed";
        }
        EXPECT_EQ(allocator.LiveCount(), 0) << c.name;
    }
}

// Offsets that point outside the image are refused, each as its own case.
TEST_F(AnimationPackTest, OffsetsOutsideTheImageAreRefused)
{
    const AnimationPackFile base = testsupport::BuildAnimationPack(RunnerSpec());
    const uint32_t far = 0xFFFFFFF0u;
    struct Case {
        const char* what;
        size_t position;
        uint32_t value;
    };
    const std::vector<Case> cases = {
        {"offset array", 32, far},
        {"motion entry", base.offsetArray + 4, far},
        {"motion entry at the image end", base.offsetArray + 4, static_cast<uint32_t>(base.bytes.size())},
        {"name index", 40, far},
        {"row offset", base.paramTableOffset + 12, far},
        {"row stride", base.paramTableOffset + 4, far},
        {"motion count", 20, far},
        {"motion block's offset array", base.motionOffsets[0] + 32, far},
    };
    for (const Case& c : cases) {
        AnimationPackFile file = base;
        file.Patch32(c.position, c.value);
        Load(file.bytes);
        for (int32_t i = 0; i < m_pack.GetMotionCount(); ++i) {
            const MotionRecord& record = m_pack.GetRecord(i);
            if (record.row != nullptr) {
                EXPECT_GE(record.row->bytes, m_image.data()) << c.what;
                EXPECT_LE(record.row->bytes + MotionParam::kSize, m_image.data() + m_image.size()) << c.what;
            }
        }
        const std::string what = c.what;
        if (what == "motion entry" || what == "motion entry at the image end") {
            EXPECT_EQ(m_pack.GetRecord(0).clip, nullptr) << c.what;
        }
        if (what == "row offset" || what == "row stride") {
            EXPECT_EQ(m_pack.GetRow(1), nullptr) << c.what;
        }
        if (what == "name index") {
            EXPECT_EQ(m_pack.GetMotionCount(), 0);
        }
    }
}

// Every prefix of a good image builds or not, reading only its own bytes
// (the sanitizer build sees any read past the copy).
TEST_F(AnimationPackTest, TruncatedImagesStayInside)
{
    const std::vector<uint8_t> bytes = testsupport::BuildAnimationPack(RunnerSpec()).bytes;
    for (size_t size = 0; size < bytes.size(); ++size) {
        Load(bytes, size);
        for (int32_t i = 0; i < m_pack.GetMotionCount(); ++i) {
            const MotionRecord& record = m_pack.GetRecord(i);
            SoundEventBlock::GetSoundParams(record.soundBegin);
            for (size_t j = 0; j < record.GetSoundEventCount(); ++j)
                SoundEventBlock::GetTriggerTime(record.soundBegin[j], 0, nullptr, nullptr);
            ClipDescriptor::GetEndTime(record.clip, 1.0f);
        }
    }
    m_pack.Clear();
    EXPECT_EQ(m_allocator.LiveCount(), 0);
}

TEST_F(AnimationPackTest, ResetReplacesTheRecordsAndFreesTheOldOnes)
{
    ASSERT_TRUE(Load(testsupport::BuildAnimationPack(RunnerSpec()).bytes));
    AnimationPackSpec spec = RunnerSpec();
    spec.motionNames.resize(1);
    spec.motionBlocks.resize(1);
    const std::vector<uint8_t> second = testsupport::BuildAnimationPack(spec).bytes;
    ASSERT_TRUE(m_pack.Reset(second.data(), second.size()));
    EXPECT_EQ(m_pack.GetMotionCount(), 1);
    EXPECT_EQ(m_pack.GetRecord(0).GetSoundEventCount(), 2u);
    m_pack.Clear();
    EXPECT_EQ(m_allocator.LiveCount(), 0);
}

TEST(AnimationPack, FuzzSeedsAreWhatTheWriterMakes)
{
    testsupport::SeedFiles seeds;
    seeds.emplace_back("runner", testsupport::BuildAnimationPack(RunnerSpec()).bytes);
    AnimationPackSpec few = RunnerSpec();
    few.motionBlocks.resize(1);
    seeds.emplace_back("few_entries", testsupport::BuildAnimationPack(few).bytes);
    testsupport::CheckOrWriteSeedCorpus("animation_pack", seeds);
}

}  // namespace
