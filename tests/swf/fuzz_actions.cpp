// Fuzz target: random bytes as the frame actions of a small movie, run for a
// few frames. The first byte picks the SWF version; the rest is the DoAction
// body on every frame, also as a sprite's clip events. Any crash, sanitizer
// report or hang past the script limits is a finding.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "swf/movie.h"
#include "swf/timeline_runner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    auto movie = std::make_shared<marlin::swf::Movie>();
    movie->version = 4 + data[0] % 6;
    movie->frameRate = 12;
    movie->frameSize = {0, 2000, 0, 2000};
    const std::vector<std::uint8_t> actions(data + 1, data + size);

    // A sprite with the same bytes as its script and clip events, placed
    // on the first frame, so clip paths and events get exercised too.
    marlin::swf::SpriteDefinition sprite;
    sprite.id = 1;
    sprite.timeline.frames.resize(2);
    sprite.timeline.frames[1].tags.emplace_back(marlin::swf::DoAction{actions});
    movie->dictionary.emplace(1, std::make_shared<const marlin::swf::Character>(sprite));
    movie->exports.emplace("clip", 1);

    movie->timeline.frames.resize(3);
    marlin::swf::PlaceObject place;
    place.version = 2;
    place.depth = 1;
    place.hasCharacter = true;
    place.characterId = 1;
    place.hasName = true;
    place.name = "a";
    std::vector<std::uint8_t> events = {0, 0, 0x03, 0, 0, 0, 0x03, 0, 0, 0};
    const std::uint32_t n = static_cast<std::uint32_t>(actions.size());
    events.insert(events.end(),
                  {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                   static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)});
    events.insert(events.end(), actions.begin(), actions.end());
    events.insert(events.end(), {0, 0, 0, 0});
    place.clipActionBytes = events;
    movie->timeline.frames[0].tags.emplace_back(place);
    for (auto& frame : movie->timeline.frames) {
        frame.tags.emplace_back(marlin::swf::DoAction{actions});
    }
    movie->timeline.frames[1].initActions.push_back({1, actions});

    marlin::swf::avm1::Limits limits;
    limits.timePerRun = std::chrono::milliseconds(5);
    limits.maxStringLength = 1 << 16;
    limits.maxArrayLength = 1 << 14;
    limits.maxStackDepth = 1 << 14;
    marlin::swf::TimelineRunner runner(
        movie, [](const std::string&) {}, limits);
    for (int i = 0; i < 3; ++i) {
        runner.Tick();
    }
    return 0;
}
