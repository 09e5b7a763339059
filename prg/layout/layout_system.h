// Layout::LayoutSystem: the game's one owner of the screen layout runtime.
// It creates the runtime (qmgl::scl::CLayoutSystem), its draw-list ring and
// renderer, the font with its glyph atlas (the text drawer), the glyph quad
// writer (the glyph buffer) and three 1024 x 1024 glyph textures, and the
// layout shaders, in a staged start-up that the boot scene drives one step
// per update (Initialize) because it waits for the font files and the
// shader package:
//   0 created -> 1 font files requested -> 2 font and text drawer ready,
//   shader package requested -> 3 package set up -> 4 runtime, ring and
//   renderer ready -> 5 button images bound.
// Initialize answers 1 for progress, 0 once complete and a code below
// -10000 for a failure; a failed stage stays where it is.
//
// Thread rules: Create and Destroy run while the application is built and
// torn down; Initialize and the font operations on the update thread. The
// lock (a plain mutex, never taken twice by one thread) is held by the
// update thread while it queues layouts and by the render thread while it
// draws them; the two busy flags are written by the render thread only.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

namespace qmgl {
class CGraphicsDevice;
class CTexture;
class IMemoryAllocator;
}  // namespace qmgl

namespace qmgl::scl {
class CFontSystem;
class CLayout;
class CGlyphAtlas;
class CLayoutDisplay;
class CLayoutListRenderer;
class CLayoutShader;
class CLayoutShaderDrawer;
class CLayoutSystem;
class CLayoutTextDrawer;
class CN1GFont;
class CTextQuadWriter;
class CTextRenderer;
class CTextWriter;
}  // namespace qmgl::scl

namespace Font {
class FontSystem;
}

namespace Graphics {
class Renderer;
class RenderFrame;
template <class T>
class LayoutShaderPackageResource;
}  // namespace Graphics

namespace Layout {

class CommonTextureDataResource;
class ExternalTextureDataResource;
class LayoutFontContext;
class LayoutInstance;

using LayoutShaderPackage = Graphics::LayoutShaderPackageResource<qmgl::scl::CLayoutShader>;

// The package every layout shader comes from.
constexpr const char* kLayoutShaderPackagePath = "RES:/shader/LAYOUT/LAYOUT.gspk";
// Button images of the button texture list that the text tags draw.
constexpr int32_t kButtonImageCount = 238;
// Slots of the glyph buffer and of the text drawer.
constexpr uint32_t kGlyphSlots = 1024;
// Size of each of the three glyph textures.
constexpr int32_t kGlyphTextureSize = 1024;
constexpr int32_t kGlyphTextureCount = 3;
// The screen every layout is authored for.
constexpr int32_t kLayoutScreenWidth = 1920;
constexpr int32_t kLayoutScreenHeight = 1080;
constexpr float kLayoutScreenAspect = 1.7777778f;
// The closing punctuation a line may not start with.
constexpr int32_t kLineBreakCharacterCount = 20;
extern const char16_t kLineBreakCharacters[kLineBreakCharacterCount];

// Start-up steps a test can make fail.
enum LayoutSystemFault : uint32_t {
    kFaultNone = 0,
    kFaultTextDrawer = 1u << 0,
    kFaultRuntime = 1u << 1,
    kFaultDrawSystem = 1u << 2,
    kFaultRenderer = 1u << 3,
};

class LayoutSystem {
public:
    class ReturnValue {
    public:
        explicit ReturnValue(int32_t value) : code(value) {}
        virtual ~ReturnValue() = default;
        // Start-up is complete (code 0).
        virtual bool IsSuccess() const { return code == kComplete; }
        // Start-up failed (codes -10001 and below); 1 and -10000 are neither.
        virtual bool IsError() const { return code <= kFirstErrorCode; }
        int32_t code;
    };
    static constexpr int32_t kProgress = 1;
    static constexpr int32_t kComplete = 0;
    // The highest failure code.
    static constexpr int32_t kFirstErrorCode = -10001;
    static constexpr int32_t kNoDevice = -10002;
    static constexpr int32_t kFontEntryUnreadable = -11001;
    static constexpr int32_t kFontUnreadable = -11002;
    static constexpr int32_t kTextDrawerFailed = -11003;
    static constexpr int32_t kNoShader = -12001;
    static constexpr int32_t kRuntimeFailed = -13001;
    static constexpr int32_t kDrawSystemFailed = -13002;
    static constexpr int32_t kRendererFailed = -13003;

    // Destroys a published instance, builds a fresh one on the device and
    // publishes it.
    static void Create(qmgl::CGraphicsDevice* device);
    static LayoutSystem* GetInstance();
    // Destroys and unpublishes the instance (shutdown).
    static void DestroyInstance();

    // Runs the current stage once.
    ReturnValue Initialize();
    int32_t GetStage() const { return m_stage; }

    // Builds a screen layout from package bytes into `instance` and binds
    // its textures: each unbound name from the common texture list, else
    // from the package's embedded list (its section 256); an image layout
    // (kinds 164-1051) binds the one embedded texture named after its
    // kind's file, in a new dictionary entry. False, leaving the instance
    // empty, without a runtime, when the package cannot be read or a
    // texture stays unbound.
    bool CreateLayout(LayoutInstance* instance, const uint8_t* data, uint64_t size, bool imageLayout, int32_t kind);
    // The layout manager's common texture list (not owned; null: none).
    void SetCommonTextures(CommonTextureDataResource* list) { m_commonTextures = list; }
    CommonTextureDataResource* GetCommonTextures() const { return m_commonTextures; }
    // Binds the names `layout` still lacks from `list`, in dictionary
    // order, up to the first the list does not hold; true when every
    // resource of the layout is bound then. Takes over the caller's
    // reference on `list` and drops it.
    bool BindTextureList(qmgl::scl::CLayout* layout, CommonTextureDataResource* list);
    // Binds the entries of `texture` under `name` (the last readable one
    // stays), or each under its own name when `name` is null; the answer is
    // the list's. Takes over and drops the reference.
    bool BindExternalTexture(qmgl::scl::CLayout* layout, ExternalTextureDataResource* texture, const char* name);

    // The render thread's passes over the frame record's layout list, under
    // the layout lock. Main pass: every item but the map-only ones, skipping
    // layouts whose last reference has gone, with the drawing flag set for
    // the pass and the collecting flag while the list fills; false without
    // a draw list. Map pass: only map-only and map-also items, flags
    // untouched. Nothing is rendered when nothing was added.
    bool DrawLayouts(Graphics::RenderFrame* frame);
    bool DrawMapLayouts(Graphics::RenderFrame* frame);
    // Readies `layout` to be drawn from a frame record, with that record's
    // bump allocator and the graphics device: the layouts here keep all
    // they draw with, so there is nothing more to make. True with an
    // allocator, false without one.
    static bool PrepareDraw(qmgl::scl::CLayout* layout, qmgl::IMemoryAllocator* allocator,
                            qmgl::CGraphicsDevice* device);
    // How many layouts the last pass added (tests).
    int32_t GetLastPassCount() const { return m_lastPassCount; }

    // The runtime's handler of the text tags it does not handle itself
    // (`user` is the layout system). The layout system handles no tag kind
    // of its own yet: such tags draw nothing.
    static void OnTextTag(qmgl::scl::CTextWriter* writer, uint8_t code, const char16_t* payload, void* user);

    // Drops the font (the option code calls it around SetupFont).
    void ReleaseFont();
    // Reads the font of the font system's entry 1 again and replaces the
    // text drawer; false on any failure.
    bool SetupFont();
    // Releases everything, in the fixed order; the instance stays usable
    // as a fresh stage-0 object.
    void Destroy();

    // Where the font files come from (the font system singleton unless a
    // test gives its own).
    void SetFontSystem(Font::FontSystem* fonts) { m_fonts = fonts; }
    // Test hook: the named steps fail.
    void SetFaults(uint32_t faults) { m_faults = faults; }

    // The button image of entry i of the button texture list, or null (a
    // sprite sheet, unreadable, or past the list).
    qmgl::CTexture* GetButtonImage(int32_t index) const;
    // Stage 4 could not open the button texture list (logged once); the
    // start-up still completes.
    bool HasButtonListFailed() const { return m_buttonListFailed; }

    qmgl::CGraphicsDevice* GetDevice() const { return m_device; }
    qmgl::scl::CLayoutSystem* GetRuntime() const { return m_runtime; }
    qmgl::scl::CLayoutDisplay* GetDrawSystem() const { return m_drawSystem; }
    qmgl::scl::CLayoutListRenderer* GetRenderer() const { return m_renderer; }
    qmgl::scl::CN1GFont* GetFont() const { return m_font; }
    qmgl::scl::CGlyphAtlas* GetTextDrawer() const { return m_textDrawer; }
    qmgl::scl::CTextQuadWriter* GetGlyphBuffer() const { return m_glyphBuffer; }
    qmgl::CTexture* GetGlyphTexture(int32_t i) const
    {
        return i >= 0 && i < kGlyphTextureCount ? m_glyphTextures[i] : nullptr;
    }
    LayoutShaderPackage* GetShaderPackage() const { return m_shaderPackage; }

    // Render thread: filling the draw list, and the whole main draw pass.
    std::atomic<bool>& Collecting() { return m_collecting; }
    std::atomic<bool>& Drawing() { return m_drawing; }
    bool IsBusy() const
    {
        return m_collecting.load(std::memory_order_acquire) || m_drawing.load(std::memory_order_acquire);
    }

    explicit LayoutSystem(qmgl::CGraphicsDevice* device);
    ~LayoutSystem() { Destroy(); }
    LayoutSystem(const LayoutSystem&) = delete;
    LayoutSystem& operator=(const LayoutSystem&) = delete;

private:
    ReturnValue RequestFonts();
    ReturnValue SetUpText();
    ReturnValue WaitForShaders();
    ReturnValue SetUpRuntime();
    // The runtime's text service: the tag handler (unless one is set) and
    // the line-break characters with their rule on.
    void ConfigureTextService(qmgl::scl::CFontSystem* text);
    ReturnValue BindButtons();
    // The font of entry 1 read and a new text drawer with the glyph
    // textures; the font stays in *font (null on failure).
    int32_t ReadFontAndDrawer(qmgl::scl::CN1GFont** font);
    void RequestShaderPackage();
    void ReleaseTextDrawer();
    void ReleaseButtons();
    bool DrawPass(Graphics::RenderFrame* frame, bool mapPass);
    bool Fails(uint32_t fault) const { return (m_faults & fault) != 0; }

    qmgl::scl::CLayoutSystem* m_runtime = nullptr;        // counted
    qmgl::scl::CLayoutDisplay* m_drawSystem = nullptr;    // counted
    qmgl::scl::CLayoutListRenderer* m_renderer = nullptr; // counted
    qmgl::scl::CLayoutShaderDrawer* m_drawShader = nullptr;
    qmgl::CGraphicsDevice* m_device = nullptr;
    qmgl::scl::CN1GFont* m_font = nullptr;                // counted
    LayoutFontContext* m_fontContext = nullptr;           // counted
    qmgl::scl::CGlyphAtlas* m_textDrawer = nullptr;       // counted
    qmgl::scl::CTextRenderer* m_textRenderer = nullptr;   // counted
    qmgl::scl::CLayoutTextDrawer* m_rendererText = nullptr;
    qmgl::scl::CTextQuadWriter* m_glyphBuffer = nullptr;  // counted
    qmgl::CTexture* m_glyphTextures[kGlyphTextureCount] = {};
    LayoutShaderPackage* m_shaderPackage = nullptr;       // one reference
    int32_t m_stage = 0;
    // Render thread writes, update thread reads (postpones loads).
    std::atomic<bool> m_collecting{false};
    std::atomic<bool> m_drawing{false};
    qmgl::CTexture* m_buttonImages[kButtonImageCount] = {};  // one reference each
    bool m_buttonListFailed = false;
    Font::FontSystem* m_fonts = nullptr;
    CommonTextureDataResource* m_commonTextures = nullptr;
    uint32_t m_faults = kFaultNone;
    int32_t m_lastPassCount = 0;
};

// The application's start-up and shutdown steps.
void InitializeLayoutSystem(Graphics::Renderer* renderer);
void ReleaseLayoutSystem();
bool IsLayoutSystemReady();

// The layout lock (not recursive).
void LockLayoutSystem();
// False, taking nothing, when another thread holds the lock.
bool TryLockLayoutSystem();
void UnlockLayoutSystem();

// Holds the layout system's lock for its scope.
class LayoutSystemLock {
public:
    LayoutSystemLock() { LockLayoutSystem(); }
    ~LayoutSystemLock() { UnlockLayoutSystem(); }
    LayoutSystemLock(const LayoutSystemLock&) = delete;
    LayoutSystemLock& operator=(const LayoutSystemLock&) = delete;
};

}  // namespace Layout
