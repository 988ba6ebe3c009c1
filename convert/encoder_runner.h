#pragma once
// The runner of the encoder: turns the encoder's status text into progress
// messages for the window that shows the conversion.
#include <atomic>

#include "convert/console_runner.h"
#include "res/messages.h"

namespace marlin {

class CEncoderRunner : public CConsoleRunner {
  public:
    CEncoderRunner() = default;
    ~CEncoderRunner() override;

    // Where WM_CONVERT_PROGRESS goes (wParam = whole seconds); nullptr for
    // nowhere. The poster must outlive the run it is set for.
    void SetNotifyWindow(MessagePoster* poster) { notifyWindow_.store(poster); }

  protected:
    void OnOutput(const std::string& text) override;
    void OnError(const std::string&) override {}  // the missing progress tells the user

  private:
    std::atomic<MessagePoster*> notifyWindow_{nullptr};
};

// The one encoder runner of the program; stops a child still running when
// the program ends.
CEncoderRunner& TheEncoderRunner();

}  // namespace marlin
