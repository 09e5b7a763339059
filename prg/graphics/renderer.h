// Graphics::Renderer: the game's one rendering object, built by the
// application on the render thread with the engine context and the main
// window. It creates the graphics device (device interface, swap chain and
// window hook for its display mode record) and the set of screen targets
// every pass reaches through it; Resize rebuilds that set at the record's
// size. The application sets the viewport, clears the output, closes the
// frame and presents through it.
//
// When the device cannot be set up the renderer is one "that cannot draw":
// it has no targets, every clear fails (so no frame is drawn), closing does
// nothing and a present only holds the render loop to the display period.
//
// The software device does not wait for the display when it presents, so the
// present itself holds the loop to 60 frames a second, as a present with
// vertical sync would (SetPresentInterval(0) turns that off for tests); a
// quit cuts that wait short (present_pacing.h), and a new renderer paces
// again.
//
// Thread rules: render thread only.
#pragma once
#include <cstdint>

#include "graphics/model/cloth_node_block.h"
#include "graphics/renderer_device_params.h"
#include "graphics/frame/screen_targets.h"
#include "host/os/foreground_window.h"
#include "system/resource/graphics_setup_context.h"

namespace host::gpu {
class Output;
struct DisplayMode;
enum class Format : uint32_t;
}  // namespace host::gpu

namespace qmgl {
class CDrawContext;
class CEngineContext;
class CGraphicsDevice;
class CLightMapSettings;
class CPostEffectSystem;
class CPostEffectTargetPool;
class CPostEffectTextureTable;
class CQuadMesh;
class CRenderContext;
class CRenderTarget;
class CSphereMesh;
class CTexture;
class CTextureSet;
class IMemoryAllocator;
}  // namespace qmgl

namespace Graphics {

class CCTVFilterPass;
class RainRenderer;
class ScreenTileGrid;

// Entries of the post-effect texture table the renderer shares with the
// post-effect system; entry 0 is translucent buffer 0.
constexpr int32_t kPostEffectTextureEntries = 64;
// Pooled places of the post-effect render-target pool: the scratch targets
// every post-effect chain shares.
constexpr int32_t kPostEffectPoolPlaces = 64;

// Makes the shader-accessory creators join the engine's registry, the
// engine's and the game's, in the order shader creation expects them.
void RegisterShaderAccessoryCreators();

// The back-buffer clear of every frame: colour, depth and stencil of every
// target, opaque black, depth 1, stencil 0.
constexpr uint32_t kFrameClearMask = 63;
constexpr uint32_t kFrameClearColour = 0xff000000;

// One frame's advance of the render context's frame-time vector "vTimer"
// (time t within the period p, the count n of whole periods passed, p, the
// last step d), which the time-driven shaders read: t += dt, and when t
// passes the period one period is taken off and n goes up (once per frame
// only). The vector is stored, marking it changed, only when it differs.
void AdvanceFrameTime(qmgl::CRenderContext* context, float dt);

// It is the context graphics resources are set up in.
class Renderer final : public System::GraphicsSetupContext {
public:
    // `deviceArena` gives the device its memory (it must be thread-safe);
    // null takes the graphics arena.
    Renderer(qmgl::CEngineContext* context, host::os::WindowHandle window,
             qmgl::IMemoryAllocator* deviceArena = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // False while there is no usable device: nothing can be drawn.
    bool CanDraw() const override;

    // --- the frame's drawing steps; each answers false, doing nothing, when
    // the renderer cannot draw or the target is missing, and the step that
    // asked skips its drawing ---
    // Pushes the texture's first colour target, with the device's depth
    // target when `withDepth`, and clears what the flags ask.
    bool PushTarget(qmgl::CTexture* colour, bool withDepth, uint32_t clearFlags = 0,
                    uint32_t clearColour = kFrameClearColour, float clearDepth = 1.0f, uint32_t clearStencil = 0);
    // Pushes the device's output (its game image) alone, without clearing.
    bool PushOutputTarget();
    void PopTarget();
    // GPU profiler markers (nothing without a device).
    void BeginMarker(const char* name);
    void EndMarker();

    // The full viewport of the output.
    void SetViewport();
    // Makes the output (the game image with the device's depth target) the
    // only target set when anything else is bound.
    void RestoreOutputTargets();
    // Clears the output; false when the frame cannot be drawn.
    bool ClearTarget(uint32_t mask, uint32_t colour, float depth, uint8_t stencil);
    // Closes the frame: every target set is popped.
    void EndFrame();
    // Updates the sound library's engine and presents the frame.
    void PresentWithSound();
    // Rebuilds the screen targets at the mode record's size.
    void Resize();

    // --- the window-change step's device operations ---
    // Waits until the GPU has finished the submitted work.
    void WaitForGpu();
    // Keeps the first output of the device's adapter (for exclusive full
    // screen); on failure the previous one stays.
    void FindOutput();
    host::gpu::Output* GetOutput() const { return m_output; }
    // The swap chain's format for the mode record's colour and sRGB choice.
    host::gpu::Format GetSwapChainFormat() const;
    // Re-creates the swap chain and the frame resources for a back buffer of
    // width x height shown in a window or surface of outputWidth x
    // outputHeight; `exclusive` (null: windowed) is the display mode of
    // exclusive full screen on the kept output. False on failure.
    bool ReconfigureSwapChain(int32_t width, int32_t height, int32_t outputWidth,
                              int32_t outputHeight, const host::gpu::DisplayMode* exclusive);
    bool HasSwapChain() const;
    // Asks the output for a display mode (exclusive full screen).
    void ResizeSwapChainTarget(const host::gpu::DisplayMode& mode);

    // Ticks between two presents when nothing paces the loop (0: none). The
    // default is one period at 60 Hz of the engine timer.
    void SetPresentInterval(int64_t ticks) { m_presentInterval = ticks; }
    uint64_t GetPresentCount() const { return m_presents; }

    qmgl::CEngineContext* GetEngineContext() const { return m_context; }
    host::os::WindowHandle GetWindow() const { return m_window; }
    // The engine draw contexts 0 and 1 (null while the renderer has none).
    qmgl::CDrawContext* GetDrawContext(int32_t i) const override
    {
        return i >= 0 && i < 2 ? m_drawContexts[i] : nullptr;
    }
    // The shader render context of the device (null without a device).
    qmgl::CRenderContext* GetRenderContext() const { return m_renderContext; }
    // Constant block 13 of that context, where a cloth draw puts its part's
    // node values (null without a render context).
    ClothNodeBlock* GetClothNodes() { return m_renderContext != nullptr ? &m_clothNodes : nullptr; }
    // The post-effect functor host with the game's creators, and the table
    // of textures it shares (null when they could not be made).
    qmgl::CPostEffectSystem* GetPostEffectSystem() const { return m_postEffects; }
    qmgl::CPostEffectTextureTable* GetPostEffectTextureTable() const { return m_postEffectTextures; }
    // The 16 x 16-pixel tile grid over the output (null without targets).
    ScreenTileGrid* GetTileGrid() const { return m_tileGrid; }
    // The built-in texture (null when no image was installed or it was refused).
    qmgl::CTextureSet* GetBuiltinTexture() const { return m_builtinTexture; }
    // The default accessory parameters (the light-map settings every
    // "LightMap" accessory uploads), published engine-wide while the renderer
    // lives; null when they could not be made.
    qmgl::CLightMapSettings* GetDefaultAccessoryParameters() const { return m_accessoryParameters; }
    qmgl::CGraphicsDevice* GetDevice() const override { return m_device; }
    const DisplayModeRecord& GetMode() const { return m_mode; }

    // --- screen targets (null when missing) ---
    qmgl::CTexture* GetTarget(ScreenTargetId id) const;
    // The device's own depth-stencil target.
    qmgl::CRenderTarget* GetDepthStencil() const;
    qmgl::CTexture* GetHalfTarget(int32_t i) const;
    qmgl::CTexture* GetHdrSceneTarget() const { return GetTarget(kHdrSceneTarget); }
    qmgl::CTexture* GetLdrSceneTarget() const { return GetTarget(kLdrSceneTarget); }
    qmgl::CTexture* GetSecondSceneTarget() const { return GetTarget(kSecondSceneTarget); }
    qmgl::CTexture* GetGBuffer(int32_t i) const;
    qmgl::CTexture* GetScreenTarget() const { return GetTarget(kScreenTarget); }
    qmgl::CTexture* GetTranslucentBuffer(int32_t i) const;
    // There is no second screen: always null.
    qmgl::CTexture* GetSecondScreenTarget() const { return nullptr; }
    const ScreenTargets* GetScreenTargets() const { return m_targets; }

    // --- the post effects' names for the screen targets (null when missing);
    // this is the one place that says which target backs each ---
    // 0: the HDR scene image, 1: the LDR scene image.
    qmgl::CTexture* GetSceneTarget(int32_t i) const
    {
        return i == 0 ? GetTarget(kHdrSceneTarget) : (i == 1 ? GetTarget(kLdrSceneTarget) : nullptr);
    }
    qmgl::CTexture* GetGhostMaskTarget(int32_t i) const { return GetIndexed(kGhostMask0, 3, i); }
    // The ghost blur's history: one target, whatever the index.
    qmgl::CTexture* GetAfterimageTarget(int32_t) const { return GetTarget(kSecondSceneTarget); }
    // Where the frame's final copy lands.
    qmgl::CTexture* GetCaptureTarget() const { return GetTarget(kHalfTarget0); }
    qmgl::CTexture* GetDepthTarget() const { return GetTarget(kDepthCopy); }
    // The scene depth as a colour image (the second depth copy, which the
    // water pass fills right before the water models): what the water
    // shaders read as linear depth.
    qmgl::CTexture* GetLinearDepthTarget() const { return GetTarget(kSecondDepthCopy); }
    // The image the post effects leave and the final copy reads.
    qmgl::CTexture* GetColorTarget() const { return GetTarget(kLdrSceneTarget); }
    qmgl::CTexture* GetOutputTarget() const { return GetTarget(kScreenTarget); }
    // 0: the lighting image (translucent buffer 0).
    qmgl::CTexture* GetLightingTarget(int32_t i) const { return i == 0 ? GetTarget(kTranslucentBuffer0) : nullptr; }
    // The CCTV filter's three work targets: the half-size targets.
    qmgl::CTexture* GetCctvWorkTarget(int32_t i) const { return GetIndexed(kHalfTarget0, 3, i); }
    // The water's distortion normal texture: none here.
    qmgl::CTexture* GetWaterNormalTexture() const { return nullptr; }
    // Draws the texture over the whole current target 0, blended when
    // `blend` (vertex alpha 255, 2D program 3), else opaque copy with alpha
    // 0 (program 1). Blending of target 0 ends off; the alpha test is put
    // back on when it was on. Nothing when 2D drawing cannot begin.
    void CopyTextureToTarget(qmgl::CTexture* texture, bool blend);
    // The surveillance-camera filter (null when the renderer cannot draw).
    CCTVFilterPass* GetCctvFilterPass() const { return m_cctvFilter; }

    // The 2 x 2 full-screen quad and the 12 x 6 sphere (null when the
    // renderer cannot draw or their buffers could not be made).
    qmgl::CQuadMesh* GetFullScreenQuad() const { return m_quad; }
    qmgl::CSphereMesh* GetSphereMesh() const { return m_sphere; }

    // The draw context that binds loaded models to the registered shaders:
    // draw context 0, where the passes draw them (not owned; null without
    // contexts).
    qmgl::CDrawContext* GetModelDrawContext() const override { return m_modelDrawContext; }
    void SetModelDrawContext(qmgl::CDrawContext* context) { m_modelDrawContext = context; }
    // The environment's rain renderer: the rain resource's particle rain
    // while it lives (not owned; null until attached).
    RainRenderer* GetRainRenderer() const { return m_rain; }
    void SetRainRenderer(RainRenderer* rain) { m_rain = rain; }

private:
    qmgl::CTexture* GetIndexed(ScreenTargetId first, int32_t count, int32_t i) const;
    void PushOutput();
    void PopAllTargets();
    void BuildTargets();
    void ReleaseTargets();
    void ForgetTargetBindings();
    void CreateContexts(qmgl::IMemoryAllocator* arena);
    void CreatePostEffects(qmgl::IMemoryAllocator* arena);
    void ReleasePostEffects();
    void BuildTileGrid();
    void ReleaseTileGrid();
    void CreateCctvFilter();
    void ReleaseCctvFilter();
    // Entry 0 of the post-effect texture table: translucent buffer 0.
    void SetPostEffectSource();

    DisplayModeRecord m_mode;
    qmgl::S_GRAPHICS_DEVICE_PARAM m_params;
    qmgl::CDrawContext* m_drawContexts[2] = {};  // one reference each
    qmgl::CEngineContext* m_context;
    host::os::WindowHandle m_window;
    qmgl::CGraphicsDevice* m_device = nullptr;    // one reference
    bool m_deviceReady = false;                   // Create succeeded
    host::gpu::Output* m_output = nullptr;        // one reference
    ScreenTargets* m_targets = nullptr;
    qmgl::IMemoryAllocator* m_targetsOwner = nullptr;
    int64_t m_presentInterval = 0;
    int64_t m_lastPresent = 0;
    uint64_t m_presents = 0;
    qmgl::CQuadMesh* m_quad = nullptr;      // one reference
    qmgl::CSphereMesh* m_sphere = nullptr;  // one reference
    qmgl::CDrawContext* m_modelDrawContext = nullptr;
    qmgl::CRenderContext* m_renderContext = nullptr;                // one reference
    ClothNodeBlock m_clothNodes;                                     // over the render context's rows
    qmgl::CPostEffectSystem* m_postEffects = nullptr;               // one reference
    qmgl::CPostEffectTextureTable* m_postEffectTextures = nullptr;  // one reference
    qmgl::CPostEffectTargetPool* m_postEffectPool = nullptr;        // one reference
    ScreenTileGrid* m_tileGrid = nullptr;                           // from m_targetsOwner
    qmgl::CTextureSet* m_builtinTexture = nullptr;                  // one reference
    qmgl::CLightMapSettings* m_accessoryParameters = nullptr;       // one reference
    RainRenderer* m_rain = nullptr;
    CCTVFilterPass* m_cctvFilter = nullptr;  // from m_targetsOwner
    bool m_holdsTargetSet = false;           // built entry 0 of the post-effect target set
};

}  // namespace Graphics
