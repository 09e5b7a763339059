#include "effect/character/effect_character_slots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/character_types.h"
#include "character/motion/animation/animation_pack_data.h"
#include "effect/effect_kinds.h"
#include "support/byte_writer.h"
#include "support/effect/model_effect_record_writer.h"
#include "support/package_writer.h"
#include "support/recording_allocator.h"

namespace {

TEST(EffectCharacterSlotsTest, TypesMapToTheirSlots)
{
    struct Row {
        int32_t type;
        bool alternative;
        int32_t slot;
    };
    const Row rows[] = {
        {29, true, 140}, {29, false, 99}, {28, false, 99}, {30, false, 100}, {35, false, 100},
        {1, false, 98},  {73, false, 139}, {70, true, 138}, {2, false, -1},  {61, false, -1}, {-1, false, -1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Effect::GetCharacterEffectSlot(row.type, row.alternative), row.slot) << row.type;
    EXPECT_EQ(Effect::GetCharacterEffectSlot(29), 140) << "as the table has it";
}

TEST(EffectCharacterSlotsTest, StandingEffectsByTypeAndTraits)
{
    struct Row {
        int32_t type;
        uint32_t traits;
        std::vector<int32_t> kinds;
    };
    const Row rows[] = {
        {1, 0, {Effect::kWaterRipple, Effect::kPlayerRainSplash, Effect::kPlayerWetFinder}},
        {4, 0, {23, 18, 12}},
        {2, 0, {23}},
        {5, 0, {23, 18}},
        {28, Character::kTraitSpectral, {Effect::kGhostBlur, Effect::kKagomeBubble}},
        {73, Character::kTraitSpectral, {}},
        {40, Character::kTraitSpectral | Character::kTraitHostile, {54}},
        {40, Character::kTraitHostile, {}},
        {70, 0, {82}},
    };
    for (const Row& row : rows) {
        Effect::StandingEffect effects[Effect::kMaxStandingEffects];
        const int32_t n = Effect::GetStandingEffects(row.type, row.traits, effects);
        std::vector<int32_t> kinds;
        for (int32_t i = 0; i < n; ++i)
            kinds.push_back(effects[i].kind);
        EXPECT_EQ(kinds, row.kinds) << row.type;
    }
    Effect::StandingEffect effects[Effect::kMaxStandingEffects];
    ASSERT_EQ(Effect::GetStandingEffects(28, 0, effects), 1);
    EXPECT_EQ(effects[0].slot, 99);
}

std::vector<uint8_t> Record(const std::string& name, int16_t format, int16_t joint, uint8_t jointByte)
{
    testsupport::ByteWriter w;
    w.I16(5000).I16(-10000).I16(0).I16(10000);  // rotation
    w.I16(150).I16(-250).I16(1);                 // offset
    w.I16(format);
    w.Chars(name.substr(0, 64)).Fill(64 - std::min<size_t>(name.size(), 64));
    w.I16(100).I16(200).I16(50);  // scale
    w.Fill(2).I16(30).U8(0).U8(0xFD);  // unread, frames, unread, pre-roll -3
    if (format != 0)
        w.I16(joint);
    else
        w.U8(0xEE).U8(jointByte);
    w.Fill(10);
    w.I16(-1).I16(255).I16(0).I16(-1);  // colour
    w.Fill(8);
    return w.Take();
}

TEST(EffectCharacterSlotsTest, ModelEffectRecordsGiveKindPlacementAndJoint)
{
    std::vector<uint8_t> section;
    for (const auto& part : {Record("x_mask", 1, 12, 0), Record("y_HM", 0, 0, 9), Record("z", 0, 0, 4)})
        section.insert(section.end(), part.begin(), part.end());
    ASSERT_EQ(section.size(), 360u);
    const int32_t kinds[] = {7, 8, 6};
    const int32_t joints[] = {12, 9, 4};
    for (uint32_t i = 0; i < 3; ++i) {
        Effect::ModelEffectRecord record;
        ASSERT_TRUE(Effect::ReadModelEffectRecord(section.data(), section.size(), i, &record));
        EXPECT_EQ(record.kind, kinds[i]) << record.name;
        EXPECT_EQ(record.joint, joints[i]) << record.name;
        EXPECT_FLOAT_EQ(record.rotation[0], 0.5f);
        EXPECT_FLOAT_EQ(record.rotation[1], -1.0f);
        EXPECT_FLOAT_EQ(record.offset[0], 1.5f);
        EXPECT_FLOAT_EQ(record.offset[1], -2.5f);
        EXPECT_FLOAT_EQ(record.scale[2], 0.5f);
        EXPECT_EQ(record.preRoll, -3);
        EXPECT_EQ(record.colour[0], -1);
        EXPECT_EQ(record.colour[1], 255);
        EXPECT_FLOAT_EQ(record.time, 0.5f) << "30 frames";
    }
    // Mended: the count comes from the section size, and names stop at 64.
    Effect::ModelEffectRecord record;
    EXPECT_FALSE(Effect::ReadModelEffectRecord(section.data(), section.size() - 1, 2, &record));
    const std::vector<uint8_t> full = Record(std::string(70, 'q'), 1, 0, 0);
    ASSERT_TRUE(Effect::ReadModelEffectRecord(full.data(), full.size(), 0, &record));
    EXPECT_EQ(std::string(record.name), std::string(64, 'q'));
}

// The section is the pack entry "EFECT" and its records are that entry's
// effect events: only those, however much of the image follows.
TEST(EffectCharacterSlotsTest, TheSectionIsTheEffectListOfItsPackEntry)
{
    testsupport::ModelEffectRecordSpec first;
    first.name = "first";
    testsupport::ModelEffectRecordSpec second;
    second.name = "second_mask";
    const std::vector<std::vector<uint8_t>> motionEffects{testsupport::BuildEffectEvent("dust", 1, 3, 0, 10)};
    const std::vector<uint8_t> motion =
        testsupport::BuildMotionBlock(testsupport::BuildClipDescriptor("IDLE", 0, 60, 0), nullptr, &motionEffects);
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<std::vector<uint8_t>> blocks;
        std::vector<std::string> expected;
    };
    const std::vector<uint8_t> both = testsupport::BuildModelEffectSection(
        {testsupport::BuildModelEffectRecord(first), testsupport::BuildModelEffectRecord(second)});
    const Case cases[] = {
        {"first entry", {"EFECT", "G_RUV_A_ActIdle"}, {both, motion}, {"first", "second_mask"}},
        {"last entry", {"G_RUV_A_ActIdle", "EFECT"}, {motion, both}, {"first", "second_mask"}},
        {"no effect list", {"EFECT", "G_RUV_A_ActIdle"}, {testsupport::BuildMotionBlock(testsupport::BuildClipDescriptor("NONE", 0, 0, 0), nullptr, nullptr), motion}, {}},
        {"empty effect list", {"EFECT"}, {testsupport::BuildModelEffectSection({})}, {}},
        {"absent entry", {"EFECT", "G_RUV_A_ActIdle"}, {{}, motion}, {}},
        {"no section", {"G_RUV_A_ActIdle"}, {motion}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::AnimationPackSpec spec;
        spec.motionNames = c.names;
        spec.rows.assign(c.names.size(), std::vector<uint8_t>(36, 0));
        spec.motionBlocks = c.blocks;
        const std::vector<uint8_t> image = testsupport::BuildAnimationPack(spec).bytes;
        testsupport::RecordingAllocator allocator;
        Animation::AnimationPackData pack;
        ASSERT_TRUE(pack.Build(image.data(), image.size(), &allocator));
        const Effect::ModelEffectSection section = Effect::FindModelEffectSection(&pack);
        ASSERT_EQ(Effect::CountModelEffectRecords(section.bytes), c.expected.size());
        for (uint32_t i = 0; i < c.expected.size(); ++i) {
            Effect::ModelEffectRecord record;
            ASSERT_TRUE(Effect::ReadModelEffectRecord(section.records, section.bytes, i, &record));
            EXPECT_EQ(std::string(record.name), c.expected[i]);
        }
    }
    EXPECT_EQ(Effect::FindModelEffectSection(nullptr).records, nullptr);
}

}  // namespace
