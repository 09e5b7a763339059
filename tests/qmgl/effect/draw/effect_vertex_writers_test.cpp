#include "qmgl/effect/draw/effect_vertex_writers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "qmgl/effect/draw/effect_draw_context.h"
#include "qmgl/effect/draw/effect_refusals.h"

namespace {

using qmgl::CEffectVertexContext;

template <typename T>
T EffectVertexWritersGet(const uint8_t* base, uint32_t at)
{
    T value;
    std::memcpy(&value, base + at, sizeof(T));
    return value;
}
template <typename T>
void EffectVertexWritersPut(uint8_t* base, uint32_t at, T value)
{
    std::memcpy(base + at, &value, sizeof(T));
}

// A draw command of mode `mode` with lighting byte `light`, flags, colour.
std::array<uint8_t, 32> EffectVertexWritersCommand(uint16_t mode, uint8_t light, uint16_t flags, uint32_t colour)
{
    std::array<uint8_t, 32> c{};
    EffectVertexWritersPut<uint16_t>(c.data(), qmgl::kDrawCommandFlagsAt, flags);
    EffectVertexWritersPut<uint16_t>(c.data(), qmgl::kDrawCommandModeAt, mode);
    c[qmgl::kDrawCommandLightAt] = light;
    c[qmgl::kDrawCommandAuxByteAt] = 3;
    EffectVertexWritersPut<uint32_t>(c.data(), qmgl::kDrawCommandColourAt, colour);
    EffectVertexWritersPut<float>(c.data(), qmgl::kDrawCommandSizeAt, 5.0f);
    EffectVertexWritersPut<float>(c.data(), qmgl::kDrawCommandAuxScalarAt, 2.5f);
    return c;
}

CEffectVertexContext IdentityCamera()
{
    CEffectVertexContext context{};
    context.camera = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, -10, 1}}};
    context.UpdateViewVectors();
    return context;
}

TEST(EffectVertexWritersTest, TechniqueMapRunByRun)
{
    struct Run {
        int32_t first, last, technique;
    } runs[] = {{0, 0, 0},       {1, 1, 2},       {2, 2, 4},       {3, 3, 0},       {4, 4, 3},
                {5, 16, 5},      {17, 18, 4},     {19, 19, 17},    {20, 22, 19},    {23, 24, 29},
                {25, 25, 33},    {26, 26, 22},    {27, 31, 24},    {32, 33, 24},    {34, 34, 18},
                {35, 35, 23},    {36, 47, 46},    {48, 48, 31},    {49, 60, 34},    {61, 105, 58},
                {106, 111, 179}, {112, 155, 197}, {156, 231, 103}, {232, 243, 185}, {244, 261, 241}};
    int32_t next = 0;
    for (const Run& run : runs) {
        ASSERT_EQ(run.first, next);
        for (int32_t e = run.first; e <= run.last; ++e)
            EXPECT_EQ(qmgl::GetEffectTechnique(e), run.technique + e - run.first) << "entry " << e;
        next = run.last + 1;
    }
    EXPECT_EQ(next, qmgl::kEffectTechniqueEntryCount);
    for (int32_t e = 0; e < qmgl::kEffectTechniqueEntryCount; ++e) {
        const int32_t t = qmgl::GetEffectTechnique(e);
        EXPECT_TRUE(t != 1 && t != 32 && t >= 0 && t <= 258) << "entry " << e;
    }
    EXPECT_EQ(qmgl::GetEffectTechniqueOfModeByte(128), 103);
    EXPECT_EQ(qmgl::GetEffectTechniqueOfModeByte(233), 258);
}

TEST(EffectVertexWritersTest, IndicesOutsideTheTablesAreRefusedAndCounted)
{
    using qmgl::EffectRefusal;
    const uint64_t rows = qmgl::GetEffectRefusalCount(EffectRefusal::WriterRow);
    const uint64_t techniques = qmgl::GetEffectRefusalCount(EffectRefusal::TechniqueIndex);
    const uint64_t bytes = qmgl::GetEffectRefusalCount(EffectRefusal::DrawModeByte);
    EXPECT_EQ(qmgl::GetEffectVertexWriterRow(156), nullptr);
    EXPECT_EQ(qmgl::GetEffectVertexWriterRow(-1), nullptr);
    EXPECT_NE(qmgl::GetEffectVertexWriterRow(155), nullptr);
    EXPECT_EQ(qmgl::GetEffectTechnique(262), -1);
    EXPECT_EQ(qmgl::GetEffectTechniqueOfModeByte(127), -1);
    EXPECT_EQ(qmgl::GetEffectTechniqueOfModeByte(234), -1);
    EXPECT_EQ(qmgl::GetEffectRefusalCount(EffectRefusal::WriterRow), rows + 2);
    EXPECT_EQ(qmgl::GetEffectRefusalCount(EffectRefusal::TechniqueIndex), techniques + 1);
    EXPECT_EQ(qmgl::GetEffectRefusalCount(EffectRefusal::DrawModeByte), bytes + 2);
}

TEST(EffectVertexWritersTest, EveryRowBelongsToExactlyOnePattern)
{
    struct Pattern {
        int32_t pattern;
        std::vector<int32_t> modes;
    } patterns[] = {
        {1, {0, 1, 4, 6, 7, 8, 75, 78, 79, 82, 83}},
        {2, {2, 5}},
        {3, {3}},
        {4, {9, 10, 11, 12, 13, 14, 15, 16}},
        {5, {17, 18}},
        {6, {19, 22, 34, 76, 80, 84, 126, 128}},
        {7, {20, 21}},
        {8, {23, 58}},
        {9, {24, 48, 49}},
        {10, {25}},
        {11, {26, 27, 28, 29, 30, 31, 35, 77, 81, 85, 113, 115, 123, 125, 127, 129}},
        {12, {32, 33}},
        {13, {36, 37}},
        {14, {38, 39}},
        {15, {40, 41}},
        {16, {42, 43, 61, 62, 67, 68, 69, 70, 86, 87, 92, 93, 98, 99, 100, 101, 106, 107}},
        {17, {44, 45, 63, 64, 71, 72, 88, 89, 94, 95, 102, 103, 108, 109, 132, 134, 138, 140, 144, 146, 152, 154}},
        {18, {46, 47, 65, 66, 73, 74, 90, 91, 96, 97, 104, 105, 110, 111, 117, 119, 121, 131, 133, 135, 137, 139, 141, 143, 145, 147, 149, 151, 153, 155}},
        {19, {50, 59}},
        {20, {51, 52, 56}},
        {21, {53, 60}},
        {22, {54, 55, 57}},
        {23, {112, 114, 122, 124}},
        {24, {116, 118, 120, 130, 136, 142, 148, 150}},    };
    std::vector<int32_t> seen(qmgl::kEffectDrawModeCount, 0);
    for (const Pattern& p : patterns) {
        const qmgl::S_EFFECT_VERTEX_WRITERS* row = qmgl::GetEffectWriterPatternRow(p.pattern);
        ASSERT_NE(row, nullptr);
        for (int32_t m : p.modes) {
            ++seen[m];
            EXPECT_EQ(qmgl::GetEffectWriterPattern(m), p.pattern) << "mode " << m;
            EXPECT_EQ(std::memcmp(qmgl::GetEffectVertexWriterRow(m), row, sizeof(*row)), 0) << "mode " << m;
        }
        for (int32_t q = 1; q <= 24; ++q) {
            if (q != p.pattern) {
                EXPECT_NE(std::memcmp(qmgl::GetEffectWriterPatternRow(q), row, sizeof(*row)), 0)
                    << "patterns " << p.pattern << " and " << q;
            }
        }
    }
    for (int32_t m = 0; m < qmgl::kEffectDrawModeCount; ++m)
        EXPECT_EQ(seen[m], 1) << "mode " << m;
}

TEST(EffectVertexWritersTest, LightingValues)
{
    const auto flagged = EffectVertexWritersCommand(0, 200, qmgl::kDrawCommandLightFlag, 0);
    EXPECT_EQ(qmgl::EffectLightA(flagged.data()), 72);
    EXPECT_EQ(qmgl::EffectLightH(flagged.data()), 228);
    EXPECT_EQ(qmgl::EffectLightM(flagged.data()), 228);
    const auto plain = EffectVertexWritersCommand(0, 200, 0, 0);
    EXPECT_EQ(qmgl::EffectLightA(plain.data()), 200);
    EXPECT_EQ(qmgl::EffectLightH(plain.data()), 100);
    for (uint16_t mode : {49, 56, 57})
        EXPECT_EQ(qmgl::EffectLightM(EffectVertexWritersCommand(mode, 200, 0, 0).data()), 200) << "mode " << mode;
}

TEST(EffectVertexWritersTest, IndexedTangentBasisQuadUnderTheIdentityCamera)
{
    const CEffectVertexContext context = IdentityCamera();
    const auto command = EffectVertexWritersCommand(24, 200, 0, 0x80123456);
    uint8_t vertices[4 * 32] = {};
    qmgl::GetEffectVertexWriterRow(24)->writeQuadColors(&context, vertices, command.data());
    for (int i = 0; i < 4; ++i) {
        const uint8_t* v = vertices + 32 * i;
        EXPECT_EQ(EffectVertexWritersGet<float>(v, qmgl::kVertexWAt), static_cast<float>(0x123456)) << i;
        EXPECT_EQ(EffectVertexWritersGet<uint32_t>(v, qmgl::kVertexColour0At), 0x80FF7F7Fu) << "packed X with alpha A";
        EXPECT_EQ(EffectVertexWritersGet<uint32_t>(v, qmgl::kVertexColour1At), 0x647F007Fu) << "packed binormal with Lh 100";
    }
    // Column 4 writes the same basis to one strip vertex.
    uint8_t strip[32] = {};
    qmgl::GetEffectVertexWriterRow(49)->writeStripVertexColors(&context, strip, 0x40000010, command.data());
    EXPECT_EQ(EffectVertexWritersGet<float>(strip, qmgl::kVertexWAt), 16.0f);
    EXPECT_EQ(EffectVertexWritersGet<uint32_t>(strip, qmgl::kVertexColour0At), 0x40FF7F7Fu);
}

TEST(EffectVertexWritersTest, RotatedQuadByZeroMatchesTheCameraFacingOne)
{
    const CEffectVertexContext context = IdentityCamera();
    const auto command = EffectVertexWritersCommand(36, 90, 0, 0xFF000007);
    uint8_t plain[4 * 32] = {};
    uint8_t rotated[4 * 32] = {};
    qmgl::GetEffectVertexWriterRow(36)->writeQuadColors(&context, plain, command.data());
    qmgl::GetEffectVertexWriterRow(36)->writeRotatedQuadColors(&context, rotated, command.data(), 0.0f, 1.0f);
    EXPECT_EQ(std::memcmp(plain, rotated, sizeof(plain)), 0);
    // A quarter turn moves corner 0 (-,+) to where corner 1 (-,-) was.
    qmgl::GetEffectVertexWriterRow(36)->writeRotatedQuadColors(&context, rotated, command.data(), 1.0f, 0.0f);
    EXPECT_EQ(EffectVertexWritersGet<uint32_t>(rotated, qmgl::kVertexColour0At), EffectVertexWritersGet<uint32_t>(plain + 32, qmgl::kVertexColour0At));
}

TEST(EffectVertexWritersTest, EdgeAlphaSeenEdgeOnIsOpaque)
{
    const CEffectVertexContext context = IdentityCamera();
    const auto command = EffectVertexWritersCommand(3, 10, 0, 0x40112233);
    // The quad's normal (its Z axis) lies across the view: c = 0.
    const Math::Matrix44 edgeOn{{{0, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}};
    uint8_t vertices[4 * 32] = {};
    qmgl::GetEffectVertexWriterRow(3)->writeOrientedQuadColors(&context, vertices, command.data(), &edgeOn);
    EXPECT_EQ(EffectVertexWritersGet<uint32_t>(vertices, qmgl::kVertexColour0At), 0xFF112233u);
    // Facing the camera, c = 1: the alpha stays 0x40.
    const Math::Matrix44 facing{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    qmgl::GetEffectVertexWriterRow(3)->writeOrientedQuadColors(&context, vertices, command.data(), &facing);
    EXPECT_EQ(EffectVertexWritersGet<uint32_t>(vertices, qmgl::kVertexColour0At), 0x40112233u);
    // At 60 degrees (c = 0.5) the alpha doubles.
    const float s = 0.8660254f;
    const Math::Matrix44 tilted{{{0.5f, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, 0.5f, 0}, {0, 0, 0, 1}}};
    qmgl::GetEffectVertexWriterRow(3)->writeOrientedQuadColors(&context, vertices, command.data(), &tilted);
    EXPECT_EQ(EffectVertexWritersGet<uint32_t>(vertices, qmgl::kVertexColour0At) >> 24, 0x80u);
    uint8_t loose[32] = {};
    qmgl::GetEffectVertexWriterRow(3)->writeLooseVertexColors(&context, loose, 0x40112233, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(EffectVertexWritersGet<uint32_t>(loose, qmgl::kVertexColour0At), 0xFF112233u);
}

TEST(EffectVertexWritersTest, NothingWritersLeaveTheRecordersValues)
{
    const CEffectVertexContext context = IdentityCamera();
    const auto command = EffectVertexWritersCommand(9, 10, 0, 0x40112233);
    uint8_t vertices[4 * 32];
    std::memset(vertices, 0xAB, sizeof(vertices));
    const Math::Matrix44 m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    const qmgl::S_EFFECT_VERTEX_WRITERS* row = qmgl::GetEffectVertexWriterRow(9);  // pattern 4: Grey, then Nothing
    EXPECT_EQ(row->writeRotatedQuadColors(&context, vertices, command.data(), 0.5f, 0.5f), 0u);
    EXPECT_EQ(row->writeOrientedQuadColors(&context, vertices, command.data(), &m), 0u);
    EXPECT_EQ(row->writeLooseVertexColors(&context, vertices, 1, 0, 0, 1), 0u);
    EXPECT_EQ(row->writeStripVertexColors(&context, vertices, 1, command.data()), 0u);
    for (uint8_t b : vertices)
        ASSERT_EQ(b, 0xAB);
    // Its Grey quad writes w, the colour and the grey lighting word.
    row->writeQuadColors(&context, vertices, command.data());
    EXPECT_EQ(EffectVertexWritersGet<float>(vertices, qmgl::kVertexWAt), 2.5f);
    EXPECT_EQ(EffectVertexWritersGet<uint32_t>(vertices, qmgl::kVertexColour1At), 0x030A0A0Au);
    EXPECT_EQ(EffectVertexWritersGet<float>(vertices, qmgl::kVertexUAt), EffectVertexWritersGet<float>(vertices + 96, qmgl::kVertexUAt));
}

}  // namespace
