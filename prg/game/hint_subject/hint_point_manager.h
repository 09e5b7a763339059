// Game::HintSubject::HintPointManager: the hint points of the running story
// in the order the event scripts made them. Script operations address a
// hint by id and do nothing when none has it; Update follows joints, drives
// the match and strength the Finder shows, the presented object's fade, the
// hint's positional sound and its effect. The Finder walks the list to put
// circles on the hints and erases the photographed ones.
//
// List nodes come from the game arena. Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <list>

#include "game/hint_subject/hint_point.h"
#include "system/memory/byte_allocator.h"

namespace Game::HintSubject {

class HintPointManager {
public:
    using List = std::list<HintPoint, System::arena_allocator<HintPoint, System::get_game_allocator>>;
    using Iterator = List::iterator;

    // Created on first use.
    static HintPointManager* GetInstance();

    HintPointManager() = default;
    ~HintPointManager();
    HintPointManager(const HintPointManager&) = delete;
    HintPointManager& operator=(const HintPointManager&) = delete;

    Iterator GetBegin() { return m_list.begin(); }
    Iterator GetEnd() { return m_list.end(); }
    int64_t GetCount() const { return static_cast<int64_t>(m_list.size()); }
    // Destroys the hint point; the next one.
    Iterator Erase(Iterator at);
    void Clear();
    HintPoint* Find(int32_t id);

    // True when the id was new; an old hint with it goes and hands its
    // circle to the new one.
    bool AddHint(int32_t id, const Math::Vector4& position);
    void AddScriptedHint(int32_t id, const Math::Vector4& position, int32_t zone);
    void RemoveScriptedHint(int32_t id);
    // False with four sub-points already or without a hint of the id.
    bool AddSubPoint(int32_t id, const Math::Vector4& position);
    void SetFollow(int32_t id, const ObjectKey& character);
    void SetJoint(int32_t id, int32_t joint);
    void SetArea(int32_t id, const Math::Vector4& position, float radius);
    void SetAngle(int32_t id, float angle, float tolerance);
    void SetEffect(int32_t id, int32_t effectId);
    void SetEffectPosition(int32_t id, const Math::Vector4& position);
    void SetSound(int32_t id, int32_t soundId);
    void SetPresentedObject(int32_t id, const ObjectKey& key);
    void SetEventArea(int32_t id, int32_t area);
    void SetZone(int32_t id, int32_t zone);
    void SetKind(int32_t id, int32_t kind);
    void SetSearchRange(int32_t id, float range);
    // The flag setters: a pointer to the flag member.
    void SetFlag(int32_t id, uint8_t HintPoint::*flag, bool value);

    // Script conditions.
    bool Exists(int32_t id) { return Find(id) != nullptr; }
    bool IsCircleTracked(int32_t id);
    bool IsCircleLocked(int32_t id);
    bool IsHintComplete(int32_t id);

    // Once per story update.
    void Update();

private:
    static void Destroy(HintPoint* hint);
    static void UpdateOne(HintPoint* hint);

    List m_list;
};

}  // namespace Game::HintSubject
