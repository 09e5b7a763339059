// Layout::DABArtWorkCaptionLayout (kind 163, "dab_artwork_arttitle"): the
// caption window of the highlighted art work entry. It opens with
// "WINDOW_FI" and closes with "WINDOW_FO" (the art book window pattern) and
// shows a message in "TextBox".
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/art_book/dab_layout_lookup.h"
#include "layout/art_book/dab_window_pattern.h"
#include "layout/layout_base.h"

namespace Layout {

class DABArtWorkCaptionLayout : public LayoutBase, public DABLayoutLookup<DABArtWorkCaptionLayout> {
public:
    static constexpr int32_t kKind = 163;
    static constexpr int32_t kPriority = 12;

    explicit DABArtWorkCaptionLayout(LayoutInstance* instance) : LayoutBase(instance) {}

    void Setup() override
    {
        drawPriority = kPriority;
        m_window.Bind(GetLayoutInstance());
    }
    void Cleanup() override { m_window.Cleanup(); }
    void Update() override { m_window.Update(); }
    void QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/) override { m_window.QueueDraw(frame); }

    void Open() { m_window.Open("WINDOW_FI"); }
    void Close() { m_window.Close("WINDOW_FO"); }
    bool IsBusy() const { return m_window.IsBusy(); }
    DABWindowState GetState() const { return m_window.GetState(); }
    void SetMessage(int32_t messageId) { m_window.Main().SetMessageText("TextBox", messageId, false); }

private:
    DABWindowPattern m_window;
};

}  // namespace Layout
