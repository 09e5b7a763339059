// Layout::GuideMapCtrl and Layout::SubScreenGuideMapCtrl: the in-game
// scene's handle on the second-screen guide map. Its live work here is to
// have the guide map's layout kinds (the background 41, one per map entry
// of the shown map, the frame 104) loaded while a play runs and released
// when it ends; no screen of this system creates or draws those layouts.
// The base answers IsReady false and loads nothing; every notification
// has no effect.
//
// Thread rules: update thread only (no lock).
#pragma once
#include <cstdint>

namespace qmgl {
class CCamera;
}

namespace Layout {

class GuideMapCtrl {
public:
    GuideMapCtrl() = default;
    virtual ~GuideMapCtrl() = default;
    GuideMapCtrl(const GuideMapCtrl&) = delete;
    GuideMapCtrl& operator=(const GuideMapCtrl&) = delete;

    // The per-frame update with the active camera view.
    virtual void Update(const qmgl::CCamera* /*view*/) {}
    virtual void Refresh() {}
    virtual void RequestLayouts() {}
    virtual bool IsReady() const { return false; }
    virtual void ReleaseLayouts() {}

    // Notifications of the scene and the event scripts.
    void Start() {}
    void AddMapEntry(int32_t /*map*/, int32_t /*value*/) {}
    void RemoveMapEntries(int32_t /*map*/) {}
};

class SubScreenGuideMapCtrl final : public GuideMapCtrl {
public:
    // Layout kinds around the map entries.
    static constexpr int32_t kBackgroundKind = 41;
    static constexpr int32_t kFrameKind = 104;

    // Built in its singleton holder on the first call; never null.
    static GuideMapCtrl* GetInstance();

    // The background, the kind of each entry of the second-screen map
    // state's shown map (entries without a layout skipped), the frame.
    void RequestLayouts() override;
    bool IsReady() const override { return true; }
    // The same kinds released in the same order.
    void ReleaseLayouts() override;
};

}  // namespace Layout
