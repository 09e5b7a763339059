// Layout::PhotoModeKeyLayout (kind 109, "photo_mode_key_x64"): the key
// guide of photo mode. PlayIn and PlayOut start "IN" and "OUT"; Update
// steps the layout every call (photo mode is never paused) and QueueDraw
// always queues it, above the game's ordinary layouts.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Layout {

class PhotoModeKeyLayout : public LayoutBase {
public:
    static constexpr int32_t kKind = 109;

    explicit PhotoModeKeyLayout(LayoutInstance* instance) : LayoutBase(instance) {}
    ~PhotoModeKeyLayout() override = default;

    void PlayIn();
    void PlayOut();

    void Setup() override;
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    LayoutObject& GetHandle() { return m_handle; }

private:
    LayoutObject m_handle;
};

// The key guide, or null while kind 109 is not loaded.
PhotoModeKeyLayout* GetPhotoModeKey();

}  // namespace Layout
