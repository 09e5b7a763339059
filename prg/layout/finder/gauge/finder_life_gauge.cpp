#include "layout/finder/gauge/finder_life_gauge.h"

#include "layout/finder/gauge/hp_gauge_parts.h"
#include "layout/finder/pane_search.h"
#include "qmgl/scl/pane/pane.h"

namespace Layout {

FinderLifeGauge::FinderLifeGauge(LayoutInstance* instance) : LayoutParts(instance) { FinderLifeGauge::Setup(); }

FinderLifeGauge::~FinderLifeGauge() { m_handle.Clear(); }

void FinderLifeGauge::Setup()
{
    qmgl::scl::CPane* root = FindLayoutPane(GetLayoutInstance(), "life_gauge_all");
    SetRootPane(root);
    m_body = FindChildPane(root, "life_gauge_body0");
    m_overlay = FindChildPane(root, "life_gauge_body1");
    if (m_overlay != nullptr)
        m_overlay->SetVisible(false);
    m_fullHeight = m_body != nullptr ? static_cast<float>(m_body->GetHeight()) : 0.0f;
    SetupFinderHandle(&m_handle, GetLayoutInstance());
}

void FinderLifeGauge::SetHeight(float ratio)
{
    if (m_body != nullptr)
        m_body->SetSize(m_body->GetWidth(), LifeFillHeight(ratio, m_fullHeight));
}

void FinderLifeGauge::EnterAlert()
{
    m_handle.PlayAnimation("life_gauge_alert", 1.0f, true);
    if (m_overlay != nullptr)
        m_overlay->SetVisible(true);
    m_state = kAlert;
}

void FinderLifeGauge::Reset()
{
    m_state = kNormal;
    m_handle.SeekAnimation("life_gauge_alert", 0.0f);
    if (m_overlay != nullptr)
        m_overlay->SetVisible(false);
    m_shownLife = ReadPlayerLifeRatio(m_shownLife);
    SetHeight(m_shownLife);
}

void FinderLifeGauge::Recover()
{
    m_state = kRecover;
    m_handle.PlayAnimation("life_gauge_recover", 1.0f, true);
}

void FinderLifeGauge::Update(FinderHudState state)
{
    const float life = state.playerLife;
    const bool danger = IsPlayerDying();
    switch (m_state) {
    case kNormal:
        if (life != m_shownLife)
            SetHeight(life);
        if (danger)
            EnterAlert();
        break;
    case kAlert:
        if (life != m_shownLife)
            SetHeight(life);
        if (!danger) {
            m_state = kNormal;
            m_handle.SeekAnimation("life_gauge_alert", 0.0f);
            if (m_overlay != nullptr)
                m_overlay->SetVisible(false);
        }
        break;
    case kDamage:
        if (life != m_shownLife)
            SetHeight(life);
        if (!m_handle.IsAnimationPlaying()) {
            if (danger) {
                EnterAlert();
            } else {
                m_state = kNormal;
                if (m_overlay != nullptr)
                    m_overlay->SetVisible(false);
            }
        }
        break;
    case kRecover:
        if (!m_handle.IsAnimationPlaying()) {
            m_handle.StopAnimation();
            m_shownLife = 1.0f;
            SetHeight(life);
            m_state = kNormal;
        }
        // Parks the handle: the recover animation stops on its first frame
        // in the first update, and the state ends in the second.
        if (m_overlay != nullptr)
            m_overlay->SetVisible(false);
        m_handle.SeekAnimation("life_gauge_alert", 0.0f);
        break;
    default:
        break;
    }
    if (m_shownLife > life) {
        m_handle.PlayAnimation("life_gauge_damage", 1.0f, true);
        if (m_overlay != nullptr)
            m_overlay->SetVisible(true);
        m_state = kDamage;
    }
    m_shownLife = life;
}

}  // namespace Layout
