// The loader fixture of the resource tests with a graphics device on the
// GPU stand-in, for the layout tests that load files and make textures.
#pragma once
#include <gtest/gtest.h>

#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "host/gpu/display/display_setup.h"
#include "character/option/option_manager.h"
#include "prg/system/loader_fixture.h"
#include "qmgl/device/graphics_device.h"
#include "support/recording_allocator.h"
#include "support/app/game_layout_services_scope.h"

namespace layouttest {

class LayoutLoaderFixture : public qmtest::LoaderFixture {
    // The screens read the game through the services the start-up installs.
    testsupport::GameLayoutServicesScope m_gameLayoutServices;

protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        Menu::OptionManager::GetInstance()->SetTextLanguage(0);
        host::gpu::ResetSystemSetup();
        host::gpu::Device* made = nullptr;
        host::gpu::Context* immediate = nullptr;
        ASSERT_EQ(host::gpu::CreateDevice(nullptr, host::gpu::DriverType::Hardware, 0, nullptr, 0, &made, nullptr,
                                          &immediate),
                  host::gpu::kOk);
        hostDevice = host::gpu::Ref<host::gpu::Device>::Adopt(made);
        hostContext = host::gpu::Ref<host::gpu::Context>::Adopt(immediate);
        qmgl::S_GRAPHICS_DEVICE_PARAM params;
        params.hostDevice = made;
        params.hostImmediateContext = immediate;
        device = qmgl::CGraphicsDevice::GetOrCreate(&params, &deviceHeap);
        ASSERT_NE(device, nullptr);
        ASSERT_TRUE(device->UseHostDevice());
    }
    // Subclasses release what they hold first.
    void TearDown() override
    {
        // Everything released goes through the render side's destruction.
        for (int i = 0; i < 8; ++i) {
            queue->ProcessGraphics(nullptr);
            queue->ProcessData();
        }
        if (device != nullptr)
            qmgl::CSafeResource::Release(device);
        LoaderFixture::TearDown();
    }

    // Steps the loaders until every job has run, then the render passes a
    // graphics set-up needs.
    void LoadAndSetUp()
    {
        while (first->HasWork() || second->HasWork()) {
            first->Step(second);
            Drain();
        }
        for (int i = 0; i < 8 && queue->CountGraphicsSetups() != 0; ++i)
            queue->ProcessGraphics(nullptr);
        while (queue->CountDataSetups() != 0)
            queue->ProcessData();
    }

    testsupport::RecordingAllocator deviceHeap;
    host::gpu::Ref<host::gpu::Device> hostDevice;
    host::gpu::Ref<host::gpu::Context> hostContext;
    qmgl::CGraphicsDevice* device = nullptr;
};

}  // namespace layouttest
