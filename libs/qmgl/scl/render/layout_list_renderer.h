// The layout renderer: turns one draw list of a display ring into graphics
// device commands through the layout shader. The layout system makes one
// per drawing context and hands it the device, the default shader and font
// context, the vertex format and the back-buffer size.
//
// A draw captures the device's 2D state, sets the screen up, lets the list
// write its geometry, runs the pending text jobs, walks the nodes in list
// order (one handler per draw kind) and restores the device state, so that
// the device holds the same state after a draw as before it. Every state
// command is recorded only when the device's own cache differs: the device
// keeps the one cache, the renderer none.
//
// Masks: a mask source writes stencil bit n of an 8-bit mask byte, so the
// mask numbers 0-7 are the only ones that mask anything. A write or a check
// of a number past 7 records nothing, returns false and is counted
// (GetMaskRefusals; reported once per draw); a node masked by such a number
// draws with the stencil off.
//
// Thread rules: the render thread draws. A second draw on the same renderer
// while one runs returns false at once (the state word of ILayoutRenderer).
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/model/camera.h"
#include "qmgl/scl/render/camera_tracker.h"
#include "qmgl/scl/shader/layout_draw_shader.h"
#include "qmgl/scl/layout_system_parts.h"
#include "qmgl/scl/render/layout_view.h"
#include "qmgl/scl/shader/render_state_snapshot.h"
#include "qmgl/scl/container/scl_array.h"
#include "qmgl/scl/text/text_style.h"

namespace qmgl {
class CGraphicsDevice;
class CMipChainBlurShader;
class CTexture;
class CTextureObject;
class CVertexFormat;
class IMemoryAllocator;
}  // namespace qmgl

namespace qmgl::scl {

class CAllocatorHolder;
class CCommandListItem;
class CLayoutDisplay;
class CLayoutDrawList;
class CLayoutJob;
class CLayoutJobQueue;
class IDrawItem;
class ILayoutTextDrawer;
class ITextBoxDrawItem;
struct S_DRAW_LIST_NODE;
struct S_FILTER_RECORD;

// A prepared text with up to three passes (shadow, outline, main).
struct S_LAYOUT_TEXT_RECORD {
    const void* sources[3];     // main (required), shadow, outline
    int32_t positions[3][2];    // main, shadow, outline
    int32_t regions[3][4];      // offscreen: what each pass stays inside (left, top, right, bottom); empty: anywhere
    uint64_t words[2];          // cleared when the record is added
    int32_t selector;           // its low byte goes to the passes
    S_TEXT_STYLE style;
    const uint8_t* text;
    uint32_t length;
    const uint8_t* textCopy;    // taken when the record is added
    uint32_t lengthCopy;
    uint8_t byteOption;
    int32_t intOption;
};

class CLayoutListRenderer final : public ILayoutRenderer {
public:
    static constexpr int32_t kDefaultWidth = 640;
    static constexpr int32_t kDefaultHeight = 480;
    // Camera mode 1 is orthographic; any other value perspective.
    static constexpr uint32_t kCameraOrthographicMode = 1;
    // Stencil bits of the mask byte: the mask numbers that mask anything.
    static constexpr int32_t kMaskBits = 8;
    // Mask sources one draw keeps (the draw list's intake limit).
    static constexpr uint32_t kMaxExtraObjects = 32;
    static constexpr uint32_t kCompletedJobReserve = 1024;
    // Text records one draw takes (each of the two lists).
    static constexpr uint32_t kTextRecordReserve = 512;
    // Capture groups open at once (deeper begins are refused).
    static constexpr uint32_t kMaxCaptureDepth = 15;
    // The blend word of ordinary alpha blending.
    static constexpr uint32_t kDefaultBlendWord = 0x00554400u;

    // Allocated from `allocator` (layout tag), count 0, reset; null on failure.
    static CLayoutListRenderer* Create(IMemoryAllocator* allocator);

    // A null shader keeps the previous default shader; a null font context
    // clears the default font context. False when the containers cannot be
    // reserved (the renderer then draws nothing).
    bool Initialize(CGraphicsDevice* device, ILayoutDrawShader* defaultShader, ILayoutFontContext* fontContext,
                    CVertexFormat* vertexFormat, int32_t width, int32_t height, uint32_t cameraMode,
                    int32_t rendererIndex);
    // Releases what it holds and returns every field to its default;
    // touches nothing on a renderer that was never set up.
    void Reset();
    void AttachTextDrawer(ILayoutTextDrawer* drawer, ILayoutFontContext* fontContext);
    // With a font context: it becomes the default (and the current one when
    // none is); without: the font is handed to the default context.
    bool SetFontContext(CN1GFont* font, ILayoutFontContext* fontContext);
    bool SetFontResource(CN1GFont* font);
    void UpdateCamera(bool force);
    // The three gains handed with the vertex-format flags to every material.
    static void SetFormatGains(float a, float b, float c);
    static const float* GetFormatGains();
    // Applied to the z translation of every uploaded world matrix (tests).
    void SetDepthMapping(float (*mapping)(float)) { m_depthMapping = mapping; }

    // ---- the draw pass ----
    bool Draw(CLayoutDrawList* list, ILayoutDrawShader* shader, uint64_t argument);
    // `objects` are the mask sources 0 .. count-1 of the draw.
    bool DrawWithObjects(CLayoutDrawList* list, IDrawItem* const* objects, uint32_t count);
    // A draw with `shader` (null: the default) and the default font
    // context, argument 0, whose texts are taken as they are: the list's
    // text lines are not checked before the walk and glyph runs not checked
    // for their glyphs. With `holdReference` the shader is counted for the
    // draw.
    bool DrawWithShader(CLayoutDrawList* list, ILayoutDrawShader* shader, bool holdReference);
    // Runs the text jobs `display` has ready, outside a draw (a frame with
    // nothing to draw still converts its text), and returns the finished
    // ones. False, running nothing, while a draw runs on this renderer or
    // another thread holds the display's job queue.
    bool RunPendingTextJobs(CLayoutDisplay* display);

    // ---- text records (layout_renderer_text.cpp) ----
    // Refused at capacity, at the record limit, without a main source, with
    // a shadow or outline pass but no source for it, or when the glyph
    // check is on and the glyphs cannot be cached.
    bool AddTextRecord(const S_LAYOUT_TEXT_RECORD& record);
    // A text drawn into the offscreen text target before the walk; with
    // `validateOnly` nothing is kept; `check` runs the glyph check.
    bool AddOffscreenTextRecord(const S_LAYOUT_TEXT_RECORD& record, bool validateOnly, bool check);
    // A finished record's checks (the glyph check only with `check`), then
    // appended to the offscreen or the normal list unless `validateOnly`.
    bool AddTextRecordCopy(const S_LAYOUT_TEXT_RECORD& record, bool offscreen, bool validateOnly, bool check);
    // Ahead of a draw, with the default font context: the list's text lines
    // that are incomplete or whose glyphs cannot be cached are dropped, its
    // text boxes' offscreen texts are checked (not queued) and its glyph
    // runs' glyphs cached.
    void PrepareDrawList(CLayoutDrawList* list);
    bool EnsureGlyphs(const S_TEXT_STYLE* style, const uint8_t* text, uint32_t length);
    bool GenerateTextRecord(const S_LAYOUT_TEXT_RECORD& record);
    bool OpenGlyphUpload();
    void CloseGlyphUpload();
    void SetTextRecordLimit(int32_t limit) { m_textRecordLimit = limit; }
    void SetGlyphCheck(bool on) { m_glyphCheck = on ? 1 : 0; }
    // The target offscreen texts are drawn into (a reference; null: none).
    void SetOffscreenTextTarget(CTextureObject* target);
    // Makes the offscreen text target on the renderer's device (one level,
    // format 1) and holds it; false without a device, a size or memory (the
    // old target is kept then).
    bool CreateOffscreenTextTarget(int32_t width, int32_t height);
    CTextureObject* GetOffscreenTextTarget() const { return m_offscreenTarget; }
    uint32_t GetTextRecordCount() const { return m_textRecords.GetCount(); }
    uint32_t GetOffscreenTextRecordCount() const { return m_offscreenRecords.GetCount(); }

    // ---- screen filters ----
    // The camera whose depth conversion the depth-of-field filter uses.
    void SetFilterDepthCamera(const S_NODE_CAMERA& camera) { m_filterDepthCamera = camera; }
    // The focal depth g converted, and the four depths g + e, g + f, g - e,
    // g - f converted, ordered so that the near pair comes first (swapped
    // when the conversion reverses depth).
    static void ComputeDepthOfField(float g, float e, float f, const S_NODE_CAMERA& camera, float out[5]);

    // ---- the blur chain (quad kind 3) ----
    // The layout blur shader, the mip-chain texture and the intermediate
    // texture that blur quads fill before they draw (one reference each;
    // nulls clear), and the tap count they blur with (clamped to 1-7 when
    // used). Without a shader or texture the chain is not prepared.
    void SetBlurChain(CMipChainBlurShader* shader, CTexture* texture, CTexture* intermediate, int32_t taps);
    // Blur passes whose shader refused to begin: nothing was drawn for them.
    uint32_t GetSkippedBlurPasses() const { return m_skippedBlurPasses; }

    // ---- masks (the device state cache) ----
    bool BeginMaskWrite(int32_t bit);
    bool BeginMaskCheck(int32_t bit, bool sense);
    // Runs a command list's records straight into device commands in 2D
    // mode; each mask quad takes the next number of *maskCounter.
    // `callerByte` is the depth-test value of its quads.
    void ExecuteCommandList(const CCommandListItem* item, uint8_t callerByte, int32_t* maskCounter);
    uint32_t GetMaskRefusals() const { return m_maskRefusals; }

    // ---- the screen ----
    // The view-projection of a width x height pixel area centred on (x, y).
    Math::Matrix44 BuildScreenProjection(float x, float y, int32_t width, int32_t height);
    // The camera the last projection was built with.
    const S_CAMERA& GetScreenCamera() const { return m_screenCamera; }
    // The clip rectangle {left, top, right, bottom} (pixels, y down) of the
    // open capture group on the screen.
    void ComputeClipRect(int32_t out[4]) const;
    int32_t GetCaptureDepth() const { return m_captureDepth; }

    // ---- queries ----
    int32_t GetScreenWidth() const { return m_width; }
    int32_t GetScreenHeight() const { return m_height; }
    uint32_t GetCameraMode() const { return m_cameraMode; }
    // Switches the projection (1 orthographic, else perspective): the
    // camera is set up for it at the renderer's size. RestoreCamera puts a
    // mode and a camera saved before back.
    void SetCameraMode(uint32_t mode);
    void RestoreCamera(uint32_t mode, const S_CAMERA& camera);
    bool IsCameraDirty() const { return m_cameraDirty != 0; }
    ILayoutDrawShader* GetDefaultShader() const { return m_defaultShader; }
    ILayoutFontContext* GetDefaultFontContext() const { return m_defaultFontContext; }
    ILayoutTextDrawer* GetTextDrawer() const { return m_textDrawer; }
    CCamera* GetCamera() { return &m_camera; }
    int32_t GetIndexTotal() const { return m_indexTotal; }
    uint32_t GetNodeCounter() const { return m_nodeCounter; }
    int32_t GetExtraCount() const { return m_extraCount; }
    uint32_t GetCompletedJobCount() const { return m_completedJobs.GetCount(); }
    bool IsInitialized() const { return m_allocator != nullptr; }

    // ---- ILayoutRenderer ----
    bool HasTextDrawer() const override { return m_textDrawer != nullptr; }
    // Text jobs' texts go straight into their targets through the text
    // drawer (none without one).
    bool CanQueueText() const override { return m_textDrawer != nullptr; }
    bool QueueText(const S_TEXT_QUEUE_REQUEST& request) override;
    void SetGlyphTypeFlag(uint8_t flag) override;
    bool ResetFontSystem(CN1GFont* font, ILayoutFontContext* context) override;
    void SetColorScale(float r, float g, float b) override;

    void Destroy() override;

private:
    struct S_STACK_ENTRY {
        const void* target;
        uint64_t pushed;
        Math::Vector4 offset;
        int32_t size[2];
        Math::Matrix44 projection;
    };

    explicit CLayoutListRenderer(IMemoryAllocator* allocator);
    ~CLayoutListRenderer() override;
    void ReleaseHeld();
    bool DrawList(CLayoutDrawList* list, ILayoutDrawShader* shader, uint64_t argument, uint32_t walkFlag);
    void BeginDraw(CLayoutDrawList* list);
    bool WalkDrawItems(CLayoutDrawList* list, uint64_t argument, uint32_t walkFlag);
    // The walk's second form: the nodes of `list` alone, without the
    // preparation and the text passes that WalkDrawItems runs first. Only
    // inside a draw this renderer has begun.
    bool WalkNodes(CLayoutDrawList* list, uint64_t argument);
    void RunTextJobs(CLayoutJobQueue* queue);
    bool CheckTextRecord(const S_LAYOUT_TEXT_RECORD& record, bool check);
    bool RunTextPasses(const S_LAYOUT_TEXT_RECORD& record, uint32_t flags, bool offscreen);
    void GenerateTextRecords();
    void CheckListTextRecords(CLayoutDrawList* list);
    void GenerateListTextRecords(CLayoutDrawList* list);
    bool DrawOffscreenText();
    void ReturnCompletedJobs(CLayoutJobQueue* queue);

    // Node handlers (layout_renderer_nodes.cpp): each consumes nodes from
    // *cursor and returns how many; below 1 ends the walk.
    int32_t DrawQuadNodes(CLayoutDrawList* list, uint32_t* cursor);
    int32_t DrawLineNodes(CLayoutDrawList* list, uint32_t* cursor);
    int32_t DrawMeshNodes(CLayoutDrawList* list, uint32_t* cursor);
    int32_t DrawFilterNodes(CLayoutDrawList* list, uint32_t* cursor);
    void PrepareDepthOfField(const S_FILTER_RECORD& record);
    int32_t DrawGlyphRunNodes(CLayoutDrawList* list, uint32_t* cursor);
    void PrepareDrawItems(CLayoutDrawList* list, bool validateOnly, bool check);
    void PrepareTextBox(const ITextBoxDrawItem& box, bool validateOnly, bool check);
    // Capture groups (layout_renderer_capture.cpp).
    int32_t BeginCaptureGroup(CLayoutDrawList* list, uint32_t* cursor);
    int32_t EndCaptureGroup(CLayoutDrawList* list, uint32_t* cursor);
    // What differs between nodes drawn alone.
    struct S_SINGLE_DRAW {
        const S_LAYOUT_TEXTURE_BINDING* binding;  // null: untextured
        bool material;                            // the item's own material (else 1.0, 1.0)
        bool maskSource;                          // writes the next mask number
        uint32_t topology;
        int32_t indices;
    };
    bool DrawSingleNode(CLayoutDrawList* list, IDrawItem* item, const S_SINGLE_DRAW& draw);
    bool DrawQuadItem(CLayoutDrawList* list, const S_DRAW_LIST_NODE& node, int32_t style);
    bool DrawQuadBatch(CLayoutDrawList* list, uint32_t first, uint32_t count);
    bool DrawBlurQuad(const S_DRAW_LIST_NODE& node);
    bool DrawTextBoxNode(CLayoutDrawList* list, const S_DRAW_LIST_NODE& node);
    int32_t DrawTextBox(CLayoutDrawList* list, const S_DRAW_LIST_NODE& node, const ITextBoxDrawItem& box);
    void DrawTextBoxQuad(const IDrawItem* item, const S_LAYOUT_TEXTURE_BINDING& binding, const void* const* table,
                         uint32_t tableCount, int32_t position);
    void UploadMaterial(const IDrawItem* item);
    void BindListBuffers(CLayoutDrawList* list);
    void ReapplySavedStates();
    void ApplyBlend(uint32_t blendWord, uint8_t function, uint8_t reference, uint8_t blendOff);
    void ApplyMask(const IDrawItem* item);
    void UploadWorldMatrix(const IDrawItem* item, uint32_t instance);
    bool BindItemTextures(CLayoutDrawList* list, const IDrawItem* item, S_LAYOUT_TEXTURE_BINDING* binding);
    void RecordIndexedDraw(uint32_t topology, int32_t first, int32_t count);
    bool RecordState(uint32_t word);
    bool RecordState(uint32_t word, uint32_t payload);
    void CountMaskRefusal();

    IMemoryAllocator* m_allocator = nullptr;  // non-null: initialised
    IMemoryAllocator* m_owner;                // the object's own memory
    CAllocatorHolder* m_holder = nullptr;     // counted; the containers' memory
    ILayoutDrawShader* m_defaultShader = nullptr;       // counted
    ILayoutDrawShader* m_currentShader = nullptr;
    ILayoutFontContext* m_defaultFontContext = nullptr;  // counted
    ILayoutFontContext* m_currentFontContext = nullptr;
    CGraphicsDevice* m_device = nullptr;
    CVertexFormat* m_vertexFormat = nullptr;
    ILayoutTextDrawer* m_textDrawer = nullptr;  // counted
    uint8_t m_textDrawerAttached = 0;
    uint8_t m_glyphUploadOpen = 0;
    uint8_t m_cameraDirty = 1;
    uint8_t m_maskRefusalLogged = 0;
    int32_t m_indexTotal = 0;
    uint32_t m_nodeCounter = 0;
    int32_t m_extraCount = 0;
    uint32_t m_maskRefusals = 0;
    S_LAYOUT_RENDER_STATE m_saved{};
    CCamera m_camera;
    CCamera m_screenCamera;  // rebuilt at every screen projection
    S_CAMERA_TRACKER m_tracker{};
    uint32_t m_cameraMode = kCameraOrthographicMode;
    int32_t m_width = kDefaultWidth;
    int32_t m_height = kDefaultHeight;
    int32_t m_textRecordLimit = -1;
    uint8_t m_glyphCheck = 1;
    float (*m_depthMapping)(float) = nullptr;
    S_NODE_CAMERA m_filterDepthCamera{};
    int32_t m_captureDepth = 0;
    prvt::S_SCL_ARRAY_EX<CLayoutJob*> m_completedJobs;
    prvt::S_SCL_ARRAY_EX<IDrawItem*> m_extraObjects;
    prvt::S_SCL_ARRAY_EX<S_LAYOUT_TEXT_RECORD> m_textRecords;
    prvt::S_SCL_ARRAY_EX<S_LAYOUT_TEXT_RECORD> m_offscreenRecords;
    CTextureObject* m_offscreenTarget = nullptr;  // counted
    CMipChainBlurShader* m_blurShader = nullptr;  // counted
    CTexture* m_blurTexture = nullptr;            // counted
    CTexture* m_blurIntermediate = nullptr;       // counted
    int32_t m_blurTaps = 7;
    uint32_t m_skippedBlurPasses = 0;
    S_STACK_ENTRY m_stack[kMaxCaptureDepth + 1]{};  // base entry and one per open group
    uint32_t m_stackCount = 0;
    uint8_t m_pushedFlags[kMaxCaptureDepth + 1]{};  // one per begin, pushed or not
    uint32_t m_pushedCount = 0;
};

}  // namespace qmgl::scl
