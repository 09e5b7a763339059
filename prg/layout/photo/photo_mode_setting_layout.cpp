#include "layout/photo/photo_mode_setting_layout.h"

#include <string>

#include "layout/resource/layout_data_resource.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"
#include "layout/photo/photo_mode_layout_common.h"
#include "layout/photo/photo_mode_texture_list.h"
#include "system/milestone_report.h"

namespace Layout {
namespace {

constexpr const char* kSettingTextureName = "photo_mode_setting";
constexpr const char* kTrackPane = "list_npc_nocost";
constexpr const char* kFrameAnchorPane = "Preset_cmn_scroll";
constexpr const char* kThumbAnchorPane = "Preset_cmn_scroll_move";
constexpr int32_t kScrollBarIndex = 0;
constexpr float kPanelSpeed = 1.0f;

}  // namespace

PhotoModeSettingLayout::~PhotoModeSettingLayout() { ReleaseTexture(); }

void PhotoModeSettingLayout::Setup()
{
    drawPriority = kPhotoModePanelPriority;
    void* context = LayoutFrameContext();
    m_handle.Setup(GetLayoutInstance(), context, kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    const float trackLength = static_cast<float>(m_handle.GetPaneHeight(kTrackPane));
    LayoutInstance* frame = GetPartSlot(LayoutManager::FindVariantIndex(kKind, kScrollFrameKind));
    LayoutInstance* thumb = GetPartSlot(LayoutManager::FindVariantIndex(kKind, kScrollThumbKind));
    m_scrollBar.Setup(GetLayoutInstance(), context, kFrameAnchorPane, kThumbAnchorPane, trackLength, frame, thumb,
                      kScrollBarIndex);
}

void PhotoModeSettingLayout::Open()
{
    m_handle.SetPaneVisible("root", true);
    m_handle.PlayAnimation("IN", kPanelSpeed, true);
}

void PhotoModeSettingLayout::Close() { m_handle.PlayAnimation("OUT", kPanelSpeed, true); }

void PhotoModeSettingLayout::LoadTexture()
{
    std::string path;
    ReleaseTexture();
    if (MakePhotoModeTexturePath(kSettingTextureName, &path))
        m_textureList = RequestPhotoModeTextureList(path);
}

void PhotoModeSettingLayout::ReleaseTexture()
{
    ReleasePhotoModeTextureList(&m_textureList);
    m_textureBound = false;
}

bool PhotoModeSettingLayout::IsTextureSettled() const
{
    // A list whose file failed is set up but never loads: waiting for the
    // bound flag would never end.
    return m_textureBound || IsPhotoModeTextureListFailed(m_textureList);
}

void PhotoModeSettingLayout::SetScrollPosition(int32_t position, int32_t basePosition)
{
    m_scrollBar.SetPosition(position, basePosition);
}

void PhotoModeSettingLayout::ShowScrollBar(bool change)
{
    if (change)
        m_scrollBar.PlayChange();
    else
        m_scrollBar.Show();
}

void PhotoModeSettingLayout::HideScrollBar() { m_scrollBar.Hide(); }

void PhotoModeSettingLayout::SetScrollRange(int32_t visibleCount, int32_t totalCount, int32_t position,
                                            int32_t basePosition)
{
    m_scrollBar.SetRange(visibleCount, totalCount, position, basePosition);
}

void PhotoModeSettingLayout::SetScrollBarVisible(bool visible) { m_scrollBar.SetBarVisible(visible); }

void PhotoModeSettingLayout::Update()
{
    if (!IsPhotoModeTextureListLoaded(m_textureList))
        return;
    if (!m_textureBound) {
        // The panel's own list: every entry under its own name.
        if (BindPhotoModeTextureList(GetLayoutInstance(), m_textureList, nullptr))
            System::ReportMilestone("photo mode: the settings panel's pictures are bound");
        m_textureBound = true;
    }
    for (int32_t i = 0; i < kLayoutPartSlots; ++i)
        StepPhotoModeLayout(GetPartSlot(i));
    StepPhotoModeLayout(GetLayoutInstance());
    m_scrollBar.Update();
}

void PhotoModeSettingLayout::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_textureBound)
        Draw(frame);
}

PhotoModeSettingLayout* GetPhotoModeSetting()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<PhotoModeSettingLayout>(PhotoModeSettingLayout::kKind) : nullptr;
}

}  // namespace Layout
