// MovieClip.attachBitmap: shows a BitmapData at a depth of the clip, in
// place of whatever was there. The clip shares the pixels, so it shows
// what scripts paint later.
#include "swf/avm1/builtins/bitmapdata_pixels.h"
#include "swf/avm1/builtins/flash_helpers.h"

namespace marlin::swf::avm1 {

namespace {

Value AttachBitmap(Interpreter& vm, Object* self, Args& args) {
    SpriteState* clip = vm.ClipOf(Value(self));
    Object* data = Arg(args, 0).AsObject();
    if (!clip || !data || !HasTag(data, kBitmapDataTag) || args.size() < 2) {
        return Value();
    }
    auto pixels = std::static_pointer_cast<BitmapPixels>(data->nativeState);
    if (!pixels) {
        return Value();
    }
    const int depth = ClampToInt(vm.ToNumber(args[1]) + 16384.0);
    if (depth < 0 || depth > 0xFFFF) {
        return Value();
    }
    const auto key = static_cast<std::uint16_t>(depth);
    if (auto it = clip->displayList.find(key); it != clip->displayList.end() && it->second.sprite) {
        vm.Host().Remove(*it->second.sprite);
    }
    clip->displayList.erase(key);
    DisplayObject shown;
    shown.depth = key;
    shown.bitmap = std::move(pixels);
    clip->displayList.emplace(key, std::move(shown));
    return Value();
}

}  // namespace

void InstallClipBitmapMethods(Interpreter& vm) {
    if (!vm.movieClipProto) {
        return;
    }
    vm.Method(vm.movieClipProto, "attachBitmap", AttachBitmap);
    vm.movieClipProto->FindOwn("attachBitmap")->versionFlags = kVersion8;
}

}  // namespace marlin::swf::avm1
