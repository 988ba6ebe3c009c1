#pragma once
// Golden-image comparison for tests: every channel of every pixel may differ
// by a tolerance, and a counted number of pixels may differ by more. A failed
// comparison against a golden file leaves the actual picture and a
// difference picture next to it, so the fault can be looked at.
#include <cairo.h>

#include <string>

namespace marlin::test {

struct ImageTolerance {
    int channel = 3;    // largest allowed difference of one channel (0..255)
    long outliers = 0;  // pixels allowed beyond `channel`
};

struct ImageComparison {
    bool match = false;
    long outliers = 0;  // pixels with a channel beyond the tolerance
    int maxDifference = 0;
    std::string message;  // why it failed, for the test's output
};

// Compares two ARGB32/RGB24 image surfaces of the same size, channel by
// channel on un-premultiplied colour (RGB24 counts as opaque).
ImageComparison CompareImages(cairo_surface_t* expected, cairo_surface_t* actual,
                              ImageTolerance tolerance);

// Compares `actual` with the PNG at `goldenPath`. With MARLIN_UPDATE_GOLDEN
// set in the environment it writes the golden instead (the only way goldens
// change). On failure it writes NAME.actual.png and NAME.diff.png beside it.
ImageComparison CompareWithGolden(cairo_surface_t* actual, const std::string& goldenPath,
                                  ImageTolerance tolerance);

// A difference picture: black where equal, brighter with the difference,
// red where a channel is beyond the tolerance. Caller destroys it.
cairo_surface_t* MakeDifferenceImage(cairo_surface_t* expected, cairo_surface_t* actual,
                                     int channelTolerance);

}  // namespace marlin::test
