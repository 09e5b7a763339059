#include "layout/resource/texture_data_resource.h"

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/package/qslt_file_reader.h"
#include "qmgl/scl/resource/texture_part.h"
#include "system/milestone_report.h"
#include "system/memory/arenas.h"

namespace Layout {
namespace {

// A reader opened over a resource's whole image, closed when it goes.
class ListReader {
public:
    ListReader(const System::FileData& file, bool loaded, qmgl::CGraphicsDevice* device,
               qmgl::IMemoryAllocator* allocator)
        : m_reader(device, allocator)
    {
        m_open = loaded && file.image != nullptr && device != nullptr && m_stream.Open(file.image, 0, file.size) &&
                 m_reader.Open(&m_stream, 0, device, nullptr, false);
    }
    ~ListReader() { m_reader.Close(); }
    ListReader(const ListReader&) = delete;
    ListReader& operator=(const ListReader&) = delete;

    bool IsOpen() const { return m_open; }
    qmgl::scl::CQSLTFileReader& Get() { return m_reader; }

private:
    qmgl::CByteArrayInputStream m_stream;
    qmgl::scl::CQSLTFileReader m_reader;
    bool m_open = false;
};

}  // namespace

int32_t BindTextureListEntry(qmgl::scl::CQSLTFileReader& reader, const qmgl::scl::S_TEXTURE_READ_PROPERTY* property,
                             qmgl::scl::CLayout* layout, const char* name, bool replace, TextureListRoom room)
{
    if (property == nullptr ||
        (property->kind != qmgl::scl::kQsltTexture && property->kind != qmgl::scl::kQsltSpriteSheet))
        return 0;
    const bool sheet = property->kind == qmgl::scl::kQsltSpriteSheet;
    qmgl::CTexture* texture = sheet ? nullptr : reader.ReadTexture(property);
    qmgl::scl::CTexturePart* part = sheet ? reader.ReadSpriteSheet(property->name, nullptr) : nullptr;
    if (texture == nullptr && part == nullptr)
        return -1;
    const bool full = layout->GetDictionaryCount() >= layout->GetDictionaryCapacity();
    if (room == TextureListRoom::kEveryEntry ||
        (room == TextureListRoom::kWhenMissing && full && layout->FindResource(name) == nullptr))
        layout->GrowResources(1);
    bool bound = false;
    if (sheet) {
        bound = layout->BindSpriteSheet(name, part, replace) != nullptr;
        if (bound) {
            int32_t width = 0;
            int32_t height = 0;
            part->GetPixelSize(&width, &height);
            System::ReportMilestone("layout: sprite sheet %s bound as %s, %dx%d", property->name, name,
                                    static_cast<int>(width), static_cast<int>(height));
        }
        part->ReleaseReference();
    } else {
        bound = layout->BindTexture(name, texture, replace) != nullptr;
        texture->ReleaseReference();
    }
    return bound ? 1 : -1;
}

CommonTextureDataResource::CommonTextureDataResource(const char* path)
    : System::FileBackedResource<System::GraphicsResource>(path, System::get_layout_allocator())
{
    ownAllocator = true;
}

void CommonTextureDataResource::Parse(System::GraphicsSetupContext* /*renderer*/)
{
    TakeImage();
}

bool CommonTextureDataResource::BindTexture(const char* name, qmgl::CGraphicsDevice* device,
                                            qmgl::scl::CLayout* layout)
{
    if (layout == nullptr || !IsSetUp())
        return false;
    ListReader reader(*this, IsLoaded(), device, System::get_layout_allocator());
    if (!reader.IsOpen())
        return false;
    // The layout system binds the common list's names into the entries a
    // package made for them.
    return BindTextureListEntry(reader.Get(), reader.Get().FindProperty(name), layout, name, false,
                                TextureListRoom::kNone) == 1;
}

bool CommonTextureDataResource::HasEntry(const char* name, qmgl::CGraphicsDevice* device)
{
    if (!IsSetUp())
        return false;
    ListReader reader(*this, IsLoaded(), device, System::get_layout_allocator());
    return reader.IsOpen() && reader.Get().FindProperty(name) != nullptr;
}

ExternalTextureDataResource::ExternalTextureDataResource(const char* path, bool useTextureArena)
    : System::FileBackedResource<System::GraphicsResource>(
          path, useTextureArena ? System::get_texture_allocator() : System::get_texture_alt_allocator()),
      m_useTextureArena(useTextureArena)
{
    ownAllocator = true;
}

void ExternalTextureDataResource::Parse(System::GraphicsSetupContext* /*renderer*/)
{
    TakeImage();
}

bool ExternalTextureDataResource::BindAll(qmgl::CGraphicsDevice* device, qmgl::scl::CLayout* layout, const char* as)
{
    if (layout == nullptr || !IsSetUp())
        return false;
    qmgl::IMemoryAllocator* arena =
        m_useTextureArena ? System::get_texture_allocator() : System::get_layout_allocator();
    ListReader reader(*this, IsLoaded(), device, arena);
    if (!reader.IsOpen())
        return false;
    bool result = false;
    for (uint32_t i = 0; i < reader.Get().GetPropertyCount(); ++i) {
        // Looked up by name: of two entries with one name the first is read.
        const char* own = reader.Get().GetProperty(i)->name;
        // Under one name every entry rebinds it; under their own names each
        // takes a new one.
        const bool rebind = as != nullptr;
        const int32_t bound =
            BindTextureListEntry(reader.Get(), reader.Get().FindProperty(own), layout, rebind ? as : own, rebind,
                                 rebind ? TextureListRoom::kWhenMissing : TextureListRoom::kEveryEntry);
        if (bound >= 0)
            result = bound == 1;
    }
    return result;
}

bool ExternalTextureDataResource::BindAllTextures(qmgl::CGraphicsDevice* device, qmgl::scl::CLayout* layout)
{
    return BindAll(device, layout, nullptr);
}

bool ExternalTextureDataResource::BindAllTexturesAs(qmgl::CGraphicsDevice* device, qmgl::scl::CLayout* layout,
                                                    const char* name)
{
    return name != nullptr && BindAll(device, layout, name);
}

}  // namespace Layout
