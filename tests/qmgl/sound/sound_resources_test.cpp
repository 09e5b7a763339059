#include "qmgl/sound/sound_device_resource.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/audio/device_system.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/sound/sound_stream_resource.h"
#include "qmsl/engine/engine.h"
#include "qmsl/stream/stream_player.h"
#include "support/byte_writer.h"
#include "support/engine_context_scope.h"
#include "support/recording_allocator.h"
#include "../device/device_test_rig.h"

namespace qmgl {
namespace {

using testsupport::ByteWriter;

struct SoundRig {
    bool reset = [] {
        host::audio::ResetAudioSystem();
        host::audio::SetManualPasses(true);
        return true;
    }();
    testsupport::RecordingAllocator allocator;
    testsupport::EngineContextScope context;
    CSoundDeviceResource* device = nullptr;

    SoundRig() { device = CSoundDeviceResource::CreateSoundDevice(0, QmslSoundDeviceDesc{}, &allocator); }
    ~SoundRig()
    {
        if (device != nullptr)
            CSafeResource::Release(device);
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
};

// A wave-bank file: magic, version, total size, then `body` bytes.
std::vector<uint8_t> WaveBankFile(const char* magic, const char* version, uint32_t total,
                                  uint32_t body)
{
    ByteWriter w;
    w.Chars(magic).Chars(version).U32(total);
    for (uint32_t i = 0; i < body; ++i)
        w.U8(static_cast<uint8_t>(i + 1));
    return w.Take();
}

std::vector<uint8_t> Container(uint32_t total, uint32_t header)
{
    ByteWriter w;
    w.Chars("_L1G").Chars("0000").U32(total).U32(header).U32(1).U32(0);
    while (w.Size() < total)
        w.U8(static_cast<uint8_t>(w.Size()));
    return w.Take();
}

TEST(SoundResources, SecondDeviceOfAnIndexIsTheSameObjectWithOneMoreReference)
{
    SoundRig rig;
    ASSERT_NE(rig.device, nullptr);
    ASSERT_NE(rig.device->Engine(), nullptr);
    EXPECT_EQ(rig.device->GetReferenceCount(), 1);
    QmslSoundDeviceDesc other;
    other.channels = 6;
    CSoundDeviceResource* again = CSoundDeviceResource::CreateSoundDevice(0, other, nullptr);
    EXPECT_EQ(again, rig.device);
    EXPECT_EQ(rig.device->GetReferenceCount(), 2);
    CSafeResource::Release(again);
    EXPECT_EQ(CSoundDeviceResource::Find(0), rig.device);
    EXPECT_EQ(CSoundDeviceResource::CreateSoundDevice(kSoundDeviceSlots, other, nullptr), nullptr);
}

TEST(SoundResources, WaveBankFilesAreCheckedBeforeTheyAreRead)
{
    SoundRig rig;
    ASSERT_NE(rig.device, nullptr);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool data;
        bool accepted;
        uint32_t body, capacity;
    };
    const Case cases[] = {
        {"data of total 13", WaveBankFile("_DBW", "0000", 13, 1), true, true, 1, 8},
        {"data of total 12", WaveBankFile("_DBW", "0000", 12, 0), true, true, 0, 0},
        {"data of total 11", WaveBankFile("_DBW", "0000", 11, 0), true, false, 0, 0},
        {"data of total 0", WaveBankFile("_DBW", "0000", 0, 0), true, false, 0, 0},
        {"header of 40", WaveBankFile("_HBW", "0000", 40, 28), false, true, 28, 28},
        {"header with data magic", WaveBankFile("_DBW", "0000", 40, 28), false, false, 0, 0},
        {"version 0001", WaveBankFile("_HBW", "0001", 40, 28), false, false, 0, 0},
        {"short body", WaveBankFile("_DBW", "0000", 40, 20), true, false, 0, 0},
        {"four gigabytes", WaveBankFile("_DBW", "0000", 0xFFFFFFFFu, 4), true, false, 0, 0},
    };
    for (const Case& c : cases) {
        CByteArrayInputStream in;
        ASSERT_TRUE(in.Open(c.bytes.data(), 0, c.bytes.size()));
        if (c.data) {
            CWaveBankDataResource* r = rig.device->CreateWaveBankData(&in, nullptr);
            ASSERT_EQ(r != nullptr, c.accepted) << c.name;
            if (r == nullptr)
                continue;
            EXPECT_EQ(r->BodySize(), c.body) << c.name;
            EXPECT_EQ(r->Capacity(), c.capacity) << c.name;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(r->Body()) % 16, 0u) << c.name;
            if (c.body > 0) {
                EXPECT_EQ(r->Body()[0], 1u) << c.name;
            }
            r->ReleaseReference();
        } else {
            CWaveBankHeaderResource* r = rig.device->CreateWaveBankHeader(&in, nullptr);
            ASSERT_EQ(r != nullptr, c.accepted) << c.name;
            if (r == nullptr)
                continue;
            EXPECT_EQ(r->BodySize(), c.body) << c.name;
            r->ReleaseReference();
        }
        EXPECT_EQ(rig.allocator.LiveCount(), 1) << c.name;  // only the device
    }
}

TEST(SoundResources, StreamContainerKeepsItsHeaderOrAllOfIt)
{
    SoundRig rig;
    ASSERT_NE(rig.device, nullptr);
    const std::vector<uint8_t> container = Container(200, 28);
    {
        CByteArrayInputStream in;
        in.Open(container.data(), 0, container.size());
        CSoundStreamResource* s = CSoundStreamResource::CreateStreamFromMemory(
            rig.device, &in, container.data(), 200, nullptr);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->KeptBytes(), 28u);
        EXPECT_EQ(s->File()->GetSize(), 200u);
        EXPECT_EQ(s->File()->GetPointer(0), container.data());
        CSafeResource::Release(s);
    }
    {
        CByteArrayInputStream in;
        in.Open(container.data(), 0, container.size());
        CSoundStreamResource* s = CSoundStreamResource::CreateStream(rig.device, &in, nullptr);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->KeptBytes(), 200u);
        EXPECT_EQ(s->File()->GetPointer(0), s->Header());
        EXPECT_EQ(s->Header()[199], container[199]);
        // A stream using the file keeps the resource alive.
        s->File()->BeginUse();
        CSafeResource::Release(s);
        EXPECT_EQ(rig.allocator.LiveCount(), 2);
        s->File()->EndUse();
    }
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case refused[] = {
        {"header size below 24", Container(200, 20)},
        {"header beyond the file", Container(40, 41)},
        {"shorter than told", [] {
             std::vector<uint8_t> b = Container(200, 28);
             b.resize(100);
             return b;
         }()},
        {"wrong magic", [] {
             std::vector<uint8_t> b = Container(40, 28);
             b[0] = 'X';
             return b;
         }()},
    };
    for (const Case& c : refused) {
        CByteArrayInputStream in;
        in.Open(c.bytes.data(), 0, c.bytes.size());
        EXPECT_EQ(CSoundStreamResource::CreateStream(rig.device, &in, nullptr), nullptr) << c.name;
    }
    EXPECT_EQ(CSoundStreamResource::CreateStreamFromMemory(rig.device, nullptr, nullptr, 0, nullptr),
              nullptr);
    EXPECT_EQ(rig.allocator.LiveCount(), 1);
}

TEST(SoundResources, StreamPlayerResourceMakesARegisteredPlayer)
{
    SoundRig rig;
    ASSERT_NE(rig.device, nullptr);
    CSoundStreamPlayerResource* player = rig.device->CreateStreamPlayer(nullptr);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Player()->GetSlot(), 0);
    EXPECT_EQ(rig.device->Engine()->StreamPlayer(0), player->Player());
    player->ReleaseReference();
    EXPECT_EQ(rig.device->Engine()->StreamPlayer(0), nullptr);
}

TEST(SoundResources, PresentWithSoundUpdatesTheEngineFirstAndNullOnlyPresents)
{
    SoundRig rig;
    ASSERT_NE(rig.device, nullptr);
    CSoundStreamPlayerResource* player = rig.device->CreateStreamPlayer(nullptr);
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->Player()->SetVolume(0.5f, 0), qmsl::kQmslOk);
    {
        devicetest::DeviceRig graphics;
        CGraphicsDevice* device = graphics.device;
        device->PresentWithSound(nullptr, nullptr);
        EXPECT_EQ(device->GetFrameCount(), 1u);
        EXPECT_NE(player->Player()->PendingCommand().flags, 0u);
        device->PresentWithSound(rig.device, nullptr);
        EXPECT_EQ(device->GetFrameCount(), 2u);
        EXPECT_EQ(player->Player()->PendingCommand().flags, 0u);  // handed to the core
    }
    player->ReleaseReference();
}

}  // namespace
}  // namespace qmgl
