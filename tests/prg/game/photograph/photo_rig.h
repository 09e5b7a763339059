// A photograph manager over the software device: the game's arenas, a
// renderer whose screen and scene targets exist, a frame record, and the
// set-up queue pumped by hand. The rig draws whole frames the way the render
// thread does, with the manager's update after present.
#pragma once
#include <gtest/gtest.h>

#include "system/singleton_ptr.h"
#include "game/photograph/photograph_manager.h"
#include "game/photograph/photograph_textures.h"
#include "graphics/frame/render_frame.h"
#include "graphics/renderer.h"
#include "qmgl/device/graphics_device.h"
#include "support/arena_scope.h"
#include "support/device/device_creation_rig.h"
#include "system/resource/resource_setup_queue.h"

namespace testsupport {

class PhotoRig {
public:
    explicit PhotoRig(bool withQueue = true)
    {
        renderer.SetPresentInterval(0);
        frame.Reset();
        if (withQueue)
            queue = System::ResourceSetupQueue::Create(arenas.Context());
        Game::Photograph::PhotographManager::Initialize();
        manager = Game::Photograph::PhotographManager::GetInstance();
        Pump();
    }
    ~PhotoRig()
    {
        frame.Reset();
        System::SingletonPtr<Game::Photograph::PhotographManager>::Holder().Handle(
            System::SingletonInvalidateEvent{});
        if (queue != nullptr) {
            Pump();
            queue->Flush();
        }
    }
    PhotoRig(const PhotoRig&) = delete;
    PhotoRig& operator=(const PhotoRig&) = delete;

    // Render-side passes of the set-up queue until it holds nothing (the
    // queue sets one resource up per pass, each after its countdown).
    void Pump()
    {
        for (int32_t i = 0; queue != nullptr && i < kPumpLimit; ++i) {
            if (queue->CountGraphicsSetups() == 0 && queue->CountGraphicsDestroys() == 0)
                return;
            queue->ProcessGraphics(&renderer);
        }
    }
    // One drawn frame: the record's callbacks run, then the manager's update
    // after present, then the record is reset for the next update step.
    void DrawFrame(bool update = true)
    {
        frame.BeginFrame(&renderer);
        renderer.SetViewport();
        renderer.RestoreOutputTargets();
        frame.Draw3D(&renderer);
        frame.Draw2D(&renderer);
        renderer.EndFrame();
        renderer.PresentWithSound();
        frame.MarkReady(&renderer);
        if (update)
            manager->Update(&renderer);
        frame.Reset();
    }
    // A shot whose score tells it apart.
    static Game::Photograph::PhotoInfo Shot(int32_t score)
    {
        Game::Photograph::PhotoInfo info;
        info.score = score;
        return info;
    }
    bool Queue(int32_t score) { return Game::Photograph::AddPhotographCallback(&frame, Shot(score)); }
    // The scores in the ring, oldest first.
    std::vector<int32_t> Scores()
    {
        std::vector<int32_t> scores;
        Game::Photograph::PhotoInfo info;
        for (uint64_t i = 0; manager->GetPhotoInfo(i, &info); ++i)
            scores.push_back(info.score);
        return scores;
    }

    static constexpr int32_t kPumpLimit = 100000;

    ArenaScope arenas;
    DeviceCreationRig device;
    Graphics::Renderer renderer{nullptr, device.window, &device.allocator};
    Graphics::RenderFrame frame;
    System::ResourceSetupQueue* queue = nullptr;
    Game::Photograph::PhotographManager* manager = nullptr;
};

}  // namespace testsupport
