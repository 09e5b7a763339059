// Graphics::PostEffect::UpdateObject: what the post-effect manager drives
// for one category. It is handed the active request (Apply), advanced once
// per update step in thirtieths of a second (Update) and writes its current
// values into the frame's HDR object (WriteParameters).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Graphics {
class HDRObject;
class RenderFrame;
}  // namespace Graphics

namespace Graphics::PostEffect {

constexpr int32_t kParamBlockBytes = 144;

struct RequestRecord {
    int32_t category = 0;
    uint8_t params[kParamBlockBytes] = {};
    float value = 0.0f;
    int32_t id = 0;
    float position[4] = {};
    int32_t priority = 0;
    bool byTable = false;
    bool applied = false;
};

class UpdateObject {
public:
    virtual ~UpdateObject() = default;
    virtual void Apply(const RequestRecord& record) = 0;
    virtual void Update(float step) = 0;
    virtual void WriteParameters(RenderFrame* frame, HDRObject* hdr) = 0;
    virtual void SetOverride(const uint8_t* /*block*/) {}
    virtual void Reset() {}
    virtual void Finish() {}

protected:
    // Of the last applied record.
    int32_t m_id = 0;
    bool m_byTable = false;
};

}  // namespace Graphics::PostEffect
