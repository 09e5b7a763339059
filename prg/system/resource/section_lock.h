// System::SectionLock: holds a critical-section object for one scope.
#pragma once
#include "qmgl/core/thread_object.h"

namespace System {

class SectionLock {
public:
    explicit SectionLock(qmgl::CCriticalSectionObject* lock) : m_lock(lock) { m_lock->Enter(); }
    ~SectionLock() { m_lock->Leave(); }
    SectionLock(const SectionLock&) = delete;
    SectionLock& operator=(const SectionLock&) = delete;

private:
    qmgl::CCriticalSectionObject* m_lock;
};

}  // namespace System
