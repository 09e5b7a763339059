// Layout::DABArtWorkZoomLayout (kind 159, "dab_artwork_zoom"): the enlarged
// view of one art work entry. The picture comes from the page textures
// that the picture or the character windows hold (the art work state hands
// it both layouts), bound into this layout as "zoom_image_texture" and
// fitted: a character into 1500 x 1080 and drawn at scale 1.56, a picture
// into 1500 x 923 inside a frame 60 larger. A picture the page set does not
// hold, or a texture without width or height, changes only which group
// ("Null_Chara_Image" or "Null_WIndowPIC") is shown.
//
// States: 0 hidden, 1 opening ("ALL_FI"), 2 shown, 3 closing ("ALL_FO",
// or the picture switch still running), 4 switching out
// ("ZOOM_IMAGE_NEXT_FO"), 5 switching in ("ZOOM_IMAGE_NEXT_FI").
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <string>

#include "layout/art_book/dab_layout_lookup.h"
#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Layout {

class DABArtWorkImageLayout;
class DABArtWorkCharacterLayout;

class DABArtWorkZoomLayout : public LayoutBase, public DABLayoutLookup<DABArtWorkZoomLayout> {
public:
    enum State : int32_t {
        kHidden = 0,
        kOpening = 1,
        kShown = 2,
        kClosing = 3,
        kSwitchingOut = 4,
        kSwitchingIn = 5,
    };
    static constexpr int32_t kKind = 159;
    static constexpr int32_t kPriority = 14;

    explicit DABArtWorkZoomLayout(LayoutInstance* instance) : LayoutBase(instance) {}
    ~DABArtWorkZoomLayout() override { m_main.Clear(); }

    void Setup() override;
    void Cleanup() override { m_state = kHidden; }
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    // The layouts whose dictionaries hold the page's pictures.
    void SetWindowLayouts(DABArtWorkImageLayout* images, DABArtWorkCharacterLayout* characters)
    {
        m_images = images;
        m_characters = characters;
    }
    // Width and height are the entry's and not used: the texture's size is.
    void Open(const char* image, int32_t width, int32_t height, bool character);
    void RequestImage(const char* image, int32_t width, int32_t height, bool character);
    // During a picture switch the running switch animation ends the view.
    void Close();
    // Applied at the next Open or picture switch.
    void SetLeftArrowFlag(bool allowed) { m_leftArrow = allowed; }

    bool IsOpen() const { return m_state == kOpening || m_state == kShown || m_state == kSwitchingOut || m_state == kSwitchingIn; }
    bool IsBusy() const { return m_state != kHidden && m_state != kShown; }
    int32_t GetState() const { return m_state; }

private:
    void ShowPicture(const char* image, bool character);

    int32_t m_state = kHidden;
    LayoutObject m_main;
    std::string m_pendingImage;
    bool m_pendingCharacter = false;
    bool m_leftArrow = false;
    DABArtWorkImageLayout* m_images = nullptr;
    DABArtWorkCharacterLayout* m_characters = nullptr;
};

}  // namespace Layout
