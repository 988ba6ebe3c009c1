/*
 * Implements the link label on top of a wxWidgets generic static text. The label sizes itself to
 * its text, takes its colour from its hover and visited state, and opens its target through a
 * LinkDesktop. Mouse motion starts and ends the hover, and the label holds the mouse capture while
 * hovering. A left-button release inside the label calls Activate, which either marks the link
 * visited or beeps and shows the error.
 */
#include "i18n/link_label.h"

#include <wx/dcclient.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "res/message_box.h"

namespace marlin {
namespace {

class WxLinkDesktop : public LinkDesktop {
  public:
    bool Open(const std::string& target) override {
        // wxLogNull silences wxWidgets' own error logging during the call, so failure shows only
        // in the return value.
        wxLogNull quiet;
        return wxLaunchDefaultBrowser(wxString::FromUTF8(target));
    }
    std::string HtmlHandlerCommand() override { return XdgHtmlHandlerCommand(); }
    // The show command is not used by this desktop.
    bool Start(const std::string& commandLine, int) override {
        wxLogNull quiet;
        return wxExecute(wxString::FromUTF8(commandLine), wxEXEC_ASYNC) > 0;
    }
};

}  // namespace

LinkDesktop& UserLinkDesktop() {
    static WxLinkDesktop desktop;
    return desktop;
}

CLinkLabel::CLinkLabel(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos,
                       const wxSize& size, long style, const wxString& target, LinkDesktop* desktop)
    : wxGenericStaticText(parent, id, text, pos, size, style | wxST_NO_AUTORESIZE),
      target_(target),
      desktop_(desktop != nullptr ? desktop : &UserLinkDesktop()) {
    // An empty target takes the label; when both are empty, both stay empty.
    if (target_.empty()) {
        target_ = GetLabel();
    }
    if (GetLabel().empty()) {
        wxGenericStaticText::SetLabel(target_);
    }
    SetUnderlined(underlined_);
    Reposition();
    SetCursor(wxCursor(wxCURSOR_HAND));
    SetToolTip(target_);
    ApplyColour();

    Bind(wxEVT_MOTION, &CLinkLabel::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CLinkLabel::OnLeftUp, this);
    Bind(wxEVT_LEAVE_WINDOW, &CLinkLabel::OnLeave, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CLinkLabel::OnCaptureLost, this);
}

CLinkLabel::~CLinkLabel() {
    // The capture is released so that it does not stay with a window that is being destroyed.
    if (HasCapture()) {
        ReleaseMouse();
    }
}

void CLinkLabel::SetLinkTarget(const wxString& target) {
    target_ = target;
    Reposition();
    SetToolTip(target_);
}

void CLinkLabel::SetLinkColours(const wxColour& link, const wxColour& visited,
                                const wxColour& hover) {
    linkColour_ = link;
    visitedColour_ = visited;
    hoverColour_ = hover;
    ApplyColour();
}

void CLinkLabel::MarkVisited(bool visited) {
    visited_ = visited;
    ApplyColour();
}

void CLinkLabel::SetFitToText(bool fit) {
    fitToText_ = fit;
    Reposition();
}

void CLinkLabel::SetUnderlined(bool underlined) {
    underlined_ = underlined;
    wxFont font = GetFont();
    font.SetUnderlined(underlined_);
    SetFont(font);
    Reposition();
}

wxColour CLinkLabel::TextColour() const {
    if (hovering_) {
        return hoverColour_.IsOk() ? hoverColour_
                                   : wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    }
    return visited_ ? visitedColour_ : linkColour_;
}

void CLinkLabel::SetLabel(const wxString& text) {
    wxGenericStaticText::SetLabel(text);
    Reposition();
}

void CLinkLabel::ApplyColour() {
    SetForegroundColour(TextColour());
    Refresh();
}

void CLinkLabel::Reposition() {
    if (!fitToText_) {
        return;
    }
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    // Fits the box to the text in the current font. With centred horizontal alignment, a 200-pixel
    // box and 120-pixel text give x += 40 and width 120; right alignment would give x += 80.
    const wxSize text = dc.GetMultiLineTextExtent(GetLabelText());
    wxRect rect = GetRect();
    const long style = GetWindowStyleFlag();
    if ((style & wxALIGN_CENTRE_VERTICAL) != 0) {
        rect.y += (rect.height - text.y) / 2;
    }
    rect.height = text.y;
    if ((style & wxALIGN_CENTRE_HORIZONTAL) != 0) {
        rect.x += (rect.width - text.x) / 2;
    } else if ((style & wxALIGN_RIGHT) != 0) {
        rect.x += rect.width - text.x;
    }
    rect.width = text.x;
    SetSize(rect);
}

int CLinkLabel::OpenLink(const wxString& target, int showCommand) {
    return OpenLinkWith(*desktop_, target.utf8_string(), showCommand);
}

void CLinkLabel::ShowOpenError(int code) {
    MarlinMessageBox(wxString::FromUTF8(OpenErrorMessage(code)), "Error", this, wxICON_EXCLAMATION);
}

void CLinkLabel::Activate() {
    const int result = OpenLink(target_, kShowNormal);
    if (result > 32) {
        MarkVisited(true);
        return;
    }
    // The message box takes the pointer: the hover (and its capture) ends.
    if (hovering_) {
        EndHover();
    }
    wxBell();
    ShowOpenError(result);
}

void CLinkLabel::EndHover() {
    hovering_ = false;
    if (HasCapture()) {
        ReleaseMouse();
    }
    ApplyColour();
    // Update repaints at once, so the colour change shows before a blocking step such as the error
    // box.
    Update();
}

void CLinkLabel::OnMotion(wxMouseEvent& event) {
    // Positions are in client coordinates. While the capture is held, motion outside the label
    // still arrives here and is tested against the client rectangle.
    const bool inside = GetClientRect().Contains(event.GetPosition());
    if (!hovering_ && inside) {
        hovering_ = true;
        ApplyColour();
        Update();
        // With the capture, motion events keep coming after the pointer leaves, so the hover can
        // end here.
        if (!HasCapture()) {
            CaptureMouse();
        }
    } else if (hovering_ && !inside) {
        EndHover();
    }
}

void CLinkLabel::OnLeftUp(wxMouseEvent& event) {
    // A release outside the label is passed on, so a press that was dragged off the label opens
    // nothing.
    if (!GetClientRect().Contains(event.GetPosition())) {
        event.Skip();
        return;
    }
    Activate();
}

void CLinkLabel::OnLeave(wxMouseEvent& event) {
    event.Skip();
    // With the capture held, OnMotion ends the hover; this handles the hover only when there is no
    // capture.
    if (hovering_ && !HasCapture()) {
        EndHover();
    }
}

void CLinkLabel::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // The capture is already gone, so only the hover state and the colour are reset.
    hovering_ = false;
    ApplyColour();
}

}  // namespace marlin
