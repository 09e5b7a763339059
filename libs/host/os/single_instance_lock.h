// The single-instance lock: one holder per user and name at a time. It is a
// lock file ("<name>.lock", mode 0600) in the user's runtime folder, held
// with an exclusive flock. The OS drops the lock when the process ends in
// any way, so a file left behind by a crashed run never blocks a start, and
// the file's place keeps other users out of it.
//
// Thread rules: one object is used by one thread at a time. Two objects (in
// one process or in two) exclude each other.
#pragma once
#include <string>

namespace host::os {

enum class InstanceLockResult {
    Acquired,        // this object now holds the lock
    AlreadyRunning,  // another holder has it
    Failed,          // no runtime folder, a bad name, or the file cannot be opened
};

class SingleInstanceLock {
public:
    SingleInstanceLock() = default;
    ~SingleInstanceLock() { Release(); }
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Takes the lock of `name` (letters, digits, '_', '-' and '.', not
    // starting with '.') in GetRuntimeDirectory's folder, or in `folder`
    // when given. Never waits. A held lock is released first.
    InstanceLockResult Acquire(const char* name, const char* folder = nullptr);

    // Gives the lock up; the file stays (it carries no state). Harmless when
    // nothing is held.
    void Release();

    bool IsHeld() const { return m_descriptor >= 0; }
    // The lock file's path while held, else "".
    const std::string& Path() const { return m_path; }

private:
    int m_descriptor = -1;
    std::string m_path;
};

}  // namespace host::os
