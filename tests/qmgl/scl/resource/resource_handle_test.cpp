#include "qmgl/scl/resource/resource_handle.h"

#include <gtest/gtest.h>

#include "qmgl/core/resource.h"

namespace {

using qmgl::scl::ResourceHandle;
using qmgl::scl::S_RESOURCE_BINDING;

class CountedThing final : public qmgl::CResource {
public:
    CountedThing() { SetReferenceCount(1); }
    void Destroy() override { ++destroyed; }
    int destroyed = 0;
};

TEST(ResourceHandle, CountedKindsHoldAReferenceAndRawDoesNot)
{
    CountedThing texture;
    CountedThing data;
    int user = 0;

    const struct {
        int32_t kind;
        void* pointer;
        bool texture, dataResource, raw;
        int32_t countWhileHeld;
    } cases[] = {
        {-1, nullptr, false, false, false, 1},
        {0, &user, false, false, true, 1},
        {1, &texture, true, false, false, 2},
        {2, &data, false, true, false, 2},
    };
    for (const auto& c : cases) {
        S_RESOURCE_BINDING binding;
        binding.kind = c.kind;
        binding.pointer = c.pointer;
        {
            ResourceHandle handle(binding);
            EXPECT_EQ(handle.HoldsTexture(), c.texture) << c.kind;
            EXPECT_EQ(handle.HoldsDataResource(), c.dataResource) << c.kind;
            EXPECT_EQ(handle.HoldsRaw(), c.raw) << c.kind;
            if (c.kind >= 1) {
                EXPECT_EQ(static_cast<CountedThing*>(c.pointer)->GetReferenceCount(), c.countWhileHeld);
            }
            EXPECT_FALSE(handle.IsEmpty() && c.kind >= 0);
            // A filled handle refuses another value.
            if (c.kind >= 0) {
                EXPECT_FALSE(handle.SetRaw(&user)) << c.kind;
            }

            S_RESOURCE_BINDING out;
            out.kind = 7;  // an empty handle leaves the caller's kind
            handle.ToBinding(&out, &user);
            EXPECT_EQ(out.kind, c.kind >= 0 ? c.kind : 7);
            EXPECT_EQ(out.owner, &user);
            if (c.kind >= 1) {
                EXPECT_EQ(static_cast<CountedThing*>(c.pointer)->GetReferenceCount(), c.countWhileHeld + 1);
                out.Release();
                EXPECT_EQ(out.kind, -1);
                EXPECT_EQ(out.index, -1);
            }
        }
        EXPECT_EQ(texture.GetReferenceCount(), 1) << c.kind;
        EXPECT_EQ(data.GetReferenceCount(), 1) << c.kind;
    }
    EXPECT_EQ(texture.destroyed + data.destroyed, 0);

    ResourceHandle last;
    last.SetTexture(&texture);
    texture.ReleaseReference();  // the creator lets go; the handle holds the last count
    last.Release();
    EXPECT_EQ(texture.destroyed, 1);
    EXPECT_TRUE(last.IsEmpty());

    S_RESOURCE_BINDING binding;
    binding.Init(5);
    EXPECT_EQ(binding.kind, -1);
    EXPECT_EQ(binding.index, 5);
}

}  // namespace
