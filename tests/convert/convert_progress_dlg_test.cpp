// The progress window with the real encoder: what it draws for a given
// progress, Cancel during a run, a failing encoder and a finished file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "convert/bitmap_button_bar.h"
#include "convert/child_process.h"
#include "convert/convert_progress_dlg.h"
#include "convert/encoder_runner.h"
#include "convert/output_profile.h"
#include "convert/skin_bitmap.h"
#include "convert/skin_picture_ids.h"
#include "res/message_event.h"
#include "tests/convert/test_recording.h"
#include "tests/support/x_window_facts.h"

namespace marlin {
namespace {

// Returns the whole file's contents as a byte string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets its own folder. The two variables point the program's message log and show-item
// log into it, and the tests read those files to learn which failure message appeared and which
// file was shown.
class ProgressDlgTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = testing::FreshTempFolder("progress");
        messageLog_ = folder_ + "/messages.log";
        showLog_ = folder_ + "/shown.log";
        ::setenv("MARLIN_MESSAGE_LOG", messageLog_.c_str(), 1);
        ::setenv("MARLIN_SHOW_ITEM_LOG", showLog_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("MARLIN_MESSAGE_LOG");
        ::unsetenv("MARLIN_SHOW_ITEM_LOG");
        // Removes the logs and outputs of the test.
        std::filesystem::remove_all(folder_);
    }

    std::string folder_;
    std::string messageLog_;
    std::string showLog_;
};

// Draws the window at its fixed size into an offscreen bitmap.
wxImage RenderOf(CConvertProgressDlg& dlg) {
    wxBitmap canvas(CConvertProgressDlg::kWidth, CConvertProgressDlg::kHeight);
    {
        wxMemoryDC dc(canvas);
        dlg.Render(dc);
    }
    return canvas.ConvertToImage();
}

void SendProgress(CConvertProgressDlg& dlg, int seconds) {
    MarlinMessageEvent event(WM_CONVERT_PROGRESS, seconds, 0);
    // ProcessEvent handles the message at once, so the next render already reflects it.
    dlg.GetEventHandler()->ProcessEvent(event);
}

// Columns from x 71 on, in row `row` of the bar, that show the bar picture.
int BarPixels(const wxImage& shown, const wxImage& bar, int row) {
    // Counts columns from the left until one differs from the bar picture or the picture's width
    // is reached; the bar is drawn from x 71, y 14.
    int width = 0;
    while (width < bar.GetWidth() && shown.GetRed(71 + width, 14 + row) == bar.GetRed(width, row) &&
           shown.GetGreen(71 + width, 14 + row) == bar.GetGreen(width, row) &&
           shown.GetBlue(71 + width, 14 + row) == bar.GetBlue(width, row)) {
        ++width;
    }
    return width;
}

// Compares red, green and blue of both images over the rectangle and stops at the first
// difference.
bool SameRegion(const wxImage& a, const wxImage& b, const wxRect& r) {
    for (int y = r.y; y < r.GetBottom(); ++y) {
        for (int x = r.x; x < r.GetRight(); ++x) {
            if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                a.GetBlue(x, y) != b.GetBlue(x, y)) {
                return false;
            }
        }
    }
    return true;
}

TEST_F(ProgressDlgTest, DrawsBarAndPercentForTheReportedTime) {
    CEncoderRunner runner;
    // 60000 is the recording length, which the comments below count as 60 seconds.
    auto* dlg = new CConvertProgressDlg(testing::ProfileDefaults(0), folder_ + "/movie", folder_,
                                        "movie", 60000, nullptr, runner);
    wxImage bar = LoadSkinBitmap(kProgressBarPicture).ConvertToImage();
    const wxRect percentArea(210, 40, 40, 16);

    wxImage idle = RenderOf(*dlg);
    // Before any progress, no column of the bar row shows the bar picture.
    EXPECT_EQ(BarPixels(idle, bar, 11), 0);

    SendProgress(*dlg, 30);  // 30 of 60 seconds
    wxImage half = RenderOf(*dlg);
    // 30 of 60 seconds is half of the 168 columns, 84.
    EXPECT_EQ(BarPixels(half, bar, 11), 84);
    EXPECT_FALSE(SameRegion(idle, half, percentArea));  // "50%" is written there

    SendProgress(*dlg, 90);  // beyond the recording: full
    wxImage full = RenderOf(*dlg);
    // 90 seconds is past the 60, so the bar is capped at all 168 columns.
    EXPECT_EQ(BarPixels(full, bar, 11), 168);
    EXPECT_FALSE(SameRegion(half, full, percentArea));  // now "100%"

    SendProgress(*dlg, 30);  // every value replaces the last
    // The whole window matches the earlier half render, so nothing from the full state is left
    // over.
    EXPECT_TRUE(SameRegion(RenderOf(*dlg), half, wxRect(0, 0, 250, 91)));
    delete dlg;
}

TEST_F(ProgressDlgTest, FinishedRunMarksTheFileAndShowsIt) {
    std::string base = testing::MakeRecordedPair(folder_, "movie");
    ASSERT_FALSE(base.empty());
    // Profile 7 writes AVI. msmpeg4 output is tagged MP43, which the test then finds in the file's
    // headers.
    ConversionParams params = testing::ProfileDefaults(7);  // AVI
    params.videoCodec = "msmpeg4";
    CEncoderRunner runner;
    auto* dlg =
        new CConvertProgressDlg(params, base, folder_ + "/out", "movie", 3000, nullptr, runner);
    // ShowModal runs the encoder and returns once the window closes on its own.
    EXPECT_EQ(dlg->ShowModal(), 2);
    EXPECT_EQ(dlg->Outcome(), ConversionOutcome::Succeeded);
    EXPECT_EQ(dlg->ProgressSeconds(), 103);  // drawn as a full bar
    std::string output = dlg->OutputPath();
    EXPECT_EQ(output, folder_ + "/out/movie.avi");
    std::string bytes = ReadFile(output);
    ASSERT_GT(bytes.size(), 192u);
    EXPECT_EQ(bytes.substr(112, 4), "MP43");
    EXPECT_EQ(bytes.substr(188, 4), "MP43");
    // The finished file is shown exactly once, and no message is logged.
    EXPECT_EQ(ReadFile(showLog_), "show " + output + "\n");
    EXPECT_FALSE(std::filesystem::exists(messageLog_));
    delete dlg;
}

TEST_F(ProgressDlgTest, FailingEncoderShowsTheFailureMessageAndLeavesNoFile) {
    std::string base = testing::MakeRecordedPair(folder_, "movie");
    ASSERT_FALSE(base.empty());
    // An unknown audio codec makes the encoder exit with a nonzero code.
    ConversionParams params = testing::ProfileDefaults(9);
    params.audioCodec = "marlin-no-such-codec";
    CEncoderRunner runner;
    auto* dlg =
        new CConvertProgressDlg(params, base, folder_ + "/out", "movie", 3000, nullptr, runner);
    EXPECT_EQ(dlg->ShowModal(), 2);
    EXPECT_EQ(dlg->Outcome(), ConversionOutcome::Failed);
    EXPECT_EQ(runner.LastExit().kind, ChildExit::Kind::Exited);
    EXPECT_NE(runner.LastExit().code, 0);
    // The failure message is logged with the program name before a tab.
    EXPECT_EQ(ReadFile(messageLog_),
              "Marlin\tVideo file conversion failed, please change the output profile and try "
              "again.\n");
    // No output file is left, and nothing is shown.
    EXPECT_FALSE(std::filesystem::exists(dlg->OutputPath()));
    EXPECT_FALSE(std::filesystem::exists(showLog_));
    delete dlg;
}

TEST_F(ProgressDlgTest, CancelStopsTheEncoderAndDeletesTheOutputSilently) {
    // The picture file is a pipe fed in real time without end, so the encoder
    // keeps running until it is stopped.
    std::string base = testing::MakeRecordedPair(folder_, "movie");
    ASSERT_FALSE(base.empty());
    std::filesystem::remove(base + ".avi");
    // A named pipe replaces the picture file, so the encoder keeps reading it for as long as the
    // producer writes.
    ASSERT_EQ(::mkfifo((base + ".avi").c_str(), 0600), 0);
    ChildProcess producer;
    // -re paces the test picture stream at real time, so the pipe stays fed until the producer is
    // terminated.
    ASSERT_EQ(producer.Start(ResolveProgramPath("ffmpeg"),
                             {"ffmpeg", "-nostdin", "-loglevel", "quiet", "-nostats", "-re", "-f",
                              "lavfi", "-i", "testsrc=size=320x240:rate=15", "-c:v", "mpeg4",
                              "-vtag", "XVID", "-f", "avi", "-y", base + ".avi"}),
              0);

    CEncoderRunner runner;
    auto* dlg = new CConvertProgressDlg(testing::ProfileDefaults(0), base, folder_ + "/out",
                                        "movie", 60000, nullptr, runner);
    bool outputWhileRunning = false;
    int ticks = 0;
    wxTimer timer;
    // Polls every 50 ms until the encoder has reported progress, or gives up after 600 ticks
    // (about 30 seconds), and then clicks Cancel.
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ++ticks;
        if (dlg->ProgressSeconds() > 0 || ticks > 600) {
            timer.Stop();
            // Checked before the click, so the later absence of the output shows that Cancel
            // deleted a file which existed.
            outputWhileRunning = std::filesystem::exists(dlg->OutputPath());
            // A click on the Cancel button.
            dlg->CancelButton()->HandleLeftDown(wxPoint(10, 10));
            dlg->CancelButton()->HandleLeftUp(wxPoint(10, 10));
        }
    });
    timer.Start(50);
    EXPECT_EQ(dlg->ShowModal(), 2);
    // The producer is stopped only after the window is gone.
    producer.Terminate();

    EXPECT_GT(dlg->ProgressSeconds(), 0);
    EXPECT_TRUE(dlg->Cancelled());
    EXPECT_TRUE(outputWhileRunning);
    EXPECT_EQ(dlg->Outcome(), ConversionOutcome::Cancelled);
    EXPECT_EQ(runner.LastExit().kind, ChildExit::Kind::KilledByUs);
    // Cancel removes the output and shows neither a message nor a file.
    EXPECT_FALSE(std::filesystem::exists(dlg->OutputPath()));
    EXPECT_FALSE(std::filesystem::exists(messageLog_));
    EXPECT_FALSE(std::filesystem::exists(showLog_));
    delete dlg;
}

// The streams of a file, one codec type a line ("video", "audio").
std::string StreamTypes(const std::string& path) {
    // The path is wrapped in single quotes for the shell that runs the command.
    return testing::CommandOutput("ffprobe -v error -show_entries stream=codec_type -of csv=p=0 '" +
                                  path + "'");
}

TEST_F(ProgressDlgTest, EncoderWaitsForUnfinishedInputsWhileTheWindowRuns) {
    std::string base = testing::MakeRecordedPair(folder_, "movie");
    ASSERT_FALSE(base.empty());
    // The sound file is finished late, by another thread, as a stopped
    // capture finishes it.
    std::filesystem::rename(base + ".wav", base + ".late");
    ConversionParams params = testing::ProfileDefaults(7);  // AVI
    params.videoCodec = "msmpeg4";
    CEncoderRunner runner;
    auto* dlg =
        new CConvertProgressDlg(params, base, folder_ + "/out", "movie", 3000, nullptr, runner);
    std::atomic<int> ticks{0};
    std::atomic<int> ticksWhenFinished{-1};
    std::atomic<bool> encoderBeforeFinish{false};
    // The wait runs on a worker while the window keeps running. It holds until the window's timer
    // has ticked 10 times, records whether the encoder had already started, then puts the sound
    // file back.
    dlg->SetInputsWait([&] {
        // The window keeps handling its timer while the worker waits here.
        while (ticks.load() < 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        encoderBeforeFinish.store(runner.IsChildRunning());
        std::filesystem::rename(base + ".late", base + ".wav");
        ticksWhenFinished.store(ticks.load());
    });
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ++ticks; });
    timer.Start(20);
    EXPECT_EQ(dlg->ShowModal(), 2);
    timer.Stop();
    // At least 10 ticks at release time show the window's events kept flowing during the wait.
    EXPECT_GE(ticksWhenFinished.load(), 10);
    // The encoder must not start before the inputs are finished.
    EXPECT_FALSE(encoderBeforeFinish.load());
    ASSERT_EQ(dlg->Outcome(), ConversionOutcome::Succeeded);
    // Both the picture and the restored sound appear as streams of the output.
    EXPECT_EQ(StreamTypes(dlg->OutputPath()), "video\naudio\n");
    delete dlg;
}

TEST_F(ProgressDlgTest, RecordingWithoutSoundFileConvertsItsVideoAlone) {
    std::string base = testing::MakeRecordedPair(folder_, "movie");
    ASSERT_FALSE(base.empty());
    std::filesystem::remove(base + ".wav");
    ConversionParams params = testing::ProfileDefaults(7);  // AVI
    params.videoCodec = "msmpeg4";
    CEncoderRunner runner;
    auto* dlg =
        new CConvertProgressDlg(params, base, folder_ + "/out", "movie", 3000, nullptr, runner);
    EXPECT_EQ(dlg->ShowModal(), 2);
    ASSERT_EQ(dlg->Outcome(), ConversionOutcome::Succeeded);
    // Only a video stream, and no failure message.
    EXPECT_EQ(StreamTypes(dlg->OutputPath()), "video\n");
    EXPECT_FALSE(std::filesystem::exists(messageLog_));
    delete dlg;
}

// Every file below `root`, as paths relative to it.
std::set<std::string> FilesBelow(const std::string& root) {
    std::set<std::string> files;
    // Directories are left out, so an empty folder is not counted.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_directory()) {
            files.insert(std::filesystem::relative(entry.path(), root).string());
        }
    }
    return files;
}

TEST_F(ProgressDlgTest, UnsafeMovieNamesReachTheEncoderAsOnePathEach) {
    // Names that break or extend an unquoted command line: a quote, a quote
    // pair that would smuggle "-y" and a second output in, and a trailing
    // backslash that would escape the closing quote.
    const std::string names[] = {"a\"b", "x\" -y \"evil.mp4", "end\\"};
    std::string recorded = testing::MakeRecordedPair(folder_, "movie", 1);
    ASSERT_FALSE(recorded.empty());
    const std::string cwd = folder_ + "/cwd";  // where stray relative outputs would land
    std::filesystem::create_directories(cwd);
    const std::filesystem::path previousCwd = std::filesystem::current_path();
    // Running from a scratch folder makes any output on a relative path land inside folder_, where
    // FilesBelow sees it.
    std::filesystem::current_path(cwd);
    // The recorded pair, made once and shared by every name.
    std::set<std::string> expected = {"movie.avi", "movie.wav"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string base = folder_ + "/in/" + name;
        std::filesystem::create_directories(folder_ + "/in");
        std::filesystem::copy_file(recorded + ".avi", base + ".avi");
        std::filesystem::copy_file(recorded + ".wav", base + ".wav");
        // The output folder holds a quote as well, so both the input path and the output path need
        // quoting.
        const std::string outFolder = folder_ + "/out \"" + name;
        CEncoderRunner runner;
        auto* dlg = new CConvertProgressDlg(testing::ProfileDefaults(9), base, outFolder, name,
                                            1000, nullptr, runner);
        EXPECT_EQ(dlg->ShowModal(), 2);
        EXPECT_EQ(dlg->Outcome(), ConversionOutcome::Succeeded);
        EXPECT_EQ(dlg->OutputPath(), outFolder + "/" + name + ".flv");
        delete dlg;
        for (const char* ext : {".avi", ".wav"}) {
            expected.insert("in/" + name + ext);
        }
        expected.insert("out \"" + name + "/" + name + ".flv");
        expected.insert("shown.log");
    }
    std::filesystem::current_path(previousCwd);
    // Any extra file, such as an output named by a split-up name, makes the sets differ. The cwd
    // folder itself is left out as a directory.
    EXPECT_EQ(FilesBelow(folder_), expected);
    EXPECT_FALSE(std::filesystem::exists(messageLog_));
}

TEST_F(ProgressDlgTest, ShownAtItsSizeOnTheOwnersClientCorner) {
    // The owner sits at 120, 80, so its client corner is away from the screen's origin.
    auto* owner = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(120, 80), wxSize(500, 400));
    owner->Show();
    CEncoderRunner runner;
    auto* dlg = new CConvertProgressDlg(testing::ProfileDefaults(0), folder_ + "/movie", folder_,
                                        "movie", 60000, owner, runner);
    dlg->Show();
    // The window is expected at the owner's client origin in screen coordinates, at exactly kWidth
    // by kHeight.
    test::ExpectShownAs(*dlg, owner->ClientToScreen(wxPoint(0, 0)),
                        wxSize(CConvertProgressDlg::kWidth, CConvertProgressDlg::kHeight),
                        "progress window");
    delete dlg;
    owner->Destroy();
}

TEST_F(ProgressDlgTest, EnterAndEscapeLeaveTheWindowOpen) {
    CEncoderRunner runner;
    auto* dlg = new CConvertProgressDlg(testing::ProfileDefaults(0), folder_ + "/movie", folder_,
                                        "movie", 60000, nullptr, runner);
    dlg->Show();
    // Each key is sent both as a char hook and as the matching OK or Cancel button event.
    for (int key : {WXK_ESCAPE, WXK_RETURN}) {
        wxKeyEvent press(wxEVT_CHAR_HOOK);
        press.m_keyCode = key;
        press.SetEventObject(dlg);
        dlg->GetEventHandler()->ProcessEvent(press);
        wxCommandEvent button(wxEVT_BUTTON, key == WXK_ESCAPE ? wxID_CANCEL : wxID_OK);
        dlg->GetEventHandler()->ProcessEvent(button);
    }
    EXPECT_FALSE(dlg->Close());  // the window manager's close is refused as well
    wxTheApp->ProcessPendingEvents();
    // After all of these, the window must still be shown.
    EXPECT_TRUE(dlg->IsShown());
    delete dlg;
}

}  // namespace
}  // namespace marlin
