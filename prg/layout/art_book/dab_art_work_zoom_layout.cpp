#include "layout/art_book/dab_art_work_zoom_layout.h"

#include "layout/art_book/dab_art_work_window_layouts.h"
#include "layout/art_book/dab_window_pattern.h"
#include "layout/art_book/digital_art_book_manager.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_frame_context.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_records.h"

namespace Layout {
namespace {

constexpr int32_t kZoomTextureSlot = 0;
constexpr const char* kZoomTextureEntry = "zoom_image_texture";
// The blend setting the blurred backdrop is drawn with.
constexpr uint32_t kZoomBlurBlendWord = 0x1100;
// A character fills the height of the screen, at most 1500 wide, drawn larger.
constexpr float kZoomCharacterHeight = 1080.0f;
constexpr float kZoomMaxWidth = 1500.0f;
constexpr float kZoomCharacterScale = 1.56f;
// A picture is at most 923 high and sits in a frame this much larger.
constexpr float kZoomPictureHeight = 923.0f;
constexpr float kZoomFrameMargin = 60.0f;

struct ZoomPicture {
    qmgl::CTextureObject* texture = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
};

}  // namespace

void DABArtWorkZoomLayout::Setup()
{
    m_state = kHidden;
    drawPriority = kPriority;
    BindDABHandle(m_main, GetLayoutInstance());
    qmgl::scl::CPane* blur = m_main.FindPane("Blur");
    qmgl::scl::SRenderState* record = blur != nullptr ? blur->GetAlphaRecord(0) : nullptr;
    if (record != nullptr)
        record->blendWord = kZoomBlurBlendWord;
}

void DABArtWorkZoomLayout::Open(const char* image, int32_t /*width*/, int32_t /*height*/, bool character)
{
    ShowPicture(image, character);
    PlayDABAnimation(m_main, "ALL_FI");
    m_main.SetPaneVisible("Null_arrow_left", m_leftArrow);
    m_state = kOpening;
}

void DABArtWorkZoomLayout::RequestImage(const char* image, int32_t /*width*/, int32_t /*height*/, bool character)
{
    PlayDABAnimation(m_main, "ZOOM_IMAGE_NEXT_FO");
    m_pendingImage = image != nullptr ? image : "";
    m_pendingCharacter = character;
    m_state = kSwitchingOut;
}

void DABArtWorkZoomLayout::Close()
{
    if (m_state == kOpening || m_state == kShown)
        PlayDABAnimation(m_main, "ALL_FO");
    m_state = kClosing;
}

void DABArtWorkZoomLayout::Update()
{
    if (m_state == kHidden)
        return;
    const bool stopped = !m_main.IsAnimationPlaying();
    switch (m_state) {
    case kOpening:
    case kSwitchingIn:
        if (stopped)
            m_state = kShown;
        break;
    case kClosing:
        if (stopped)
            m_state = kHidden;
        break;
    case kSwitchingOut:
        if (stopped) {
            ShowPicture(m_pendingImage.c_str(), m_pendingCharacter);
            PlayDABAnimation(m_main, "ZOOM_IMAGE_NEXT_FI");
            m_main.SetPaneVisible("Null_arrow_left", m_leftArrow);
            m_state = kSwitchingIn;
        }
        break;
    default:
        break;
    }
    if (const LayoutInstance* instance = GetLayoutInstance())
        instance->AdvanceFrame();
}

void DABArtWorkZoomLayout::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state != kHidden)
        QueueInstance(frame, GetLayoutInstance());
}

void DABArtWorkZoomLayout::ShowPicture(const char* image, bool character)
{
    m_main.SetPaneVisible("Null_WIndowPIC", !character);
    m_main.SetPaneVisible("Null_Chara_Image", character);
    const DigitalArtBookManager* book = DigitalArtBookManager::GetInstance();
    const char* registered = book != nullptr ? book->GetRegisteredTextureName(image) : "";
    const LayoutBase* windows = character ? static_cast<const LayoutBase*>(m_characters) : m_images;
    const LayoutInstance* instance = windows != nullptr ? windows->GetLayoutInstance() : nullptr;
    const qmgl::scl::CLayout* source = instance != nullptr ? instance->GetLayout() : nullptr;
    const qmgl::scl::S_RESOURCE_VALUE* value =
        source != nullptr && registered[0] != '\0' ? source->FindResource(registered) : nullptr;
    ZoomPicture picture;
    if (value != nullptr) {
        picture.texture = source->GetResourceTexture(value, false);
        source->GetResourceSize(&picture.width, &picture.height, value);
    }
    // Sizes are 16-bit. A texture without width or height would divide by
    // zero in the fit: it counts as no picture.
    const auto w16 = static_cast<uint16_t>(picture.width);
    const auto h16 = static_cast<uint16_t>(picture.height);
    if (picture.texture == nullptr || w16 == 0 || h16 == 0)
        return;
    const float w = static_cast<float>(w16);
    const float h = static_cast<float>(h16);
    if (character) {
        float k = kZoomCharacterHeight / h;
        float width = w * k;
        float height = kZoomCharacterHeight;
        if (width > kZoomMaxWidth) {
            k = kZoomMaxWidth / w;
            width = kZoomMaxWidth;
            height = h * k;
        }
        m_main.SetPaneSize("Chara_IMG", Math::SaturateToInt16(width), Math::SaturateToInt16(height));
        m_main.SetPaneScale("Chara_IMG", kZoomCharacterScale, kZoomCharacterScale);
        m_main.SetPaneTextureObject("Chara_IMG", picture.texture, kZoomTextureEntry, kZoomTextureSlot);
    } else {
        float width = w * (kZoomPictureHeight / h);
        float height = kZoomPictureHeight;
        if (width > kZoomMaxWidth) {
            width = kZoomMaxWidth;
            height = h * kZoomMaxWidth / w;
        }
        m_main.SetPaneSize("sample__now_image", Math::SaturateToInt16(width), Math::SaturateToInt16(height));
        m_main.SetPaneTextureObject("sample__now_image", picture.texture, kZoomTextureEntry, kZoomTextureSlot);
        m_main.SetWindowPaneSize("Window_ZOOM", Math::SaturateToInt16(width + kZoomFrameMargin),
                                 Math::SaturateToInt16(height + kZoomFrameMargin));
    }
    m_main.SetPaneVisible("Null_arrow_left", false);
}

}  // namespace Layout
