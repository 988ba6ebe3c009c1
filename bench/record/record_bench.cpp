// Records a busy generated movie for 10 seconds through the real recording
// session (player, grabber, XVID writer, sound capture when a sound server
// answers) and prints what the pacing did and what one frame cost.
//   bench_record [seconds]
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/app_settings.h"
#include "record/avi_movie_writer.h"
#include "record/fourcc.h"
#include "record/frame_grabber.h"
#include "record/recording_session.h"
#include "swf/writer/swf_writer.h"

namespace {

using namespace marlin;
using namespace marlin::swf;
using namespace marlin::swf::writer;

// A stage that the play window turns into exactly 640 x 480.
constexpr int kStageWidth = 636;
// The stage size is in pixels, as MovieWriter takes it.
constexpr int kStageHeight = 476;
constexpr int kShapes = 60;

// Builds a zlib-compressed movie of 60 gradient shapes that all turn and drift in every frame. It
// returns WriteFile's result.
bool WriteBusyMovie(const std::string& path, int frames) {
    MovieWriter movie(kStageWidth, kStageHeight, 25);
    movie.Background({16, 24, 48, 255});
    std::vector<std::uint16_t> ids;
    for (int i = 0; i < kShapes; ++i) {
        ShapeBuilder shape;
        // The radius runs from 400 to 1299 twips. For i = 10, 970 % 900 = 70, so r = 470.
        const int r = 400 + (i * 97) % 900;
        // Each colour channel falls between 40 and 254.
        const auto red = static_cast<std::uint8_t>(40 + (i * 71) % 215);
        const auto green = static_cast<std::uint8_t>(40 + (i * 113) % 215);
        // Each gradient runs from opaque white at ratio 0 to the shape's own colour at alpha 180.
        const std::vector<GradientStop> stops = {{0, {255, 255, 255, 255}},
                                                 {255, {red, green, 90, 180}}};
        // Even shapes are outlined radial-gradient ellipses. Odd shapes are unoutlined
        // linear-gradient rectangles.
        if (i % 2 == 0) {
            shape
                .SetStyles(shape.AddFill(RadialGradientFill(stops, -r, -r, 2 * r, 2 * r)), 0,
                           shape.AddLine(SolidLine(30, {0, 0, 0, 255})))
                .Ellipse(0, 0, r, r * 2 / 3);
        } else {
            shape
                .SetStyles(shape.AddFill(LinearGradientFill(stops, -r, -r, 2 * r, 2 * r, 0.5)), 0,
                           0)
                .Rect(-r, -r / 2, 2 * r, r);
        }
        ids.push_back(movie.DefineShape(shape.Build()));
    }
    for (int f = 0; f < frames; ++f) {
        for (int i = 0; i < kShapes; ++i) {
            const double phase = f * 0.08 + i * 0.37;
            Matrix m;
            // With a = d = cos and c = -b = -sin, the matrix turns the shape without scaling it.
            m.a = m.d = std::cos(phase);
            m.b = std::sin(phase);
            m.c = -m.b;
            // kStageWidth * 10 is the stage centre in twips, and the offset reaches ±0.4 of the
            // stage width. For 636 pixels that is 6360 ± 5088 twips, so every shape centre stays
            // inside the stage.
            m.tx = kStageWidth * 10 + std::cos(phase * 0.7 + i) * kStageWidth * 8;
            m.ty = kStageHeight * 10 + std::sin(phase * 0.9 + i * 2) * kStageHeight * 8;
            // Depths run from 1 to 60, one per shape.
            const auto depth = static_cast<std::uint16_t>(i + 1);
            // Each shape is placed once in the first frame and only moved after that.
            if (f == 0) {
                movie.Place(ids[static_cast<std::size_t>(i)], depth, m);
            } else {
                movie.Move(depth, m);
            }
        }
        movie.ShowFrame();
    }
    return movie.WriteFile(path, Compression::Zlib);
}

// Gives the session a poster that discards every message.
class CountingPoster : public MessagePoster {
  public:
    void Post(int, std::intptr_t, std::intptr_t) override {}
};

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    // The process id in the folder name keeps runs that happen at the same time apart.
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("marlin-bench-record-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    const std::string movie = (root / "busy.swf").string();
    // The movie lasts two seconds longer than the recording. At 25 fps a 10-second run writes 300
    // frames.
    if (!WriteBusyMovie(movie, 25 * (seconds + 2))) {
        std::fprintf(stderr, "could not write the movie\n");
        return 1;
    }

    RecordSettings settings;
    settings.framesPerSecond = 25;
    settings.quality = 80;
    settings.compressorFourcc = MakeFourcc("XVID");
    CountingPoster poster;
    {
        // The session lives in this block, so it is destroyed before the per-part timings below
        // start.
        RecordingSession session(root.string() + "/", &poster, settings, [] { return 25; });
        session.StartPlayback(
            MovieToPlay{root.string() + "/", "busy", kStageWidth, kStageHeight, {0, 0, 1000, 800}});
        PublishedFrame frame;
        // Polls every 10 ms until the player has published a first frame, so recording starts on a
        // drawn picture.
        while (!session.CopyLatestFrame(frame)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        session.StartRecording();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        session.StopRecording();
        session.WaitReleased(5000);

        // The figures are read only after WaitReleased has returned.
        const PlayerRect rect = session.CurrentPlayerRect();
        const double written = static_cast<double>(session.FramesWritten());
        const double repeated = static_cast<double>(session.RepeatedFrames());
        std::printf("frame_size: %dx%d pixels\n", rect.width, rect.height);
        std::printf("recorded_time: %d ms\n", session.RecordedMilliseconds());
        std::printf("frames_written: %.0f frames\n", written);
        std::printf("repeated_frames: %.0f frames\n", repeated);
        // The share of repeated frames is reported as 0 when no frame was written, which avoids
        // dividing by zero.
        std::printf("repeated_share: %.2f %%\n", written > 0 ? 100.0 * repeated / written : 0.0);
        // The mean is reported in microseconds by the session and printed here in milliseconds.
        std::printf("grab_append_mean: %.2f ms\n", session.MeanGrabAppendMicros() / 1000.0);
        std::printf("avi_size: %.0f bytes\n",
                    static_cast<double>(std::filesystem::file_size(session.AviPath())));
    }

    // The parts of a frame apart, outside the session: drawing the movie,
    // handing the picture to the writer (its conversion for the encoder),
    // and the encoder's own pace.
    {
        using Clock = std::chrono::steady_clock;
        swf::Player player;
        player.Load(movie);
        FrameGrabber grabber;
        // The grabber is prepared for 640 x 480, the size the stage above is meant to become.
        grabber.Prepare(640, 480);
        constexpr int kFrames = 100;
        Clock::duration drawing{}, appending{}, encoding{};
        {
            // The writer closes at the end of this block, before the encoding-only pass opens its
            // own file.
            CAviMovieWriter writer((root / "parts.avi").string(), MakeFourcc("XVID"), 80, 25);
            for (int i = 0; i < kFrames; ++i) {
                // Stepping the movie is left out of the timings. `drawing` covers only Grab, and
                // `appending` covers only AppendFrame.
                player.StepFrame();
                const auto a = Clock::now();
                grabber.Grab(player);
                const auto b = Clock::now();
                writer.AppendFrame(640, 480, grabber.Bits(), grabber.Depth());
                const auto c = Clock::now();
                drawing += b - a;
                appending += c - b;
            }
        }
        // Encoding on its own: pictures drawn beforehand (a second's worth,
        // played in turn) appended as fast as the writer takes them, until
        // its thread has written the file.
        std::vector<std::vector<std::uint8_t>> pictures;
        for (int i = 0; i < 25; ++i) {
            player.StepFrame();
            grabber.Grab(player);
            // Each picture is copied out of the grabber into its own buffer.
            pictures.emplace_back(grabber.Bits(), grabber.Bits() + grabber.ImageSize());
        }
        {
            CAviMovieWriter writer((root / "encode.avi").string(), MakeFourcc("XVID"), 80, 25);
            const auto d = Clock::now();
            for (int i = 0; i < kFrames; ++i) {
                // The 100 appends cycle through the 25 pictures, four rounds in all.
                writer.AppendFrame(640, 480, pictures[static_cast<std::size_t>(i) % 25].data(),
                                   grabber.Depth());
            }
            // ReleaseAll falls inside the timed span, so `encoding` includes the writer finishing
            // the file.
            writer.ReleaseAll();
            encoding = Clock::now() - d;
        }
        // Each total is divided by kFrames = 100 to give a mean per frame in milliseconds.
        const auto ms = [](Clock::duration d) {
            return std::chrono::duration<double, std::milli>(d).count() / kFrames;
        };
        std::printf("grab_mean: %.2f ms\n", ms(drawing));
        std::printf("append_mean: %.2f ms\n", ms(appending));
        std::printf("encode_mean: %.2f ms\n", ms(encoding));
    }
    // Removes the movie and both AVI files along with the folder.
    std::filesystem::remove_all(root);
    return 0;
}
