// The texture lists (".qslt") the layouts take textures from:
//   Layout::CommonTextureDataResource    the list shared by every layout,
//                                        read one name at a time
//   Layout::ExternalTextureDataResource  a screen's own list, bound whole
// Both keep the file image and read it with qmgl::scl::CQSLTFileReader at
// each bind; an image that did not arrive whole binds nothing. An entry of
// kind 0 binds as a texture, one of kind 1 as its sprite sheet (a texture
// part of the sheet's texture, which the sheets of one list share).
//
// Thread rules: update thread (the one that builds layouts); set-up and
// destruction on the render side.
#pragma once
#include "system/resource/file/file_backed_resource.h"

namespace qmgl {
class CGraphicsDevice;
class IMemoryAllocator;
}  // namespace qmgl
namespace qmgl::scl {
class CLayout;
class CQSLTFileReader;
struct S_TEXTURE_READ_PROPERTY;
}  // namespace qmgl::scl

namespace Layout {

// How a bind makes room in the layout's resource dictionary, which a
// package's layout is built with for exactly its own resources.
enum class TextureListRoom {
    kNone,         // the name is one the layout already has
    kEveryEntry,   // one more entry for each entry read
    kWhenMissing,  // one more when the name is new and the dictionary is full
};

// Reads entry `property` of the open `reader` and binds it under `name`
// (a texture, or a sprite sheet, which says so in the log), first making
// `room`: the lists here and the packages' own lists (layout_system.cpp)
// bind through it. The reader's reference goes. 1 bound, 0 an entry of
// another kind (or none), -1 unreadable or refused by the layout.
int32_t BindTextureListEntry(qmgl::scl::CQSLTFileReader& reader, const qmgl::scl::S_TEXTURE_READ_PROPERTY* property,
                             qmgl::scl::CLayout* layout, const char* name, bool replace, TextureListRoom room);

class CommonTextureDataResource final : public System::FileBackedResource<System::GraphicsResource> {
public:
    explicit CommonTextureDataResource(const char* path);
    void Parse(System::GraphicsSetupContext* renderer) override;
    // Binds the entry `name` under that name; true when something was bound.
    bool BindTexture(const char* name, qmgl::CGraphicsDevice* device, qmgl::scl::CLayout* layout);
    // The entry exists in the list.
    bool HasEntry(const char* name, qmgl::CGraphicsDevice* device);
};

class ExternalTextureDataResource final : public System::FileBackedResource<System::GraphicsResource> {
public:
    ExternalTextureDataResource(const char* path, bool useTextureArena);
    void Parse(System::GraphicsSetupContext* renderer) override;
    // Every entry under its own name, the layout's resource dictionary
    // grown by one for each entry read (a package's layout has room for
    // its own resources only). The result follows the last entry: true
    // after a bound one, false after one of another kind; an entry that
    // cannot be read leaves it.
    bool BindAllTextures(qmgl::CGraphicsDevice* device, qmgl::scl::CLayout* layout);
    // Every entry in turn under `name` (rebinding), so the last readable
    // one stays bound; the dictionary grows by one when the name is new and
    // it is full. The result as above.
    bool BindAllTexturesAs(qmgl::CGraphicsDevice* device, qmgl::scl::CLayout* layout, const char* name);
    bool UsesTextureArena() const { return m_useTextureArena; }

private:
    bool BindAll(qmgl::CGraphicsDevice* device, qmgl::scl::CLayout* layout, const char* as);

    bool m_useTextureArena;
};

}  // namespace Layout
