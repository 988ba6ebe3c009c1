#pragma once
// The one custom wx event that carries a private message (number, wParam,
// lParam) to a window. Threads post it with wxQueueEvent and never touch the
// window itself.
#include <wx/event.h>

class wxWindow;

#include "res/messages.h"

namespace marlin {

class MarlinMessageEvent : public wxEvent {
  public:
    MarlinMessageEvent(int message = 0, std::intptr_t wParam = 0, std::intptr_t lParam = 0);
    wxEvent* Clone() const override { return new MarlinMessageEvent(*this); }
    int Message() const { return message_; }
    std::intptr_t WParam() const { return wParam_; }
    std::intptr_t LParam() const { return lParam_; }

  private:
    int message_;
    std::intptr_t wParam_;
    std::intptr_t lParam_;
};

wxDECLARE_EVENT(EVT_MARLIN_MESSAGE, MarlinMessageEvent);

// Posts to one wx event handler; safe from any thread.
class WxMessagePoster : public MessagePoster {
  public:
    explicit WxMessagePoster(wxEvtHandler* target) : target_(target) {}
    void Post(int message, std::intptr_t wParam, std::intptr_t lParam) override;

  private:
    wxEvtHandler* target_;
};

// Sends a message synchronously to a window and every descendant (used for
// WM_APPLY_LANGUAGE, which reaches every panel at once).
void SendToDescendants(wxWindow* root, int message, std::intptr_t wParam = 0,
                       std::intptr_t lParam = 0);

}  // namespace marlin
