#include "app/scene/scene_state.h"

#include "effect/effect_manager.h"
#include "graphics/frame/render_frame.h"
#include "sound/bgm/bgm_stream_control.h"
#include "sound/sound_system.h"
#include "system/milestone_report.h"
#include "system/singleton_ptr.h"

namespace Game {

void SceneHolder::Clear()
{
    SceneState* old = scene;
    qmgl::IMemoryAllocator* owner = allocator;
    scene = nullptr;
    allocator = nullptr;
    DestroyAndFree(old, owner);
}

bool RunSceneStep(SceneHolder* holder, Graphics::RenderFrame* frame)
{
    if (holder == nullptr || holder->scene == nullptr)
        return false;
    TransitionHolder next = holder->scene->Update(frame);
    if (next.transition == nullptr)
        return false;
    // The leaving step may have posted the effect jobs, which walk the live
    // effects and queue draws into the frame on the effect thread: they
    // finish before the frame's models are dropped and the next scene
    // resets the effect manager.
    if (Effect::Manager* effects = System::SingletonPtr<Effect::Manager>::Holder().Peek())
        effects->WaitForJobs();
    // The leaving scene releases its characters and its stage: what it
    // queued this step would be drawn from freed models.
    if (frame != nullptr)
        frame->DropQueuedModels();
    // The leaving scene's music goes silent before the scene and its stream
    // sets do: both channels stop, and the flow waits until the players are.
    if (Sound::SoundSystem* sound = System::SingletonPtr<Sound::SoundSystem>::Holder().Peek())
        if (Sound::BgmStreamControl* bgm = sound->GetBgmStreamControl()) {
            bgm->StopAllAndWait();
            System::ReportMilestone("music: stopped before the scene change");
        }
    next.transition->CreateNextScene(holder);
    if (next.allocator != nullptr)
        DestroyAndFree(next.transition, next.allocator);
    return true;
}

namespace scene_state_detail {

TransitionHolder state_end_transition::Clone() const
{
    return MakeEndTransition(m_allocator);
}

void state_end_transition::CreateNextScene(SceneHolder* holder) const
{
    if (holder->allocator != nullptr)
        holder->Clear();
    holder->scene = nullptr;
    holder->allocator = nullptr;
}

}  // namespace scene_state_detail

TransitionHolder MakeEndTransition(qmgl::IMemoryAllocator* allocator)
{
    TransitionHolder holder{nullptr, allocator};
    if (allocator == nullptr)
        return holder;
    void* memory = allocator->Allocate(sizeof(scene_state_detail::state_end_transition),
                                       &qmgl::kDefaultTag);
    if (memory != nullptr)
        holder.transition = ::new (memory) scene_state_detail::state_end_transition(allocator);
    return holder;
}

}  // namespace Game
