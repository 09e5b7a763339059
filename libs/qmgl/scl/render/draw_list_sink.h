// How layouts and panes hand their draw items to a draw list while it
// records. A draw list is the one implementation; the renderer's draw
// pass reads the list afterwards.
//
// Thread rules: called on the thread that holds the list for building.
#pragma once
#include <cstdint>

#include "qmgl/scl/render/layout_renderer.h"

namespace qmgl {
class CCamera;
}

namespace qmgl::scl {

class CLayout;
class CPane;
class IDrawItem;
class IQuadGeometry;
struct S_TEXT_STYLE;

// The line breaks of a laid-out text as AddTextRun walks them: each line is
// seen once, IsExhausted answering true after the last.
class ITextLineSource {
public:
    virtual bool IsExhausted() = 0;
    // The glyph index at which the current line ends (exclusive).
    virtual uint32_t GetLineEnd() = 0;

protected:
    ~ITextLineSource() = default;
};

class IDrawListSink : public CLayoutRenderer {
public:
    // 0: appends the item (replaced by its snapshot when the list copies
    // items) with the geometry that writes its vertices (copied too when
    // `copyGeometry`). All or nothing: a refused item leaves the list as it
    // was. `maskCount`, when given, receives the list's mask count.
    virtual bool AddItem(IQuadGeometry* geometry, IDrawItem* item, bool copyGeometry, int32_t* maskCount) = 0;
    // 1: every root pane of the layout (true when the list is not recording).
    virtual bool VisitLayout(const CLayout* layout) = 0;
    // 2: DrawTree of every pane without a parent; true only when all were.
    virtual bool VisitPanes(CPane* const* panes, uint32_t count) = 0;
    // 3: a cell of the offscreen text target; false without one.
    virtual bool ReserveTextCell(int32_t position[2], int32_t width, int32_t height) = 0;
    // 4
    virtual void RemoveLastItem() = 0;
    // 5: one text record per line of the run (see CLayoutDrawList).
    virtual bool AddTextRun(const void* mainSource, const void* shadowSource, const void* outlineSource,
                            const S_TEXT_STYLE* style, const void* glyphs, uint32_t glyphCount, const void* extra,
                            uint32_t extraSize, uint8_t byteOption, int32_t intOption, ITextLineSource* lines) = 0;
    // 6
    virtual CCamera* GetOwnCamera() = 0;
    // 7
    virtual void GetTextAreaSize(int32_t out[2]) const = 0;

    // Panes submit through the renderer interface: the same as AddItem.
    bool AddQuad(IQuadGeometry* geometry, IDrawItem* item, bool renderSideCopy, int32_t* maskNumber) override
    {
        return AddItem(geometry, item, renderSideCopy, maskNumber);
    }
    bool AddLayout(CLayout* layout) override { return VisitLayout(layout); }
    // Regions of the shared text area are its text cells.
    bool RequestTextureRegion(int32_t width, int32_t height, S_TEXT_TEXTURE_REGION* out) override
    {
        int32_t position[2] = {0, 0};
        if (!ReserveTextCell(position, width, height))
            return false;
        out->words[0] = static_cast<uint32_t>(position[0]);
        out->words[1] = static_cast<uint32_t>(position[1]);
        return true;
    }

protected:
    IDrawListSink() = default;
    ~IDrawListSink() = default;
};

}  // namespace qmgl::scl
