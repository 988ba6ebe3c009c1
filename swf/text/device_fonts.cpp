/*
 * Resolves device font names to faces: FamilyFor maps the generic names to Liberation families,
 * MatchFile asks fontconfig for a file and face index, and FindDeviceFace opens that file with
 * FreeType as a DeviceFace or falls back to an EmptyFace. One process-wide Registry, guarded by
 * its mutex, caches faces both by requested name and style and by file, so every name that
 * resolves to the same file shares one face. DeviceFace reports metrics, advances and outlines in
 * unscaled font units and locks its own mutex around each FreeType call that touches the face's
 * glyph data.
 */
#include "swf/text/device_fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

namespace marlin::swf {

namespace {

// Generic names are matched case-insensitively and an empty name counts as "_sans"; any other name
// is returned as given, case unchanged.
std::string FamilyFor(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "_sans" || lower.empty()) {
        return "Liberation Sans";
    }
    if (lower == "_serif") {
        return "Liberation Serif";
    }
    if (lower == "_typewriter") {
        return "Liberation Mono";
    }
    return name;
}

// Asks fontconfig for the best file for the family and style.
std::pair<std::string, int> MatchFile(const std::string& family, bool bold, bool italic) {
    // call_once makes the first call on any thread initialise fontconfig exactly once.
    static std::once_flag init;
    std::call_once(init, [] { FcInit(); });
    FcPattern* pattern = FcPatternCreate();
    // The requested family is added before the sans fallback, so fontconfig prefers it when it
    // exists.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // The generic names fall back on a sans face, as Flash does.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Liberation Sans"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Config and default substitution fill in the pattern before matching, as FcFontMatch expects.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    // Stays an empty path with index 0 when nothing matches.
    std::pair<std::string, int> out{"", 0};
    if (match != nullptr) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
            // The path points into the match pattern, so it is copied into the string before that
            // pattern is destroyed below.
            out.first = reinterpret_cast<const char*>(file);
        }
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) {
            out.second = index;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return out;
}

// Stands in when no face can be read: it has fixed metrics so lines still have a height, but no
// character has a glyph, advances are 0 and outlines are empty.
class EmptyFace final : public FontFace {
  public:
    double EmSquare() const override { return 1024; }
    double Ascent() const override { return 927; }
    double Descent() const override { return 217; }
    int Glyph(char32_t) const override { return -1; }
    double Advance(int) const override { return 0; }
    void Outline(int, OutlineSink&) const override {}
    bool NonZeroWinding() const override { return true; }
};

// FreeType faces are not safe to share between threads: every use locks.
class DeviceFace final : public FontFace {
  public:
    explicit DeviceFace(FT_Face face) : face_(face) {}
    ~DeviceFace() override { FT_Done_Face(face_); }
    DeviceFace(const DeviceFace&) = delete;
    DeviceFace& operator=(const DeviceFace&) = delete;

    double EmSquare() const override { return face_->units_per_EM; }
    double Ascent() const override { return face_->ascender; }
    // FreeType gives the descender as a negative value below the baseline; negating it makes
    // Descent positive.
    double Descent() const override { return -face_->descender; }

    int Glyph(char32_t c) const override {
        std::lock_guard lock(mutex_);
        const FT_UInt index = FT_Get_Char_Index(face_, c);
        // FreeType's index 0 is the missing glyph, reported here as -1 like a character with no
        // glyph.
        return index == 0 ? -1 : static_cast<int>(index);
    }

    double Advance(int glyph) const override {
        if (glyph < 0) {
            return 0;
        }
        std::lock_guard lock(mutex_);
        // Each glyph's advance is looked up once and cached, failures included as 0, under the
        // same lock as the FreeType call.
        auto it = advances_.find(glyph);
        if (it != advances_.end()) {
            return it->second;
        }
        FT_Fixed advance = 0;
        // FT_LOAD_NO_SCALE returns the advance in font units, the same units as EmSquare.
        if (FT_Get_Advance(face_, static_cast<FT_UInt>(glyph), FT_LOAD_NO_SCALE, &advance) != 0) {
            advance = 0;
        }
        advances_.emplace(glyph, static_cast<double>(advance));
        return static_cast<double>(advance);
    }

    void Outline(int glyph, OutlineSink& sink) const override {
        if (glyph < 0) {
            return;
        }
        std::lock_guard lock(mutex_);
        // The outline is loaded unscaled and unhinted; a glyph that fails to load or is not an
        // outline (a bitmap, say) emits nothing.
        if (FT_Load_Glyph(face_, static_cast<FT_UInt>(glyph),
                          FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
            face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
            return;
        }
        // Decomposed while the lock is held, because the loaded outline lives in the face's single
        // glyph slot, which the next load overwrites.
        Decompose(face_->glyph->outline, sink);
    }

    bool NonZeroWinding() const override { return true; }

  private:
    // FreeType's y grows upwards; the stage's downwards.
    static void Decompose(FT_Outline& outline, OutlineSink& sink) {
        // Tracks whether a contour is open, so each move_to closes the one before it and the last
        // one is closed after decomposition.
        struct State {
            OutlineSink* sink;
            bool open = false;
        } state{&sink};
        FT_Outline_Funcs funcs{};
        funcs.move_to = [](const FT_Vector* to, void* user) {
            auto* s = static_cast<State*>(user);
            if (s->open) {
                s->sink->Close();
            }
            s->sink->MoveTo(to->x, -to->y);
            s->open = true;
            return 0;
        };
        funcs.line_to = [](const FT_Vector* to, void* user) {
            static_cast<State*>(user)->sink->LineTo(to->x, -to->y);
            return 0;
        };
        // FreeType's conic segments are quadratic Béziers.
        funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* user) {
            static_cast<State*>(user)->sink->QuadTo(c->x, -c->y, to->x, -to->y);
            return 0;
        };
        funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to,
                            void* user) {
            static_cast<State*>(user)->sink->CubicTo(c1->x, -c1->y, c2->x, -c2->y, to->x, -to->y);
            return 0;
        };
        // Each callback returns 0 so decomposition runs through the whole outline.
        FT_Outline_Decompose(&outline, &funcs, &state);
        if (state.open) {
            sink.Close();
        }
    }

    FT_Face face_;
    mutable std::mutex mutex_;
    mutable std::unordered_map<int, double> advances_;
};

// Names a movie asks for are remembered up to this many; further names get
// the sans face, so a hostile file cannot make every frame search.
constexpr std::size_t kMaxNames = 256;

struct Registry {
    std::mutex mutex;
    FT_Library library = nullptr;
    std::map<std::tuple<std::string, bool, bool>, std::shared_ptr<const FontFace>> byName;
    // Many names lead to one file: each file is opened once.
    std::map<std::pair<std::string, int>, std::shared_ptr<const FontFace>> byFile;
};

Registry& TheRegistry() {
    // Lives to the end of the process: faces may be in use on any thread.
    static Registry* registry = new Registry;
    return *registry;
}

}  // namespace

// Asks fontconfig afresh on every call, without the registry or its name cap.
std::string DeviceFaceFile(const std::string& name, bool bold, bool italic) {
    return MatchFile(FamilyFor(name), bold, italic).first;
}

std::shared_ptr<const FontFace> FindDeviceFace(const std::string& name, bool bold, bool italic) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto key = std::make_tuple(name, bold, italic);
    // Once 256 names are cached, a name not seen before is served as "_sans" in the same style: a
    // 257th distinct name "Foo" in bold becomes ("_sans", true, false) and shares that entry.
    if (r.byName.size() >= kMaxNames && !r.byName.contains(key)) {
        key = std::make_tuple(std::string("_sans"), bold, italic);
    }
    auto it = r.byName.find(key);
    if (it != r.byName.end()) {
        return it->second;
    }
    const auto file = MatchFile(FamilyFor(std::get<0>(key)), bold, italic);
    // Creates an empty entry for a file not seen before; the reference is filled in below.
    // Requests that matched no file all share the entry for the empty path.
    std::shared_ptr<const FontFace>& face = r.byFile[file];
    if (!face && !file.first.empty() &&
        (r.library != nullptr || FT_Init_FreeType(&r.library) == 0)) {
        FT_Face ft = nullptr;
        if (FT_New_Face(r.library, file.first.c_str(), file.second, &ft) == 0) {
            // Only scalable faces with a positive EM square are used, since advances and outlines
            // are given in font units; any other face is closed at once.
            if (FT_IS_SCALABLE(ft) && ft->units_per_EM > 0) {
                face = std::make_shared<DeviceFace>(ft);
            } else {
                FT_Done_Face(ft);
            }
        }
    }
    if (!face) {
        // The fallback is stored under the file too, so later names that lead to the same
        // unreadable file get the empty face without opening it again.
        face = std::make_shared<EmptyFace>();
    }
    r.byName.emplace(key, face);
    return face;
}

}  // namespace marlin::swf
