// Rtm::RtmAppScriptTimeline: runs one script of a cutscene event (the main
// script, the program script or the collision script) and holds a counted
// reference to it. The script operations, the cut information and the
// restart flag come with the script reader; until then the timeline knows
// no cut and is always ready.
//
// Thread rules: update thread only.
#pragma once
#include "qmgl/model/model_attachment.h"
#include "rtm/rtm_timeline_base.h"

namespace Rtm {

class RtmAppScriptResource;

// What the collision script's cloth shapes hang from: the world itself
// (identity matrices), so that removing the shapes by it at an event start
// leaves every other shape in place.
class RtmClothDummyAttachment final : public qmgl::IModelAttachment {
public:
    void GetMatrix(int32_t, Math::Matrix44* out) const override;
    void GetInverseMatrix(int32_t, Math::Matrix44* out) const override;
    void MultiplyMatrix(int32_t, Math::Matrix44* out, const Math::Matrix44& in) const override { *out = in; }
    void GetTransform(int32_t, Math::Matrix44* out) const override;
    const Math::Matrix44* GetMatrixPointer(int32_t) const override { return nullptr; }
};

class RtmAppScriptTimeline final : public RtmTimelineBase {
public:
    using RtmTimelineBase::RtmTimelineBase;
    ~RtmAppScriptTimeline() override { Release(); }

    // Takes a counted reference to the script and drops the one it held.
    void SetScript(RtmAppScriptResource* script);
    RtmAppScriptResource* GetScript() const { return m_script; }
    // The start frame of the first cut after `frame`; false without one.
    bool FindNextCutFrame(float /*frame*/, float* /*start*/) const { return false; }
    bool IsRestartRequested() const { return false; }

    qmgl::IModelAttachment* GetClothDummyAttachment() { return &m_clothDummy; }

    void Release() override { SetScript(nullptr); }
    void Update(float, float) override {}
    int32_t IsReady(float, float) override { return 1; }
    void OnStart(float, float) override {}

private:
    RtmAppScriptResource* m_script = nullptr;
    RtmClothDummyAttachment m_clothDummy;
};

}  // namespace Rtm
