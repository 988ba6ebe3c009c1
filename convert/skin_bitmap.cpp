#include "convert/skin_bitmap.h"

#include <wx/image.h>
#include <wx/mstream.h>

#include "convert/skin_picture_ids.h"
#include "res/skin.h"

namespace marlin {

wxBitmap LoadSkinBitmap(int id) {
    std::span<const unsigned char> bytes = SkinPicture(ConvertSkinPictureName(id));
    if (bytes.empty()) {
        return {};
    }
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) {
        wxImage::AddHandler(new wxPNGHandler);
    }
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image(stream, wxBITMAP_TYPE_PNG);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

}  // namespace marlin
