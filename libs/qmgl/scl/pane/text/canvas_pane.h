// The canvas pane (kind 9): a text pane on which code also queues draw
// commands between two draws (quads, lines, mask quads and the blend,
// alpha-test and texture state that applies to the following ones). In
// pane mode a draw submits each command through the pane's reused quad,
// line and mask attachments, its positions converted from the pane's
// top-left, y-down space; in direct mode the queue goes to the renderer
// whole as one command-list item, positions as given. Then the text pane
// draws, and the queue and the state are dropped.
//
// Thread rules: those of CTextPane.
#pragma once
#include <cstdint>

#include "qmgl/scl/draw/canvas_items.h"
#include "qmgl/scl/draw/command_list_item.h"
#include "qmgl/scl/draw/draw_command.h"
#include "qmgl/scl/draw/mask_element.h"
#include "qmgl/scl/container/scl_stack_queue.h"
#include "qmgl/scl/pane/text/text_pane.h"

namespace qmgl::scl {

struct S_RESOURCE_VALUE;

// What code queues on a canvas. Corners and coordinate pairs run top left,
// top right, bottom left, bottom right; rectangles are (x0, y0, x1, y1) and
// texture rectangles (left u, top v, right u, bottom v).
class ICanvas {
public:
    virtual void AddQuad(const float corners[4][2], const float texCoords[4][2], const uint32_t colours[4],
                         float z) = 0;
    virtual void AddQuadRect(const float rect[4], const float uvRect[4], uint32_t colour, float z) = 0;
    virtual void AddLine(float x0, float y0, float x1, float y1, uint32_t colour, float z) = 0;
    virtual void AddMask(const float corners[4][2], const float texCoords[4][2], int32_t sense) = 0;
    virtual void AddMaskRect(const float rect[4], const float uvRect[4], int32_t sense) = 0;
    // A layout resource value (null: no texture); queued only when it changes.
    virtual void SetTexture(const S_RESOURCE_VALUE* texture) = 0;
    virtual void SetBlend(uint32_t blendWord) = 0;
    virtual void SetAlphaTest(uint8_t function, uint8_t reference) = 0;
    virtual ~ICanvas() = default;
};

class CCanvasPane final : public CTextPane, public ICanvas {
public:
    static constexpr uint8_t kKind = 9;
    static constexpr uint32_t kReservedCommands = 256;

    // As CTextPane::Create; `directMode` selects direct mode.
    static CCanvasPane* Create(LayoutArena* arena, const char* name, const char* userString, int16_t width,
                               int16_t height, bool ownStorage, CGraphicsDevice* device, uint32_t chunkMaximum,
                               bool directMode);
    // Byte 4 of the parameters: not 0 selects direct mode.
    static CPane* CreateForFactory(CPaneFactory* factory, const char* name, const char* userString,
                                   const S_PANE_CREATE_PARAMS& params, bool ownStorage);
    static void DuplicateParams(const CPane& source, S_PANE_CREATE_PARAMS* params);
    static uint64_t GetBlockSize(const char* name, const char* userString);

    ~CCanvasPane() override;

    ICanvas* GetCanvasInterface() { return this; }
    const ICanvas* GetCanvasInterface() const { return this; }
    bool IsDirectMode() const { return m_commandList.GetDirectPane() != nullptr; }

    // ICanvas.
    void AddQuad(const float corners[4][2], const float texCoords[4][2], const uint32_t colours[4],
                 float z) override;
    void AddQuadRect(const float rect[4], const float uvRect[4], uint32_t colour, float z) override;
    void AddLine(float x0, float y0, float x1, float y1, uint32_t colour, float z) override;
    void AddMask(const float corners[4][2], const float texCoords[4][2], int32_t sense) override;
    void AddMaskRect(const float rect[4], const float uvRect[4], int32_t sense) override;
    void SetTexture(const S_RESOURCE_VALUE* texture) override;
    void SetBlend(uint32_t blendWord) override;
    void SetAlphaTest(uint8_t function, uint8_t reference) override;

    // The commands, then the text pane's drawing; false when a submit or a
    // texture lookup failed (the other commands still draw).
    bool Draw(CLayoutRenderer* context, bool flag) override;
    // The text pane's storage, then room for the command queue.
    bool PrepareStorage(uint32_t childCount, uint32_t trackCount, CAllocatorHolder* holder) override;

    // A point given from the top left, y down, as the pane draws it.
    void ConvertPoint(float x, float y, float out[2]) const;
    const IQueue<S_DRAW_COMMAND>& GetCommands() const { return m_commands; }
    CMaskElement* GetMaskElement() { return &m_mask; }
    CQuadJob* GetQuadJob() { return &m_quadJob; }
    CQuadNode* GetQuadNode() { return &m_quadNode; }
    CLineJob* GetLineJob() { return &m_lineJob; }
    CLineNode* GetLineNode() { return &m_lineNode; }
    CCommandListItem* GetCommandListNode() { return &m_commandList; }

private:
    CCanvasPane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage, void* textObject,
                CTexture* texture, uint32_t chunkMaximum, bool directMode);

    void Queue(const S_DRAW_COMMAND& command);
    void QueueQuad(int32_t type, const float corners[4][2], const float texCoords[4][2], const uint32_t colours[4],
                   float z);
    // Corners of a rectangle: converted in pane mode, as given in direct mode.
    void RectCorners(const float rect[4], float out[4][2]) const;
    // The texture of a quad or mask command: false when a lookup failed.
    bool ResolveTexture(S_DRAW_TEXTURE_REF* texture, bool* found, float texCoords[4][2]) const;
    bool DrawCommands(CLayoutRenderer* context);
    void ResetState();

    prvt::S_SCL_QUEUE_EX<S_DRAW_COMMAND> m_commands;
    CCommandListItem m_commandList;
    CQuadJob m_quadJob;
    CQuadNode m_quadNode;
    CLineJob m_lineJob;
    CLineNode m_lineNode;
    CMaskElement m_mask;
    S_CANVAS_RENDER_STATE m_state;
    const S_RESOURCE_VALUE* m_currentTexture = nullptr;
    const S_RESOURCE_VALUE* m_lastTexture = nullptr;
    bool m_maskUsed = false;
};

}  // namespace qmgl::scl
