// BitmapData.loadBitmap(name): a new bitmap holding a copy of the picture
// the movie exports under that name; undefined when there is none.
#include <algorithm>
#include <memory>
#include <variant>

#include "swf/avm1/builtins/bitmapdata_pixels.h"
#include "swf/avm1/builtins/builtins.h"
#include "swf/avm1/builtins/flash_helpers.h"
#include "swf/avm1/utf8.h"
#include "swf/image/bitmap_decoder.h"
#include "swf/movie.h"

namespace marlin::swf::avm1 {

namespace {

// The bitmap character exported under `name`, or nullptr.
const BitmapDefinition* ExportedBitmap(Interpreter& vm, const std::string& name) {
    // Exports are searched in order and the first matching name decides. For movies before version
    // 6 the exported name is turned from Latin-1 into UTF-8 first, and SameName is told whether
    // the movie is version 7 or later.
    const Movie& movie = vm.Host().MovieData();
    for (const auto& [exported, id] : movie.exports) {
        const std::string text = movie.version >= 6 ? exported : Latin1ToUtf8(exported);
        if (!SameName(text, name, movie.version >= 7)) {
            continue;
        }
        const auto it = movie.dictionary.find(id);
        // A matching name whose character is missing ends the search; later exports are not tried.
        if (it == movie.dictionary.end() || !it->second) {
            return nullptr;
        }
        // A character of another kind gives nullptr.
        return std::get_if<BitmapDefinition>(it->second.get());
    }
    return nullptr;
}

// A decoded pixel is premultiplied; scripts see straight colour.
std::uint32_t Unpremultiplied(std::uint32_t p) {
    // Each channel is scaled back up by 255 / alpha with rounding, capped at 255. For example,
    // alpha 128 with channel 64 gives (64 * 255 + 64) / 128 = 128. Alpha 0 makes the whole pixel
    // 0.
    const std::uint32_t a = p >> 24;
    if (a == 0) {
        return 0;
    }
    if (a == 255) {
        return p;
    }
    auto channel = [&](int shift) {
        const std::uint32_t c = (p >> shift) & 0xFF;
        return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
    };
    return a << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
}

Value LoadBitmap(Interpreter& vm, Object*, Args& args) {
    if (args.empty()) {
        return Value();
    }
    const BitmapDefinition* bitmap = ExportedBitmap(vm, vm.ToString(args[0]));
    if (!bitmap) {
        return Value();
    }
    const ImageResult decoded = DecodeBitmap(*bitmap);
    if (!decoded.ok()) {
        return Value();
    }
    const DecodedImage& image = *decoded.image;
    Object* display = FlashPackage(vm, "display");
    const Value ctor = display ? vm.Get(display, "BitmapData") : Value();
    // The result is built through the script-visible class as a transparent bitmap filled with 0.
    Args size{Value(image.width), Value(image.height), Value(true), Value(0)};
    Object* result = vm.Construct(ctor, size).AsObject();
    BitmapPixels* pixels = result ? BitmapPixelsOf(*result) : nullptr;
    // This also catches images over 2880 on a side, which the constructor refuses, and a replaced
    // class that gives a bitmap of another size.
    if (!pixels || pixels->width != image.width || pixels->height != image.height) {
        return Value();
    }
    for (std::size_t i = 0; i < image.pixels.size() && i < pixels->argb.size(); ++i) {
        pixels->argb[i] = Unpremultiplied(image.pixels[i]);
    }
    return Value(result);
}

}  // namespace

// loadBitmap sits on the constructor itself, and only when BitmapData is already installed.
void InstallBitmapDataLoading(Interpreter& vm) {
    Object* display = FlashPackage(vm, "display");
    Object* ctor = display ? vm.Get(display, "BitmapData").AsObject() : nullptr;
    if (ctor) {
        ScriptMethod(vm, ctor, "loadBitmap", LoadBitmap);
    }
}

}  // namespace marlin::swf::avm1
