#pragma once
// A static text that behaves like a web link: drawn in a link colour with an
// underlined font, a hand cursor and a tooltip with its target, sized to its
// text, and opened in the user's web browser on a click. It turns to its
// hover colour while the mouse is over it (holding the mouse capture until
// the pointer leaves) and to its visited colour after a successful open.
//
// Alignment comes from the style: wxALIGN_CENTRE_HORIZONTAL or wxALIGN_RIGHT
// decide which edge stays when the label fits itself to its text, and
// wxALIGN_CENTRE_VERTICAL centres it vertically in its original box.
#include <wx/generic/stattextg.h>

#include "i18n/link_open.h"

namespace marlin {

class CLinkLabel : public wxGenericStaticText {
  public:
    static constexpr int kShowNormal = 1;

    // An empty target takes the text as target; an empty text shows the
    // target. `desktop` opens links (the user's desktop when null).
    CLinkLabel(wxWindow* parent, wxWindowID id, const wxString& text,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = 0, const wxString& target = wxString(), LinkDesktop* desktop = nullptr);
    ~CLinkLabel() override;

    // Stores the target, fits the label to its text and shows the target
    // as tooltip.
    void SetLinkTarget(const wxString& target);
    const wxString& LinkTarget() const { return target_; }
    // An invalid hover colour stands for the system's highlight colour.
    void SetLinkColours(const wxColour& link, const wxColour& visited, const wxColour& hover);
    void MarkVisited(bool visited);
    bool IsVisited() const { return visited_; }
    void SetFitToText(bool fit);
    bool FitsToText() const { return fitToText_; }
    void SetUnderlined(bool underlined);
    bool IsHovering() const { return hovering_; }
    // The colour the text is drawn in now.
    wxColour TextColour() const;

    void SetLabel(const wxString& text) override;

    // Opens target in the web browser; above 32 is success (link_open.h).
    int OpenLink(const wxString& target, int showCommand = kShowNormal);
    // Tells the user that opening failed, with the text for code.
    void ShowOpenError(int code);
    // What a click does: open the target, mark the link visited, or beep
    // and show the error.
    void Activate();

  private:
    void Reposition();
    void ApplyColour();
    void EndHover();
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    wxColour linkColour_{230, 238, 28};
    wxColour visitedColour_{0, 255, 0};
    wxColour hoverColour_{5, 206, 30};
    bool hovering_ = false;
    bool visited_ = false;
    bool underlined_ = true;
    bool fitToText_ = true;
    wxString target_;
    LinkDesktop* desktop_;
};

// The user's desktop: its default browser, the text/html handler of the XDG
// desktop entries, and programs started without waiting.
LinkDesktop& UserLinkDesktop();

}  // namespace marlin
