#include "layout/photo/photo_mode_ghost_phenomenon_layout.h"

#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"
#include "layout/photo/photo_mode_layout_common.h"
#include "layout/photo/photo_mode_random.h"
#include "layout/photo/photo_mode_texture_list.h"
#include "qmgl/scl/pane/pane.h"

namespace Layout {
namespace {

constexpr const char* kGhostPane = "miko";
constexpr const char* kGhostFade = "FADE_IN";
constexpr const char* kNormalTextureName = "normal_ghost_texture";
constexpr const char* kChangeTextureName = "change_ghost_texture";
// The held frame of the fade: 20 to 70, a fixed transparency per showing.
constexpr int32_t kGhostFadeFirstFrame = 20;
constexpr int32_t kGhostFadeChoices = 51;
constexpr int32_t kGhostTextureSlot = 0;

struct GhostImageSize {
    const char* name;
    int16_t width;
    int16_t height;
};

// The size of each ghost image, in layout units.
constexpr GhostImageSize kGhostImageSizes[] = {
    {"S0", 616, 1080},  {"S1", 616, 1080},  {"S2", 1160, 1080}, {"S3", 540, 1080},  {"S4", 720, 1080},
    {"S5", 1540, 672},  {"S6", 600, 1080},  {"S7", 800, 1080},  {"S8", 640, 1080},  {"S9", 600, 1080},
    {"S10", 600, 1080}, {"S11", 900, 1080}, {"S12", 680, 1080}, {"S13", 1160, 720}, {"S14", 520, 1080},
    {"S15", 500, 1080}, {"S16", 524, 1080}, {"S17", 1080, 1080}, {"S18", 748, 1080}, {"S19", 600, 1080},
    {"S20", 900, 748},  {"S21", 820, 1080}, {"S22", 540, 1080}, {"S23", 540, 1080}, {"S24", 1000, 1080},
    {"S25", 680, 1080}, {"S26", 480, 1080}, {"S27", 672, 1080}, {"S28", 480, 1080}, {"S29", 480, 1080},
    {"S30", 480, 1080}, {"S31", 800, 1080},
};

const GhostImageSize* FindGhostImageSize(const std::string& name)
{
    for (const GhostImageSize& row : kGhostImageSizes)
        if (name == row.name)
            return &row;
    return nullptr;
}

}  // namespace

PhotoModeGhostPhenomenonLayout::~PhotoModeGhostPhenomenonLayout() { Cleanup(); }

void PhotoModeGhostPhenomenonLayout::Setup()
{
    drawPriority = kPhotoModeOverlayPriority;
    m_handle.Setup(GetLayoutInstance(), LayoutFrameContext(), kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
}

void PhotoModeGhostPhenomenonLayout::Cleanup()
{
    ReleasePhotoModeTextureList(&m_imageList);
    ReleasePhotoModeTextureList(&m_changeList);
}

void PhotoModeGhostPhenomenonLayout::LoadNormalTexture(const char* name)
{
    std::string path;
    if (!MakePhotoModeTexturePath(name, &path))
        return;
    ReleasePhotoModeTextureList(&m_imageList);
    m_imageName = name;
    m_imageList = RequestPhotoModeTextureList(path);
    m_state = kImageRequested;
}

bool PhotoModeGhostPhenomenonLayout::LoadChangeTexture(const char* name)
{
    std::string path;
    if (name == nullptr || m_changeName == name || !MakePhotoModeTexturePath(name, &path))
        return false;
    ReleasePhotoModeTextureList(&m_changeList);
    m_changeName = name;
    m_changeList = RequestPhotoModeTextureList(path);
    m_state = kChangeRequested;
    return true;
}

bool PhotoModeGhostPhenomenonLayout::IsChangeTextureLoaded() const
{
    return IsPhotoModeTextureListLoaded(m_changeList);
}

void PhotoModeGhostPhenomenonLayout::ShowAtRandom()
{
    qmgl::scl::CPane* pane = m_handle.FindPane(kGhostPane);
    if (const GhostImageSize* size = FindGhostImageSize(m_imageName))
        m_handle.SetPaneSize(kGhostPane, size->width, size->height);
    const float scale = PhotoModeRandomScale();
    int32_t x = 0;
    int32_t y = 0;
    PhotoModeRandomPosition(&x, &y);
    // The pane's setters leave it as it is for changes within their epsilon.
    if (pane != nullptr) {
        pane->SetScale(scale, scale);
        pane->SetTranslation(static_cast<float>(x), static_cast<float>(y), 0.0f);
    }
    m_handle.SetAnimationFrameByName(kGhostFade, PhotoModeRandomIndex(kGhostFadeChoices) + kGhostFadeFirstFrame);
    m_handle.SetPaneTexture(kGhostPane, kNormalTextureName, kGhostTextureSlot);
    m_state = kShown;
}

void PhotoModeGhostPhenomenonLayout::UseChangeTexture()
{
    m_handle.SetPaneTexture(kGhostPane, kChangeTextureName, kGhostTextureSlot);
}

void PhotoModeGhostPhenomenonLayout::Update()
{
    if (m_state == kImageRequested && IsPhotoModeTextureListLoaded(m_imageList)) {
        BindPhotoModeTextureList(GetLayoutInstance(), m_imageList, kNormalTextureName);
        m_state = kReady;
    } else if (m_state == kChangeRequested && IsPhotoModeTextureListLoaded(m_changeList)) {
        BindPhotoModeTextureList(GetLayoutInstance(), m_changeList, kChangeTextureName);
        m_state = kReady;
    }
    StepPhotoModeLayout(GetLayoutInstance());
}

void PhotoModeGhostPhenomenonLayout::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state == kShown)
        QueueInstance(frame, GetLayoutInstance());
}

PhotoModeGhostPhenomenonLayout* GetPhotoModeGhostPhenomenon()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr
               ? manager->GetLayout<PhotoModeGhostPhenomenonLayout>(PhotoModeGhostPhenomenonLayout::kKind)
               : nullptr;
}

}  // namespace Layout
