// Render-side objects that layouts draw through off the screen:
// - CLayoutCompositor: an off-screen canvas (colour and depth target).
//   Textures at positions and whole layouts are recorded, then drawn into
//   the canvas in one Render; rectangles written into the stencil first mask
//   the texture entries that name them. The canvas is then drawn to the
//   screen as a quad. Layout entries are built into a draw list of the ring
//   the compositor is given and drawn through its renderer.
// - CScreenTarget: one render target of the screen's size.
// - CScreenQuad: a full-screen quad (vertex and index buffer and the
//   layout vertex format) that copies a texture onto the current target.
//   The layout system keeps one (GetScreenQuad).
// Each is a counted resource whose memory goes back to the allocator it was
// made from at the last release. The layout system makes them (the Create*
// functions at the end) from its object allocator.
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/scl/geometry/geometry_writer.h"
#include "qmgl/scl/shader/mask_stencil_states.h"
#include "qmgl/scl/shader/render_state_snapshot.h"

namespace qmgl {
class CGraphicsDevice;
class CIndexBuffer;
class CTexture;
class CTextureObject;
class CVertexBuffer;
class CVertexFormat;
class IMemoryAllocator;
}  // namespace qmgl

namespace qmgl::scl {

class CLayout;
class CLayoutDisplay;
class CLayoutListRenderer;
class CLayoutSystem;
class CScreenQuad;

class CLayoutCompositor final : public CResource {
public:
    static constexpr uint32_t kMaxEntries = 16;
    // Mask numbers are stencil bits: a ninth mask could mask nothing.
    static constexpr uint32_t kMaxMasks = kLayoutMaskBits;
    // Render's target push: clear colour, depth and stencil (and the rest).
    static constexpr uint32_t kRenderClearFlags = 63;
    static constexpr int32_t kEntryTexture = 0;
    static constexpr int32_t kEntryLayout = 1;
    // A layout entry of this mode is drawn with the orthographic (pixel)
    // projection, any other with the perspective one.
    static constexpr int32_t kLayoutModeOrthographic = 1;

    struct S_ENTRY {
        int32_t x;
        int32_t y;
        // Texture: the mask index (-1: drawn without the stencil test).
        // Layout: its projection mode.
        int32_t maskIndex;
        int32_t kind;
        CTextureObject* texture;  // kind 0: one reference
        CLayout* layout;          // kind 1: one reference, counted under the resource lock
        uint8_t flag;             // kept with a layout entry, not read
    };

    struct S_MASK {
        int32_t rect[4];  // left, top, right, bottom
        int32_t value;    // non-zero: draw inside the rectangle, 0: outside it
    };

    // A compositor (count 0; the caller adds its reference) in memory from
    // `allocator` with the layout tag, or null.
    static CLayoutCompositor* Create(IMemoryAllocator* allocator);
    CLayoutCompositor(const CLayoutCompositor&) = delete;
    CLayoutCompositor& operator=(const CLayoutCompositor&) = delete;

    bool IsThreadSafe() const override { return false; }
    void Destroy() override;

    // Set up on existing targets (references taken); false without a device
    // or a colour target (nothing changed).
    bool SetUp(CGraphicsDevice* device, CTexture* colour, CTexture* depth);
    // Set up on new targets of the size: colour (format 1, sRGB when
    // `srgb`, shader view `shaderView`) and depth (format 5). False, nothing
    // kept, when either cannot be made.
    bool SetUpNewTargets(CGraphicsDevice* device, int32_t width, int32_t height, uint32_t shaderView, bool srgb);

    // The entry's index, or -1 when 16 are recorded or `texture` is null.
    // A reference is taken.
    int32_t AddTexture(CTextureObject* texture, int32_t x, int32_t y, int32_t maskIndex);
    // The same for a whole layout drawn with the projection of `mode`; the
    // reference is taken under the engine's resource lock.
    int32_t AddLayout(CLayout* layout, int32_t mode, bool flag);
    // The ring whose draw lists layout entries are built into and the
    // renderer that draws them (references taken; nulls let them go).
    // Without both a layout entry is not drawn.
    void SetLayoutDrawing(CLayoutDisplay* ring, CLayoutListRenderer* renderer);
    // The mask's number (its stencil bit), or -1 when eight are recorded.
    int32_t AddMask(const int32_t rect[4], int32_t value);
    void ClearEntries();
    void ClearMasks();
    void SetMasksEnabled(bool on) { m_masksOn = on ? 1 : 0; }

    // Saves the device state the drawing changes (blend, alpha test,
    // stencil and the rest of the layout render state), pushes the canvas
    // (cleared to `clearColour`, depth 1, stencil 0), writes the masks (when
    // enabled), draws every entry in order, pops and restores the saved
    // state. True when the push succeeded and every mask and entry drew;
    // after a failed push nothing is drawn or popped (the state is still
    // restored). Texture entries naming a mask that is not recorded are not
    // drawn and are counted.
    bool Render(uint32_t clearColour);
    // The canvas as a quad on the current target, at its own size or stretched.
    void DrawToScreen(int32_t x, int32_t y);
    void DrawToScreenSized(int32_t x, int32_t y, int32_t width, int32_t height);
    // Pops the current target set.
    void EndRender();
    // Releases entries, masks and targets and forgets the device.
    void Reset();

    uint32_t GetEntryCount() const { return m_entryCount; }
    uint32_t GetMaskCount() const { return m_maskCount; }
    const S_ENTRY& GetEntry(uint32_t index) const { return m_entries[index]; }
    CTexture* GetColourTarget() const { return m_colour; }
    CTexture* GetDepthTarget() const { return m_depth; }
    // Entries left undrawn because their mask was not recorded.
    uint32_t GetUnmaskedSkips() const { return m_unmaskedSkips; }
    // The device state Render saved last.
    const S_LAYOUT_RENDER_STATE& GetSavedState() const { return m_savedState; }

private:
    explicit CLayoutCompositor(IMemoryAllocator* allocator) : m_allocator(allocator) {}
    ~CLayoutCompositor() override;
    bool DrawEntryTexture(const S_ENTRY& entry);
    bool DrawEntryLayout(const S_ENTRY& entry);
    bool WriteMasks();

    IMemoryAllocator* m_allocator;
    CGraphicsDevice* m_device = nullptr;
    CTexture* m_colour = nullptr;
    CTexture* m_depth = nullptr;
    S_ENTRY m_entries[kMaxEntries] = {};
    S_MASK m_masks[kMaxMasks] = {};
    uint32_t m_entryCount = 0;
    uint32_t m_maskCount = 0;
    uint32_t m_unmaskedSkips = 0;
    CLayoutDisplay* m_ring = nullptr;            // counted
    CLayoutListRenderer* m_renderer = nullptr;   // counted
    uint8_t m_masksOn = 0;
    S_LAYOUT_RENDER_STATE m_savedState{};
};

class CScreenTarget final : public CResource {
public:
    static constexpr uint32_t kCopyClearFlags = 15;

    static CScreenTarget* Create(IMemoryAllocator* allocator);
    CScreenTarget(const CScreenTarget&) = delete;
    CScreenTarget& operator=(const CScreenTarget&) = delete;
    void Destroy() override;

    // A target of the device's output size (format 1, one level); false,
    // nothing kept, when it cannot be made.
    bool SetUp(CGraphicsDevice* device, uint32_t shaderView, bool srgb);
    // Pushes the target as the only colour target, not cleared.
    bool Begin();
    // Clears the target, copies `texture` into it through `quad`, pops, and
    // pushes it again without clearing. False when a push fails.
    bool CopyFrom(CScreenQuad* quad, CTextureObject* texture);
    CTexture* GetTarget() const { return m_target; }

private:
    explicit CScreenTarget(IMemoryAllocator* allocator) : m_allocator(allocator) {}
    ~CScreenTarget() override;
    bool Push(uint32_t clearFlags);

    IMemoryAllocator* m_allocator;
    CTexture* m_target = nullptr;
    CGraphicsDevice* m_device = nullptr;
};

class CScreenQuad final : public CResource {
public:
    static constexpr uint32_t kVertexBytes = 4 * sizeof(S_LAYOUT_VERTEX);
    static constexpr uint32_t kIndexBytes = 16;

    static CScreenQuad* Create(IMemoryAllocator* allocator);
    CScreenQuad(const CScreenQuad&) = delete;
    CScreenQuad& operator=(const CScreenQuad&) = delete;
    void Destroy() override;

    // The four corners of a width x height quad centred on the origin (y up),
    // white, in the order top-left, bottom-left, top-right, bottom-right.
    static void BuildVertices(int32_t width, int32_t height, S_LAYOUT_VERTEX out[4]);
    // Makes the vertex and index buffers and takes the layout vertex format
    // of the 40-byte vertex from the device; false, nothing kept, when any
    // of them cannot be had.
    bool SetUp(CGraphicsDevice* device, int32_t width, int32_t height);
    // Copies `texture` over the current viewport, opaque; the blend and
    // alpha-test switches are put back afterwards.
    void DrawTexture(CTextureObject* texture);
    // Clears `target`, draws `texture` into it and pops; false when the push fails.
    bool CopyTo(CScreenTarget* target, CTextureObject* texture);
    CVertexBuffer* GetVertexBuffer() const { return m_vertices; }
    CIndexBuffer* GetIndexBuffer() const { return m_indices; }
    CVertexFormat* GetVertexFormat() const { return m_format; }

private:
    explicit CScreenQuad(IMemoryAllocator* allocator) : m_allocator(allocator) {}
    ~CScreenQuad() override;
    void ReleaseBuffers();

    IMemoryAllocator* m_allocator;
    CGraphicsDevice* m_device = nullptr;
    CVertexBuffer* m_vertices = nullptr;
    CIndexBuffer* m_indices = nullptr;
    CVertexFormat* m_format = nullptr;  // counted under the resource lock
};

// Made from the layout system's object allocator, on its device; one
// reference for the caller, or null.
CLayoutCompositor* CreateLayoutCompositor(CLayoutSystem* system, int32_t width, int32_t height, uint32_t shaderView,
                                          bool srgb);
CScreenTarget* CreateScreenTarget(CLayoutSystem* system, uint32_t shaderView, bool srgb);
CScreenQuad* CreateScreenQuad(CLayoutSystem* system);

}  // namespace qmgl::scl
