/*
 * Decodes an embedded skin PNG from memory into a wxBitmap.
 */
#include "res/skin_bitmap.h"

#include <wx/image.h>
#include <wx/mstream.h>

#include "res/skin.h"

namespace marlin {

wxBitmap SkinBitmap(std::string_view name) {
    std::span<const unsigned char> bytes = SkinPicture(name);
    if (bytes.empty()) {
        return {};
    }
    // Registers the PNG handler on first use when nothing has, so decoding does not depend on all
    // image handlers being installed.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) {
        wxImage::AddHandler(new wxPNGHandler);
    }
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image(stream, wxBITMAP_TYPE_PNG);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

}  // namespace marlin
