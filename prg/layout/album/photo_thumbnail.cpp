#include "layout/album/photo_thumbnail.h"

#include <cstdio>

#include "layout/services/album_photo_services.h"
#include "layout/album/album_photo_rules.h"
#include "layout/album/album_photo_source.h"
#include "layout/album/album_texture_entry.h"
#include "layout/object/layout_object.h"
#include "qmgl/device/texture/texture.h"
#include "system/save/photo_save_data_manager.h"

namespace Layout {
namespace {

constexpr float kThumbnailSpeed = 1.0f;
// The photographer who is the guest character.
constexpr int32_t kThumbnailGuest = 3;
// Sequence kinds: one of four shots, one of eight.
constexpr int32_t kThumbnailSequenceOfFour = 0;
constexpr int32_t kThumbnailSequenceOfEight = 1;
constexpr int32_t kThumbnailNameCapacity = 64;
// The cell's two image panes and the names their textures go in under.
constexpr const char* kThumbnailImagePanes[2] = {"thumb_img_00", "thumb_img_01"};
constexpr const char* kThumbnailEntrySuffixes[2] = {"thumb_photo_img_00", "thumb_photo_img_01"};
constexpr const char* kThumbnailPlaceholder = "thumb_img";

}  // namespace

void PhotoThumbnail::Init(LayoutObject* normal, LayoutObject* select, bool album, int32_t slot, int32_t photoIndex)
{
    m_normal = normal;
    m_select = select;
    m_album = album;
    m_slot = slot;
    m_photoIndex = photoIndex;
}

void PhotoThumbnail::Show()
{
    if (!HasHandles())
        return;
    m_state = kAppearing;
    m_normal->PlayAnimation("THUMBNAIL_IN", kThumbnailSpeed, true);
    m_select->SetVisible(false);
    RefreshAllPanes();
    if (m_album || m_bound || m_context != nullptr)
        return;
    const System::PhotoImageBuffer* image = FindMemoryPhotoImage(m_photoIndex);
    if (image != nullptr) {
        m_context = AcquirePhotoTexture(image, kPhotoGridTexture);
        if (m_context != nullptr)
            m_textureState = kTextureLoading;
    }
}

void PhotoThumbnail::Hide()
{
    if (!HasHandles())
        return;
    m_state = kDisappearing;
    m_normal->PlayAnimation("THUMBNAIL_OUT", kThumbnailSpeed, true);
    m_select->PlayAnimation("THUMBNAIL_SELECT_OUT", kThumbnailSpeed, true);
}

void PhotoThumbnail::PlayPage(int32_t state, const char* normal, const char* select)
{
    if (!HasHandles())
        return;
    m_state = state;
    m_normal->PlayAnimation(normal, kThumbnailSpeed, true);
    m_select->PlayAnimation(select, kThumbnailSpeed, true);
}

void PhotoThumbnail::SetSelected(bool selected)
{
    if (!HasHandles())
        return;
    m_selected = selected;
    if (m_state != kShown)
        return;
    m_select->SetVisible(selected);
    if (selected)
        m_select->PlayAnimation("THUMBNAIL_SELECT", kThumbnailSpeed, true);
}

void PhotoThumbnail::SetPhotoIndex(int32_t index)
{
    m_photoIndex = index;
    RefreshAllPanes();
}

void PhotoThumbnail::RefreshAllPanes()
{
    if (m_normal != nullptr)
        RefreshPanes(m_normal);
    if (m_select != nullptr)
        RefreshPanes(m_select);
}

void PhotoThumbnail::RefreshPanes(LayoutObject* instance)
{
    for (const char* pane : {"Thumb_4_hor", "Thumb_4_ver", "Thumb_8_hor", "Thumb_8_ver"})
        instance->SetPaneVisible(pane, false);
    const System::AlbumPhotoRecord* record = FindTabPhoto(m_album, m_photoIndex);
    if (record == nullptr) {
        for (const char* pane : {"Thumb_hor", "Thumb_ver", "icon_lock_s", "thumb_ren4_frame", "thumb_ren8_frame",
                                 "zavuro_frame_05", "zavuro_frame_04"})
            instance->SetPaneVisible(pane, false);
        return;
    }
    const PhotoOrientation orientation = GetPhotoOrientation(record->rollAngle);
    instance->SetPaneVisible("Thumb_hor", !orientation.vertical);
    instance->SetPaneVisible("Thumb_ver", orientation.vertical);
    instance->SetPaneRotation(orientation.vertical ? "Thumb_ver" : "Thumb_hor", orientation.rotationDegrees);
    instance->SetPaneVisible("thumb_ren4_frame", record->seriesKind == kThumbnailSequenceOfFour);
    instance->SetPaneVisible("thumb_ren8_frame", record->seriesKind == kThumbnailSequenceOfEight);
    // A memory photo's lock flag means nothing until it is in the album.
    instance->SetPaneVisible("icon_lock_s", m_album && record->locked != 0);
    const bool guest = record->characterKind == kThumbnailGuest;
    instance->SetPaneVisible("zavuro_frame_05", guest);
    instance->SetPaneVisible("zavuro_frame_04", guest);
}

void PhotoThumbnail::ShowLockIcon()
{
    if (!HasHandles())
        return;
    m_normal->SetPaneVisible("icon_lock_s", true);
    m_select->SetPaneVisible("icon_lock_s", true);
    m_select->PlayAnimation("ICON_LOCK_S_IN", kThumbnailSpeed, true);
}

void PhotoThumbnail::ReleaseTexture()
{
    if (m_context != nullptr) {
        ReleasePhotoTexture(&m_context);
        for (LayoutObject* instance : {m_normal, m_select}) {
            if (instance == nullptr)
                continue;
            for (const char* pane : kThumbnailImagePanes)
                instance->SetPaneTexture(MakePartName(instance->GetPartIndex(), pane).c_str(), kThumbnailPlaceholder,
                                         0);
        }
    }
    // The entries the texture went in under stop naming it: the texture goes
    // back to the photograph manager and shows another photo next.
    if (m_boundNamesIndex >= 0 && m_normal != nullptr) {
        char name[kThumbnailNameCapacity];
        for (int32_t pane = 0; pane < 2; ++pane) {
            EntryName(m_boundNamesIndex, pane, name, kThumbnailNameCapacity);
            ReplaceTextureEntry(m_normal->GetInstance(), name, kThumbnailPlaceholder);
        }
    }
    m_boundNamesIndex = -1;
    m_textureState = kTextureNone;
    m_bound = false;
}

qmgl::CTexture* PhotoThumbnail::GetTexture() const
{
    return GetPhotoTexture(m_context);
}

void PhotoThumbnail::EntryName(int32_t photoIndex, int32_t pane, char* out, int32_t capacity) const
{
    std::snprintf(out, static_cast<size_t>(capacity), m_album ? "s_%02d_%s" : "%02d_%s", photoIndex,
                  kThumbnailEntrySuffixes[pane]);
}

void PhotoThumbnail::StepState()
{
    const bool ended = m_normal == nullptr || !m_normal->IsAnimationPlaying();
    switch (m_state) {
    case kAppearing:
    case kEnteringPage:
        if (ended) {
            if (m_selected && m_select != nullptr) {
                m_select->SetVisible(true);
                m_select->PlayAnimation("THUMBNAIL_SELECT", kThumbnailSpeed, true);
            }
            m_state = kShown;
        }
        break;
    case kDisappearing:
        if (ended)
            m_state = kHidden;
        break;
    case kLeavingPage:
        if (ended)
            m_state = kShown;
        break;
    default: break;
    }
}

void PhotoThumbnail::RequestTexture()
{
    if (m_context != nullptr)
        return;
    const System::PhotoImageBuffer* image = nullptr;
    // A cell hidden this very frame asks for nothing either: the page is
    // closing, and a texture still being built when the album lets its page
    // images go would be built from freed pixels.
    if (m_state == kHidden)
        return;
    if (m_album) {
        if (m_state == kDisappearing || m_state == kLeavingPage)
            return;
        const System::PhotoSaveDataManager* album = System::PhotoSaveDataManager::GetInstance();
        image = album != nullptr ? album->GetSlotTexture(m_slot) : nullptr;
    } else if (m_photoIndex < GetMemoryPhotoCount()) {
        image = FindMemoryPhotoImage(m_photoIndex);
    }
    if (image == nullptr)
        return;
    m_context = AcquirePhotoTexture(image, kPhotoGridTexture);
    if (m_context != nullptr)
        m_textureState = kTextureLoading;
}

void PhotoThumbnail::Bind()
{
    qmgl::CTexture* texture = GetTexture();
    if (texture == nullptr || !HasHandles())
        return;
    char name[kThumbnailNameCapacity];
    for (LayoutObject* instance : {m_normal, m_select}) {
        for (int32_t pane = 0; pane < 2; ++pane) {
            EntryName(m_photoIndex, pane, name, kThumbnailNameCapacity);
            instance->SetPaneTextureObject(MakePartName(instance->GetPartIndex(), kThumbnailImagePanes[pane]).c_str(),
                                           texture, name, 0);
        }
    }
    m_boundNamesIndex = m_photoIndex;
    m_bound = true;
    m_textureState = kTextureBound;
}

void PhotoThumbnail::Update(bool album)
{
    m_album = album;
    if (m_state == kHidden) {
        if (!m_bound)
            Bind();
        return;
    }
    StepState();
    if (m_bound)
        return;
    RequestTexture();
    if (!m_bound)
        Bind();
}

}  // namespace Layout
