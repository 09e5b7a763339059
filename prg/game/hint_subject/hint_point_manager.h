// Game::HintSubject::HintPointManager: the story's hint points. Until the
// hint points themselves are built this stands in under their name and
// counts the calls the story makes: Clear when events stop, Update in every
// story update.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::HintSubject {

class HintPointManager {
public:
    static HintPointManager* GetInstance();

    void Clear() { ++m_clears; }
    void Update() { ++m_updates; }

    int32_t GetClearCount() const { return m_clears; }
    int32_t GetUpdateCount() const { return m_updates; }
    void ResetCallCounts()
    {
        m_clears = 0;
        m_updates = 0;
    }

private:
    int32_t m_clears = 0;
    int32_t m_updates = 0;
};

}  // namespace Game::HintSubject
