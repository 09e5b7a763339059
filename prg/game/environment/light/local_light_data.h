// Game::Light::LocalLightDataResource: the local-light rigs of every
// character kind and item kind ("RES:/boot/local_light.xml"). A rig is two
// parallel lights and one hemisphere light that turn with their object; a
// kind has its own entry and named presets, and lookups that find nothing
// fall back to one built-in default for characters and one for items.
//
// The file: root "LocalLightData" (attribute "version", below 0.1 nothing
// is read) holding "Character" and "Item" elements ("name": a type name),
// each with "Parallel" ("rotation", "color"), "Hemisphere" ("rotation",
// "sky_color", "ground_color") and "Preset" ("name", with the same
// children). Vectors are "%f %f %f %f"; three numbers get the fourth from a
// new entry (rotation 0, colours 1).
//
// Thread rules: loaded by the resource loader and set up on the update
// thread; lookups on the update thread.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "character/environment/local_light_entry.h"
#include "qmgl/core/math/math_types.h"
#include "system/memory/byte_allocator.h"
#include "system/resource/file/file_backed_resource.h"

namespace Game::Light {

using LocalLightPresetName =
    std::basic_string<char, std::char_traits<char>, System::arena_allocator<char, System::get_game_allocator>>;

// System::StringLess over preset names, open to lookups by string_view.
struct LocalLightPresetLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

struct LocalLightKindRecord {
    using PresetMap =
        std::map<LocalLightPresetName, LocalLightEntry, LocalLightPresetLess,
                 System::arena_allocator<std::pair<const LocalLightPresetName, LocalLightEntry>,
                                         System::get_game_allocator>>;

    LocalLightEntry entry;  // the kind's own
    PresetMap presets;
};

class LocalLightDataResource final : public System::FileBackedResource<System::NonGraphicsResource> {
public:
    static constexpr uint32_t kCharacterSlotCount = 80;
    static constexpr uint32_t kItemSlotCount = 75;
    // The oldest version the reader understands.
    static constexpr float kMinimumVersion = 0.1f;

    LocalLightDataResource(const char* path, qmgl::IMemoryAllocator* allocator);
    ~LocalLightDataResource() override;

    // Reads the loaded image, then lets it go.
    void Parse() override;
    // Reads a whole text (for Parse and tests) into the slots.
    void ParseText(const char* text);

    // The preset `preset` of the type's record, else the record's own entry
    // (null or unknown name); null when the type has no record.
    const LocalLightEntry* FindCharacterEntry(uint32_t type, const char* preset) const;
    const LocalLightEntry* FindItemEntry(uint32_t type, const char* preset) const;
    const LocalLightKindRecord* GetCharacterRecord(uint32_t type) const;
    const LocalLightKindRecord* GetItemRecord(uint32_t type) const;

    // Lookups on the installed resource (local_light_loading.h); the
    // built-in default when there is none or it has no answer. Never null.
    static const LocalLightEntry* FindOrDefault(uint32_t type, const char* preset);
    static const LocalLightEntry* FindItemOrDefault(uint32_t type, const char* preset);
    static const LocalLightEntry& GetCharacterDefault();
    static const LocalLightEntry& GetItemDefault();

    // The resource as file text; false when the XML layer has no memory.
    bool PrintXml(std::vector<char>* text) const;
    // Writes PrintXml's text to the path with "RES:" replaced by each of
    // the three platform data folders, relative to the working folder; a
    // file that cannot be opened is skipped. The number written.
    int32_t WriteXml() const;

private:
    struct Slot {
        LocalLightKindRecord* record = nullptr;
        qmgl::IMemoryAllocator* allocator = nullptr;
    };

    // Replaces the slot's record by a new, empty one; null without memory.
    static LocalLightKindRecord* Renew(Slot& slot);
    static void Free(Slot& slot);
    static const LocalLightEntry* Find(const Slot& slot, const char* preset);

    Slot m_characters[kCharacterSlotCount];
    Slot m_items[kItemSlotCount];
};

}  // namespace Game::Light
