// Character::StageCollisionWorld: the stage's collision world, held by one
// reference while a probe runs (null when no stage is loaded).
//
// Thread rules: update thread, within one probe.
#pragma once

namespace qmgl {
class CCollisionWorld;
}

namespace Character {

class StageCollisionWorld {
public:
    StageCollisionWorld();
    ~StageCollisionWorld();
    StageCollisionWorld(const StageCollisionWorld&) = delete;
    StageCollisionWorld& operator=(const StageCollisionWorld&) = delete;

    qmgl::CCollisionWorld* Get() const { return m_world; }

private:
    qmgl::CCollisionWorld* m_world = nullptr;
};

}  // namespace Character
