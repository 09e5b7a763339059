// Writing "local_light.xml" back: vectors as three "%f" numbers (the reader
// gives the fourth), kinds in type order, presets in name order, and the
// same text into each platform's data folder.
#include <vector>

#include "character/character_types.h"
#include "game/environment/area_xml.h"
#include "game/environment/data_folder_writer.h"
#include "game/environment/light/local_light_data.h"
#include "item/item_kinds.h"
#include "qmx/xml/xml_declaration.h"
#include "qmx/xml/xml_document.h"
#include "qmx/xml/xml_element.h"
#include "qmx/xml/xml_printer.h"

namespace Game::Light {
namespace {

constexpr int32_t kLocalLightSavePriority = 2;  // priority of the save's file request

using AreaXml::WriteVector3;

void WriteLocalLightEntry(qmx::xml::CElement& parent, const LocalLightEntry& entry)
{
    for (const LocalLightParallel& light : entry.parallel) {
        qmx::xml::CElement e = parent.AppendElement("Parallel");
        WriteVector3(e, "rotation", light.rotation);
        WriteVector3(e, "color", light.color);
    }
    qmx::xml::CElement e = parent.AppendElement("Hemisphere");
    WriteVector3(e, "rotation", entry.hemisphereRotation);
    WriteVector3(e, "sky_color", entry.skyColor);
    WriteVector3(e, "ground_color", entry.groundColor);
}

void WriteLocalLightKind(qmx::xml::CElement& root, const char* element, const char* name, const LocalLightKindRecord& record)
{
    qmx::xml::CElement kind = root.AppendElement(element);
    kind.SetAttribute("name", name);
    WriteLocalLightEntry(kind, record.entry);
    for (const auto& [presetName, entry] : record.presets) {
        qmx::xml::CElement preset = kind.AppendElement("Preset");
        preset.SetAttribute("name", presetName.c_str());
        WriteLocalLightEntry(preset, entry);
    }
}

}  // namespace

bool LocalLightDataResource::PrintXml(std::vector<char>* text) const
{
    qmx::xml::CDocument document;
    if (!document.IsUsable())
        return false;
    qmx::xml::CDeclaration declaration("1.0", "UTF-8", "yes");
    document.AppendDeclaration(declaration);
    qmx::xml::CElement root = document.AppendElement("LocalLightData");
    root.SetAttribute("version", "0.1");
    for (uint32_t type = 0; type < kCharacterSlotCount; ++type)
        if (const LocalLightKindRecord* record = m_characters[type].record)
            WriteLocalLightKind(root, "Character", Character::GetCharacterTypeName(type, nullptr), *record);
    for (uint32_t type = 0; type < kItemSlotCount; ++type)
        if (const LocalLightKindRecord* record = m_items[type].record)
            WriteLocalLightKind(root, "Item", Item::GetItemKindName(static_cast<int32_t>(type)).name, *record);
    qmx::xml::CPrinter printer("    ", "\n");
    if (!document.Accept(&printer))
        return false;
    text->assign(printer.GetText(), printer.GetText() + printer.GetLength());
    return true;
}

int32_t LocalLightDataResource::WriteXml() const
{
    std::vector<char> text;
    if (!PrintXml(&text))
        return 0;
    return Environment::WriteToDataFolders(path, text.data(), text.size(), kLocalLightSavePriority);
}

}  // namespace Game::Light
