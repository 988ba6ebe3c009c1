// MovieClipLoader: loads into a clip and tells its listeners how it goes.
// Scripts here reach no network and no files, so a load is accepted and
// then fails on the next frame: onLoadError with IllegalRequest for a
// network address, URLNotFound for anything else.
#include "swf/avm1/builtins/class_kit.h"

namespace marlin::swf::avm1 {

namespace {

const char kLoaderMarker[] = "\x01movie-clip-loader";

bool IsLoader(const Object* o) {
    return o && !o->slots.empty() && o->slots[0].IsString() &&
           o->slots[0].AsString() == kLoaderMarker;
}

Value LoaderCall(Interpreter&, Object*, Args&) {
    return Value();
}

Value LoaderConstruct(Interpreter& vm, Object* self, Args&) {
    if (!self) {
        return Value();
    }
    self->slots = {Value(kLoaderMarker)};
    // The loader listens to itself: its own onLoad... methods are called.
    Object* list = vm.NewArray({Value(self)});
    list->SetOwn("constructor", vm.Get(vm.global, "Array"), kHidden);
    self->SetOwn("_listeners", Value(list), kHidden);
    return Value();
}

// A clip given as a clip, a path or a level number.
SpriteState* TargetClip(Interpreter& vm, const Value& target) {
    if (SpriteState* clip = vm.ClipOf(target)) {
        return clip;
    }
    if (target.IsNumber()) {
        return vm.FindClip(vm.Host().Root(), "_level" + std::to_string(ToInt32(target.AsNumber())));
    }
    if (target.IsString()) {
        return vm.FindClip(vm.Host().Root(), target.AsString());
    }
    return nullptr;
}

bool IsNetworkAddress(const std::string& url) {
    const std::size_t colon = url.find("://");
    return colon != std::string::npos && url.compare(0, 7, "file://") != 0;
}

// Reports the failed load: the target clip is found again by its path,
// so a clip removed meanwhile is reported as undefined.
// Arguments: the loader, the clip's path and the error name.
Value ReportError(Interpreter& vm, Object*, Args& args) {
    Object* self = Arg(args, 0).AsObject();
    if (!IsLoader(self)) {
        return Value();
    }
    const Value path = Arg(args, 1);
    SpriteState* clip = path.IsString() ? vm.FindClip(vm.Host().Root(), path.AsString()) : nullptr;
    Args message{Value("onLoadError"), clip ? Value(vm.ClipObject(*clip)) : Value(), Arg(args, 2),
                 Value(0)};
    return vm.CallMethod(Value(self), "broadcastMessage", message);
}

Value LoadClip(Interpreter& vm, Object* self, Args& args) {
    if (!IsLoader(self) || args.size() < 2) {
        return Value(false);
    }
    const std::string url = vm.ToString(args[0]);
    SpriteState* clip = TargetClip(vm, args[1]);
    if (!clip && !args[1].IsNumber() &&
        !(args[1].IsString() && args[1].AsString().rfind("_level", 0) == 0)) {
        return Value(false);
    }
    const Value path = clip ? Value(vm.TargetPath(*clip)) : Value();
    const char* error = IsNetworkAddress(url) ? "IllegalRequest" : "URLNotFound";
    CallLater(vm, Value(vm.NewFunction(ReportError)), "", Args{Value(self), path, Value(error)});
    return Value(true);
}

Value UnloadClip(Interpreter& vm, Object* self, Args& args) {
    if (!IsLoader(self) || args.empty()) {
        return Value(false);
    }
    return Value(TargetClip(vm, args[0]) != nullptr);
}

Value GetProgress(Interpreter& vm, Object* self, Args& args) {
    if (!IsLoader(self)) {
        return Value();
    }
    SpriteState* clip = TargetClip(vm, Arg(args, 0));
    if (!clip) {
        return Value();
    }
    const Value target(vm.ClipObject(*clip));
    Args none;
    Object* progress = vm.NewObject(nullptr);
    progress->SetOwn("bytesLoaded", vm.CallMethod(target, "getBytesLoaded", none));
    progress->SetOwn("bytesTotal", vm.CallMethod(target, "getBytesTotal", none));
    return Value(progress);
}

}  // namespace

void InstallMovieClipLoaderClass(Interpreter& vm) {
    Object* ctor = MakeClass(vm, vm.global, "MovieClipLoader", LoaderCall, LoaderConstruct);
    Object* proto = vm.Get(ctor, "prototype").AsObject();
    MakeBroadcaster(vm, proto);
    AddMethods(vm, proto,
               {{"getProgress", GetProgress}, {"loadClip", LoadClip}, {"unloadClip", UnloadClip}});
    for (const Property* p : proto->OwnInOrder()) {
        if (p->name != "constructor") {
            proto->FindOwn(p->name)->versionFlags = kVersion7;
        }
    }
}

}  // namespace marlin::swf::avm1
