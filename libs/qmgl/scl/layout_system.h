// The layout system: the one layout-and-font system of the process. It owns
// the library's memory (sub-allocators carved out of a parent allocator),
// the vertex format of every layout quad, the registered draw-list rings
// and renderers, eight views with a camera each, the font with its context
// and settings, the text service, the job queue and the job creator record,
// and the resource manager behind resource handles. Layouts are made from
// packages through it (CreateLayout). While it exists it is the current
// layout system, and it installs the library's fallback allocator holder.
//
// Lifetime: CreateLayoutSystem hands out one reference; a second system
// cannot be created while one exists. The last release runs Finalize,
// which gives every allocation back to the parent.
//
// Thread rules: created, changed and torn down on the thread that owns
// layouts. Jobs run on the render thread; renderers' state words are the
// only state the two threads share outside the job queue.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/scl/layout_factory.h"
#include "qmgl/scl/layout_system_jobs.h"
#include "qmgl/scl/render/layout_view.h"
#include "qmgl/scl/container/scl_array.h"

namespace qmgl {
class CByteArrayInputStream;
class CCriticalSectionObject;
class CGraphicsDevice;
class CTextureObject;
class CVertexFormat;
class IMemoryAllocator;
}  // namespace qmgl

namespace qmgl::scl {

class CAllocatorHolder;
class CFontSystem;
class CLayout;
class CLayoutJobQueue;
class CLayoutListRenderer;
class CLayoutResourceManager;
class CN1GFont;
class CLayoutDisplay;
class CScreenQuad;
class ILayoutDisplay;
class ILayoutDrawShader;
class ILayoutFontContext;
class ILayoutFontSettings;
class ILayoutRenderer;

struct S_LAYOUT_SYSTEM_SETTINGS {
    uint8_t optionFlag = 1;
    int32_t optionWord = 0;
    int32_t deviceMode = 1;
    int32_t settingsWord = 0;
    uint32_t layoutDataAllocatorSize = 0x100000;
    uint32_t jobAllocatorSize = 0x100000;
    uint32_t textAllocatorSize = 0x100000;
    uint32_t auxiliaryAllocatorSize = 204800;
    uint32_t extendedAllocatorSize = 512000;
    uint8_t batching = 0;
    int32_t largestBatch = 0;  // clamped to 0-255 at creation
    uint8_t extendedOptions = 0;
    uint8_t optionByte2 = 0;
    uint64_t optionQuad = 0;
    uint8_t optionByte3 = 1;
    int32_t textMode = 3;
    // Renderers draw text boxes' texts into a target of their own (its
    // size in pixels) before each walk.
    uint8_t offscreenText = 0;
    int32_t offscreenTextWidth = 1024;
    int32_t offscreenTextHeight = 512;
};

// The engine view record renderers bind when they draw: twelve words, the
// RGBA colour scale, one pointer.
struct S_LAYOUT_RENDER_VIEW {
    uint32_t words[12];
    float colorScale[4];
    void* pointer;
};

// The sizes of a draw-list ring (CreateDrawListRing). The game's ring:
// 4 lists, 0x20000 vertex and 0x3000 index bytes, 768 nodes, 0x100000
// snapshot bytes, 512 texture slots, 256 text records, 0x10000 extra bytes.
struct S_DRAW_RING_SIZES {
    int32_t ringCount = 4;
    uint32_t vertexBytes = 0x20000;
    uint32_t indexBytes = 0x3000;
    uint32_t nodesPerList = 768;
    uint32_t snapshotBytes = 0x100000;  // given to the lists only in device mode 1
    uint32_t textureSlots = 512;
    uint32_t recordReserve = 256;
    uint32_t extraBytes = 0x10000;
    uint8_t offscreenText = 0;
    int32_t textAreaWidth = 4;
    int32_t textAreaHeight = 4;
};

// Makes the shared auxiliary object of the layout system (the layout
// objects that own it decide its class): from `allocator`, on the device,
// shader package, vertex format and screen size given; one reference for
// the caller, or null.
using SharedObjectCreator = CResource* (*)(IMemoryAllocator* allocator, CGraphicsDevice* device,
                                           CResource* shaderPackage, CVertexFormat* vertexFormat, int32_t width,
                                           int32_t height);

// Debug counters of what the system dropped.
struct S_LAYOUT_SYSTEM_COUNTERS {
    uint32_t nullJobs;        // posts whose create function made no job
    uint32_t unlistedRings;   // rings left out of a font reset (beyond 31)
    uint32_t refusedHolds;    // HoldRenderers while already held
};

enum LayoutSubAllocator : int32_t {
    kSubAllocatorJob = 0,
    kSubAllocatorText = 1,
    kSubAllocatorLayoutData = 2,
    kSubAllocatorAuxiliary = 3,
    kSubAllocatorExtended = 4,
    kSubAllocatorCount = 5,
};

// A new allocator over a block of `size` bytes from the parent (no block
// for 0: every allocation then fails), guarded by a new critical section
// when `guarded` and an engine context exists. *block and *lock are always
// written. Null when the allocator object cannot be made (nothing is kept).
IMemoryAllocator* CreateSubAllocator(IMemoryAllocator* parent, bool guarded, uint64_t size, void** block,
                                     CCriticalSectionObject** lock);

class CLayoutSystem final : public CResource {
public:
    static constexpr uint32_t kViewCount = 8;
    static constexpr uint32_t kAuxiliaryTextureSlots = 7;
    static constexpr uint32_t kMaxResetRings = kResetRingSlots - 1;

    // ---- views ----
    S_LAYOUT_VIEW* GetView(int32_t index);
    void SetView(S_LAYOUT_VIEW* view, int32_t mode, int32_t width, int32_t height);
    void SetViewSize(S_LAYOUT_VIEW* view, int32_t width, int32_t height);
    void SetViewMode(S_LAYOUT_VIEW* view, int32_t mode);
    void ResetViews();
    // The world point under a pixel of view `index` (zero for a bad index).
    Math::Vector4 ScreenToWorld(float pixelX, float pixelY, int32_t index);

    // ---- registration of renderers and rings ----
    // Appends (one reference kept) and gives a renderer the next index.
    bool RegisterRenderer(ILayoutRenderer* renderer);
    void UnregisterRenderer(ILayoutRenderer* renderer);
    bool RegisterDrawListRing(ILayoutDisplay* ring);
    // A display object from `allocator` (null: the parent) with its ring set
    // up on the system's device, job queue and batching settings; one
    // reference for the caller, and one more kept when `registerRing`. Null
    // when any of it cannot be made (nothing kept).
    CLayoutDisplay* CreateDrawListRing(const S_DRAW_RING_SIZES& sizes, IMemoryAllocator* allocator, void* owner,
                                       bool registerRing);
    void UnregisterDrawListRing(ILayoutDisplay* ring);
    // A layout renderer from `allocator` (null: the parent) on the system's
    // device, draw shader, font context (when the font is ready), vertex
    // format and screen size, registered (one reference kept, the next
    // renderer index); one reference for the caller. Null when it cannot be
    // made or registered (nothing kept).
    CLayoutListRenderer* CreateRenderer(uint32_t cameraMode, IMemoryAllocator* allocator);
    // The shader the renderers made from now on draw through (a reference;
    // null: none).
    void SetDrawShader(ILayoutDrawShader* shader);
    ILayoutDrawShader* GetDrawShader() const { return m_drawShader; }
    uint32_t GetRendererCount() const { return m_renderers.GetCount(); }
    uint32_t GetRingCount() const { return m_rings.GetCount(); }

    // ---- fonts and jobs (layout_system_fonts.cpp) ----
    // The job of the kind made from the context and posted; false when no
    // job was made or the queue could not take it (both counted).
    bool PostJob(int32_t kind, const S_JOB_CREATE_CTX* context);
    // First registration: font context and settings replaced, a new text
    // allocator for the text service, then SetFontOnly unless the font is ready.
    bool SetFontSystem(CN1GFont* font, ILayoutFontContext* context, ILayoutFontSettings* settings);
    bool SetFontOnly(CN1GFont* font);
    // Replaces the font at run time: cancels text jobs, posts one font reset
    // per renderer. False before the font is ready.
    bool SetFont(CN1GFont* font, ILayoutFontContext* context);
    void SetFontContextAndSettings(ILayoutFontContext* context, ILayoutFontSettings* settings);
    void ClearFont();
    bool SetPaneColorScale(float scale);
    // Font, context and settings while the font is ready (no references
    // taken), else three nulls.
    void GetFontSystem(CN1GFont** font, ILayoutFontContext** context, ILayoutFontSettings** settings) const;
    void CancelAllJobs();
    // Takes every registered renderer (waiting for one that draws) and gives
    // them back. A second hold without a release is refused (false, counted).
    bool HoldRenderers();
    void ReleaseRenderers();
    bool AreRenderersHeld() const { return m_renderersHeld != 0; }

    // ---- layouts from packages (layout_creation.cpp) ----
    CLayout* CreateLayout(CByteArrayInputStream* package);
    CLayout* CreateLayout(CByteArrayInputStream* package, uint32_t extra1, uint32_t extra2, uint32_t extra3,
                          uint32_t extra4, IMemoryAllocator* allocator);
    CLayout* CreateLayoutSized(CByteArrayInputStream* package, uint32_t openArgument, uint32_t count1,
                               uint32_t count2, uint32_t count3, uint32_t count4, uint8_t buildFlag,
                               IMemoryAllocator* allocator, const uint8_t* optionByte);
    // Extra bytes a sized creation asks for: (22 c1 + 5 c2 + c3 + c4) x 8.
    static uint64_t SizedExtraBytes(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4);

    // ---- the shared auxiliary object ----
    // The object made on the first call by the creator (from the parent
    // allocator; the system keeps one reference), with one more reference
    // for the caller; null without a creator or when it makes nothing (the
    // next call tries again).
    CResource* GetSharedObject();
    // The creator of the shared object; an object already made stays.
    void SetSharedObjectCreator(SharedObjectCreator creator) { m_sharedCreator = creator; }

    // ---- objects made on request (layout_system_objects.h) ----
    // The allocator that mask elements, scroll views, scroll lists and the
    // compositor objects come from: the parent.
    IMemoryAllocator* GetObjectAllocator() const { return m_parent; }
    // The holder of containers that are given none (over the parent).
    CAllocatorHolder* GetDefaultHolder() const { return m_parentHolder; }
    // The copier of scroll-list items: layouts from the object allocator on
    // the system's device.
    const S_LAYOUT_FACTORY* GetInstanceFactory() const { return &m_instanceFactory; }

    // ---- the screen quad (layout_compositor.cpp) ----
    // The one full-screen quad of the screen size, made from the object
    // allocator on the first call and kept (no reference for the caller);
    // null while it cannot be made (the next call tries again).
    CScreenQuad* GetScreenQuad();

    // ---- auxiliary textures ----
    // Single-slot setters (0, 3-6) refuse null; the pair setter (slots 1
    // and 2) changes nothing unless both are given.
    bool SetAuxiliaryTexture(uint32_t slot, CTextureObject* texture);
    bool SetAuxiliaryTexturePair(CTextureObject* first, CTextureObject* second);
    CTextureObject* GetAuxiliaryTexture(uint32_t slot) const
    {
        return slot < kAuxiliaryTextureSlots ? m_auxiliaryTextures[slot] : nullptr;
    }

    // ---- queries ----
    CGraphicsDevice* GetDevice() const { return m_device; }
    IMemoryAllocator* GetParentAllocator() const { return m_parent; }
    IMemoryAllocator* GetSubAllocator(int32_t which) const
    {
        return which >= 0 && which < kSubAllocatorCount ? m_subAllocators[which] : nullptr;
    }
    CVertexFormat* GetVertexFormat() const { return m_vertexFormat; }
    int32_t GetVertexStride() const { return m_vertexStride; }
    int32_t GetLargestBatch() const { return m_largestBatch; }
    const S_LAYOUT_RENDER_VIEW& GetRenderView() const { return m_renderView; }
    CLayoutJobQueue* GetJobQueue() const { return m_jobQueue; }
    CFontSystem* GetFontSystem() const { return m_fontSystem; }
    const S_JOB_CREATE_INFO& GetJobCreateInfo() const { return m_jobInfo; }
    CLayoutResourceManager* GetResourceManager() const { return m_resourceManager; }
    CN1GFont* GetFont() const { return m_font; }
    ILayoutFontContext* GetFontContext() const { return m_fontContext; }
    ILayoutFontSettings* GetFontSettings() const { return m_fontSettings; }
    bool IsFontReady() const { return m_fontReady != 0; }
    uint8_t GetGlyphTypeFlag() const { return m_glyphTypeFlag; }
    int32_t GetGlyphMetricWord() const { return m_glyphMetricWord; }
    const S_LAYOUT_SYSTEM_COUNTERS& GetCounters() const { return m_counters; }
    int32_t GetScreenWidth() const { return m_screenWidth; }
    int32_t GetScreenHeight() const { return m_screenHeight; }
    void SetScreenSize(int32_t width, int32_t height)
    {
        m_screenWidth = width;
        m_screenHeight = height;
    }
    int32_t GetTextMode() const { return m_textMode; }
    // The characters a text pane writes before it closes a chunk (0: never).
    uint32_t GetTextChunkMaximum() const { return m_textChunkMaximum; }
    void SetTextChunkMaximum(uint32_t maximum) { m_textChunkMaximum = maximum; }
    // The size of the renderers' offscreen text targets (0 x 0: none).
    const int32_t* GetOffscreenTextSize() const { return m_offscreenTextSize; }
    int32_t GetDeviceMode() const { return m_deviceMode; }
    uint8_t GetOptionFlag() const { return m_optionFlag; }

    // Releases everything the system holds and gives its memory back.
    void Finalize();
    void Destroy() override;

private:
    friend CLayoutSystem* CreateLayoutSystem(CGraphicsDevice*, CResource*, IMemoryAllocator*,
                                             const S_LAYOUT_SYSTEM_SETTINGS&);
    CLayoutSystem(CGraphicsDevice* device, IMemoryAllocator* parent, int32_t deviceMode);
    ~CLayoutSystem() override;

    bool Build(CResource* shaderPackage, const S_LAYOUT_SYSTEM_SETTINGS& settings);
    void MakeSubAllocator(int32_t which, uint64_t size);
    // A fresh text allocator handed with the current font to the text service.
    void RenewTextAllocator();
    CLayout* RunReader(CByteArrayInputStream* package, uint32_t openArgument, const uint32_t counts[4],
                       bool addHeaderCounts, uint64_t extraBytes, uint8_t buildFlag, IMemoryAllocator* allocator);

    S_LAYOUT_RENDER_VIEW m_renderView{};
    CN1GFont* m_font = nullptr;
    ILayoutFontContext* m_fontContext = nullptr;
    ILayoutFontSettings* m_fontSettings = nullptr;
    uint8_t m_fontReady = 0;
    uint8_t m_glyphTypeFlag = 0;
    prvt::S_SCL_ARRAY_EX<ILayoutDisplay*> m_rings;        // lock-guarded references
    prvt::S_SCL_ARRAY_EX<ILayoutRenderer*> m_renderers;   // plain references
    CFontSystem* m_fontSystem = nullptr;
    CLayoutJobQueue* m_jobQueue = nullptr;
    S_JOB_CREATE_INFO m_jobInfo{};
    CGraphicsDevice* m_device = nullptr;
    IMemoryAllocator* m_parent = nullptr;
    IMemoryAllocator* m_subAllocators[kSubAllocatorCount] = {};
    void* m_subBlocks[kSubAllocatorCount] = {};
    CCriticalSectionObject* m_subLocks[kSubAllocatorCount] = {};
    CAllocatorHolder* m_auxiliaryHolder = nullptr;
    CAllocatorHolder* m_parentHolder = nullptr;
    S_LAYOUT_FACTORY m_instanceFactory{};
    CAllocatorHolder* m_listHolder = nullptr;
    CResource* m_shaderPackage = nullptr;
    CResource* m_sharedObject = nullptr;  // counted
    CScreenQuad* m_screenQuad = nullptr;  // counted
    SharedObjectCreator m_sharedCreator = nullptr;
    ILayoutDrawShader* m_drawShader = nullptr;  // counted
    CTextureObject* m_auxiliaryTextures[kAuxiliaryTextureSlots] = {};
    CVertexFormat* m_vertexFormat = nullptr;
    CLayoutResourceManager* m_resourceManager = nullptr;
    int32_t m_deviceMode = 0;
    uint32_t m_textChunkMaximum = 0;
    int32_t m_rendererCounter = 0;
    int32_t m_glyphMetricWord = 0;
    uint32_t m_jobAllocatorSize = 0;
    uint32_t m_textAllocatorSize = 0;
    int32_t m_settingsWord = 0;
    uint8_t m_batching = 0;
    uint8_t m_optionByte3 = 1;
    int32_t m_largestBatch = 0;
    int32_t m_vertexStride = 0;
    uint8_t m_optionFlag = 1;
    int32_t m_optionWord = 0;
    uint8_t m_extendedOptions = 0;
    uint8_t m_optionByte2 = 0;
    uint64_t m_optionQuad = 0;
    uint8_t m_renderersHeld = 0;
    S_LAYOUT_SYSTEM_COUNTERS m_counters{};
    S_LAYOUT_VIEW m_views[kViewCount];
    int32_t m_screenWidth = 0;
    int32_t m_screenHeight = 0;
    int32_t m_textMode = 3;
    int32_t m_offscreenTextSize[2] = {0, 0};  // 0 x 0: renderers make no offscreen text target
};

// The system (one reference for the caller), or null when one exists or
// the object cannot be allocated. Null parent: the engine context's allocator.
CLayoutSystem* CreateLayoutSystem(CGraphicsDevice* device, CResource* shaderPackage, IMemoryAllocator* parent,
                                  const S_LAYOUT_SYSTEM_SETTINGS& settings);
// The default settings with the device mode (and settings word).
CLayoutSystem* CreateLayoutSystem(CGraphicsDevice* device, CResource* shaderPackage, IMemoryAllocator* parent,
                                  int32_t deviceMode, int32_t settingsWord = 0);
// The current layout system, or null.
CLayoutSystem* GetCurrentLayoutSystem();

}  // namespace qmgl::scl
