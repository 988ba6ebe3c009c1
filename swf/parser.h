#pragma once
// Turns the bytes of a SWF file into a Movie. The parser only reads: it
// knows nothing of playing or drawing. Problems inside tags do not stop the
// load; they are kept in Movie::issues with the tag code and file offset. A
// file that cannot be a movie at all gives an error value and no movie.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "swf/model_budget.h"
#include "swf/movie.h"
#include "swf/player.h"

namespace marlin::swf {

struct ParseOutcome {
    LoadResult result;
    std::shared_ptr<const Movie> movie;  // null unless result.ok()
};

// `modelBudget` bounds the bytes the parsed model may take (see
// model_budget.h); what does not fit is dropped with an issue.
ParseOutcome ParseMovie(const std::uint8_t* data, std::size_t size,
                        std::size_t modelBudget = kMaxModelBytes);
ParseOutcome ParseMovieFile(const std::string& path);

// Tag codes the parser reads; every other code is skipped.
enum TagCode : int {
    kTagEnd = 0,
    kTagShowFrame = 1,
    kTagDefineShape = 2,
    kTagPlaceObject = 4,
    kTagRemoveObject = 5,
    kTagSetBackgroundColor = 9,
    kTagDefineBits = 6,
    kTagDefineButton = 7,
    kTagJpegTables = 8,
    kTagDoAction = 12,
    kTagDefineSound = 14,
    kTagStartSound = 15,
    kTagDefineButtonSound = 17,
    kTagSoundStreamHead = 18,
    kTagSoundStreamBlock = 19,
    kTagDefineBitsLossless = 20,
    kTagDefineBitsJpeg2 = 21,
    kTagDefineButtonCxform = 23,
    kTagExportAssets = 56,
    kTagDoInitAction = 59,
    kTagDefineShape2 = 22,
    kTagPlaceObject2 = 26,
    kTagRemoveObject2 = 28,
    kTagDefineShape3 = 32,
    kTagDefineButton2 = 34,
    kTagDefineBitsJpeg3 = 35,
    kTagDefineBitsLossless2 = 36,
    kTagDefineSprite = 39,
    kTagFrameLabel = 43,
    kTagSoundStreamHead2 = 45,
    kTagPlaceObject3 = 70,
    kTagDefineVideoStream = 60,
    kTagVideoFrame = 61,
    kTagSymbolClass = 76,
    kTagDefineShape4 = 83,
    kTagStartSound2 = 89,
    kTagDefineFont = 10,
    kTagDefineText = 11,
    kTagDefineFontInfo = 13,
    kTagDefineText2 = 33,
    kTagDefineEditText = 37,
    kTagDefineFont2 = 48,
    kTagDefineFontInfo2 = 62,
    kTagDefineFontAlignZones = 73,
    kTagDefineFont3 = 75,
    kTagDefineFontName = 88,
    kTagDefineMorphShape = 46,
    kTagDefineMorphShape2 = 84,
    kTagDefineBitsJpeg4 = 90,
};

}  // namespace marlin::swf
