#include "layout/finder/gauge/finder_wet_gauge.h"

#include "layout/finder/pane_search.h"
#include "qmgl/scl/pane/pane.h"
#include "system/memory/game_arena_objects.h"

namespace Layout {

FinderWetGauge::FinderWetGauge(LayoutInstance* instance, const char* rootName, const char* gaugeAnimation,
                               const char* effectAnimation, bool dark)
    : LayoutParts(instance),
      m_rootName(rootName),
      m_gaugeAnimation(gaugeAnimation),
      m_effectAnimation(effectAnimation),
      m_dark(dark)
{
    FinderWetGauge::Setup();
}

FinderWetGauge::~FinderWetGauge()
{
    m_gauge.Clear();
    m_effect.Clear();
}

void FinderWetGauge::Setup()
{
    SetRootPane(FindLayoutPane(GetLayoutInstance(), m_rootName));
    SetupFinderHandle(&m_gauge, GetLayoutInstance());
    SetupFinderHandle(&m_effect, GetLayoutInstance());
}

void FinderWetGauge::Apply(bool visible, bool rising, float value)
{
    if (GetRootPane() != nullptr)
        GetRootPane()->SetVisible(visible);
    m_gauge.SeekAnimation(m_gaugeAnimation, value);
    SetEffect(rising, value);
}

void FinderWetGauge::SetEffect(bool /*rising*/, float /*value*/) {}

void FinderWetGauge::StartEffect(bool rising)
{
    if (rising == m_effectShown)
        return;
    m_effectShown = rising;
    StopFinderHandle(&m_effect);
    m_effect.PlayAnimation(m_effectAnimation, rising ? 1.0f : 0.0f, true);
}

FinderNormalWetGauge::FinderNormalWetGauge(LayoutInstance* instance)
    : FinderWetGauge(instance, "wet_gauge0", "wet_gauge_blue_anim", "wet_gauge_eff_0", false)
{
    BindLayers();
}

void FinderNormalWetGauge::Setup()
{
    FinderWetGauge::Setup();
    BindLayers();
}

void FinderNormalWetGauge::BindLayers()
{
    m_layer = FindChildPane(GetRootPane(), "wet_gauge_layer0");
    m_full = FindChildPane(GetRootPane(), "wet_gauge_layer0_full");
}

void FinderNormalWetGauge::SetEffect(bool rising, float value)
{
    StartEffect(rising);
    if (m_layer != nullptr && m_full != nullptr) {
        m_full->SetVisible(value >= 1.0f);
        m_layer->SetVisible(!(value >= 1.0f));
    }
}

FinderDarkWetGauge::FinderDarkWetGauge(LayoutInstance* instance)
    : FinderWetGauge(instance, "wet_gauge1", "wet_gauge_red_anim", "wet_gauge_eff_1", true)
{
}

void FinderDarkWetGauge::SetEffect(bool rising, float /*value*/) { StartEffect(rising); }

FinderWetStatusGauge::FinderWetStatusGauge(LayoutInstance* instance) : LayoutParts(instance)
{
    FinderWetStatusGauge::Setup();
}

FinderWetStatusGauge::~FinderWetStatusGauge() { ReleaseGauges(); }

void FinderWetStatusGauge::ReleaseGauges()
{
    System::DeleteInArena(System::get_layout_data_allocator(), m_normal);
    System::DeleteInArena(System::get_layout_data_allocator(), m_dark);
    m_normal = nullptr;
    m_dark = nullptr;
}

void FinderWetStatusGauge::Setup()
{
    SetRootPane(FindLayoutPane(GetLayoutInstance(), "wet_gauge_all"));
    ReleaseGauges();
    qmgl::IMemoryAllocator* arena = System::get_layout_data_allocator();
    m_normal = System::NewInArena<FinderNormalWetGauge>(arena, &kFinderPartTag, GetLayoutInstance());
    m_dark = System::NewInArena<FinderDarkWetGauge>(arena, &kFinderPartTag, GetLayoutInstance());
}

void FinderWetStatusGauge::Update(FinderHudState state)
{
    m_shownWet = state.wetLevel != 0;
    m_rising = state.wetness > m_shownWetness;
    m_shownWetness = state.wetness;
    if (m_normal != nullptr && m_normal->GetRootPane() != nullptr)
        m_normal->Apply(!m_shownWet, m_rising, m_shownWetness);
    if (m_dark != nullptr && m_dark->GetRootPane() != nullptr)
        m_dark->Apply(m_shownWet, m_rising, m_shownWetness);
}

}  // namespace Layout
