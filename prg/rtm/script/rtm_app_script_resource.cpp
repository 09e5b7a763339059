#include "rtm/script/rtm_app_script_resource.h"

#include <cstring>

#include "game/cutscene/cutscene_services.h"
#include "system/singleton_ptr.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/file/stream/file_output_stream.h"
#include "qmgl/core/math/math_constants.h"
#include "qmx/xml/xml_declaration.h"
#include "qmx/xml/xml_document.h"
#include "qmx/xml/xml_printer.h"
#include "rtm/script/rtm_script_compiled.h"
#include "rtm/script/rtm_script_cut_info.h"

namespace Rtm {

namespace {

constexpr const char kResourcePrefix[] = "RES:";
constexpr const char kWriteRoot[] = "ROOT:/binary";
constexpr int32_t kScriptSavePriority = 2;  // priority of the writer's file request
// The smallest compiled record: type, payload size, frame and string length.
constexpr uint64_t kRecordHeaderBytes = 16;

}  // namespace

void RtmAppScriptResource::Dummy_Attachment::GetMatrix(int32_t, Math::Matrix44* out) const
{
    *out = Math::IdentityMatrix();
}

void RtmAppScriptResource::Dummy_Attachment::GetInverseMatrix(int32_t, Math::Matrix44* out) const
{
    *out = Math::IdentityMatrix();
}

void RtmAppScriptResource::Dummy_Attachment::GetTransform(int32_t, Math::Matrix44* out) const
{
    *out = Math::IdentityMatrix();
}

void RtmAppScriptResource::OperateList::Clear()
{
    for (RtmScriptOperateBase* operation : m_items)
        DestroyRtmScriptOperate(operation);
    m_items.clear();
}

RtmAppScriptResource::RtmAppScriptResource(const char* path, qmgl::IMemoryAllocator* allocator, int32_t form)
    : FileBackedResource(path, allocator), m_form(form)
{
    nulTerminate = form == kRtmScriptText;
}

RtmAppScriptResource::~RtmAppScriptResource()
{
    ClearAll();
    // A script going ends the subtitle it may have opened, unless the
    // pre-render asked to keep it.
    if (!Game::GetIngameMovies().IsKeepingWorld())
        if (Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow();
            window != nullptr && window->IsSubtitleOpen())
            window->CloseSubtitle();
}

void RtmAppScriptResource::ClearAll()
{
    m_global.Clear();
    m_cutInfos.clear();
    m_cuts.clear();
}

void RtmAppScriptResource::Load()
{
    if (!TakeImage())
        return;
    if (image != nullptr) {
        if (m_form == kRtmScriptText) {
            const std::string text(reinterpret_cast<const char*>(image), static_cast<size_t>(size));
            ParseXmlText(text.c_str());
        } else {
            ParseCompiled(image, size);
        }
    }
    FreeImage();
}

RtmAppScriptResource::OperateList& RtmAppScriptResource::CutList(const std::string& name)
{
    auto [it, inserted] = m_cuts.try_emplace(name);
    if (!inserted) {
        // The cut-info list only points into the lists: drop what goes.
        for (RtmScriptOperateBase* operation : it->second)
            std::erase(m_cutInfos, operation);
        it->second.Clear();
    }
    return it->second;
}

void RtmAppScriptResource::ParseXmlText(const char* text)
{
    qmx::xml::CDocument document;
    if (!document.Parse(text))
        return;
    qmx::xml::CElement root = document.FirstChildElement();
    if (root)
        ParseXmlElement(root.FirstChildElement(), nullptr);
}

void RtmAppScriptResource::AppendOperation(qmx::xml::CElement element, OperateList* list)
{
    const int32_t kind = FindRtmScriptKind(element.GetName());
    if (kind < 0)
        return;
    if (kind == kRtmScriptCutInfoKind) {
        void* memory = AllocateRtmScriptOperate(sizeof(RtmScriptCutInfoOperate), alignof(RtmScriptCutInfoOperate));
        if (memory == nullptr)
            return;
        auto* cutInfo = ::new (memory) RtmScriptCutInfoOperate(element);
        list->Append(cutInfo);
        m_cutInfos.push_back(cutInfo);
        return;
    }
    if (RtmScriptOperateBase* operation = CreateRtmScriptOperate(kind, element); operation != nullptr)
        list->Append(operation);
}

void RtmAppScriptResource::ParseXmlElement(qmx::xml::CElement element, OperateList* list)
{
    for (; element; element = element.NextSiblingElement()) {
        const char* name = element.GetName();
        if (std::strcmp(name, "Cut") == 0) {
            const char* cut = element.GetAttribute("Name");
            ParseXmlElement(element.FirstChildElement(), &CutList(cut != nullptr ? cut : ""));
        } else if (std::strcmp(name, "GrobalOperate") == 0) {
            for (RtmScriptOperateBase* operation : m_global)
                std::erase(m_cutInfos, operation);
            m_global.Clear();
            ParseXmlElement(element.FirstChildElement(), &m_global);
        } else if (list != nullptr) {
            AppendOperation(element, list);
        }
    }
}

void RtmAppScriptResource::ParseCompiled(const uint8_t* data, uint64_t length)
{
    qmgl::CByteArrayInputStream cursor;
    if (!cursor.Open(data, 0, length))
        return;
    const int32_t cuts = cursor.ReadI32();
    for (int32_t c = 0; c < cuts && !cursor.HasFailed(); ++c) {
        const uint8_t* field = cursor.ReadBytes(kRtmCompiledCutNameField);
        const int32_t records = cursor.ReadI32();
        if (cursor.HasFailed())
            return;
        const char* text = reinterpret_cast<const char*>(field);
        OperateList& list = CutList(std::string(text, strnlen(text, kRtmCompiledCutNameText - 1)));
        for (int32_t r = 0; r < records; ++r) {
            // A record that cannot even hold its header ends the parse.
            if (cursor.GetRemaining() < kRecordHeaderBytes)
                return;
            const int32_t type = cursor.ReadI32();
            const int32_t payload = cursor.ReadI32();
            const uint64_t payloadStart = cursor.GetPosition();
            RtmScriptOperateBase* operation = ReadRtmScriptOperate(type, &cursor);
            if (cursor.HasFailed())
                return;
            if (operation != nullptr) {
                list.Append(operation);
                continue;
            }
            // Unknown type or refused allocation: skip the payload by its size.
            if (payload < 0 || static_cast<uint64_t>(payload) > cursor.GetSize() - payloadStart)
                return;
            cursor.Seek(payloadStart + static_cast<uint64_t>(payload));
        }
    }
}

bool RtmAppScriptResource::PrintXml(std::string* text) const
{
    qmx::xml::CDocument document;
    document.AppendDeclaration(qmx::xml::CDeclaration("1.0", "UTF-8", "yes"));
    qmx::xml::CElement root = document.AppendElement("RtmAppScript");
    root.SetAttribute("version", "1.0");
    root.SetAttribute("platform", "PlatformA");
    if (!m_global.empty()) {
        qmx::xml::CElement global = root.AppendElement("GrobalOperate");
        for (const RtmScriptOperateBase* operation : m_global)
            operation->WriteXml(global);
    }
    for (const auto& [name, list] : m_cuts) {
        qmx::xml::CElement cut = root.AppendElement("Cut");
        cut.SetAttribute("Name", name.c_str());
        for (const RtmScriptOperateBase* operation : list)
            operation->WriteXml(cut);
    }
    qmx::xml::CPrinter printer("    ", "\n");
    if (!document.Accept(&printer))
        return false;
    text->assign(printer.GetText(), printer.GetLength());
    return true;
}

bool RtmAppScriptResource::WriteXml() const
{
    // Only content paths are written, and never outside the content folder.
    if (std::strncmp(path, kResourcePrefix, sizeof(kResourcePrefix) - 1) != 0 || std::strstr(path, "..") != nullptr)
        return false;
    std::string text;
    if (!PrintXml(&text))
        return false;
    const std::string target = std::string(kWriteRoot) + (path + sizeof(kResourcePrefix) - 1);
    qmgl::CFileOutputStream stream;
    if (!stream.Open(target.c_str(), 0, kScriptSavePriority, nullptr))
        return false;
    const bool written = stream.Write(text.data(), 0, text.size()) == text.size();
    stream.Close();
    return written;
}

const RtmAppScriptResource::OperateList* RtmAppScriptResource::FindCut(const char* name) const
{
    const auto it = m_cuts.find(name != nullptr ? name : "");
    return it != m_cuts.end() ? &it->second : nullptr;
}

RtmAppScriptResource::OperateList* RtmAppScriptResource::FindCut(const char* name)
{
    const auto it = m_cuts.find(name != nullptr ? name : "");
    return it != m_cuts.end() ? &it->second : nullptr;
}

}  // namespace Rtm
