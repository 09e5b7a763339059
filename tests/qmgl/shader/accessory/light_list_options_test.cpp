#include "qmgl/shader/accessory/light_list_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "qmgl/core/name_hash.h"
#include "qmgl/shader/accessory/shader_accessory.h"

namespace qmgl {
namespace {

using Options = std::vector<std::pair<std::string, int32_t>>;

// An accessory entry as a shader file stores it: head, option pairs, name.
class EntryBytes {
public:
    EntryBytes(const char* name, const Options& options)
    {
        const S_SHADER_ACCESSORY_ENTRY head{HashNameX27(name), 0, static_cast<uint32_t>(options.size())};
        Append(&head, sizeof head);
        for (const auto& option : options) {
            const S_SHADER_ACCESSORY_ATTRIBUTE pair{HashNameX27(option.first.c_str()), option.second};
            Append(&pair, sizeof pair);
        }
        Append(name, std::strlen(name) + 1);
        m_words.resize((m_bytes.size() + 3) / 4);
        std::memcpy(m_words.data(), m_bytes.data(), m_bytes.size());
    }
    const S_SHADER_ACCESSORY_ENTRY* Entry() const
    {
        return reinterpret_cast<const S_SHADER_ACCESSORY_ENTRY*>(m_words.data());
    }

private:
    void Append(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
    }
    std::vector<uint8_t> m_bytes;
    std::vector<uint32_t> m_words;
};

TEST(LightListOptionsTest, ExtendedEntriesFollowTheCurveModeAndOcclusion)
{
    struct Case {
        int32_t curve;
        int32_t occlusion;
        S_LIGHT_EXTENDED_ENTRIES expected;
    } cases[] = {
        {1, 0, {-1, -1, -1, 0}},  // the defaults: no extended record
        {0x88, 1, {0, 1, 2, 3}},
        {3, 0, {-1, -1, 0, 1}},
        {0, 0, {0, -1, -1, 1}},
        {0, 1, {0, 1, -1, 2}},
        {8, 0, {-1, -1, -1, 0}},  // bit 3 alone needs the curve entry
        {3, 1, {-1, 0, 1, 2}},
        {0x80, 0, {0, -1, -1, 1}},
    };
    for (const Case& c : cases) {
        const S_LIGHT_EXTENDED_ENTRIES got = LightExtendedEntries(c.curve, c.occlusion);
        const std::string name = std::to_string(c.curve) + "/" + std::to_string(c.occlusion);
        EXPECT_EQ(got.curve, c.expected.curve) << name;
        EXPECT_EQ(got.occlusion, c.expected.occlusion) << name;
        EXPECT_EQ(got.secondary, c.expected.secondary) << name;
        EXPECT_EQ(got.count, c.expected.count) << name;
    }
}

TEST(LightListOptionsTest, SelectorsPlaceTheAttributesOfEveryCurve)
{
    struct Case {
        int32_t curve;
        bool occlusion;
        int32_t x, y, z, count;
    } cases[] = {
        {0, false, 0, -1, -1, 1},
        {0x88, true, 0, 1, 2, 3},
        {3, false, -1, -1, 0, 1},
        {8, true, -1, 0, -1, 1},  // bit 7 clear: no X, and no Z from bit 3
        {1, false, -1, -1, -1, 0},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.curve) + (c.occlusion ? "+occ" : "");
        EXPECT_EQ(GetExtAttributeXPosition(c.curve), c.x) << name;
        EXPECT_EQ(GetExtAttributeYPosition(c.curve, c.occlusion), c.y) << name;
        EXPECT_EQ(GetExtAttributeZPosition(c.curve, c.occlusion), c.z) << name;
        EXPECT_EQ(CountExtAttributes(c.curve, c.occlusion), c.count) << name;
    }
    // Whatever the curve, the present attributes fill positions 0 .. count - 1
    // without a gap or a repeat, and the predicates agree with the positions.
    for (int32_t curve = 0; curve < 256; ++curve) {
        for (bool occlusion : {false, true}) {
            const int32_t positions[3] = {GetExtAttributeXPosition(curve), GetExtAttributeYPosition(curve, occlusion),
                                          GetExtAttributeZPosition(curve, occlusion)};
            const int32_t count = CountExtAttributes(curve, occlusion);
            std::vector<int32_t> present;
            for (int32_t position : positions)
                if (position >= 0)
                    present.push_back(position);
            std::sort(present.begin(), present.end());
            ASSERT_EQ(static_cast<int32_t>(present.size()), count) << curve << " " << occlusion;
            for (int32_t i = 0; i < count; ++i)
                EXPECT_EQ(present[i], i) << curve << " " << occlusion;
            EXPECT_EQ(UsesExtAttributeX(curve), positions[0] >= 0) << curve;
            EXPECT_EQ(UsesExtAttributeZ(curve), positions[2] >= 0) << curve << " " << occlusion;
            EXPECT_EQ(positions[1] >= 0, occlusion) << curve;
        }
    }
}

TEST(LightListOptionsTest, TileOptionsReadTheSlotsTheRecordsNeed)
{
    const Options base = {{"IndicesSlot", 1}, {"PositionsSlot", 2}, {"AttributesSlot", 3}, {"TileSize", 16}};
    struct Case {
        const char* name;
        Options extra;
        bool read;
        int32_t extended;
        int32_t spot;
        int32_t spotExtended;
    } cases[] = {
        {"no extended entries: the slot is not read", {{"ExAttributesSlot", 9}}, true, -1, -1, -1},
        {"curve 0x88 with occlusion", {{"AttCurv", 0x88}, {"OccRate", 1}, {"ExAttributesSlot", 9}}, true, 9, -1, -1},
        {"curve 3 needs its slot", {{"AttCurv", 3}}, false, -1, -1, -1},
        {"spot attributes without extended", {{"SptAttributesSlot", 5}, {"SptExAttributesSlot", 6}}, true, -1, 5, -1},
        {"spot extended", {{"SptAttributesSlot", 5}, {"SptOccRate", 1}, {"SptExAttributesSlot", 6}}, true, -1, 5, 6},
        {"a slot past the cached 16", {{"SptAttributesSlot", 16}}, false, -1, -1, -1},
        {"a negative extended slot", {{"AttCurv", 0}, {"ExAttributesSlot", -1}}, false, -1, -1, -1},
    };
    for (const Case& c : cases) {
        Options options = base;
        options.insert(options.end(), c.extra.begin(), c.extra.end());
        EntryBytes bytes("TileLightList", options);
        S_TILE_LIGHT_LIST_OPTIONS out{};
        ASSERT_EQ(ReadTileLightListOptions(bytes.Entry(), &out), c.read) << c.name;
        if (!c.read)
            continue;
        EXPECT_EQ(out.slots[kLightBufferIndices], 1) << c.name;
        EXPECT_EQ(out.slots[kLightBufferPositions], 2) << c.name;
        EXPECT_EQ(out.slots[kLightBufferAttributes], 3) << c.name;
        EXPECT_EQ(out.slots[kLightBufferExtended], c.extended) << c.name;
        EXPECT_EQ(out.slots[kLightBufferSpotAttributes], c.spot) << c.name;
        EXPECT_EQ(out.slots[kLightBufferSpotExtended], c.spotExtended) << c.name;
        EXPECT_EQ(out.tileSize, 16) << c.name;
    }
}

TEST(LightListOptionsTest, EntriesMissingARequiredOptionOrWithAZeroSizeAreRefused)
{
    const Options tile = {{"IndicesSlot", 1}, {"PositionsSlot", 2}, {"AttributesSlot", 3}, {"TileSize", 16}};
    for (size_t drop = 0; drop < tile.size(); ++drop) {
        Options options = tile;
        options.erase(options.begin() + static_cast<std::ptrdiff_t>(drop));
        EntryBytes bytes("TileLightList", options);
        S_TILE_LIGHT_LIST_OPTIONS out{};
        EXPECT_FALSE(ReadTileLightListOptions(bytes.Entry(), &out)) << "without " << tile[drop].first;
    }
    Options zeroTile = tile;
    zeroTile.back().second = 0;
    EntryBytes zero("TileLightList", zeroTile);
    S_TILE_LIGHT_LIST_OPTIONS tileOut{};
    EXPECT_FALSE(ReadTileLightListOptions(zero.Entry(), &tileOut));

    const Options cluster = {{"IndicesSlot", 0},  {"PositionsSlot", 1}, {"AttributesSlot", 2},
                             {"ClusterSize", 64}, {"ClusterZNum", 16},  {"FadeOut", 1}};
    for (size_t drop = 0; drop < cluster.size(); ++drop) {
        Options options = cluster;
        options.erase(options.begin() + static_cast<std::ptrdiff_t>(drop));
        EntryBytes bytes("ClusterLightList", options);
        S_CLUSTER_LIGHT_LIST_OPTIONS out{};
        EXPECT_FALSE(ReadClusterLightListOptions(bytes.Entry(), &out)) << "without " << cluster[drop].first;
    }
    for (const char* name : {"ClusterSize", "ClusterZNum"}) {
        Options options = cluster;
        for (auto& option : options)
            if (option.first == name)
                option.second = 0;
        EntryBytes bytes("ClusterLightList", options);
        S_CLUSTER_LIGHT_LIST_OPTIONS out{};
        EXPECT_FALSE(ReadClusterLightListOptions(bytes.Entry(), &out)) << name << " 0";
    }
}

TEST(LightListOptionsTest, ClusterTargetChoosesTheSlotsAndFlagsTheParameterCount)
{
    // Spot lights only: positions and attributes are neither read nor bound.
    EntryBytes spotOnly("ClusterLightList", {{"Target", 2},
                                             {"IndicesSlot", 4},
                                             {"SptAttributesSlot", 7},
                                             {"ClusterSize", 64},
                                             {"ClusterZNum", 16},
                                             {"FadeOut", 0}});
    S_CLUSTER_LIGHT_LIST_OPTIONS out{};
    ASSERT_TRUE(ReadClusterLightListOptions(spotOnly.Entry(), &out));
    EXPECT_EQ(out.slots[kLightBufferIndices], 4);
    EXPECT_EQ(out.slots[kLightBufferPositions], -1);
    EXPECT_EQ(out.slots[kLightBufferAttributes], -1);
    EXPECT_EQ(out.slots[kLightBufferSpotAttributes], 7);
    EXPECT_FALSE(out.fade);
    EXPECT_EQ(ClusterParameterCount(out.parameterFlags), 3u);

    struct Case {
        Options flags;
        uint32_t count;
    } cases[] = {{{}, 3}, {{{"ProjType", 1}}, 4}, {{{"ProjType", 1}, {"Scaling", 1}}, 5}, {{{"Scaling", 1}}, 5}};
    for (const Case& c : cases) {
        Options options = {{"Target", 1},      {"IndicesSlot", 0},  {"PositionsSlot", 1}, {"AttributesSlot", 2},
                           {"ClusterSize", 32}, {"ClusterZNum", 8}, {"FadeOut", 1}};
        options.insert(options.end(), c.flags.begin(), c.flags.end());
        EntryBytes bytes("ClusterLightList", options);
        ASSERT_TRUE(ReadClusterLightListOptions(bytes.Entry(), &out));
        EXPECT_EQ(ClusterParameterCount(out.parameterFlags), c.count) << c.flags.size();
        EXPECT_TRUE(out.fade);
        EXPECT_EQ(out.sliceCount, 8);
    }
}

}  // namespace
}  // namespace qmgl
