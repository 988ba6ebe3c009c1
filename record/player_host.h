#pragma once
// Where and how big the movie is shown, and the two players: the logo movie
// of the idle view (user-interface thread) and the play window of one
// playback (play thread). There is no native child window here: a player
// draws into a buffer and the main window's view paints what it is given.
#include <memory>
#include <string>

#include "swf/player.h"

namespace marlin {

// A rectangle as left, top, right, bottom (right and bottom exclusive).
struct ViewRectangle {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

struct PlayerRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PlayerRect&) const = default;
};

// Place and size of the play window for a stage in a view: the stage scaled
// to the view's height (less a 4-pixel margin when it does not fit), the
// width clamped to the view, both raised to the next multiple of 4 strictly
// above, centred. A stage without a size (unreadable header) fills the view.
PlayerRect ComputePlayerRect(const ViewRectangle& view, int stageWidth, int stageHeight);

// The play window: a player of its own for one playback, with the size the
// grabber draws it at.
struct PlayWindow {
    std::unique_ptr<swf::Player> player;
    PlayerRect rect;
};

// Creates the play window at `rect` and loads the movie, which starts
// playing from its first frame. Null when the window cannot be made (an
// empty size). A movie that does not load is not a failure: the window then
// shows an empty picture, as the recording will.
std::unique_ptr<PlayWindow> CreatePlayer(const std::string& path, const PlayerRect& rect);

// The logo movie "head.swf" of the module folder, shown in the whole view
// while no movie plays. Created on first use; a missing file leaves the
// view empty.
class LogoPlayer {
  public:
    LogoPlayer(std::string moduleFolder, ViewRectangle view);
    // 0, or -1 when the logo's player cannot be created.
    int ShowLogoMovie(bool show);
    bool IsShown() const { return shown_; }
    // The logo's player for the view to advance and draw; null before the
    // first ShowLogoMovie.
    swf::Player* Player() { return player_.get(); }
    PlayerRect Rect() const;
    std::string MoviePath() const;

  private:
    std::string moduleFolder_;
    ViewRectangle view_;
    std::unique_ptr<swf::Player> player_;
    bool shown_ = false;
};

}  // namespace marlin
