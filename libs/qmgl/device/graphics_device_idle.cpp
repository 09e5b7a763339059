// The device between frames: waiting for the GPU to finish what was
// submitted (a timestamp query issued after the work answers only once the
// work before it is done), and letting go of the bound output targets.
#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "host/gpu/context/query.h"
#include "host/gpu/result.h"
#include "qmgl/core/thread_object.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl {

bool CGraphicsDevice::WaitForGpu()
{
    if (m_hostDevice == nullptr || m_hostContext == nullptr)
        return false;
    host::gpu::QueryDesc desc;
    desc.type = host::gpu::QueryType::Timestamp;
    host::gpu::Query* query = nullptr;
    const int32_t made = m_hostDevice->CreateQuery(desc, &query);
    if (made < 0) {
        ReportError(made);
        return false;
    }
    m_hostContext->End(query);
    m_hostContext->Flush();
    // Only a success is an answer: an error (a lost device) ends the wait.
    const bool done = m_hostContext->GetData(query, nullptr, 0, host::gpu::kGetDataWait) == host::gpu::kOk;
    query->Release();
    return done;
}

void CGraphicsDevice::UnbindOutputTargets()
{
    if (m_hostContext == nullptr)
        return;
    if (m_lock != nullptr)
        m_lock->Enter();
    m_hostContext->SetRenderTargets(0, nullptr, nullptr);
    if (m_lock != nullptr)
        m_lock->Leave();
}

}  // namespace qmgl
