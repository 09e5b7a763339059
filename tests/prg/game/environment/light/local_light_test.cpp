#include "character/environment/local_light.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "character/environment/area_states.h"
#include "game/environment/light/local_light_data.h"
#include "game/environment/light/local_light_loading.h"
#include "prg/system/loader_fixture.h"
#include "qmgl/model/light_set.h"
#include "support/arena_scope.h"
#include "support/file/mounted_context_scope.h"
#include "system/memory/arenas.h"

namespace {

using Game::Light::LocalLightDataResource;
using Game::Light::LocalLightEntry;
using Game::Light::LocalLightHandle;

constexpr uint32_t kLightVozi = 1;      // character types by name
constexpr uint32_t kLightZidize = 2;
constexpr uint32_t kLightDiz = 3;
constexpr uint32_t kLightKnife = 15;    // item kind "JISHOU_K_KNIFE"
constexpr uint32_t kLightTorch = 18;    // item kind "KILLER_TORCH"

constexpr const char kLocalLights[] = R"(<?xml version="1.0" ?>
<LocalLightData version="0.1">
    <Character name="VOZI">
        <Parallel rotation="10 20 30" color="1 2 3"/>
        <Parallel rotation="40 50 60 7" color="4 5 6 0.5"/>
        <Hemisphere rotation="1 2 3" sky_color="7 8 9" ground_color="1 1 1"/>
        <Preset name="A"><Parallel rotation="0 0 0" color="0.5 0.5 0.5"/></Preset>
        <Preset name="B"><Hemisphere rotation="0 0 0" sky_color="2 2 2" ground_color="0 0 0"/></Preset>
        <Preset name="A"><Parallel rotation="0 0 0" color="0.25 0.25 0.25"/></Preset>
    </Character>
    <Character name="ZIDIZE">
        <Parallel rotation="1 1 1" color="9 9 9"/>
        <Preset name="X"/>
    </Character>
    <Character name="ZIDIZE">
        <Parallel rotation="2 2 2" color="8 8 8"/>
    </Character>
    <Character name="NOBODY"><Parallel rotation="5 5 5" color="5 5 5"/></Character>
    <Character><Parallel rotation="5 5 5" color="5 5 5"/></Character>
    <Group><Character name="DIZ"/></Group>
    <Item name="JISHOU_K_KNIFE">
        <Hemisphere rotation="3 3 3" sky_color="4 4 4" ground_color="2 2 2"/>
    </Item>
</LocalLightData>
)";

bool SameLightVector(const Math::Vector4& a, const Math::Vector4& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

bool SameLightEntry(const LocalLightEntry& a, const LocalLightEntry& b)
{
    return SameLightVector(a.parallel[0].rotation, b.parallel[0].rotation) &&
           SameLightVector(a.parallel[0].color, b.parallel[0].color) &&
           SameLightVector(a.parallel[1].rotation, b.parallel[1].rotation) &&
           SameLightVector(a.parallel[1].color, b.parallel[1].color) &&
           SameLightVector(a.hemisphereRotation, b.hemisphereRotation) && SameLightVector(a.skyColor, b.skyColor) &&
           SameLightVector(a.groundColor, b.groundColor) && a.flag == b.flag;
}

void ExpectLightVector(const Math::Vector4& v, float x, float y, float z, float w, const char* what)
{
    EXPECT_NEAR(v.x, x, 1e-6f) << what;
    EXPECT_NEAR(v.y, y, 1e-6f) << what;
    EXPECT_NEAR(v.z, z, 1e-6f) << what;
    EXPECT_NEAR(v.w, w, 1e-6f) << what;
}

class LocalLightTest : public ::testing::Test {
protected:
    void TearDown() override { Game::Light::ReleaseLocalLightData(); }

    // A resource read from `text` and installed (the holder keeps it).
    LocalLightDataResource* Install(const char* text)
    {
        auto* resource =
            System::NewResource<LocalLightDataResource>("RES:/boot/local_light.xml", System::get_game_allocator());
        EXPECT_NE(resource, nullptr);
        if (resource == nullptr)
            return nullptr;
        resource->ParseText(text);
        Game::Light::InstallLocalLightData(resource);
        qmgl::CSafeResource::Release(resource);
        return resource;
    }

    testsupport::ArenaScope m_arenas;
};

TEST_F(LocalLightTest, LookupsFallBackToTheKindsEntryAndThenToTheDefaults)
{
    const LocalLightEntry* characterDefault = &LocalLightDataResource::GetCharacterDefault();
    const LocalLightEntry* itemDefault = &LocalLightDataResource::GetItemDefault();
    EXPECT_EQ(LocalLightDataResource::FindOrDefault(kLightVozi, "A"), characterDefault) << "nothing installed";
    const LocalLightDataResource* data = Install(kLocalLights);
    ASSERT_NE(data, nullptr);
    const auto* vozi = data->GetCharacterRecord(kLightVozi);
    ASSERT_NE(vozi, nullptr);
    ASSERT_EQ(vozi->presets.size(), 2u) << "a preset name seen twice reopens its entry";

    struct Case {
        const char* name;
        bool item;
        uint32_t type;
        const char* preset;
        const LocalLightEntry* expected;
    };
    const Case cases[] = {
        {"own entry for a null name", false, kLightVozi, nullptr, &vozi->entry},
        {"a third name gives the own entry", false, kLightVozi, "C", &vozi->entry},
        {"a prefix of a preset is another name", false, kLightVozi, "", &vozi->entry},
        {"second preset", false, kLightVozi, "B", &vozi->presets.find(std::string_view("B"))->second},
        {"no record", false, kLightDiz, "A", characterDefault},
        {"element inside an unknown element", false, kLightDiz, nullptr, characterDefault},
        {"type outside the table", false, 80, nullptr, characterDefault},
        {"item record", true, kLightKnife, "A", &data->GetItemRecord(kLightKnife)->entry},
        {"item without record", true, kLightTorch, nullptr, itemDefault},
    };
    for (const Case& c : cases) {
        const LocalLightEntry* found = c.item ? LocalLightDataResource::FindItemOrDefault(c.type, c.preset)
                                              : LocalLightDataResource::FindOrDefault(c.type, c.preset);
        EXPECT_EQ(found, c.expected) << c.name;
    }

    // Three numbers take the fourth from a new entry, four keep theirs.
    ExpectLightVector(vozi->entry.parallel[0].rotation, 10, 20, 30, 0, "rotation w");
    ExpectLightVector(vozi->entry.parallel[0].color, 1, 2, 3, 1, "colour w");
    ExpectLightVector(vozi->entry.parallel[1].rotation, 40, 50, 60, 7, "written w");
    ExpectLightVector(vozi->entry.parallel[1].color, 4, 5, 6, 0.5f, "written colour w");
    ExpectLightVector(vozi->presets.find(std::string_view("A"))->second.parallel[0].color, 0.25f, 0.25f, 0.25f, 1,
                 "the reopened preset starts again at light 0");

    // The second "ZIDIZE" replaced the first record: its preset is gone.
    const auto* zidize = data->GetCharacterRecord(kLightZidize);
    ASSERT_NE(zidize, nullptr);
    EXPECT_TRUE(zidize->presets.empty());
    ExpectLightVector(zidize->entry.parallel[0].color, 8, 8, 8, 1, "replaced");
    EXPECT_EQ(LocalLightDataResource::FindOrDefault(kLightZidize, "X"), &zidize->entry);
    EXPECT_EQ(data->GetCharacterRecord(kLightDiz), nullptr);
}

TEST_F(LocalLightTest, TheBuiltInDefaultsAreThoseOfTheTable)
{
    const LocalLightEntry& c = LocalLightDataResource::GetCharacterDefault();
    ExpectLightVector(c.parallel[0].rotation, 315, 100, 0, 0, "character light 0");
    ExpectLightVector(c.parallel[0].color, 1.7f, 2.5f, 3.0f, 1, "character colour 0");
    ExpectLightVector(c.parallel[1].color, 0, 0, 0, 1, "character colour 1");
    ExpectLightVector(c.hemisphereRotation, 336, 56, 0, 0, "character hemisphere");
    const LocalLightEntry& i = LocalLightDataResource::GetItemDefault();
    ExpectLightVector(i.parallel[0].color, 0, 0, 0, 1, "item colour 0");
    ExpectLightVector(i.hemisphereRotation, 30, 50, 0, 0, "item hemisphere");
    ExpectLightVector(i.skyColor, 10, 10, 10, 1, "item sky");
    ExpectLightVector(i.groundColor, 3.5f, 4.5f, 5, 1, "item ground");
    EXPECT_EQ(c.flag | i.flag, 0);
}

TEST_F(LocalLightTest, OldVersionsAndForeignTextReadNothing)
{
    const char* texts[] = {
        R"(<LocalLightData version="0.05"><Character name="VOZI"/></LocalLightData>)",
        R"(<LocalLightData><Character name="VOZI"/></LocalLightData>)",
        "<LocalLightData version=\"0.1\"><Character name=\"VOZI\"",
    };
    for (const char* text : texts) {
        LocalLightDataResource data("RES:/boot/local_light.xml", System::get_game_allocator());
        data.ParseText(text);
        EXPECT_EQ(data.GetCharacterRecord(kLightVozi), nullptr) << text;
    }
}

TEST_F(LocalLightTest, AThirdParallelLightIsIgnored)
{
    // The hemisphere comes first: a third light wrote over it.
    LocalLightDataResource data("RES:/boot/local_light.xml", System::get_game_allocator());
    data.ParseText(R"(<LocalLightData version="0.1"><Character name="VOZI">
        <Hemisphere rotation="1 2 3" sky_color="4 5 6" ground_color="7 8 9"/>
        <Parallel rotation="1 0 0" color="1 1 1"/>
        <Parallel rotation="2 0 0" color="2 2 2"/>
        <Parallel rotation="3 0 0" color="3 3 3"/>
        <Preset name="P"><Parallel rotation="9 0 0" color="9 9 9"/></Preset>
    </Character></LocalLightData>)");
    const auto* record = data.GetCharacterRecord(kLightVozi);
    ASSERT_NE(record, nullptr);
    ExpectLightVector(record->entry.parallel[1].rotation, 2, 0, 0, 0, "light 1 is the second");
    ExpectLightVector(record->entry.hemisphereRotation, 1, 2, 3, 0, "hemisphere kept");
    ExpectLightVector(record->entry.skyColor, 4, 5, 6, 1, "sky kept");
    ExpectLightVector(record->presets.begin()->second.parallel[0].rotation, 9, 0, 0, 0, "a preset counts afresh");
}

TEST_F(LocalLightTest, LightsAndPresetsBeforeAnyKindAreSkipped)
{
    // They wrote through a null entry.
    LocalLightDataResource data("RES:/boot/local_light.xml", System::get_game_allocator());
    data.ParseText(R"(<LocalLightData version="0.1">
        <Parallel rotation="1 0 0" color="1 1 1"/>
        <Hemisphere rotation="1 0 0" sky_color="1 1 1" ground_color="1 1 1"/>
        <Preset name="EARLY"><Parallel rotation="1 0 0" color="1 1 1"/></Preset>
        <Character name="VOZI"><Parallel rotation="4 0 0" color="4 4 4"/></Character>
    </LocalLightData>)");
    const auto* record = data.GetCharacterRecord(kLightVozi);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->presets.empty());
    ExpectLightVector(record->entry.parallel[0].rotation, 4, 0, 0, 0, "light 0");
    ExpectLightVector(record->entry.parallel[1].color, 0, 0, 0, 1, "light 1 untouched");
}

TEST_F(LocalLightTest, AReplacedResourceStaysAliveForTheHandlesThatBorrowIt)
{
    LocalLightDataResource* first = Install(R"(<LocalLightData version="0.1"><Character name="VOZI">
        <Parallel rotation="0 0 0" color="3 3 3"/></Character></LocalLightData>)");
    ASSERT_NE(first, nullptr);
    qmgl::CSafeResource::AddRef(first);  // the test's own, to watch the holder's
    LocalLightHandle handle;
    handle.InitForCharacter(kLightVozi);
    const LocalLightEntry* borrowed = handle.GetTo();
    ASSERT_NE(borrowed, &LocalLightDataResource::GetCharacterDefault());

    // A second load replaces the first; the old entries are still read.
    Install(R"(<LocalLightData version="0.1"><Character name="VOZI">
        <Parallel rotation="0 0 0" color="5 5 5"/></Character></LocalLightData>)");
    EXPECT_NE(LocalLightDataResource::FindOrDefault(kLightVozi, nullptr), borrowed);
    EXPECT_EQ(qmgl::CSafeResource::Release(first), 1u) << "the holder keeps the replaced resource";
    ExpectLightVector(borrowed->parallel[0].color, 3, 3, 3, 1, "borrowed entry");
    handle.Retarget(LocalLightDataResource::FindOrDefault(kLightVozi, nullptr));
    EXPECT_FLOAT_EQ(handle.GetBlended().parallel[0].color.x, 3.0f);
}

TEST_F(LocalLightTest, AFadeTakesOneSecondAndARetargetStartsFromThePreviousTarget)
{
    const LocalLightEntry a{};
    LocalLightEntry b{};
    b.skyColor = Math::Vector4{4, 4, 4, 1};
    LocalLightEntry c{};
    c.skyColor = Math::Vector4{8, 8, 8, 1};

    LocalLightHandle handle(kLightTorch);
    EXPECT_EQ(handle.GetTo(), &LocalLightDataResource::GetItemDefault()) << "an item's handle";
    EXPECT_EQ(handle.GetFrom(), handle.GetTo());
    handle.Retarget(&a);
    for (int i = 0; i < 4; ++i)
        handle.Update(0.25f);
    EXPECT_EQ(handle.GetFrom(), &a) << "four steps of 0.25 reach the target";
    EXPECT_EQ(handle.GetWeight(), 0.0f);

    handle.Retarget(&b);
    handle.Update(0.0f);
    EXPECT_EQ(handle.GetWeight(), 0.0f) << "dt 0 changes nothing";
    EXPECT_EQ(handle.GetFrom(), &a);
    handle.Update(0.5f);
    EXPECT_FLOAT_EQ(handle.GetBlended().skyColor.x, 2.0f);
    handle.Retarget(&c);
    EXPECT_EQ(handle.GetFrom(), &b) << "from the previous target, not the blend";
    EXPECT_EQ(handle.GetWeight(), 0.0f);
    EXPECT_FLOAT_EQ(handle.GetBlended().skyColor.x, 4.0f);
    handle.Update(0.75f);
    handle.Update(0.25f);
    EXPECT_EQ(handle.GetFrom(), &c);
    handle.Update(0.5f);
    EXPECT_EQ(handle.GetWeight(), 0.0f) << "nothing to fade between";
}

TEST_F(LocalLightTest, ApplyWritesTheTurnedLightsAndTheHemisphereRecord)
{
    LocalLightHandle handle;
    handle.InitForCharacter(kLightDiz);
    const uint32_t descriptor = 2u | (1u << 12);
    qmgl::CLightSet* lights = qmgl::CLightSet::Create(&descriptor, nullptr);
    ASSERT_NE(lights, nullptr);
    Math::Matrix44 identity{};
    for (int i = 0; i < 4; ++i)
        (&identity.r[i].x)[i] = 1.0f;
    identity.r[3] = Math::Vector4{100, 200, 300, 1};  // the translation moves no direction
    handle.Apply(identity, lights);
    ASSERT_EQ(lights->GetCount(0), 2u);
    ASSERT_EQ(lights->GetCount(3), 1u);
    const auto* directional = reinterpret_cast<const Game::Light::LocalLightDirectional*>(lights->GetRecords(0));
    ExpectLightVector(directional[1].direction, 0, 0, -1, 0, "rotation (0, 0, 0)");
    ExpectLightVector(directional[1].color, 0, 0, 0, 1, "default light 1");
    ExpectLightVector(directional[0].color, 1.7f, 2.5f, 3.0f, 1, "default light 0");
    const auto* hemisphere = reinterpret_cast<const Game::Light::LocalLightHemisphere*>(lights->GetRecords(3));
    ExpectLightVector(hemisphere->halfDifference, 3, 3, 3, 0, "half difference");
    ExpectLightVector(hemisphere->mean, 9, 11, 12, 1, "mean");
    EXPECT_NEAR(hemisphere->up.x * hemisphere->up.x + hemisphere->up.y * hemisphere->up.y +
                    hemisphere->up.z * hemisphere->up.z,
                1.0f, 1e-5f);

    // Half-way: every component, rotations included, and the flags ORed.
    LocalLightEntry from{};
    from.parallel[0].rotation = Math::Vector4{0, 90, 0, 0};
    from.skyColor = Math::Vector4{2, 4, 6, 1};
    LocalLightEntry to{};
    to.parallel[0].rotation = Math::Vector4{0, 0, 0, 0};
    to.skyColor = Math::Vector4{4, 8, 2, 0};
    to.flag = 1;
    LocalLightHandle fading;
    fading.Retarget(&from);
    fading.Retarget(&to);
    fading.Update(0.5f);
    const LocalLightEntry half = fading.GetBlended();
    ExpectLightVector(half.parallel[0].rotation, 0, 45, 0, 0, "rotation");
    ExpectLightVector(half.skyColor, 3, 6, 4, 0.5f, "sky");
    EXPECT_EQ(half.flag, 1);
    fading.Apply(identity, lights);
    // 45 degrees about y turn (0, 0, -1) into (-s, 0, -s).
    const float s = 0.70710678f;
    ExpectLightVector(directional[0].direction, -s, 0, -s, 0, "half-way light 0");

    // The model's rotation rows turn the result: a quarter turn about y
    // (row vectors: x -> -z, z -> x) takes light 1's (0, 0, -1) to (-1, 0, 0).
    Math::Matrix44 turned{};
    turned.r[0] = Math::Vector4{0, 0, -1, 0};
    turned.r[1] = Math::Vector4{0, 1, 0, 0};
    turned.r[2] = Math::Vector4{1, 0, 0, 0};
    turned.r[3] = Math::Vector4{5, 5, 5, 1};
    fading.Apply(turned, lights);
    ExpectLightVector(directional[1].direction, -1, 0, 0, 0, "turned light 1");
    lights->ReleaseReference();
}

TEST(LightAreaStateTest, TheColourBlendsBetweenTheTwoAreasAndIsBlackOutsideThem)
{
    Game::LightArea::LightAreaState state;
    EXPECT_EQ(state.GetColour().x, 0.0f);
    state.areas[0] = 2;
    state.areas[1] = 4;
    state.colours[0] = Math::Vector4{1, 0, 0, 1};
    state.colours[1] = Math::Vector4{0, 1, 0, 1};
    state.blend = 0.25f;
    EXPECT_FLOAT_EQ(state.GetColour().x, 0.75f);
    EXPECT_FLOAT_EQ(state.GetColour().y, 0.25f);
    state.blend = 7.0f;  // clamped
    EXPECT_FLOAT_EQ(state.GetColour().y, 1.0f);
    state.Release();
    EXPECT_EQ(state.areas[0], -1);
}

class LocalLightWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_drive.IsMounted());
        ASSERT_TRUE(System::InitializeArenas(m_drive.Context()));
    }
    void TearDown() override { System::DestroyArenas(); }

    testsupport::MountedContextScope m_drive{"WORK:"};
};

TEST_F(LocalLightWriterTest, WrittenTextReadsBackToTheSameEntriesInThreeFolders)
{
    constexpr const char kSource[] = R"(<LocalLightData version="0.1">
        <Character name="VOZI">
            <Parallel rotation="315.5 100.25 0.125" color="1.7 2.5 3.000001"/>
            <Parallel rotation="-12.345678 0 1" color="0 0 0.000001"/>
            <Hemisphere rotation="336 56 0" sky_color="12 14 15" ground_color="6 8 9"/>
            <Preset name="ZAVURO2"><Parallel rotation="1 2 3" color="4 5 6"/></Preset>
            <Preset name="LENS1"><Hemisphere rotation="7 8 9" sky_color="1 1 1" ground_color="2 2 2"/></Preset>
        </Character>
        <Character name="DAZORI"><Parallel rotation="9 9 9" color="9 9 9"/></Character>
        <Item name="JISHOU_K_KNIFE"><Hemisphere rotation="30 50 0" sky_color="10 10 10" ground_color="3.5 4.5 5"/></Item>
    </LocalLightData>)";
    LocalLightDataResource original("RES:/boot/local_light.xml", System::get_game_allocator());
    original.ParseText(kSource);
    std::vector<char> text;
    ASSERT_TRUE(original.PrintXml(&text));
    text.push_back('\0');
    EXPECT_NE(std::strstr(text.data(), "<Parallel rotation=\"315.500000 100.250000 0.125000\""), nullptr)
        << text.data();
    EXPECT_NE(std::strstr(text.data(), "\n    <Character name=\"VOZI\">\n        <Parallel"), nullptr)
        << "four-space indent";
    EXPECT_LT(std::strstr(text.data(), "\"LENS1\""), std::strstr(text.data(), "\"ZAVURO2\"")) << "presets in name order";
    EXPECT_LT(std::strstr(text.data(), "\"VOZI\""), std::strstr(text.data(), "\"DAZORI\"")) << "kinds in type order";

    LocalLightDataResource copy("RES:/boot/local_light.xml", System::get_game_allocator());
    copy.ParseText(text.data());
    int kinds = 0;
    for (uint32_t type = 0; type < LocalLightDataResource::kCharacterSlotCount; ++type) {
        const auto* a = original.GetCharacterRecord(type);
        const auto* b = copy.GetCharacterRecord(type);
        ASSERT_EQ(a == nullptr, b == nullptr) << type;
        if (a == nullptr)
            continue;
        ++kinds;
        EXPECT_TRUE(SameLightEntry(a->entry, b->entry)) << type;
        ASSERT_EQ(a->presets.size(), b->presets.size());
        for (auto i = a->presets.begin(), j = b->presets.begin(); i != a->presets.end(); ++i, ++j) {
            EXPECT_EQ(i->first, j->first);
            EXPECT_TRUE(SameLightEntry(i->second, j->second)) << i->first;
        }
    }
    EXPECT_EQ(kinds, 2);
    ASSERT_NE(copy.GetItemRecord(kLightKnife), nullptr);
    EXPECT_TRUE(SameLightEntry(original.GetItemRecord(kLightKnife)->entry, copy.GetItemRecord(kLightKnife)->entry));

    // The three platform folders (the second is missing: its file is skipped).
    const testsupport::TempDirectory& folder = m_drive.Folder();
    folder.Write("DX11_data/binary/boot/old", "");
    folder.Write("PlatformC_data/binary/boot/old", "");
    EXPECT_EQ(original.WriteXml(), 2);
    const std::vector<uint8_t> expected(text.begin(), text.end() - 1);
    EXPECT_EQ(folder.Read("DX11_data/binary/boot/local_light.xml"), expected);
    EXPECT_FALSE(folder.Exists("PlatformB_data/binary/boot/local_light.xml"));
    EXPECT_EQ(folder.Read("PlatformC_data/binary/boot/local_light.xml"), expected);
    folder.Write("PlatformB_data/binary/boot/old", "");
    EXPECT_EQ(original.WriteXml(), 3);
    EXPECT_EQ(folder.Read("PlatformB_data/binary/boot/local_light.xml"), expected);
}

class LocalLightLoadTest : public qmtest::LoaderFixture {
protected:
    void TearDown() override
    {
        Game::Light::ReleaseLocalLightData();
        qmtest::LoaderFixture::TearDown();
    }
};

TEST_F(LocalLightLoadTest, TheBootFileIsPublishedAtOnceAndReadWhenSetUp)
{
    temp.Write("boot/local_light.xml", std::string(kLocalLights));
    Game::Light::LoadLocalLightData();
    ASSERT_NE(Game::Light::GetLocalLightData(), nullptr) << "published before it is loaded";
    EXPECT_EQ(LocalLightDataResource::FindOrDefault(kLightVozi, "A"), &LocalLightDataResource::GetCharacterDefault())
        << "the defaults until it is set up";
    LoadAll();
    const LocalLightEntry* loaded = LocalLightDataResource::FindOrDefault(kLightVozi, "A");
    ASSERT_NE(loaded, &LocalLightDataResource::GetCharacterDefault());
    ExpectLightVector(loaded->parallel[0].color, 0.25f, 0.25f, 0.25f, 1, "preset A");
}

}  // namespace
