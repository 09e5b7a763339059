// Game::Event2D::SystemLayout (layout kind 3): the button captions and the
// "Under_Word_panel" pane, over a key-glyph texture chosen by the machine's
// keyboard layout. Setup requests the key texture from the first resource
// loader; the layout holds one reference until it is destroyed or set up
// again. The texture is bound on the first draw after it has loaded; until
// then the layout is not drawn.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"

namespace qmgl {
class IMemoryAllocator;
}
namespace Layout {
class BtnCaptionCtrl;
class ExternalTextureDataResource;
}

namespace Game::Event2D {

// The key-glyph texture list of a keyboard layout word.
const char* KeyTexturePath(uint32_t keyboardLayout);

class SystemLayout : public Layout::LayoutParts {
public:
    static constexpr int32_t kKind = 3;
    static constexpr int32_t kCaptionDrawLayer = 5;

    explicit SystemLayout(Layout::LayoutInstance* instance) : LayoutParts(instance) {}
    ~SystemLayout() override;

    void Setup() override;
    void Update() override;
    // The layout's item on the draw list, and on the second list too while
    // the second-list flag is set; nothing before the key texture is bound,
    // during a cutscene or while disabled.
    void DrawExtra(Graphics::RenderFrame* frame, void* secondList);
    // The layout manager's draw step.
    void QueueDraw(Graphics::RenderFrame* frame, void* secondList) override { DrawExtra(frame, secondList); }

    // The caption bar's control, made by Setup (null before it, or without
    // memory).
    Layout::BtnCaptionCtrl* GetCaptionCtrl() const { return m_captions; }
    void HideUnderWordPanel();
    bool IsUnderWordPanelVisible() const { return m_panelVisible; }
    void SetUnderWordPanelVisible(bool visible) { m_panelVisible = visible; }
    // Binding the key texture has the captions rebind their pictures on
    // their next step.
    void OnKeyTextureBound();

    const char* GetKeyTexturePath() const { return m_keyTexturePath; }
    // Null before Setup or when the resource could not be made.
    Layout::ExternalTextureDataResource* GetKeyTexture() const { return m_keyTexture; }
    // The texture has arrived whole and was set up.
    bool IsKeyTextureLoaded() const;
    bool IsKeyTextureBound() const { return m_keyTextureBound != 0; }

    int32_t drawLayer = 4;
    int32_t enabled = 1;
    uint8_t secondListFlag = 0;
    // How often the layout's item went on the draw list and on the second.
    int32_t drawCount = 0;
    int32_t secondDrawCount = 0;

private:
    void DestroyCaptions();

    Layout::BtnCaptionCtrl* m_captions = nullptr;  // owned, from m_captionArena
    qmgl::IMemoryAllocator* m_captionArena = nullptr;
    bool m_panelVisible = false;
    // Binds the loaded key texture into the layout instance; true when
    // there is no instance to bind into.
    bool BindKeyTexture();
    void ReleaseKeyTexture();

    uint8_t m_keyTextureBound = 0;
    const char* m_keyTexturePath = nullptr;
    Layout::ExternalTextureDataResource* m_keyTexture = nullptr;  // counted
};

// Whether a cutscene timeline runs: the in-game cutscene manager's answer,
// which the application installs at start-up (this floor sits below the
// manager); null, as before start-up, answers that none runs.
bool IsCutsceneRunning();
void SetCutsceneRunningQuery(bool (*query)());

}  // namespace Game::Event2D
