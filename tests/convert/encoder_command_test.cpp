// The encoder command line and the output naming: both templates with their
// values unchanged, and the free-name search.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "convert/command_line_quote.h"
#include "convert/command_line_split.h"
#include "convert/encoder_command.h"
#include "convert/encoder_names.h"

namespace marlin {
namespace {

// Fixed parameters shared by the command tests. Only the frame size varies, so each expected
// command differs from the others just in its size option.
ConversionParams Params(const std::string& frameSize) {
    ConversionParams p;
    p.videoCodec = "libxvid";
    p.frameSize = frameSize;
    p.videoBitRate = "512k";
    p.frameRate = "29.976";
    p.audioCodec = "libamr_nb";
    p.channels = "1";
    p.audioBitRate = "12.2k";
    p.sampleRate = "8000";
    p.extension = ".3gp";
    return p;
}

// The expected command is head, then the size option, then tail. The option is "-s", the frame
// size as typed and a blank, or nothing when the size is exactly "Original". An empty size still
// gives "-s" followed by two blanks. Lower-case "original" goes through as a size.
TEST(EncoderCommandTest, TemplatesCarryEveryValueUnchanged) {
    const std::string base = "C:\\Temp\\QUILMR\\intro";
    const std::string out = "D:\\Out\\intro.3gp";
    // These paths hold backslashes but no quotes, so quoting leaves them exactly as written inside
    // the surrounding quotes.
    const std::string head =
        "ffmpeg -y -i \"C:\\Temp\\QUILMR\\intro.avi\" -i "
        "\"C:\\Temp\\QUILMR\\intro.wav\" -pix_fmt yuv420p -vcodec libxvid ";
    const std::string tail =
        "-b 512k -r 29.976 -acodec libamr_nb -ac 1 -ab 12.2k -ar 8000 "
        "\"D:\\Out\\intro.3gp\"";
    struct Case {
        std::string frameSize;
        std::string sizeOption;
    };
    const std::vector<Case> cases = {
        {"Original", ""},
        {"320x240", "-s 320x240 "},
        {"original", "-s original "},  // only the exact marker drops the option
        {"", "-s  "},
        {"640 x 480", "-s 640 x 480 "},  // typed text goes in as typed
    };
    for (const Case& c : cases) {
        // The frame size goes into the failure message, so a failing case names itself.
        EXPECT_EQ(BuildEncoderCommand(Params(c.frameSize), base, out), head + c.sizeOption + tail)
            << c.frameSize;
    }
}

// With the fourth argument false, the command has only the .avi as input. The single option -an
// replaces every audio option from -acodec to -ar.
TEST(EncoderCommandTest, WithoutSoundTheWavIsNoInputAndNoTrackIsMade) {
    EXPECT_EQ(BuildEncoderCommand(Params("Original"), "/tmp/w/intro", "/out/intro.3gp", false),
              "ffmpeg -y -i \"/tmp/w/intro.avi\" -pix_fmt yuv420p -vcodec libxvid -b 512k "
              "-r 29.976 -an \"/out/intro.3gp\"");
}

// The folder, the separator, the base name and the extension form the first candidate. When that
// path is taken, _001, _002 and so on follow. Only the exact path counts: a taken intro_001 does
// not stop the bare name from being chosen.
TEST(EncoderCommandTest, ChoosesTheFirstFreeNameWithOneSeparator) {
    struct Case {
        std::string folder;
        std::set<std::string> existing;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"D:\\Out", {}, "D:\\Out\\intro.mp4"},
        {"D:\\Out", {"D:\\Out\\intro.mp4"}, "D:\\Out\\intro_001.mp4"},
        {"D:\\Out", {"D:\\Out\\intro.mp4", "D:\\Out\\intro_001.mp4"}, "D:\\Out\\intro_002.mp4"},
        {"D:\\Out\\", {}, "D:\\Out\\\\intro.mp4"},
        {"D:\\Out", {"D:\\Out\\intro_001.mp4"}, "D:\\Out\\intro.mp4"},
    };
    for (const Case& c : cases) {
        // Whether a path is taken is asked through a callback, so this search never touches the
        // file system.
        auto taken = [&](const std::string& path) { return c.existing.count(path) != 0; };
        EXPECT_EQ(ChooseOutputName(c.folder, "intro", ".mp4", '\\', taken), c.expected);
    }
    // All thousand names taken: the last one is used again.
    EXPECT_EQ(ChooseOutputName("/out", "a", ".flv", '/', [](const std::string&) { return true; }),
              "/out/a_999.flv");
    // The callback reports the first ten paths as taken and the eleventh as free. The calls go
    // a.flv, then a_001 through a_009, then a_010. Exactly eleven calls show that the search stops
    // at the first free name and counts on from one digit into two.
    std::vector<std::string> tried;
    ChooseOutputName("/out", "a", ".flv", '/', [&](const std::string& p) {
        tried.push_back(p);
        return tried.size() < 11;
    });
    ASSERT_EQ(tried.size(), 11u);
    EXPECT_EQ(tried[9], "/out/a_009.flv");
    EXPECT_EQ(tried[10], "/out/a_010.flv");
}

// MakeOutputName works on the real file system. It creates the whole missing chain a/b/c first. It
// counts any existing path as taken, a directory included.
TEST(EncoderCommandTest, MakeOutputNameCreatesTheFolderAndSkipsExistingFiles) {
    // The process id keeps concurrent runs from sharing the folder. Removing it first clears
    // anything an earlier aborted run left.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("marlin-naming-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::path folder = root / "a" / "b" / "c";

    std::string first = MakeOutputName(folder.string(), "intro", ".mp4");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(first, (folder / "intro.mp4").string());

    // Writing one byte makes intro.mp4 exist. The next call must therefore skip both it and the
    // directory named intro_001.mp4.
    std::ofstream(first) << "x";
    std::filesystem::create_directory(folder / "intro_001.mp4");  // any existing path is taken
    EXPECT_EQ(MakeOutputName(folder.string(), "intro", ".mp4"),
              (folder / "intro_002.mp4").string());
    std::filesystem::remove_all(root);
}

// Blanks and tabs separate arguments, and quotes group blanks into one argument. A bare "" gives
// an empty argument. Backslashes are literal unless they come right before a quote. Before a
// quote, each pair becomes one backslash, and a leftover one makes the quote literal. Inside
// quotes, a doubled quote yields one literal quote. Quoted parts join the unquoted text next to
// them, as x"y z"w gives xy zw.
TEST(CommandLineSplitTest, FollowsTheWindowsRules) {
    using Args = std::vector<std::string>;
    struct Case {
        std::string line;
        Args expected;
    };
    const std::vector<Case> cases = {
        {"ffmpeg -y -i \"/tmp/my movie.avi\" -b 512k",
         {"ffmpeg", "-y", "-i", "/tmp/my movie.avi", "-b", "512k"}},
        {"  prog   a\tb  ", {"prog", "a", "b"}},
        {"\"C:\\Program Files\\x.exe\" \"\"", {"C:\\Program Files\\x.exe", ""}},
        {"p a\\\\b \"c\\\\\" d", {"p", "a\\\\b", "c\\", "d"}},
        {"p \\\"q\\\" \"a\\\"b\"", {"p", "\"q\"", "a\"b"}},
        {"p \"a \"\"b\"\" c\"", {"p", "a \"b\" c"}},
        {"p x\"y z\"w", {"p", "xy zw"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitCommandLine(c.line), c.expected) << c.line;
    }
}

// Each path is quoted, split again and must come back whole. The list covers embedded quotes,
// trailing backslashes, backslash runs before a quote, an empty path, tabs and a leading dash.
TEST(CommandLineQuoteTest, SplittingGivesBackEveryPathWhole) {
    const std::vector<std::string> paths = {
        "/out/plain.mp4",
        "/out/a\"b.mp4",
        "/out/x\" -y \"evil.mp4.mp4",
        "/out/end\\",
        "C:\\dir\\",
        "a\\\\\"b",
        "\\\"",
        "\"\"",
        "",
        "two  blanks\there",
        "a\\b\\\\c",
        "-y",
    };
    for (const std::string& path : paths) {
        EXPECT_EQ(SplitCommandLine("p " + QuoteCommandLineArgument(path)),
                  (std::vector<std::string>{"p", path}))
            << path;
        // In the encoder command line each path stays in its own place.
        std::vector<std::string> args =
            SplitCommandLine(BuildEncoderCommand(Params("320x240"), path, path));
        // There are 25 arguments: ffmpeg and -y, two -i pairs, the -pix_fmt and -vcodec pairs, -s,
        // -b, -r, -acodec, -ac, -ab and -ar each with a value, and the output. Index 3 is the .avi
        // path and index 5 the .wav path. A path that broke apart or swallowed a neighbour would
        // change the count or these slots.
        ASSERT_EQ(args.size(), 25u) << path;
        EXPECT_EQ(args[3], path + ".avi");
        EXPECT_EQ(args[5], path + ".wav");
        EXPECT_EQ(args.back(), path);
    }
    // Paths without quotes keep their backslashes as written.
    EXPECT_EQ(QuoteCommandLineArgument("C:\\a b\\c"), "\"C:\\a b\\c\"");
    // An embedded quote gets one backslash. A trailing backslash is doubled so it cannot make the
    // closing quote literal.
    EXPECT_EQ(QuoteCommandLineArgument("a\"b"), "\"a\\\"b\"");
    EXPECT_EQ(QuoteCommandLineArgument("a\\"), "\"a\\\\\"");
}

// Lines before the dashed line are a legend and yield no names. From each later line, the second
// column is taken whatever the flags in the first column say.
TEST(EncoderNamesTest, RespellsOnlyWhatTheEncoderLacks) {
    const std::string listing =
        "Encoders:\n V..... = Video\n A..... = Audio\n ------\n"
        " V....D libx264              libx264 H.264\n"
        " VFS... mjpeg                MJPEG (Motion JPEG)\n"
        " V.S... mpeg4                MPEG-4 part 2\n"
        " A..... aac                  AAC (Advanced Audio Coding)\n"
        " A....D pcm_s16le            PCM signed 16-bit little-endian\n"
        " A....D libmp3lame           libmp3lame MP3\n";
    EncoderList installed = ParseEncoderList(listing);
    EXPECT_EQ(installed,
              (EncoderList{"libx264", "mjpeg", "mpeg4", "aac", "pcm_s16le", "libmp3lame"}));

    struct Case {
        std::string name;
        bool video;
        std::string expected;
    };
    // A name is replaced only when it is not installed and a known installed counterpart exists.
    // So x264 becomes libx264, libxvid becomes mpeg4, libfaac becomes aac, and libamr_nb falls
    // back to aac. A name that is neither installed nor known, like h263, passes through
    // unchanged.
    const std::vector<Case> cases = {
        {"x264", true, "libx264"},   {"mipeg", true, "mjpeg"},
        {"libxvid", true, "mpeg4"},  {"mpeg4", true, "mpeg4"},
        {"h263", true, "h263"},  // unknown to both: left for the encoder to reject
        {"libfaac", false, "aac"},   {"pcm", false, "pcm_s16le"},
        {"libamr_nb", false, "aac"}, {"libmp3lame", false, "libmp3lame"},
    };
    for (const Case& c : cases) {
        std::string got = c.video ? InstalledVideoCodecName(c.name, installed)
                                  : InstalledAudioCodecName(c.name, installed);
        EXPECT_EQ(got, c.expected) << c.name;
    }
    // Once libopencore_amrnb is installed, it wins over the aac fallback for libamr_nb.
    EncoderList withAmr = installed;
    withAmr.insert("libopencore_amrnb");
    EXPECT_EQ(InstalledAudioCodecName("libamr_nb", withAmr), "libopencore_amrnb");
    // Where the names exist, nothing changes.
    EncoderList old = {"libfaac", "x264", "libxvid", "aac", "libx264", "mpeg4"};
    // Installed old spellings are kept even when the newer ones are installed too.
    EXPECT_EQ(InstalledAudioCodecName("libfaac", old), "libfaac");
    EXPECT_EQ(InstalledVideoCodecName("x264", old), "x264");
}

// This runs the encoder present on the test machine, so these counts hold only for a build with
// mpeg4 and flv and without libfaac.
TEST(EncoderNamesTest, AsksTheInstalledEncoder) {
    const EncoderList& installed = InstalledEncoders();
    EXPECT_EQ(installed.count("mpeg4"), 1u);
    EXPECT_EQ(installed.count("flv"), 1u);
    EXPECT_EQ(installed.count("libfaac"), 0u);  // long gone from the encoder
}

}  // namespace
}  // namespace marlin

namespace marlin {
namespace {

TEST(EncoderNamesTest, TheListIsKeptPerEncoderBinary) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("encoders-cache-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string cache = (folder / "marlin" / "encoders.txt").string();
    // An absolute first directory gets marlin/encoders.txt appended. Without one, the home
    // directory's .cache is used instead. A relative first directory with no home gives an empty
    // path.
    EXPECT_EQ(EncoderListCacheFile(folder.c_str(), "/home/u"), cache);
    EXPECT_EQ(EncoderListCacheFile(nullptr, "/home/u"), "/home/u/.cache/marlin/encoders.txt");
    EXPECT_EQ(EncoderListCacheFile("relative", nullptr), "");

    // A binary of our own: its stamp changes when the file does.
    const std::string binary = (folder / "ffmpeg").string();
    std::ofstream(binary) << "one";
    // The stamp belongs to the binary file. Rewriting the file with other content gives a new
    // stamp, and a missing file gives an empty stamp.
    const std::string stamp = EncoderStamp(binary);
    ASSERT_FALSE(stamp.empty());
    EXPECT_FALSE(ReadCachedEncoders(cache, stamp).has_value()) << "nothing kept yet";

    // A kept list is returned only when its stored stamp matches the one asked with. A rebuilt
    // encoder therefore forces a fresh listing.
    WriteCachedEncoders(cache, stamp, {"aac", "mpeg4"});
    EXPECT_EQ(ReadCachedEncoders(cache, stamp), (EncoderList{"aac", "mpeg4"}));
    std::ofstream(binary) << "another build";
    EXPECT_NE(EncoderStamp(binary), stamp);
    EXPECT_FALSE(ReadCachedEncoders(cache, EncoderStamp(binary)).has_value());
    EXPECT_EQ(EncoderStamp((folder / "missing").string()), "");
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace marlin
