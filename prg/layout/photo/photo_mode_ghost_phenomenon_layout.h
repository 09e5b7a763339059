// Layout::PhotoModeGhostPhenomenonLayout (kind 118): a ghost image that
// appears at random on a photo as a phenomenon. The image and an
// alternative come from texture lists of the photo-mode folder, bound to
// the layout under "normal_ghost_texture" and "change_ghost_texture";
// ShowAtRandom gives pane "miko" the image's size, a random scale, place
// and transparency.
//
// States: 0 reset, 1 image requested, 2 alternative requested, 3 hidden,
// 4 bound and ready, 5 shown; only state 5 is drawn. Hide keeps both
// lists, so a later ShowAtRandom needs no reload.
//
// Thread rules: update thread only; the lists load through the first
// resource loader and are only polled here.
#pragma once
#include <cstdint>
#include <string>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Layout {

class ExternalTextureDataResource;

class PhotoModeGhostPhenomenonLayout : public LayoutBase {
public:
    static constexpr int32_t kKind = 118;
    enum State : int32_t {
        kReset = 0,
        kImageRequested = 1,
        kChangeRequested = 2,
        kHidden = 3,
        kReady = 4,
        kShown = 5,
    };

    explicit PhotoModeGhostPhenomenonLayout(LayoutInstance* instance) : LayoutBase(instance) {}
    ~PhotoModeGhostPhenomenonLayout() override;

    // Replaces the image list by a request for `name`. A refused name
    // (see photo_mode_texture_list.h) changes nothing.
    void LoadNormalTexture(const char* name);
    // False, doing nothing, for the name already held or a refused one.
    bool LoadChangeTexture(const char* name);
    void ShowAtRandom();
    void UseChangeTexture();
    void Hide() { m_state = kHidden; }
    void Reset() { m_state = kReset; }

    bool IsShown() const { return m_state == kShown; }
    bool IsReady() const { return m_state == kReady; }
    bool IsChangeTextureLoaded() const;

    void Setup() override;
    void Cleanup() override;
    // Binds a list that has loaded, then steps the layout.
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    int32_t GetState() const { return m_state; }
    const std::string& GetImageName() const { return m_imageName; }
    const std::string& GetChangeName() const { return m_changeName; }
    ExternalTextureDataResource* GetImageList() const { return m_imageList; }
    ExternalTextureDataResource* GetChangeList() const { return m_changeList; }
    LayoutObject& GetHandle() { return m_handle; }

private:
    int32_t m_state = kReset;
    // Owned copies: callers' strings need not outlive the request.
    std::string m_imageName;
    std::string m_changeName;
    ExternalTextureDataResource* m_imageList = nullptr;   // counted
    ExternalTextureDataResource* m_changeList = nullptr;  // counted
    LayoutObject m_handle;
};

// The ghost image, or null while kind 118 is not loaded.
PhotoModeGhostPhenomenonLayout* GetPhotoModeGhostPhenomenon();

}  // namespace Layout
