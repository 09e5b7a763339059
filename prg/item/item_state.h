// Item::ItemState: the player's item counts and score points, as the Finder
// customisation reads and spends them. Until the item state is built this
// is a stand-in: film counts and points are settable, and every call is
// written into a log that tests read.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

namespace Item {

class ItemState {
public:
    static constexpr int32_t kFilmCount = 5;

    enum CallKind : int32_t { kGetFilmCount, kUseFilm, kGetPoints, kAddPoints };
    struct Call {
        CallKind kind;
        int32_t argument;
    };

    static ItemState* GetInstance();

    // Shots left of a film; 0 for a film outside 0..4.
    int32_t GetFilmCount(int32_t film);
    // One shot of the film used (never below 0).
    void UseFilm(int32_t film);
    int32_t GetPoints();
    // Adds `delta` (negative to spend).
    void AddPoints(int32_t delta);

    // Test set-up, not logged.
    void SetFilmCount(int32_t film, int32_t count);
    void SetPoints(int32_t points) { m_points = points; }
    const std::vector<Call>& GetCalls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }

private:
    int32_t m_films[kFilmCount] = {};
    int32_t m_points = 0;
    std::vector<Call> m_calls;
};

}  // namespace Item
