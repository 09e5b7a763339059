// What panes see of the layout renderer while they draw: the submit of one
// draw item (with the geometry builder that writes its vertices, or null),
// and the text job that renders a text pane's commands into its texture.
// The renderer appends the item to its current draw list; in deferred mode
// it replaces the item (and, when asked and the builder is ready, the
// builder) by snapshots in the frame arena. It answers false when the list
// is full or the arena cannot take the snapshot; a pane stops drawing then.
//
// Thread rules: called on the thread that draws the layout.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CTexture;
}

namespace qmgl::scl {

class CLayout;
class IDrawItem;
class IQuadGeometry;
template <class T>
class IQueue;
struct S_TEXT_COMMAND;
struct S_TEXT_STYLE;

// A text pane's buffer handed to a text job: its commands are drawn into
// `target` chunk by chunk (each queued count ends one chunk). The buffers
// stay untouched until the pane's next draw.
struct S_TEXT_JOB_REQUEST {
    CTexture* target = nullptr;  // the pane's render-target texture
    const S_TEXT_STYLE* style = nullptr;
    const S_TEXT_COMMAND* commands = nullptr;
    uint32_t commandCount = 0;
    const uint8_t* bytes = nullptr;
    uint32_t byteCount = 0;
    IQueue<uint32_t>* chunkEnds = nullptr;
};

// A region of the shared text area, as the renderer hands it out: the
// pixel position of its top-left corner (x, y) in the area.
struct S_TEXT_TEXTURE_REGION {
    uint32_t words[2];
};
static_assert(sizeof(S_TEXT_TEXTURE_REGION) == 8, "texture regions are 8 bytes");

// The render target the drawing goes to, as the blur and filter panes read
// it: the target, its pixel size and the view-projection the layout is
// drawn with.
struct S_DRAW_TARGET {
    const void* target = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    Math::Matrix44 viewProjection{};
};

class CLayoutRenderer {
public:
    // `renderSideCopy`: the builder is copied too (the pane's flag 0x80).
    // `maskNumber`, when not null, receives the mask number given to the item.
    virtual bool AddQuad(IQuadGeometry* geometry, IDrawItem* item, bool renderSideCopy, int32_t* maskNumber) = 0;
    // Draws every root pane of `layout` into the list (a layout shown inside
    // another object, such as a scroll view's content); false when one failed
    // or the renderer takes no layouts.
    virtual bool AddLayout(CLayout* layout)
    {
        (void)layout;
        return false;
    }
    // The current render target; false when drawing has none (a renderer
    // that knows no target has none).
    virtual bool GetDrawTarget(S_DRAW_TARGET* out) const
    {
        (void)out;
        return false;
    }
    // Whether `items` more items with `copyBytes` of copies (snapshots and
    // geometry copies, each 16-byte aligned) fit; a renderer without limits
    // always has room.
    // Whether an added item is copied (so that the caller may change it for
    // its next quad); a builder that keeps the pointers answers false.
    virtual bool CopiesItems() const { return true; }
    virtual bool HasRoomFor(uint32_t items, uint64_t copyBytes) const
    {
        (void)items;
        (void)copyBytes;
        return true;
    }
    // A region of `width` x `height` pixels of the shared text area, valid
    // until the area is rebuilt for the next list; false when the renderer
    // has no shared area or it is full (a renderer without one has none).
    virtual bool RequestTextureRegion(int32_t width, int32_t height, S_TEXT_TEXTURE_REGION* out)
    {
        (void)width;
        (void)height;
        (void)out;
        return false;
    }
    // Queues the text job; false when it cannot be queued (a renderer
    // without a text queue takes none).
    virtual bool AddTextJob(const S_TEXT_JOB_REQUEST& request)
    {
        (void)request;
        return false;
    }

protected:
    CLayoutRenderer() = default;
    ~CLayoutRenderer() = default;
    CLayoutRenderer(const CLayoutRenderer&) = default;
    CLayoutRenderer& operator=(const CLayoutRenderer&) = default;
};

}  // namespace qmgl::scl
