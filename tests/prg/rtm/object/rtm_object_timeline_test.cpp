#include "rtm/object/rtm_object_timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <memory>
#include <string>
#include <vector>

#include "character/motion/animation/animation_pack_data.h"
#include "effect/data/effect_data_resource.h"
#include "effect/effect_kinds.h"
#include "effect/effect_manager.h"
#include "rtm/object/rtm_character_effects.h"
#include "rtm/object/rtm_character_work.h"
#include "support/file/file_image.h"
#include "support/effect/model_effect_record_writer.h"
#include "support/package_writer.h"
#include "system/resource/file/file_data_resource.h"
#include "support/seed_corpus.h"
#include "rtm/object/rtm_object_entry.h"
#include "rtm_object_rig.h"

namespace {

using Rtm::RtmObjectTimeline;
using testsupport::RtmObjectEntrySpec;
using testsupport::RtmObjectKeySpec;

class RtmObjectTimelineTest : public ::testing::Test {
protected:
    // A timeline over an entry of `model` with `keys`, holding `package`.
    RtmObjectTimeline& Make(const std::string& model, const std::vector<RtmObjectKeySpec>& keys,
                            System::ModelPackageResource* package)
    {
        RtmObjectEntrySpec spec;
        spec.modelName = model;
        spec.objectName = "actor";
        spec.id = 4;
        spec.keys = keys;
        m_entry = testsupport::BuildRtmObjectEntry(spec);
        m_timeline.Setup(rtmtest::BlockOf(m_entry), &m_motions.pack);
        m_timeline.HoldLoadedResources(package, nullptr, nullptr);
        EXPECT_EQ(m_timeline.IsReady(-0.5f, 1.0f), 1) << "a held package builds the model";
        return m_timeline;
    }
    void TearDown() override
    {
        m_timeline.Release();
        m_timeline.HoldLoadedResources(nullptr, nullptr, nullptr);
        rtmtest::DropRtmSingletons();
    }
    const Animation::Motion* Motion(uint32_t i) const { return m_motions.pack.GetMotion(i); }
    // A package that outlives the timeline's reference to it.
    System::ModelPackageResource* Package(const std::vector<std::string>& names)
    {
        m_packages.push_back(std::make_unique<rtmtest::RtmModelPackage>(names));
        return &m_packages.back()->resource;
    }

    testsupport::ArenaScope m_arenas;
    rtmtest::RtmTestMotionPack m_motions;
    std::vector<std::unique_ptr<rtmtest::RtmModelPackage>> m_packages;
    testsupport::RtmTableFile m_entry;
    RtmObjectTimeline m_timeline{System::get_game_allocator()};
};

TEST_F(RtmObjectTimelineTest, AKeyBeginsShowsAndEndsInItsWindows)
{
    System::ModelPackageResource* package = Package({"PROP_T"});
    RtmObjectTimeline& timeline = Make("PROP_T", {{10.0f, 20.0f, 0, -1, ""}}, package);
    Rtm::RtmObject* object = timeline.GetObject();
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->HasModel());
    EXPECT_EQ(object->GetKey(), Rtm::MakeRtmObjectKey(0, 4));
    float firstVisible = -100.0f;
    float lastVisible = -100.0f;
    float began = -100.0f;
    for (float frame = -0.5f; frame < 40.0f; frame += 1.0f) {
        timeline.Update(frame, 1.0f);
        if (object->visible != 0) {
            if (firstVisible < -50.0f)
                firstVisible = frame;
            lastVisible = frame;
        }
        if (began < -50.0f && object->GetBodyMotion().GetMotion() == Motion(0))
            began = frame;
    }
    EXPECT_EQ(began, 9.5f);
    EXPECT_EQ(firstVisible, 9.5f);
    EXPECT_EQ(lastVisible, 28.5f) << "visible up to 0.4 frames before the end";
    EXPECT_FALSE(timeline.HasEndedBy(29.9f));
    EXPECT_TRUE(timeline.HasEndedBy(30.0f));
}

TEST_F(RtmObjectTimelineTest, OfKeysStartingInOneUpdateOnlyThoseInStartOrderBegin)
{
    struct Case {
        const char* name;
        std::vector<RtmObjectKeySpec> keys;
        uint32_t motion;
    };
    const Case cases[] = {
        {"a later key with an earlier start is passed over", {{10.3f, 5.0f, 0, -1, ""}, {10.0f, 5.0f, 1, -1, ""}}, 0},
        {"keys in start order all begin, the last wins", {{10.0f, 5.0f, 0, -1, ""}, {10.3f, 5.0f, 1, -1, ""}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        System::ModelPackageResource* package = Package({"PROP_T"});
        RtmObjectTimeline& timeline = Make("PROP_T", c.keys, package);
        timeline.Update(9.5f, 1.0f);
        EXPECT_EQ(timeline.GetObject()->GetBodyMotion().GetMotion(), Motion(c.motion));
        EXPECT_EQ(timeline.GetObject()->visible, 1);
        timeline.Release();
    }
}

TEST_F(RtmObjectTimelineTest, AKeyBeforeTheStartShowsButNeverBegins)
{
    System::ModelPackageResource* package = Package({"PROP_T", "PROP_T_P_a"});
    RtmObjectTimeline& timeline = Make("PROP_T", {{-1.0f, 5.0f, 0, -1, "P_a"}}, package);
    timeline.Update(-0.5f, 1.0f);
    Rtm::RtmObject* object = timeline.GetObject();
    EXPECT_EQ(object->visible, 1);
    EXPECT_EQ(object->GetBodyMotion().GetMotion(), nullptr);
    EXPECT_EQ(object->PartShown()[0], 1) << "a key that never began hides nothing";
}

TEST_F(RtmObjectTimelineTest, HiddenPartsAndTheFootwearRuleFollowTheKey)
{
    // Type 1 by its name: boots over socks.
    System::ModelPackageResource* package = Package({"H_VOZ_T", "H_VOZ_T_P_boots_dry", "H_VOZ_T_P_socks_dry", "H_VOZ_T_P_hat"});
    RtmObjectTimeline& timeline = Make(
        "H_VOZ_T", {{0.0f, 10.0f, -1, -1, "P_boots_dry,,nothing,P_hat"}, {10.0f, 10.0f, -1, -1, ""}}, package);
    ASSERT_NE(timeline.GetCharacterWork(), nullptr);
    EXPECT_EQ(timeline.GetCharacterWork()->GetCharacterType(), 1);
    Rtm::RtmObject* object = timeline.GetObject();
    timeline.Update(-0.5f, 1.0f);
    EXPECT_EQ(object->PartShown(), (std::vector<uint8_t>{0, 1, 0})) << "boots and hat hidden, socks shown";
    EXPECT_TRUE(timeline.GetCharacterWork()->IsSimulationOnPending() ||
                !timeline.GetCharacterWork()->IsSimulationOffPending());
    timeline.Update(9.5f, 1.0f);
    EXPECT_EQ(object->PartShown(), (std::vector<uint8_t>{1, 0, 1})) << "boots back, socks hidden under them";
}

TEST_F(RtmObjectTimelineTest, AfterReleaseEveryFrameHasEnded)
{
    struct Case {
        const char* model;
        bool objectStays;
    };
    // A character without animation pack data keeps its object until the
    // timeline goes; an item's object goes with the release.
    const Case cases[] = {{"PROP_T", true}, {"R_HAR_T", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        System::ModelPackageResource* package = Package({c.model});
        RtmObjectTimeline& timeline = Make(c.model, {{10.0f, 20.0f, 0, -1, ""}}, package);
        EXPECT_FALSE(timeline.HasEndedBy(-1000.0f));
        timeline.Release();
        for (float frame : {-1.0e9f, -1.0f, 0.0f, 15.0f, 1.0e9f})
            EXPECT_TRUE(timeline.HasEndedBy(frame)) << frame;
        EXPECT_TRUE(timeline.GetKeys().empty());
        EXPECT_EQ(timeline.GetObject() != nullptr, c.objectStays);
        EXPECT_EQ(timeline.GetModelPackage() != nullptr, c.objectStays);
        timeline.Update(15.0f, 1.0f);
        if (timeline.GetObject() != nullptr) {
            EXPECT_EQ(timeline.GetObject()->visible, 0) << "no keys: invisible";
        }
    }
}

TEST_F(RtmObjectTimelineTest, KeysAllLaterThanTheWindowNeedNothingYet)
{
    RtmObjectEntrySpec spec;
    spec.modelName = "PROP_T";
    spec.keys = {{120.0f, 10.0f, -1, -1, ""}, {200.0f, 10.0f, -1, -1, ""}};
    m_entry = testsupport::BuildRtmObjectEntry(spec);
    m_timeline.Setup(rtmtest::BlockOf(m_entry), &m_motions.pack);
    EXPECT_EQ(m_timeline.GetCharacterLoadSetIndex(), Rtm::kRtmNoLoadSet);
    EXPECT_EQ(m_timeline.IsReady(0.0f, 1.0f), 1);
    EXPECT_EQ(m_timeline.IsReady(118.0f, 1.9f), 0) << "from start - 0.1 on it waits for its model";
    EXPECT_EQ(m_timeline.GetModelPackage(), nullptr) << "no loader: nothing was requested";
}

TEST(RtmObjectEntry, HiddenNamesSplitAtEveryComma)
{
    struct Case {
        const char* field;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"", {}},
        {",", {"", ""}},
        {"P_hat", {"P_hat"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        Rtm::SplitRtmHiddenNames(c.field, &names);
        EXPECT_EQ(names, c.names) << '"' << c.field << '"';
    }
}

TEST(RtmObjectEntry, FieldsWithoutTerminatorEndAtTheirWidth)
{
    RtmObjectEntrySpec spec;
    spec.modelName = "ABCDEFGHIJKLMNOPQRS";  // cut to 16, no NUL
    spec.objectName = "0123456789abcdef";
    spec.id = -7;
    spec.position = {1.0f, 2.0f, 3.0f};
    spec.keys = {{5.0f, 2.5f, 3, 4, std::string(70, 'x')}};
    const testsupport::RtmTableFile file = testsupport::BuildRtmObjectEntry(spec);
    Rtm::RtmObjectEntry entry;
    ASSERT_TRUE(Rtm::ReadRtmObjectEntry(rtmtest::BlockOf(file), &entry));
    EXPECT_EQ(entry.modelName, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(entry.objectName, "0123456789abcdef");
    EXPECT_EQ(entry.id, -7);
    EXPECT_EQ(entry.position[2], 3.0f);
    ASSERT_EQ(entry.keys.size(), 1u);
    EXPECT_EQ(entry.keys[0].end, 7.5f);
    EXPECT_EQ(entry.keys[0].motion, 3);
    EXPECT_EQ(entry.keys[0].partMotion, 4);
    ASSERT_EQ(entry.keys[0].hiddenParts.size(), 1u);
    EXPECT_EQ(entry.keys[0].hiddenParts[0], std::string(64, 'x'));
}

TEST_F(RtmObjectTimelineTest, AMalformedEntryMakesNoObjectAndNoKeys)
{
    RtmObjectEntrySpec good;
    good.modelName = "PROP_T";
    good.keys = {{0.0f, 10.0f, -1, -1, ""}};
    testsupport::RtmTableFile outside = testsupport::BuildRtmObjectEntry(good);
    outside.Patch32(outside.offsetWords[1], 0x10000);
    RtmObjectEntrySpec shortHeader = good;
    shortHeader.headerBytes = 65;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"one section", testsupport::BuildRtmTable({testsupport::BuildRtmObjectHeader(good)}).bytes},
        {"header under 66 bytes", testsupport::BuildRtmObjectEntry(shortHeader).bytes},
        {"key section outside the entry", outside.bytes},
        {"no table", {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RtmObjectTimeline timeline(System::get_game_allocator());
        timeline.Setup(Rtm::RtmBlock{c.bytes.data(), c.bytes.size()}, &m_motions.pack);
        EXPECT_EQ(timeline.GetObject(), nullptr);
        EXPECT_TRUE(timeline.GetKeys().empty());
        EXPECT_EQ(timeline.IsReady(0.0f, 1.0f), 1);
        timeline.Update(0.0f, 1.0f);
    }
}

TEST(RtmObjectLoading, APackagePathComesOnlyFromAPlainFittingName)
{
    struct Case {
        std::string name;
        bool built;
    };
    const Case cases[] = {
        {"H_VOZ_A", true},  {"", false},         {"a..b", false},         {"a/b", false},
        {"a\\b", false},    {"C:x", false},      {std::string(110, 'n'), true}, {std::string(120, 'n'), false},
    };
    for (const Case& c : cases) {
        char path[256];
        EXPECT_EQ(Rtm::BuildRtmModelPackagePath(c.name, path, sizeof path), c.built) << c.name;
        if (c.built) {
            EXPECT_EQ(std::string(path), "RES:/character/" + c.name + "/" + c.name + ".gmpk");
        }
    }
}

TEST(RtmObjectEntry, FuzzSeedsAreWhatTheWriterMakes)
{
    testsupport::SeedFiles seeds;
    RtmObjectEntrySpec character;
    character.modelName = "H_VOZ_A";
    character.objectName = "hero";
    character.id = 2;
    character.keys = {{-1.0f, 5.0f, 0, -1, ""}, {3.0f, 10.0f, 1, 0, "P_a,,P_b,"}, {8.0f, 2.0f, -1, -1, ""}};
    seeds.emplace_back("character", testsupport::BuildRtmObjectEntry(character).bytes);
    RtmObjectEntrySpec flashlight;
    flashlight.modelName = "R_LIT_A";
    flashlight.keys = {{0.0f, 30.0f, -1, -1, std::string(64, 'h')}};
    seeds.emplace_back("flashlight", testsupport::BuildRtmObjectEntry(flashlight).bytes);
    RtmObjectEntrySpec shortHeader;
    shortHeader.headerBytes = 65;
    seeds.emplace_back("short_header", testsupport::BuildRtmObjectEntry(shortHeader).bytes);
    testsupport::CheckOrWriteSeedCorpus("rtm_object_entry", seeds);
}

// The glasses prop is built but never drawn while character kind 4 wears
// its own glasses.
TEST_F(RtmObjectTimelineTest, TheGlassesPropHidesWhileGlassesAreWorn)
{
    CostumeData* costumes = CostumeData::GetInstance();
    for (int32_t option : {0, 1}) {
        SCOPED_TRACE(option);
        costumes->SetAccessorySelection(1, 0, option);  // type 4 is the second playable character
        std::vector<CostumePart> worn;
        costumes->CollectCostumeParts(4, worn);
        ASSERT_EQ(!worn.empty() && std::string(worn[0].name) == "_P_megane", option == 1);
        System::ModelPackageResource* package = Package({"R_GLA_A"});
        RtmObjectTimeline& timeline = Make("R_GLA_A", {{0.0f, 10.0f, -1, -1, ""}}, package);
        ASSERT_TRUE(timeline.GetObject()->HasModel());
        EXPECT_EQ(timeline.GetObject()->hidden, option);
        timeline.Update(-0.5f, 1.0f);
        EXPECT_EQ(timeline.GetObject()->visible, 1);
        rtmtest::RtmFrame frame;
        timeline.QueueDraw(&frame.frame);
        EXPECT_EQ(frame.frame.modelQueues[Graphics::kDeferredQueue].size(), option == 1 ? 0u : 1u);
        timeline.Release();
        timeline.HoldLoadedResources(nullptr, nullptr, nullptr);
    }
}

// A character's animation pack with an "EFECT" section of one plain and
// one mask record, and effect data; both set up.
class RtmCharacterEffectsTest : public RtmObjectTimelineTest {
protected:
    void SetUp() override
    {
        Effect::Manager::GetInstance()->Clear();
        Rtm::TakeNamedEffectLog();
        testsupport::ModelEffectRecordSpec plain;
        plain.rotation[0] = 10000;
        plain.rotation[1] = -5000;
        plain.rotation[2] = 0;
        plain.rotation[3] = 2500;
        plain.offset[0] = 150;
        plain.offset[1] = -200;
        plain.offset[2] = 0;
        plain.name = "spark";
        plain.scale[0] = 100;
        plain.scale[1] = 0;
        plain.scale[2] = -50;
        plain.timeFrames = 90;
        plain.preRoll = -3;
        plain.joint = 7;
        const int16_t values[4] = {1, -2, 3, 4};
        std::copy(std::begin(values), std::end(values), plain.colour);
        testsupport::ModelEffectRecordSpec mask = plain;
        mask.name = "face_mask";
        mask.format = 0;
        mask.jointByte = 5;  // format 0: the byte at 93 is the joint
        // The section is the pack's first entry; the motion after it holds
        // effect events of its own, which are not the character's.
        const std::vector<std::vector<uint8_t>> motionEffects{testsupport::BuildEffectEvent("dust", 1, 3, 0, 10)};
        testsupport::AnimationPackSpec spec;
        spec.packName = "G_TST_A";
        spec.motionNames = {"EFECT", "G_TST_A_ActIdle"};
        spec.rows = {std::vector<uint8_t>(36, 0), std::vector<uint8_t>(36, 0)};
        spec.motionBlocks = {testsupport::BuildModelEffectSection({testsupport::BuildModelEffectRecord(plain),
                                                                   testsupport::BuildModelEffectRecord(mask)}),
                             testsupport::BuildMotionBlock(testsupport::BuildClipDescriptor("IDLE", 0, 60, 0), nullptr,
                                                           &motionEffects)};
        testsupport::GiveImage(&m_animation, System::get_game_allocator(), testsupport::BuildAnimationPack(spec).bytes);
        m_animation.TrySetup();
        testsupport::GiveImage(&m_effects, System::get_graphics_allocator(), {1, 2, 3, 4});
        m_effects.TrySetup(nullptr);
    }
    void TearDown() override
    {
        // The resources go before the base's timeline: it lets them go first.
        RtmObjectTimelineTest::TearDown();
        Effect::Manager::GetInstance()->Clear();
    }

    System::FileDataResource<Animation::AnimationPackData> m_animation{"RES:/character/t.gpk", System::get_game_allocator()};
    Effect::EffectDataResource m_effects{"RES:/character/t.gepk", System::get_graphics_allocator()};
};

TEST_F(RtmCharacterEffectsTest, EffectRecordsReachTheManagerScaledAndMasksOnlyOnRequest)
{
    System::ModelPackageResource* package = Package({"G_KAG_A_T"});
    RtmObjectTimeline& timeline = Make("G_KAG_A_T", {{0.0f, 10.0f, -1, -1, ""}}, package);
    timeline.HoldLoadedResources(package, &m_effects, &m_animation);
    Rtm::TakeNamedEffectLog();
    timeline.AttachCharacterEffects();
    EXPECT_EQ(Effect::Manager::GetInstance()->GetEffectDataUseCount(99, 0), 1) << "type 28's slot";
    std::vector<Rtm::RtmNamedEffectCall> log = Rtm::TakeNamedEffectLog();
    ASSERT_EQ(log.size(), 1u) << "masks wait for the ghost filter";
    const Rtm::RtmNamedEffectCall& call = log[0];
    EXPECT_EQ(call.kind, Effect::kDefaultControlObject);
    EXPECT_EQ(call.name, "spark");
    const Rtm::RtmEffectPlacement& p = call.placement;
    EXPECT_EQ(p.target, timeline.GetObject());
    EXPECT_EQ(p.joint, 7);
    EXPECT_EQ(p.parameter, -3);
    EXPECT_EQ(p.reserved, -1);
    EXPECT_FLOAT_EQ(p.time, 1.5f);
    EXPECT_FLOAT_EQ(p.offset.x, 1.5f);
    EXPECT_FLOAT_EQ(p.offset.y, -2.0f);
    EXPECT_FLOAT_EQ(p.second.z, -0.5f);
    EXPECT_FLOAT_EQ(p.rotation.x, 1.0f);
    EXPECT_FLOAT_EQ(p.rotation.y, -0.5f);
    EXPECT_FLOAT_EQ(p.rotation.w, 0.25f);
    EXPECT_EQ(p.values[1], -2);

    struct Case {
        int32_t type;
        size_t handles;
    };
    // Types 65 and 66 get their masks without the ghost damage.
    for (const Case& c : {Case{28, 2}, Case{65, 1}, Case{66, 1}}) {
        SCOPED_TRACE(c.type);
        RtmObjectTimeline other(System::get_game_allocator());
        testsupport::RtmObjectEntrySpec spec;
        spec.modelName = c.type == 28 ? "G_KAG_A_T" : "G_X";
        m_entry = testsupport::BuildRtmObjectEntry(spec);
        other.Setup(rtmtest::BlockOf(m_entry), nullptr);
        Rtm::RtmCharacterWork* work = other.GetCharacterWork();
        ASSERT_NE(work, nullptr);
        // The type as the character's own: a work of that type in place.
        void* memory = System::get_game_allocator()->Allocate(sizeof(Rtm::RtmCharacterWork), &qmgl::kDefaultTag);
        other.GetObject()->SetWork(::new (memory) Rtm::RtmCharacterWork(c.type), System::get_game_allocator(),
                                   &Rtm::kRtmCharacterWorkKind);
        other.HoldLoadedResources(nullptr, &m_effects, &m_animation);
        other.CreateMaskEffects();
        EXPECT_EQ(other.GetEffectHandles().size(), c.handles);
        log = Rtm::TakeNamedEffectLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].kind, Effect::kDefaultAttachControlObject);
        EXPECT_EQ(log[0].placement.joint, 5);
        other.CreateMaskEffects();
        EXPECT_EQ(other.GetEffectHandles().size(), c.handles) << "made once while held";
        other.DestroyEffects();
        EXPECT_TRUE(other.GetEffectHandles().empty());
    }
    timeline.Release();
    EXPECT_EQ(Effect::Manager::GetInstance()->GetEffectDataUseCount(99, 0), 0) << "the release gives the slot back";
}

// A visible ghost whose filter a script switches on gets its masks in the
// next update; they go in the first update after it is no longer visible.
TEST_F(RtmCharacterEffectsTest, MasksFollowTheGhostFilterAndTheVisibility)
{
    System::ModelPackageResource* package = Package({"G_KAG_A_T"});
    RtmObjectTimeline& timeline = Make("G_KAG_A_T", {{0.0f, 10.0f, -1, -1, ""}}, package);
    timeline.HoldLoadedResources(package, &m_effects, &m_animation);
    Rtm::RtmCharacterWork* ghost = timeline.GetCharacterWork();
    ASSERT_NE(ghost, nullptr);
    ASSERT_EQ(ghost->isGhost, 1);
    timeline.Update(-0.5f, 1.0f);
    EXPECT_EQ(timeline.GetObject()->visible, 1);
    EXPECT_TRUE(timeline.GetEffectHandles().empty()) << "the filter starts off";
    ghost->ghostFilterOff = 0;
    timeline.Update(0.5f, 1.0f);
    EXPECT_EQ(timeline.GetEffectHandles().size(), 2u) << "ghost damage and the mask";
    for (float frame = 1.5f; frame < 9.0f; frame += 1.0f)
        timeline.Update(frame, 1.0f);
    EXPECT_EQ(timeline.GetEffectHandles().size(), 2u) << "made once";
    timeline.Update(9.5f, 1.0f);
    EXPECT_EQ(timeline.GetObject()->visible, 0);
    EXPECT_EQ(timeline.GetEffectHandles().size(), 2u) << "the check sees the previous update";
    timeline.Update(10.5f, 1.0f);
    EXPECT_TRUE(timeline.GetEffectHandles().empty());
}

}  // namespace
