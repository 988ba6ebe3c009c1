#pragma once
// The parsed movie: header, dictionary of characters and timelines of
// control tags. Produced by the parser, read by the player and renderer;
// it never changes after loading.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "swf/bitmap.h"
#include "swf/button.h"
#include "swf/font.h"
#include "swf/geometry.h"
#include "swf/morph_shape.h"
#include "swf/shape.h"
#include "swf/sound_model.h"
#include "swf/text.h"
#include "swf/video_model.h"

namespace marlin::swf {

struct PlaceObject {
    int version = 1;  // PlaceObject 1, 2 or 3
    std::uint16_t depth = 0;
    bool move = false;  // PlaceObject2/3: modify the object at depth
    bool hasCharacter = false;
    std::uint16_t characterId = 0;
    bool hasMatrix = false;
    Matrix matrix;
    bool hasColorTransform = false;
    ColorTransform colorTransform;
    bool hasRatio = false;
    std::uint16_t ratio = 0;
    bool hasName = false;
    std::string name;
    bool hasClipDepth = false;
    std::uint16_t clipDepth = 0;
    bool hasBlendMode = false;
    std::uint8_t blendMode = 0;  // 0/1 normal, 2 layer, 3 multiply, ...
    bool hasFilters = false;
    std::vector<std::uint8_t> filterBytes;  // kept raw until filters are drawn
    bool cacheAsBitmap = false;
    // PlaceObject2/3 clip actions (the part after the flags word), kept raw
    // for the script interpreter to decode.
    std::vector<std::uint8_t> clipActionBytes;
};

struct RemoveObject {
    std::uint16_t depth = 0;
    std::uint16_t characterId = 0;  // RemoveObject (1) only
};

struct DoAction {
    std::vector<std::uint8_t> actions;  // raw action records
};

struct SetBackgroundColor {
    Rgba color;
};

using ControlTag = std::variant<PlaceObject, RemoveObject, DoAction, SetBackgroundColor>;

// DoInitAction: runs once, before the frame's other actions, the first time
// the frame that holds it is reached.
struct InitAction {
    std::uint16_t spriteId = 0;
    std::vector<std::uint8_t> actions;
};

struct Frame {
    std::vector<ControlTag> tags;    // in file order, up to its ShowFrame
    std::string label;               // FrameLabel, empty when none
    std::vector<StartSound> sounds;  // StartSound/StartSound2, in file order
    // Further FrameLabel tags of the frame, in file order.
    std::vector<std::string> moreLabels;
    // Names its ExportAssets tags give (scripts find them once a timeline
    // has reached the frame).
    std::vector<std::string> exportNames;
    std::vector<InitAction> initActions;
};

struct Timeline {
    std::vector<Frame> frames;
    // Frame index (0-based) of a label; labels match without regard to case.
    int FindLabel(const std::string& label) const;
    SoundStream stream;  // the timeline's streamed sound, if any
};

struct SpriteDefinition {
    std::uint16_t id = 0;
    std::uint16_t declaredFrameCount = 0;
    Timeline timeline;
};

// Characters the player knows.
using Character =
    std::variant<ShapeDefinition, SpriteDefinition, BitmapDefinition, MorphShapeDefinition,
                 ButtonDefinition, FontDefinition, StaticTextDefinition, EditTextDefinition>;

// A problem met while reading that did not stop the load.
struct ParseIssue {
    int tagCode = -1;          // -1: not inside a tag
    std::uint64_t offset = 0;  // byte offset in the uncompressed file
    std::string message;
};

struct Movie {
    char signature = 'F';  // 'F' plain, 'C' zlib, 'Z' LZMA
    int version = 0;
    std::uint32_t declaredFileLength = 0;
    Rect frameSize;        // twips
    double frameRate = 0;  // frames per second, 8.8 fixed in the file
    std::uint16_t declaredFrameCount = 0;
    Rgba background{255, 255, 255, 255};
    std::map<std::uint16_t, std::shared_ptr<const Character>> dictionary;
    Timeline timeline;
    std::vector<ParseIssue> issues;
    std::vector<int> tagCodes;  // every tag code met, sprites' inner tags included, in file order
    // ExportAssets: names scripts use to attach library symbols.
    std::map<std::string, std::uint16_t> exports;

    std::map<std::uint16_t, std::shared_ptr<const SoundDefinition>> sounds;
    std::map<std::uint16_t, ButtonSounds> buttonSounds;  // by button id
    // Video streams with the frames their VideoFrame tags carried.
    std::map<std::uint16_t, std::shared_ptr<VideoStreamDefinition>> videos;
    // SymbolClass: character id by class name (StartSound2 names sounds so).
    std::map<std::string, std::uint16_t> symbolClasses;

    const Character* Find(std::uint16_t id) const;
    const SoundDefinition* FindSound(std::uint16_t id) const;
};

}  // namespace marlin::swf
