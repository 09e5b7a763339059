// Game::SecretRelease::SecretReleaseManager: the unlockable extras. Until
// they are built this stands in under their name and counts how often the
// story asks them to look again at what has been earned.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::SecretRelease {

class SecretReleaseManager {
public:
    static SecretReleaseManager* GetInstance();

    void EvaluateSecrets() { ++m_evaluations; }
    int32_t GetEvaluationCount() const { return m_evaluations; }

private:
    int32_t m_evaluations = 0;
};

}  // namespace Game::SecretRelease
