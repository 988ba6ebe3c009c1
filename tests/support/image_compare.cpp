/*
 * Compares rendered Cairo image surfaces pixel by pixel, within a per-channel tolerance and an
 * allowed count of outlying pixels, and manages golden PNG files. CompareWithGolden either writes
 * the golden when MARLIN_UPDATE_GOLDEN is set or loads it and calls CompareImages. On a mismatch
 * it saves the actual image beside the golden and, when the golden loaded, a difference image from
 * MakeDifferenceImage. Pixels are read through PixelAt, which undoes premultiplied alpha in ARGB32
 * so both formats compare as straight colour.
 */
#include "tests/support/image_compare.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace marlin::test {

namespace {

struct Pixel {
    int r = 0, g = 0, b = 0, a = 255;
};

// Only image surfaces in ARGB32 or RGB24 are accepted, since PixelAt reads 32 bits per pixel.
bool Readable(cairo_surface_t* s) {
    if (s == nullptr || cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) {
        return false;
    }
    const cairo_format_t f = cairo_image_surface_get_format(s);
    return f == CAIRO_FORMAT_ARGB32 || f == CAIRO_FORMAT_RGB24;
}

Pixel PixelAt(cairo_surface_t* s, int x, int y) {
    const std::uint8_t* row = cairo_image_surface_get_data(s) +
                              static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s);
    // Cairo stores each pixel as a native-endian 32-bit word with alpha in the top byte, then red,
    // green and blue, so reading a uint32_t gets the channels whatever the byte order.
    const std::uint32_t v = reinterpret_cast<const std::uint32_t*>(row)[x];
    Pixel p{static_cast<int>((v >> 16) & 0xff), static_cast<int>((v >> 8) & 0xff),
            static_cast<int>(v & 0xff), 255};
    // The top byte of RGB24 is unused, so alpha stays 255.
    if (cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32) {
        p.a = static_cast<int>(v >> 24);
        if (p.a == 0) {
            // Fully transparent pixels all become zero, so their hidden colour never counts.
            return Pixel{0, 0, 0, 0};
        }
        // Back to straight colour so that differences mean what they show.
        p.r = std::min(255, (p.r * 255 + p.a / 2) / p.a);
        p.g = std::min(255, (p.g * 255 + p.a / 2) / p.a);
        p.b = std::min(255, (p.b * 255 + p.a / 2) / p.a);
    }
    return p;
}

int Difference(const Pixel& a, const Pixel& b) {
    // The largest channel difference, alpha included, decides; e.g. differences 3, 10, 0, 0 give
    // 10.
    return std::max(
        {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

std::string WithSuffix(const std::string& path, const std::string& suffix) {
    std::filesystem::path p(path);
    // For example, goldens/a.png with ".diff.png" gives goldens/a.diff.png.
    return (p.parent_path() / (p.stem().string() + suffix)).string();
}

}  // namespace

ImageComparison CompareImages(cairo_surface_t* expected, cairo_surface_t* actual,
                              ImageTolerance tolerance) {
    ImageComparison out;
    if (!Readable(expected) || !Readable(actual)) {
        out.message = "not a readable image surface";
        return out;
    }
    // Flushing finishes pending drawing so the raw data read below is current.
    cairo_surface_flush(expected);
    cairo_surface_flush(actual);
    const int w = cairo_image_surface_get_width(expected);
    const int h = cairo_image_surface_get_height(expected);
    if (w != cairo_image_surface_get_width(actual) || h != cairo_image_surface_get_height(actual)) {
        out.message = "sizes differ: expected " + std::to_string(w) + "x" + std::to_string(h) +
                      ", got " + std::to_string(cairo_image_surface_get_width(actual)) + "x" +
                      std::to_string(cairo_image_surface_get_height(actual));
        return out;
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int d = Difference(PixelAt(expected, x, y), PixelAt(actual, x, y));
            out.maxDifference = std::max(out.maxDifference, d);
            // A pixel is an outlier only when its difference exceeds tolerance.channel; a
            // difference equal to it passes.
            if (d > tolerance.channel) {
                ++out.outliers;
            }
        }
    }
    // A tolerance of 0 outliers fails on a single outlier.
    out.match = out.outliers <= tolerance.outliers;
    if (!out.match) {
        out.message = std::to_string(out.outliers) + " pixels differ by more than " +
                      std::to_string(tolerance.channel) + " (allowed " +
                      std::to_string(tolerance.outliers) + "), largest difference " +
                      std::to_string(out.maxDifference);
    }
    return out;
}

cairo_surface_t* MakeDifferenceImage(cairo_surface_t* expected, cairo_surface_t* actual,
                                     int channelTolerance) {
    // When the sizes differ, the difference image covers only the overlap.
    const int w =
        std::min(cairo_image_surface_get_width(expected), cairo_image_surface_get_width(actual));
    const int h =
        std::min(cairo_image_surface_get_height(expected), cairo_image_surface_get_height(actual));
    cairo_surface_t* diff = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_surface_flush(diff);
    std::uint8_t* data = cairo_image_surface_get_data(diff);
    const int stride = cairo_image_surface_get_stride(diff);
    for (int y = 0; y < h; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const int d = Difference(PixelAt(expected, x, y), PixelAt(actual, x, y));
            // Differences within tolerance show as grey scaled by four, e.g. 20 gives grey 80;
            // larger ones make the pixel pure red.
            const auto grey = static_cast<std::uint32_t>(std::min(255, d * 4));
            row[x] = d > channelTolerance ? 0xff0000u : (grey << 16) | (grey << 8) | grey;
        }
    }
    // mark_dirty tells Cairo its data was changed directly; the caller owns the returned surface
    // and must destroy it.
    cairo_surface_mark_dirty(diff);
    return diff;
}

ImageComparison CompareWithGolden(cairo_surface_t* actual, const std::string& goldenPath,
                                  ImageTolerance tolerance) {
    ImageComparison out;
    // With the variable set, the actual image becomes the golden and no comparison runs; match
    // reports only whether the PNG was written.
    if (std::getenv("MARLIN_UPDATE_GOLDEN") != nullptr) {
        std::filesystem::create_directories(std::filesystem::path(goldenPath).parent_path());
        out.match = cairo_surface_write_to_png(actual, goldenPath.c_str()) == CAIRO_STATUS_SUCCESS;
        out.message = out.match ? "golden written" : "could not write " + goldenPath;
        return out;
    }
    cairo_surface_t* expected = cairo_image_surface_create_from_png(goldenPath.c_str());
    // On failure, loading returns an error surface rather than null, so its status is checked.
    if (cairo_surface_status(expected) != CAIRO_STATUS_SUCCESS) {
        out.message = "cannot read golden " + goldenPath +
                      " (set MARLIN_UPDATE_GOLDEN=1 to create it deliberately)";
    } else {
        out = CompareImages(expected, actual, tolerance);
    }
    if (!out.match) {
        const std::string actualPath = WithSuffix(goldenPath, ".actual.png");
        cairo_surface_write_to_png(actual, actualPath.c_str());
        out.message += "; wrote " + actualPath;
        // A difference image is made only when the golden loaded; the actual image is written in
        // either case.
        if (cairo_surface_status(expected) == CAIRO_STATUS_SUCCESS &&
            cairo_image_surface_get_width(expected) > 0) {
            cairo_surface_t* diff = MakeDifferenceImage(expected, actual, tolerance.channel);
            const std::string diffPath = WithSuffix(goldenPath, ".diff.png");
            cairo_surface_write_to_png(diff, diffPath.c_str());
            cairo_surface_destroy(diff);
            out.message += " and " + diffPath;
        }
    }
    // The loaded surface, or the error surface, is destroyed on every path after the golden is
    // loaded.
    cairo_surface_destroy(expected);
    return out;
}

}  // namespace marlin::test
