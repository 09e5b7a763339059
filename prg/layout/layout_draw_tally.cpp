#include "layout/layout_draw_tally.h"

#include <atomic>

#include "qmgl/scl/draw/draw_item.h"
#include "qmgl/scl/render/layout_draw_list.h"

namespace Layout {
namespace {

constexpr auto kKindCount = static_cast<uint32_t>(DrawNodeKind::kCount);

std::atomic<uint64_t> g_drawnNodes[kKindCount];

// In the order of DrawNodeKind.
constexpr const char* kKindNames[kKindCount] = {
    "quad", "text box", "mask", "blur", "effect picture", "line",
    "mesh", "text", "screen filter", "render target", "canvas",
};

// False for a node that draws nothing of its own (a placeholder, the end of
// a render-target group, a quad of no drawable kind).
bool KindOf(qmgl::scl::IDrawItem* item, DrawNodeKind* out)
{
    using namespace qmgl::scl;
    switch (item->GetDrawKind()) {
    case kDrawKindQuad: {
        const IQuadDrawItem* quad = item->AsQuad();
        switch (quad != nullptr ? quad->GetQuadKind() : kQuadNotDrawable) {
        case kQuadPlain: *out = DrawNodeKind::kQuad; return true;
        case kQuadText: *out = DrawNodeKind::kTextBox; return true;
        case kQuadMaskWriter: *out = DrawNodeKind::kMask; return true;
        case kQuadRoutine: *out = DrawNodeKind::kBlur; return true;
        case kQuadEffect: *out = DrawNodeKind::kEffectPicture; return true;
        default: return false;
        }
    }
    case kDrawKindTextSecond: *out = DrawNodeKind::kLine; return true;
    case kDrawKindText: *out = DrawNodeKind::kText; return true;
    case kDrawKindSprite: *out = DrawNodeKind::kMesh; return true;
    case kDrawKindEffect: *out = DrawNodeKind::kScreenFilter; return true;
    case kDrawKindAnchor: *out = DrawNodeKind::kRenderTarget; return true;
    case kDrawKindCommandList: *out = DrawNodeKind::kCanvas; return true;
    default: return false;
    }
}

}  // namespace

void TallyDrawList(const qmgl::scl::CLayoutDrawList& list)
{
    for (uint32_t n = 0; n < list.GetNodeCount(); ++n) {
        const qmgl::scl::S_DRAW_LIST_NODE* node = list.GetNode(n);
        DrawNodeKind kind{};
        if (node != nullptr && node->item != nullptr && KindOf(node->item, &kind))
            g_drawnNodes[static_cast<uint32_t>(kind)].fetch_add(1, std::memory_order_relaxed);
    }
}

uint64_t GetDrawnNodes(DrawNodeKind kind)
{
    const auto index = static_cast<uint32_t>(kind);
    return index < kKindCount ? g_drawnNodes[index].load(std::memory_order_relaxed) : 0;
}

const char* DrawNodeKindName(DrawNodeKind kind)
{
    const auto index = static_cast<uint32_t>(kind);
    return index < kKindCount ? kKindNames[index] : "";
}

}  // namespace Layout
