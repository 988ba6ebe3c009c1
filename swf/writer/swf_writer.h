#pragma once
// Builds SWF movies from code, for tests, benchmarks and the logo movie.
//
//   MovieWriter movie(320, 240, 24);               // stage in pixels, fps
//   ShapeBuilder box;
//   box.SetStyles(box.AddFill(SolidFill({255, 0, 0})), 0, 0).Rect(0, 0, 2000, 2000);
//   const auto id = movie.DefineShape(box.Build());
//   movie.Place(id, 1);                              // depth 1, identity matrix
//   movie.ShowFrame();
//   movie.WriteFile("red.swf", Compression::Zlib);
//
// Coordinates are twips (20 per pixel) throughout, as in the file. Shapes and
// control tags use the movie model's own types, so anything the parser reads
// can also be written.
#include <cstdint>
#include <string>
#include <vector>

#include "swf/filters.h"
#include "swf/geometry.h"
#include "swf/movie.h"
#include "swf/shape.h"
#include "swf/writer/image_encoder.h"

namespace marlin::swf::writer {

// "FWS", "CWS" or "ZWS" files; an LZMA file declares at least version 13,
// the first that may use it.
enum class Compression { None, Zlib, Lzma };

// Style helpers.
FillStyle SolidFill(Rgba color);
// A gradient fill across the box (x, y, w, h in twips); linear runs left to
// right before `rotation` (radians) turns it about the box centre; radial
// has its centre in the box centre and touches the box sides.
FillStyle LinearGradientFill(const std::vector<GradientStop>& stops, double x, double y, double w,
                             double h, double rotation = 0);
FillStyle RadialGradientFill(const std::vector<GradientStop>& stops, double x, double y, double w,
                             double h);
FillStyle FocalGradientFill(const std::vector<GradientStop>& stops, double x, double y, double w,
                            double h, double focalPoint);
LineStyle SolidLine(std::uint16_t widthTwips, Rgba color);
// A bitmap fill; `matrix` maps the picture's pixels to twips (scale 20
// shows one picture pixel on one stage pixel).
FillStyle BitmapFill(std::uint16_t bitmapId, const Matrix& matrix, bool repeat, bool smooth);
// The matrix that maps the gradient square (-16384..16384) onto the box.
Matrix GradientBox(double x, double y, double w, double h, double rotation = 0);

// Records of one shape, drawn like a pen: styles, moves, lines and curves in
// absolute twips. Style indices are 1-based into the current arrays; 0 = none.
class ShapeBuilder {
  public:
    // Version 1..4 of the tag; 3 carries alpha, 4 adds line style 2.
    explicit ShapeBuilder(int version = 3) : version_(version) {}

    std::uint32_t AddFill(const FillStyle& fill);  // to the current array
    std::uint32_t AddLine(const LineStyle& line);
    ShapeBuilder& SetStyles(std::uint32_t fill0, std::uint32_t fill1, std::uint32_t line);
    // Starts new style arrays; AddFill/AddLine then fill these.
    ShapeBuilder& NewStyles();
    ShapeBuilder& MoveTo(std::int32_t x, std::int32_t y);
    ShapeBuilder& LineTo(std::int32_t x, std::int32_t y);
    ShapeBuilder& CurveTo(std::int32_t controlX, std::int32_t controlY, std::int32_t anchorX,
                          std::int32_t anchorY);
    // A closed rectangle from the current styles, clockwise on screen.
    ShapeBuilder& Rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
    // A closed ellipse from four curves.
    ShapeBuilder& Ellipse(std::int32_t cx, std::int32_t cy, std::int32_t rx, std::int32_t ry);
    ShapeBuilder& SetWindingRule(bool nonZero);

    // Bounds are computed from the points, widened by the widest line.
    ShapeDefinition Build() const;

  private:
    ShapeRecord& StyleRecord();
    void Track(std::int32_t x, std::int32_t y);

    int version_;
    ShapeDefinition shape_;
    int newStylesRecord_ = -1;  // record index AddFill fills after NewStyles
    bool lastIsStyle_ = false;
    std::int32_t x_ = 0, y_ = 0;
    std::int32_t minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
    bool anyPoint_ = false;
    std::uint16_t widestLine_ = 0;
};

// The records of a DoAction tag.
class ActionList {
  public:
    ActionList& Stop();
    ActionList& Play();
    ActionList& NextFrame();
    ActionList& PreviousFrame();
    ActionList& GotoFrame(std::uint16_t frame);  // 0-based
    ActionList& GotoLabel(const std::string& label);
    // Any other action: code with its payload (codes >= 0x80 get a length).
    ActionList& Raw(std::uint8_t code, const std::vector<std::uint8_t>& payload = {});
    std::vector<std::uint8_t> Bytes() const;  // with the end record

  private:
    std::vector<std::uint8_t> bytes_;
};

// Control tags of one timeline, the movie's or a sprite's, in order.
class TimelineWriter {
  public:
    // PlaceObject2 of a new character at a free depth.
    void Place(std::uint16_t characterId, std::uint16_t depth, const Matrix& matrix = {},
               const ColorTransform& colorTransform = {});
    // A mask: the character clips the depths above it up to `clipDepth`.
    void PlaceMask(std::uint16_t characterId, std::uint16_t depth, std::uint16_t clipDepth,
                   const Matrix& matrix = {});
    void Move(std::uint16_t depth, const Matrix& matrix);
    void Replace(std::uint16_t depth, std::uint16_t characterId);
    // Any PlaceObject 1, 2 or 3 as the model describes it (p.version).
    void Add(const PlaceObject& p);
    void Remove(std::uint16_t depth);  // RemoveObject2
    void RemoveV1(std::uint16_t characterId, std::uint16_t depth);
    void Actions(const ActionList& actions);
    void Label(const std::string& label);
    void Background(Rgba color);
    void ShowFrame();
    // Sound: a start (StartSound, or StartSound2 when it names a class),
    // the timeline's stream head (SoundStreamHead2) and a stream block.
    void StartSoundTag(const StartSound& start);
    void StreamHeadTag(const SoundStream& stream);
    void StreamBlockTag(const SoundStreamBlock& block, const SoundStream& stream);
    // VideoFrame: frame `number` of a video stream.
    void VideoFrameTag(std::uint16_t streamId, std::uint16_t number,
                       const std::vector<std::uint8_t>& data);
    // ExportAssets: one character under a name scripts attach it by.
    void ExportTag(std::uint16_t id, const std::string& name);
    // Any tag with any body, for files the other calls cannot make.
    void RawTag(int code, const std::vector<std::uint8_t>& body, bool longHeader = false);

    int FrameCount() const { return frames_; }
    const std::vector<std::uint8_t>& Tags() const { return tags_; }

  protected:
    std::vector<std::uint8_t> tags_;
    int frames_ = 0;
};

class MovieWriter : public TimelineWriter {
  public:
    MovieWriter(int widthPx, int heightPx, double fps = 24, int version = 10);

    // Definitions go into the tag stream where the call puts them; the id
    // is the shape's own when non-zero, else the next free one.
    std::uint16_t DefineShape(ShapeDefinition shape);
    std::uint16_t DefineSprite(const TimelineWriter& sprite);
    std::uint16_t DefineSound(SoundDefinition sound);
    void DefineButtonSound(const ButtonSounds& sounds);
    // DefineFont (followed by a DefineFontInfo2 naming its characters when
    // the font has a name or codes), DefineFont2 or DefineFont3 by
    // font.version; a DefineFontName follows when displayName is set.
    std::uint16_t DefineFont(FontDefinition font);
    std::uint16_t DefineText(StaticTextDefinition text);  // DefineText or DefineText2
    std::uint16_t DefineEditText(EditTextDefinition text);
    // DefineBitsLossless, or DefineBitsLossless2 `withAlpha`, in format 3
    // (colour table), 4 (15-bit, no alpha) or 5 (32-bit).
    std::uint16_t DefineBitsLossless(const RgbaPicture& picture, bool withAlpha, int format = 5);
    // DefineBitsJPEG2 with JPEG, PNG or GIF bytes.
    std::uint16_t DefineBitsJpeg2(const std::vector<std::uint8_t>& image);
    // DefineBitsJPEG3 (or 4 `withDeblocking`): image bytes and, for JPEG,
    // an alpha byte per pixel (compressed here; empty for none).
    std::uint16_t DefineBitsJpeg3(const std::vector<std::uint8_t>& image,
                                  const std::vector<std::uint8_t>& alpha,
                                  bool withDeblocking = false);
    // DefineBits: the JPEG's tables go into the movie's JPEGTables tag
    // (written before the first such bitmap), the rest into the tag.
    std::uint16_t DefineBitsWithTables(const std::vector<std::uint8_t>& jpeg);
    std::uint16_t DefineMorphShape(MorphShapeDefinition morph);
    // DefineButton or DefineButton2 by `button.version`; a DefineButton
    // whose first record has a colour transform also gets DefineButtonCxform.
    std::uint16_t DefineButton(ButtonDefinition button);
    // DefineVideoStream; its frames follow as VideoFrame tags.
    std::uint16_t DefineVideoStream(VideoStreamDefinition video);

    // Header fields a test may want to falsify; by default they follow
    // the content.
    void SetDeclaredFrameCount(std::uint16_t count) { declaredFrames_ = count; }
    void SetDeclaredFileLength(std::uint32_t length) { declaredLength_ = length; }

    std::vector<std::uint8_t> Finish(Compression compression = Compression::None) const;
    bool WriteFile(const std::string& path, Compression compression = Compression::None) const;

  private:
    std::uint16_t TakeId(std::uint16_t wanted);

    int version_;
    Rect stage_;
    double fps_;
    std::uint16_t nextId_ = 1;
    bool jpegTablesWritten_ = false;
    int declaredFrames_ = -1;
    std::int64_t declaredLength_ = -1;
};

// The body of a DefineShape tag (code from the shape's version).
std::vector<std::uint8_t> EncodeShape(const ShapeDefinition& shape);
std::vector<std::uint8_t> EncodeMorphShape(const MorphShapeDefinition& morph);
// A PlaceObject3 filter list, its count byte first.
std::vector<std::uint8_t> EncodeFilterList(const FilterList& filters);
int ShapeTagCode(int version);
// A glyph's SHAPE: one fill style, no lines, then the records.
std::vector<std::uint8_t> EncodeGlyphShape(const std::vector<ShapeRecord>& records);

// Bodies of the font and text tags.
std::vector<std::uint8_t> EncodeFont(const FontDefinition& font);
std::vector<std::uint8_t> EncodeFontInfo(const FontDefinition& font, int infoVersion);
std::vector<std::uint8_t> EncodeFontName(const FontDefinition& font);
std::vector<std::uint8_t> EncodeText(const StaticTextDefinition& text);
std::vector<std::uint8_t> EncodeEditText(const EditTextDefinition& text);

}  // namespace marlin::swf::writer
