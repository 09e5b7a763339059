#include "qmgl/effect/draw/effect_quad_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "qmgl/effect/draw/effect_draw_context.h"
#include "qmgl/effect/draw/effect_primitive_recorder.h"
#include "qmgl/effect/draw/effect_refusals.h"
#include "qmgl/effect/draw/effect_vertex_writers.h"

namespace {

using qmgl::CEffectPrimitiveRecorder;

template <typename T>
T EffectQuadCommandsGet(const uint8_t* base, uint32_t at)
{
    T value;
    std::memcpy(&value, base + at, sizeof(T));
    return value;
}
template <typename T>
void EffectQuadCommandsPut(uint8_t* base, uint32_t at, T value)
{
    std::memcpy(base + at, &value, sizeof(T));
}

using EffectQuadCommandsCommand = std::array<uint8_t, 128>;

// A kind-0 sprite of 2 x 4 at the origin with the rectangle (0.25, 0.5, 0.75, 1).
EffectQuadCommandsCommand Sprite(uint16_t kind = 0, uint16_t mode = 0, uint16_t flags = 0)
{
    EffectQuadCommandsCommand c{};
    EffectQuadCommandsPut<uint16_t>(c.data(), 0, kind);
    EffectQuadCommandsPut<uint16_t>(c.data(), 2, flags);
    EffectQuadCommandsPut<uint16_t>(c.data(), 8, 2);
    EffectQuadCommandsPut<uint16_t>(c.data(), 10, mode);
    EffectQuadCommandsPut<uint32_t>(c.data(), 16, 0xFF102030);
    EffectQuadCommandsPut<float>(c.data(), 20, 2.0f);
    EffectQuadCommandsPut<float>(c.data(), 24, 4.0f);
    const float rect[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    std::memcpy(c.data() + 32, rect, sizeof(rect));
    EffectQuadCommandsPut<float>(c.data(), 60, 1.0f);  // centre w
    return c;
}

class QuadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context.Construct(nullptr);
        slot.vertexContext.camera = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, -10, 1}}};
        slot.vertexContext.UpdateViewVectors();
        slot.vertexMemory = memory.data();
        slot.batches = batches.data();
        slot.batchCapacity = static_cast<uint32_t>(batches.size());
    }
    // Records one command as a one-node list.
    void Record(uint8_t* command)
    {
        node = {command, 0, nullptr};
        recorder.Record(&node, &slot, 16, 64);
    }
    const uint8_t* VertexAt(uint32_t unit) const { return memory.data() + 32 * unit; }
    Math::Vector4 Position(uint32_t unit) const { return EffectQuadCommandsGet<Math::Vector4>(VertexAt(unit), 0); }

    // The recorder state lives in the draw context, behind its head.
    qmgl::CEffectDrawContext context;
    CEffectPrimitiveRecorder& recorder = context.Recorder();
    std::vector<uint8_t> memory = std::vector<uint8_t>(64 * 32);
    std::vector<qmgl::S_EFFECT_DRAW_BATCH> batches = std::vector<qmgl::S_EFFECT_DRAW_BATCH>(16);
    qmgl::S_EFFECT_RECORDER_SLOT slot{};
    qmgl::S_EFFECT_DRAW_NODE node{};
};

TEST_F(QuadTest, CameraSpriteCornersAndTextureCorners)
{
    EffectQuadCommandsCommand sprite = Sprite();
    Record(sprite.data());
    ASSERT_EQ(slot.frontCount, 1u);
    const float expected[4][4] = {{-1, 2, 0.25f, 0.5f}, {-1, -2, 0.25f, 1}, {1, 2, 0.75f, 0.5f}, {1, -2, 0.75f, 1}};
    for (uint32_t i = 0; i < 4; ++i) {
        const Math::Vector4 p = Position(i);
        EXPECT_EQ(p.x, expected[i][0]) << i;
        EXPECT_EQ(p.y, expected[i][1]) << i;
        EXPECT_EQ(p.z, 0.0f) << i;
        EXPECT_EQ(p.w, 1.0f) << i;
        EXPECT_EQ(EffectQuadCommandsGet<float>(VertexAt(i), 24), expected[i][2]) << i;
        EXPECT_EQ(EffectQuadCommandsGet<float>(VertexAt(i), 28), expected[i][3]) << i;
        EXPECT_EQ(EffectQuadCommandsGet<uint32_t>(VertexAt(i), 16), 0xFF102030u) << "the Flat writer's colour word";
    }
    EXPECT_EQ(batches[0].vertexCount, 4u);
    EXPECT_EQ(batches[0].word0, 2u << 3);
    EXPECT_EQ(recorder.GetUsed(), 4u);
}

TEST(QuadCellTest, NextCellsWrapToTheNextRowAndTheFirstCell)
{
    struct Case {
        std::array<float, 4> rect;
        std::array<float, 4> next;
    } cases[] = {
        {{0.25f, 0, 0.5f, 0.25f}, {0.5f, 0, 0.75f, 0.25f}},
        {{0.75f, 0, 1, 0.25f}, {0, 0.25f, 0.25f, 0.5f}},
        {{0.75f, 0.75f, 1, 1}, {0, 0, 0.25f, 0.25f}},
    };
    for (const Case& c : cases) {
        float next[4];
        qmgl::NextSheetCell(c.rect.data(), next);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(next[i], c.next[i]) << c.rect[0] << "," << c.rect[1] << " component " << i;
    }
}

TEST_F(QuadTest, CrossFadeRecordsTwoWeightedPasses)
{
    EffectQuadCommandsCommand sprite = Sprite(0, 0, 0x10);
    EffectQuadCommandsPut<float>(sprite.data(), qmgl::kSpriteAnimationAt, 3.25f);  // m = 63
    Record(sprite.data());
    ASSERT_EQ(slot.frontCount, 2u);
    EXPECT_EQ(EffectQuadCommandsGet<uint32_t>(VertexAt(0), 16) >> 24, 255u * 192u >> 8);
    EXPECT_EQ(EffectQuadCommandsGet<uint32_t>(VertexAt(4), 16) >> 24, 255u * 63u >> 8);
    EXPECT_EQ(EffectQuadCommandsGet<float>(VertexAt(4), 24), 0.75f) << "the second pass shows the next cell";
    EXPECT_EQ(EffectQuadCommandsGet<uint16_t>(sprite.data(), 2), 0x10) << "the command itself is untouched";

    // With colour fading the colour bytes are weighted instead of the alpha.
    EffectQuadCommandsCommand colour = Sprite(0, 0, 0x04);
    EffectQuadCommandsPut<float>(colour.data(), qmgl::kSpriteAnimationAt, 3.25f);
    Record(colour.data());
    EXPECT_EQ(EffectQuadCommandsGet<uint32_t>(VertexAt(0), 16), 0xFF000000u | (0x10u * 192 >> 8) << 16 | (0x20u * 192 >> 8) << 8 |
                                                   (0x30u * 192 >> 8));
    EXPECT_EQ(EffectQuadCommandsGet<uint32_t>(VertexAt(4), 16) >> 24, 0xFFu);

    // With the cross-fade byte cleared the copy is recorded once.
    recorder.SetCrossFade(false);
    Record(sprite.data());
    EXPECT_EQ(slot.frontCount, 1u);
}

TEST_F(QuadTest, RotatedSpriteReducesWholeTurns)
{
    EXPECT_EQ(qmgl::ReduceSpriteAngle(7.0f), 7.0f - 6.2831855f);
    EXPECT_EQ(qmgl::ReduceSpriteAngle(-7.0f), -(7.0f - 6.2831855f));
    EXPECT_EQ(qmgl::ReduceSpriteAngle(3.0f), 3.0f);
    EffectQuadCommandsCommand a = Sprite(1);
    EffectQuadCommandsPut<float>(a.data(), qmgl::kDrawCommandAngleAt, 7.0f);
    Record(a.data());
    std::vector<uint8_t> turned(memory.begin(), memory.begin() + 128);
    EffectQuadCommandsCommand b = Sprite(1);
    EffectQuadCommandsPut<float>(b.data(), qmgl::kDrawCommandAngleAt, 7.0f - 6.2831855f);
    Record(b.data());
    EXPECT_EQ(std::memcmp(turned.data(), memory.data(), 128), 0);
    // A quarter turn: corner 0 lands where corner 1 of the plain sprite was.
    EffectQuadCommandsCommand q = Sprite(1);
    EffectQuadCommandsPut<float>(q.data(), qmgl::kDrawCommandAngleAt, 1.5707964f);
    Record(q.data());
    EXPECT_NEAR(Position(0).x, -2.0f, 1e-5f);
    EXPECT_NEAR(Position(0).y, -1.0f, 1e-5f);
}

TEST_F(QuadTest, OrientedQuadsAndTheRefusedOrientation)
{
    EffectQuadCommandsCommand quad = Sprite(2);
    const Math::Matrix44 frame{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 0, 0, 1}}};
    std::memcpy(quad.data() + 48, &frame, sizeof(frame));
    Record(quad.data());
    ASSERT_EQ(slot.frontCount, 1u);
    EXPECT_EQ(Position(0).x, 4.0f);
    EXPECT_EQ(Position(0).y, 2.0f);
    EffectQuadCommandsPut<uint16_t>(quad.data(), 2, 0x41);
    Record(quad.data());
    EXPECT_EQ(slot.frontCount, 0u);
    EXPECT_EQ(recorder.GetUsed(), 0u);
}

TEST_F(QuadTest, SomeModesSplitTheQuadAlongTheOtherDiagonal)
{
    slot.vertexContext.mainLight = Math::Vector4{1, 1, 0, 0};  // |(2,4).H| = 6 > |(2,-4).H| = 2
    struct Case {
        uint16_t mode;
        bool reordered;
    } cases[] = {{17, true}, {18, true}, {19, false}, {20, true}, {21, true}, {32, true},
                 {36, true}, {41, true}, {0, false},  {22, false}};
    for (const Case& c : cases) {
        EffectQuadCommandsCommand sprite = Sprite(0, c.mode);
        Record(sprite.data());
        ASSERT_EQ(slot.frontCount, 1u) << c.mode;
        // Order 2, 0, 3, 1 puts corner 2 (1, 2) first.
        EXPECT_EQ(Position(0).x, c.reordered ? 1.0f : -1.0f) << "mode " << c.mode;
        EXPECT_EQ(Position(1).y, c.reordered ? 2.0f : -2.0f) << "mode " << c.mode;
        EXPECT_EQ(Position(3).x, c.reordered ? -1.0f : 1.0f) << "mode " << c.mode;
    }
    slot.vertexContext.mainLight = Math::Vector4{0, 1, 0, 0};  // equal: no split
    EffectQuadCommandsCommand sprite = Sprite(0, 17);
    Record(sprite.data());
    EXPECT_EQ(Position(0).x, -1.0f);
}

TEST_F(QuadTest, TwoCellVerticesCarryTheNextCell)
{
    EffectQuadCommandsCommand sprite = Sprite(0, 0, 0x200);
    EffectQuadCommandsPut<float>(sprite.data(), qmgl::kSpriteAnimationAt, 2.5f);
    Record(sprite.data());
    EXPECT_EQ(recorder.GetUsed(), 8u);
    const uint8_t* corner1 = memory.data() + 64;
    EXPECT_EQ(EffectQuadCommandsGet<float>(corner1, 32), 0.75f) << "L' of the next cell";
    EXPECT_EQ(EffectQuadCommandsGet<float>(corner1, 36), 1.0f) << "B'";
    EXPECT_EQ(EffectQuadCommandsGet<float>(corner1, 40), 0.5f);
    EXPECT_EQ(EffectQuadCommandsGet<float>(corner1, 48), 0.5f) << "the blend factor";
}

TEST_F(QuadTest, VertexListsTakeTheMatrixAndTheirCount)
{
    std::vector<uint8_t> command(96 + 3 * 32, 0);
    EffectQuadCommandsPut<uint16_t>(command.data(), 0, 3);
    const Math::Matrix44 m{{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {1, 1, 1, 1}}};
    std::memcpy(command.data() + 16, &m, sizeof(m));
    EffectQuadCommandsPut<uint32_t>(command.data(), 80, 3);
    for (uint32_t i = 0; i < 3; ++i) {
        EffectQuadCommandsPut<float>(command.data(), 96 + 32 * i, static_cast<float>(i));
        EffectQuadCommandsPut<uint32_t>(command.data(), 96 + 32 * i + 12, 0x11223344);
        EffectQuadCommandsPut<float>(command.data(), 96 + 32 * i + 16, 0.5f);
    }
    Record(command.data());
    ASSERT_EQ(slot.frontCount, 1u);
    EXPECT_EQ(batches[0].typeCode, 4u);
    EXPECT_EQ(batches[0].vertexCount, 3u);
    EXPECT_EQ(Position(2).x, 5.0f);
    EXPECT_EQ(Position(2).w, 1.0f);
    EXPECT_EQ(EffectQuadCommandsGet<uint32_t>(VertexAt(1), 16), 0x11223344u);
    EXPECT_EQ(EffectQuadCommandsGet<float>(VertexAt(1), 24), 0.5f);
}

}  // namespace

namespace {

TEST_F(QuadTest, MeshInstanceRecordOfKindSix)
{
    EffectQuadCommandsCommand mesh{};
    EffectQuadCommandsPut<uint16_t>(mesh.data(), 0, 6);
    EffectQuadCommandsPut<uint16_t>(mesh.data(), 10, 146 | 0x1000);  // halves the mode byte; bit 12 set
    EffectQuadCommandsPut<uint16_t>(mesh.data(), 2, 0x20);
    mesh[14] = 100;
    mesh[15] = 5;
    const uint8_t colour[4] = {1, 2, 3, 4};
    std::memcpy(mesh.data() + 16, colour, 4);
    EffectQuadCommandsPut<float>(mesh.data(), 20, 2.0f);
    EffectQuadCommandsPut<float>(mesh.data(), 24, 3.0f);
    EffectQuadCommandsPut<float>(mesh.data(), 28, 4.0f);
    const float rect[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    std::memcpy(mesh.data() + 32, rect, sizeof(rect));
    const Math::Matrix44 frame{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}}};
    std::memcpy(mesh.data() + 48, &frame, sizeof(frame));
    static const int kMeshRecord = 0;
    EffectQuadCommandsPut<const void*>(mesh.data(), 112, &kMeshRecord);
    mesh[120] = 130;
    Record(mesh.data());
    ASSERT_EQ(slot.frontCount, 1u);
    const uint8_t* out = memory.data();
    const Math::Vector4 rows[3] = {{2, 0, 0, 5}, {0, 3, 0, 6}, {0, 0, 4, 7}};
    for (uint32_t k = 0; k < 3; ++k) {
        const Math::Vector4 row = EffectQuadCommandsGet<Math::Vector4>(out, 16 * k);
        EXPECT_EQ(row.x, rows[k].x) << k;
        EXPECT_EQ(row.y, rows[k].y) << k;
        EXPECT_EQ(row.z, rows[k].z) << k;
        EXPECT_EQ(row.w, rows[k].w) << k;
    }
    EXPECT_EQ(EffectQuadCommandsGet<uint16_t>(out, 48), (50 + 128) << 8 | 3);
    EXPECT_EQ(EffectQuadCommandsGet<uint16_t>(out, 50), 5 << 8 | 2);
    EXPECT_EQ(EffectQuadCommandsGet<uint16_t>(out, 52), 130 << 8 | 1);
    EXPECT_EQ(EffectQuadCommandsGet<uint16_t>(out, 54), 256 + 4);
    EXPECT_EQ(EffectQuadCommandsGet<uint16_t>(out, 56), 1024);
    EXPECT_EQ(EffectQuadCommandsGet<uint16_t>(out, 58), 2048);
    EXPECT_EQ(EffectQuadCommandsGet<uint16_t>(out, 60), 2048);
    EXPECT_EQ(EffectQuadCommandsGet<uint16_t>(out, 62), 2048);
    EXPECT_EQ(recorder.GetUsed(), 2u);
    EXPECT_EQ(batches[0].mesh, &kMeshRecord);
    EXPECT_EQ(batches[0].firstUnit, 0u);
    EXPECT_EQ(batches[0].technique, 121) << "the byte form's entry 156 + 146 - 128, a mesh technique";
}

// A mesh instance's draw mode is the byte form, 128-233: its technique is
// the byte's entry of the map (a mesh technique), and a byte past the CPU
// modes' 155 records as any other, with nothing refused.
TEST_F(QuadTest, MeshInstancesTakeTheTechniqueOfTheirModeByte)
{
    const uint64_t refusedRows = qmgl::GetEffectRefusalCount(qmgl::EffectRefusal::WriterRow);
    static const int kMeshRecord = 0;
    std::vector<EffectQuadCommandsCommand> meshes;
    for (const uint16_t byte : {128, 155, 156, 200, 233}) {
        EffectQuadCommandsCommand mesh{};
        EffectQuadCommandsPut<uint16_t>(mesh.data(), 0, 6);
        EffectQuadCommandsPut<uint16_t>(mesh.data(), 10, byte);
        EffectQuadCommandsPut<const void*>(mesh.data(), 112, &kMeshRecord);
        meshes.push_back(mesh);
    }
    std::vector<qmgl::S_EFFECT_DRAW_NODE> nodes(meshes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i] = {meshes[i].data(), 0, i + 1 < nodes.size() ? &nodes[i + 1] : nullptr};
    recorder.Record(&nodes[0], &slot, 16, 64);
    ASSERT_EQ(slot.frontCount, meshes.size());
    const int32_t techniques[] = {103, 130, 131, 175, 258};
    for (size_t i = 0; i < meshes.size(); ++i) {
        EXPECT_EQ(batches[i].technique, techniques[i]) << i;
        EXPECT_TRUE(qmgl::IsMeshTechnique(batches[i].technique)) << i;
    }
    EXPECT_EQ(qmgl::GetEffectRefusalCount(qmgl::EffectRefusal::WriterRow), refusedRows);
}

}  // namespace

namespace {

TEST_F(QuadTest, MaterialInstanceRecordOfKindTen)
{
    std::vector<uint8_t> command(384, 0);
    uint8_t* c = command.data();
    EffectQuadCommandsPut<uint16_t>(c, 0, 10);
    EffectQuadCommandsPut<uint16_t>(c, 10, 12);
    c[14] = 40;
    const uint8_t colour[4] = {1, 2, 3, 4};
    std::memcpy(c + 16, colour, 4);
    EffectQuadCommandsPut<float>(c, 20, 1.0f);
    EffectQuadCommandsPut<float>(c, 24, 1.0f);
    EffectQuadCommandsPut<float>(c, 28, 1.0f);
    const float rect[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    std::memcpy(c + 32, rect, sizeof(rect));
    const Math::Matrix44 frame{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    std::memcpy(c + 48, &frame, sizeof(frame));
    EffectQuadCommandsPut<uint32_t>(c, 128, 0x2);  // flags2 bit 1
    // Tracks at 160: kind 1 (5 entries), kind 0 (2), kind 12 (unknown), kind 11.
    EffectQuadCommandsPut<uint32_t>(c, 132, 11);
    EffectQuadCommandsPut<int32_t>(c, 136, 160);
    uint8_t* lit = c + 160;
    EffectQuadCommandsPut<int32_t>(lit, 4, 1);
    const uint8_t litBytes[8] = {10, 11, 0, 0, 16, 17, 18, 19};
    std::memcpy(lit + 12, litBytes, 8);
    EffectQuadCommandsPut<float>(lit, 20, 0.75f);
    uint8_t* fade = c + 160 + 80;
    EffectQuadCommandsPut<int32_t>(fade, 4, 0);
    EffectQuadCommandsPut<float>(fade, 16, 0.5f);
    EffectQuadCommandsPut<float>(fade, 20, 0.25f);
    EffectQuadCommandsPut<int32_t>(c + 160 + 112, 4, 12);
    EffectQuadCommandsPut<int32_t>(c + 160 + 144, 4, 11);
    EffectQuadCommandsPut<float>(c + 160 + 144, 16, 9.0f);
    const uint64_t before = qmgl::GetEffectRefusalCount(qmgl::EffectRefusal::UnknownTrackKind);
    Record(c);
    EXPECT_EQ(qmgl::GetEffectRefusalCount(qmgl::EffectRefusal::UnknownTrackKind), before + 1);
    ASSERT_EQ(slot.frontCount, 1u);
    EXPECT_EQ(recorder.GetUsed(), 4u);
    const uint8_t* out = memory.data();
    EXPECT_EQ(EffectQuadCommandsGet<uint16_t>(out, 48), 40 << 8 | 3);
    EXPECT_EQ(EffectQuadCommandsGet<uint16_t>(out, 56), 1024);
    EXPECT_EQ(EffectQuadCommandsGet<uint16_t>(out, 60), 2048);
    EXPECT_EQ(EffectQuadCommandsGet<float>(out, 64), 0.0f) << "the kind-11 track lies past the unknown one";
    EXPECT_EQ(EffectQuadCommandsGet<float>(out, 68), 0.75f);
    EXPECT_EQ(EffectQuadCommandsGet<float>(out, 76), 0.0f);
    EXPECT_EQ(EffectQuadCommandsGet<uint16_t>(out, 88), 10 * 256 + 18);
    EXPECT_EQ(EffectQuadCommandsGet<uint16_t>(out, 90), 11 * 256 + 17);
    EXPECT_EQ(EffectQuadCommandsGet<uint16_t>(out, 92), 256 + 16);
    EXPECT_EQ(EffectQuadCommandsGet<uint16_t>(out, 94), 19 + 256);
    EXPECT_EQ(EffectQuadCommandsGet<float>(out, 104), 0.5f);
    EXPECT_EQ(EffectQuadCommandsGet<float>(out, 108), 0.25f);
    EXPECT_EQ(batches[0].technique, qmgl::GetEffectTechnique(12 + 28));
    EXPECT_EQ(batches[0].flags >> 14 & 3u, 1u) << "extra 1 for a kind-1 track";
    EXPECT_EQ(batches[0].flags & 1u << 11, 0u) << "not opaque: the kind-0 track fades";
    EXPECT_NE(batches[0].flags & 1u << 3, 0u);
}

}  // namespace

namespace {

// Kinds 6 and 10 cross-fade like the quads: two instance records, the first
// with the alpha weighted by 255 - m, the second by m and the next cell.
// The material command's tracks are still found behind the command itself
// (its offset counts from the command start, not from the copy).
TEST_F(QuadTest, MeshAndMaterialInstancesCrossFade)
{
    struct Case {
        const char* name;
        uint16_t kind;
        uint32_t animationAt;
        uint32_t unitsPerRecord;
    };
    const Case cases[] = {{"mesh", 6, qmgl::kMeshAnimationAt, 2}, {"material", 10, qmgl::kMaterialAnimationAt, 4}};
    for (const Case& k : cases) {
        std::vector<uint8_t> command(384, 0);
        uint8_t* c = command.data();
        EffectQuadCommandsPut<uint16_t>(c, 0, k.kind);
        EffectQuadCommandsPut<uint16_t>(c, 2, 0x10);
        EffectQuadCommandsPut<uint16_t>(c, 8, 2);
        EffectQuadCommandsPut<uint16_t>(c, 10, 140);  // the byte form both kinds hold
        const uint8_t colour[4] = {0x40, 0x50, 0x60, 200};
        std::memcpy(c + 16, colour, 4);
        const float rect[4] = {0.25f, 0.5f, 0.75f, 1.0f};
        std::memcpy(c + 32, rect, sizeof(rect));
        const Math::Matrix44 frame{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        std::memcpy(c + 48, &frame, sizeof(frame));
        EffectQuadCommandsPut<float>(c, k.animationAt, 3.25f);  // m = 63
        if (k.kind == 10) {
            EffectQuadCommandsPut<uint32_t>(c, 132, 5);
            EffectQuadCommandsPut<int32_t>(c, 136, 160);
            EffectQuadCommandsPut<int32_t>(c + 160, 4, 1);  // a kind-1 track, far behind the copied head
            EffectQuadCommandsPut<float>(c + 160, 20, 0.75f);
        }
        Record(c);
        ASSERT_EQ(slot.frontCount, 2u) << k.name;
        const uint8_t* first = memory.data();
        const uint8_t* second = memory.data() + 32 * k.unitsPerRecord;
        EXPECT_EQ(EffectQuadCommandsGet<uint16_t>(first, 54) & 0xFFu, 200u * 192u >> 8) << k.name;
        EXPECT_EQ(EffectQuadCommandsGet<uint16_t>(second, 54) & 0xFFu, 200u * 63u >> 8) << k.name;
        EXPECT_EQ(EffectQuadCommandsGet<uint16_t>(first, 56), 1024) << k.name << ": the current cell";
        EXPECT_EQ(EffectQuadCommandsGet<uint16_t>(second, 56), 3072) << k.name << ": the next cell";
        EXPECT_EQ(batches[0].word0 & 7u, 2u) << k.name;
        EXPECT_EQ(batches[1].word0 & 7u, 2u) << k.name;
        if (k.kind == 10) {
            EXPECT_EQ(EffectQuadCommandsGet<float>(first, 68), 0.75f) << "the track is read in the first pass";
            EXPECT_EQ(EffectQuadCommandsGet<float>(second, 68), 0.75f) << "and in the second";
        }
        EXPECT_EQ(EffectQuadCommandsGet<uint16_t>(c, 2), 0x10) << k.name << ": the command itself is untouched";
        EXPECT_EQ(c[19], 200) << k.name;

        // With the cross-fade byte cleared the copy is recorded once.
        recorder.SetCrossFade(false);
        Record(c);
        EXPECT_EQ(slot.frontCount, 1u) << k.name;
        recorder.SetCrossFade(true);
    }
}

}  // namespace
