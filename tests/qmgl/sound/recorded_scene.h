// A sound scene on the recording output: a layout written by the layout
// writer, the scripted listener of the output, and stream sets built from
// one-stream containers. Scene steps then run without any library thread.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/sound/sound_layout_data.h"
#include "qmgl/sound/sound_scene.h"
#include "qmgl/sound/sound_stream_resource.h"
#include "support/sound/audio_writer.h"
#include "support/engine_context_scope.h"
#include "support/recording_allocator.h"
#include "support/sound/recording_sound_output.h"
#include "support/sound/sound_layout_writer.h"

namespace qmgl::scenetest {

struct RecordedScene {
    testsupport::RecordingAllocator allocator;
    testsupport::EngineContextScope context;
    testsupport::RecordingSoundOutput output;
    std::vector<uint8_t> bytes;
    CSoundLayoutData* layout = nullptr;
    CSoundScene* scene = nullptr;
    std::vector<CSoundStreamResource*> sets;

    explicit RecordedScene(const testsupport::SoundLayoutSpec& spec)
    {
        bytes = testsupport::WriteSoundLayout(spec);
        CByteArrayInputStream in;
        in.Open(bytes.data(), 0, bytes.size());
        layout = CSoundLayoutData::Load(&in, &allocator);
        EXPECT_NE(layout, nullptr);
        if (layout != nullptr)
            scene = CSoundScene::Create(&output, layout, &allocator);
        EXPECT_NE(scene, nullptr);
    }
    ~RecordedScene()
    {
        if (scene != nullptr)
            scene->ReleaseReference();
        for (CSoundStreamResource* set : sets)
            CSafeResource::Release(set);
        if (layout != nullptr)
            layout->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    // A set of one short WAVE stream, given to stream source `source`.
    CSoundStreamResource* GiveStream(int32_t source)
    {
        testsupport::WaveFileSpec wave;
        wave.samples.assign(480, 100);
        const std::vector<uint8_t> container = testsupport::StreamContainer(testsupport::WriteWaveFile(wave));
        CByteArrayInputStream in;
        in.Open(container.data(), 0, container.size());
        CSoundStreamResource* set = CSoundStreamResource::CreateStream(nullptr, &in, &allocator);
        EXPECT_NE(set, nullptr);
        if (set != nullptr) {
            sets.push_back(set);
            scene->SetStreamSource(source, set, 0);
        }
        return set;
    }
    // The recording behind scene stream player `player` (null: none).
    testsupport::RecordingStreamPlayer* Recording(const S_SOUND_STREAM_PLAYER* player) const
    {
        return player != nullptr ? static_cast<testsupport::RecordingStreamPlayer*>(player->player) : nullptr;
    }
    const S_SOUND_STREAM_CHANNEL& Channel(int32_t c) const { return *scene->GetChannel(c); }
};

}  // namespace qmgl::scenetest
