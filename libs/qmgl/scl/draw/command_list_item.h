// The command-list item (draw kind 6): a canvas's queued draw commands
// handed to the renderer as one item, which executes them straight into
// device commands. The pane-bound item reads the canvas's queue; its
// snapshot copies every command behind its fixed part. The item wants a
// mask number exactly when its commands hold a mask quad.
//
// Thread rules: the pane-bound item on the layout's thread; a snapshot on
// the render thread.
#pragma once
#include <cstdint>

#include "qmgl/scl/container/container_interfaces.h"
#include "qmgl/scl/draw/draw_command.h"
#include "qmgl/scl/draw/draw_item.h"

namespace qmgl::scl {

class CPane;

class CCommandListItem final : public IDrawItem {
public:
    // `queue` is the canvas's command queue (null: no commands).
    explicit CCommandListItem(const IQueue<S_DRAW_COMMAND>* queue) : m_queue(queue) {}

    bool HasTextures() const override { return false; }
    int32_t GetDrawKind() const override { return kDrawKindCommandList; }
    // True when the commands hold a mask quad.
    bool IsMasked() const override { return GetMaskCommandCount() != 0; }
    int32_t GetMaskNumber() const override { return m_maskId; }
    void SetNumber(int32_t number) override { m_maskId = number; }
    // A fixed identity: the commands carry their own positions.
    const Math::Matrix44* GetWorldMatrix() const override;
    // Null when the commands do not fit the snapshot's 32-bit size.
    IDrawItem* WriteSnapshot(void* memory) const override;
    uint32_t GetSnapshotSize() const override;
    float GetAlphaScale() const override { return 1.0f; }

    uint32_t GetCommandCount() const;
    // Command `index` (null at or past the count).
    const S_DRAW_COMMAND* GetCommand(uint32_t index) const;
    // The texture a type-4 record names: looked up in the direct pane's
    // layout for the pane-bound item, the one found when the snapshot was
    // taken for a snapshot; null when there is none to sample.
    CTextureObject* ResolveTexture(const S_DRAW_TEXTURE_COMMAND& record) const;
    uint32_t GetMaskCommandCount() const;
    bool IsSnapshot() const { return m_queue == nullptr && m_commands != nullptr; }
    // The canvas in direct mode (null otherwise): the switch of its drawing path.
    CPane* GetDirectPane() const { return m_pane; }
    void SetDirectPane(CPane* pane) { m_pane = pane; }

private:
    CPane* m_pane = nullptr;
    const IQueue<S_DRAW_COMMAND>* m_queue;
    const S_DRAW_COMMAND* m_commands = nullptr;  // a snapshot's copies
    uint32_t m_commandCount = 0;
    int32_t m_maskId = -1;
    uint32_t m_maskCommandCount = 0;
};

}  // namespace qmgl::scl
