// Every file of the template content set goes through the reader the game
// uses for it, so that a writer and its reader cannot drift apart: the set is
// written into a temporary folder, each file is matched to the one rule of
// the table below that takes its path, and the rule's reader must accept it.
// A file that no rule takes fails the test (a new kind of file needs its
// reader here).
#include "support/content/template_content.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "character/character_types.h"
#include "character/collision/collision_body.h"
#include "character/collision/collision_data.h"
#include "character/model/character_model_info.h"
#include "character/motion/animation/animation_pack_data.h"
#include "character/script/animation_script_resource.h"
#include "effect/data/effect_data_resource.h"
#include "effect/data/stage_effect_data.h"
#include "game/environment/light/light_area_data.h"
#include "game/environment/light/local_light_data.h"
#include "game/environment/rain_area_data.h"
#include "game/environment/wind_area_data.h"
#include "game/route_search/route_search_resource.h"
#include "game/stage/stage_file_data.h"
#include "game/story/event_script/event_code_scan.h"
#include "game/story/story_data/data_manage.h"
#include "game/touch/control/touch_flow_helpers.h"
#include "game/touch/script/touchmode_script_resource.h"
#include "game/touch/touch_kinds.h"
#include "graphics/model/cloth_parameter_set_file.h"
#include "graphics/postfx/post_effect_param_container.h"
#include "graphics/shader/shader_package_image.h"
#include "host/audio/device_system.h"
#include "item/item_kinds.h"
#include "item/item_object.h"
#include "item/script/item_script.h"
#include "layout/message/msg_file_view.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/model/animation/camera_track.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/postfx/post_effect_package.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/terrain/terrain_data.h"
#include "qmgl/scl/text/n1g_font.h"
#include "qmgl/scl/package/qslt_file_reader.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmgl/sound/sound_layout_data.h"
#include "qmsl/stream/aac_source.h"
#include "qmsl/stream/wave_source.h"
#include "qmsl/stream/xwma_source.h"
#include "sound/bgm/streamset_data_resource.h"
#include "sound/se/se_bank_resource.h"
#include "sound/sound_layout_resource.h"
#include "sound/voice/voice_pack.h"
#include "system/loadset/load_set_files.h"
#include "system/memory/arenas.h"
#include "system/resource/terrain_data_resource.h"
#include "system/resource/file/file_data_resource.h"
#include "system/resource/model_package_resource.h"
#include "system/resource/motion_package_resource.h"
#include "system/resource/texture_data_resource.h"
#include "system/stage_area_data.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/package/qscl_file_reader.h"
#include "qmgl/effect/effect_handle.h"
#include "rtm/rtm_camera_timeline.h"
#include "rtm/rtm_event_body.h"
#include "rtm/rtm_motion_pack_resource.h"
#include "rtm/script/rtm_app_script_resource.h"
#include "rtm/script/rtm_load_list_resource.h"
#include "qmgl/script/script_context.h"
#include "support/arena_scope.h"
#include "support/collision/height_map_hook_scope.h"
#include "support/content/world/template_items.h"
#include "support/content/characters/template_motion_effects.h"
#include "support/effect/emitter_set_reader_scope.h"
#include "support/file/file_image.h"
#include "support/recording_allocator.h"
#include "support/temp_directory.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A reader's verdict on one file: empty when it took the file, else why not.
using ReaderCheck = std::function<std::string(const std::string& relative, Bytes& bytes)>;

struct ReaderRule {
    // The rule takes a path that ends with `suffix` (and starts with
    // `prefix`, when given).
    const char* prefix;
    const char* suffix;
    const char* reader;
    ReaderCheck check;
};

std::string ReadMessages(const std::string&, Bytes& bytes)
{
    // Message images are read as 16-bit units.
    std::vector<uint16_t> aligned((bytes.size() + 1) / 2);
    std::memcpy(aligned.data(), bytes.data(), bytes.size());
    const Message::MsgFileView view(reinterpret_cast<const uint8_t*>(aligned.data()), bytes.size());
    if (view.GetCount() <= 0)
        return "no message";
    for (int32_t n = 0; n < view.GetCount(); ++n) {
        if (view.GetText(n) == nullptr)
            return "message " + std::to_string(n) + " unreadable";
    }
    return "";
}

std::string ReadPostEffects(const std::string&, Bytes& bytes)
{
    Graphics::PostEffectParamContainer container;
    return container.Load(bytes.data(), bytes.size()) ? "" : "refused";
}

// Shader file `index` of a package, as the shader file reader takes it
// (null: not in the package, or refused).
qmgl::CShaderFile* OpenShaderFile(const Graphics::ShaderPackageView& view, uint32_t index,
                                  qmgl::IMemoryAllocator* allocator)
{
    const uint8_t* data = nullptr;
    uint64_t size = 0;
    qmgl::CByteArrayInputStream stream;
    if (!view.GetFile(index, &data, &size) || !stream.Open(data, 0, size))
        return nullptr;
    return qmgl::LoadShaderFile(&stream, allocator, allocator);
}

// Shader packages: the package view finds every file and the shader file
// reader takes each.
std::string ReadShaderPackage(const std::string&, Bytes& bytes)
{
    devicetest::DeviceRig rig;
    if (rig.device == nullptr || qmgl::GetEngineContext() == nullptr)
        return "no engine to read with";
    qmgl::IMemoryAllocator* allocator = qmgl::GetEngineContext()->GetAllocator();
    const Graphics::ShaderPackageView view(bytes.data(), bytes.size());
    if (view.GetFileCount() == 0)
        return "no file";
    for (uint32_t i = 0; i < view.GetFileCount(); ++i) {
        qmgl::CShaderFile* file = OpenShaderFile(view, i, allocator);
        if (file == nullptr)
            return "file " + std::to_string(i) + " unreadable or refused by the shader file reader";
        file->ReleaseReference();
    }
    return "";
}

// Post-effect packages: the package reader takes the header and the body.
std::string ReadPostEffectPackage(const std::string&, Bytes& bytes)
{
    devicetest::DeviceRig rig;
    if (rig.device == nullptr || qmgl::GetEngineContext() == nullptr)
        return "no device to read with";
    qmgl::CByteArrayInputStream stream;
    if (!stream.Open(bytes.data(), 0, bytes.size()))
        return "not opened";
    qmgl::CPostEffectPackage* package =
        qmgl::CPostEffectPackage::Create(qmgl::GetEngineContext()->GetAllocator(), rig.device, &stream);
    if (package == nullptr)
        return "refused";
    const std::string verdict = package->GetPassCount() == 0 ? "no pass" : "";
    package->ReleaseReference();
    return verdict;
}

std::string ReadFont(const std::string&, Bytes& bytes)
{
    qmgl::CByteArrayInputStream stream;
    if (!stream.Open(bytes.data(), 0, bytes.size()))
        return "not opened";
    qmgl::scl::CN1GFont* font = qmgl::scl::LoadN1GFont(&stream, nullptr);
    if (font == nullptr)
        return "refused";
    // Every text of the set is plain ASCII: each character needs its glyph.
    std::string missing;
    for (char16_t c = u' '; c <= u'~'; ++c)
        if (font->GetGlyphIndex(0, c) == 0)
            missing += static_cast<char>(c);
    font->ReleaseReference();
    return missing.empty() ? "" : "no glyph for \"" + missing + "\"";
}

std::string ReadTextureList(const std::string&, Bytes& bytes)
{
    devicetest::DeviceRig rig;
    qmgl::CGraphicsDevice* device = rig.device;
    if (device == nullptr)
        return "no device to read with";
    qmgl::CByteArrayInputStream stream;
    qmgl::scl::CQSLTFileReader reader(device, nullptr);
    if (!stream.Open(bytes.data(), 0, bytes.size()) || !reader.Open(&stream, 0, device, nullptr, false))
        return "refused";
    std::string verdict = reader.GetPropertyCount() == 0 ? "no entry" : "";
    for (uint32_t i = 0; i < reader.GetPropertyCount() && verdict.empty(); ++i) {
        qmgl::CTexture* texture = reader.ReadTexture(reader.GetProperty(i));
        if (texture == nullptr)
            verdict = "entry " + std::to_string(i) + " unreadable";
        else
            texture->ReleaseReference();
    }
    reader.Close();
    return verdict;
}

std::string ReadCharacterModelInfo(const std::string&, Bytes& bytes)
{
    std::string text(bytes.begin(), bytes.end());
    Character::CharacterModelInfo info;
    info.Parse(text.c_str());
    for (int32_t type = 0; type < Character::CharacterModelInfo::kTypeCount; ++type)
        if (info.GetHiddenParts(type) != nullptr)
            return "";
    return "no character kept";
}

std::string ReadLocalLights(const std::string&, Bytes& bytes)
{
    std::string text(bytes.begin(), bytes.end());
    Game::Light::LocalLightDataResource lights("RES:/boot/local_light.xml", System::get_game_allocator());
    lights.ParseText(text.c_str());
    for (uint32_t type = 0; type < Game::Light::LocalLightDataResource::kCharacterSlotCount; ++type)
        if (lights.GetCharacterRecord(type) != nullptr)
            return "";
    return "no character's lights";
}

std::string ReadSoundEffectBank(const std::string&, Bytes& bytes)
{
    host::audio::ResetAudioSystem();
    host::audio::SetManualPasses(true);
    qmgl::CSoundDeviceResource* device =
        qmgl::CSoundDeviceResource::CreateSoundDevice(0, qmgl::QmslSoundDeviceDesc{}, nullptr);
    if (device == nullptr)
        return "no sound device to read with";
    std::string verdict;
    {
        Sound::SeBankResource bank("RES:/sound/se/template.sed", nullptr);
        if (!bank.ParseImage(bytes.data(), bytes.size(), device))
            verdict = "refused";
        else if (bank.header == nullptr || bank.data == nullptr)
            verdict = "no wave bank built";
    }
    qmgl::CSafeResource::Release(device);
    host::audio::ResetAudioSystem();
    return verdict;
}

std::string ReadVoicePack(const std::string&, Bytes& bytes)
{
    const uint32_t count = Sound::VoicePackUsableCount(bytes.data(), bytes.size());
    if (count == 0)
        return "no line";
    for (uint32_t entry = 0; entry < count; ++entry) {
        uint32_t offset = 0;
        uint32_t size = 0;
        if (!Sound::VoicePackReadEntry(bytes.data(), bytes.size(), count, entry, &offset, &size) ||
            !qmsl::IsWaveStream(bytes.data() + offset, size))
            return "line " + std::to_string(entry) + " is no stream the player takes";
    }
    return "";
}

// Music: the stream-set header, and a stream the player takes at the entry
// offset (byte 24), the place in the file the BGM channels play from.
std::string ReadMusicStream(const std::string&, Bytes& bytes)
{
    constexpr size_t kEntryOffsetWord = 24;
    if (Sound::StreamsetHeaderLength(bytes.data(), bytes.size()) == 0 || bytes.size() < kEntryOffsetWord + 4)
        return "stream-set header refused";
    uint32_t entry = 0;
    std::memcpy(&entry, bytes.data() + kEntryOffsetWord, sizeof(entry));
    if (entry >= bytes.size())
        return "the entry offset lies past the file";
    const uint8_t* stream = bytes.data() + entry;
    const auto behind = static_cast<uint32_t>(bytes.size() - entry);
    return qmsl::IsWaveStream(stream, behind) || qmsl::IsXwmaStream(stream, behind) ||
                   qmsl::IsAacStream(stream, behind)
               ? ""
               : "no stream the player takes at the entry offset";
}

std::string ReadStageEffectData(const std::string&, Bytes& bytes)
{
    const uint32_t count = Effect::CountStageEffectRecords(bytes.data(), bytes.size());
    if (count == 0)
        return "no record";
    Effect::StageEffectRecord record;
    for (uint32_t i = 0; i < count; ++i)
        if (!Effect::ReadStageEffectRecord(bytes.data(), bytes.size(), i, &record))
            return "record " + std::to_string(i) + " unreadable";
    return "";
}

// Layout packages: the package reader opens the file and builds its layout
// with at least a root pane.
std::string ReadLayoutPackage(const std::string&, Bytes& bytes)
{
    testsupport::RecordingAllocator heap;
    qmgl::scl::CAllocatorHolder* holder = qmgl::scl::CAllocatorHolder::Create(&heap, &heap);
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    qmgl::scl::CQSCLFileReader reader(&heap, &heap, nullptr, holder);
    std::string verdict = "refused by Open";
    if (reader.Open(&stream, 0)) {
        qmgl::scl::CLayout* layout = reader.Build(qmgl::scl::S_QSCL_BUILD_PARAMS{});
        verdict = layout == nullptr ? "refused by Build" : layout->GetRootPane() == nullptr ? "no root pane" : "";
        if (layout != nullptr)
            layout->ReleaseReference();
    }
    reader.Close();
    qmgl::scl::CAllocatorHolder::Drop(holder);
    return verdict;
}

// The folder the set is written into, for the readers that read a file
// together with its sibling (a stage's model package with its object file).
std::string g_setFolder;

Bytes ReadSetFile(const std::string& relative)
{
    std::ifstream in(std::filesystem::path(g_setFolder) / relative, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Stage object files: every model row is named and reaches its instances.
std::string ReadStageObjects(const std::string& relative, Bytes& bytes)
{
    testsupport::RecordingAllocator files;
    Stage::StageObjectFileData objects(relative.c_str(), &files);
    testsupport::GiveImage(&objects, &files, bytes);
    if (!objects.TrySetup(nullptr))
        return "not set up";
    const Stage::StageModelNode& node = objects.GetNode();
    if (node.ModelTable().rowCount == 0)
        return "no stage object";
    for (uint32_t row = 0; row < node.ModelTable().rowCount; ++row) {
        uint32_t first = 0;
        uint32_t end = 0;
        if (node.GetRowName(row).empty())
            return "row " + std::to_string(row) + " has no name";
        if (!node.GetInstanceRange(node.GetModelRow(row).record, &first, &end) || first == end)
            return "row " + std::to_string(row) + " has no instance";
    }
    return "";
}

// A stage's model package, built into the node of the object file beside
// it: every stage object with a model finds its entry.
std::string ReadStageModelPackage(const std::string& relative, Bytes& bytes)
{
    const std::string objectsPath = relative.substr(0, relative.size() - std::strlen(".gmpk")) + ".sod";
    testsupport::RecordingAllocator files;
    Stage::StageObjectFileData objects(objectsPath.c_str(), &files);
    testsupport::GiveImage(&objects, &files, ReadSetFile(objectsPath));
    if (!objects.TrySetup(nullptr))
        return "its object file " + objectsPath + " is not set up";
    System::LoadSetFile objectsFile;
    objectsFile.jobObject = &objects;
    std::string verdict;
    {
        Stage::ModelPackageFileData package(relative.c_str(), &files, &objectsFile);
        testsupport::GiveImage(&package, &files, bytes);
        Stage::StageModelDataResource::graphics_data_builder builder;
        package.Build(&builder);
        const Stage::StageModelNode& node = objects.GetNode();
        // A marker row (no model index) has no model to find.
        for (uint32_t row = 0; row < node.ModelTable().rowCount && verdict.empty(); ++row)
            if (node.GetModelRow(row).record->modelIndex >= 0 &&
                node.GetModelPair(node.GetModelRow(row).record) == nullptr)
                verdict = "no entry for " + std::string(node.GetRowName(row));
    }
    return verdict;
}

std::string ReadMotionPackage(const std::string& relative, Bytes& bytes)
{
    testsupport::RecordingAllocator files;
    System::MotionPackageResource package(relative.c_str(), &files);
    testsupport::GiveImage(&package, &files, bytes);
    package.Parse();
    if (package.GetAnimationCount() == 0)
        return "no motion";
    for (uint64_t i = 0; i < package.GetAnimationCount(); ++i)
        if (package.GetAnimation(i) == nullptr)
            return "motion " + std::to_string(i) + " unreadable";
    return "";
}

// Camera motion packages: the package's motions as the camera table a
// character carries, every one a camera animation.
std::string ReadCameraMotionPackage(const std::string& relative, Bytes& bytes)
{
    testsupport::RecordingAllocator files;
    System::MotionPackageResource package(relative.c_str(), &files);
    testsupport::GiveImage(&package, &files, bytes);
    package.Parse();
    const System::ModelMotionData* table = package.GetCameraMotionTable();
    if (table == nullptr || table->elementCount == 0)
        return "no camera motion table";
    for (uint64_t i = 0; i < table->elementCount; ++i) {
        const auto* motion = static_cast<const qmgl::ICameraAnimation*>(table->elements[i]);
        if (motion == nullptr || motion->GetTypeByte() != qmgl::kCameraAnimationType)
            return "motion " + std::to_string(i) + " is no camera animation";
    }
    return "";
}

std::string ReadCollision(const std::string& relative, Bytes& bytes)
{
    testsupport::RecordingAllocator files;
    System::FileDataResource<Collision::CollisionData> collision(relative.c_str(), &files);
    testsupport::GiveImage(&collision, &files, bytes);
    collision.TrySetup();
    const Collision::CollisionData* data = collision.GetProduct();
    if (data == nullptr)
        return "refused";
    if (data->entryCount == 0)
        return "no collision entry";
    // Every entry's shape block makes a body: the game's reader knows its kind.
    testsupport::RecordingAllocator collisionArena;
    qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::Create(&collisionArena, 4, nullptr, 64, 0, nullptr);
    if (system == nullptr)
        return "no collision system to read with";
    std::string verdict;
    for (uint64_t i = 0; i < data->entryCount && verdict.empty(); ++i) {
        Collision::BodyRef body;
        data->MakeBody(&data->entries[i], nullptr, system, &body);
        if (body.object == nullptr)
            verdict = "entry " + std::to_string(i) + " makes no body";
        body.Release();
    }
    system->ReleaseReference();
    return verdict;
}

// The area files make a collision box for every area: they are read with a
// collision system in place. `more` checks what else the kind needs.
template <class Resource>
std::string ReadAreaText(const std::string& relative, Bytes& bytes,
                         std::string (*more)(const Resource&) = nullptr)
{
    testsupport::RecordingAllocator collisionArena;
    qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::Create(&collisionArena, 4, nullptr, 64, 0, nullptr);
    if (system == nullptr)
        return "no collision system to read with";
    std::string verdict;
    {
        const std::string text(bytes.begin(), bytes.end());
        Resource areas(relative.c_str(), System::get_game_allocator());
        areas.ParseText(text.c_str());
        if (areas.areas.empty())
            verdict = "no area";
        for (size_t i = 0; i < areas.areas.size() && verdict.empty(); ++i)
            if (areas.boxes[i] == nullptr)
                verdict = "area " + std::to_string(i) + " has no box";
        if (verdict.empty() && more != nullptr)
            verdict = more(areas);
    }
    system->ReleaseReference();
    return verdict;
}

template <class Resource>
std::string ReadAreas(const std::string& relative, Bytes& bytes)
{
    return ReadAreaText<Resource>(relative, bytes);
}

std::string EveryAreaLoadsAStage(const Game::StageAreaDataResource& areas)
{
    for (const Game::StageArea* area : areas.areas)
        if (area->stageLoads.empty())
            return "area " + std::string(area->name.c_str()) + " loads no stage";
    return "";
}

std::string ReadStageAreas(const std::string& relative, Bytes& bytes)
{
    return ReadAreaText<Game::StageAreaDataResource>(relative, bytes, &EveryAreaLoadsAStage);
}

std::string ReadRouteGraph(const std::string& relative, Bytes& bytes)
{
    // The image is read from an aligned copy, as a file image is.
    std::vector<uint64_t> aligned((bytes.size() + 7) / 8);
    std::memcpy(aligned.data(), bytes.data(), bytes.size());
    Game::RouteSearch::RouteSearchResource route(relative.c_str(), System::get_game_allocator());
    if (!route.ParseImage(reinterpret_cast<const uint8_t*>(aligned.data()), bytes.size()))
        return "refused";
    return route.GetTables()->nodeCount == 0 ? "no node" : "";
}

// A zone's sound layout: the layout data builds, with at least one source,
// zone and stream area for the zone's sound to play.
std::string ReadSoundLayout(const std::string& relative, Bytes& bytes)
{
    Sound::SoundLayoutResource layout(relative.c_str(), System::get_game_allocator());
    if (!layout.ParseImage(bytes.data(), bytes.size()))
        return "refused";
    const qmgl::CSoundLayoutData* data = layout.GetLayoutData();
    if (data->GetSourceCount() == 0 || data->GetZoneCount() == 0 || data->GetAreaCount() == 0)
        return "a table is empty";
    return "";
}

// The item data block binds, and every kind it names gets its record.
std::string ReadItemKindData(const std::string&, Bytes& bytes)
{
    std::string verdict = Item::BindItemKindData(bytes.data(), bytes.size()) ? "" : "refused";
    if (verdict.empty()) {
        int32_t kinds = 0;
        for (int32_t kind = 0; kind < Item::kItemKindCount; ++kind)
            kinds += Item::GetItemKindData(kind) != nullptr ? 1 : 0;
        verdict = kinds == 0 ? "no kind has a record" : "";
    }
    Item::BindItemKindData(nullptr, 0);
    return verdict;
}

// Item scripts: the script builds its runtime from the image and its
// entries start: a thrown item's "SHOOT", else an equipment's "EQUIP".
std::string ReadItemScript(const std::string&, Bytes& bytes)
{
    testsupport::RecordingAllocator heap;
    Item::ItemObject target(0);
    std::string verdict;
    {
        Item::ItemScript script(&heap, nullptr, bytes.data(), bytes.size());
        script.target = &target;
        if (script.GetContext() == nullptr) {
            verdict = "no runtime built";
        } else {
            script.Start("SHOOT", 5, 0);
            if (!script.IsRunning())
                script.Start("EQUIP", 5, 0);
            verdict = script.IsRunning() ? "" : "neither SHOOT nor EQUIP starts";
        }
    }
    return verdict;
}

// Effect packages: cut on a device; every effect is built, and each name
// the package was given leads to its own effect.
std::string ReadEffectPackage(const std::string& relative, Bytes& bytes)
{
    devicetest::DeviceRig rig;
    if (rig.device == nullptr)
        return "no device to read with";
    Effect::EffectDataResource package{"RES:/effect/template.gepk", nullptr};
    {
        testsupport::EmitterSetReaderScope readers;
        package.ParseImage(bytes.data(), bytes.size(), rig.device);
    }
    if (package.GetEffectCount() == 0)
        return "no effect";
    for (int32_t i = 0; i < package.GetEffectCount(); ++i)
        if (package.GetEffect(i) == nullptr)
            return "effect " + std::to_string(i) + " not built";
    const std::vector<std::string> names = testsupport::template_files::EffectNamesOf(relative.c_str());
    for (size_t i = 0; i < names.size(); ++i)
        if (package.FindEffect(names[i].c_str()) != static_cast<int32_t>(i))
            return "\"" + names[i] + "\" is not effect " + std::to_string(i);
    return "";
}


// A stage's terrain file, set up on a device: the terrain is read, its
// shader fits it (binding it found a variation for every range's key, so it
// draws), and its draw lists are made.
std::string ReadTerrainFile(const std::string& relative, Bytes& bytes)
{
    devicetest::DeviceRig rig;
    if (rig.device == nullptr)
        return "no device to read with";
    const testsupport::HeightMapHookScope hook;
    testsupport::RecordingAllocator files;
    System::TerrainDataResource resource(relative.c_str(), &files);
    testsupport::GiveImage(&resource, &files, bytes);
    resource.Build(rig.device);
    const qmgl::CTerrainData* terrain = resource.GetTerrain();
    if (terrain == nullptr)
        return "no terrain";
    if (terrain->HeightMap() == nullptr)
        return "no height map";
    if (resource.GetTerrainShader() == nullptr)
        return "no terrain shader";
    if (terrain->Shader() == nullptr)
        return "the shader does not fit the terrain";
    if (resource.GetDrawState(0) == nullptr || resource.GetDrawState(1) == nullptr)
        return "no draw lists";
    return "";
}

// Story data: its events, and every box, cylinder and position their code
// names is a record of the file.
std::string ReadStoryData(const std::string&, Bytes& bytes)
{
    using Game::Story::EventScript::EventRecordKind;
    Game::Story::DataManage story;
    if (!story.Parse(bytes.data(), bytes.size()))
        return "refused";
    if (story.GetEventCount() == 0)
        return "no event";
    struct Kind {
        EventRecordKind kind;
        const char* name;
        bool (*has)(const Game::Story::DataManage&, int32_t);
    };
    const Kind kinds[] = {
        {EventRecordKind::Box, "box", [](const Game::Story::DataManage& d, int32_t i) { return d.GetBox(i) != nullptr; }},
        {EventRecordKind::Cylinder, "cylinder",
         [](const Game::Story::DataManage& d, int32_t i) { return d.GetCylinder(i) != nullptr; }},
        {EventRecordKind::Position, "position",
         [](const Game::Story::DataManage& d, int32_t i) { return d.GetPosition(i) != nullptr; }},
    };
    for (int32_t index = 0; index < story.GetEventCount(); ++index) {
        const int32_t id = story.EventIndexToId(index);
        for (const Kind& kind : kinds) {
            std::set<int32_t> named;
            Game::Story::EventScript::CollectEventRecords(story.GetEventCode(id), story.GetEventCodeSize(id),
                                                           kind.kind, &named);
            for (int32_t record : named)
                if (!kind.has(story, record))
                    return "event " + std::to_string(id) + " names " + kind.name + " " + std::to_string(record) +
                           ", which the file lacks";
        }
    }
    return "";
}

// The touch-mode script: every script a door touch can draw when a ghost
// joins it (any ghost type, any roll) is a list of the file.
std::string ReadTouchmodeScript(const std::string& relative, Bytes& bytes)
{
    namespace tm = Game::Touchmode;
    std::string text(bytes.begin(), bytes.end());
    tm::ScriptResource script(("RES:/" + relative).c_str(), nullptr);
    script.ParseText(text.c_str());
    if (script.GetTouchmodes().empty())
        return "no touch-mode list";
    constexpr int32_t kGhostTypes = 128;
    constexpr int32_t kRolls = 100;
    std::set<int32_t> drawn;
    for (int32_t type = 0; type < kGhostTypes; ++type)
        for (int32_t roll = 0; roll < kRolls; ++roll)
            if (const tm::TouchVariant* variant = tm::ChooseTouchVariantWithRoll(type, tm::kDoorKind, -1, -1, roll))
                for (int32_t n = 0; n < variant->CountScripts(); ++n)
                    drawn.insert(variant->scripts[n]);
    if (drawn.empty())
        return "no door script to look up";
    for (int32_t index : drawn)
        if (script.FindList(tm::GetTouchScriptName(index)) == nullptr)
            return std::string("no list for the door script ") + tm::GetTouchScriptName(index);
    return "";
}

// Character files: model packages build every entry's model on a device,
// animation packs every motion's clip, scripts a list bound to each motion
// they name, cloth files their dry and wet skirt, and the parameter file
// binds a record to some type (motion packages: ReadMotionPackage).
std::string ReadCharacterModelPackage(const std::string& relative, Bytes& bytes)
{
    devicetest::DeviceRig rig;
    if (rig.device == nullptr)
        return "no device to read with";
    testsupport::RecordingAllocator heap;
    std::string verdict;
    {
        System::ModelPackageResource package(relative.c_str(), &heap);
        testsupport::GiveImage(&package, &heap, bytes);
        package.Build(rig.device, nullptr);
        if (package.GetEntryCount() == 0)
            verdict = "no entry";
        for (uint64_t i = 0; i < package.GetEntryCount() && verdict.empty(); ++i)
            if (package.GetEntry(i)->model == nullptr)
                verdict = "entry " + std::to_string(i) + " has no model";
    }
    return verdict;
}

// The common texture file: set up on a device as the common set's texture
// resource, every entry the hand lights and the rain sample with an area.
std::string ReadCommonTextures(const std::string& relative, Bytes& bytes)
{
    // The flash light's entry, the rain's three and the spiritual light's.
    constexpr uint32_t kEntriesSampled = 5;
    devicetest::DeviceRig rig;
    if (rig.device == nullptr)
        return "no device to read with";
    testsupport::RecordingAllocator heap;
    System::TextureDataResource textures(relative.c_str(), &heap);
    testsupport::GiveImage(&textures, &heap, bytes);
    textures.Build(rig.device);
    const qmgl::CTextureSet* list = textures.GetTextureSet();
    if (list == nullptr)
        return "refused";
    if (list->GetCount() < kEntriesSampled)
        return std::to_string(list->GetCount()) + " entries";
    for (uint32_t i = 0; i < kEntriesSampled; ++i) {
        const qmgl::S_TEXTURE* texture = list->GetTexture(i);
        if (texture == nullptr || texture->width == 0 || texture->height == 0)
            return "entry " + std::to_string(i) + " has no area";
    }
    return "";
}

std::string ReadAnimationPack(const std::string&, Bytes& bytes)
{
    testsupport::RecordingAllocator heap;
    // Packs are read in place, word-aligned as a loaded image.
    std::vector<uint32_t> words((bytes.size() + 3) / 4);
    std::memcpy(words.data(), bytes.data(), bytes.size());
    Animation::AnimationPackData pack;
    pack.Build(reinterpret_cast<uint8_t*>(words.data()), bytes.size(), &heap);
    if (pack.GetMotionCount() <= 0)
        return "no motion";
    // The entry of the model's effects is no motion.
    const int32_t modelEffects = pack.FindByName(testsupport::template_files::kModelEffectEntry,
                                                  sizeof(testsupport::template_files::kModelEffectEntry) - 1);
    for (int32_t i = 0; i < pack.GetMotionCount(); ++i)
        if (i != modelEffects && pack.GetRecord(i).clip == nullptr)
            return "motion " + std::to_string(i) + " has no clip";
    return "";
}

std::string ReadAnimationScript(const std::string& relative, Bytes& bytes)
{
    std::string text(bytes.begin(), bytes.end());
    Animation::ScriptResource script(relative.c_str(), nullptr);
    script.ParseText(text.c_str());
    if (script.GetInfoIndex().empty())
        return "no motion bound";
    for (const Animation::ScriptOperateBase* info : script.GetInfoIndex())
        if (script.BindMotion(info->GetTarget(), std::strlen(info->GetTarget())) == nullptr)
            return std::string("no list for ") + info->GetTarget();
    return "";
}

// The wet look blends a wearer's cloth by her costume's name (her model's)
// and that name + "_wet": both sets must be there, each with a record.
std::string ReadClothParameters(const std::string& relative, Bytes& bytes)
{
    std::vector<uint32_t> words((bytes.size() + 3) / 4);
    std::memcpy(words.data(), bytes.data(), bytes.size());
    const Graphics::ClothParameterSetFile file(reinterpret_cast<const uint8_t*>(words.data()), bytes.size());
    const std::string costume = std::filesystem::path(relative).stem().string();
    for (const std::string& name : {costume, costume + "_wet"}) {
        const int64_t set = file.FindSet(name.data(), name.size());
        if (set < 0 || file.GetRecord(set, 0) == nullptr)
            return "no record of " + name;
    }
    return "";
}

std::string ReadCharacterParameters(const std::string&, Bytes& bytes)
{
    std::vector<uint32_t> words((bytes.size() + 3) / 4);
    std::memcpy(words.data(), bytes.data(), bytes.size());
    if (!Character::BindCharacterParamTable(words.data(), bytes.size()))
        return "refused";
    std::string verdict = "no type has a record";
    for (uint32_t type = 0; type < Character::kCharacterTypeCount; ++type)
        if (Character::GetCharacterParam(type) != nullptr)
            verdict = "";
    Character::UnbindCharacterParamTable();
    return verdict;
}

// The cutscene's files: the event body with its camera track, the scripts
// in both forms, the load list and the motion pack.
std::string ReadEventBody(const std::string&, Bytes& bytes)
{
    Rtm::RtmEventBody body;
    if (!body.Open(bytes.data(), bytes.size()))
        return "refused";
    if (!(body.Header().endFrame > 0.0f))
        return "no length";
    testsupport::RecordingAllocator timelines;
    Rtm::RtmCameraTimeline camera(&timelines);
    camera.Setup(body.Entry(Rtm::RtmBodyEntry::kCamera), nullptr);
    return camera.GetCuts().empty() ? "no camera cut" : "";
}

std::string ReadCutsceneScript(const std::string& relative, Bytes& bytes)
{
    Rtm::RtmAppScriptResource script(relative.c_str(), nullptr, Rtm::kRtmScriptText);
    const std::string text(bytes.begin(), bytes.end());
    script.ParseXmlText(text.c_str());
    return script.GetCutInfos().empty() ? "no cut information" : "";
}

// The collision script names no cut of its own: it holds operations for the
// main script's cuts and its global ones.
std::string ReadCutsceneCollisionScript(const std::string& relative, Bytes& bytes)
{
    Rtm::RtmAppScriptResource script(relative.c_str(), nullptr, Rtm::kRtmScriptText);
    const std::string text(bytes.begin(), bytes.end());
    script.ParseXmlText(text.c_str());
    return script.GetGlobalOperations().empty() && script.GetCuts().empty() ? "no operation" : "";
}

std::string ReadCutsceneProgram(const std::string& relative, Bytes& bytes)
{
    Rtm::RtmAppScriptResource script(relative.c_str(), nullptr, Rtm::kRtmScriptCompiled);
    script.ParseCompiled(bytes.data(), bytes.size());
    for (const auto& [name, operations] : script.GetCuts())
        if (operations.empty())
            return "cut " + name + " holds no operation";
    return script.GetCuts().empty() ? "no cut" : "";
}

std::string ReadCutsceneLoadList(const std::string& relative, Bytes& bytes)
{
    Rtm::RtmLoadListResource list(relative.c_str(), nullptr);
    const std::string text(bytes.begin(), bytes.end());
    list.ParseXmlText(text.c_str());
    return list.GetOperateCount() == 0 ? "no operation" : "";
}

std::string ReadCutsceneMotionPack(const std::string& relative, Bytes& bytes)
{
    testsupport::RecordingAllocator files;
    Rtm::RtmMotionPackResource pack(relative.c_str(), &files);
    testsupport::GiveImage(&pack, &files, bytes);
    pack.Parse();
    if (pack.GetMotionCount() == 0)
        return "no motion";
    for (uint32_t i = 0; i < pack.GetMotionCount(); ++i)
        if (pack.GetMotion(i) == nullptr)
            return "motion " + std::to_string(i) + " unreadable";
    return "";
}

// Files the game takes whole, without a format of their own to check.
std::string TakenWhole(const std::string&, Bytes& bytes)
{
    return bytes.empty() ? "empty" : "";
}

const std::vector<ReaderRule>& Rules()
{
    static const std::vector<ReaderRule> rules = {
        {"text/", ".fmsg", "message file view", ReadMessages},
        {"post_effect/", ".psf", "post-effect parameters", ReadPostEffects},
        {"font/", ".g1n", "font reader", ReadFont},
        {"layout/btn_texture/", ".qslt", "texture-list reader", ReadTextureList},
        {"layout/common_texture/", ".qslt", "texture-list reader", ReadTextureList},
        {"layout/ex_texture/", ".qslt", "texture-list reader", ReadTextureList},
        {"boot/", "character_model_info.xml", "character model information", ReadCharacterModelInfo},
        {"boot/", "local_light.xml", "local light data", ReadLocalLights},
        {"sound/se/", ".sed", "sound-effect bank on a sound device", ReadSoundEffectBank},
        {"sound/voice/", ".vcpk", "voice-pack index and its lines", ReadVoicePack},
        {"sound/bgm/", ".g1l", "music stream set and its stream", ReadMusicStream},
        {"effect/", "effect_stage_data.bin", "stage effect placements", ReadStageEffectData},
        // The movie player here decodes no movie bytes; it plays what it opens.
        {"movie/", ".wmv", "movie (opened whole)", TakenWhole},
        {"layout/", ".qscl", "layout package reader", ReadLayoutPackage},
        {"boot/", "item_common.dat", "item data block", ReadItemKindData},
        {"character/", ".gmpk", "model package on a device", ReadCharacterModelPackage},
        {"character/", ".mudd", "item script", ReadItemScript},
        {"stage/", ".sod", "stage object file", ReadStageObjects},
        {"stage/", ".gmpk", "stage model package into its object file", ReadStageModelPackage},
        {"stage/", ".gapk", "motion package", ReadMotionPackage},
        {"stage/", ".cod", "collision data", ReadCollision},
        {"stage/", ".lad", "light areas", ReadAreas<Game::LightArea::LightAreaDataResource>},
        {"stage/", ".wad", "wind areas", ReadAreas<Game::WindArea::WindAreaDataResource>},
        {"stage/", ".rad", "rain areas", ReadAreas<Game::RainArea::RainAreaDataResource>},
        {"stage/", ".trd", "terrain file on a device", ReadTerrainFile},
        {"area/", ".sad", "stage areas", ReadStageAreas},
        {"zone/", "_route.bin", "route graph", ReadRouteGraph},
        {"zone/", "_ssu.bin", "sound layout", ReadSoundLayout},
        {"story/", ".spd", "story data", ReadStoryData},
        {"touchmode/", ".tmscript", "touch-mode script", ReadTouchmodeScript},
        {"effect/", ".gepk", "effect package on a device", ReadEffectPackage},
        {"shader/", ".gspk", "shader package view", ReadShaderPackage},
        {"post_effect/", ".qps", "post-effect package reader", ReadPostEffectPackage},
        {"character/", ".gapk", "motion package", ReadMotionPackage},
        {"character/", ".campk", "camera motion package", ReadCameraMotionPackage},
        {"character/", ".anmpk", "animation pack", ReadAnimationPack},
        {"character/", ".anmscr", "animation script", ReadAnimationScript},
        {"character/", ".cltpk", "cloth parameter file", ReadClothParameters},
        {"boot/", "character_common.dat", "character parameter file", ReadCharacterParameters},
        {"texture/", ".g1t", "texture file on a device", ReadCommonTextures},
        {"rtm/", ".bin", "event body and its camera track", ReadEventBody},
        {"rtm/", ".rtmscript", "cutscene script (XML)", ReadCutsceneScript},
        {"rtm/", "_prg.rtmscrbin", "cutscene script (compiled)", ReadCutsceneProgram},
        {"rtm/", ".lad", "light areas", ReadAreas<Game::LightArea::LightAreaDataResource>},
        {"rtm/", ".loadlist", "cutscene load list", ReadCutsceneLoadList},
        {"rtm/", "_Motion.motpack", "cutscene motion pack", ReadCutsceneMotionPack},
        {"rtm/", "_col.rtmscript", "cutscene collision script (XML)", ReadCutsceneCollisionScript},
        {"rtm/", ".gepk", "effect package on a device", ReadEffectPackage},
    };
    return rules;
}

const ReaderRule* RuleFor(const std::string& relative)
{
    const ReaderRule* found = nullptr;
    for (const ReaderRule& rule : Rules()) {
        const std::string prefix = rule.prefix;
        const std::string suffix = rule.suffix;
        if (relative.rfind(prefix, 0) == 0 && relative.size() >= suffix.size() &&
            relative.compare(relative.size() - suffix.size(), suffix.size(), suffix) == 0)
            found = &rule;
    }
    return found;
}

TEST(TemplateContent, EveryFileOfTheSetIsTakenByItsReader)
{
    testsupport::ArenaScope arenas;
    testsupport::TempDirectory folder;
    testsupport::TemplateContent content(folder.Path());
    content.WriteAll();
    g_setFolder = folder.Path();

    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        const std::string relative = std::filesystem::relative(entry.path(), folder.Path()).generic_string();
        const ReaderRule* rule = RuleFor(relative);
        if (rule == nullptr) {
            ADD_FAILURE() << relative << ": no reader rule takes this file";
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(rule->check(relative, bytes), "") << relative << " (" << rule->reader << ")";
    }
    EXPECT_GT(files, 0u);
}

// The passes of a package's first shader file (0: the file is unreadable).
uint64_t PassCountOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    devicetest::DeviceRig rig;
    if (rig.device == nullptr || qmgl::GetEngineContext() == nullptr)
        return 0;
    qmgl::IMemoryAllocator* allocator = qmgl::GetEngineContext()->GetAllocator();
    const Graphics::ShaderPackageView view(bytes.data(), bytes.size());
    qmgl::CShaderFile* file = OpenShaderFile(view, 0, allocator);
    if (file == nullptr)
        return 0;
    const uint64_t passes = file->GetPassEntryCount();
    file->ReleaseReference();
    return passes;
}

// A pass the frame begins that the file lacks fails to begin, and its step
// draws nothing: the merge shader's stencil copy is its pass 2, the rain's
// ripples its pass 8; the other packages begin pass 0 only.
TEST(TemplateContent, ShaderFilesHoldThePassesTheFrameBegins)
{
    testsupport::ArenaScope arenas;
    testsupport::TempDirectory folder;
    testsupport::TemplateContent content(folder.Path());
    content.WriteAll();
    struct Case {
        const char* package;
        uint64_t passes;
    };
    const Case cases[] = {
        {"shader/T5MR/T5MR.gspk", 3},
        {"shader/T5RAIN/T5RAIN.gspk", 9},
        {"shader/T5SC/T5SC.gspk", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PassCountOf(folder.Path() + "/" + c.package), c.passes) << c.package;
}

}  // namespace
