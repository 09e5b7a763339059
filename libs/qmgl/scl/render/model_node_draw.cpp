#include "qmgl/scl/render/model_node_draw.h"

#include <algorithm>

namespace qmgl::scl {
namespace {

// A non-indexed draw of one triangle from vertex 0: the part's full-screen pass.
constexpr uint32_t kFullScreenTriangle[3] = {0x3002D, 0, 3};

}  // namespace

uint32_t DrawModelNode(IModelNodeDevice* device, const S_MODEL_NODE_DATA* node, ILayoutModel* model,
                       const void* source, const void* drawArgument, void* /*target*/, int32_t level, float opacity)
{
    const int32_t sourceRect[4] = {0, 0, node->width, node->height};
    device->BlitToTarget0(node->texture, sourceRect);

    model->SetNodeData(node, -1);
    model->SetDrawArgument(drawArgument);
    model->SetEnabled(true);
    model->SetLevel(std::clamp(level, kModelLevelMin, kModelLevelMax));
    // A NaN opacity draws nothing rather than passing the clamp unchanged.
    model->SetOpacity(opacity > 0.0f ? std::min(opacity, kModelOpacityMax) : 0.0f);
    model->SetSource(source);
    if (!model->BeginDraw())
        return 1;
    const uint32_t parts = model->GetPartCount();
    for (uint32_t part = 0; part < parts; ++part) {
        if (!model->IsPartVisible(part))
            continue;
        model->DrawPart(part);
        device->RecordDrawCommand(kFullScreenTriangle, 3);
        model->FinishPart(part);
    }
    return (model->EndDraw() & ~0xFFu) | 1u;
}

}  // namespace qmgl::scl
