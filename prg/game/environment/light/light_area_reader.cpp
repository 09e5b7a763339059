// Reading ".lad" text: the root "LightAreaData" holds "Area" elements, each
// with "Light", "Fog", "ColorCorrection", "HDR" and nested "Area" children.
// Numbers scan with the C library; a value that does not scan keeps its
// default, and booleans are integers (non-zero: true).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/environment/area_xml.h"
#include "game/environment/light/light_area_data.h"
#include "game/environment/light/light_area_object.h"
#include "qmx/xml/xml_document.h"
#include "qmx/xml/xml_element.h"

namespace Game::LightArea {
namespace {

using AreaXml::ReadFloat;
using AreaXml::ReadInt;
using AreaXml::ReadName;
using AreaXml::ReadVector;

constexpr float kToSrgbPower = 0.45454544f;  // 1 / 2.2
constexpr const char kSrgbSpace[] = "srgb";

uint8_t LadBool(const qmx::xml::CElement& e, const char* name, bool fallback)
{
    return ReadInt(e, name, fallback ? 1 : 0) != 0 ? 1 : 0;
}

Math::Vector4 LadColor(const qmx::xml::CElement& e, const char* prefix, float w)
{
    const std::string p(prefix);
    return Math::Vector4{ReadFloat(e, (p + "r").c_str(), 0.0f), ReadFloat(e, (p + "g").c_str(), 0.0f),
                         ReadFloat(e, (p + "b").c_str(), 0.0f), w};
}

LightAreaFog ReadFog(const qmx::xml::CElement& e)
{
    LightAreaFog fog;
    fog.useFog = LadBool(e, "use_fog", false);
    fog.distanceColor = LadColor(e, "distance_fog_color_", 0.0f);
    fog.distanceStart = ReadFloat(e, "distance_fog_start", 0.0f);
    fog.distanceEnd = ReadFloat(e, "distance_fog_end", 0.0f);
    fog.heightColor = LadColor(e, "height_fog_color_", 0.0f);
    fog.heightDensity = ReadFloat(e, "height_fog_density", 0.0f);
    fog.heightStart = ReadFloat(e, "height_fog_start", 0.0f);
    fog.heightEnd = ReadFloat(e, "height_fog_end", 0.0f);
    return fog;
}

LightAreaColorCorrection ReadColorCorrection(const qmx::xml::CElement& e)
{
    LightAreaColorCorrection cc;
    cc.saturation = ReadFloat(e, "cc_saturation", 0.0f);
    cc.brightness = ReadFloat(e, "cc_brightness", 0.0f);
    cc.contrast = ReadFloat(e, "cc_contrast", 0.0f);
    cc.contrastMedian = ReadFloat(e, "cc_contrast_median", 0.0f);
    cc.blendColor = Math::Vector4{ReadFloat(e, "cc_blend_color_r", 0.0f), ReadFloat(e, "cc_blend_color_g", 0.0f),
                                  ReadFloat(e, "cc_blend_color_b", 0.0f), ReadFloat(e, "cc_blend_color_a", 0.0f)};
    cc.blendType = ReadInt(e, "cc_blend_type", 0);
    const char* space = e.GetAttribute("cc_color_space");
    if (space != nullptr && std::strcmp(space, kSrgbSpace) != 0) {
        float* c[4] = {&cc.blendColor.x, &cc.blendColor.y, &cc.blendColor.z, &cc.blendColor.w};
        for (float* component : c)
            *component = std::pow(*component, kToSrgbPower);
    }
    return cc;
}

LightAreaHdr ReadHdr(const qmx::xml::CElement& e)
{
    LightAreaHdr hdr;
    hdr.exposureKey = ReadFloat(e, "hdr_exposure_key", 0.0f);
    hdr.exposureMin = ReadFloat(e, "hdr_exposure_min", 0.0f);
    hdr.exposureMax = ReadFloat(e, "hdr_exposure_max", 0.0f);
    hdr.adaptBaseRate = ReadFloat(e, "hdr_adapt_base_rate", 0.0f);
    hdr.threshold = ReadFloat(e, "hdr_threshold", 0.0f);
    hdr.bloomWeight = ReadFloat(e, "hdr_bloom_weight", 0.0f);
    hdr.bloomScale = ReadFloat(e, "hdr_bloom_scale", 0.0f);
    return hdr;
}

void ReadShadow(const qmx::xml::CElement& e, AreaLightBase* light)
{
    light->shadowEnabled = 1;
    light->alphaThreshold = ReadFloat(e, "alpha_threshold", 0.0f);
    light->bias = ReadFloat(e, "bias", 0.0f);
    light->slopeBias = ReadFloat(e, "slope_bias", 0.0f);
    light->shadowStart = ReadFloat(e, "start", 0.0f);
}

// What both light kinds read; false when the light has no name.
bool ReadLightBase(const qmx::xml::CElement& e, AreaLightBase* light)
{
    const char* name = ReadName(e);
    if (name == nullptr)
        return false;
    light->name = name;
    light->rotation = ReadVector(e, "rotation", 0.0f);
    light->scaling = ReadVector(e, "scaling", 0.0f);
    light->translation = ReadVector(e, "translation", 1.0f);
    if (LadBool(e, "enable_shadow", false) != 0)
        ReadShadow(e, light);
    if (qmx::xml::CElement shadow = e.FirstChildElement("Shadow")) {
        ReadShadow(shadow, light);
        light->boundByTexels = LadBool(shadow, "bound_by_texels", false);
    }
    if (qmx::xml::CElement animation = e.FirstChildElement("Animation")) {
        light->animation.enabled = 1;
        light->animation.speedMin = ReadFloat(animation, "speed_min", 0.0f);
        light->animation.speedMax = ReadFloat(animation, "speed_max", 0.0f);
        light->animation.powerMin = ReadFloat(animation, "power_min", 0.0f);
        light->animation.powerMax = ReadFloat(animation, "power_max", 0.0f);
        light->animation.powerOffset = ReadFloat(animation, "power_offset", 0.0f);
    }
    if (qmx::xml::CElement soft = e.FirstChildElement("SoftLight")) {
        float c[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        if (const char* text = soft.GetAttribute("color"))
            std::sscanf(text, "%f %f %f %f", &c[0], &c[1], &c[2], &c[3]);
        light->color = Math::Vector4{c[0], c[1], c[2], c[3]};
    }
    return true;
}

void ReadCasterLight(const qmx::xml::CElement& e, LightAreaObject* area)
{
    AreaParallelLight light;
    if (!ReadLightBase(e, &light))
        return;
    if (qmx::xml::CElement shadow = e.FirstChildElement("Shadow")) {
        light.limitedCaster = LadBool(shadow, "limited_caster", false);
        if (light.limitedCaster != 0) {
            light.casterCenter = Math::Vector4{ReadFloat(shadow, "caster_center_x", 0.0f),
                                               ReadFloat(shadow, "caster_center_y", 0.0f),
                                               ReadFloat(shadow, "caster_center_z", 0.0f), 1.0f};
            light.casterExtents = Math::Vector4{ReadFloat(shadow, "caster_extents_x", 0.0f),
                                                ReadFloat(shadow, "caster_extents_y", 0.0f),
                                                ReadFloat(shadow, "caster_extents_z", 0.0f), 0.0f};
        }
    }
    const Math::Vector4& c = light.color;
    light.hasColor = (c.x != 0.0f || c.y != 0.0f || c.z != 0.0f || c.w != 0.0f) ? 1 : 0;
    area->parallelLights.push_back(std::move(light));
}

void ReadRangeLight(const qmx::xml::CElement& e, LightAreaObject* area)
{
    AreaPointLight light;
    if (!ReadLightBase(e, &light))
        return;
    if (qmx::xml::CElement soft = e.FirstChildElement("SoftLight")) {
        light.rangeStart = ReadFloat(soft, "start", 0.0f);
        light.rangeStop = ReadFloat(soft, "stop", 0.0f);
    }
    light.enabled = 1;
    area->pointLights.push_back(std::move(light));
}

}  // namespace

void LightAreaDataResource::Parse()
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

void LightAreaDataResource::ParseText(const char* text)
{
    qmx::xml::CDocument document;
    if (text == nullptr || !document.Parse(text))
        return;
    // A failed parse or a foreign root loads nothing.
    const qmx::xml::CElement root = document.FirstChildElement();
    if (!root || std::strcmp(root.GetName(), "LightAreaData") != 0)
        return;
    ReadFloat(root, "version", 0.0f);
    scale = ReadFloat(root, "scaling", 1.0f);

    // Depth-first over an explicit stack, so that the walk's depth is ours.
    struct Level {
        qmx::xml::CElement element;
        LightAreaObject* area;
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
        LightAreaObject* enclosing = level.area;
        const char* name = element.GetName();
        if (std::strcmp(name, "Area") == 0) {
            const char* areaName = ReadName(element);
            // Nameless areas, and areas nested too deep, are skipped with their content.
            if (areaName == nullptr || stack.size() > static_cast<size_t>(kMaxAreaDepth))
                continue;
            LightAreaObject* area = LightAreaObject::Create();
            if (area == nullptr)
                return;
            area->name = areaName;
            area->initiallyEnabled = LadBool(element, "enable", true);
            area->enabled = area->initiallyEnabled;
            area->rotation = ReadVector(element, "rotation", 0.0f);
            area->scaling = ReadVector(element, "scaling", 0.0f);
            area->translation = ReadVector(element, "translation", 1.0f);
            area->ambient = LadColor(element, "area_ambient_color_", 1.0f);
            AddArea(area);
            stack.push_back({element.FirstChildElement(), area});
        } else if (enclosing == nullptr) {
            continue;  // lights and groups belong inside an area
        } else if (std::strcmp(name, "Light") == 0) {
            int32_t type = ReadInt(element, "Light_Type", -1);
            if (type == -1)
                type = ReadInt(element, "Type", -1);
            if (type == 1)
                ReadCasterLight(element, enclosing);
            else if (type == 0)
                ReadRangeLight(element, enclosing);
        } else if (std::strcmp(name, "Fog") == 0) {
            enclosing->fog = ReadFog(element);
        } else if (std::strcmp(name, "ColorCorrection") == 0) {
            enclosing->colorCorrection = ReadColorCorrection(element);
        } else if (std::strcmp(name, "HDR") == 0) {
            enclosing->hdr = ReadHdr(element);
        }
    }
}

}  // namespace Game::LightArea
