// Layout::FilamentLayout (kind 1) and Layout::FilamentParts: the filament
// layout with its alert and the pointer parts, one clone of
// "filament_pointer" per slot (slot -1 shares one clone). Until the layout
// itself is built these are shells that keep what they were asked; the
// alert drives the event layouts' alert caption as the layout will.
// GetFilamentLayout answers the installed layout, null when none is (the
// kind is not loaded).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Layout {

// Pane updates closer than this to the current value are skipped.
constexpr float kFilamentPaneEpsilon = 0.0011920929f;

class FilamentLayout {
public:
    static constexpr int32_t kKind = 1;
    static constexpr int32_t kAlertCaption = 9;

    void SetAlert(bool on);
    bool IsAlertPlaying() const { return m_alert; }
    // One animation step of the layout instance.
    void StepAnimations() { ++m_animationSteps; }
    int32_t GetAnimationSteps() const { return m_animationSteps; }

private:
    bool m_alert = false;
    int32_t m_animationSteps = 0;
};

class FilamentParts {
public:
    FilamentParts(FilamentLayout* layout, int32_t slot) : m_layout(layout), m_slot(slot) {}

    int32_t GetSlot() const { return m_slot; }
    FilamentLayout* GetLayout() const { return m_layout; }
    void SetStyle(int32_t guided, int32_t type)
    {
        m_guided = guided;
        m_styleType = type;
    }
    void SetPosition(float x, float y);
    void SetRotation(float radians);
    void SetScale(float sx, float sy);
    void SetVisible(bool visible) { m_visible = visible; }
    void SetTypeMarks(int32_t type) { m_typeMarks = type; }

    int32_t GetGuided() const { return m_guided; }
    int32_t GetStyleType() const { return m_styleType; }
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    float GetRotation() const { return m_rotation; }
    float GetScaleX() const { return m_sx; }
    float GetScaleY() const { return m_sy; }
    bool IsVisible() const { return m_visible; }
    int32_t GetTypeMarks() const { return m_typeMarks; }

private:
    FilamentLayout* m_layout;
    int32_t m_slot;
    int32_t m_guided = -1;
    int32_t m_styleType = -1;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_rotation = 0.0f;
    float m_sx = 1.0f;
    float m_sy = 1.0f;
    bool m_visible = false;
    int32_t m_typeMarks = -1;
};

FilamentLayout* GetFilamentLayout();
void SetFilamentLayout(FilamentLayout* layout);

}  // namespace Layout
