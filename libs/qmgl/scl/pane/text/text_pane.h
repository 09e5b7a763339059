// The text pane (kind 5): a pane whose text is written at run time by game
// code, through the text interface (ITextPane), into a double buffer of text
// commands (CTextPaneBuffers). Each layout draw hands the buffer either to a
// text job that renders it into the pane's own texture (shown by the pane's
// quad) or, with direct drawing on, to the renderer as text items, one per
// chunk.
//
// The game writes into the current buffer; a draw hands that buffer to the
// draw builder and then flips, so the buffer being consumed is never the
// one being written. Colour, scale and font stacks and the chunk queue
// belong to the current buffer and are cleared by the flip.
//
// Thread rules: the thread that updates and draws the layout.
#pragma once
#include <cstdint>

#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_block.h"
#include "qmgl/scl/pane/pane_factory.h"
#include "qmgl/scl/geometry/quad_geometry.h"
#include "qmgl/scl/container/scl_array.h"
#include "qmgl/scl/container/scl_stack_queue.h"
#include "qmgl/scl/text/text_command.h"
#include "qmgl/scl/draw/text_box_draw_item.h"

namespace qmgl {
class CGraphicsDevice;
class CTexture;
class IMemoryAllocator;
}  // namespace qmgl

namespace qmgl::scl {

class CAllocatorHolder;
class CTextDrawItem;

// The text interface of a text pane, in slot order.
class ITextPane {
public:
    virtual bool IsAvailable() const = 0;
    virtual void Idle() = 0;
    virtual bool IsWritable() const = 0;
    virtual void SetDirectDraw(bool direct) = 0;
    virtual void PushColor(uint32_t colour) = 0;
    virtual void PopColor() = 0;
    virtual void SetPen(int32_t x, int32_t y) = 0;
    virtual void AppendString(const char* text) = 0;
    // UTF-16 text ending in a 0 unit.
    virtual void AppendText(const char16_t* text) = 0;
    virtual void SetDefaultFont(uint32_t font) = 0;
    virtual void SetDefaultScaleX(float scale) = 0;
    virtual void SetDefaultScaleY(float scale) = 0;
    // Two floats: x scale, y scale.
    virtual void PushScale(const float* scale) = 0;
    virtual void PopScale() = 0;
    virtual void PushFont(uint32_t font) = 0;
    virtual void PopFont() = 0;
    virtual void SetDirectOption(uint32_t option) = 0;
    virtual void SetDirectFactors(float a, float b) = 0;
    virtual void PushSecondColor(uint32_t colour) = 0;
    virtual void PopSecondColor() = 0;
    virtual void BeginMode() = 0;
    virtual void EndMode() = 0;
    virtual ~ITextPane() = default;
};

struct S_TEXT_SCALE {
    float x;
    float y;
};

// Two command and byte buffers with the attribute stacks and chunk queue
// of the buffer being written. The direct-draw switch is the owner's: it
// sets or clears a bit of the flag word given to `SetDirectDrawTarget`.
class CTextPaneBuffers final : public ITextPane {
public:
    static constexpr uint32_t kReservedCommands = 512;
    static constexpr uint32_t kReservedBytes = 256;
    static constexpr uint32_t kReservedStackEntries = 32;
    // The mode switch travels as the interpreter's command 20.
    static constexpr int32_t kModeCommand = kTextShadow;

    CTextPaneBuffers();

    bool IsAvailable() const override { return true; }
    void Idle() override {}
    bool IsWritable() const override { return true; }
    void SetDirectDraw(bool direct) override;
    void PushColor(uint32_t colour) override;
    void PopColor() override;
    void SetPen(int32_t x, int32_t y) override;
    void AppendString(const char* text) override;
    void AppendText(const char16_t* text) override;
    void SetDefaultFont(uint32_t font) override { m_defaultFont = font; }
    void SetDefaultScaleX(float scale) override { m_defaultScale.x = scale; }
    void SetDefaultScaleY(float scale) override { m_defaultScale.y = scale; }
    void PushScale(const float* scale) override;
    void PopScale() override;
    void PushFont(uint32_t font) override;
    void PopFont() override;
    void SetDirectOption(uint32_t option) override { m_directOption = static_cast<uint8_t>(option); }
    void SetDirectFactors(float a, float b) override
    {
        m_directFactors[0] = a;
        m_directFactors[1] = b;
    }
    void PushSecondColor(uint32_t colour) override;
    void PopSecondColor() override;
    void BeginMode() override;
    void EndMode() override;

    // Every container takes `holder` (when it has no block yet) and reserves
    // its working room; false when a reservation could not be had.
    bool Setup(CAllocatorHolder* holder);
    // Frees every block and puts every value back to its reset state.
    void Reset();
    // Closes the current buffer for drawing: its command count goes on the
    // chunk queue. False when it holds no command (nothing to draw).
    bool CloseForDraw();
    // The buffer index flips; the new buffer, the stacks and the queue are
    // cleared and the new buffer opens with the mode command [20] 0.
    void Flip();

    // The characters after which AppendText closes a chunk (0: never).
    void SetChunkMaximum(uint32_t maximum) { m_chunkMaximum = maximum; }
    // The flag word that SetDirectDraw sets or clears `directBit` in.
    void SetDirectDrawTarget(uint32_t* flags, uint32_t directBit)
    {
        m_flags = flags;
        m_owner = nullptr;
        m_directBit = directBit;
    }
    // The same on a pane's own flags.
    void SetDirectDrawOwner(CPane* owner, uint32_t directBit)
    {
        m_owner = owner;
        m_flags = nullptr;
        m_directBit = directBit;
    }

    IVector<S_TEXT_COMMAND>& Commands() { return m_commands[m_index]; }
    IVector<uint8_t>& Bytes() { return m_bytes[m_index]; }
    IQueue<uint32_t>& ChunkEnds() { return m_chunks; }
    uint32_t GetBufferIndex() const { return m_index; }
    uint32_t GetDefaultFont() const { return m_defaultFont; }
    S_TEXT_SCALE GetDefaultScale() const { return m_defaultScale; }
    uint8_t GetDirectOption() const { return m_directOption; }
    const float* GetDirectFactors() const { return m_directFactors; }
    bool GetModeFlag() const { return m_mode != 0; }

private:
    // Appends to the current buffer; a buffer that cannot grow drops it.
    void Write(const S_TEXT_COMMAND& command);
    void WriteColour(int32_t kind, uint32_t colour) { Write(MakeColourCommand(kind, colour)); }
    void PopColourStack(prvt::S_SCL_STACK_EX<uint32_t>& stack, int32_t resetKind, int32_t setKind);
    void CountCharacter();

    prvt::S_SCL_ARRAY_EX<S_TEXT_COMMAND> m_commands[2];
    prvt::S_SCL_ARRAY_EX<uint8_t> m_bytes[2];
    uint32_t m_index = 0;
    prvt::S_SCL_STACK_EX<uint32_t> m_colours;
    prvt::S_SCL_STACK_EX<uint32_t> m_secondColours;
    prvt::S_SCL_STACK_EX<S_TEXT_SCALE> m_scales;
    prvt::S_SCL_STACK_EX<uint32_t> m_fonts;
    prvt::S_SCL_QUEUE_EX<uint32_t> m_chunks;
    uint32_t m_defaultFont = 0;
    uint8_t m_directOption = 0;
    uint8_t m_mode = 0;
    float m_directFactors[2] = {1.0f, 1.0f};
    S_TEXT_SCALE m_defaultScale = {1.0f, 1.0f};
    uint32_t m_charactersInChunk = 0;
    uint32_t m_chunkMaximum = 0;
    uint32_t* m_flags = nullptr;
    CPane* m_owner = nullptr;
    uint32_t m_directBit = 0;
};

// The text pane. Its quad job and text node live in the pane object, its
// direct-path text item right behind it in the same block, then the
// matrices and strings. The render texture is counted.
class CTextPane : public CPane, public ITextBoxItemSource {
public:
    static constexpr uint8_t kKind = 5;
    // Pane flag: draw the commands directly instead of through the texture.
    static constexpr uint32_t kDirectTextFlag = 0x100000;
    static constexpr uint64_t kDrawRecordBytes = 24;
    // The render texture: one mip, colour format 1.
    static constexpr int32_t kTargetFormat = 1;
    // The four colour words of the direct path's text item.
    static constexpr uint32_t kDirectColour = 0xFF0000FFu;

    // A text pane from `arena` with count 1, self-owned, of `width` x
    // `height`, its texture from `device` (none without one). Null when the
    // arena has no memory (nothing is kept then).
    static CTextPane* Create(LayoutArena* arena, const char* name, const char* userString, int16_t width,
                             int16_t height, bool ownStorage, CGraphicsDevice* device, uint32_t chunkMaximum);
    // The kind-table creator: device and chunk maximum from the layout system.
    static CPane* CreateForFactory(CPaneFactory* factory, const char* name, const char* userString,
                                   const S_PANE_CREATE_PARAMS& params, bool ownStorage);
    // The bytes of one text pane's block, for the reader's pre-count.
    static uint64_t GetBlockSize(const char* name, const char* userString);
    // The block's room for the direct path's text item (a multiple of 16).
    static uint64_t GetTextObjectRoom();
    static uint64_t GetAllocationSize(const char* name, const char* userString)
    {
        return GetBlockSize(name, userString);
    }
    // The render state (alpha) of a duplicate.
    static bool CopyKindData(CPaneFactory* factory, CPane* copy, const CPane& source, CLayout* targetLayout,
                             CAllocatorHolder* holder);

    ~CTextPane() override;

    ITextPane* GetTextInterface() { return &m_buffers; }
    const ITextPane* GetTextInterface() const { return &m_buffers; }
    CTextPaneBuffers& GetBuffers() { return m_buffers; }

    // Draw (its result ignored), then every child; false at the first child
    // that answers false.
    bool DrawTree(CLayoutRenderer* context, bool flag) override { return DrawSelfThenChildren(context, flag); }
    // Hands the current buffer to the renderer when the pane shows, then
    // flips to the other buffer in every case. False when the text job or a
    // submit failed.
    bool Draw(CLayoutRenderer* context, bool flag) override;
    uint32_t GetVertexColor(int32_t /*corner*/) const override { return kWhiteColour; }
    // The pane's own alpha lives here (material 0).
    SRenderState* GetAlphaRecord(int32_t material) override { return material == 0 ? &m_renderState : nullptr; }
    void SetVertexColor(int32_t /*corner*/, uint32_t /*colour*/) override {}
    // The corner count of its quad.
    int32_t GetTexCoordVertexCount() const override { return kQuadCorners; }
    int32_t GetQuadCount() const override { return 1; }
    uint64_t GetVertexBytes() const override;
    uint64_t GetDrawRecordBytes() const override { return kDrawRecordBytes; }
    uint64_t GetCacheBytes() const override;
    // The base storage, then the buffers' working room.
    bool PrepareStorage(uint32_t childCount, uint32_t trackCount, CAllocatorHolder* holder) override;
    // Releases what construction made (buffers, text item, texture) and
    // puts every value back to its reset state.
    void DestroyAttachments();

    CTexture* GetTexture() const { return m_texture; }
    CTextQuadJob* GetQuadJob() { return m_attachments ? &m_job : nullptr; }
    // The quad item: a text quad showing the pane texture.
    IDrawItem* GetTextNode() { return m_attachments ? &m_node : nullptr; }
    CTextDrawItem* GetTextObject() { return m_textObject; }

    // ITextBoxItemSource: the pane texture and nothing else.
    const void* GetRenderTexture(uint32_t index) const override;
    bool HasExternalTexture() const override { return false; }
    const STextStyle* GetDrawStyle() const override { return nullptr; }
    const char16_t* GetCurrentText() const override { return nullptr; }
    bool HasScroller() const override { return false; }
    bool IsScrollerMoving() const override { return false; }
    bool IsScrolledOutside() const override { return false; }
    void GetScrollOffset(float out[2]) const override { out[0] = out[1] = 0.0f; }
    void GetTextureRegion(uint32_t /*index*/, S_TEXT_TEXTURE_REGION* out) const override
    {
        *out = S_TEXT_TEXTURE_REGION{};
    }
    S_GLYPH_BUFFER GetGlyphBuffer() const override { return S_GLYPH_BUFFER{}; }
    void GetPartLayout(float out[4]) const override { out[0] = out[1] = out[2] = out[3] = 0.0f; }

protected:
    // What the creation of a text-pane kind allocates before it constructs.
    struct S_TEXT_PANE_PARTS {
        S_PANE_BLOCK block;
        void* textObject;   // the text item's room, behind the kind object
        CTexture* texture;  // counted; null without a device
    };
    // The block of a kind object of `kindSize` bytes (plus the text item's
    // room) and the render texture; false, holding nothing, without memory.
    static bool AllocateParts(LayoutArena* arena, uint64_t kindSize, const char* name, const char* userString,
                              int16_t width, int16_t height, CGraphicsDevice* device, S_TEXT_PANE_PARTS* out);
    static uint64_t GetKindBlockSize(uint64_t kindSize, const char* name, const char* userString);
    // Self-owned, sized and counted once.
    void FinishCreation(int16_t width, int16_t height);

    // `textObject` is the block's room for the direct path's item;
    // `texture` passes its reference to the pane.
    CTextPane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage, void* textObject,
              CTexture* texture, uint32_t chunkMaximum);

    // For a kind built on this one: its quad item draws for that kind.
    void SetTextDrawingKind(uint8_t kind) { m_node.SetDrawingKind(kind); }

private:
    bool DrawThroughTexture(CLayoutRenderer* context);
    bool DrawDirect(CLayoutRenderer* context);
    // The items of chunks 1 .. count - 1 for a builder that keeps pointers
    // (chunk 0 takes the pane's own item); false without memory.
    bool EnsureChunkItems(uint32_t count);
    CTextDrawItem* GetChunkItem(uint32_t index) const;
    void ReleaseChunkItems();

    CTextPaneBuffers m_buffers;
    SRenderState m_renderState;
    CTextQuadJob m_job;
    CTextBoxItem m_node;
    CTextDrawItem* m_textObject = nullptr;
    uint8_t* m_chunkItems = nullptr;  // m_chunkCapacity items, GetTextObjectRoom() apart
    uint32_t m_chunkCapacity = 0;
    IMemoryAllocator* m_chunkMemory = nullptr;   // where m_chunkItems came from
    CAllocatorHolder* m_storageHolder = nullptr;  // counted: the storage PrepareStorage gave
    CTexture* m_texture = nullptr;  // counted
    bool m_attachments = false;
};

}  // namespace qmgl::scl
