#include "game/environment/wind_area_data.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "character/environment/area_references.h"
#include "game/environment/area_box.h"
#include "game/environment/area_xml.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/file/stream/file_output_stream.h"
#include "qmx/xml/xml_declaration.h"
#include "qmx/xml/xml_document.h"
#include "qmx/xml/xml_element.h"
#include "qmx/xml/xml_printer.h"
#include "system/memory/arenas.h"

namespace Game::WindArea {
namespace {

constexpr const char kWadResourcePrefix[] = "RES:";
constexpr int32_t kWadSavePriority = 2;  // priority of the save's file requests
constexpr float kLegacyLeavesVersion = 0.1f;  // at or below: the old "Leaves" form
constexpr float kLegacyDeformFactor = 13.0f;
constexpr float kLegacyFrequencyFactor = 0.25f;

const char* const kGustNames[kGustValueCount] = {
    "gust_power",         "gust_power_random",   "gust_power_to_max_time", "gust_power_to_interval_time",
    "gust_power_max_time", "gust_interval_power", "gust_interval_time",     "gust_interval_time_random",
};
const char* const kTreeNames[3] = {"tree_deform_rate", "tree_box_offset", "tree_height_offset"};
constexpr int32_t kLeavesDeform = 9;
constexpr int32_t kLeavesFrequency = 10;

void WadFloat(const qmx::xml::CElement& e, const char* name, float* value)
{
    float read = 0.0f;
    if (const char* text = e.GetAttribute(name); text != nullptr && std::sscanf(text, "%f", &read) == 1)
        *value = read;
}

using AreaXml::WriteFixed;
using AreaXml::WriteVector3;

void ReadLeaves(const qmx::xml::CElement& e, float version, WindAreaObject* area)
{
    if (version > kLegacyLeavesVersion) {
        WadFloat(e, "leaves_deform", &area->sway[kLeavesDeform]);
        WadFloat(e, "leaves_frequency", &area->sway[kLeavesFrequency]);
        return;
    }
    float rate = 1.0f, deformMin = 0.0f, deformMax = 0.0f, frequencyMin = 0.0f, frequencyMax = 0.0f;
    WadFloat(e, "leaves_deform_rate", &rate);
    WadFloat(e, "leaves_deform_min", &deformMin);
    WadFloat(e, "leaves_deform_max", &deformMax);
    WadFloat(e, "leaves_frequency_min", &frequencyMin);
    WadFloat(e, "leaves_frequency_max", &frequencyMax);
    // Sums in single precision, products in double.
    const float deformSum = deformMin + deformMax;
    const float frequencySum = frequencyMin + frequencyMax;
    area->sway[kLeavesDeform] = static_cast<float>(static_cast<double>(deformSum) * 0.5 * rate * kLegacyDeformFactor);
    area->sway[kLeavesFrequency] = static_cast<float>(static_cast<double>(frequencySum) * 0.5 * kLegacyFrequencyFactor);
}

}  // namespace

const char* const WindAreaDataResource::kWriteFolders[kWriteFolderCount] = {
    "DX11_data/binary", "PlatformB_data/binary", "PlatformC_data/binary"};

void AssignWindArea(WindAreaObject*& slot, WindAreaObject* area)
{
    if (slot == area)
        return;
    if (area != nullptr)
        area->AddReference();
    WindAreaObject* old = slot;
    slot = area;
    if (old != nullptr)
        old->ReleaseReference();
}

WindAreaObject* WindAreaObject::Create()
{
    // The characters' wind records count their references through the
    // game from the first area on.
    Character::SetWindAreaReferences(&AssignWindArea);
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    void* memory = arena != nullptr ? arena->AllocateAligned(sizeof(WindAreaObject), alignof(WindAreaObject),
                                                             &qmgl::kDefaultTag)
                                    : nullptr;
    return memory != nullptr ? ::new (memory) WindAreaObject() : nullptr;
}

void WindAreaObject::Destroy()
{
    this->~WindAreaObject();
    if (qmgl::IMemoryAllocator* arena = System::get_game_allocator())
        arena->Free(this);
}

WindAreaDataResource::WindAreaDataResource(const char* path, qmgl::IMemoryAllocator* allocator)
    : FileBackedResource(path, allocator)
{
    nulTerminate = true;
}

WindAreaDataResource::~WindAreaDataResource()
{
    for (qmgl::CCollisionObject* box : boxes)
        if (box != nullptr)
            box->ReleaseReference();
    for (WindAreaObject* area : areas)
        area->ReleaseReference();
    FreeImage();
}

void WindAreaDataResource::AddArea(WindAreaObject* area)
{
    if (area == nullptr)
        return;
    area->AddReference();
    area->areaScale = scale;
    areas.push_back(area);
    boxes.push_back(MakeAreaBox(area->rotation, area->scaling, area->translation, area->areaScale, kWindAreaBoxKind,
                                kWindAreaBoxMask, area));
}

void WindAreaDataResource::Parse()
{
    if (!TakeImage())
        return;
    if (image != nullptr) {
        const std::string text(reinterpret_cast<const char*>(image), static_cast<size_t>(size));
        ParseText(text.c_str());
    }
    FreeImage();
}

void WindAreaDataResource::ParseText(const char* text)
{
    qmx::xml::CDocument document;
    if (text == nullptr || !document.Parse(text))
        return;
    const qmx::xml::CElement root = document.FirstChildElement();
    if (!root)
        return;
    WadFloat(root, "version", &version);
    WadFloat(root, "scaling", &scale);

    struct Level {
        qmx::xml::CElement element;
        WindAreaObject* area;
    };
    std::vector<Level> stack;
    stack.push_back({root.FirstChildElement(), nullptr});
    while (!stack.empty()) {
        Level& level = stack.back();
        const qmx::xml::CElement element = level.element;
        if (!element) {
            stack.pop_back();
            continue;
        }
        level.element = element.NextSiblingElement();
        WindAreaObject* enclosing = level.area;
        const char* name = element.GetName();
        if (std::strcmp(name, "Area") == 0) {
            const char* areaName = element.GetAttribute("name");
            if (areaName == nullptr)
                areaName = element.GetAttribute("Name");
            if (areaName == nullptr || stack.size() > static_cast<size_t>(kMaxAreaDepth))
                continue;
            WindAreaObject* area = WindAreaObject::Create();
            if (area == nullptr)
                return;
            area->name = areaName;
            area->rotation = AreaXml::ReadVector(element, "rotation", 0.0f);
            area->scaling = AreaXml::ReadVector(element, "scaling", 0.0f);
            area->translation = AreaXml::ReadVector(element, "translation", 1.0f);
            AddArea(area);
            stack.push_back({element.FirstChildElement(), area});
        } else if (enclosing == nullptr) {
            continue;
        } else if (std::strcmp(name, "Gust") == 0) {
            WadFloat(element, "gust_dir_x", &enclosing->gustDirection.x);
            WadFloat(element, "gust_dir_y", &enclosing->gustDirection.y);
            WadFloat(element, "gust_dir_z", &enclosing->gustDirection.z);
            for (int32_t i = 0; i < kGustValueCount; ++i)
                WadFloat(element, kGustNames[i], &enclosing->gust[i]);
        } else if (std::strcmp(name, "Tree") == 0) {
            for (int32_t i = 0; i < 3; ++i)
                WadFloat(element, kTreeNames[i], &enclosing->sway[i]);
        } else if (std::strcmp(name, "Leaves") == 0) {
            ReadLeaves(element, version, enclosing);
        }
    }
}

bool WindAreaDataResource::PrintXml(std::vector<char>* text) const
{
    qmx::xml::CDocument document;
    if (!document.IsUsable())
        return false;
    qmx::xml::CDeclaration declaration("1.0", "UTF-8", "yes");
    document.AppendDeclaration(declaration);
    qmx::xml::CElement root = document.AppendElement("WindAreaData");
    root.SetAttribute("version", "0.2");
    root.SetAttribute("platform", "PlatformA");
    root.SetAttributeFloat("scaling", static_cast<double>(scale));
    for (const WindAreaObject* area : areas) {
        qmx::xml::CElement e = root.AppendElement("Area");
        e.SetAttribute("Name", area->name.c_str());
        WriteVector3(e, "rotation", area->rotation);
        WriteVector3(e, "scaling", area->scaling);
        WriteVector3(e, "translation", area->translation);
        qmx::xml::CElement gust = e.AppendElement("Gust");
        WriteFixed(gust, "gust_dir_x", area->gustDirection.x);
        WriteFixed(gust, "gust_dir_y", area->gustDirection.y);
        WriteFixed(gust, "gust_dir_z", area->gustDirection.z);
        for (int32_t i = 0; i < kGustValueCount; ++i)
            WriteFixed(gust, kGustNames[i], area->gust[i]);
        qmx::xml::CElement tree = e.AppendElement("Tree");
        for (int32_t i = 0; i < 3; ++i)
            WriteFixed(tree, kTreeNames[i], area->sway[i]);
        qmx::xml::CElement leaves = e.AppendElement("Leaves");
        WriteFixed(leaves, "leaves_deform", area->sway[kLeavesDeform]);
        WriteFixed(leaves, "leaves_frequency", area->sway[kLeavesFrequency]);
    }
    qmx::xml::CPrinter printer("    ", "\n");
    if (!document.Accept(&printer))
        return false;
    text->assign(printer.GetText(), printer.GetText() + printer.GetLength());
    return true;
}

std::vector<std::string> WindAreaDataResource::GetWritePaths() const
{
    std::vector<std::string> paths;
    // Only content paths, and never above the folders.
    if (std::strncmp(path, kWadResourcePrefix, sizeof(kWadResourcePrefix) - 1) != 0 ||
        std::strstr(path, "..") != nullptr)
        return paths;
    const char* rest = path + sizeof(kWadResourcePrefix) - 1;
    for (const char* folder : kWriteFolders)
        paths.push_back(std::string(folder) + (rest[0] == '/' ? "" : "/") + rest);
    return paths;
}

int32_t WindAreaDataResource::WriteXml() const
{
    const std::vector<std::string> paths = GetWritePaths();
    std::vector<char> text;
    if (paths.empty() || !PrintXml(&text))
        return 0;
    int32_t written = 0;
    for (const std::string& target : paths) {
        qmgl::CFileOutputStream stream;
        if (!stream.Open(target.c_str(), 0, kWadSavePriority, nullptr))
            continue;
        if (stream.Write(text.data(), 0, text.size()) == text.size())
            ++written;
        stream.Close();
    }
    return written;
}

}  // namespace Game::WindArea
