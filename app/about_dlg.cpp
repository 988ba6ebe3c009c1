/*
 * Builds a borderless, shaped About dialog that paints the skin's About picture with the program
 * version over it, and ends its modal run on a left click.
 */
#include "app/about_dlg.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>

#include "app/main_skin.h"
#include "app/own_version.h"
#include "res/shaped_window.h"

namespace marlin {

CAboutDlg::CAboutDlg(wxWindow* parent)
    : wxDialog(parent, kTemplateId, "Marlin", wxDefaultPosition, wxDefaultSize,
               wxBORDER_NONE | wxFRAME_SHAPED) {
    const wxBitmap picture = LoadMainSkinBitmap(kAboutPictureId);
    // Without the picture, the window's shape still uses a 400 by 250 size.
    const wxSize size = picture.IsOk() ? picture.GetSize() : wxSize(400, 250);
    // The wxAutoBufferedPaintDC used in the paint handler needs this paint background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    ShapeBorderlessWindow(*this, size, 7);
    int major = 0, minor = 0, build = 0;
    // A failed version lookup leaves the text empty, so no version is drawn.
    const wxString version = GetOwnVersion(major, minor, build) == 0
                                 ? wxString::Format("Version %d.%d.%d", major, minor, build)
                                 : wxString();
    Bind(wxEVT_PAINT, [this, picture, version](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        if (picture.IsOk()) {
            dc.DrawBitmap(picture, 0, 0, false);
        }
        dc.SetTextForeground(*wxWHITE);
        dc.SetFont(wxFont(wxFontInfo(wxSize(0, 13)).FaceName("Tahoma")));
        dc.DrawText(version, 120, 112);
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
        if (IsModal()) {
            EndModal(wxID_OK);
        }
    });
    CentreOnParent();
}

}  // namespace marlin
