#include "system/platform/share_features.h"

#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"

namespace System {
namespace {

ShareFeatureHolder g_holder;

template <class T>
ShareImpl* Make(qmgl::IMemoryAllocator* arena)
{
    void* storage = arena->AllocateAligned(sizeof(T), alignof(T), &qmgl::kDefaultTag);
    return storage != nullptr ? ::new (storage) T() : nullptr;
}

void Destroy(qmgl::IMemoryAllocator* arena, ShareImpl** feature)
{
    if (*feature == nullptr)
        return;
    (*feature)->~ShareImpl();
    arena->Free(*feature);
    *feature = nullptr;
}

ShareImpl** Features(ShareFeatureHolder& holder, int index)
{
    ShareImpl** features[] = {&holder.screenShot, &holder.gameLive, &holder.sharePlay,
                              &holder.videoRecording};
    return features[index];
}

constexpr int kFeatureCount = 4;

}  // namespace

ShareFeatureHolder& GetShareFeatureHolder()
{
    return g_holder;
}

void InitializeShareFeatures(qmgl::IMemoryAllocator* arena)
{
    if (g_holder.screenShot == nullptr && arena != nullptr) {
        g_holder.arena = arena;
        g_holder.screenShot = Make<ScreenShot>(arena);
        g_holder.gameLive = Make<GameLive>(arena);
        g_holder.sharePlay = Make<SharePlay>(arena);
        g_holder.videoRecording = Make<VideoRecording>(arena);
        // All or none: a partly made set would leave features unswitchable.
        if (g_holder.screenShot == nullptr || g_holder.gameLive == nullptr ||
            g_holder.sharePlay == nullptr || g_holder.videoRecording == nullptr)
            ReleaseShareFeatures();
    }
    g_holder.enabled = 1;
}

void SetShareFeaturesEnabled(bool enabled)
{
    g_holder.enabled = enabled ? 1 : 0;
    for (int i = 0; i < kFeatureCount; ++i) {
        if (ShareImpl* feature = *Features(g_holder, i))
            feature->SetEnabled(enabled);
    }
}

bool AreShareFeaturesEnabled()
{
    return g_holder.enabled != 0;
}

void ReleaseShareFeatures()
{
    // The pointers are cleared as well, so a second release (or a later
    // initialisation) never touches freed objects.
    for (int i = 0; i < kFeatureCount; ++i) {
        if (g_holder.arena != nullptr)
            Destroy(g_holder.arena, Features(g_holder, i));
    }
}

}  // namespace System
