#include "qmgl/device/display_list/display_list_constants.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "display_list_test_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace {

using namespace qmgl;

uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

const S_SHADER_PARAMETER_DESC kParameters[] = {
    {"vColor", 0x3F, kParameterFloat4, 0},
    {"vPoints", 0x3F, kParameterFloat3, 10},
    {"mWorld", 0x01, kParameterMatrix, 0},
};
const S_SHADER_PARAMETER_TABLE kTable{nullptr, 0, 3, kParameters};

// A parameter set in its own storage, with the list it commits into.
struct ConstantRig {
    devicetest::ListRig list{devicetest::SmallListDesc(4096, 256)};
    alignas(16) uint8_t storage[sizeof(CShaderParameterSet) + 3 * sizeof(S_SHADER_PARAMETER)];
    CShaderParameterSet* set;
    float points[10][3];

    ConstantRig()
    {
        EXPECT_EQ(CShaderParameterSet::SizeFor(&kTable), sizeof(storage));
        set = new (storage) CShaderParameterSet;
        set->Init(&kTable);
        for (int n = 0; n < 10; ++n) {
            for (int c = 0; c < 3; ++c)
                points[n][c] = static_cast<float>(10 * n + c);
        }
        S_SHADER_PARAMETER& array = set->Records()[1];
        const float* data = &points[0][0];
        std::memcpy(array.value, &data, sizeof(data));
        array.sourceMode = kSourceArray;
    }
    // The words written since `from`.
    std::vector<uint32_t> Written(const uint32_t* from)
    {
        return std::vector<uint32_t>(from, list.List().GetWritePosition());
    }
    std::vector<uint32_t> Point(int n, float fourth)
    {
        return {Bits(points[n][0]), Bits(points[n][1]), Bits(points[n][2]), Bits(fourth)};
    }
};

TEST(ConstantUpload, Float4SingleValueIsOneSixWordCommand)
{
    ConstantRig rig;
    S_SHADER_PARAMETER& color = rig.set->Records()[0];
    const float value[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    std::memcpy(color.value, value, sizeof(value));
    const uint32_t handle = PackConstantHandle(1, 32, 1);
    color.location[0] = handle;
    const uint32_t* from = rig.list.List().GetWritePosition();
    CommitShaderParameters(*rig.set, rig.list.List(), 1);
    EXPECT_EQ(rig.Written(from),
              (std::vector<uint32_t>{0x00040038u, handle, Bits(1.0f), Bits(2.0f), Bits(3.0f), Bits(4.0f)}));

    // Parameters outside the mask send nothing; clearing sends nothing either.
    S_SHADER_PARAMETER& array = rig.set->Records()[1];
    array.location[0] = PackConstantHandle(2, 0, 10);
    array.programElementCount[0] = 10;
    array.dirtyLength = 4;
    const uint32_t* again = rig.list.List().GetWritePosition();
    CommitShaderParameters(*rig.set, rig.list.List(), 1u << 2);
    ClearShaderParameterRanges(*rig.set, 1u << 1);
    EXPECT_TRUE(rig.Written(again).empty());
    EXPECT_EQ(array.dirtyLength, 0);
}

TEST(ConstantUpload, PrefixFormResendsEverythingUpToTheLastDirtyElement)
{
    ConstantRig rig;
    S_SHADER_PARAMETER& array = rig.set->Records()[1];
    const uint32_t handle = PackConstantHandle(2, 0, 10);
    array.location[0] = handle;
    array.programElementCount[0] = 10;
    array.dirtyStart = 3;
    array.dirtyLength = 2;
    const uint32_t* from = rig.list.List().GetWritePosition();
    CommitShaderParameters(*rig.set, rig.list.List(), 2);
    const std::vector<uint32_t> words = rig.Written(from);
    ASSERT_EQ(words.size(), 3u + 15u);
    EXPECT_EQ(words[0], 0x000C003Eu);
    EXPECT_EQ(words[1], handle);
    EXPECT_EQ(words[2], 0x00050000u);
    EXPECT_EQ(words[3 + 14], Bits(rig.points[4][2]));
    EXPECT_EQ(array.dirtyStart, 0);
    EXPECT_EQ(array.dirtyLength, 0);
}

TEST(ConstantUpload, RegisterFormWidensEachElementToARegister)
{
    ConstantRig rig;
    S_SHADER_PARAMETER& array = rig.set->Records()[1];
    const uint32_t registers = PackConstantHandle(0, 256, 1);
    array.extraLocationKey[3] = registers;  // compute
    array.extraProgramElementCount[3] = 10;
    array.otherStageMask = 8;
    array.dirtyStart = 3;
    array.dirtyLength = 2;
    const uint32_t* from = rig.list.List().GetWritePosition();
    CommitShaderParameters(*rig.set, rig.list.List(), 2);
    std::vector<uint32_t> expected{0x0004003Du, registers + 48};
    for (uint32_t word : rig.Point(3, 0.0f))
        expected.push_back(word);
    expected.push_back(0x0004003Du);
    expected.push_back(registers + 64);
    for (uint32_t word : rig.Point(4, 0.0f))
        expected.push_back(word);
    EXPECT_EQ(rig.Written(from), expected);

    // A dirty range that starts past the program's elements sends nothing
    // and is still cleared.
    array.dirtyStart = 11;
    array.dirtyLength = 1;
    const uint32_t* again = rig.list.List().GetWritePosition();
    CommitShaderParameters(*rig.set, rig.list.List(), 2);
    EXPECT_TRUE(rig.Written(again).empty());
    EXPECT_EQ(array.dirtyStart, 0);
}

TEST(ConstantUpload, ReadsStopAtWhatTheParameterHolds)
{
    ConstantRig rig;
    S_SHADER_PARAMETER& array = rig.set->Records()[1];
    // The program declares 10 elements but only 2 are bound.
    array.elementCount = 2;
    array.location[1] = PackConstantHandle(0, 0, 10);
    array.programElementCount[1] = 10;
    array.dirtyLength = 10;
    const uint32_t* from = rig.list.List().GetWritePosition();
    CommitShaderParameters(*rig.set, rig.list.List(), 2);
    const std::vector<uint32_t> words = rig.Written(from);
    ASSERT_EQ(words.size(), 3u + 6u);
    EXPECT_EQ(words[2], 2u << 16);

    // A matrix with no memory bound sends nothing; a register location near
    // the end of the offset field is not wrapped into the handle's count.
    S_SHADER_PARAMETER& matrix = rig.set->Records()[2];
    matrix.location[0] = PackConstantHandle(0, 0, 4);
    array.extraLocationKey[0] = PackConstantHandle(0, 0xFFF0, 1);
    array.extraProgramElementCount[0] = 10;
    array.otherStageMask = 1;
    array.location[1] = 0;
    array.dirtyStart = 1;
    array.dirtyLength = 1;
    const uint32_t* again = rig.list.List().GetWritePosition();
    CommitShaderParameters(*rig.set, rig.list.List(), 6);
    EXPECT_TRUE(rig.Written(again).empty());
}

TEST(ConstantUpload, CommittedWordsReplayIntoTheShadows)
{
    ConstantRig rig;
    CGraphicsContext& context = *rig.list.recording;
    ASSERT_TRUE(context.AllocateConstantShadow(kStagePixel, 1, 0, 64));
    ASSERT_TRUE(context.AllocateConstantShadow(kStageHull, 1, 0, 64));
    S_SHADER_PARAMETER& color = rig.set->Records()[0];
    const float value[4] = {5.0f, 6.0f, 7.0f, 8.0f};
    std::memcpy(color.value, value, sizeof(value));
    color.location[1] = PackConstantHandle(1, 16, 1);
    color.extraLocation[0] = PackConstantHandle(1, 48, 1);  // hull
    color.otherStageMask = 1;
    CommitShaderParameters(*rig.set, rig.list.List(), 1);
    rig.list.List().SubmitDisplayList(false);
    EXPECT_EQ(rig.list.Drain(), 1);
    EXPECT_EQ(std::memcmp(context.GetConstantShadow(kStagePixel, 1) + 16, value, 16), 0);
    EXPECT_EQ(std::memcmp(context.GetConstantShadow(kStageHull, 1) + 48, value, 16), 0);
    EXPECT_EQ(context.GetConstantDirtyMask(kStageHull), 2u);
}

}  // namespace
