/*
 * Turns an animated scene into SWF bytes. Every shape in the scene's dictionary is defined in the
 * movie first. Sprites are then written one at a time, inner sprites before the sprites that hold
 * them, so a sprite's written id is known before any outer timeline places it. Each sprite's
 * timeline and the stage's timeline is recorded by replaying the scene's movers from frame 0. The
 * first frame places every object, and each later frame writes only the matrices that changed.
 */
#include "bench/convert/scene_movie.h"

#include <map>
#include <vector>

#include "swf/writer/swf_writer.h"

namespace marlin::bench {
namespace {

using swf::DisplayList;
using swf::writer::MovieWriter;
using swf::writer::TimelineWriter;

// The lists to record: the stage, then one instance of each sprite, inner
// sprites before the sprites that hold them.
void CollectSprites(const DisplayList& list, std::map<std::uint16_t, const DisplayList*>& seen,
                    std::vector<std::uint16_t>& order) {
    // The sprite list is walked before the id is appended, which gives post-order: for A holding
    // B, order ends up as B, A.
    for (const auto& [depth, object] : list) {
        // Only the first instance found of each sprite id is kept. Its display list stands for
        // every instance of that sprite.
        if (object.sprite && !seen.count(object.characterId)) {
            seen[object.characterId] = &object.sprite->displayList;
            CollectSprites(object.sprite->displayList, seen, order);
            order.push_back(object.characterId);
        }
    }
}

// Writes one frame of one display list into the given timeline. `last` holds that list's previous
// matrix per depth and is updated here.
void Record(const DisplayList& list, int frame, TimelineWriter& timeline,
            const std::map<std::uint16_t, std::uint16_t>& ids,
            std::map<std::uint16_t, swf::Matrix>& last) {
    for (const auto& [depth, object] : list) {
        // Colour transform and clip depth are written only in the first frame. Later frames carry
        // only moves.
        if (frame == 0) {
            swf::PlaceObject p;
            p.version = 2;
            p.depth = depth;
            p.hasCharacter = true;
            // `at` throws for a character that has no written id, such as a dictionary entry that
            // is neither a shape nor an already defined sprite.
            p.characterId = ids.at(object.characterId);
            p.hasMatrix = true;
            p.matrix = object.matrix;
            p.hasColorTransform = true;
            p.colorTransform = object.colorTransform;
            p.hasClipDepth = object.clipDepth != 0;
            p.clipDepth = object.clipDepth;
            timeline.Add(p);
        } else if (!(last[depth] == object.matrix)) {
            timeline.Move(depth, object.matrix);
        }
        last[depth] = object.matrix;
    }
    timeline.ShowFrame();
}

}  // namespace

std::vector<std::uint8_t> WriteSceneMovie(AnimatedScene& scene, int frames, double fps) {
    const swf::Rect& stage = scene.movie.frameSize;
    // The frame size is in twips, 20 to a pixel: a stage from 0 to 12800 gives a movie 640 pixels
    // wide.
    MovieWriter movie((stage.xMax - stage.xMin) / 20, (stage.yMax - stage.yMin) / 20, fps);
    std::map<std::uint16_t, std::uint16_t> ids;  // scene id -> written id
    // Only shape definitions get ids here. Sprite ids are filled in below as each sprite is
    // defined.
    for (const auto& [id, character] : scene.movie.dictionary) {
        if (const auto* shape = std::get_if<swf::ShapeDefinition>(character.get())) {
            ids[id] = movie.DefineShape(*shape);
        }
    }
    std::map<std::uint16_t, const DisplayList*> sprites;
    std::vector<std::uint16_t> order;
    CollectSprites(scene.stage, sprites, order);

    std::map<std::uint16_t, TimelineWriter> timelines;
    // Previous matrices are kept per display list. Two timelines can therefore share depth numbers
    // without their moves mixing.
    std::map<const DisplayList*, std::map<std::uint16_t, swf::Matrix>> last;
    TimelineWriter main;
    // Sprite ids are known once each sprite is written, inner ones first, so
    // the frames are recorded once per sprite level.
    for (std::uint16_t spriteId : order) {
        TimelineWriter& t = timelines[spriteId];
        for (int f = 0; f < frames; ++f) {
            // ApplyMovers changes the scene itself, so the animation is replayed from frame 0 for
            // every sprite and again for the stage.
            ApplyMovers(scene, f);
            Record(*sprites[spriteId], f, t, ids, last[sprites[spriteId]]);
        }
        ids[spriteId] = movie.DefineSprite(t);
    }
    for (int f = 0; f < frames; ++f) {
        ApplyMovers(scene, f);
        // The movie itself takes the stage's frames as the main timeline.
        Record(scene.stage, f, movie, ids, last[&scene.stage]);
    }
    return movie.Finish(swf::writer::Compression::Zlib);
}

}  // namespace marlin::bench
