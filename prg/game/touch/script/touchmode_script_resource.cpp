#include "game/touch/script/touchmode_script_resource.h"

#include <cstring>
#include <new>
#include <string_view>

#include "character/script/animation_script_resource.h"
#include "character/script/script_xml_text.h"
#include "game/touch/script/touchmode_script_camera.h"
#include "game/touch/script/touchmode_script_characters.h"
#include "game/touch/script/touchmode_script_signals.h"
#include "qmx/xml/xml_document.h"
#include "qmx/xml/xml_element.h"

namespace Game::Touchmode {
namespace {

using TouchOperationFactory = ScriptOperateBase* (*)(void* memory, const qmx::xml::CElement& element);

template <class T>
ScriptOperateBase* MakeTouchOperation(void* memory, const qmx::xml::CElement& element)
{
    return new (memory) T(element);
}

struct TouchOperationEntry {
    const char* name;
    TouchOperationFactory make;
    size_t size;
};

template <class T>
constexpr TouchOperationEntry TouchEntry(const char* name)
{
    return {name, &MakeTouchOperation<T>, sizeof(T)};
}

using TouchSR = ScriptResource;
constexpr const char kTouchmodeInfoName[] = "TouchmodeInfo";
// The operation elements; names compare byte for byte.
const TouchOperationEntry kTouchOperations[] = {
    TouchEntry<TouchSR::ScriptCameraDefaultOperate>("CameraDefault"),
    TouchEntry<TouchSR::ScriptCameraFixedOperate>("CameraFixed"),
    TouchEntry<TouchSR::ScriptCameraMotionOperate>("CameraMotion"),
    TouchEntry<TouchSR::ScriptCameraMoveEyeOperate>("CameraMoveEye"),
    TouchEntry<TouchSR::ScriptCameraMoveAtOperate>("CameraMoveAt"),
    TouchEntry<TouchSR::ScriptCameraMoveFovOperate>("CameraMoveFov"),
    TouchEntry<TouchSR::ScriptCameraMoveZrotOperate>("CameraMoveZrot"),
    TouchEntry<TouchSR::ScriptDamageSetOperate>("DamageSet"),
    TouchEntry<TouchSR::ScriptFacialTypeOperate>("FacialType"),
    TouchEntry<TouchSR::ScriptGhostPutOperate>("GhostPut"),
    TouchEntry<TouchSR::ScriptGhostDeleteOperate>("GhostDelete"),
    TouchEntry<TouchSR::ScriptTransparencyOperate>("Transparency"),
    TouchEntry<TouchSR::ScriptShapeMotionOperate>("ShapeMotion"),
    TouchEntry<TouchSR::ScriptSeRequest2DOperate>("SeRequest2D"),
    TouchEntry<TouchSR::ScriptSeRequest3DOperate>("SeRequest3D"),
    TouchEntry<TouchSR::ScriptPauseEndOperate>("PauseEnd"),
    TouchEntry<TouchSR::ScriptInvalidateCancelOperate>("InvalidateCancel"),
    TouchEntry<TouchSR::ScriptTouchmodeInfoOperate>(kTouchmodeInfoName),
};

const TouchOperationEntry* FindTouchOperation(const char* name)
{
    for (const TouchOperationEntry& entry : kTouchOperations) {
        if (std::strcmp(entry.name, name) == 0)
            return &entry;
    }
    return nullptr;
}

// A new operation of the entry's class read from `element`; null when the
// game arena cannot hold it or its strings.
ScriptOperateBase* CreateTouchOperation(const TouchOperationEntry& entry, const qmx::xml::CElement& element)
{
    void* memory = AllocateScriptOperationMemory(entry.size);
    if (memory == nullptr)
        return nullptr;
    try {
        return entry.make(memory, element);
    } catch (const std::bad_alloc&) {
        ReleaseScriptOperationMemory(memory);
        return nullptr;
    }
}

}  // namespace

ScriptResource::ScriptResource(const char* path, qmgl::IMemoryAllocator* allocator)
    : System::FileBackedResource<System::NonGraphicsResource>(path, allocator)
{
    // The XML reader needs the text zero-terminated.
    nulTerminate = true;
}

ScriptResource::~ScriptResource()
{
    Clear();
}

void ScriptResource::Clear()
{
    m_infoIndex.clear();
    m_infoIndex.shrink_to_fit();
    for (auto& named : m_touchmodes) {
        for (ScriptOperateBase* operation : named.second)
            DestroyScriptOperation(operation);
    }
    m_touchmodes.clear();
    if (m_global) {
        for (ScriptOperateBase* operation : *m_global)
            DestroyScriptOperation(operation);
    }
    m_global.reset();
    for (ScriptOperateBase* operation : m_dropped)
        DestroyScriptOperation(operation);
    m_dropped.clear();
    m_dropped.shrink_to_fit();
}

void ScriptResource::DropList(OperationList* list)
{
    for (ScriptOperateBase* operation : *list) {
        try {
            m_dropped.push_back(operation);
        } catch (const std::bad_alloc&) {
            // Without room to keep it the operation goes now; the index must
            // not point at it then.
            std::erase(m_infoIndex, operation);
            DestroyScriptOperation(operation);
        }
    }
    list->clear();
}

void ScriptResource::Parse()
{
    if (!TakeImage())
        return;
    // The loader appended a zero byte after the file.
    if (image != nullptr)
        ParseText(reinterpret_cast<const char*>(image));
    FreeImage();
}

void ScriptResource::ParseText(const char* text)
{
    Clear();
    m_version = 0.0f;
    qmx::xml::CDocument document;
    if (text == nullptr || !document.Parse(text))
        return;
    const qmx::xml::CElement root = document.FirstChildElement();
    // A document without a root is an empty script; a missing version reads 0.
    if (!root)
        return;
    Animation::ReadScriptFloat(root, "version", &m_version);
    ParseXmlElement(root.FirstChildElement(), nullptr, 0);
}

void ScriptResource::ParseXmlElement(const qmx::xml::CElement& first, OperationList* list, int32_t depth)
{
    for (qmx::xml::CElement element = first; element; element = element.NextSiblingElement()) {
        const char* name = element.GetName();
        if (name == nullptr)
            continue;
        const bool isTouchmode = std::strcmp(name, "Touchmode") == 0;
        const bool isGlobal = !isTouchmode && std::strcmp(name, "GrobalOperate") == 0;
        if (isTouchmode || isGlobal) {
            // Lists below the cap are skipped, so a hostile file cannot
            // exhaust the stack.
            if (depth >= kMaxNesting)
                continue;
            OperationList* target = nullptr;
            try {
                if (isTouchmode) {
                    const char* listName = element.GetAttribute("Name");
                    // A "Touchmode" without "Name" is stored under the empty name.
                    target = &m_touchmodes.try_emplace(ScriptString(listName != nullptr ? listName : "")).first->second;
                } else {
                    if (!m_global)
                        m_global.emplace();
                    target = &*m_global;
                }
            } catch (const std::bad_alloc&) {
                continue;  // no room for the list: its element is left out
            }
            DropList(target);
            ParseXmlElement(element.FirstChildElement(), target, depth + 1);
            continue;
        }
        if (list != nullptr)
            AddOperation(element, list);
    }
}

void ScriptResource::AddOperation(const qmx::xml::CElement& element, OperationList* list)
{
    const TouchOperationEntry* entry = FindTouchOperation(element.GetName());
    if (entry == nullptr)
        return;
    ScriptOperateBase* operation = CreateTouchOperation(*entry, element);
    if (operation == nullptr)
        return;
    const bool isInfo = std::strcmp(entry->name, kTouchmodeInfoName) == 0;
    try {
        if (isInfo)
            m_infoIndex.push_back(operation);
        list->push_back(operation);
    } catch (const std::bad_alloc&) {
        if (isInfo && !m_infoIndex.empty() && m_infoIndex.back() == operation)
            m_infoIndex.pop_back();
        DestroyScriptOperation(operation);
    }
}

const ScriptOperateBase* ScriptResource::FindInfo(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    const std::string_view wanted(name);
    for (const ScriptOperateBase* info : m_infoIndex) {
        if (wanted == info->GetTarget())
            return info;
    }
    return nullptr;
}

const ScriptResource::OperationList* ScriptResource::FindList(const char* name) const
{
    const ScriptOperateBase* info = FindInfo(name);
    if (info == nullptr)
        return nullptr;
    const auto found = m_touchmodes.find(std::string_view(info->GetTarget()));
    return found != m_touchmodes.end() ? &found->second : nullptr;
}

bool ScriptResource::PrintXml(std::vector<char>* text) const
{
    return Animation::PrintScriptXml("TouchmodeScript", "Touchmode", m_global ? &*m_global : nullptr, m_touchmodes, text);
}

int32_t ScriptResource::WriteXml() const
{
    std::vector<char> text;
    if (!PrintXml(&text))
        return 0;
    return Animation::SaveScriptText(path, text);
}

}  // namespace Game::Touchmode
