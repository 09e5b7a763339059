// The single-instance lock: one holder per user and name at a time. It is a
// lock file ("<name>.lock", mode 0600) in the user's runtime folder, held
// with an exclusive flock. The OS drops the lock when the process ends in
// any way, so a file left behind by a crashed run never blocks a start, and
// the file's place keeps other users out of it. The holder writes its
// process id into the file, so that a refused start can say who holds it.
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

// What an Acquire found, for a message.
struct InstanceLockDetail {
    // The lock file tried; "" when no folder could be had or the name is bad.
    std::string path;
    // Failed: the errno of the call on the lock file that failed (open,
    // fstat, flock); 0 when no runtime folder could be had (the reason says
    // why) or a check refused the name or the file.
    int error = 0;
    // Failed: everything that was wrong, one line ("XDG_RUNTIME_DIR /x is
    // open to others (mode 0755); cannot open the lock file ...: Is a
    // directory"). Otherwise why runtime folders were passed over, "" when
    // none was.
    std::string reason;
    // AlreadyRunning: the holder's process id as its file gives it; 0 when
    // the file carries no valid one (a holder that has not written it yet).
    long holder = 0;
};

class SingleInstanceLock {
public:
    SingleInstanceLock() = default;
    ~SingleInstanceLock() { Release(); }
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Takes the lock of `name` (letters, digits, '_', '-' and '.', not
    // starting with '.') in GetRuntimeDirectory's folder, or in `folder`
    // when given. Never waits. A held lock is released first. `detail`, when
    // given, receives what the attempt found.
    InstanceLockResult Acquire(const char* name, const char* folder = nullptr,
                               InstanceLockDetail* detail = nullptr);

    // Gives the lock up; the file stays (its record is read only while
    // someone holds the lock). Harmless when nothing is held.
    void Release();

    bool IsHeld() const { return m_descriptor >= 0; }
    // The lock file's path while held, else "".
    const std::string& Path() const { return m_path; }

private:
    int m_descriptor = -1;
    std::string m_path;
};

}  // namespace host::os
