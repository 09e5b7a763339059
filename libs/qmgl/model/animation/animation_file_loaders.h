// Loading the animation files by name: each opens the path through the
// engine file system (the live engine context's), runs the file's reader
// with the engine context's default allocator and closes the file again.
// Null when the path is null, the file cannot be opened, or the reader
// refuses it.
#pragma once

namespace qmgl {

class CG2AAnimation;
class CG3AAnimation;
class CPAC0Animation;

CG2AAnimation* LoadG2AAnimation(const char* path);
CG3AAnimation* LoadG3AAnimation(const char* path);
CPAC0Animation* LoadPAC0(const char* path);

}  // namespace qmgl
