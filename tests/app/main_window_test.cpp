// The main window with its real panels, the real recording session, the real
// encoder and a private sound server: a dropped movie is previewed, recorded
// and converted into the output folder; refusals, restarts, the language
// switch, the compact skin and dragging. Message boxes and the file manager
// are recorded to files instead of shown.
#include <gtest/gtest.h>
#include <signal.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/odcombo.h>
#include <wx/statbox.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "app/about_dlg.h"
#include "app/main_dlg.h"
#include "app/settings_owners.h"
#include "app/shell_launcher.h"
#include "browse/file_browser_dlg.h"
#include "browse/swf_list_ctrl.h"
#include "convert/output_options_dlg.h"
#include "convert/picture_combo_box.h"
#include "i18n/language_state.h"
#include "i18n/menu_command_id.h"
#include "i18n/update_dlg.h"
#include "record/record_options_dlg.h"
#include "swf/writer/swf_writer.h"
#include "tests/app/temp_folder.h"
#include "tests/app/text_fit.h"
#include "tests/app/window_test_environment.h"
#include "tests/support/test_http_server.h"
#include "tests/support/wx_test_app.h"
#include "tests/support/x_window_facts.h"

namespace marlin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Reads a whole file as text. A missing file gives an empty string, so a log that nothing wrote
// compares equal to "".
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

using test::ModuleFolder;
using test::PumpFor;
using test::PumpUntil;
using Environment = test::WindowTestEnvironment;

// Registers one environment for the whole test program; gtest takes ownership of it. Keeping the
// returned pointer in a namespace-scope constant makes the registration run before main.
const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new Environment("main_window_test"));

// A movie of `frames` frames: a box that crosses the stage.
void WriteMovie(const fs::path& path, int width, int height, int fps, int frames) {
    using namespace swf::writer;
    // Shape and matrix coordinates below are in twips, 20 to the pixel, as SWF uses: the box is 60
    // by 60 pixels.
    MovieWriter movie(width, height, fps);
    movie.Background({20, 40, 90});
    ShapeBuilder box;
    box.SetStyles(box.AddFill(SolidFill({250, 200, 40})), 0, 0).Rect(0, 0, 60 * 20, 60 * 20);
    const auto id = movie.DefineShape(box.Build());
    movie.Place(id, 1);
    for (int i = 0; i < frames; ++i) {
        swf::Matrix m;
        // Spreads the box's left edge evenly from 0 to width - 60 pixels over the frames. For 320
        // wide and 24 frames, frame 23 gets (23 * 260 / 23) * 20 = 5200 twips, so the box ends at
        // the right edge. std::max keeps a one-frame movie from dividing by zero.
        m.tx = (i * (width - 60) / std::max(1, frames - 1)) * 20.0;
        // Centres the box vertically: for height 240, (120 - 30) * 20 = 1800 twips, so the box
        // spans 90 to 150 pixels.
        m.ty = (height / 2 - 30) * 20.0;
        movie.Move(1, m);
        movie.ShowFrame();
    }
    // Zlib compression writes the compressed form of the movie file.
    ASSERT_TRUE(movie.WriteFile(path.string(), Compression::Zlib));
}

// Stands in for the desktop: each request is stored as a verb plus its argument, in call order, so
// a test can compare exactly what would have been opened.
class RecordingLauncher : public ShellLauncher {
  public:
    void OpenDocument(const std::string& path) override { calls.push_back("document " + path); }
    void OpenWebPage(const std::string& url) override { calls.push_back("web " + url); }
    void OpenFolder(const std::string& folder) override { calls.push_back("folder " + folder); }
    void OpenSoundSettings() override { calls.push_back("sound"); }
    std::vector<std::string> calls;
};

// Delivers a synthetic mouse event straight to the window's handler, synchronously. The point is
// used as given, in the same coordinates as ElementRect and ElementAt.
void MouseAt(CMainDlg& dlg, wxEventType type, const wxPoint& point) {
    wxMouseEvent event(type);
    event.SetPosition(point);
    event.SetEventObject(&dlg);
    dlg.GetEventHandler()->ProcessEvent(event);
}

// Presses the centre of a skin element as a pointer would: a motion onto it first, then press and
// release at the same point. A rect at (10, 20) sized 40 by 30 is pressed at (30, 35).
void Click(CMainDlg& dlg, SkinElement element) {
    const wxPoint centre =
        dlg.ElementRect(element).GetPosition() +
        wxPoint(dlg.ElementRect(element).width / 2, dlg.ElementRect(element).height / 2);
    MouseAt(dlg, wxEVT_MOTION, centre);
    MouseAt(dlg, wxEVT_LEFT_DOWN, centre);
    MouseAt(dlg, wxEVT_LEFT_UP, centre);
}

// The streams of a file, one codec type a line ("video", "audio").
std::string StreamTypes(const fs::path& file) {
    // Asks ffprobe for the codec type of each stream, one per line, with no key names; the path is
    // wrapped in single quotes for the shell.
    const std::string command =
        "ffprobe -v error -show_entries stream=codec_type -of csv=p=0 '" + file.string() + "'";
    std::string out;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    // If the process cannot be started, the empty result makes any expected stream list fail.
    if (pipe == nullptr) {
        return out;
    }
    char buffer[64];
    // Reads in 64-byte pieces and appends them, so a line longer than the buffer still comes out
    // whole.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        out += buffer;
    }
    ::pclose(pipe);
    return out;
}

double DurationSeconds(const fs::path& file) {
    // Asks ffprobe for the container's duration alone, as a bare number of seconds on one line.
    const std::string command =
        "ffprobe -v error -show_entries format=duration -of csv=p=0 '" + file.string() + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    // Zero-filled so that the buffer is always a terminated string, even when nothing was read.
    char buffer[64] = {};
    const bool read = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
    ::pclose(pipe);
    // -1 marks "could not run or no output". A non-numeric line gives 0 through atof; both fail
    // the tests' lower bounds.
    return read ? std::atof(buffer) : -1;
}

// Each test gets its own folders under the environment root, named after the test, plus a window
// opened on demand. The logs of message boxes and of shown files are shared by all tests, so SetUp
// deletes them.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The logs are appended to by every window, so leftovers from an earlier test would spoil
        // exact comparisons.
        fs::remove(Environment::MessageLog());
        fs::remove(Environment::ShownLog());
        const fs::path base =
            Environment::Root() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        movies_ = base / "movies";
        output_ = base / "out";
        working_ = base / "work";
        documents_ = base / "documents";
        for (const fs::path& p : {movies_, output_, working_, documents_}) {
            fs::create_directories(p);
        }
        // The shell settings are process-wide and survive between tests; they are reset to
        // defaults and pointed at this test's folders. The trailing slash is kept, because tests
        // compare the stored folders with it.
        ShellSettings& shell = ProcessShellSettings();
        shell = ShellSettings{};
        shell.lastPath = movies_.string() + "/";
        shell.outputFolder = output_.string() + "/";
        // Auto with no file, so each test starts from the built-in or system language unless it
        // chooses one.
        SetLanguageChoice(LanguageChoice{true, ""});
    }

    // The window gets its folders and the recording launcher through MainDlgPlaces rather than
    // finding them itself.
    void Open() {
        MainDlgPlaces places;
        places.moduleFolder = ModuleFolder().string();
        places.workingFolder = working_.string() + "/";
        places.documentsFolder = documents_.string() + "/";
        places.launcher = &launcher_;
        dlg_ = new CMainDlg(nullptr, std::move(places));
        dlg_->Show();
        // The browser panel exists only some time after showing, so the test pumps events until it
        // does. A failed ASSERT here only leaves Open, which is why RecordDroppedMovie's callers
        // wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(PumpUntil([&] { return dlg_->Browser() != nullptr; }));
    }

    // Safe to call twice: the pointer is cleared at the end, so TearDown does nothing after a test
    // closed the window itself.
    void CloseWindow() {
        if (dlg_ == nullptr) {
            return;
        }
        dlg_->Close();
        // Close only asks the window to end; HasEnded reports when its shutdown (stopping
        // playback, recording or the update check) is done.
        EXPECT_TRUE(PumpUntil([&] { return dlg_->HasEnded(); })) << "the window did not end";
        // wx deletes a destroyed top-level window at idle time; ProcessIdle forces that now, so no
        // half-dead window lingers into the next test.
        dlg_->Destroy();
        wxTheApp->ProcessIdle();
        dlg_ = nullptr;
    }

    void TearDown() override { CloseWindow(); }

    // Opens the window, plays a dropped movie and starts recording it, with
    // the output going to output_.
    void RecordDroppedMovie() {
        // 24 frames at 12 fps: a two-second movie, 320 by 240.
        const fs::path movie = movies_ / "boat.swf";
        WriteMovie(movie, 320, 240, 12, 24);
        Open();
        // The saved output folder is not restored at start, so the output is pointed at output_ by
        // hand.
        dlg_->OutputOptions()->SetOutputFolder(output_.string() + "/");
        dlg_->OnDropFiles({movie.string()});
        // Recording is started only after a first frame is shown, so the capture has a picture
        // from its start.
        ASSERT_TRUE(PumpUntil([&] { return dlg_->ShownFrameSerial() > 0; })) << "no picture";
        Click(*dlg_, SkinElement::Record);
        ASSERT_TRUE(dlg_->IsRecording());
    }

    // Waits for the state of a window with no movie: nothing playing and REC disabled, as before
    // any drop.
    bool WaitIdle() {
        return PumpUntil([&] {
            return !dlg_->IsPlaying() &&
                   dlg_->StateOf(SkinElement::Record) == PictureState::Disabled;
        });
    }

    fs::path movies_;
    fs::path output_;
    fs::path working_;
    fs::path documents_;
    RecordingLauncher launcher_;
    CMainDlg* dlg_ = nullptr;
};

TEST_F(MainWindowTest, DroppedMovieIsPreviewedRecordedAndConvertedIntoTheOutputFolder) {
    const fs::path movie = movies_ / "boat.swf";
    WriteMovie(movie, 320, 240, 12, 24);
    Open();
    // The saved folder is not restored; the user types one in.
    EXPECT_EQ(dlg_->OutputOptions()->OutputFolder(), documents_.string() + "/Marlin Professional");
    dlg_->OutputOptions()->SetOutputFolder(output_.string() + "/");
    ASSERT_TRUE(PumpUntil([&] { return dlg_->IsLogoShown(); })) << "no logo movie";
    // Without a movie there is nothing to record, so REC starts disabled and the info lines are
    // empty.
    EXPECT_EQ(dlg_->StateOf(SkinElement::Record), PictureState::Disabled);
    EXPECT_TRUE(dlg_->InfoLines().empty());

    dlg_->OnDropFiles({movie.string()});
    ASSERT_TRUE(dlg_->IsPlaying());
    EXPECT_FALSE(dlg_->IsLogoShown());
    // The info lines show the movie's frame count, rate and size, which WriteMovie set to 24, 12
    // and 320 by 240.
    EXPECT_EQ(dlg_->InfoLines(),
              (std::vector<wxString>{"Frame: 24", "FPS: 12", "Size: 320 x 240"}));
    EXPECT_EQ(dlg_->ToolTipTextOf(SkinElement::Play), "Stop Playing");
    EXPECT_EQ(dlg_->StateOf(SkinElement::Record), PictureState::Normal);
    ASSERT_TRUE(PumpUntil([&] { return dlg_->ShownFrameSerial() > 0; })) << "no movie picture";

    Click(*dlg_, SkinElement::Record);
    ASSERT_TRUE(dlg_->IsRecording());

    // While recording, starting over from the first frame is not offered.
    EXPECT_EQ(dlg_->StateOf(SkinElement::RecordFromStart), PictureState::Disabled);
    EXPECT_EQ(dlg_->ToolTipTextOf(SkinElement::Record), "Stop Recording");
    PumpFor(2000ms);
    // After about two seconds of pumping the session should have more than 1.5 seconds recorded,
    // leaving slack for a slow start.
    const std::int32_t recordedMs = dlg_->Session().RecordedMilliseconds();
    EXPECT_GT(recordedMs, 1500);

    // Stopping runs the conversion window until the encoder is done.
    Click(*dlg_, SkinElement::Record);
    EXPECT_FALSE(dlg_->IsRecording());
    // What was recorded up to the stop: the video's length follows it, however
    // long a busy machine took to get there.
    const std::int32_t finalMs = dlg_->Session().RecordedMilliseconds();
    // An empty message log means no message box was raised during recording or conversion.
    EXPECT_EQ(ReadFile(Environment::MessageLog()), "");
    ASSERT_EQ(dlg_->LastOutcome(), ConversionOutcome::Succeeded);
    // lexically_normal removes doubled or trailing separators, so the folder compares equal to
    // output_.
    const fs::path file = fs::path(dlg_->LastOutputPath()).lexically_normal();
    EXPECT_EQ(file.parent_path(), output_);
    // The output takes the movie's stem, "boat", plus the extension of the conversion parameters
    // in use.
    EXPECT_EQ(file.filename(), "boat" + dlg_->LastConversionParams().extension);
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_GT(fs::file_size(file), 1000u);
    const double seconds = DurationSeconds(file);
    // A lower bound from the recording before the stop and an upper bound from the final length
    // plus one second. With finalMs = 2300 the video must last between 1.4 and 3.3 seconds.
    EXPECT_GT(seconds, 1.4) << "recorded " << recordedMs << " ms";
    EXPECT_LT(seconds, finalMs / 1000.0 + 1.0) << "recorded " << finalMs << " ms";
    // After converting, the window asks the file manager to show the result exactly once, as one
    // "show" line.
    EXPECT_EQ(fs::path(ReadFile(Environment::ShownLog())).lexically_normal(),
              "show " + file.string() + "\n");

    // The preview ends by itself and the logo returns; it does not resume.
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(dlg_->IsLogoShown());
    EXPECT_TRUE(dlg_->InfoLines().empty());
    EXPECT_EQ(dlg_->ToolTipTextOf(SkinElement::Play), "Play Flash File");
    // Pumping longer proves the preview stays stopped instead of starting again.
    PumpFor(300ms);
    EXPECT_FALSE(dlg_->IsPlaying());

    CloseWindow();
    // Closing writes the output folder and the last browse path back into the process shell
    // settings.
    EXPECT_EQ(ProcessShellSettings().outputFolder, output_.string() + "/");
    EXPECT_EQ(ProcessShellSettings().lastPath, movies_.string() + "/");
}

TEST_F(MainWindowTest, StopWithAStalledSoundServerKeepsTheWindowRunningAndConvertsTheWholeWav) {
    // The pid of the test's private sound server, exported by the wrapper script that starts it.
    const char* daemon = std::getenv("MARLIN_TEST_PULSE_PID");
    ASSERT_NE(daemon, nullptr) << "run through tests/support/with-pulse.sh";
    const pid_t pid = std::atoi(daemon);
    ASSERT_NO_FATAL_FAILURE(RecordDroppedMovie());
    PumpFor(1500ms);

    // While the stalled server owes the capture its sound, the window's own
    // timer goes on; the server is let go only after some of its ticks.
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    PumpFor(200ms);
    // Counts 30 ms ticks on which the sound is still unfinished. These ticks can only run if the
    // window keeps pumping events while it waits in the stop below.
    int ticksWhileUnfinished = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!dlg_->Session().WaitSoundFinished(0)) {
            ++ticksWhileUnfinished;
        }
        // On the tenth unfinished tick the server is let go, so the stop can complete with all its
        // sound.
        if (ticksWhileUnfinished == 10) {
            ::kill(pid, SIGCONT);
        }
    });
    timer.Start(30);
    // Blocks inside the window until conversion ends; the timer above fires meanwhile.
    Click(*dlg_, SkinElement::Record);  // returns when the conversion is done
    timer.Stop();
    ::kill(pid, SIGCONT);
    EXPECT_GE(ticksWhileUnfinished, 10) << "the window waited for the sound capture";

    ASSERT_EQ(dlg_->LastOutcome(), ConversionOutcome::Succeeded);
    const fs::path file = dlg_->LastOutputPath();
    // An audio stream next to the video shows that the sound written after the stall was still
    // converted.
    EXPECT_EQ(StreamTypes(file), "video\naudio\n");
    EXPECT_GT(DurationSeconds(file), 1.4);
    EXPECT_EQ(ReadFile(Environment::MessageLog()), "");
}

TEST_F(MainWindowTest, MissingSoundServerIsSaidAtTheFirstRecordingAndTheVideoStillConverts) {
    // Keeps the caller's PULSE_SERVER, so it can be restored at the end.
    const std::string saved = std::getenv("PULSE_SERVER") ? std::getenv("PULSE_SERVER") : "";
    ::setenv("PULSE_SERVER", ("unix:" + (working_ / "no-server").string()).c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(RecordDroppedMovie());
    PumpFor(1000ms);
    // Each message box is logged as one line, title, tab, then text, with the text's line breaks
    // written as a backslash and n.
    EXPECT_EQ(ReadFile(Environment::MessageLog()),
              "Marlin\tNo sound server answers: this recording has no sound.\\nStart the sound "
              "server (PulseAudio or PipeWire) to record sound.\n");
    Click(*dlg_, SkinElement::Record);
    ASSERT_EQ(dlg_->LastOutcome(), ConversionOutcome::Succeeded);
    // Only a video stream: the recording proceeds without sound rather than failing.
    EXPECT_EQ(StreamTypes(dlg_->LastOutputPath()), "video\n");
    CloseWindow();
    if (saved.empty()) {
        ::unsetenv("PULSE_SERVER");
    } else {
        ::setenv("PULSE_SERVER", saved.c_str(), 1);
    }
}

TEST_F(MainWindowTest, RefusesWhatItCannotPlayAndIgnoresEnterEscapeAndDisabledButtons) {
    const fs::path first = movies_ / "first.swf";
    const fs::path second = movies_ / "second.swf";
    WriteMovie(first, 200, 100, 10, 10);
    WriteMovie(second, 200, 100, 10, 10);
    // Same movie, upper-case extension; a drop of it is refused below, while the next test plays
    // such a file from the browser.
    fs::copy_file(first, movies_ / "upper.SWF");
    Open();

    // A pressed disabled REC does nothing, not even move the window.
    const wxPoint before = dlg_->GetPosition();
    Click(*dlg_, SkinElement::Record);
    PumpFor(100ms);
    EXPECT_FALSE(dlg_->IsRecording());
    EXPECT_FALSE(dlg_->IsPlaying());
    EXPECT_EQ(dlg_->GetPosition(), before);

    dlg_->OnDropFiles({(movies_ / "upper.SWF").string()});
    EXPECT_FALSE(dlg_->IsPlaying());
    // The file does not exist; it is refused for its type, adding a second identical line to the
    // log.
    dlg_->OnDropFiles({(movies_ / "notes.txt").string()});
    EXPECT_FALSE(dlg_->IsPlaying());
    EXPECT_EQ(ReadFile(Environment::MessageLog()),
              "Marlin\tInvalid file type.\nMarlin\tInvalid file type.\n");

    // Of several dropped files only the first is taken.
    dlg_->OnDropFiles({first.string(), second.string(), (movies_ / "upper.SWF").string()});
    ASSERT_TRUE(dlg_->IsPlaying());
    // The session's temporary base is the working folder plus the movie's stem, so it tells which
    // movie is loaded.
    EXPECT_EQ(dlg_->Session().TempBasePath(), working_.string() + "/first");

    // Cleared so that only the message from the next drop is compared.
    fs::remove(Environment::MessageLog());
    dlg_->OnDropFiles({second.string()});
    EXPECT_EQ(ReadFile(Environment::MessageLog()), "Marlin\tStop playing first, please.\n");
    EXPECT_EQ(dlg_->Session().TempBasePath(), working_.string() + "/first");

    // Enter and Escape, as keys and as the OK and Cancel commands they map to.
    for (int key : {WXK_ESCAPE, WXK_RETURN}) {
        // Escape and Return as key presses through the char hook, then as the OK and Cancel button
        // commands; none of the four may end or close the window.
        wxKeyEvent press(wxEVT_CHAR_HOOK);
        press.m_keyCode = key;
        press.SetEventObject(dlg_);
        dlg_->GetEventHandler()->ProcessEvent(press);
    }
    for (int id : {wxID_OK, wxID_CANCEL}) {
        wxCommandEvent command(wxEVT_BUTTON, id);
        dlg_->GetEventHandler()->ProcessEvent(command);
    }
    PumpFor(100ms);
    EXPECT_TRUE(dlg_->IsShown());
    EXPECT_FALSE(dlg_->IsClosing());

    // Play while previewing stops it.
    Click(*dlg_, SkinElement::Play);
    ASSERT_TRUE(WaitIdle());
    // Stopping a preview that was never recorded produces no output path.
    EXPECT_TRUE(dlg_->LastOutputPath().empty()) << "nothing was recorded";
}

// Linear search of the list's item texts; the browser lists movies by stem, so "upper" is
// upper.SWF. -1 means the row is absent.
long RowNamed(wxListCtrl* list, const wxString& name) {
    for (long i = 0; i < list->GetItemCount(); ++i) {
        if (list->GetItemText(i) == name) {
            return i;
        }
    }
    return -1;
}

// Whether the latest picture of the session shows the movies' yellow box.
bool ShowsTheBox(RecordingSession& session) {
    PublishedFrame frame;
    if (!session.CopyLatestFrame(frame)) {
        return false;
    }
    // Scans 4-byte pixels for the fill colour {250, 200, 40} with its bytes reversed, so the
    // frame's pixels are stored blue, green, red, then a fourth byte.
    for (std::size_t i = 0; i + 3 < frame.bits.size(); i += 4) {
        if (frame.bits[i] == 40 && frame.bits[i + 1] == 200 && frame.bits[i + 2] == 250) {
            return true;
        }
    }
    return false;
}

TEST_F(MainWindowTest, PlayTakesTheBrowserSelectionAlsoWithAnUpperCaseExtension) {
    WriteMovie(movies_ / "upper.SWF", 200, 100, 10, 30);
    Open();
    Click(*dlg_, SkinElement::Play);  // nothing selected: nothing happens
    EXPECT_FALSE(dlg_->IsPlaying());

    wxListCtrl* list = dlg_->Browser()->List();
    const long row = RowNamed(list, "upper");
    ASSERT_GE(row, 0);
    // Selecting programmatically stands for the user's choice in the browser; Play then plays the
    // selected row.
    list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Click(*dlg_, SkinElement::Play);
    ASSERT_TRUE(dlg_->IsPlaying());
    EXPECT_EQ(dlg_->InfoLines(),
              (std::vector<wxString>{"Frame: 30", "FPS: 10", "Size: 200 x 100"}));
    // The info lines come from the file at once; a picture containing the box proves the movie
    // itself was loaded and rendered.
    EXPECT_TRUE(PumpUntil([&] { return ShowsTheBox(dlg_->Session()); }))
        << "the movie did not load";
    Click(*dlg_, SkinElement::Play);
    EXPECT_TRUE(WaitIdle());
}

TEST_F(MainWindowTest, RecordFromTheBeginningRestartsTheDroppedMovieAndCloseDropsTheRecording) {
    const fs::path first = movies_ / "first.swf";
    const fs::path second = movies_ / "second.swf";
    WriteMovie(first, 200, 100, 10, 40);
    WriteMovie(second, 200, 100, 10, 40);
    Open();

    // Double-clicking another file while one is previewed switches to it.
    dlg_->OnDropFiles({first.string()});
    ASSERT_TRUE(dlg_->IsPlaying());
    wxListCtrl* list = dlg_->Browser()->List();
    const long row = RowNamed(list, "second");
    ASSERT_GE(row, 0);
    list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // The same message the browser sends for a double click. It is queued rather than processed,
    // so PumpUntil lets the window handle it.
    wxQueueEvent(dlg_, new MarlinMessageEvent(WM_OPEN_SELECTED_SWF));
    ASSERT_TRUE(PumpUntil([&] {
        return dlg_->IsPlaying() && dlg_->Session().TempBasePath() == working_.string() + "/second";
    }));

    // Stops the preview of "second" before the next drop.
    Click(*dlg_, SkinElement::Play);
    ASSERT_TRUE(WaitIdle());

    // A dropped movie restarts as itself, although another file is selected.
    dlg_->OnDropFiles({first.string()});
    ASSERT_TRUE(PumpUntil([&] { return dlg_->ShownFrameSerial() > 0; }));
    Click(*dlg_, SkinElement::RecordFromStart);
    ASSERT_TRUE(PumpUntil([&] { return dlg_->IsRecording(); }));
    EXPECT_EQ(dlg_->Session().TempBasePath(), working_.string() + "/first");
    EXPECT_EQ(dlg_->StateOf(SkinElement::RecordFromStart), PictureState::Disabled);

    // Double-clicking a file while recording changes nothing.
    wxQueueEvent(dlg_, new MarlinMessageEvent(WM_OPEN_SELECTED_SWF));
    PumpFor(500ms);
    EXPECT_TRUE(dlg_->IsRecording());
    EXPECT_EQ(dlg_->Session().TempBasePath(), working_.string() + "/first");

    // Closing while recording ends without a conversion; the recording's
    // files are closed before the program would empty its working folder.
    dlg_->Close();
    ASSERT_TRUE(PumpUntil([&] { return dlg_->HasEnded(); }));
    EXPECT_FALSE(dlg_->IsRecording());
    CloseWindow();
    EXPECT_TRUE(fs::is_empty(output_));
    EXPECT_EQ(ReadFile(Environment::ShownLog()), "");
    EXPECT_EQ(ReadFile(Environment::MessageLog()), "");
}

TEST_F(MainWindowTest, ToolbarCommandsArriveAsCommandEventsFromTheWindowOnly) {
    WriteMovie(movies_ / "boat.swf", 200, 100, 10, 40);
    Open();
    // Sends a button command carrying the given window as its source. The main window acts only on
    // commands whose source is itself, which the REC-id case below relies on.
    auto command = [&](int id, wxWindow* from) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(from);
        from->GetEventHandler()->ProcessEvent(event);
    };
    // The menu command sent this way neither opens the popup nor changes state.
    command(CMainDlg::kMenuCommandId, dlg_);  // does nothing (no popup either)
    command(CMainDlg::kPlayCommandId, dlg_);  // nothing selected: nothing to play
    EXPECT_FALSE(dlg_->IsPlaying());

    wxListCtrl* list = dlg_->Browser()->List();
    ASSERT_TRUE(PumpUntil([&] { return RowNamed(list, "boat") >= 0; }));
    list->SetItemState(RowNamed(list, "boat"), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    command(CMainDlg::kPlayCommandId, dlg_);
    ASSERT_TRUE(dlg_->IsPlaying());
    ASSERT_TRUE(PumpUntil([&] { return dlg_->ShownFrameSerial() > 0; }));

    // The output panel's audio codec field has the REC id; it is not REC.
    command(CMainDlg::kRecordCommandId,
            dlg_->OutputOptions()->ParameterField(COutputOptionsDlg::kAudioCodecId));
    EXPECT_FALSE(dlg_->IsRecording());
    command(CMainDlg::kRecordCommandId, dlg_);
    ASSERT_TRUE(dlg_->IsRecording());
    // The recording indicator's timer runs only while recording; the test also pins its id.
    EXPECT_TRUE(dlg_->IndicatorTimer().IsRunning());
    EXPECT_EQ(dlg_->IndicatorTimer().GetId(), 1112);
    PumpFor(1000ms);

    // Play while recording: the recording is converted, then the preview ends.
    command(CMainDlg::kPlayCommandId, dlg_);
    EXPECT_EQ(dlg_->LastOutcome(), ConversionOutcome::Succeeded);
    EXPECT_FALSE(dlg_->IndicatorTimer().IsRunning());
    ASSERT_TRUE(WaitIdle());

    command(CMainDlg::kPlayCommandId, dlg_);
    ASSERT_TRUE(PumpUntil([&] { return dlg_->ShownFrameSerial() > 0; }));
    command(CMainDlg::kRecordFromStartCommandId, dlg_);
    EXPECT_TRUE(PumpUntil([&] { return dlg_->IsRecording(); }));
}

TEST_F(MainWindowTest, LanguageSwitchRetranslatesEveryWindowAtOnce) {
    Open();
    const LanguageTable& languages = dlg_->Languages();
    int german = 0;
    int english = 0;
    // Starts past the Auto entry, whose pack file can also be a real pack (the system language's),
    // so the search only finds the explicit entries.
    for (int id = LanguageTable::kFirstCommandId + 1;
         id < LanguageTable::kFirstCommandId + languages.Count(); ++id) {
        if (languages.EntryOf(id)->packFile == "lang_ger.ini") {
            german = id;
        }
        if (languages.EntryOf(id)->packFile == "lang_eng.ini") {
            english = id;
        }
    }
    ASSERT_NE(german, 0) << "lang_ger.ini is not installed in " << ModuleFolder();
    ASSERT_NE(english, 0);
    wxMenu* menu = dlg_->PopupMenuOfButton();
    // Menu commands are mapped to wx menu ids through WxMenuIdFromCommand; this item's label is
    // checked as the About entry.
    wxMenuItem* about = menu->FindItem(WxMenuIdFromCommand(32771));
    ASSERT_NE(about, nullptr);
    // Returns the label of the panel's direct child with id 1000, or an empty string when there is
    // none.
    auto groupLabel = [](wxWindow* panel) {
        for (wxWindow* child : panel->GetChildren()) {
            if (child->GetId() == 1000) {
                return child->GetLabel();
            }
        }
        return wxString();
    };

    // One command retranslates all panels, the menu, the tooltips and the stored choice at once,
    // without reopening anything.
    dlg_->RunMenuCommand(german);
    EXPECT_EQ(groupLabel(dlg_->RecordOptions()), wxString::FromUTF8("Aufnahmeoptionen"));
    EXPECT_EQ(groupLabel(dlg_->OutputOptions()), "Ausgabeoptionen");
    EXPECT_EQ(about->GetItemLabelText(), wxString::FromUTF8("Über Marlin"));
    EXPECT_EQ(dlg_->ToolTipTextOf(SkinElement::Menu), wxString::FromUTF8("Menü"));
    // The title stays the same in every language.
    EXPECT_EQ(dlg_->GetTitle(), "Quillby Marlin Professional");
    EXPECT_EQ(GetLanguageChoice().languageFile, "lang_ger.ini");
    EXPECT_FALSE(GetLanguageChoice().autoLanguage);
    // Exactly one language entry carries the check mark: the chosen one. The language entries are
    // looked up by their command ids directly.
    for (int id = LanguageTable::kFirstCommandId;
         id < LanguageTable::kFirstCommandId + languages.Count(); ++id) {
        EXPECT_EQ(menu->FindItem(id)->IsChecked(), id == german) << id;
    }

    dlg_->RunMenuCommand(english);
    EXPECT_EQ(groupLabel(dlg_->OutputOptions()), "Output Option");
    EXPECT_EQ(dlg_->GetTitle(), "Quillby Marlin Professional");

    // Auto with no pack for the system language: the built-in texts.
    dlg_->RunMenuCommand(LanguageTable::kFirstCommandId);
    EXPECT_TRUE(GetLanguageChoice().autoLanguage);
    EXPECT_EQ(about->GetItemLabelText(), "About");

    dlg_->RunMenuCommand(german);
    CloseWindow();
    // The last chosen language's command id is what the settings keep after closing.
    EXPECT_EQ(ProcessShellSettings().languageCommandId, german);
}

// Every label, value and list entry of the three panels is readable in full
// at the default theme and font, in each language and for every profile's
// values; the run leaves pictures of the window for a person to look at.
TEST_F(MainWindowTest, EveryTextFitsItsFieldAndPicturesAreWritten) {
    WriteMovie(movies_ / "boat.swf", 320, 240, 12, 24);
    Open();
    wxListCtrl* list = dlg_->Browser()->List();
    ASSERT_TRUE(PumpUntil([&] { return RowNamed(list, "boat") >= 0; }));
    // Pictures go to the test binary folder when the environment names one, otherwise under the
    // current directory.
    const fs::path pictures =
        fs::path(std::getenv("MARLIN_TEST_BIN_DIR") != nullptr ? std::getenv("MARLIN_TEST_BIN_DIR")
                                                               : ".") /
        "screenshots";
    fs::create_directories(pictures);
    // The PNG handler is added once only, since wx keeps a global handler list and the test may
    // run again in the same process.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) {
        wxImage::AddHandler(new wxPNGHandler);
    }
    CPictureComboBox* profiles = dlg_->OutputOptions()->ProfileList();
    const LanguageTable& languages = dlg_->Languages();
    for (const char* pack : {"lang_eng.ini", "lang_ger.ini", "lang_fre.ini"}) {
        SCOPED_TRACE(pack);
        int command = 0;
        for (int id = LanguageTable::kFirstCommandId + 1;
             id < LanguageTable::kFirstCommandId + languages.Count(); ++id) {
            if (languages.EntryOf(id)->packFile == pack) {
                command = id;
            }
        }
        ASSERT_NE(command, 0) << pack << " is not installed in " << ModuleFolder();
        dlg_->RunMenuCommand(command);
        // The values are the same in every language; the labels are not.
        const int profileCount = std::string(pack) == "lang_eng.ini" ? 10 : 1;
        for (int profile = 0; profile < profileCount; ++profile) {
            profiles->SetCurSel(profile);
            // SetCurSel does not send the selection event, so the change is announced by hand, as
            // a user's choice would be.
            wxCommandEvent changed(wxEVT_COMBOBOX, COutputOptionsDlg::kProfileListId);
            changed.SetEventObject(profiles);
            profiles->GetEventHandler()->ProcessEvent(changed);
            PumpFor(20ms);
            test::XFactsOf(*dlg_);  // lets GTK lay the fields out
            // The helper lists every text cut off by its field; an empty list means that
            // everything fits.
            EXPECT_EQ(test::CutTextsBelow(*dlg_), std::vector<std::string>{})
                << "profile " << profile;
        }
        // Characters 5 to 7 of the pack name: "lang_ger.ini" gives "ger" for the picture names.
        const std::string name = std::string(pack).substr(5, 3);
        for (bool compact : {false, true}) {
            // Full is taken first, then compact, toggling only when the window is not in the
            // wanted mode already.
            if (dlg_->IsCompact() != compact) {
                Click(*dlg_, SkinElement::Toggle);
            }
            const wxImage shot = test::XScreenshotOf(*dlg_);
            ASSERT_TRUE(shot.IsOk());
            EXPECT_TRUE(shot.SaveFile(
                (pictures / ("main-" + name + (compact ? "-compact" : "-full") + ".png")).string(),
                wxBITMAP_TYPE_PNG));
        }
        // The compact shot leaves the window compact; this toggle returns it to full for the next
        // language.
        Click(*dlg_, SkinElement::Toggle);
    }
}

TEST_F(MainWindowTest, AutoFollowsTheSystemLanguage) {
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    Open();
    ::setenv("LC_ALL", "C", 1);
    // The Auto entry carries the pack chosen for the system language, here German.
    EXPECT_EQ(dlg_->Languages().EntryOf(LanguageTable::kFirstCommandId)->packFile, "lang_ger.ini");
    // The stored choice was Auto: the German pack is in force from the start.
    EXPECT_TRUE(dlg_->PopupMenuOfButton()->FindItem(LanguageTable::kFirstCommandId)->IsChecked());
    EXPECT_EQ(dlg_->ToolTipTextOf(SkinElement::Close), wxString::FromUTF8("Schließen"));
    EXPECT_TRUE(GetLanguageChoice().autoLanguage);
}

TEST_F(MainWindowTest, MenuCommandsReachTheDesktop) {
    Open();
    wxMenu* menu = dlg_->PopupMenuOfButton();
    // The popup menu has nine items.
    ASSERT_EQ(menu->GetMenuItemCount(), 9u);
    EXPECT_TRUE(menu->IsEnabled(WxMenuIdFromCommand(32775))) << "the version check is offered";
    // Four commands that go to the desktop; the launcher records them in this order: the help
    // document, a web page, the documents folder, the sound settings.
    for (int command : {32772, 32773, 32779, 32780}) {
        dlg_->RunMenuCommand(command);
    }
    ASSERT_EQ(launcher_.calls.size(), 4u);
    EXPECT_EQ(launcher_.calls[0], "document " + ModuleFolder().string() + "/MarlinPro.html");
    EXPECT_TRUE(fs::is_regular_file(ModuleFolder() / "MarlinPro.html"));
    // Only the scheme is checked; the address itself is left open.
    EXPECT_EQ(launcher_.calls[1].rfind("web http", 0), 0u) << launcher_.calls[1];
    EXPECT_EQ(launcher_.calls[2], "folder " + documents_.string() + "/Marlin Professional");
    EXPECT_EQ(launcher_.calls[3], "sound");

    // About shows its box until a click anywhere in it.
    bool shown = false;
    // Queued before the About box opens; it runs inside the box's modal loop, so it can inspect
    // the box while RunMenuCommand is still blocked.
    wxTheApp->CallAfter([&] {
        for (wxWindow* window : wxTopLevelWindows) {
            if (auto* about = dynamic_cast<CAboutDlg*>(window);
                about != nullptr && about->IsModal()) {
                shown = true;
                const wxRect owner = dlg_->GetScreenRect();
                // The box must be 400 by 250 and centred on the main window: for a 933 by 630
                // owner the offset is (266, 190).
                test::ExpectShownAs(*about,
                                    owner.GetPosition() +
                                        wxPoint((owner.width - 400) / 2, (owner.height - 250) / 2),
                                    wxSize(400, 250), "About box");
                wxMouseEvent click(wxEVT_LEFT_DOWN);
                // A press inside the box dismisses it, which lets RunMenuCommand return.
                click.SetPosition(wxPoint(200, 120));
                about->GetEventHandler()->ProcessEvent(click);
            }
        }
    });
    dlg_->RunMenuCommand(32771);
    EXPECT_TRUE(shown);
}

TEST_F(MainWindowTest, CompactToggleHidesTheOptionPanelsAndIsRemembered) {
    Open();
    const wxSize full = dlg_->GetClientSize();
    // The full client size with both option panels, before any toggle.
    EXPECT_EQ(full, wxSize(933, 630));
    EXPECT_TRUE(dlg_->OutputOptions()->IsShown());
    const wxPoint place = dlg_->GetScreenPosition();
    test::ExpectShownAs(*dlg_, place, full, "main window");

    Click(*dlg_, SkinElement::Toggle);
    EXPECT_TRUE(dlg_->IsCompact());
    EXPECT_FALSE(dlg_->OutputOptions()->IsShown());
    EXPECT_FALSE(dlg_->RecordOptions()->IsShown());
    // Compact keeps the height and the place on screen but narrows the window to the 650-pixel
    // column.
    EXPECT_EQ(dlg_->GetClientSize(), wxSize(650, 630));
    test::ExpectShownAs(*dlg_, place, wxSize(650, 630), "compact main window");
    EXPECT_EQ(dlg_->ToolTipTextOf(SkinElement::Toggle), "Open Option");
    // The caption buttons follow to the compact column.
    EXPECT_EQ(dlg_->ElementAt(wxPoint(628, 12)), SkinElement::Close);
    CloseWindow();
    // The mode is saved on close as 1 for compact.
    EXPECT_EQ(ProcessShellSettings().compactMode, 1);

    // The next start begins compact; the toggle opens the panels again.
    Open();
    EXPECT_TRUE(dlg_->IsCompact());
    EXPECT_FALSE(dlg_->OutputOptions()->IsShown());
    Click(*dlg_, SkinElement::Toggle);
    EXPECT_FALSE(dlg_->IsCompact());
    EXPECT_TRUE(dlg_->OutputOptions()->IsShown());
    // Opening the panels again restores exactly the full size.
    EXPECT_EQ(dlg_->GetClientSize(), full);
}

TEST_F(MainWindowTest, PressingOnAFreeSpotDragsTheWindow) {
    Open();
    PumpFor(200ms);
    const wxPoint start = dlg_->GetPosition();
    // A point in the title band that belongs to no skin element, as the assert checks.
    const wxPoint press(400, 15);  // the title band
    ASSERT_EQ(dlg_->ElementAt(press), SkinElement::None);
    MouseAt(*dlg_, wxEVT_LEFT_DOWN, press);
    MouseAt(*dlg_, wxEVT_MOTION, press + wxPoint(40, 30));
    MouseAt(*dlg_, wxEVT_LEFT_UP, press + wxPoint(40, 30));
    // The move goes through the window manager, so the new position is awaited, with up to three
    // seconds.
    ASSERT_TRUE(PumpUntil([&] { return dlg_->GetPosition() != start; }, 3s));
    // The window moves by exactly the pointer's offset, 40 by 30.
    EXPECT_EQ(dlg_->GetPosition(), start + wxPoint(40, 30));
}

TEST_F(MainWindowTest, CloseButtonAndIconDoubleClickEndTheWindow) {
    Open();
    Click(*dlg_, SkinElement::Close);
    EXPECT_TRUE(PumpUntil([&] { return dlg_->HasEnded(); }));
    CloseWindow();

    Open();
    // Three pixels inside the icon picture, so the double click lands on the icon and not on its
    // border.
    MouseAt(*dlg_, wxEVT_LEFT_DCLICK, geometry::kIconPicture.GetPosition() + wxPoint(3, 3));
    EXPECT_TRUE(PumpUntil([&] { return dlg_->HasEnded(); }));
}

// Points the update check at another server for one test.
class UpdateServerScope {
  public:
    // Points the update check at another base URL for this object's lifetime; the destructor puts
    // the previous value back.
    explicit UpdateServerScope(const std::string& base) {
        saved_ = std::getenv("MARLIN_UPDATE_URL");
        ::setenv("MARLIN_UPDATE_URL", base.c_str(), 1);
    }
    ~UpdateServerScope() { ::setenv("MARLIN_UPDATE_URL", saved_.c_str(), 1); }

  private:
    std::string saved_;
};

// Watches for the modal update dialog; once it shows its check's answer (or
// at once when it runs none), notes what it shows and presses OK.
class UpdateDialogCloser : public wxTimer {
  public:
    // Polls every 20 ms. A timer keeps firing while a modal dialog runs its own loop, so the
    // closer works even while RunMenuCommand is blocked.
    UpdateDialogCloser() { Start(20); }
    void Notify() override {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* update = dynamic_cast<CUpdateDlg*>(window);
            if (update == nullptr || !update->IsModal()) {
                continue;
            }
            // The check's answer is not there yet; the closer tries again on the next tick.
            if (update->IsChecking()) {
                return;
            }
            // A hidden control reads as "-", so the tests can tell a shown empty line from a
            // hidden one.
            auto text = [&](int id) {
                wxWindow* control = update->FindWindow(id);
                return control->IsShown() ? control->GetLabel().utf8_string() : std::string("-");
            };
            prompt = text(CUpdateDlg::kPromptId);
            latest = text(CUpdateDlg::kLatestLineId);
            outcome = text(CUpdateDlg::kOutcomeLineId);
            link = text(CUpdateDlg::kLinkId);
            wxCommandEvent ok(wxEVT_BUTTON, CUpdateDlg::kOkId);
            // Presses OK through the button's own handler, as a click would, which ends the modal
            // dialog; closed counts the dialogs closed so far.
            update->FindWindow(CUpdateDlg::kOkId)->GetEventHandler()->ProcessEvent(ok);
            ++closed;
        }
    }
    int closed = 0;
    std::string prompt, latest, outcome, link;
};

// Finds any update dialog, shown modally or not.
bool UpdateDialogIsOpen() {
    for (wxWindow* window : wxTopLevelWindows) {
        if (dynamic_cast<CUpdateDlg*>(window) != nullptr) {
            return true;
        }
    }
    return false;
}

TEST_F(MainWindowTest, StartUpCheckOpensTheUpdateDialogForANewerVersion) {
    test::TestHttpServer server;
    server.Serve("/mrl_version.ini",
                 {200, "[Gerneral]\nmajor_version=99\nminor_version=1\nbuild=2\n"});
    UpdateServerScope scope(server.BaseUrl());
    // Created before Open, so it is already polling when the start-up check opens the dialog.
    UpdateDialogCloser closer;
    Open();
    ASSERT_TRUE(PumpUntil([&] { return closer.closed == 1; })) << "no update dialog";
    EXPECT_EQ(closer.prompt,
              "Checking if a newer version of Quillby Marlin Professional is available...");
    EXPECT_EQ(closer.latest, "Current version is:       99.1.2");
    EXPECT_EQ(closer.outcome.rfind("A newer version is available.", 0), 0u) << closer.outcome;
    // The download link is built on the same base URL as the version file.
    EXPECT_EQ(closer.link, server.BaseUrl() + "/download.html");
    EXPECT_FALSE(dlg_->IsUpdateCheckRunning());
    // The dialog shows the result of the start-up check; a second fetch would add another request.
    EXPECT_EQ(server.Requests().size(), 1u);  // the dialog did not check again
}

TEST_F(MainWindowTest, StartUpWithoutNetworkIsUsableAtOnceAndSaysNothing) {
    {
        // The server never answers: the window works while the check waits,
        // and closing it does not wait for the check.
        test::TestHttpServer silent(test::TestHttpServer::Behaviour::Silent);
        UpdateServerScope scope(silent.BaseUrl());
        Open();
        // The check is still waiting, yet the window already runs menu commands, as the launcher
        // call shows.
        EXPECT_TRUE(dlg_->IsUpdateCheckRunning());
        dlg_->RunMenuCommand(32772);
        EXPECT_EQ(launcher_.calls.size(), 1u);
        // Closing must not wait for the unanswered check.
        CloseWindow();
    }
    // The scope has ended, so the update URL is back to its earlier value.
    Open();  // nothing listens on the update port
    ASSERT_TRUE(PumpUntil([&] { return !dlg_->IsUpdateCheckRunning(); }));
    PumpFor(200ms);
    EXPECT_FALSE(UpdateDialogIsOpen());
    // A failed start-up check raises no message box at all, so the log is never created.
    EXPECT_FALSE(fs::exists(Environment::MessageLog()));
    // The program's own version comes from the same build values that the test receives as macros.
    EXPECT_EQ(dlg_->OwnVersion(),
              (VersionTriple{MARLIN_TEST_VERSION_MAJOR, MARLIN_TEST_VERSION_MINOR,
                             MARLIN_TEST_VERSION_PATCH}));
}

TEST_F(MainWindowTest, CheckForNewVersionShowsEveryOutcomeInTheDialog) {
    test::TestHttpServer server;
    const VersionTriple own{MARLIN_TEST_VERSION_MAJOR, MARLIN_TEST_VERSION_MINOR,
                            MARLIN_TEST_VERSION_PATCH};
    // Serves exactly the program's own version, so the check finds nothing newer.
    server.Serve("/mrl_version.ini",
                 {200, "[Gerneral]\nmajor_version=" + std::to_string(own.major) +
                           "\nminor_version=" + std::to_string(own.minor) +
                           "\nbuild=" + std::to_string(own.build) + "\n"});
    Open();
    UpdateDialogCloser closer;
    {
        // The scope covers only the first check; the second check below uses the restored URL.
        UpdateServerScope scope(server.BaseUrl());
        dlg_->RunMenuCommand(32775);
    }
    // RunMenuCommand returns only after the closer has pressed OK, so the count is already
    // updated.
    ASSERT_EQ(closer.closed, 1);
    EXPECT_EQ(closer.outcome, "You are running the latest version.");
    EXPECT_EQ(closer.link, "-");
    EXPECT_EQ(closer.latest, wxString::Format("Current version is:       %d.%d.%d", own.major,
                                              own.minor, own.build));

    // No server answers here, so the dialog explains the failure in its prompt and hides the other
    // lines.
    dlg_->RunMenuCommand(32775);  // nothing listens on the update port
    ASSERT_EQ(closer.closed, 2);
    EXPECT_EQ(closer.prompt.rfind("Could not find out whether a newer version of Quillby Marlin "
                                  "Professional is available.",
                                  0),
              0u)
        << closer.prompt;
    // Hidden lines read as "-", so neither an outcome nor a version is shown for a failed check.
    EXPECT_EQ(closer.outcome, "-");
    EXPECT_EQ(closer.latest, "-");
}

}  // namespace
}  // namespace marlin
