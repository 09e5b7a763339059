// Game::SceneUtility::ResourceDeliver: what a scene hands the story and
// touch code so that they can ask it for resources. No caller settles what
// the five queries mean yet; every deliverer so far answers each with
// nothing (null).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::SceneUtility {

class ResourceDeliver {
public:
    virtual ~ResourceDeliver() = default;
    virtual void* Query1(uint32_t id) = 0;
    virtual void* Query2(uint32_t id) = 0;
    virtual void* Query3(uint32_t id) = 0;
    virtual void* Query4(uint32_t id) = 0;
    virtual void* Query5(uint32_t id) = 0;
};

}  // namespace Game::SceneUtility
