// The folder in which this user's runtime files (the single-instance lock)
// live: private to the user, so another user can neither take nor hold
// them. Any thread.
#pragma once
#include <string>

namespace host::os {

// $XDG_RUNTIME_DIR when it names an absolute directory owned by this user and
// closed to everyone else; otherwise "<tmpRoot>/qrvn-<uid>", created with
// mode 0700 and refused when it is not a real directory of this user or
// others may enter it. False (and `folder` left empty) when neither can be had.
bool GetRuntimeDirectory(std::string* folder);

// The same choice with the two inputs given: `xdgRuntimeDir` may be null,
// `tmpRoot` is the folder under which the per-user fallback is made ("/tmp").
bool ResolveRuntimeDirectory(const char* xdgRuntimeDir, const char* tmpRoot, std::string* folder);

}  // namespace host::os
