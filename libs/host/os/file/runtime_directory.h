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
// `refusals`, when given, receives why each folder passed over was refused,
// one line to print ("XDG_RUNTIME_DIR /x is open to others (mode 0755)",
// "; " between two), or "" when the first choice was taken.
bool GetRuntimeDirectory(std::string* folder, std::string* refusals = nullptr);

// The same choice with the two inputs given: `xdgRuntimeDir` may be null,
// `tmpRoot` is the folder under which the per-user fallback is made ("/tmp").
bool ResolveRuntimeDirectory(const char* xdgRuntimeDir, const char* tmpRoot, std::string* folder,
                             std::string* refusals = nullptr);

}  // namespace host::os
