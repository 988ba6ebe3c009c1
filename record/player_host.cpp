#include "record/player_host.h"

#include <chrono>

namespace marlin {
namespace {

// A movie in the window shows the real date: its scripts' clock starts now.
std::unique_ptr<swf::Player> PlayerOnTheRealClock() {
    auto player = std::make_unique<swf::Player>();
    player->SetClockOrigin(
        static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count()));
    return player;
}

// The next multiple of 4 strictly above: 400 becomes 404, 407 becomes 408.
int RaiseToMultipleOf4(int value) {
    return value + 4 - (value % 4 + 4) % 4;
}

}  // namespace

PlayerRect ComputePlayerRect(const ViewRectangle& view, int stageWidth, int stageHeight) {
    const int viewWidth = view.Width();
    const int viewHeight = view.Height();
    if (stageWidth <= 0 || stageHeight <= 0) {
        // No stage size to scale by: use the view's own.
        stageWidth = viewWidth > 0 ? viewWidth : 1;
        stageHeight = viewHeight > 0 ? viewHeight : 1;
    }
    int height = stageHeight;
    if (viewHeight < stageHeight) {
        height = viewHeight - 4;
    }
    int width = static_cast<int>(static_cast<double>(stageWidth) / stageHeight * height);
    if (viewWidth < width) {
        width = viewWidth;
    }
    // A view too small for any picture still gets the smallest window.
    width = RaiseToMultipleOf4(width < 0 ? 0 : width);
    height = RaiseToMultipleOf4(height < 0 ? 0 : height);
    PlayerRect rect;
    rect.width = width;
    rect.height = height;
    rect.x = view.left + viewWidth / 2 - width / 2;
    rect.y = view.top + viewHeight / 2 - height / 2;
    return rect;
}

std::unique_ptr<PlayWindow> CreatePlayer(const std::string& path, const PlayerRect& rect) {
    if (rect.width <= 0 || rect.height <= 0) {
        return nullptr;
    }
    auto window = std::make_unique<PlayWindow>();
    window->player = PlayerOnTheRealClock();
    window->rect = rect;
    // A failed load shows an empty picture. A loaded movie plays already;
    // a stop() on its first frame must hold (a movie waiting for its Play
    // button).
    window->player->Load(path);
    return window;
}

LogoPlayer::LogoPlayer(std::string moduleFolder, ViewRectangle view)
    : moduleFolder_(std::move(moduleFolder)), view_(view) {
    while (moduleFolder_.size() > 1 && moduleFolder_.back() == '/') {
        moduleFolder_.pop_back();
    }
}

std::string LogoPlayer::MoviePath() const {
    return moduleFolder_ + "/head.swf";
}

PlayerRect LogoPlayer::Rect() const {
    return PlayerRect{view_.left, view_.top, view_.Width(), view_.Height()};
}

int LogoPlayer::ShowLogoMovie(bool show) {
    if (!player_) {
        if (view_.Width() <= 0 || view_.Height() <= 0) {
            return -1;
        }
        player_ = PlayerOnTheRealClock();
        player_->Load(MoviePath());  // a missing logo leaves the view empty
    }
    if (show) {
        player_->Play();
    } else {
        player_->Stop();
    }
    shown_ = show;
    return 0;
}

}  // namespace marlin
