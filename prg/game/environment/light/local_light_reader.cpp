// Reading "local_light.xml": a depth-first walk over an explicit stack with
// a current kind record, a current entry and the count of its parallel
// lights so far.
#include <cstdio>
#include <cstring>
#include <vector>

#include "character/character_types.h"
#include "game/environment/area_xml.h"
#include "game/environment/light/local_light_data.h"
#include "item/item_kinds.h"
#include "qmx/xml/xml_document.h"
#include "qmx/xml/xml_element.h"

namespace Game::Light {
namespace {

// Elements nested deeper than this are skipped with their content.
constexpr size_t kMaxLocalLightDepth = 16;

// Up to four numbers; the ones not written keep those of a new entry.
Math::Vector4 ReadLightVector(const qmx::xml::CElement& e, const char* name, float w)
{
    float v[4] = {0.0f, 0.0f, 0.0f, w};
    if (const char* text = e.GetAttribute(name))
        std::sscanf(text, "%f %f %f %f", &v[0], &v[1], &v[2], &v[3]);
    return Math::Vector4{v[0], v[1], v[2], v[3]};
}

}  // namespace

void LocalLightDataResource::Parse()
{
    ParseImageText([this](const char* text) { ParseText(text); });
}

void LocalLightDataResource::ParseText(const char* text)
{
    qmx::xml::CDocument document;
    if (text == nullptr || !document.Parse(text))
        return;
    const qmx::xml::CElement root = document.FirstChildElement();
    if (!root || AreaXml::ReadFloat(root, "version", 0.0f) < kMinimumVersion)
        return;

    LocalLightKindRecord* record = nullptr;
    LocalLightEntry* entry = nullptr;
    uint32_t parallelCount = 0;
    std::vector<qmx::xml::CElement> stack;
    stack.push_back(root.FirstChildElement());
    while (!stack.empty()) {
        const qmx::xml::CElement element = stack.back();
        if (!element) {
            stack.pop_back();
            continue;
        }
        stack.back() = element.NextSiblingElement();
        const char* name = element.GetName();
        const bool isCharacter = std::strcmp(name, "Character") == 0;
        if (isCharacter || std::strcmp(name, "Item") == 0) {
            const char* typeName = element.GetAttribute("name");
            Slot* slot = nullptr;
            if (typeName != nullptr && isCharacter) {
                const uint32_t type = Character::FindCharacterTypeByName(typeName, std::strlen(typeName));
                slot = type < kCharacterSlotCount ? &m_characters[type] : nullptr;
            } else if (typeName != nullptr) {
                const int32_t type = Item::FindItemKind(typeName);
                slot = type >= 0 && static_cast<uint32_t>(type) < kItemSlotCount ? &m_items[type] : nullptr;
            }
            if (slot == nullptr || stack.size() > kMaxLocalLightDepth)
                continue;
            record = Renew(*slot);
            entry = record != nullptr ? &record->entry : nullptr;
            parallelCount = 0;
            if (record != nullptr)
                stack.push_back(element.FirstChildElement());
        } else if (std::strcmp(name, "Preset") == 0) {
            parallelCount = 0;
            const char* presetName = element.GetAttribute("name");
            // A preset before any kind has nothing to belong to: skipped, where it wrote through a null record.
            if (presetName == nullptr || record == nullptr || stack.size() > kMaxLocalLightDepth)
                continue;
            const std::string_view key(presetName);
            auto found = record->presets.find(key);
            if (found == record->presets.end())
                found = record->presets.emplace(LocalLightPresetName(key), LocalLightEntry{}).first;
            entry = &found->second;
            stack.push_back(element.FirstChildElement());
        } else if (std::strcmp(name, "Parallel") == 0) {
            // Without a current entry, or past its two lights, the element is skipped (it wrote past light 1).
            if (entry == nullptr || parallelCount >= 2)
                continue;
            LocalLightParallel& light = entry->parallel[parallelCount++];
            light.rotation = ReadLightVector(element, "rotation", 0.0f);
            light.color = ReadLightVector(element, "color", 1.0f);
        } else if (std::strcmp(name, "Hemisphere") == 0) {
            if (entry == nullptr)
                continue;
            entry->hemisphereRotation = ReadLightVector(element, "rotation", 0.0f);
            entry->skyColor = ReadLightVector(element, "sky_color", 1.0f);
            entry->groundColor = ReadLightVector(element, "ground_color", 1.0f);
        }
    }
}

}  // namespace Game::Light
