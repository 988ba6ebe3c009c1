/*
 * Defines the custom message event, a poster that queues it to one handler for later delivery, and
 * a send that processes it at once on a window and then on each descendant, depth first.
 */
#include "res/message_event.h"

#include <wx/window.h>

namespace marlin {

wxDEFINE_EVENT(EVT_MARLIN_MESSAGE, MarlinMessageEvent);

MarlinMessageEvent::MarlinMessageEvent(int message, std::intptr_t wParam, std::intptr_t lParam)
    : wxEvent(0, EVT_MARLIN_MESSAGE), message_(message), wParam_(wParam), lParam_(lParam) {}

void WxMessagePoster::Post(int message, std::intptr_t wParam, std::intptr_t lParam) {
    // wxQueueEvent takes ownership of the new event.
    wxQueueEvent(target_, new MarlinMessageEvent(message, wParam, lParam));
}

void SendToDescendants(wxWindow* root, int message, std::intptr_t wParam, std::intptr_t lParam) {
    if (root == nullptr) {
        return;
    }
    MarlinMessageEvent event(message, wParam, lParam);
    event.SetEventObject(root);
    root->GetEventHandler()->ProcessEvent(event);
    for (wxWindow* child : root->GetChildren()) {
        SendToDescendants(child, message, wParam, lParam);
    }
}

}  // namespace marlin
