#include <gtest/gtest.h>

#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"

namespace {

using qmgl::CTextureObject;

int64_t CountedTotal(qmgl::CGraphicsDevice* device)
{
    int64_t total = 0;
    for (uint32_t counter = 0; counter < qmgl::kVideoMemoryCounterCount; ++counter)
        total += device->GetVideoMemory(static_cast<qmgl::VideoMemoryCounter>(counter));
    return total;
}

struct CloneCase {
    const char* name;
    CTextureObject* (*create)(qmgl::CGraphicsDevice* device);
    CTextureObject* (*clone)(qmgl::CGraphicsDevice* device, CTextureObject* source);
};

CTextureObject* Clone2D(qmgl::CGraphicsDevice* device, CTextureObject* source)
{
    return device->CloneTexture(static_cast<qmgl::CTexture*>(source));
}

CTextureObject* CloneCube(qmgl::CGraphicsDevice* device, CTextureObject* source)
{
    return device->CloneCubeTexture(static_cast<qmgl::CCubeTexture*>(source));
}

const CloneCase kCloneCases[] = {
    {"plain", [](qmgl::CGraphicsDevice* d) -> CTextureObject* { return d->CreateTexture2D(16, 16, 3, 0, 0); },
     Clone2D},
    {"unordered mips",
     [](qmgl::CGraphicsDevice* d) -> CTextureObject* { return d->CreateTexture2DUnordered(16, 16, 3, 3, 0); },
     Clone2D},
    {"depth target with copy and stencil views",
     [](qmgl::CGraphicsDevice* d) -> CTextureObject* { return d->CreateRenderTarget(32, 16, 2, 5, 0, false); },
     Clone2D},
    {"one-mip target",
     [](qmgl::CGraphicsDevice* d) -> CTextureObject* { return d->CreateRenderTarget(8, 8, 1, 0, 0, true); },
     Clone2D},
    {"per-slice array target",
     [](qmgl::CGraphicsDevice* d) -> CTextureObject* {
         return d->CreateRenderTargetArray(8, 8, 2, 2, 0, 0, false, true);
     },
     Clone2D},
    {"cube", [](qmgl::CGraphicsDevice* d) -> CTextureObject* { return d->CreateCubeTextureEx(8, 2, 2, 0, 0); },
     CloneCube},
    {"cube target",
     [](qmgl::CGraphicsDevice* d) -> CTextureObject* { return d->CreateCubeRenderTargetEx(8, 0, 2, 0, 0, false); },
     CloneCube},
};

// Either owner may go first: the shared objects live until both are gone,
// the counters count the memory once, and nothing is freed twice.
TEST(TextureClone, ClonesShareEverythingAndCountNothing)
{
    for (const CloneCase& item : kCloneCases) {
        for (bool cloneFirst : {false, true}) {
            SCOPED_TRACE(std::string(item.name) + (cloneFirst ? ", clone released first" : ", source released first"));
            devicetest::DeviceRig rig;
            const uint32_t liveBefore = rig.hostDevice->LiveObjectCount();
            CTextureObject* source = item.create(rig.device);
            ASSERT_NE(source, nullptr);
            const int64_t counted = CountedTotal(rig.device);
            const uint32_t liveWithSource = rig.hostDevice->LiveObjectCount();
            CTextureObject* clone = item.clone(rig.device, source);
            ASSERT_NE(clone, nullptr);
            ASSERT_NE(clone, source);

            EXPECT_TRUE(clone->IsShared());
            EXPECT_FALSE(source->IsShared());
            EXPECT_EQ(CountedTotal(rig.device), counted);
            EXPECT_EQ(rig.hostDevice->LiveObjectCount(), liveWithSource);  // no new GPU object
            EXPECT_EQ(clone->Record().resource, source->Record().resource);
            EXPECT_EQ(clone->Record().shaderView, source->Record().shaderView);
            EXPECT_EQ(clone->Record().srgbView, source->Record().srgbView);
            EXPECT_EQ(clone->Record().packed, source->Record().packed);
            EXPECT_EQ(clone->GetCopyTexture(), source->GetCopyTexture());
            ASSERT_EQ(clone->GetUnorderedViewCount(), source->GetUnorderedViewCount());
            for (uint32_t mip = 0; mip < source->GetUnorderedViewCount(); ++mip)
                EXPECT_EQ(clone->GetUnorderedView(mip), source->GetUnorderedView(mip));
            ASSERT_EQ(clone->GetRenderTargetCount(), source->GetRenderTargetCount());
            for (uint32_t index = 0; index < source->GetRenderTargetCount(); ++index) {
                const qmgl::CRenderTarget* mine = clone->GetRenderTarget(index);
                const qmgl::CRenderTarget* theirs = source->GetRenderTarget(index);
                ASSERT_NE(mine, nullptr);
                EXPECT_NE(mine, theirs);
                EXPECT_EQ(mine->GetTargetView(), theirs->GetTargetView());
                EXPECT_EQ(mine->GetTexture(), theirs->GetTexture());
                EXPECT_EQ(mine->GetCopyTexture(), theirs->GetCopyTexture());
                EXPECT_EQ(mine->GetStencilView(), theirs->GetStencilView());
                EXPECT_EQ(mine->GetShaderView(), theirs->GetShaderView());
                EXPECT_EQ(mine->GetMip(), theirs->GetMip());
                EXPECT_EQ(mine->GetFirstSlice(), theirs->GetFirstSlice());
                EXPECT_EQ(mine->GetSliceCount(), theirs->GetSliceCount());
                EXPECT_EQ(mine->GetWidth(), theirs->GetWidth());
                EXPECT_EQ(mine->GetSurfaceIndex(), theirs->GetSurfaceIndex());
            }

            CTextureObject* first = cloneFirst ? clone : source;
            CTextureObject* second = cloneFirst ? source : clone;
            first->ReleaseReference();
            EXPECT_EQ(CountedTotal(rig.device), cloneFirst ? counted : 0);
            // The survivor's GPU objects are all still alive.
            EXPECT_EQ(rig.hostDevice->LiveObjectCount(), liveWithSource);
            EXPECT_GE(second->Record().resource->GetRefCount(), 1u);
            second->ReleaseReference();
            EXPECT_EQ(CountedTotal(rig.device), 0);
            EXPECT_EQ(rig.hostDevice->LiveObjectCount(), liveBefore);
        }
    }
}

TEST(TextureClone, NullSourceMakesNothing)
{
    devicetest::DeviceRig rig;
    EXPECT_EQ(rig.device->CloneTexture(nullptr), nullptr);
    EXPECT_EQ(rig.device->CloneCubeTexture(nullptr), nullptr);
}

// Only a one-mip, one-slice target keeps a shader view on target 0, and it is
// the view of the target's own sRGB choice.
TEST(TextureClone, OneMipTargetKeepsTheViewOfItsSrgbChoice)
{
    devicetest::DeviceRig rig;
    qmgl::CTexture* linear = rig.device->CreateRenderTarget(8, 8, 1, 0, 0, false);
    qmgl::CTexture* srgb = rig.device->CreateRenderTarget(8, 8, 1, 0, 0, true);
    qmgl::CTexture* mipped = rig.device->CreateRenderTarget(8, 8, 2, 0, 0, false);
    qmgl::CTexture* array = rig.device->CreateRenderTargetArray(8, 8, 2, 1, 0, 0, false, false);
    ASSERT_TRUE(linear != nullptr && srgb != nullptr && mipped != nullptr && array != nullptr);
    ASSERT_NE(linear->Record().shaderView, nullptr);
    ASSERT_NE(srgb->Record().srgbView, nullptr);
    EXPECT_EQ(linear->GetRenderTarget(0)->GetShaderView(), linear->Record().shaderView);
    EXPECT_EQ(srgb->GetRenderTarget(0)->GetShaderView(), srgb->Record().srgbView);
    EXPECT_EQ(mipped->GetRenderTarget(0)->GetShaderView(), nullptr);
    EXPECT_EQ(array->GetRenderTarget(0)->GetShaderView(), nullptr);
    // The target holds its own reference: the view outlives a record release.
    host::gpu::ShaderResourceView* kept = linear->Record().shaderView;
    EXPECT_GE(kept->GetRefCount(), 2u);
    for (qmgl::CTexture* texture : {linear, srgb, mipped, array})
        texture->ReleaseReference();
    EXPECT_EQ(CountedTotal(rig.device), 0);
}

}  // namespace
