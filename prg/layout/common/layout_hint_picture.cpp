#include "layout/common/layout_hint_picture.h"

#include "layout/services/hud_player.h"
#include "item/inventory/item_state.h"
#include "layout/screen_data/hint_photo_data_manager.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_kinds.h"
#include "layout/layout_manager.h"
#include "layout/message/msg_manager.h"
#include "qmgl/core/math/trig.h"

namespace Layout {
namespace {

LayoutHintPicture* g_installedHintPicture = nullptr;

constexpr float kHintSpeed = 1.0f;
constexpr int32_t kInventoryDrawPriority = 10;
constexpr int32_t kInPlayDrawPriority = 4;
constexpr int32_t kHintCaptionHandleIndex = 0;
constexpr int32_t kHintCaptionMessage = 46;
// The survey camera's screen, on which the picture is not drawn.
constexpr int32_t kSurveyScreenState = 5;
constexpr const char* kPicturePanes[] = {"hint_photo_bg", "hint_photo_fg", "hint_photo_01"};

// Without a layout manager nothing could ever load the picture, so there
// is nothing to wait for.
bool IsPictureLoaded(int32_t picture)
{
    const LayoutManager* manager = LayoutManager::GetInstance();
    return manager == nullptr || manager->IsLayoutLoaded(picture);
}

// False when the manager's ring dropped the request; without a manager
// there is nothing to post.
bool PostPicture(int32_t picture, bool load)
{
    LayoutManager* manager = LayoutManager::GetInstance();
    if (manager == nullptr)
        return true;
    return load ? manager->PostLoad(picture) : manager->PostUnload(picture);
}

}  // namespace

void LayoutHintPicture::Setup()
{
    m_state = kHidden;
    m_roll = 0.0f;
    m_inventory = false;
    LayoutInstance* instance = GetLayoutInstance();
    void* context = LayoutFrameContext();
    m_main.Setup(instance, context, kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    m_caption.Setup(GetPartSlot(LayoutManager::FindVariantIndex(kKind, kCaptionPartKind)), context, kHandleFollower,
                    "Parts_00", nullptr, kHintCaptionHandleIndex, nullptr, instance);
    m_caption.SetPaneVisible("caption_mission_start", false);
}

void LayoutHintPicture::Cleanup()
{
    if (m_pictureId != -1)
        PostPicture(m_pictureId, false);
    m_pictureId = -1;
    m_state = kHidden;
}

void LayoutHintPicture::Open(int32_t entry, bool inventory)
{
    drawPriority = inventory ? kInventoryDrawPriority : kInPlayDrawPriority;
    const Item::ItemState* items = Item::ItemState::GetInstance();
    if (items->GetCollectionKind(entry) != kHintPhotoCollection)
        return;
    const int32_t picture = items->GetCollectionImageId(entry);
    // An image id that names no layout kind would be waited for for ever:
    // such an entry is no hint photo.
    if (!IsValidLayoutKind(picture))
        return;
    // A picture still held (its leave cut short) is released, not leaked.
    if (m_pictureId != -1 && m_pictureId != picture)
        PostPicture(m_pictureId, false);
    m_state = kWaiting;
    m_pictureId = picture;
    m_inventory = inventory;
    const HintPhotoRecord& record = HintPhotoDataManager::FindPhoto(picture);
    m_pictureTurned = record.turned;
    m_pictureAngle = record.angle;
    const Layout::HudPlayer* player = Layout::GetHudPlayer();
    m_roll = player != nullptr ? player->GetFinderRollAngle() : 0.0f;
    if (IsPictureLoaded(picture)) {
        Show();
        return;
    }
    m_loadPosted = PostPicture(picture, true);
    m_main.SetPaneVisible("Null_hint_photo_prg", false);
}

void LayoutHintPicture::Show()
{
    m_state = kEntering;
    m_main.PlayAnimation(m_inventory ? "inventory_in" : "hint_photo_in", kHintSpeed, true);
    m_main.SetPaneVisible("Null_hint_photo_prg", true);
    for (const char* pane : kPicturePanes)
        m_main.BindChildLayout(pane, m_pictureId, 0);
    if (!m_inventory)
        return;
    m_caption.PlayAnimation("IN", kHintSpeed, true);
    if (Message::MsgManager* messages = Message::MsgManager::GetInstance()) {
        char16_t* buffer = messages->GetWorkBuffer();
        messages->AppendText(buffer, Message::MsgManager::GetWorkBufferSize(), kHintCaptionMessage, true);
        m_caption.SetText("caption", buffer, -1);
    }
}

void LayoutHintPicture::Close()
{
    if (m_state != kEntering && m_state != kShown)
        return;
    m_state = kLeaving;
    if (!m_inventory) {
        m_main.PlayAnimation("hint_photo_out", kHintSpeed, true);
        return;
    }
    m_main.PlayAnimation("inventory_out", kHintSpeed, true);
    m_caption.PlayAnimation("OUT", kHintSpeed, true);
}

void LayoutHintPicture::AdvanceAll()
{
    AdvanceWithParts();
    m_caption.UpdateAnchor();
}

void LayoutHintPicture::Update()
{
    switch (m_state) {
    case kHidden:
        return;
    case kWaiting:
        if (IsPictureLoaded(m_pictureId))
            Show();
        // A dropped request would leave the wait without an end: post again.
        else if (!m_loadPosted)
            m_loadPosted = PostPicture(m_pictureId, true);
        break;
    case kEntering:
        if (!m_main.IsAnimationPlaying())
            m_state = kShown;
        break;
    case kLeaving:
        if (!m_main.IsAnimationPlaying()) {
            PostPicture(m_pictureId, false);
            m_pictureId = -1;
            m_state = kHidden;
        }
        break;
    default:
        break;
    }
    AdvanceAll();
}

void LayoutHintPicture::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state == kHidden)
        return;
    // Every draw: the frame's animations may have moved the panes.
    if (m_inventory) {
        m_main.SetPaneRotation("Null_photo_roll_prg", m_pictureAngle);
    } else {
        const float turn = m_pictureTurned && m_roll < 0.0f ? Math::kPi : 0.0f;
        m_main.SetPaneRotationRadians("Null_hint_photo_prg", m_roll + turn);
        m_main.SetPaneScale("Null_hint_photo_prg", 1.0f, 1.0f);
    }
    const LayoutManager* manager = LayoutManager::GetInstance();
    if (manager == nullptr || manager->GetScreenState() != kSurveyScreenState)
        QueueInstance(frame, GetLayoutInstance());
}

LayoutHintPicture* GetHintPicture()
{
    if (g_installedHintPicture != nullptr)
        return g_installedHintPicture;
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutHintPicture>(LayoutHintPicture::kKind) : nullptr;
}

void SetHintPicture(LayoutHintPicture* layout) { g_installedHintPicture = layout; }

}  // namespace Layout
