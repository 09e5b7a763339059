// Game::Player::FinderCustomizeManager: the Finder customisation (films,
// lenses, parts). Until it is built it answers the ability values the player
// object multiplies by: 1.0 unless a test or the customisation sets one.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Player {

class FinderCustomizeManager {
public:
    static constexpr int32_t kAbilityCount = 16;
    // The ability that scales psycho gauge gains.
    static constexpr int32_t kAbilityPsychoGain = 3;

    static FinderCustomizeManager* GetInstance();

    // 1.0 for an index out of range.
    float GetAbilityValue(int32_t ability) const;
    void SetAbilityValue(int32_t ability, float value);

private:
    float m_values[kAbilityCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};

}  // namespace Game::Player
