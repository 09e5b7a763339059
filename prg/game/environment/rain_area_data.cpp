// The rain area file reader and the area objects (rain_area_data.h).
#include "game/environment/rain_area_data.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "game/environment/area_box.h"
#include "game/environment/area_xml.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmx/xml/xml_document.h"
#include "qmx/xml/xml_element.h"
#include "system/memory/arenas.h"

namespace Game::RainArea {
namespace {

constexpr float kRainDegreesToRadians = 0.017453292f;
// Areas nested deeper than this are not visited.
constexpr size_t kMaxRainAreaDepth = 16;

// Where a parameter attribute lands in the 14 vectors.
struct RainSlot {
    const char* name;
    uint8_t vector;
    uint8_t component;
    bool count;  // read with "%u", stored bit for bit
};
const RainSlot kRainSlots[] = {
    {"rain_ambient_color_r", 0, 0, false}, {"rain_ambient_color_g", 0, 1, false},
    {"rain_ambient_color_b", 0, 2, false}, {"rain_diffuse_color_r", 1, 0, false},
    {"rain_diffuse_color_g", 1, 1, false}, {"rain_diffuse_color_b", 1, 2, false},
    {"rain_dir_x", 2, 0, false},           {"rain_dir_y", 2, 1, false},
    {"rain_dir_z", 2, 2, false},           {"rain_alpha_min", 3, 0, false},
    {"rain_alpha_max", 3, 1, false},       {"rain_range", 3, 2, false},
    {"rain_wind", 3, 3, false},            {"rain_random", 4, 0, false},
    {"rain_length_min", 4, 3, false},      {"rain_length_max", 5, 0, false},
    {"rain_speed_min", 5, 1, false},       {"rain_speed_max", 5, 2, false},
    {"rain_count", 5, 3, true},            {"rain_width", 6, 0, false},
};
const RainSlot kSplashSlots[] = {
    {"splash_ambient_color_r", 7, 0, false}, {"splash_ambient_color_g", 7, 1, false},
    {"splash_ambient_color_b", 7, 2, false}, {"splash_diffuse_color_r", 8, 0, false},
    {"splash_diffuse_color_g", 8, 1, false}, {"splash_diffuse_color_b", 8, 2, false},
    {"splash_near", 9, 0, false},            {"splash_far", 9, 1, false},
    {"splash_alpha_min", 10, 0, false},      {"splash_alpha_max", 10, 1, false},
    {"splash_size_min", 10, 2, false},       {"splash_size_max", 10, 3, false},
    {"splash_life", 11, 0, false},           {"splash_density", 11, 1, false},
    {"splash_count", 11, 2, true},
};
const RainSlot kRippleSlots[] = {
    {"ripple_life", 11, 3, false},          {"ripple_size_min", 12, 0, false},
    {"ripple_size_max", 12, 1, false},      {"ripple_alpha", 12, 2, false},
    {"ripple_fadeout_frame", 12, 3, false}, {"ripple_fadeout_scale", 13, 0, false},
};

template <size_t N>
void ReadSlots(const qmx::xml::CElement& e, const RainSlot (&slots)[N], Environment::RainParameters& params)
{
    for (const RainSlot& slot : slots) {
        const char* text = e.GetAttribute(slot.name);
        if (text == nullptr)
            continue;
        float* target = &params[slot.vector][slot.component];
        if (slot.count) {
            unsigned value = 0;
            if (std::sscanf(text, "%u", &value) == 1) {
                const uint32_t word = value;
                std::memcpy(target, &word, sizeof word);
            }
        } else {
            float value = 0.0f;
            if (std::sscanf(text, "%f", &value) == 1)
                *target = value;
        }
    }
}

void RadFloat(const qmx::xml::CElement& e, const char* name, float* value)
{
    float read = 0.0f;
    if (const char* text = e.GetAttribute(name); text != nullptr && std::sscanf(text, "%f", &read) == 1)
        *value = read;
}

void* AllocateInGameArena(size_t size, size_t alignment)
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    return arena != nullptr ? arena->AllocateAligned(size, alignment, &qmgl::kDefaultTag) : nullptr;
}

void FreeToGameArena(void* memory)
{
    if (qmgl::IMemoryAllocator* arena = System::get_game_allocator())
        arena->Free(memory);
}

template <class T>
void ReadBox(const qmx::xml::CElement& e, T* area, float scale)
{
    if (const char* name = AreaXml::ReadName(e))
        area->name = name;
    area->rotation = AreaXml::ReadVector(e, "rotation", 0.0f);
    area->scaling = AreaXml::ReadVector(e, "scaling", 0.0f);
    area->translation = AreaXml::ReadVector(e, "translation", 1.0f);
    area->areaScale = scale;
}

}  // namespace

RainAreaObject* RainAreaObject::Create()
{
    void* memory = AllocateInGameArena(sizeof(RainAreaObject), alignof(RainAreaObject));
    return memory != nullptr ? ::new (memory) RainAreaObject() : nullptr;
}

void RainAreaObject::Destroy()
{
    this->~RainAreaObject();
    FreeToGameArena(this);
}

RainExclusiveAreaObject* RainExclusiveAreaObject::Create()
{
    void* memory = AllocateInGameArena(sizeof(RainExclusiveAreaObject), alignof(RainExclusiveAreaObject));
    return memory != nullptr ? ::new (memory) RainExclusiveAreaObject() : nullptr;
}

void RainExclusiveAreaObject::Destroy()
{
    this->~RainExclusiveAreaObject();
    FreeToGameArena(this);
}

void RainExclusiveAreaObject::BuildRecord()
{
    MakeExclusiveRecord(rotation, scaling, translation, areaScale, record);
}

void MakeExclusiveRecord(const Math::Vector4& rotation, const Math::Vector4& scaling,
                         const Math::Vector4& translation, float s, float record[kExclusiveRecordFloats])
{
    Math::Quaternion q;
    Math::QuaternionFromEuler(&q, Math::Vector4{rotation.x * kRainDegreesToRadians, rotation.y * kRainDegreesToRadians,
                                                rotation.z * kRainDegreesToRadians, 0.0f});
    // Row vectors: the matrix's rows are the box axes in world space.
    Math::Matrix44 axes;
    Math::MatrixFromQuaternion(&axes, q);
    const float t[3] = {translation.x * s, translation.y * s, translation.z * s};
    for (int i = 0; i < 3; ++i) {
        const Math::Vector4& a = axes.r[i];
        record[4 * i + 0] = a.x;
        record[4 * i + 1] = a.y;
        record[4 * i + 2] = a.z;
        record[4 * i + 3] = -(a.x * t[0] + a.y * t[1] + a.z * t[2]);
    }
    record[12] = scaling.x * 0.5f * s;
    record[13] = scaling.y * 0.5f * s;
    record[14] = scaling.z * 0.5f * s;
    record[15] = scaling.w * 0.5f * s;
}

RainAreaDataResource::RainAreaDataResource(const char* path, qmgl::IMemoryAllocator* allocator)
    : FileBackedResource(path, allocator)
{
    nulTerminate = true;
}

RainAreaDataResource::~RainAreaDataResource()
{
    for (qmgl::CCollisionObject* box : boxes)
        if (box != nullptr)
            box->ReleaseReference();
    for (RainExclusiveAreaObject* area : exclusiveAreas)
        area->ReleaseReference();
    for (RainAreaObject* area : areas)
        area->ReleaseReference();
    FreeImage();
}

void RainAreaDataResource::Parse()
{
    if (!TakeImage())
        return;
    if (image != nullptr) {
        const std::string text(reinterpret_cast<const char*>(image), static_cast<size_t>(size));
        ParseText(text.c_str());
    }
    FreeImage();
}

void RainAreaDataResource::ParseText(const char* text)
{
    qmx::xml::CDocument document;
    if (text == nullptr || !document.Parse(text))
        return;
    const qmx::xml::CElement root = document.FirstChildElement();
    if (!root)
        return;
    RadFloat(root, "version", &version);
    RadFloat(root, "scaling", &scale);

    // An area's children are visited before its following siblings; the
    // parameter elements fill the area read last, wherever they stand.
    RainAreaObject* current = nullptr;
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
        if (std::strcmp(name, "Area") == 0) {
            RainAreaObject* area = RainAreaObject::Create();
            if (area == nullptr)
                return;
            area->AddReference();
            ReadBox(element, area, scale);
            areas.push_back(area);
            boxes.push_back(MakeAreaBox(area->rotation, area->scaling, area->translation, scale, kRainAreaBoxKind,
                                        kRainAreaBoxMask, area));
            current = area;
            if (stack.size() < kMaxRainAreaDepth)
                stack.push_back(element.FirstChildElement());
        } else if (std::strcmp(name, "ExclusiveArea") == 0) {
            RainExclusiveAreaObject* area = RainExclusiveAreaObject::Create();
            if (area == nullptr)
                return;
            area->AddReference();
            ReadBox(element, area, scale);
            area->BuildRecord();
            exclusiveAreas.push_back(area);
            boxes.push_back(MakeAreaBox(area->rotation, area->scaling, area->translation, scale,
                                        kRainExclusiveBoxKind, kRainAreaBoxMask, area));
        } else if (current == nullptr) {
            continue;
        } else if (std::strcmp(name, "Rain") == 0) {
            ReadSlots(element, kRainSlots, current->params);
        } else if (std::strcmp(name, "Splash") == 0) {
            ReadSlots(element, kSplashSlots, current->params);
        } else if (std::strcmp(name, "Ripple") == 0) {
            ReadSlots(element, kRippleSlots, current->params);
        }
    }
}

}  // namespace Game::RainArea
