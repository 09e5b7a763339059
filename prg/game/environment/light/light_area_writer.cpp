// Writing ".lad" text back: the reader's format, booleans as "-1" and "0",
// vectors as three "%f" numbers, the group values through the XML layer's
// float setter ("%g"), and the blend colour always in "srgb".
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/environment/area_xml.h"
#include "game/environment/light/light_area_data.h"
#include "game/environment/light/light_area_object.h"
#include "qmgl/core/file/stream/file_output_stream.h"
#include "qmx/xml/xml_declaration.h"
#include "qmx/xml/xml_document.h"
#include "qmx/xml/xml_element.h"
#include "qmx/xml/xml_printer.h"

namespace Game::LightArea {
namespace {

constexpr const char kLadResourcePrefix[] = "RES:";
constexpr int32_t kLadSavePriority = 2;  // priority of the save's file request

using AreaXml::WriteFixed;
using AreaXml::WriteVector3;

void SetBool(qmx::xml::CElement& e, const char* name, uint8_t value) { e.SetAttribute(name, value != 0 ? "-1" : "0"); }

void SetG(qmx::xml::CElement& e, const char* name, float value)
{
    e.SetAttributeFloat(name, static_cast<double>(value));
}

void WriteLight(qmx::xml::CElement& parent, const AreaLightBase& light, int32_t type, const AreaParallelLight* parallel,
                const AreaPointLight* point)
{
    qmx::xml::CElement e = parent.AppendElement("Light");
    e.SetAttribute("Name", light.name.c_str());
    e.SetAttribute("Type", type);
    WriteVector3(e, "rotation", light.rotation);
    WriteVector3(e, "scaling", light.scaling);
    WriteVector3(e, "translation", light.translation);
    if (light.shadowEnabled != 0) {
        qmx::xml::CElement shadow = e.AppendElement("Shadow");
        WriteFixed(shadow, "alpha_threshold", light.alphaThreshold);
        WriteFixed(shadow, "bias", light.bias);
        WriteFixed(shadow, "slope_bias", light.slopeBias);
        WriteFixed(shadow, "start", light.shadowStart);
        shadow.SetAttribute("bound_by_texels", static_cast<int32_t>(light.boundByTexels));
        if (parallel != nullptr && parallel->limitedCaster != 0) {
            shadow.SetAttribute("limited_caster", "-1");
            WriteFixed(shadow, "caster_center_x", parallel->casterCenter.x);
            WriteFixed(shadow, "caster_center_y", parallel->casterCenter.y);
            WriteFixed(shadow, "caster_center_z", parallel->casterCenter.z);
            WriteFixed(shadow, "caster_extents_x", parallel->casterExtents.x);
            WriteFixed(shadow, "caster_extents_y", parallel->casterExtents.y);
            WriteFixed(shadow, "caster_extents_z", parallel->casterExtents.z);
        }
    }
    if (light.animation.enabled != 0) {
        qmx::xml::CElement animation = e.AppendElement("Animation");
        WriteFixed(animation, "speed_min", light.animation.speedMin);
        WriteFixed(animation, "speed_max", light.animation.speedMax);
        WriteFixed(animation, "power_min", light.animation.powerMin);
        WriteFixed(animation, "power_max", light.animation.powerMax);
        WriteFixed(animation, "power_offset", light.animation.powerOffset);
    }
    qmx::xml::CElement soft = e.AppendElement("SoftLight");
    char text[200];
    std::snprintf(text, sizeof text, "%f %f %f %f", static_cast<double>(light.color.x),
                  static_cast<double>(light.color.y), static_cast<double>(light.color.z),
                  static_cast<double>(light.color.w));
    soft.SetAttribute("color", text);
    if (point != nullptr) {
        SetG(soft, "start", point->rangeStart);
        SetG(soft, "stop", point->rangeStop);
    }
}

void WriteArea(qmx::xml::CElement& root, const LightAreaObject& area)
{
    qmx::xml::CElement e = root.AppendElement("Area");
    e.SetAttribute("Name", area.name.c_str());
    SetBool(e, "enable", area.initiallyEnabled);
    WriteVector3(e, "rotation", area.rotation);
    WriteVector3(e, "scaling", area.scaling);
    WriteVector3(e, "translation", area.translation);
    WriteFixed(e, "area_ambient_color_r", area.ambient.x);
    WriteFixed(e, "area_ambient_color_g", area.ambient.y);
    WriteFixed(e, "area_ambient_color_b", area.ambient.z);

    const LightAreaFog& f = area.fog;
    qmx::xml::CElement fog = e.AppendElement("Fog");
    fog.SetAttribute("use_fog", static_cast<int32_t>(f.useFog));
    SetG(fog, "distance_fog_color_r", f.distanceColor.x);
    SetG(fog, "distance_fog_color_g", f.distanceColor.y);
    SetG(fog, "distance_fog_color_b", f.distanceColor.z);
    SetG(fog, "distance_fog_start", f.distanceStart);
    SetG(fog, "distance_fog_end", f.distanceEnd);
    SetG(fog, "height_fog_color_r", f.heightColor.x);
    SetG(fog, "height_fog_color_g", f.heightColor.y);
    SetG(fog, "height_fog_color_b", f.heightColor.z);
    SetG(fog, "height_fog_density", f.heightDensity);
    SetG(fog, "height_fog_start", f.heightStart);
    SetG(fog, "height_fog_end", f.heightEnd);

    const LightAreaColorCorrection& c = area.colorCorrection;
    qmx::xml::CElement cc = e.AppendElement("ColorCorrection");
    SetG(cc, "cc_saturation", c.saturation);
    SetG(cc, "cc_brightness", c.brightness);
    SetG(cc, "cc_contrast", c.contrast);
    SetG(cc, "cc_contrast_median", c.contrastMedian);
    SetG(cc, "cc_blend_color_r", c.blendColor.x);
    SetG(cc, "cc_blend_color_g", c.blendColor.y);
    SetG(cc, "cc_blend_color_b", c.blendColor.z);
    SetG(cc, "cc_blend_color_a", c.blendColor.w);
    cc.SetAttribute("cc_blend_type", c.blendType);
    cc.SetAttribute("cc_color_space", "srgb");

    const LightAreaHdr& h = area.hdr;
    qmx::xml::CElement hdr = e.AppendElement("HDR");
    SetG(hdr, "hdr_exposure_key", h.exposureKey);
    SetG(hdr, "hdr_exposure_min", h.exposureMin);
    SetG(hdr, "hdr_exposure_max", h.exposureMax);
    SetG(hdr, "hdr_adapt_base_rate", h.adaptBaseRate);
    SetG(hdr, "hdr_threshold", h.threshold);
    SetG(hdr, "hdr_bloom_weight", h.bloomWeight);
    SetG(hdr, "hdr_bloom_scale", h.bloomScale);

    for (const AreaParallelLight& light : area.parallelLights)
        WriteLight(e, light, 1, &light, nullptr);
    for (const AreaPointLight& light : area.pointLights)
        WriteLight(e, light, 0, nullptr, &light);
}

}  // namespace

bool LightAreaDataResource::PrintXml(std::vector<char>* text) const
{
    qmx::xml::CDocument document;
    if (!document.IsUsable())
        return false;
    qmx::xml::CDeclaration declaration("1.0", "UTF-8", "yes");
    document.AppendDeclaration(declaration);
    qmx::xml::CElement root = document.AppendElement("LightAreaData");
    root.SetAttribute("version", "3.2");
    root.SetAttribute("platform", "PlatformA");
    root.SetAttributeFloat("scaling", static_cast<double>(scale));
    for (const LightAreaObject* area : areas)
        WriteArea(root, *area);
    qmx::xml::CPrinter printer("    ", "\n");
    if (!document.Accept(&printer))
        return false;
    text->assign(printer.GetText(), printer.GetText() + printer.GetLength());
    return true;
}

bool LightAreaDataResource::WriteXml() const
{
    // Only content paths are written, and never outside the content folder.
    if (std::strncmp(path, kLadResourcePrefix, sizeof(kLadResourcePrefix) - 1) != 0 ||
        std::strstr(path, "..") != nullptr)
        return false;
    std::vector<char> text;
    if (!PrintXml(&text))
        return false;
    qmgl::CFileOutputStream stream;
    if (!stream.Open(path, 0, kLadSavePriority, nullptr))
        return false;
    const bool written = stream.Write(text.data(), 0, text.size()) == text.size();
    stream.Close();
    return written;
}

}  // namespace Game::LightArea
