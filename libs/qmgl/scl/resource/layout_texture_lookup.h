// A texture a canvas names by its layout resource, as the canvas and the
// renderer's command lists find it: the resource's texture in the owning
// layout, and for an atlas entry the quad's corners mapped into its sheet.
//
// Thread rules: whichever thread draws the layout.
#pragma once

namespace qmgl {
class CTextureObject;
}

namespace qmgl::scl {

class CLayout;
struct S_RESOURCE_VALUE;

// The texture of `value` among `layout`'s resources (atlas entries give
// their sheet); null when either is null, the layout holds no resources or
// the value is not one of them.
CTextureObject* LookUpLayoutTexture(const CLayout* layout, const S_RESOURCE_VALUE* value);
// Corners in the order top left, top right, bottom left, bottom right: for
// an atlas entry the top-left and bottom-right pairs are mapped into the
// sheet and the four pairs rebuilt from them; anything else is left as is.
void MapAtlasCorners(const S_RESOURCE_VALUE* value, float texCoords[4][2]);

}  // namespace qmgl::scl
