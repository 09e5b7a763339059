#include "game/event2d/system_layout.h"

#include "host/os/keyboard_layout.h"
#include "layout/caption/btn_caption_ctrl.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_draw_item.h"
#include "layout/layout_system.h"
#include "layout/resource/texture_data_resource.h"
#include "system/input/input.h"
#include "system/memory/game_arena_objects.h"
#include "system/milestone_report.h"
#include "system/resource/resource_loader.h"

namespace Game::Event2D {
namespace {

bool (*g_cutsceneRunning)() = nullptr;

constexpr qmgl::S_ALLOCATION_TAG kCaptionCtrlTag{48, 0};

// Whether pad slot 0 has a device.
bool HasInputDeviceInSlot0()
{
    const System::Input::PadEntry* pad = System::Input::GetPad(0);
    return pad != nullptr && pad->pad != nullptr;
}

}  // namespace

const char* KeyTexturePath(uint32_t keyboardLayout)
{
    switch (keyboardLayout) {
    case host::os::kKeyboardLayoutJapanese:
        return "RES:/layout/ex_texture/system_layout/system_layout_pc_key.qslt";
    case host::os::kKeyboardLayoutFrench:
        return "RES:/layout/ex_texture/system_layout/system_layout_pc_key_fr.qslt";
    case host::os::kKeyboardLayoutGerman:
        return "RES:/layout/ex_texture/system_layout/system_layout_pc_key_ge.qslt";
    default:
        return "RES:/layout/ex_texture/system_layout/system_layout_pc_key_ukus.qslt";
    }
}

bool IsCutsceneRunning()
{
    return g_cutsceneRunning != nullptr && g_cutsceneRunning();
}

void SetCutsceneRunningQuery(bool (*query)())
{
    g_cutsceneRunning = query;
}

SystemLayout::~SystemLayout()
{
    ReleaseKeyTexture();
    DestroyCaptions();
}

void SystemLayout::DestroyCaptions()
{
    System::DeleteInArena(m_captionArena, m_captions);
    m_captions = nullptr;
    m_captionArena = nullptr;
}

void SystemLayout::Setup()
{
    DestroyCaptions();
    m_captionArena = System::get_layout_allocator();
    m_captions = System::NewInArena<Layout::BtnCaptionCtrl>(m_captionArena, &kCaptionCtrlTag, GetLayoutInstance());
    m_panelVisible = false;
    // The keyboard layout is read once, here.
    m_keyTexturePath = KeyTexturePath(host::os::GetKeyboardLayout());
    m_keyTextureBound = 0;
    ReleaseKeyTexture();
    // The creating reference is ours; the loader's pending job holds its own.
    m_keyTexture = System::NewResource<Layout::ExternalTextureDataResource>(m_keyTexturePath, false);
    System::ResourceLoader* loader = System::ResourceLoader::Get(0);
    if (m_keyTexture != nullptr && (loader == nullptr || !loader->Queue(m_keyTexture)))
        ReleaseKeyTexture();
}

void SystemLayout::ReleaseKeyTexture()
{
    Layout::ExternalTextureDataResource* texture = m_keyTexture;
    m_keyTexture = nullptr;
    if (texture == nullptr)
        return;
    System::ResourceLoader* loader = System::ResourceLoader::Get(0);
    if (loader != nullptr && !texture->IsSetUp())
        loader->CancelJobs(texture);
    qmgl::CSafeResource::Release(texture);
}

bool SystemLayout::IsKeyTextureLoaded() const
{
    return m_keyTexture != nullptr && m_keyTexture->IsSetUp() && m_keyTexture->IsLoaded();
}

bool SystemLayout::BindKeyTexture()
{
    Layout::LayoutInstance* instance = GetLayoutInstance();
    qmgl::scl::CLayout* layout = instance != nullptr ? instance->GetLayout() : nullptr;
    if (layout == nullptr)
        return instance == nullptr;
    Layout::LayoutSystem* system = Layout::LayoutSystem::GetInstance();
    if (system == nullptr)
        return false;
    qmgl::CSafeResource::AddRef(m_keyTexture);  // the one the bind drops
    return system->BindExternalTexture(layout, m_keyTexture, nullptr);
}

void SystemLayout::Update()
{
    if (IsKeyTextureLoaded() && m_keyTextureBound != 0 && m_captions != nullptr)
        m_captions->Update();
}

void SystemLayout::HideUnderWordPanel()
{
    if (m_captions == nullptr)
        return;
    m_captions->SetCaptionType(-1);
    m_panelVisible = false;
}

void SystemLayout::OnKeyTextureBound()
{
    // The opposite of the pad's presence, so that the captions' next step
    // binds the pictures for the pad state it finds.
    if (m_captions != nullptr)
        m_captions->SetPadState(!HasInputDeviceInSlot0());
}

void SystemLayout::DrawExtra(Graphics::RenderFrame* frame, void* secondList)
{
    if (!IsKeyTextureLoaded())
        return;
    if (m_keyTextureBound == 0) {
        if (!BindKeyTexture())
            return;
        OnKeyTextureBound();
        m_keyTextureBound = 1;
        System::ReportMilestone("system layout: key texture %s bound", m_keyTexturePath);
    }
    if (IsCutsceneRunning() || enabled == 0)
        return;
    Layout::LayoutDrawItem* item = CreateDrawItem(frame);
    if (item != nullptr)
        Layout::QueueLayoutDrawItem(frame, item);
    ++drawCount;
    if (secondListFlag != 0 && item != nullptr && secondList != nullptr)
        ++secondDrawCount;
}

}  // namespace Game::Event2D
