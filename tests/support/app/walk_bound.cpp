#include "support/app/walk_bound.h"

namespace testsupport {

bool WalkBound::Count(bool loading, const WalkProgress& seen, double now)
{
    const bool moved = m_quietSince < 0.0 || seen != m_last;
    m_last = seen;
    if (!loading) {
        m_quietSince = now;
        ++m_counted;
        return m_counted < m_limit;
    }
    if (moved) {
        m_quietSince = now;
        return true;
    }
    if (now - m_quietSince >= kStandstillSeconds) {
        m_stoodStill = true;
        return false;
    }
    return true;
}

}  // namespace testsupport
