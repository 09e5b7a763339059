#include "effect/kinds/kind_effect_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "effect/effect_kinds.h"
#include "support/effect/kind_effect_name_list.h"

namespace {

using Effect::KindPackage;

std::vector<std::string> NamesOf(int32_t kind, int32_t type)
{
    return testsupport::KindEffectNameList(kind, type);
}

constexpr int32_t kVozi = 1;
constexpr int32_t kDiz = 3;
constexpr int32_t kVud = 4;
constexpr int32_t kZavuro = 5;
constexpr int32_t kKagome = 28;
constexpr int32_t kNureMiko = 42;

TEST(KindEffectNamesTest, EveryKindThatComposesNamesGivesThemAndTheRecordKindsGiveNone)
{
    for (int32_t kind = 0; kind < Effect::kKindCount; ++kind) {
        const KindPackage package = Effect::GetKindPackage(kind);
        const bool records = kind <= Effect::kStageAttachControlObject || kind == Effect::kDistParticleFog;
        EXPECT_EQ(package.where == KindPackage::kRecords, records) << Effect::GetKindName(kind);
        // The face kind names a face only for a ghost that has one.
        const int32_t type = kind == Effect::kCmnGhostPieceAFace ? kKagome : kDiz;
        EXPECT_EQ(NamesOf(kind, type).empty(), records) << Effect::GetKindName(kind);
    }
    EXPECT_EQ(Effect::GetKindPackage(-1).where, KindPackage::kRecords);
    EXPECT_EQ(Effect::GetKindPackage(Effect::kKindCount).where, KindPackage::kRecords);
    EXPECT_TRUE(NamesOf(Effect::kKindCount, kDiz).empty());
}

TEST(KindEffectNamesTest, TheWetnessKindsNameTheRowOfTheType)
{
    struct Case {
        int32_t kind;
        int32_t type;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {Effect::kPlayerRainSplash, kVozi,
         {"100_cmn_H_VOZ_A_splash_b00", "100_cmn_H_VOZ_A_splash_b01", "100_cmn_H_VOZ_A_splash_b01",
          "100_cmn_H_VOZ_A_splash_c00", "100_cmn_H_VOZ_A_splash_c01", "100_cmn_H_VOZ_A_splash_c01"}},
        {Effect::kPlayerRainSplash, kDiz,
         {"100_cmn_H_DIZ_A_splash_b00", "100_cmn_H_DIZ_A_splash_b01", "100_cmn_H_DIZ_A_splash_b01",
          "100_cmn_H_DIZ_A_splash_c00", "100_cmn_H_DIZ_A_splash_c01", "100_cmn_H_DIZ_A_splash_c01"}},
        // The companion's own type and a ghost's use row 0.
        {Effect::kPlayerWetFinder, 17, {"090_cmn_nure_finder_a00"}},
        {Effect::kPlayerBlackWetFinder, kDiz, {"102_cmn_kuronure_finder_a00", "102_cmn_kuronure_finder_a01"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NamesOf(c.kind, c.type), c.names) << Effect::GetKindName(c.kind) << " " << c.type;

    struct Row {
        int32_t type;
        const char* code;
    };
    const Row rows[] = {{kVozi, "VOZ"}, {17, "VOZ"}, {kDiz, "DIZ"}, {kVud, "VUD"}, {kZavuro, "ZAV"}, {kKagome, "VOZ"}};
    for (const int32_t kind : {Effect::kPlayerWetDrop, Effect::kPlayerBlackWetAura}) {
        for (const Row& row : rows) {
            const std::vector<std::string> names = NamesOf(kind, row.type);
            ASSERT_EQ(names.size(), 13u) << Effect::GetKindName(kind);
            const std::string code = std::string("_H_") + row.code + "_A_";
            for (const std::string& name : names)
                EXPECT_NE(name.find(code), std::string::npos) << name << " for type " << row.type;
        }
    }
    EXPECT_EQ(NamesOf(Effect::kPlayerBlackWetAura, kDiz).front(), "101_cmn_H_DIZ_A_kuronure_a00");
    EXPECT_EQ(NamesOf(Effect::kPlayerBlackWetAura, kDiz).back(), "101_cmn_H_DIZ_A_kuronure_a07");
}

TEST(KindEffectNamesTest, TheWaterKindsNameEveryDepthClassInClearAndBlackWater)
{
    struct Case {
        int32_t kind;
        std::vector<std::string> clear;  // the black ones follow, as "005_cmn_kuromizu_..."
    };
    const Case cases[] = {
        {Effect::kRFootWaterSplash,
         {"004_cmn_splash_a00", "004_cmn_splash_a01", "004_cmn_splash_b00", "004_cmn_splash_b01",
          "004_cmn_splash_c00", "004_cmn_splash_c01"}},
        {Effect::kWaterRipple,
         {"004_cmn_splash_a02", "004_cmn_splash_b02", "004_cmn_splash_c02", "004_cmn_splash_a03",
          "004_cmn_splash_b03", "004_cmn_splash_c02"}},
        {Effect::kDownWaterSplash, {"004_cmn_splash_d00", "004_cmn_splash_d01"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> expected = c.clear;
        for (const std::string& name : c.clear)
            expected.push_back("005_cmn_kuromizu" + name.substr(std::strlen("004_cmn_splash")));
        EXPECT_EQ(NamesOf(c.kind, kDiz), expected) << Effect::GetKindName(c.kind);
    }
    EXPECT_EQ(NamesOf(Effect::kLFootWaterSplash, kDiz), NamesOf(Effect::kRFootWaterSplash, kDiz));
}

TEST(KindEffectNamesTest, AGhostsOwnKindsReadItsPackageAndTheFaceIsTheGhostsOwn)
{
    EXPECT_EQ(NamesOf(Effect::kCmnGhostPieceAFace, kKagome),
              (std::vector<std::string>{"303_G_KAG_A_face_a00", "303_G_KAG_A_face_a01"}));
    EXPECT_EQ(NamesOf(Effect::kCmnGhostPieceAFace, kNureMiko),
              (std::vector<std::string>{"306_G_NRE_A_face_a00", "306_G_NRE_A_face_a01"}));
    EXPECT_TRUE(NamesOf(Effect::kCmnGhostPieceAFace, kDiz).empty());
    EXPECT_EQ(NamesOf(Effect::kKagomeBubble, kDiz),
              (std::vector<std::string>{"303_G_KAG_A_bubble_a00", "303_G_KAG_A_bubble_a01"}));

    struct Case {
        int32_t kind;
        KindPackage::Where where;
        const char* owner;
    };
    const Case cases[] = {
        {Effect::kPlayerRainSplash, KindPackage::kCommon, nullptr},
        {Effect::kCmnGhostPieceA, KindPackage::kCommon, nullptr},
        {Effect::kCmnGhostPieceAFace, KindPackage::kCharacterType, nullptr},
        {Effect::kKagomeBubble, KindPackage::kCharacterType, "KAGOME"},
        {Effect::kKagomeWarp, KindPackage::kCharacterType, "KAGOME"},
        {Effect::kKagomeHairBall, KindPackage::kCommon, "KAGOME"},
        {Effect::kMagat00bubble_a00, KindPackage::kStage, "MAGAT_00"},
        {Effect::kZavuroYukari, KindPackage::kCommon, "ZAVURO"},
    };
    for (const Case& c : cases) {
        const KindPackage package = Effect::GetKindPackage(c.kind);
        EXPECT_EQ(package.where, c.where) << Effect::GetKindName(c.kind);
        EXPECT_STREQ(package.owner, c.owner) << Effect::GetKindName(c.kind);
    }
}

}  // namespace
