#include "system/stage_area_data.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmx/xml/xml_document.h"
#include "qmx/xml/xml_element.h"

namespace Game {
namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
// An area whose name holds this has priority 1.
constexpr const char* kNextZoneMarker = "NEXT_ZONE";

float ReadReal(const qmx::xml::CElement& element, const char* name, float fallback)
{
    const char* text = element.GetAttribute(name);
    float value = fallback;
    if (text == nullptr || std::sscanf(text, "%f", &value) != 1)
        return fallback;
    return value;
}

// Four reals; missing or unreadable ones stay as given.
Math::Vector4 ReadVector(const qmx::xml::CElement& element, const char* name, float w)
{
    Math::Vector4 v;
    const char* text = element.GetAttribute(name);
    if (text != nullptr)
        std::sscanf(text, "%f %f %f", &v.x, &v.y, &v.z);
    v.w = w;
    return v;
}

int32_t ReadInteger(const qmx::xml::CElement& element, const char* name)
{
    const char* text = element.GetAttribute(name);
    int value = 0;
    if (text == nullptr || std::sscanf(text, "%d", &value) != 1)
        return 0;
    return value;
}

uint32_t ReadHex(const qmx::xml::CElement& element, const char* name)
{
    const char* text = element.GetAttribute(name);
    unsigned int value = 0;
    if (text == nullptr || std::sscanf(text, "%x", &value) != 1)
        return 0;
    return value;
}

// The area's box: category 0 in both words, user pointer the area, centred
// on the scaled translation, turned by the Euler angles, half the scaled size.
qmgl::CCollisionObject* MakeBox(StageArea* area, float scale)
{
    qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::GetInstance();
    if (system == nullptr)
        return nullptr;
    qmgl::CCollisionBox shape;
    shape.axes[0] = Math::Vector4{1, 0, 0, 0};
    shape.axes[1] = Math::Vector4{0, 1, 0, 0};
    shape.axes[2] = Math::Vector4{0, 0, 1, 0};
    qmgl::CCollisionObject* box = system->CreateBox(shape);
    if (box == nullptr)
        return nullptr;
    box->categoryBits = 1;
    box->ignoreMask = 1;
    box->userData = area;
    const Math::Vector4& t = area->translation;
    box->SetPosition(Math::Vector4{t.x * scale, t.y * scale, t.z * scale, 1.0f});
    Math::Quaternion q;
    Math::QuaternionFromEuler(&q, Math::Vector4{area->rotation.x * kDegreesToRadians,
                                                area->rotation.y * kDegreesToRadians,
                                                area->rotation.z * kDegreesToRadians, 0.0f});
    box->SetRotation(q);
    const Math::Vector4& s = area->size;
    box->SetExtents(Math::Vector4{s.x * 0.5f * scale, s.y * 0.5f * scale, s.z * 0.5f * scale, 0.0f});
    return box;
}

}  // namespace

StageArea* StageArea::Create()
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    void* memory = arena != nullptr ? arena->Allocate(sizeof(StageArea), &qmgl::kDefaultTag) : nullptr;
    return memory != nullptr ? ::new (memory) StageArea() : nullptr;
}

void StageArea::Destroy(StageArea* area)
{
    if (area == nullptr)
        return;
    area->~StageArea();
    if (qmgl::IMemoryAllocator* arena = System::get_game_allocator())
        arena->Free(area);
}

bool StageArea::Lists(uint32_t stageId) const
{
    for (const StageAreaLoad& load : backgroundLoads)
        if (load.stageId == stageId)
            return true;
    for (const StageAreaLoad& load : stageLoads)
        if (load.stageId == stageId)
            return true;
    return false;
}

void StageArea::AddLoad(const StageAreaLoad& load)
{
    (load.isBackground != 0 ? backgroundLoads : stageLoads).push_back(load);
}

StageAreaDataResource::StageAreaDataResource(const char* path, qmgl::IMemoryAllocator* allocator)
    : FileBackedResource(path, allocator)
{
    nulTerminate = true;
}

StageAreaDataResource::~StageAreaDataResource()
{
    for (StageArea* area : areas)
        StageArea::Destroy(area);
    for (qmgl::CCollisionObject* box : boxes)
        if (box != nullptr)
            box->ReleaseReference();
    FreeImage();
}

void StageAreaDataResource::AddArea(StageArea* area)
{
    qmgl::CCollisionObject* box = MakeBox(area, scale);
    areas.push_back(area);
    boxes.push_back(box);
}

void StageAreaDataResource::Parse()
{
    if (!TakeImage())
        return;
    if (image != nullptr) {
        // The parser reads only the bytes that arrived, terminated or not.
        const std::string text(reinterpret_cast<const char*>(image), static_cast<size_t>(size));
        ParseText(text.c_str());
    }
    FreeImage();
}

void StageAreaDataResource::ParseText(const char* text)
{
    qmx::xml::CDocument document;
    if (!document.Parse(text))
        return;
    const qmx::xml::CElement root = document.FirstChildElement();
    if (!root)
        return;
    ReadReal(root, "version", 0.0f);
    scale = ReadReal(root, "scaling", 1.0f);

    // Depth-first over an explicit stack, so that the walk's depth is ours.
    struct Level {
        qmx::xml::CElement element;
        StageArea* parent;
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
        StageArea* parent = level.parent;
        const char* name = element.GetName();
        if (std::strcmp(name, "Area") == 0) {
            if (stack.size() > static_cast<size_t>(kMaxAreaDepth))
                continue;  // too deep: skipped with its content
            StageArea* area = StageArea::Create();
            if (area == nullptr)
                return;
            area->rotation = ReadVector(element, "rotation", 0.0f);
            area->size = ReadVector(element, "scaling", 0.0f);
            area->translation = ReadVector(element, "translation", 1.0f);
            const char* areaName = element.GetAttribute("name");
            if (areaName == nullptr)
                areaName = element.GetAttribute("Name");
            if (areaName != nullptr)
                area->name = areaName;
            area->nextZone = area->name.find(kNextZoneMarker) != StageArea::Name::npos ? 1 : 0;
            area->scale = scale;
            AddArea(area);
            stack.push_back({element.FirstChildElement(), area});
        } else if (std::strcmp(name, "Load") == 0 && parent != nullptr) {
            StageAreaLoad load;
            load.stageId = ReadHex(element, "stage");
            load.isView = ReadInteger(element, "is_view") != 0 ? 1 : 0;
            load.isBackground = ReadInteger(element, "is_bg") != 0 ? 1 : 0;
            ReadInteger(element, "collision_active");
            load.valid = 1;
            parent->AddLoad(load);
        }
    }
}

}  // namespace Game
