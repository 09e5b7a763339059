#include "layout/layout_system.h"
#include "layout/text/text_tags.h"

#include <atomic>
#include <cstdio>
#include <new>
#include <string>

#include "host/os/debug_output.h"
#include "layout/text/font_system.h"
#include "graphics/frame/render_frame.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_draw_contexts.h"
#include "layout/layout_draw_item.h"
#include "layout/layout_draw_tally.h"
#include "layout/text/layout_font_context.h"
#include "layout/layout_kinds.h"
#include "layout/resource/layout_shader_package.h"
#include "layout/resource/texture_data_resource.h"
#include "qmgl/core/file/load_report.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/text/font_system.h"
#include "qmgl/scl/render/layout_display.h"
#include "qmgl/scl/render/layout_draw_list.h"
#include "qmgl/scl/render/layout_list_renderer.h"
#include "qmgl/scl/shader/layout_shader.h"
#include "qmgl/scl/shader/layout_shader_drawer.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/render/layout_text_drawer_adapter.h"
#include "qmgl/scl/package/qscl_file_reader.h"
#include "qmgl/scl/package/qslt_file_reader.h"
#include "qmgl/scl/resource/resource_value.h"
#include "qmgl/scl/text/glyph_atlas.h"
#include "qmgl/scl/text/n1g_font.h"
#include "qmgl/scl/text/text_quad_writer.h"
#include "qmgl/scl/text/text_renderer.h"
#include "graphics/renderer.h"
#include "system/memory/arenas.h"
#include "system/resource/file/file_load_job.h"
#include "system/resource/resource_loader.h"

namespace Layout {

const char16_t kLineBreakCharacters[kLineBreakCharacterCount] = {
    u'\u0021', u'\u0029', u'\u002C', u'\u002E', u'\u003F', u'\u007D', u'\u3001', u'\u3002', u'\u3009', u'\u300B',
    u'\u300D', u'\u300F', u'\u3011', u'\u3015', u'\uFF01', u'\uFF09', u'\uFF0C', u'\uFF1F', u'\uFF3D', u'\uFF5D',
};

namespace {

// The runtime's device mode and the renderer's camera mode.
constexpr int32_t kRuntimeDeviceMode = 1;
constexpr uint32_t kRendererMode = 1;
// The glyph textures: one mip, the device's 8-bit format and access word.
constexpr int32_t kGlyphTextureMips = 1;
constexpr int32_t kGlyphTextureFormat = 1;
constexpr int32_t kGlyphTextureAccess = 1;
// The glyph atlas rotates through its textures and keeps no border.
constexpr uint32_t kGlyphBorder = 0;
constexpr bool kGlyphSingleTexture = false;

// The lock of the layouts: process-wide, so that it exists before and after
// the system object does.
std::mutex& SystemMutex()
{
    static std::mutex lock;
    return lock;
}

alignas(LayoutSystem) unsigned char g_layoutSystemStorage[sizeof(LayoutSystem)];
std::atomic<LayoutSystem*> g_layoutSystem{nullptr};

template <class T>
void Drop(T*& object)
{
    if (object != nullptr)
        object->ReleaseReference();
    object = nullptr;
}

}  // namespace

LayoutSystem::LayoutSystem(qmgl::CGraphicsDevice* device) : m_device(device) {}

void LayoutSystem::Create(qmgl::CGraphicsDevice* device)
{
    DestroyInstance();
    auto* system = ::new (static_cast<void*>(g_layoutSystemStorage)) LayoutSystem(device);
    g_layoutSystem.store(system, std::memory_order_release);
}

LayoutSystem* LayoutSystem::GetInstance()
{
    return g_layoutSystem.load(std::memory_order_acquire);
}

void LayoutSystem::DestroyInstance()
{
    LayoutSystem* system = g_layoutSystem.exchange(nullptr, std::memory_order_acq_rel);
    if (system != nullptr)
        system->~LayoutSystem();
}

LayoutSystem::ReturnValue LayoutSystem::Initialize()
{
    switch (m_stage) {
    case 0:
        return RequestFonts();
    case 1:
        return SetUpText();
    case 2:
        return WaitForShaders();
    case 3:
        return SetUpRuntime();
    case 4:
        return BindButtons();
    default:
        return ReturnValue(kProgress);
    }
}

LayoutSystem::ReturnValue LayoutSystem::RequestFonts()
{
    if (m_device == nullptr)
        return ReturnValue(kNoDevice);
    if (m_fonts == nullptr)
        m_fonts = Font::FontSystem::GetInstance();
    m_fonts->LoadAll();
    m_stage = 1;
    return ReturnValue(kProgress);
}

LayoutSystem::ReturnValue LayoutSystem::SetUpText()
{
    if (m_device == nullptr)
        return ReturnValue(kNoDevice);
    if (!m_fonts->IsReady())
        return ReturnValue(kProgress);
    qmgl::IMemoryAllocator* arena = System::get_layout_allocator();
    if (m_glyphBuffer == nullptr) {
        m_glyphBuffer = Fails(kFaultTextDrawer) ? nullptr : qmgl::scl::CTextQuadWriter::Create(kGlyphSlots, arena);
        if (m_glyphBuffer == nullptr)
            return ReturnValue(kTextDrawerFailed);
        m_glyphBuffer->SetDevice(m_device);
    }
    qmgl::scl::CN1GFont* font = nullptr;
    const int32_t code = ReadFontAndDrawer(&font);
    if (code != kComplete)
        return ReturnValue(code);
    Drop(m_font);
    m_font = font;
    RequestShaderPackage();
    m_stage = 2;
    return ReturnValue(kProgress);
}

int32_t LayoutSystem::ReadFontAndDrawer(qmgl::scl::CN1GFont** font)
{
    *font = nullptr;
    // A font file that did not arrive whole has no image: it is not read.
    const uint8_t* image = m_fonts->GetImage(Font::kFontEntry);
    const int64_t size = m_fonts->GetSize(Font::kFontEntry);
    qmgl::CByteArrayInputStream stream;
    if (image == nullptr || size <= 0 || !stream.Open(image, 0, static_cast<uint64_t>(size)))
        return kFontEntryUnreadable;
    qmgl::IMemoryAllocator* arena = System::get_layout_allocator();
    qmgl::scl::CN1GFont* loaded = qmgl::scl::LoadN1GFont(&stream, arena);
    stream.Close();
    if (loaded == nullptr)
        return kFontUnreadable;
    qmgl::scl::CGlyphAtlas* drawer =
        Fails(kFaultTextDrawer)
            ? nullptr
            : qmgl::scl::CGlyphAtlas::Create(loaded, kGlyphSlots, arena, kGlyphBorder, kGlyphSingleTexture);
    if (drawer == nullptr) {
        loaded->ReleaseReference();
        return kTextDrawerFailed;
    }
    for (qmgl::CTexture*& texture : m_glyphTextures) {
        if (texture == nullptr)
            texture = m_device->CreateTexture2D(kGlyphTextureSize, kGlyphTextureSize, kGlyphTextureMips,
                                                kGlyphTextureFormat, kGlyphTextureAccess);
    }
    drawer->SetTextures(m_glyphTextures[0], m_glyphTextures[1], m_glyphTextures[2]);
    ReleaseTextDrawer();
    m_textDrawer = drawer;
    *font = loaded;
    return kComplete;
}

void LayoutSystem::RequestShaderPackage()
{
    if (m_shaderPackage != nullptr)
        qmgl::CSafeResource::Release(m_shaderPackage);
    m_shaderPackage = System::NewResource<LayoutShaderPackage>(kLayoutShaderPackagePath,
                                                                System::get_graphics_allocator());
    if (m_shaderPackage == nullptr)
        return;
    m_shaderPackage->SetDevice(m_device);
    if (System::ResourceLoader* loader = System::ResourceLoader::Get(0))
        loader->Queue(m_shaderPackage);
}

LayoutSystem::ReturnValue LayoutSystem::WaitForShaders()
{
    if (m_shaderPackage != nullptr && m_shaderPackage->IsSetUp())
        m_stage = 3;
    return ReturnValue(kProgress);
}

LayoutSystem::ReturnValue LayoutSystem::SetUpRuntime()
{
    if (m_device == nullptr)
        return ReturnValue(kNoDevice);
    qmgl::scl::CLayoutShader* shader = m_shaderPackage != nullptr ? m_shaderPackage->GetLayoutShader(0) : nullptr;
    if (shader == nullptr)
        return ReturnValue(kNoShader);
    qmgl::IMemoryAllocator* arena = System::get_layout_allocator();
    if (m_runtime == nullptr) {
        m_runtime = Fails(kFaultRuntime)
                        ? nullptr
                        : qmgl::scl::CreateLayoutSystem(m_device, shader, arena, kRuntimeDeviceMode);
        if (m_runtime == nullptr)
            return ReturnValue(kRuntimeFailed);
        m_runtime->SetScreenSize(kLayoutScreenWidth, kLayoutScreenHeight);
        if (m_drawShader == nullptr) {
            m_drawShader = qmgl::scl::CLayoutShaderDrawer::Create(arena, shader);
            if (m_drawShader != nullptr)
                m_drawShader->AddReference();
        }
        m_runtime->SetDrawShader(m_drawShader);
        if (m_fontContext == nullptr)
            m_fontContext = LayoutFontContext::Create(arena);
        m_runtime->SetFontSystem(m_font, m_fontContext, nullptr);
        ConfigureTextService(m_runtime->GetFontSystem());
    }
    if (m_drawSystem == nullptr) {
        m_drawSystem = Fails(kFaultDrawSystem)
                           ? nullptr
                           : m_runtime->CreateDrawListRing(qmgl::scl::S_DRAW_RING_SIZES{}, arena, this, true);
        if (m_drawSystem == nullptr)
            return ReturnValue(kDrawSystemFailed);
    }
    if (m_renderer == nullptr) {
        m_renderer = Fails(kFaultRenderer) ? nullptr : m_runtime->CreateRenderer(kRendererMode, arena);
        if (m_renderer == nullptr)
            return ReturnValue(kRendererFailed);
        if (m_textRenderer == nullptr) {
            m_textRenderer = qmgl::scl::CTextRenderer::Create(m_device, m_glyphBuffer, arena);
            if (m_textRenderer != nullptr)
                m_textRenderer->AddReference();
        }
        if (m_textRenderer != nullptr && m_textDrawer != nullptr) {
            m_rendererText = qmgl::scl::CLayoutTextDrawer::Create(arena, m_textRenderer, m_textDrawer);
            if (m_rendererText != nullptr)
                m_renderer->AttachTextDrawer(m_rendererText, m_fontContext);
        }
    }
    m_stage = 4;
    return ReturnValue(kProgress);
}

void LayoutSystem::ConfigureTextService(qmgl::scl::CFontSystem* text)
{
    if (text == nullptr)
        return;
    if (text->GetControlHandler() == nullptr)
        text->SetControlHandler(&LayoutSystem::OnTextTag, this);
    // The closing punctuation joins the rule list of characters no line may
    // start with, and that rule is on for every text.
    text->SetDefaultSwitch(qmgl::scl::kSwitchLineStart, true);
    qmgl::scl::IVector<char16_t>* noLineStart = text->GetRuleList(qmgl::scl::kSwitchLineStart);
    if (noLineStart == nullptr)
        return;
    for (const char16_t c : kLineBreakCharacters) {
        bool listed = false;
        for (uint32_t i = 0; i < noLineStart->GetCount() && !listed; ++i)
            listed = *noLineStart->At(i) == c;
        if (!listed)
            noLineStart->Add(c);
    }
}

void LayoutSystem::OnTextTag(qmgl::scl::CTextWriter* writer, uint8_t code, const char16_t* payload, void* user)
{
    HandleTextTag(static_cast<LayoutSystem*>(user), writer, code, payload);
}

LayoutSystem::ReturnValue LayoutSystem::BindButtons()
{
    ReleaseButtons();
    const uint8_t* image = m_fonts->GetImage(Font::kButtonTextureEntry);
    const int64_t size = m_fonts->GetSize(Font::kButtonTextureEntry);
    qmgl::CByteArrayInputStream stream;
    qmgl::scl::CQSLTFileReader reader(m_device, System::get_layout_allocator());
    const bool opened = image != nullptr && size > 0 && stream.Open(image, 0, static_cast<uint64_t>(size)) &&
                        reader.Open(&stream, 0, m_device, nullptr, false);
    if (opened) {
        const uint32_t count = reader.GetPropertyCount();
        const uint32_t bound = count < kButtonImageCount ? count : kButtonImageCount;
        for (uint32_t i = 0; i < bound; ++i) {
            const qmgl::scl::S_TEXTURE_READ_PROPERTY* entry = reader.GetProperty(i);
            if (entry->kind == qmgl::scl::kQsltTexture)
                m_buttonImages[i] = reader.ReadTexture(entry);
        }
        reader.Close();
    } else if (!m_buttonListFailed) {
        // The boot goes on without button pictures; say so once.
        m_buttonListFailed = true;
        host::os::OutputDebugText("layout system: the button texture list could not be opened\n");
    }
    m_stage = 5;
    return ReturnValue(kComplete);
}

void LayoutSystem::ReleaseButtons()
{
    for (qmgl::CTexture*& button : m_buttonImages)
        Drop(button);
}

qmgl::CTexture* LayoutSystem::GetButtonImage(int32_t index) const
{
    return index >= 0 && index < kButtonImageCount ? m_buttonImages[index] : nullptr;
}

namespace {

constexpr size_t kTextureNameCapacity = 64;

// A texture of layout kind `kind` that neither the common list nor the
// package's own list could bind (`name` empty: the kind has no image name).
void ReportMissingTexture(const std::string& name, int32_t kind)
{
    char stem[kTextureNameCapacity] = {};
    if (!GetLayoutKindName(kind, stem, sizeof(stem)))
        std::snprintf(stem, sizeof(stem), "%d", static_cast<int>(kind));
    const std::string where = std::string("the texture lists of layout \"") + stem + "\"";
    qmgl::ReportLookUpFailed("texture", name.c_str(), where.c_str());
}

// The package's embedded texture list (its section 256), opened over the
// package image when the package has one.
class EmbeddedTextureList {
public:
    EmbeddedTextureList(const uint8_t* data, uint64_t size, qmgl::CGraphicsDevice* device)
        : m_reader(device, System::get_layout_allocator())
    {
        uint64_t offset = 0;
        uint64_t length = 0;
        if (!qmgl::scl::FindQsclSectionData(data, size, qmgl::scl::kQsclTextureListSection, &offset, &length))
            return;
        // The list reads within its own section only.
        m_open = m_stream.Open(data + offset, 0, length) &&
                 m_reader.Open(&m_stream, 0, device, System::get_layout_allocator(), false);
    }
    ~EmbeddedTextureList() { m_reader.Close(); }
    EmbeddedTextureList(const EmbeddedTextureList&) = delete;
    EmbeddedTextureList& operator=(const EmbeddedTextureList&) = delete;

    // Binds the entry `name` under that name, first making room for one
    // more dictionary entry: an image entry as a texture, a sprite sheet as
    // the part of its texture it names (a sheet stands for one image of the
    // texture, never the whole). False when absent or unreadable.
    bool Bind(qmgl::scl::CLayout* layout, const char* name)
    {
        return m_open && BindTextureListEntry(m_reader, m_reader.FindProperty(name), layout, name, false,
                                              TextureListRoom::kWhenMissing) == 1;
    }

private:
    qmgl::CByteArrayInputStream m_stream;
    qmgl::scl::CQSLTFileReader m_reader;
    bool m_open = false;
};

}  // namespace

bool LayoutSystem::CreateLayout(LayoutInstance* instance, const uint8_t* data, uint64_t size, bool imageLayout,
                                int32_t kind)
{
    if (instance == nullptr)
        return false;
    instance->Release();
    if (m_runtime == nullptr || m_device == nullptr || data == nullptr)
        return false;
    qmgl::CByteArrayInputStream stream;
    if (!stream.Open(data, 0, size))
        return false;
    qmgl::scl::CLayout* layout = m_runtime->CreateLayout(&stream);
    stream.Close();
    if (layout == nullptr)
        return false;
    EmbeddedTextureList embedded(data, size, m_device);
    bool complete = false;
    std::string missing;
    if (imageLayout) {
        // One texture, named after the kind's file.
        char name[kTextureNameCapacity] = {};
        complete = IsImageLayoutKind(kind) && GetLayoutKindName(kind, name, sizeof(name)) &&
                   embedded.Bind(layout, name);
        missing = name;
    } else {
        // Names the common list lacks come from the package's own list.
        while (!layout->AreResourcesBound()) {
            const qmgl::scl::S_RESOURCE_ENTRY* entry = layout->GetFirstUnboundResource();
            if (entry == nullptr)
                break;
            const bool common =
                m_commonTextures != nullptr && m_commonTextures->BindTexture(entry->name, m_device, layout);
            if (!common && !embedded.Bind(layout, entry->name)) {
                missing = entry->name;
                break;
            }
        }
        complete = layout->AreResourcesBound();
    }
    if (!complete) {
        // The screen goes without its layout: say which texture it lacked.
        ReportMissingTexture(missing, kind);
        layout->ReleaseReference();
        return false;
    }
    instance->SetLayout(layout);
    return true;
}

bool LayoutSystem::BindTextureList(qmgl::scl::CLayout* layout, CommonTextureDataResource* list)
{
    bool bound = false;
    if (layout != nullptr && list != nullptr) {
        while (!layout->AreResourcesBound()) {
            const qmgl::scl::S_RESOURCE_ENTRY* entry = layout->GetFirstUnboundResource();
            if (entry == nullptr || !list->BindTexture(entry->name, m_device, layout))
                break;
        }
        bound = layout->AreResourcesBound();
    }
    if (list != nullptr)
        qmgl::CSafeResource::Release(list);
    return bound;
}

bool LayoutSystem::BindExternalTexture(qmgl::scl::CLayout* layout, ExternalTextureDataResource* texture,
                                       const char* name)
{
    const bool bound = layout != nullptr && texture != nullptr &&
                       (name != nullptr ? texture->BindAllTexturesAs(m_device, layout, name)
                                        : texture->BindAllTextures(m_device, layout));
    if (texture != nullptr)
        qmgl::CSafeResource::Release(texture);
    return bound;
}

bool LayoutSystem::DrawPass(Graphics::RenderFrame* frame, bool mapPass)
{
    // Mode -1 (no view) for the map pass, view 0 for the main pass.
    constexpr int32_t kMainView = 0;
    constexpr int32_t kMapView = -1;
    m_lastPassCount = 0;
    if (frame == nullptr || m_drawSystem == nullptr || m_renderer == nullptr)
        return false;
    qmgl::scl::CLayoutDrawList* list = m_drawSystem->AcquireForBuild();
    if (list == nullptr)
        return false;
    if (!mapPass)
        m_drawing.store(true, std::memory_order_release);
    int32_t added = 0;
    if (list->Open(mapPass ? kMapView : kMainView)) {
        if (!mapPass)
            m_collecting.store(true, std::memory_order_release);
        for (const Graphics::LayoutEntry* entry : frame->layoutQueue) {
            const auto* item = static_cast<const LayoutDrawItem*>(entry);
            const auto* layout = static_cast<const qmgl::scl::CLayout*>(item->layout);
            if (layout == nullptr)
                continue;
            const bool wanted = mapPass ? (item->mapOnly || item->mapAlso) : !item->mapOnly;
            // Layouts released through their instances stay alive until the
            // render side has passed them, so a queued one still has a count.
            if (!wanted || (!mapPass && layout->GetReferenceCount() == 0))
                continue;
            list->VisitLayout(layout);
            ++added;
        }
        list->Close();
        TallyDrawList(*list);
        if (!mapPass)
            m_collecting.store(false, std::memory_order_release);
    }
    m_drawSystem->ReleaseBuild(added != 0);
    // Text converts even in a frame with nothing to draw.
    m_renderer->RunPendingTextJobs(m_drawSystem);
    if (added != 0) {
        if (qmgl::scl::CLayoutDrawList* shown = m_drawSystem->AcquireForDisplay(true)) {
            m_renderer->Draw(shown, m_drawShader, 0);
            m_drawSystem->ReleaseDisplay();
        }
    }
    if (!mapPass)
        m_drawing.store(false, std::memory_order_release);
    m_lastPassCount = added;
    return true;
}

bool LayoutSystem::DrawLayouts(Graphics::RenderFrame* frame)
{
    return DrawPass(frame, false);
}

bool LayoutSystem::DrawMapLayouts(Graphics::RenderFrame* frame)
{
    return DrawPass(frame, true);
}

bool LayoutSystem::PrepareDraw(qmgl::scl::CLayout* layout, qmgl::IMemoryAllocator* allocator,
                               qmgl::CGraphicsDevice* device)
{
    (void)layout;
    (void)device;
    return allocator != nullptr;
}

void LayoutSystem::ReleaseFont()
{
    Drop(m_font);
}

bool LayoutSystem::SetupFont()
{
    if (m_device == nullptr || m_fonts == nullptr || !m_fonts->IsReady())
        return false;
    qmgl::scl::CN1GFont* font = nullptr;
    if (ReadFontAndDrawer(&font) != kComplete)
        return false;
    // Dropping the previous font is ReleaseFont's job.
    m_font = font;
    if (m_runtime != nullptr && m_fontContext != nullptr)
        return m_runtime->SetFont(m_font, m_fontContext) || !m_runtime->IsFontReady();
    return true;
}

void LayoutSystem::ReleaseTextDrawer()
{
    Drop(m_textDrawer);
}

void LayoutSystem::Destroy()
{
    ReleaseButtons();
    Drop(m_renderer);
    m_rendererText = nullptr;
    Drop(m_drawSystem);
    Drop(m_runtime);
    Drop(m_drawShader);
    if (m_shaderPackage != nullptr)
        qmgl::CSafeResource::Release(m_shaderPackage);
    m_shaderPackage = nullptr;
    Drop(m_textRenderer);
    ReleaseTextDrawer();
    for (qmgl::CTexture*& texture : m_glyphTextures)
        Drop(texture);
    Drop(m_fontContext);
    Drop(m_font);
    Drop(m_glyphBuffer);
    m_stage = 0;
}

void InitializeLayoutSystem(Graphics::Renderer* renderer)
{
    LayoutSystem::Create(renderer != nullptr ? renderer->GetDevice() : nullptr);
    Graphics::LayoutDrawContext::SetLayoutDrawer(&DrawFrameLayouts);
    Graphics::LayoutDrawContext::SetLayoutLock(&LockLayoutSystem, &UnlockLayoutSystem);
    Graphics::LayoutDrawContext::SetTextureBinder(&BindLayoutTexture);
}

void ReleaseLayoutSystem()
{
    Graphics::LayoutDrawContext::SetTextureBinder(nullptr);
    Graphics::LayoutDrawContext::SetLayoutLock(nullptr, nullptr);
    Graphics::LayoutDrawContext::SetLayoutDrawer(nullptr);
    LayoutSystem::DestroyInstance();
}

bool IsLayoutSystemReady()
{
    return LayoutSystem::GetInstance() != nullptr;
}

void LockLayoutSystem()
{
    SystemMutex().lock();
}

bool TryLockLayoutSystem()
{
    return SystemMutex().try_lock();
}

void UnlockLayoutSystem()
{
    SystemMutex().unlock();
}

}  // namespace Layout
