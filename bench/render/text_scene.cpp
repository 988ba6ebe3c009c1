/*
 * Builds a text scene from two edit-text definitions: a wrapped, bordered body field placed once
 * with six copies of the paragraph, and an HTML title field placed twice. Each placement gets its
 * own text state, so the two titles share a definition but not their text. The animate function
 * moves the titles and, when asked, rewrites the body text on every frame.
 */
#include "bench/render/text_scene.h"

#include <memory>
#include <string>
#include <utility>

namespace marlin::bench {

namespace {

using namespace marlin::swf;

constexpr const char* kParagraph =
    "Marlin turns movies into ordinary video files. Each frame is laid out and drawn by the "
    "player itself: shapes, gradients and text, whose lines break where the author saw them "
    "break, because the faces measure as the ones the movie was made with. ";

std::uint16_t AddField(Movie& movie, std::uint16_t id, Rect bounds, const char* font,
                       std::uint16_t height, bool html) {
    EditTextDefinition field;
    field.id = id;
    field.bounds = bounds;
    field.wordWrap = field.multiline = true;
    // Only the non-HTML field gets a border; bounds and height are in twips, so 12 * 20 is 12
    // pixels.
    field.border = !html;
    field.html = html;
    field.hasFontClass = true;
    field.fontClass = font;
    field.height = height;
    movie.dictionary[id] = std::make_shared<const Character>(std::move(field));
    return id;
}

DisplayObject& PlaceText(DisplayList& list, std::uint16_t depth, std::uint16_t id,
                         const std::string& text, bool html) {
    DisplayObject& obj = list[depth];
    obj.depth = depth;
    obj.characterId = id;
    auto state = std::make_shared<EditTextState>();
    state->text = text;
    state->html = html;
    obj.editText = std::move(state);
    return obj;
}

}  // namespace

AnimatedScene MakeTextScene(bool newTextEachFrame) {
    AnimatedScene scene;
    Movie& movie = scene.movie;
    movie.version = 10;
    movie.frameSize = Rect{0, 640 * 20, 0, 480 * 20};
    movie.frameRate = 24;
    std::string block;
    for (int i = 0; i < 6; ++i) {
        block += kParagraph;
    }
    AddField(movie, 1, Rect{0, 600 * 20, 0, 440 * 20}, "_sans", 12 * 20, false);
    AddField(movie, 2, Rect{0, 400 * 20, 0, 60 * 20}, "_serif", 36 * 20, true);
    DisplayObject& body = PlaceText(scene.stage, 1, 1, block, false);
    // Offsets the body 20 pixels from the top left corner.
    body.matrix.tx = 20 * 20;
    body.matrix.ty = 20 * 20;
    const char* titles[] = {"<b>Marlin</b> <font color='#cc0000'>plays</font>",
                            "<p align='center'><i>every</i> <u>frame</u></p>"};
    for (int i = 0; i < 2; ++i) {
        DisplayObject& title =
            PlaceText(scene.stage, static_cast<std::uint16_t>(2 + i), 2, titles[i], true);
        // The titles start at (1000, 2000) and (4000, 6000) twips. Both move 37 and 11 twips per
        // frame, spinning 0.2 and 0.4 degrees per frame.
        scene.movers.push_back(AnimatedScene::Mover{&title, 1000.0 + 3000 * i, 2000.0 + 4000 * i,
                                                    37, 11, 0, 0.2 * (i + 1), 1, 0.1});
    }
    scene.shapeCount = 3;
    // block is captured by value so the function outlives this call; prefixing the frame number
    // makes each frame's text differ.
    scene.animate = [newTextEachFrame, block](AnimatedScene& s, int frame) {
        ApplyMovers(s, frame);
        if (newTextEachFrame) {
            s.stage[1].editText->text = std::to_string(frame) + " " + block;
        }
    };
    return scene;
}

}  // namespace marlin::bench
