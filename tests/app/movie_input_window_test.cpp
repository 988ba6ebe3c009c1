// The movie in the main window's view answers the user: a click with a real
// X pointer event on a movie's Play button starts it, and movies whose
// scripts never end (an endless loop, unbounded recursion) keep playing
// their other frames while the window stays responsive.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app/main_dlg.h"
#include "app/settings_owners.h"
#include "app/shell_launcher.h"
#include "i18n/language_state.h"
#include "swf/writer/script_builder.h"
#include "swf/writer/swf_writer.h"
#include "tests/app/temp_folder.h"
#include "tests/app/window_test_environment.h"
#include "tests/app/x_pointer.h"
#include "tests/support/test_http_server.h"
#include "tests/support/wx_test_app.h"
#include "tests/support/x_window_facts.h"

namespace marlin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using swf::writer::MovieWriter;
using swf::writer::ScriptBuilder;
using swf::writer::ShapeBuilder;
using swf::writer::SolidFill;

using test::ModuleFolder;
using test::PumpFor;
using test::PumpUntil;
using Environment = test::WindowTestEnvironment;

const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new Environment("movie_input_window_test"));

class NoLauncher : public ShellLauncher {
  public:
    void OpenDocument(const std::string&) override {}
    void OpenWebPage(const std::string&) override {}
    void OpenFolder(const std::string&) override {}
    void OpenSoundSettings() override {}
};

constexpr int kStageWidth = 200;
constexpr int kStageHeight = 150;
constexpr int kFrames = 72;  // six seconds of motion at 12 frames per second

std::uint16_t Box(MovieWriter& movie, swf::Rgba colour, int x, int y, int side) {
    ShapeBuilder box;
    box.SetStyles(box.AddFill(SolidFill(colour)), 0, 0).Rect(x * 20, y * 20, side * 20, side * 20);
    return movie.DefineShape(box.Build());
}

// Frames 2 to the last move a yellow box along the top of the stage.
void AddMovingBox(MovieWriter& movie, int fromFrame) {
    const std::uint16_t box = Box(movie, {250, 200, 40, 255}, 0, 0, 20);
    for (int f = fromFrame; f < kFrames; ++f) {
        swf::Matrix m;
        m.tx = (f * (kStageWidth - 20) / kFrames) * 20.0;
        if (f == fromFrame) {
            movie.Place(box, 2, m);
        } else {
            movie.Move(2, m);
        }
        movie.ShowFrame();
    }
}

// The first frame stops on a red Play button in the middle of the stage;
// releasing it plays the rest.
void WritePlayButtonMovie(const fs::path& path) {
    MovieWriter movie(kStageWidth, kStageHeight, 12, 6);
    movie.Background({20, 40, 90});
    const std::uint16_t face = Box(movie, {220, 30, 30, 255}, 70, 45, 60);
    swf::ButtonDefinition button;
    button.version = 2;
    swf::ButtonRecord r;
    r.up = r.over = r.down = r.hitTest = true;
    r.characterId = face;
    r.depth = 1;
    button.records = {r};
    ScriptBuilder play;
    play.Op(0x06);
    std::vector<std::uint8_t> code = play.Code();
    code.push_back(0);
    button.actions = {swf::ButtonAction{swf::kOverDownToOverUp, 0, code}};
    movie.Place(movie.DefineButton(button), 1);
    ScriptBuilder stop;
    stop.Op(swf::writer::op::kStop);
    movie.Actions(stop.ToActionList());
    movie.ShowFrame();
    AddMovingBox(movie, 1);
    ASSERT_TRUE(movie.WriteFile(path.string(), swf::writer::Compression::Zlib));
}

// The first frame's script never ends by itself: a loop that jumps back
// to its start, or a function that calls itself without end.
void WriteRunawayMovie(const fs::path& path, bool recursion) {
    MovieWriter movie(kStageWidth, kStageHeight, 12, 6);
    movie.Background({20, 40, 90});
    ScriptBuilder script;
    if (recursion) {
        ScriptBuilder body;
        body.Push({0.0, std::string("f")}).Op(swf::writer::op::kCallFunction);
        script.Function("f", {}, 1, body)
            .Push({0.0, std::string("f")})
            .Op(swf::writer::op::kCallFunction);
    } else {
        script.Label("top").Jump("top");
    }
    movie.Actions(script.ToActionList());
    movie.ShowFrame();
    AddMovingBox(movie, 1);
    ASSERT_TRUE(movie.WriteFile(path.string(), swf::writer::Compression::Zlib));
}

class MovieInputWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        base_ =
            Environment::Root() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (const char* sub : {"movies", "out", "work", "documents"}) {
            fs::create_directories(base_ / sub);
        }
        ShellSettings& shell = ProcessShellSettings();
        shell = ShellSettings{};
        shell.lastPath = (base_ / "movies").string() + "/";
        shell.outputFolder = (base_ / "out").string() + "/";
        SetLanguageChoice(LanguageChoice{true, ""});
        MainDlgPlaces places;
        places.moduleFolder = ModuleFolder().string();
        places.workingFolder = (base_ / "work").string() + "/";
        places.documentsFolder = (base_ / "documents").string() + "/";
        places.launcher = &launcher_;
        dlg_ = new CMainDlg(nullptr, std::move(places));
        dlg_->Show();
        ASSERT_TRUE(PumpUntil([&] { return dlg_->Browser() != nullptr; }));
    }

    void TearDown() override {
        dlg_->Close();
        EXPECT_TRUE(PumpUntil([&] { return dlg_->HasEnded(); })) << "the window did not end";
        dlg_->Destroy();
        wxTheApp->ProcessIdle();
    }

    // Plays a movie in the view and waits for its first picture.
    void Play(const fs::path& movie) {
        dlg_->OnDropFiles({movie.string()});
        ASSERT_TRUE(dlg_->IsPlaying());
        ASSERT_TRUE(PumpUntil([&] { return dlg_->ShownFrameSerial() > 0; })) << "no picture";
        PumpFor(300ms);
    }

    // What the screen shows of the movie's picture now.
    wxImage MoviePicture() {
        PumpFor(50ms);
        const PlayerRect rect = dlg_->Session().CurrentPlayerRect();
        const wxImage shot = test::XScreenshotOf(*dlg_);
        if (!shot.IsOk()) {
            return shot;
        }
        return shot.GetSubImage(wxRect(rect.x, rect.y, rect.width, rect.height));
    }

    static bool Same(const wxImage& a, const wxImage& b) {
        return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
               std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
    }

    // How many different pictures the view shows over `time` (one at least).
    int DistinctPictures(std::chrono::milliseconds time) {
        std::set<std::string> seen;
        SeePictures(seen, 0, time);
        return static_cast<int>(seen.size());
    }

    // Whether the view shows `count` different pictures within `timeout`.
    bool ShowsPictures(int count, std::chrono::milliseconds timeout) {
        std::set<std::string> seen;
        return SeePictures(seen, count, timeout);
    }

    // Samples the picture until `count` different ones were seen (0: until
    // the time is up); taking a picture is slow on a busy machine, so the
    // first sample is always taken.
    bool SeePictures(std::set<std::string>& seen, int count, std::chrono::milliseconds time) {
        const auto end = std::chrono::steady_clock::now() + time;
        do {
            const wxImage picture = MoviePicture();
            if (picture.IsOk()) {
                seen.insert(std::string(reinterpret_cast<const char*>(picture.GetData()),
                                        3 * picture.GetWidth() * picture.GetHeight()));
            }
            if (count > 0 && static_cast<int>(seen.size()) >= count) {
                return true;
            }
            PumpFor(50ms);
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

    fs::path base_;
    NoLauncher launcher_;
    CMainDlg* dlg_ = nullptr;
};

TEST_F(MovieInputWindowTest, ClickOnThePlayButtonStartsTheMovie) {
    const fs::path movie = base_ / "movies" / "button.swf";
    ASSERT_NO_FATAL_FAILURE(WritePlayButtonMovie(movie));
    ASSERT_NO_FATAL_FAILURE(Play(movie));

    // Stopped on its first frame: the picture does not change.
    const wxImage stopped = MoviePicture();
    ASSERT_TRUE(stopped.IsOk());
    PumpFor(600ms);
    EXPECT_TRUE(Same(stopped, MoviePicture())) << "the movie should wait for its button";
    EXPECT_EQ(DistinctPictures(800ms), 1);

    // A real pointer click in the middle of the picture, where the button is.
    const PlayerRect rect = dlg_->Session().CurrentPlayerRect();
    const wxPoint centre =
        dlg_->ClientToScreen(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    ASSERT_TRUE(test::MovePointerTo(centre.x, centre.y)) << "no X test extension";
    PumpFor(200ms);
    ASSERT_TRUE(test::PressLeftButton(true));
    PumpFor(100ms);
    ASSERT_TRUE(test::PressLeftButton(false));

    // The box starts to move along the top.
    EXPECT_TRUE(PumpUntil([&] { return !Same(stopped, MoviePicture()); }, 5s))
        << "the click did not start the movie";
    EXPECT_TRUE(ShowsPictures(3, 10s)) << "the movie did not play on";
}

TEST_F(MovieInputWindowTest, RunawayScriptsLeaveTheMovieAndTheWindowRunning) {
    for (const bool recursion : {false, true}) {
        SCOPED_TRACE(recursion ? "unbounded recursion" : "endless loop");
        const fs::path movie = base_ / "movies" / (recursion ? "recursion.swf" : "loop.swf");
        ASSERT_NO_FATAL_FAILURE(WriteRunawayMovie(movie, recursion));
        ASSERT_NO_FATAL_FAILURE(Play(movie));
        // The other frames play: the box is seen in several places.
        EXPECT_TRUE(ShowsPictures(3, 15s)) << "the other frames did not play";
        // The window answers at once while the movie runs its scripts.
        for (int i = 0; i < 5; ++i) {
            bool answered = false;
            wxTheApp->CallAfter([&] { answered = true; });
            ASSERT_TRUE(PumpUntil([&] { return answered; }, 2s)) << "the window did not answer";
            PumpFor(200ms);
        }
        EXPECT_TRUE(dlg_->IsPlaying());
    }
}

}  // namespace
}  // namespace marlin
