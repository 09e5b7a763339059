// The render-target pool: scratch targets handed out once per set-up and
// again after BeginUse, matching by size, format and option, the fixed
// slots, private textures and a full pool.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "postfx_test_rig.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/postfx/post_effect_target_pool.h"

namespace {

using namespace qmgl;
using host::gpu::Call;

constexpr int32_t kFormat = 0;

struct PoolRig {
    devicetest::DeviceRig rig;
    CPostEffectTargetPool* pool = nullptr;

    explicit PoolRig(int32_t capacity = 64)
    {
        pool = CPostEffectTargetPool::Create(&rig.allocator, rig.device, capacity);
        EXPECT_NE(pool, nullptr);
    }
    ~PoolRig() { pool->ReleaseReference(); }
    CTexture* Scratch(int32_t w, int32_t h, bool option = true)
    {
        return pool->Acquire(w, h, kFormat, option, true, 0, kPostEffectScratchKind);
    }
};

TEST(PostEffectTargetPool, ScratchTargetsAreDistinctWithinAUseAndHandedOutAgainAfterBeginUse)
{
    PoolRig p;
    CTexture* a = p.Scratch(64, 32);
    CTexture* b = p.Scratch(64, 32);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->Record().width, 64);
    EXPECT_EQ(a->Record().height, 32);
    EXPECT_EQ(p.pool->Find(64, 32, kFormat, true), nullptr);  // both in use
    const uint64_t made = p.rig.DeviceCalls(Call::CreateTexture2D);

    p.pool->BeginUse();
    EXPECT_EQ(p.pool->Find(64, 32, kFormat, true), a);
    CTexture* again1 = p.Scratch(64, 32);
    CTexture* again2 = p.Scratch(64, 32);
    EXPECT_EQ(again1, a);
    EXPECT_EQ(again2, b);
    EXPECT_EQ(p.rig.DeviceCalls(Call::CreateTexture2D), made);
    for (CTexture* t : {a, b, again1, again2})
        t->ReleaseReference();
}

TEST(PostEffectTargetPool, AnyDifferenceInShapeOrOptionMakesANewTarget)
{
    PoolRig p;
    CTexture* first = p.Scratch(64, 32, true);
    p.pool->BeginUse();
    struct Case {
        const char* name;
        int32_t w, h, format;
        bool option;
    } cases[] = {{"width", 32, 32, kFormat, true},
                 {"height", 64, 16, kFormat, true},
                 {"format", 64, 32, 1, true},
                 {"option", 64, 32, kFormat, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.pool->BeginUse();
        CTexture* other = p.pool->Acquire(c.w, c.h, c.format, c.option, true, 0, kPostEffectScratchKind);
        ASSERT_NE(other, nullptr);
        EXPECT_NE(other, first);
        other->ReleaseReference();
    }
    first->ReleaseReference();
}

TEST(PostEffectTargetPool, FixedSlotsAnswerWhatWasRegisteredOrNothing)
{
    PoolRig p;
    EXPECT_EQ(p.pool->Acquire(64, 64, kFormat, true, true, 0, 0), nullptr);  // empty, not resizable
    CTexture* own = p.rig.device->CreateRenderTarget(128, 72, 1, kFormat, 0, false);
    p.pool->Register(own, 0);
    // Whatever the requested size, the registered texture.
    CTexture* got = p.pool->Acquire(8, 8, 3, true, true, 0, 0);
    EXPECT_EQ(got, own);
    got->ReleaseReference();
    // A resizable slot replaces a texture that does not match.
    p.pool->SetResizable(1, true);
    CTexture* sized = p.pool->Acquire(32, 16, kFormat, true, true, 0, 1);
    ASSERT_NE(sized, nullptr);
    EXPECT_FALSE(sized->Record().IsSrgb());  // kinds 1 and 2 take option 0
    CTexture* same = p.pool->Acquire(32, 16, kFormat, true, true, 0, 1);
    EXPECT_EQ(same, sized);
    CTexture* bigger = p.pool->Acquire(64, 16, kFormat, false, true, 0, 1);
    EXPECT_NE(bigger, sized);
    EXPECT_EQ(p.pool->GetPlace(1)->texture, bigger);
    for (CTexture* t : {sized, same, bigger, own})
        t->ReleaseReference();
    EXPECT_EQ(p.pool->Acquire(64, 64, kFormat, true, true, 0, 5), nullptr);  // inputs are never made
}

TEST(PostEffectTargetPool, PrivateKindAlwaysMakesANewTextureAndKeepsNone)
{
    PoolRig p;
    CTexture* target = p.pool->Acquire(16, 16, kFormat, true, true, 0, kPostEffectPrivateKind);
    CTexture* plain = p.pool->Acquire(16, 16, kFormat, true, false, 0, kPostEffectPrivateKind);
    CTexture* again = p.pool->Acquire(16, 16, kFormat, true, true, 0, kPostEffectPrivateKind);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(target, again);
    EXPECT_NE(target->GetRenderTarget(0), nullptr);
    EXPECT_EQ(plain->GetRenderTarget(0), nullptr);
    for (uint32_t n = 0; n < kPostEffectFixedSlots + 64; ++n)
        EXPECT_EQ(p.pool->GetPlace(n)->texture, nullptr);
    for (CTexture* t : {target, plain, again})
        t->ReleaseReference();
}

TEST(PostEffectTargetPool, AFullPoolReplacesItsFirstPlaceAndOldHoldersKeepTheirTexture)
{
    PoolRig p(4);
    CTexture* held[4];
    for (CTexture*& t : held)
        t = p.Scratch(8, 8);
    const CTexture* first = p.pool->GetPlace(kPostEffectFixedSlots)->texture;
    EXPECT_EQ(first, held[0]);
    CTexture* fifth = p.Scratch(8, 8);
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(p.pool->GetPlace(kPostEffectFixedSlots)->texture, fifth);
    EXPECT_EQ(held[0]->GetReferenceCount(), 1);  // ours alone now
    for (CTexture* t : held)
        t->ReleaseReference();
    fifth->ReleaseReference();
}

TEST(PostEffectTargetPool, DeviceFailureGivesNull)
{
    PoolRig p;
    p.rig.hostDevice->Failures().Inject(Call::CreateTexture2D, host::gpu::kErrorOutOfMemory);
    EXPECT_EQ(p.Scratch(8, 8), nullptr);
    EXPECT_EQ(p.pool->GetPlace(kPostEffectFixedSlots)->texture, nullptr);
}

}  // namespace
