// Layout::PhotoModeCameraEffectLayout (kinds 110-117, one per photo
// filter): the tag overlay of a filter. The photo-mode controller holds
// "Tag_IN" on each and selects a filter by showing one overlay and playing
// one of its tag animations. Its draw item asks the renderer for a copy of
// the current picture, which the overlay's shader reads.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Layout {

class PhotoModeCameraEffectLayout : public LayoutBase {
public:
    static constexpr int32_t kFirstKind = 110;
    static constexpr int32_t kLastKind = 117;

    explicit PhotoModeCameraEffectLayout(LayoutInstance* instance) : LayoutBase(instance) {}
    ~PhotoModeCameraEffectLayout() override = default;

    void Play(const char* name);
    // Holds the animation at `position` 0-1 between its first and last frame.
    void Seek(const char* name, float position);

    void Setup() override;
    void Cleanup() override { m_handle.StopAnimation(); }
    void Update() override;
    // Always (the manager calls it only while visible), with the picture
    // copy requested.
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    LayoutObject& GetHandle() { return m_handle; }

private:
    LayoutObject m_handle;
};

// The overlay of `kind`, or null while it is not loaded; null without
// asking the manager for a kind outside 110-117.
PhotoModeCameraEffectLayout* GetPhotoModeCameraEffect(int32_t kind);

}  // namespace Layout
