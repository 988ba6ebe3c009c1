// marlin-convert as a user runs it: real movies made by the SWF writer, the
// real encoder, real files, and ffprobe reading back what was written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "swf/writer/sound_encoder.h"
#include "swf/writer/swf_writer.h"

// The test process's environment, which Converter copies into the child's environment.
extern char** environ;

namespace marlin {
namespace {

namespace fs = std::filesystem;
using swf::Rgba;
using swf::writer::MovieWriter;
using swf::writer::ShapeBuilder;
using swf::writer::SolidFill;

// The converter is taken from the directory in MARLIN_MODULE_DIR, or from the working directory
// when that variable is unset.
std::string ConverterPath() {
    const char* dir = std::getenv("MARLIN_MODULE_DIR");
    return std::string(dir ? dir : ".") + "/marlin-convert";
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a command through the shell and returns everything it wrote to standard output. The exit
// status is ignored. A popen failure gives an empty string, which the callers' comparisons then
// reject.
std::string Shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
        out.append(buffer, n);
    }
    pclose(pipe);
    return out;
}

// Single-quotes a path for the shell. Each quote inside becomes '\'' (close, escaped quote,
// reopen), so names with blanks or quotes reach ffprobe and ffmpeg as one argument.
std::string Quoted(const std::string& path) {
    std::string q = "'";
    for (char c : path) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

// A started marlin-convert with its output going to files.
class Converter {
  public:
    // The constructor starts marlin-convert at once, with stdout and stderr truncated into files
    // in dir. argv[0] is the full path, so no PATH search happens even when a test changes PATH.
    // If spawning fails, pid_ stays -1 and Wait returns -1.
    Converter(const fs::path& dir, std::vector<std::string> args,
              std::vector<std::string> extraEnv = {})
        : out_(dir / "stdout.txt"), err_(dir / "stderr.txt") {
        args.insert(args.begin(), ConverterPath());
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        // The extra variables replace those of the same name.
        std::vector<std::string> env = extraEnv;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string var = *e;
            // The name keeps its '=', so "PATH=" matches only PATH itself and not a longer name
            // with that prefix.
            const std::string name = var.substr(0, var.find('=') + 1);
            if (std::none_of(extraEnv.begin(), extraEnv.end(),
                             [&](const std::string& x) { return x.rfind(name, 0) == 0; })) {
                env.push_back(var);
            }
        }
        std::vector<char*> envp;
        for (std::string& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        // argv and envp point into args and env, which stay alive until this call returns.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }

    // Reaps the child once. A normal exit gives its code, and a death by signal gives 128 plus the
    // signal number. SIGINT therefore shows as 130 whether the child exits with that code or is
    // killed.
    int Wait() {
        int status = 0;
        if (pid_ < 0 || waitpid(pid_, &status, 0) != pid_) {
            return -1;
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    void Signal(int number) { kill(pid_, number); }
    // Meant to be read after Wait, when the files hold everything the child wrote.
    std::string Out() const { return ReadText(out_); }
    std::string Err() const { return ReadText(err_); }

  private:
    pid_t pid_ = -1;
    fs::path out_, err_;
};

struct RunResult {
    int code;
    std::string out, err;
};

// Runs the converter to completion and collects its exit code and both outputs.
RunResult Convert(const fs::path& dir, std::vector<std::string> args,
                  std::vector<std::string> extraEnv = {}) {
    Converter c(dir, std::move(args), std::move(extraEnv));
    const int code = c.Wait();
    return {code, c.Out(), c.Err()};
}

// A square that crosses the stage and changes colour with every frame, so
// that every frame's picture differs from the one before.
void WriteMovie(const fs::path& path, int width, int height, double fps, int frames) {
    MovieWriter w(width, height, fps);
    w.Background({20, 30, 40});
    std::vector<std::uint16_t> ids;
    for (int i = 0; i < 8; ++i) {
        ShapeBuilder b;
        b.SetStyles(b.AddFill(SolidFill(Rgba{static_cast<std::uint8_t>(i * 30 + 20), 200,
                                             static_cast<std::uint8_t>(250 - i * 30), 255})),
                    0, 0)
            .Rect(0, 0, height * 5, height * 5);
        ids.push_back(w.DefineShape(b.Build()));
    }
    for (int f = 0; f < frames; ++f) {
        swf::Matrix m;
        // Positions are in twips, 20 per pixel. The square's side is height × 5 twips, a quarter
        // of the height in pixels. So tx runs from 0 to the stage width less that side, reaching
        // it on the last frame. max(1, …) avoids a division by zero for a one-frame movie.
        m.tx = (width - height / 4) * 20 * f / std::max(1, frames - 1);
        m.ty = (height / 3) * 20;
        // Frame 0 places shape 0. Later frames send a PlaceObject2 move that also carries a
        // character. That swaps the shape at depth 1 for the next of the eight colours and sets
        // its new matrix in a single tag.
        if (f == 0) {
            w.Place(ids[0], 1, m);
        } else {
            swf::PlaceObject p;
            p.version = 2;
            p.depth = 1;
            p.move = true;
            p.hasCharacter = true;
            p.characterId = ids[static_cast<std::size_t>(f % 8)];
            p.hasMatrix = true;
            p.matrix = m;
            w.Add(p);
        }
        w.ShowFrame();
    }
    ASSERT_TRUE(w.WriteFile(path.string()));
}

// Returns the names sorted. A missing folder gives an empty list through the error code, which the
// failure tests need, since out must never be created there.
std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// default=nw=1 prints bare key=value lines without section wrappers, so tests can match
// "key=value\n".
std::string Probe(const fs::path& file, const std::string& what) {
    return Shell("ffprobe -v error " + what + " -of default=nw=1 " + Quoted(file.string()));
}

class MarlinConvertTest : public ::testing::Test {
  protected:
    // Each test gets its own fresh mkdtemp folder. out is only a path, left for the converter to
    // create.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "mconvXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        out_ = dir_ / "out";
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_, out_;
};

// The same conversion runs twice into one folder. The second run must avoid the first file and
// write five_001.mp4. Its video framemd5 listing must equal the first run's.
TEST_F(MarlinConvertTest, FiveSecondsAtTwelveFramesGiveSixtyFramesTheSameEveryRun) {
    const fs::path movie = dir_ / "five.swf";
    WriteMovie(movie, 320, 240, 12, 60);
    std::vector<std::string> hashes;
    for (int run = 0; run < 2; ++run) {
        const RunResult r =
            Convert(dir_, {"--out", out_.string(), "--set", "frameRate=12", movie.string()});
        ASSERT_EQ(r.code, 0) << r.err;
        const fs::path output = out_ / (run == 0 ? "five.mp4" : "five_001.mp4");
        EXPECT_EQ(r.out, movie.string() + ": " + output.string() + "\n");
        // Checking for empty output first gives a clearer failure when the file has no video
        // stream at all.
        EXPECT_NE(Probe(output,
                        "-count_frames -select_streams v:0 -show_entries "
                        "stream=nb_read_frames"),
                  "")
            << "no video";
        EXPECT_EQ(Probe(output,
                        "-count_frames -select_streams v:0 -show_entries "
                        "stream=nb_read_frames"),
                  "nb_read_frames=60\n");
        const double duration =
            std::stod(Shell("ffprobe -v error -show_entries format=duration -of csv=p=0 " +
                            Quoted(output.string())));
        // 60 frames at 12 fps are 5 s; the tolerance is one frame plus a millisecond.
        EXPECT_NEAR(duration, 5.0, 1.0 / 12 + 1e-3);
        // The audio track is there and as long as the pictures.
        EXPECT_EQ(Probe(output, "-select_streams a:0 -show_entries stream=codec_name"),
                  "codec_name=aac\n");
        hashes.push_back(
            Shell("ffmpeg -v error -i " + Quoted(output.string()) + " -map 0:v -f framemd5 -"));
    }
    // A real listing for 60 frames is long. A short one would mean ffmpeg failed, and two empty
    // outputs would match each other.
    ASSERT_GT(hashes[0].size(), 100u);
    EXPECT_EQ(hashes[0], hashes[1]);
}

TEST_F(MarlinConvertTest, EveryProfileWritesWhatItPromises) {
    const fs::path movie = dir_ / "clip.swf";
    WriteMovie(movie, 200, 150, 10, 10);
    struct Expected {
        std::string profile;
        std::vector<std::string> extra;
        const char* file;
        const char* container;  // as ffprobe names the format
        const char* size;
        const char* video;
        const char* audio;  // "|"-separated when the installed encoder decides
    };
    // All runs share one out folder, so names count up per extension: psp gets clip_001.mp4,
    // mobile clip_002.mp4 and the x264 run clip_003.mp4. Profile 9 is chosen by number. The 3gp
    // audio may be amr_nb or aac, depending on what the installed encoder offers.
    const Expected table[] = {
        {"mp4", {}, "clip.mp4", "mov,mp4,m4a,3gp,3g2,mj2", "320x240", "mpeg4", "aac"},
        {"psp", {}, "clip_001.mp4", "mov,mp4,m4a,3gp,3g2,mj2", "368x208", "mpeg4", "aac"},
        {"dvd-ntsc", {}, "clip.mpg", "mpeg", "720x480", "mpeg2video", "ac3"},
        {"dvd-pal", {}, "clip_001.mpg", "mpeg", "720x576", "mpeg2video", "ac3"},
        {"mpeg1", {}, "clip_002.mpg", "mpeg", "352x240", "mpeg1video", "mp2"},
        {"mpeg2", {}, "clip_003.mpg", "mpeg", "720x480", "mpeg2video", "mp2"},
        {"mobile", {}, "clip_002.mp4", "mov,mp4,m4a,3gp,3g2,mj2", "176x144", "mpeg4", "aac"},
        {"avi", {}, "clip.avi", "avi", "320x240", "mpeg4", "mp3"},
        {"3gp", {}, "clip.3gp", "mov,mp4,m4a,3gp,3g2,mj2", "176x144", "h263", "amr_nb|aac"},
        {"9", {}, "clip.flv", "flv", "320x240", "flv1", "mp3"},
        // Overrides as a user types them; "Original" keeps the stage size.
        {"mp4",
         {"--set", "videoCodec=x264", "--set", "frameSize=480x320"},
         "clip_003.mp4",
         "mov,mp4,m4a,3gp,3g2,mj2",
         "480x320",
         "h264",
         "aac"},
        {"avi", {"--set", "frameSize=Original"}, "clip_001.avi", "avi", "200x150", "mpeg4", "mp3"},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.profile + " " + e.file);
        std::vector<std::string> args = {"--profile", e.profile, "--out", out_.string()};
        args.insert(args.end(), e.extra.begin(), e.extra.end());
        args.push_back(movie.string());
        const RunResult r = Convert(dir_, args);
        ASSERT_EQ(r.code, 0) << r.err;
        const fs::path output = out_ / e.file;
        ASSERT_TRUE(fs::exists(output)) << r.out;
        const std::string info = Probe(
            output, "-show_entries format=format_name:stream=codec_type,codec_name,width,height");
        EXPECT_NE(info.find(std::string("format_name=") + e.container + "\n"), std::string::npos)
            << info;
        const std::string size = e.size;
        // Splits "WxH" and expects the width line directly followed by the height line.
        EXPECT_NE(info.find("width=" + size.substr(0, size.find('x')) +
                            "\nheight=" + size.substr(size.find('x') + 1) + "\n"),
                  std::string::npos)
            << info;
        EXPECT_NE(info.find(std::string("codec_name=") + e.video + "\n"), std::string::npos)
            << info;
        bool audioFound = false;
        std::stringstream audios(e.audio);
        // A match on any one of the "|"-separated audio names is enough.
        for (std::string a; std::getline(audios, a, '|');) {
            audioFound |= info.find("codec_name=" + a + "\n") != std::string::npos;
        }
        EXPECT_TRUE(audioFound) << info;
    }
}

TEST_F(MarlinConvertTest, ADamagedMovieAmongOthersFailsAloneWithAClearLine) {
    WriteMovie(dir_ / "one.swf", 160, 120, 10, 10);
    WriteMovie(dir_ / "two.swf", 160, 120, 10, 10);
    // A compressed movie whose body breaks off.
    {
        std::ifstream in(dir_ / "one.swf", std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        MovieWriter w(160, 120, 10);
        w.ShowFrame();
        // A fresh one-frame zlib-compressed movie is cut to half its length plus four bytes. Every
        // byte from offset 12 on is scrambled, so the start still looks like a compressed SWF but
        // the body cannot be read.
        std::vector<std::uint8_t> cws = w.Finish(swf::writer::Compression::Zlib);
        cws.resize(cws.size() / 2 + 4);
        for (std::size_t i = 12; i < cws.size(); ++i) {
            cws[i] ^= 0x5A;
        }
        std::ofstream(dir_ / "damaged.swf", std::ios::binary)
            .write(reinterpret_cast<const char*>(cws.data()),
                   static_cast<std::streamsize>(cws.size()));
    }
    // The damaged movie sits between two good ones with two jobs running, so its failure must
    // neither stop nor spoil its neighbours.
    const RunResult r =
        Convert(dir_, {"--jobs", "2", "--out", out_.string(), (dir_ / "one.swf").string(),
                       (dir_ / "damaged.swf").string(), (dir_ / "two.swf").string()});
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(FilesIn(out_), (std::vector<std::string>{"one.mp4", "two.mp4"}));
    EXPECT_NE(r.err.find("marlin-convert: " + (dir_ / "damaged.swf").string() + ": damaged SWF"),
              std::string::npos)
        << r.err;
    // Progress lines name every movie; failure lines only the damaged one.
    EXPECT_EQ(r.err.find("marlin-convert: " + (dir_ / "one.swf").string()), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("marlin-convert: " + (dir_ / "two.swf").string()), std::string::npos)
        << r.err;
}

// Every case must exit 1, name the movie and the reason on stderr, and leave out empty. The
// one-frame movie is refused until --length is given. PATH=/nonexistent hides ffmpeg. An unknown
// codec makes the encoder itself fail.
TEST_F(MarlinConvertTest, WhatCannotBeConvertedIsNamedWithItsReason) {
    WriteMovie(dir_ / "still.swf", 160, 120, 10, 1);
    std::ofstream(dir_ / "text.swf") << "not a movie at all";
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string message;
    };
    const Case cases[] = {
        {{(dir_ / "missing.swf").string()}, {}, "missing.swf: file not found"},
        {{(dir_ / "text.swf").string()}, {}, "text.swf: not a SWF file"},
        {{(dir_ / "still.swf").string()}, {}, "still.swf: the movie's main timeline has one frame"},
        {{"--length", "1", (dir_ / "still.swf").string()},
         {"PATH=/nonexistent"},
         "still.swf: the encoder ffmpeg was not found"},
        {{"--profile", "mp4", "--set", "videoCodec=no-such-codec", "--length", "1",
          (dir_ / "still.swf").string()},
         {},
         "still.swf: the encoder failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = {"--out", out_.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = Convert(dir_, args, c.env);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(FilesIn(out_), std::vector<std::string>{});
    }
    // With its length given, the still movie converts.
    const RunResult r =
        Convert(dir_, {"--out", out_.string(), "--length", "2", (dir_ / "still.swf").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Probe(out_ / "still.mp4",
                    "-count_frames -select_streams v:0 -show_entries "
                    "stream=nb_read_frames"),
              "nb_read_frames=50\n");  // 2 s at the profile's 25 frames per second
    // A usage error names the problem and converts nothing.
    const RunResult bad = Convert(dir_, {"--profile", "divx", (dir_ / "still.swf").string()});
    // A bad argument exits with 2, apart from the 1 used for a failed conversion.
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("unknown profile"), std::string::npos);
}

// The version line starts with the program name. The profile list shows each profile's number,
// short name and description, followed by its parameters.
TEST_F(MarlinConvertTest, SaysWhatItIsAndWhatItOffers) {
    const RunResult version = Convert(dir_, {"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out.rfind("marlin-convert ", 0), 0u) << version.out;
    const RunResult help = Convert(dir_, {"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--profile"), std::string::npos);
    const RunResult list = Convert(dir_, {"--list-profiles"});
    EXPECT_EQ(list.code, 0);
    for (const char* line :
         {"0  mp4       iPod MPEG-4 Movie(*.mp4)", "3  dvd-pal   DVD video PAL",
          "9  flv       FLV Movie(*.flv)", "videoCodec=mpeg2video frameSize=720x576"}) {
        EXPECT_NE(list.out.find(line), std::string::npos) << line << "\n" << list.out;
    }
}

// "--" ends the options, so -dash.swf is a movie. Output names must keep quotes and backslashes
// unchanged.
TEST_F(MarlinConvertTest, NamesThatLookLikeOptionsOrQuotesStayFileNames) {
    const std::string names[] = {"a\"b.swf", "x\" -y \"evil.swf", "back\\.swf", "-dash.swf"};
    std::vector<std::string> args = {"--out", out_.string(), "--"};
    for (const std::string& n : names) {
        WriteMovie(dir_ / n, 160, 120, 10, 5);
        args.push_back((dir_ / n).string());
    }
    const RunResult r = Convert(dir_, args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(FilesIn(out_), (std::vector<std::string>{"-dash.mp4", "a\"b.mp4", "back\\.mp4",
                                                       "x\" -y \"evil.mp4"}));
    // An evil.mp4 here or in the working directory would mean a name was split into separate
    // encoder arguments.
    EXPECT_FALSE(fs::exists(dir_ / "evil.mp4"));
    EXPECT_FALSE(fs::exists("evil.mp4"));
}

TEST_F(MarlinConvertTest, AFullDiskIsNamedAndLeavesNoPartialOutput) {
    // A small file system of our own, where the machine lets us mount one.
    const fs::path tiny = dir_ / "tiny";
    fs::create_directories(tiny);
    // Mounting needs privileges. Without them the test is skipped rather than failed.
    if (Shell("mount -t tmpfs -o size=32k tmpfs " + Quoted(tiny.string()) +
              " 2>/dev/null && echo mounted") != "mounted\n") {
        GTEST_SKIP() << "no permission to mount a small file system here";
    }
    // 250 frames at 640x480 and 8000k cannot fit in 32 KiB, so the encoder runs out of space.
    WriteMovie(dir_ / "big.swf", 640, 480, 25, 250);
    const RunResult r = Convert(
        dir_, {"--profile", "avi", "--set", "frameSize=640x480", "--set", "videoBitRate=8000k",
               "--out", (tiny / "out").string(), (dir_ / "big.swf").string()});
    // Listed before unmounting, because afterwards the folder would show the directory underneath.
    const std::vector<std::string> left = FilesIn(tiny / "out");
    Shell("umount " + Quoted(tiny.string()));
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("big.swf: disk full"), std::string::npos) << r.err;
    EXPECT_EQ(left, std::vector<std::string>{});
}

// Mono 16-bit samples at 44,100 Hz of the video's first sound track.
std::vector<std::int16_t> DecodedSound(const fs::path& video) {
    // Decodes the first audio stream to raw mono signed 16-bit samples at 44,100 Hz. That is two
    // bytes per sample, and an odd trailing byte is dropped.
    const std::string raw = Shell("ffmpeg -v error -i " + Quoted(video.string()) +
                                  " -map 0:a:0 -f s16le -ac 1 -ar 44100 -");
    std::vector<std::int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    return samples;
}

// Root mean square of samples [from, to).
double Level(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    // Clamping lets a short decode lower the level instead of reading past the end. An empty range
    // gives 0.
    to = std::min(to, s.size());
    for (std::size_t i = from; i < to; ++i) {
        sum += static_cast<double>(s[i]) * s[i];
    }
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

// Frames are 0.1 s, or 4410 samples, so every tolerance below is one frame.
TEST_F(MarlinConvertTest, TheVideoCarriesTheMoviesOwnSoundAtItsFrame) {
    // Two seconds at 10 fps; a one-second 440 Hz tone starts with frame 6
    // (0.5 s in).
    MovieWriter w(160, 120, 10);
    swf::SoundDefinition tone;
    tone.format.coding = static_cast<std::uint8_t>(swf::SoundCoding::LittleEndianPcm);
    // Rate code 3 is the SWF sound format's 44 kHz rate, matching the 44,100 samples written for
    // one second of tone.
    tone.format.rateCode = 3;
    std::vector<std::int16_t> samples(44100);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(std::lround(
            12000 * std::sin(2 * std::numbers::pi * 440 * static_cast<double>(i) / 44100)));
    }
    tone.sampleCount = static_cast<std::uint32_t>(samples.size());
    tone.data = swf::writer::EncodePcm16(samples);
    const std::uint16_t id = w.DefineSound(tone);
    for (int f = 0; f < 20; ++f) {
        // Frame index 5 is the sixth frame, so the tone starts at 5 / 10 = 0.5 s.
        if (f == 5) {
            swf::StartSound start;
            start.soundId = id;
            w.StartSoundTag(start);
        }
        w.ShowFrame();
    }
    ASSERT_TRUE(w.WriteFile((dir_ / "tone.swf").string()));
    const RunResult r =
        Convert(dir_, {"--profile", "avi", "--set", "audioCodec=pcm", "--set", "sampleRate=44100",
                       "--out", out_.string(), (dir_ / "tone.swf").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<std::int16_t> sound = DecodedSound(out_ / "tone.avi");
    // 20 frames at 10 fps make 2 s, which is 88,200 samples.
    ASSERT_NEAR(static_cast<double>(sound.size()), 2 * 44100.0, 4410) << "two seconds of sound";
    // Silence, then the tone from 0.5 s to 1.5 s (within a frame), then silence.
    EXPECT_LT(Level(sound, 0, 17640), 50);
    // 17,640 is 0.4 s, 26,460–61,740 is 0.6–1.4 s, and 70,560–88,200 is 1.6–2 s, leaving a frame's
    // margin around each edge. An amplitude of 12,000 has an RMS near 8,485, above 6,000.
    EXPECT_GT(Level(sound, 26460, 61740), 6000);
    EXPECT_LT(Level(sound, 70560, 88200), 50);
    // The onset is the first sample whose magnitude reaches 2000. It is expected at 22,050, which
    // is 0.5 s.
    std::size_t onset = 0;
    while (onset < sound.size() && std::abs(sound[onset]) < 2000) {
        ++onset;
    }
    EXPECT_NEAR(static_cast<double>(onset), 22050, 4410);
    // 440 rises through zero per second: 352 in the 0.8 s inside the tone.
    int rises = 0;
    // Upward zero crossings between 0.6 s and 1.4 s must number 440 × 0.8 = 352, so the pitch is
    // kept.
    for (std::size_t i = 26460; i + 1 < 61740; ++i) {
        rises += sound[i] < 0 && sound[i + 1] >= 0;
    }
    EXPECT_NEAR(rises, 352, 3);
}

// The encoders a conversion started, by the output folder on their command line.
int EncodersWriting(const fs::path& folder) {
    // Each /proc cmdline holds NUL-separated arguments. A process counts when its argv[0] starts
    // with "ffmpeg" and the folder path appears anywhere in its arguments. Unreadable entries read
    // as empty and are not counted.
    int count = 0;
    std::error_code ec;
    for (const auto& p : fs::directory_iterator("/proc", ec)) {
        const std::string cmdline = ReadText(p.path() / "cmdline");
        if (cmdline.rfind("ffmpeg", 0) == 0 && cmdline.find(folder.string()) != std::string::npos) {
            ++count;
        }
    }
    return count;
}

// Two conversions of a 60 s movie (1500 frames at 25 fps), upscaled to 1280x960, keep both
// encoders busy long enough to interrupt. TMPDIR points at the test's own folder so leftover
// temporary files can be seen.
TEST_F(MarlinConvertTest, CtrlCStopsTheEncodersAndLeavesNothingBehind) {
    const fs::path movie = dir_ / "long.swf";
    WriteMovie(movie, 640, 480, 25, 1500);
    const fs::path temp = dir_ / "tmp";
    fs::create_directories(temp);
    Converter c(dir_,
                {"--jobs", "2", "--size", "1280x960", "--out", out_.string(), movie.string(),
                 movie.string()},
                {"TMPDIR=" + temp.string()});
    // Wait until both conversions are under way.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls every 20 ms, for up to 60 s, until two encoders are seen.
    while (EncodersWriting(out_) < 2 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(EncodersWriting(out_), 2) << c.Err();
    // Gives both encoders time to write something before the interrupt.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    c.Signal(SIGINT);
    // 130 is 128 plus SIGINT's 2. Afterwards no encoder may remain, and both out and the temporary
    // folder must be empty.
    EXPECT_EQ(c.Wait(), 130);
    EXPECT_EQ(EncodersWriting(out_), 0);
    EXPECT_EQ(FilesIn(out_), std::vector<std::string>{});
    EXPECT_EQ(FilesIn(temp), std::vector<std::string>{});
    EXPECT_NE(c.Err().find("long.swf: cancelled"), std::string::npos) << c.Err();
}

}  // namespace
}  // namespace marlin
