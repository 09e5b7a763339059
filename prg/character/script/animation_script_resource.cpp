#include "character/script/animation_script_resource.h"

#include <cstring>
#include <new>

#include "character/script/camera_script_operations.h"
#include "character/script/script_operations.h"
#include "character/script/script_xml_text.h"
#include "qmgl/core/file/stream/file_output_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmx/xml/xml_document.h"
#include "qmx/xml/xml_element.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"

namespace Animation {
namespace {

constexpr const char* kSaveRoots[ScriptResource::kSaveRootCount] = {
    "DX11_data/binary", "PlatformB_data/binary", "PlatformC_data/binary"};
constexpr const char kResourcePrefix[] = "RES:";
// Priority of the save's file requests.
constexpr int32_t kScriptSavePriority = 2;

using Factory = ScriptOperateBase* (*)(void* memory, const qmx::xml::CElement& element);

template <class T>
ScriptOperateBase* Make(void* memory, const qmx::xml::CElement& element)
{
    return new (memory) T(element);
}

template <class T>
constexpr std::pair<const char*, std::pair<Factory, size_t>> Entry(const char* name)
{
    return {name, {&Make<T>, sizeof(T)}};
}

using SR = ScriptResource;
// The operation elements; names compare byte for byte.
const std::pair<const char*, std::pair<Factory, size_t>> kOperations[] = {
    Entry<SR::ScriptAnimationInfoOperate>("AnimationInfo"),
    Entry<SR::ScriptCameraDefaultOperate>("CameraDefault"),
    Entry<SR::ScriptCameraFixedOperate>("CameraFixed"),
    Entry<SR::ScriptCameraMotionOperate>("CameraMotion"),
    Entry<SR::ScriptCameraMoveAtOperate>("CameraMoveAt"),
    Entry<SR::ScriptCameraMoveEyeOperate>("CameraMoveEye"),
    Entry<SR::ScriptCameraMoveFovOperate>("CameraMoveFov"),
    Entry<SR::ScriptCameraMoveZrotOperate>("CameraMoveZrot"),
    Entry<SR::ScriptClothResetOperate>("ClothReset"),
    Entry<SR::ScriptDamageSetOperate>("DamageSet"),
    Entry<SR::ScriptEnemyAlertFlagOperate>("EnemyAlertFlag"),
    Entry<SR::ScriptFacialMotionOperate>("FacialMotion"),
    Entry<SR::ScriptFacialTypeOperate>("FacialType"),
    Entry<SR::ScriptHeadControlOperate>("HeadControl"),
    Entry<SR::ScriptPermitChangingAnimeOperate>("PermitChangingAnime"),
    Entry<SR::ScriptPlayerAvoidFlagOperate>("PlayerAvoidFlag"),
    Entry<SR::ScriptPlayerCameraFlagOperate>("PlayerCameraFlag"),
    Entry<SR::ScriptSeRequest2DOperate>("SeRequest2D"),
    Entry<SR::ScriptSeRequest3DOperate>("SeRequest3D"),
    Entry<SR::ScriptShapeMotionOperate>("ShapeMotion"),
    Entry<SR::ScriptTouchSeRequestFlagOperate>("TouchSeRequestFlag"),
    Entry<SR::ScriptTransparencyOperate>("Transparency"),
};

ScriptOperateBase* CreateOperation(const qmx::xml::CElement& element)
{
    const char* name = element.GetName();
    if (name == nullptr)
        return nullptr;
    for (const auto& entry : kOperations) {
        if (std::strcmp(entry.first, name) != 0)
            continue;
        qmgl::IMemoryAllocator* arena = System::get_character_allocator();
        void* memory = arena != nullptr ? arena->Allocate(entry.second.second, &qmgl::kDefaultTag) : nullptr;
        if (memory == nullptr) {
            System::OnAllocationFailure();
            return nullptr;
        }
        return entry.second.first(memory, element);
    }
    return nullptr;
}

// Whether the path has a ".." part (between separators or at an end).
bool HasParentPart(const char* path)
{
    for (const char* p = std::strstr(path, ".."); p != nullptr; p = std::strstr(p + 1, "..")) {
        const bool startsPart = p == path || p[-1] == '/' || p[-1] == '\\' || p[-1] == ':';
        const bool endsPart = p[2] == '\0' || p[2] == '/' || p[2] == '\\';
        if (startsPart && endsPart)
            return true;
    }
    return false;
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

void ScriptResource::DestroyList(OperationList* list)
{
    for (ScriptOperateBase* operation : *list) {
        // A list replaced by a later one of the same name takes its
        // "AnimationInfo" operations out of the index too, which would
        // otherwise point at freed operations.
        std::erase(m_infoIndex, operation);
        DestroyScriptOperation(operation, System::get_character_allocator());
    }
    list->clear();
}

void ScriptResource::Clear()
{
    // The index goes first: the lists own the operations it points at.
    m_infoIndex.clear();
    m_infoIndex.shrink_to_fit();
    for (auto& named : m_lists)
        DestroyList(&named.second);
    m_lists.clear();
    if (m_global)
        DestroyList(&*m_global);
    m_global.reset();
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
    ReadScriptFloat(root, "version", &m_version);
    ParseScript(root.FirstChildElement(), nullptr, 0);
}

void ScriptResource::ParseScript(const qmx::xml::CElement& first, OperationList* list, int32_t depth)
{
    for (qmx::xml::CElement element = first; element; element = element.NextSiblingElement()) {
        const char* name = element.GetName();
        if (name == nullptr)
            continue;
        if (std::strcmp(name, "Animation") == 0) {
            // Deeper nesting is skipped, so a hostile file cannot exhaust the stack.
            if (depth >= kMaxNesting)
                continue;
            const char* listName = element.GetAttribute("Name");
            // An "Animation" without "Name" is stored under the empty name.
            auto found = m_lists.try_emplace(ScriptString(listName != nullptr ? listName : "")).first;
            DestroyList(&found->second);
            ParseScript(element.FirstChildElement(), &found->second, depth + 1);
            continue;
        }
        if (std::strcmp(name, "GrobalOperate") == 0) {
            if (depth >= kMaxNesting)
                continue;
            if (m_global)
                DestroyList(&*m_global);
            else
                m_global.emplace();
            ParseScript(element.FirstChildElement(), &*m_global, depth + 1);
            continue;
        }
        if (list == nullptr)
            continue;
        ScriptOperateBase* operation = CreateOperation(element);
        if (operation == nullptr)
            continue;
        list->push_back(operation);
        if (std::strcmp(name, "AnimationInfo") == 0)
            m_infoIndex.push_back(operation);
    }
}

const ScriptResource::OperationList* ScriptResource::FindOperationList(const ScriptOperateBase* operation) const
{
    if (operation == nullptr)
        return nullptr;
    const auto found = m_lists.find(std::string_view(operation->GetTarget()));
    return found != m_lists.end() ? &found->second : nullptr;
}

const ScriptResource::OperationList* ScriptResource::BindMotion(const char* name, size_t length) const
{
    if (name == nullptr && length != 0)
        return nullptr;
    for (const ScriptOperateBase* info : m_infoIndex) {
        const char* target = info->GetTarget();
        if (std::strlen(target) == length && std::memcmp(target, name, length) == 0)
            return FindOperationList(info);
    }
    return nullptr;
}

bool ScriptResource::PrintXml(std::vector<char>* text) const
{
    return Animation::PrintScriptXml("AnimationScript", "Animation", m_global ? &*m_global : nullptr, m_lists, text);
}

int32_t ScriptResource::Save() const
{
    std::vector<char> text;
    if (std::strstr(path, kResourcePrefix) == nullptr || HasParentPart(path) || !PrintXml(&text))
        return 0;
    return SaveScriptText(path, text);
}

int32_t SaveScriptText(const char* path, const std::vector<char>& text)
{
    // Only content paths are written, and never outside the data roots.
    const char* prefix = path != nullptr ? std::strstr(path, kResourcePrefix) : nullptr;
    if (prefix == nullptr || HasParentPart(path))
        return 0;
    // The part after the root, beginning with "/".
    const std::string rest = std::string(path, prefix) + (prefix + sizeof(kResourcePrefix) - 1);
    int32_t written = 0;
    for (const char* root : kSaveRoots) {
        const std::string target = std::string(root) + rest;
        qmgl::CFileOutputStream stream;
        if (!stream.Open(target.c_str(), 0, kScriptSavePriority, nullptr))
            continue;
        if (stream.Write(text.data(), 0, text.size()) == text.size())
            ++written;
        stream.Close();
    }
    return written;
}

}  // namespace Animation
