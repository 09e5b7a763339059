// Game::SecretRelease::SecretReleaseManager: the unlockable extras. Playing
// earns secrets (25) and watches tracked movies (10); the out-game scenes
// evaluate the secrets, announce the new ones, release them (apply their
// costumes, accessories and collection records) and save. Only released
// secrets and the movie bits reach the game data (8 bytes at 2888: u32
// released secrets, u32 watched movies).
//
// The story manager's answers (mission records, completion, start points)
// come through SecretStoryQueries: by default from the run's story manager
// and the start-point table; a null entry answers "none".
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::SecretRelease {

constexpr int32_t kSecretCount = 25;
constexpr int32_t kTrackedMovieCount = 10;

struct SecretStoryQueries {
    // A progress record of the mission on that difficulty is cleared.
    bool (*hasProgressRecord)(int32_t mission, int32_t difficulty) = nullptr;
    // The record's result value (-1 none).
    int32_t (*progressResult)(int32_t mission, int32_t difficulty) = nullptr;
    // The story completion in percent.
    int32_t (*completionPercent)() = nullptr;
    // The mission kind of the mission's start-point record; false without one.
    bool (*startPointKind)(int32_t mission, int32_t* kind) = nullptr;
};
void SetSecretStoryQueries(const SecretStoryQueries& queries);
// Back to the story manager's answers.
void RestoreSecretStoryQueries();

class SecretReleaseManager {
public:
    static SecretReleaseManager* GetInstance();

    void EvaluateSecrets();
    int32_t CountNewSecrets() const;
    // The n-th earned-but-not-released secret in secret order; -1 past the last.
    int32_t GetNewSecretCategory(int32_t n) const;
    int32_t GetNewSecretName(int32_t n) const;
    // released |= earned; applies every released secret; earned = 0.
    void ReleaseSecrets();
    // `words` points at the game data's 8 unlock bytes.
    void LoadFromGameData(const uint8_t* words);
    void MergeUnlockFlags(uint8_t* words) const;
    // Sets the tracked bits of the movie; movie bits 8 and 9 also set 6 and
    // 7. True when movie bit 9 is set.
    bool RecordMovie(int32_t movieId);

    uint32_t GetReleased() const { return m_released; }
    uint32_t GetEarned() const { return m_earned; }
    uint32_t GetMovies() const { return m_movies; }

private:
    int32_t NewSecret(int32_t n) const;
    bool MoviesWatched(uint32_t mask) const { return (m_movies & mask) == mask; }

    uint32_t m_released = 0;  // bits 0-24
    uint32_t m_earned = 0;    // bits 0-24
    uint32_t m_movies = 0;    // bits 0-9
};

}  // namespace Game::SecretRelease
