#pragma once
// Private messages that threads and controls post to the window that owns
// the work. Values are fixed: language packs and peers never see them, but
// every sender and receiver agrees on them through this one header.
#include <cstdint>

namespace marlin {

constexpr int WM_USER = 0x400;
constexpr int WM_CONVERT_CANCEL = WM_USER + 201;
constexpr int WM_SPLITTER_MOVED = WM_USER + 202;
constexpr int WM_OPEN_SELECTED_SWF = WM_USER + 203;
constexpr int WM_PLAYBACK_RELEASED = WM_USER + 204;
constexpr int WM_CONVERT_PROGRESS = WM_USER + 300;
constexpr int WM_CONVERT_DONE = WM_USER + 301;
constexpr int WM_UPDATE_AVAILABLE = WM_USER + 1014;
constexpr int WM_UPDATE_CURRENT = WM_USER + 1015;
constexpr int WM_UPDATE_FAILED = WM_USER + 1016;
constexpr int WM_APPLY_LANGUAGE = WM_USER + 1017;

// How core code (threads included) hands a message to a window without
// knowing about windows. The GUI installs an implementation that queues a
// wx event; tests install one that records.
class MessagePoster {
  public:
    virtual ~MessagePoster() = default;
    virtual void Post(int message, std::intptr_t wParam, std::intptr_t lParam) = 0;
};

}  // namespace marlin
