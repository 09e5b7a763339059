// System::LoadSetResourceKind: the resources that load sets make but whose
// classes belong to the modules above the system (effects, characters,
// sound, messages, the game world, cutscenes). Each such module registers
// how a file of its kinds is made at start-up, and what is done with it
// while its set publishes it; a load set names the kind only. A kind that
// nobody registered leaves its files absent: the set becomes ready without
// them and publishes nothing in their slots.
//
// The classes the system owns (model and motion packages, textures,
// terrain, raw files) are made by the kinds directly.
//
// Thread rules: registered during start-up; used on the update thread.
#pragma once
#include <cstdint>

namespace qmgl {
class IMemoryAllocator;
}

namespace System {

struct LoadSetFile;

enum class LoadSetResourceKind : int32_t {
    kEffectData,
    kAnimationPack,    // the image in the set's allocator
    kAnimationScript,
    kCollisionData,    // the image in the set's allocator
    // A character's bank: its file index is a bank number, named by the
    // sound side, and registered under that number while published.
    kCharacterSeBank,
    // A zone's bank: its file index goes through the voice-bank
    // substitution (the file keeps the substituted index).
    kZoneSeBank,
    // A mission's bank: registered as the mission bank while published.
    kMissionSeBank,
    kSoundLayout,
    kMessageData,
    kRouteSearchData,
    kLightAreaData,
    kWindAreaData,
    kRainAreaData,
    kStageObjectData,  // the image in the set's allocator
    // The stage's model package: reads the stage object data (the
    // creator's `partner` file) at its set-up.
    kStageModelPackage,
    kCutsceneScript,   // the text form
    kCutsceneProgram,  // the compiled form
    kCutsceneLoadList,
    kCutsceneMotionPack,
};
constexpr int32_t kLoadSetResourceKindCount = static_cast<int32_t>(LoadSetResourceKind::kCutsceneMotionPack) + 1;

using LoadSetResourceCreator = void (*)(LoadSetFile* file, qmgl::IMemoryAllocator* allocator, LoadSetFile* partner);

struct LoadSetResourceKindOps {
    // Makes the resource of `file` from its file index and queues its job
    // (CreateLoadSetFile, system/loadset/load_set_file_create.h); `partner`
    // is the file the resource reads at its set-up, else null.
    LoadSetResourceCreator create = nullptr;
    // After the set published a present file, and before it drops one
    // (when the kind's set says so); null: nothing.
    void (*published)(const LoadSetFile& file) = nullptr;
    void (*released)(const LoadSetFile& file) = nullptr;
};

// Replaces what a kind does (empty ops: the kind is unregistered again).
void SetLoadSetResourceKind(LoadSetResourceKind kind, const LoadSetResourceKindOps& ops);
// The same for a kind that is made and nothing else.
void SetLoadSetResourceCreator(LoadSetResourceKind kind, LoadSetResourceCreator create);
const LoadSetResourceKindOps& GetLoadSetResourceKind(LoadSetResourceKind kind);

// The kind's creator for `file`; a resource held before is released first.
// Without a creator the file stays absent (null).
void CreateLoadSetFileOfKind(LoadSetResourceKind kind, LoadSetFile* file, qmgl::IMemoryAllocator* allocator,
                             LoadSetFile* partner = nullptr);
// The kind's published / released hook; nothing for an absent file.
void NotifyLoadSetFilePublished(LoadSetResourceKind kind, const LoadSetFile& file);
void NotifyLoadSetFileReleased(LoadSetResourceKind kind, const LoadSetFile& file);

}  // namespace System
