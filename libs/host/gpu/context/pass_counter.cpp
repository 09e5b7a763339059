#include "host/gpu/context/pass_counter.h"

namespace host::gpu {

PassCounter::PassCounter()
{
    m_passes.emplace_back();
}

void PassCounter::Begin(const std::u16string& name)
{
    ++m_depth;
    if (m_depth >= kMaxDepth)
        return;
    uint32_t index = m_stack[m_depth - 1];
    if (auto found = m_index.find(name); found != m_index.end()) {
        index = found->second;
    } else if (m_passes.size() < kMaxPasses) {
        index = static_cast<uint32_t>(m_passes.size());
        m_passes.push_back({name, 0, 0});
        m_index.emplace(name, index);
    }
    m_stack[m_depth] = index;
}

void PassCounter::End()
{
    // An end without its begin closes nothing.
    if (m_depth > 0)
        --m_depth;
}

void PassCounter::Read(std::vector<PassWork>* out) const
{
    out->resize(m_passes.size());
    for (size_t i = 0; i < m_passes.size(); ++i) {
        PassWork& to = (*out)[i];
        if (to.name != m_passes[i].name)
            to.name = m_passes[i].name;
        to.draws = m_passes[i].draws;
        to.dispatches = m_passes[i].dispatches;
    }
}

}  // namespace host::gpu
