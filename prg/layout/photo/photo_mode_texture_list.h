// The texture lists of the photo-mode layouts ("RES:/layout/ex_texture/
// photo_mode/<name>.qslt"): made from the file-handle arena, queued as a
// job of the first resource loader, held by one counted reference and
// polled for their loaded state.
//
// Names come from the photo-mode controller's tables and are pasted into a
// path: a name that could leave the folder ("/", "\", ":" or "..") or
// whose path would not fit a content path is refused, and nothing is made.
//
// Thread rules: update thread only.
#pragma once
#include <string>

namespace Layout {

class ExternalTextureDataResource;
class LayoutInstance;

// "RES:/layout/ex_texture/photo_mode/<name>.qslt"; false (out untouched)
// for a refused name.
bool MakePhotoModeTexturePath(const char* name, std::string* path);
// A new list for `path`, queued on the first loader; null when it could
// not be made or queued. The caller holds the one reference.
ExternalTextureDataResource* RequestPhotoModeTextureList(const std::string& path);
// Cancels a load still pending and drops the held reference; null after.
void ReleasePhotoModeTextureList(ExternalTextureDataResource** list);
// Binds the held list into the instance's screen layout through the
// layout system: every entry under `name`, or each under its own when
// null. The caller keeps its reference; false when nothing was bound.
bool BindPhotoModeTextureList(const LayoutInstance* instance, ExternalTextureDataResource* list, const char* name);
// The list has been read and set up.
bool IsPhotoModeTextureListLoaded(const ExternalTextureDataResource* list);
// The list has been set up, but its file could not be read.
bool IsPhotoModeTextureListFailed(const ExternalTextureDataResource* list);

}  // namespace Layout
