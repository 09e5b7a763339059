#include "qmgl/scl/draw/draw_item_proxy.h"

#include <gtest/gtest.h>

#include "qmgl/scl/pane/pane_records.h"

namespace {

using qmgl::scl::CDrawItemProxy;

class FakeTextBox final : public qmgl::scl::ITextBoxDrawItem {
public:
    FakeTextBox()
    {
        world = Math::Matrix44{};
        world.r[0] = {2.0f, 0.0f, 0.0f, 0.0f};
        world.r[1] = {0.0f, 3.0f, 0.0f, 0.0f};
        world.r[2] = {0.0f, 0.0f, 1.0f, 0.0f};
        world.r[3] = {10.0f, 20.0f, 5.0f, 1.0f};
    }
    int32_t GetDrawKind() const override { return qmgl::scl::kDrawKindQuad; }
    bool IsMasked() const override { return false; }
    int32_t GetMaskNumber() const override { return 4; }
    void SetNumber(int32_t n) override { number = n; }
    const Math::Matrix44* GetWorldMatrix() const override { return &world; }
    IDrawItem* WriteSnapshot(void*) const override { return nullptr; }
    uint32_t GetSnapshotSize() const override { return 0; }
    float GetAlphaScale() const override { return 1.0f; }
    bool GetDrawOption() const override { return false; }
    void GetShaderParameters(qmgl::scl::SShaderParameters* out) const override { *out = {}; }
    void GetRenderState(qmgl::scl::S_NODE_RENDER_STATE* out) const override { *out = {0, 0, 0, 0, 51}; }
    uint32_t GetTextureCount() const override { return 3; }
    void GetTexture(uint32_t, qmgl::scl::S_DRAW_TEXTURE_REF* out) const override { *out = {main, handle}; }
    void GetTextureScale(float out[2]) const override
    {
        out[0] = 1.0f;
        out[1] = 1.0f;
    }
    uint8_t GetQuadFlag() const override { return 0; }
    int32_t GetQuadKind() const override { return qmgl::scl::kQuadText; }
    int32_t GetQuadExtra() const override { return 0; }
    const void* GetMainTexture() const override { return main; }
    const void* GetFirstPartTexture() const override { return first; }
    const void* GetSecondPartTexture() const override { return second; }
    bool DrawsFromTextTarget() const override { return fromTarget; }
    void GetPartLayout(float out[4]) const override
    {
        out[0] = 5.0f;
        out[1] = 0.5f;  // x = 2.5 -> 3
        out[2] = -1.5f;
        out[3] = 1.0f;  // -1.5 -> -2, y = 2
    }

    Math::Matrix44 world;
    const void* main = reinterpret_cast<const void*>(0x10);
    const void* handle = reinterpret_cast<const void*>(0x11);
    const void* first = reinterpret_cast<const void*>(0x20);
    const void* second = reinterpret_cast<const void*>(0x30);
    bool fromTarget = false;
    int32_t number = -7;
};

TEST(DrawItemProxy, SecondPartKeepsTheBoxMatrixAndOneTexture)
{
    FakeTextBox box;
    CDrawItemProxy proxy;
    proxy.Set(CDrawItemProxy::kSecondPart, &box);
    const Math::Matrix44* m = proxy.GetWorldMatrix();
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(m->r[r].x, box.world.r[r].x) << r;
        EXPECT_EQ(m->r[r].y, box.world.r[r].y) << r;
    }
    EXPECT_EQ(proxy.GetTextureCount(), 1u);
    qmgl::scl::S_DRAW_TEXTURE_REF ref{};
    proxy.GetTexture(0, &ref);
    EXPECT_EQ(ref.texture, box.second);
    EXPECT_EQ(ref.handle, box.handle);
    EXPECT_FLOAT_EQ(proxy.GetAlphaScale(), 0.2f);
    EXPECT_EQ(proxy.GetMaskNumber(), 4);
    EXPECT_EQ(proxy.GetQuadKind(), qmgl::scl::kQuadText);
    proxy.SetNumber(9);
    EXPECT_EQ(box.number, -7);  // never passed on
}

TEST(DrawItemProxy, FirstPartIsMovedByItsRoundedOffset)
{
    FakeTextBox box;
    CDrawItemProxy proxy;
    proxy.Set(CDrawItemProxy::kFirstPart, &box);
    const Math::Matrix44* m = proxy.GetWorldMatrix();
    // (3, 2, 0) through the box's matrix: 10 + 3 x 2, 20 + 2 x 3.
    EXPECT_EQ(m->r[3].x, 16.0f);
    EXPECT_EQ(m->r[3].y, 26.0f);
    EXPECT_EQ(m->r[3].z, 5.0f);
    EXPECT_EQ(m->r[0].x, 2.0f);
    qmgl::scl::S_DRAW_TEXTURE_REF ref{};
    proxy.GetTexture(0, &ref);
    EXPECT_EQ(ref.texture, box.first);
    // A box that draws from the text target brings no texture record.
    box.fromTarget = true;
    proxy.Set(CDrawItemProxy::kFirstPart, &box);
    proxy.GetTexture(0, &ref);
    EXPECT_EQ(ref.texture, nullptr);
    EXPECT_EQ(ref.handle, nullptr);
}

}  // namespace
