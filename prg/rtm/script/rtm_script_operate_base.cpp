#include "rtm/script/rtm_script_operate_base.h"

#include <cstring>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "rtm/script/rtm_script_compiled.h"
#include "system/memory/arenas.h"
#include "system/xml_attributes.h"

namespace Rtm {

namespace {

// What script operations are allocated under.
constexpr qmgl::S_ALLOCATION_TAG kScriptOperateTag{48, 0};

}  // namespace

RtmScriptOperateBase::RtmScriptOperateBase(const qmx::xml::CElement& element)
{
    System::ReadXmlFloat(element, "TargetFrame", &m_targetFrame);
    if (const char* target = element.GetAttribute("Target"); target != nullptr)
        m_target = target;
}

RtmScriptOperateBase::RtmScriptOperateBase(qmgl::CByteArrayInputStream* cursor)
{
    m_targetFrame = cursor->ReadF32();
    ReadCompiledString(cursor, &m_target);
}

qmx::xml::CElement RtmScriptOperateBase::WriteBaseXml(qmx::xml::CElement parent, bool withTarget) const
{
    qmx::xml::CElement element = parent.AppendElement(GetName());
    System::WriteXmlFixed(element, "TargetFrame", m_targetFrame);
    if (withTarget)
        element.SetAttribute("Target", m_target.c_str());
    return element;
}

void* AllocateRtmScriptOperate(uint64_t size, uint64_t alignment)
{
    return System::get_game_allocator()->AllocateAligned(size, alignment, &kScriptOperateTag);
}

void DestroyRtmScriptOperate(RtmScriptOperateBase* operation)
{
    if (operation == nullptr)
        return;
    operation->~RtmScriptOperateBase();
    System::get_game_allocator()->Free(operation);
}

int64_t ReadCompiledString(qmgl::CByteArrayInputStream* cursor, std::string* out)
{
    out->clear();
    const int32_t length = cursor->ReadI32();
    // A length under 1 would move the cursor back or hold it: the parse ends.
    if (cursor->HasFailed() || length < 1 || static_cast<uint64_t>(length) > cursor->GetRemaining()) {
        cursor->Seek(cursor->GetSize());
        cursor->ReadU8();  // marks the cursor failed
        return -1;
    }
    const uint8_t* bytes = cursor->ReadBytes(static_cast<uint64_t>(length));
    const int32_t limit = (length < kRtmCompiledStringBuffer ? length : kRtmCompiledStringBuffer - 1) - 1;
    const size_t span = limit > 0 ? static_cast<size_t>(limit) : 0;
    const void* nul = std::memchr(bytes, 0, span);
    const size_t n = nul != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - bytes) : span;
    out->assign(reinterpret_cast<const char*>(bytes), n);
    return static_cast<int64_t>(length) + 4;
}

}  // namespace Rtm
