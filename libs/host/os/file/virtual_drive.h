// Host directories presented as Windows-style drives. The engine's file
// system speaks in drive paths ("C:\Game\binary\stage\a.bin"); this module
// maps each drive letter to a host directory and answers the drive-kind
// query. Drive C: is the host's root directory, a fixed drive; tests add
// further letters (an optical drive over a temporary folder, say).
//
// Any thread may call any function; the drive table has its own lock.
#pragma once
#include <cstddef>
#include <cstdint>

namespace host::os {

// Kinds of drive, numbered as the Windows drive-type query answers.
enum class DriveKind : int32_t {
    Unknown = 0,
    NoRootDirectory = 1,
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    Optical = 5,
    RamDisk = 6,
};

// Presents `hostRoot` (an absolute host directory) as drive `letter` ('A' to
// 'Z', either case) of the given kind. False for a bad letter or root.
bool SetVirtualDrive(char letter, const char* hostRoot, DriveKind kind);

// Forgets a drive. C: cannot be removed, only re-pointed.
void RemoveVirtualDrive(char letter);

// Back to the single drive C: over "/".
void ResetVirtualDrives();

// The kind of the drive named by `root` ("D:\", "D:/" or "D:");
// NoRootDirectory for a letter that names no drive, Unknown for anything that
// is not a drive root.
DriveKind GetDriveKind(const char* root);

// "D:\dir\a.bin" (either separator) -> the host path under D:'s directory.
// False for text that is not an absolute drive path (no letter, a
// drive-relative "D:a.bin", a UNC path), an unknown drive, a ".." that would
// climb above the drive's directory, or a result that does not fit.
bool VirtualToHostPath(const char* virtualPath, char* hostPath, size_t capacity);

// An absolute host path -> the drive path of the drive whose directory holds
// it most closely ("/home/a/game" -> "C:\home\a\game"). False when no drive
// holds it or the result does not fit.
bool HostToVirtualPath(const char* hostPath, char* virtualPath, size_t capacity);

// The process's current directory as a drive path.
bool GetCurrentVirtualDirectory(char* virtualPath, size_t capacity);

// Makes a drive path absolute against the current directory (as the C
// library's full-path function does): "a\b.bin", "\a\b.bin" and "D:\x\..\y"
// are accepted; "." and ".." segments are removed. False when it does not fit
// or ".." climbs above the drive root.
bool GetFullVirtualPath(const char* path, char* fullPath, size_t capacity);

}  // namespace host::os
