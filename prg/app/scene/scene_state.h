// The game's top level: one current scene, replaced by the transition its
// Update returns. Scenes and transitions are built in place from an
// allocator (the game arena) and travel in holders that carry that
// allocator; whoever empties a holder destroys the object and gives its
// memory back. Update thread only.
#pragma once
#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"

namespace Graphics {
class RenderFrame;
}

namespace System {
// Marks transitions that build their target in place.
struct InPlaceFactoryBase {
};
}  // namespace System

namespace Game {

class SceneState;
class SceneStateTransitionBase;

// What Update and Clone return: a transition and the allocator that owns it.
// An empty holder (null transition) means "stay".
struct TransitionHolder {
    SceneStateTransitionBase* transition = nullptr;
    qmgl::IMemoryAllocator* allocator = nullptr;
};

// The application's slot for the current scene; empty ends the game.
struct SceneHolder {
    SceneState* scene = nullptr;
    qmgl::IMemoryAllocator* allocator = nullptr;

    // Destroys and frees the held scene (if any) and empties the holder.
    void Clear();
};

class SceneState {
public:
    virtual ~SceneState() = default;
    virtual TransitionHolder Update(Graphics::RenderFrame* frame) = 0;
    // The scene's name in the log ("title menu").
    virtual const char* GetName() const { return "unnamed"; }
};

class SceneStateTransitionBase {
public:
    virtual ~SceneStateTransitionBase() = default;
    virtual TransitionHolder Clone() const = 0;
    // Replaces the scene in the holder: the old scene is destroyed before
    // the new one is constructed.
    virtual void CreateNextScene(SceneHolder* holder) const = 0;
};

// Runs one fixed step of the current scene: Update, then the returned
// transition (if any), which is always destroyed and freed afterwards. A
// null scene is never updated. True when a transition replaced the scene
// (the holder may then be empty: the end, or a failed allocation).
bool RunSceneStep(SceneHolder* holder, Graphics::RenderFrame* frame);

// Destroys the object in place and gives its memory back to `allocator`.
template <class T>
void DestroyAndFree(T* object, qmgl::IMemoryAllocator* allocator)
{
    if (object == nullptr)
        return;
    object->~T();
    if (allocator != nullptr)
        allocator->Free(object);
}

namespace scene_state_detail {

// Ends the flow: empties the scene holder and builds nothing.
class state_end_transition final : public SceneStateTransitionBase {
public:
    // Keeps the arena it came from, so that Clone allocates from the same one.
    explicit state_end_transition(qmgl::IMemoryAllocator* allocator) : m_allocator(allocator) {}
    TransitionHolder Clone() const override;
    void CreateNextScene(SceneHolder* holder) const override;

private:
    qmgl::IMemoryAllocator* m_allocator;
};

template <class Scene, class Factory>
class state_next_transition final : public SceneStateTransitionBase {
public:
    explicit state_next_transition(qmgl::IMemoryAllocator* allocator) : m_allocator(allocator) {}

    // A holder naming `allocator`; its transition is null when the
    // allocation failed.
    static TransitionHolder Make(qmgl::IMemoryAllocator* allocator)
    {
        TransitionHolder holder{nullptr, allocator};
        if (allocator == nullptr)
            return holder;
        void* memory = allocator->Allocate(sizeof(state_next_transition), &qmgl::kDefaultTag);
        if (memory != nullptr)
            holder.transition = ::new (memory) state_next_transition(allocator);
        return holder;
    }

    TransitionHolder Clone() const override { return Make(m_allocator); }

    void CreateNextScene(SceneHolder* holder) const override
    {
        if (holder->allocator != nullptr)
            holder->Clear();
        holder->scene = nullptr;
        holder->allocator = nullptr;
        void* memory = m_allocator != nullptr
                           ? m_allocator->Allocate(sizeof(Scene), &qmgl::kDefaultTag)
                           : nullptr;
        // A failed allocation leaves a null scene, which ends the flow.
        holder->scene = memory != nullptr ? ::new (memory) Scene() : nullptr;
        holder->allocator = m_allocator;
    }

private:
    qmgl::IMemoryAllocator* m_allocator;
};

}  // namespace scene_state_detail

// The end transition, from `allocator` (the game arena).
TransitionHolder MakeEndTransition(qmgl::IMemoryAllocator* allocator);

// The transition to Scene, e.g. MakeTransitionTo<TitleMenuScene>(arena);
// each scene's MakeTransition calls this.
template <class Scene>
TransitionHolder MakeTransitionTo(qmgl::IMemoryAllocator* allocator)
{
    return scene_state_detail::state_next_transition<Scene, System::InPlaceFactoryBase>::Make(
        allocator);
}

}  // namespace Game
