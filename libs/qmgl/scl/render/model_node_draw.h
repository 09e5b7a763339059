// One 3D model drawn inside a layout: the node's texture is blitted into
// render target 0 as the model's backdrop, the model is set up from the
// node, and each visible part records its draw followed by one full-screen
// triangle (the composition pass of the part).
//
// The device and the model are seen through two small interfaces, so that
// the step can run against fakes as well as the graphics device and a model.
//
// Thread rules: the recording thread of the device.
#pragma once
#include <cstdint>

namespace qmgl::scl {

// What a model node hands to DrawModelNode.
struct S_MODEL_NODE_DATA {
    void* texture = nullptr;  // the backdrop texture
    uint16_t width = 0;
    uint16_t height = 0;
};

class IModelNodeDevice {
public:
    virtual ~IModelNodeDevice() = default;
    // Copies the source rectangle {left, top, right, bottom} of `texture`
    // into render target 0.
    virtual void BlitToTarget0(void* texture, const int32_t sourceRect[4]) = 0;
    // Records a drawing command and counts it toward the device's batch
    // limit (the device submits its display list when the limit is reached).
    virtual void RecordDrawCommand(const uint32_t* words, uint32_t count) = 0;
};

class ILayoutModel {
public:
    virtual ~ILayoutModel() = default;
    virtual void SetNodeData(const S_MODEL_NODE_DATA* node, int32_t index) = 0;
    virtual void SetDrawArgument(const void* argument) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetLevel(int32_t level) = 0;
    virtual void SetOpacity(float opacity) = 0;
    virtual void SetSource(const void* source) = 0;
    // False when the model has nothing to draw.
    virtual bool BeginDraw() = 0;
    virtual uint32_t GetPartCount() const = 0;
    virtual bool IsPartVisible(uint32_t part) const = 0;
    virtual void DrawPart(uint32_t part) = 0;
    virtual void FinishPart(uint32_t part) = 0;
    virtual uint32_t EndDraw() = 0;
};

// Levels and opacities the model accepts.
constexpr int32_t kModelLevelMin = 1;
constexpr int32_t kModelLevelMax = 7;
constexpr float kModelOpacityMax = 100.0f;

// Returns 1 when the model has nothing to draw, else the model's EndDraw
// result with its low byte set to 1. `source` and `drawArgument` go to the
// model as they are; `target` is the caller's and not used by the step.
uint32_t DrawModelNode(IModelNodeDevice* device, const S_MODEL_NODE_DATA* node, ILayoutModel* model,
                       const void* source, const void* drawArgument, void* target, int32_t level, float opacity);

}  // namespace qmgl::scl
