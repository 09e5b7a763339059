// The end of a lock's life, told to ThreadSanitizer. The standard mutexes'
// destructors do nothing with this library, and the engine's arenas hand the
// same memory out again without the sanitizer seeing a free, so a lock made
// where an older one lay would stay that older lock to it, with the older
// lock's place in the lock order: a cycle through two different locks. A
// destructor of a lock's owner calls this for each lock it holds as a
// member. Nothing outside a ThreadSanitizer build.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define QM_HOST_LOCK_LIFE_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QM_HOST_LOCK_LIFE_TSAN 1
#endif
#endif

#if defined(QM_HOST_LOCK_LIFE_TSAN)
extern "C" void __tsan_mutex_destroy(void* addr, unsigned flags);
#endif

namespace host::os {

// `lock` is a mutex nobody holds and nobody takes again.
inline void EndLockLife(void* lock)
{
#if defined(QM_HOST_LOCK_LIFE_TSAN)
    __tsan_mutex_destroy(lock, 0);
#else
    (void)lock;
#endif
}

}  // namespace host::os
