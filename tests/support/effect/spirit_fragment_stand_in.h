// A spirit fragment as the effects that follow one see it: a record filed
// in the fragment manager under its id, filed again whenever the test
// changes its state, place or ghost. On going it stops the effects it was
// given first, then withdraws its record, as a real fragment does.
//
// Header-only. Thread rules: one thread at a time owns the stand-in; the
// manager's registry makes the filing safe against readers elsewhere.
#pragma once
#include <cstdint>
#include <vector>

#include "effect/control_object.h"
#include "game/battle/fragment_manager.h"

namespace testsupport {

class SpiritFragmentStandIn {
public:
    explicit SpiritFragmentStandIn(int32_t id, int32_t state = 1)
    {
        m_record.id = id;
        m_record.state = state;
        Publish();
    }
    ~SpiritFragmentStandIn() { Withdraw(); }
    SpiritFragmentStandIn(const SpiritFragmentStandIn&) = delete;
    SpiritFragmentStandIn& operator=(const SpiritFragmentStandIn&) = delete;

    // The record the fragment hands to the effects it creates.
    const Game::Battle::SpiritFragment& Record() const { return m_record; }
    int32_t Id() const { return m_record.id; }

    void SetState(int32_t state)
    {
        m_record.state = state;
        Publish();
    }
    void SetPosition(float x, float y, float z)
    {
        m_record.position = Math::Vector4{x, y, z, 1.0f};
        Publish();
    }
    void SetOwnerGhost(int32_t type, uint16_t id)
    {
        m_record.hasOwnerGhost = true;
        m_record.ownerGhost.type = type;
        m_record.ownerGhost.category = 1;
        m_record.ownerGhost.id = id;
        Publish();
    }
    void SetVariant(int32_t variant)
    {
        m_record.variant = variant;
        Publish();
    }
    // Effects to stop before the fragment goes (not owned).
    void AddEffect(Effect::ControlObject* effect) { m_effects.push_back(effect); }

    void Withdraw()
    {
        if (!m_filed)
            return;
        for (Effect::ControlObject* effect : m_effects)
            effect->Stop(-1.0f);
        m_effects.clear();
        Game::Battle::FragmentManager::SetFragmentPresent(m_record.id, false);
        m_filed = false;
    }

private:
    void Publish()
    {
        Game::Battle::FragmentManager::PublishFragment(m_record);
        m_filed = true;
    }

    Game::Battle::SpiritFragment m_record;
    std::vector<Effect::ControlObject*> m_effects;
    bool m_filed = false;
};

}  // namespace testsupport
