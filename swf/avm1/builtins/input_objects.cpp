// Key and Mouse: broadcasters that tell their listeners about the user's
// keys and pointer, and answer what is held down now. Offline rendering has
// no input, so nothing is down there.
#include "swf/avm1/builtins/builtins.h"
#include "swf/avm1/pointer_drag.h"

namespace marlin::swf::avm1 {

namespace {

constexpr std::uint8_t kFixed = kDontEnum | kDontDelete | kReadOnly;

Value IsDown(Interpreter& vm, Object*, Args& args) {
    const double code = vm.ToNumber(Arg(args, 0));
    const InputState& input = vm.input;
    return Value(code >= 0 && code < static_cast<double>(input.keysDown.size()) &&
                 input.keysDown[static_cast<std::size_t>(code)]);
}

Value IsToggled(Interpreter&, Object*, Args&) {
    return Value(false);  // caps lock and num lock are never seen on
}

Value GetCode(Interpreter& vm, Object*, Args&) {
    return Value(vm.input.lastKeyCode);
}

Value GetAscii(Interpreter& vm, Object*, Args&) {
    return Value(vm.input.lastAscii);
}

Value IsAccessible(Interpreter&, Object*, Args&) {
    return Value(false);
}

// Both answer whether the pointer was shown before the call.
Value ShowPointer(Interpreter& vm, Object*, Args&) {
    const bool was = vm.input.pointerShown;
    vm.input.pointerShown = true;
    return Value(was ? 1 : 0);
}

Value HidePointer(Interpreter& vm, Object*, Args&) {
    const bool was = vm.input.pointerShown;
    vm.input.pointerShown = false;
    return Value(was ? 1 : 0);
}

// MovieClip.startDrag(lockCenter, left, top, right, bottom): the box
// applies when all four sides are given.
Value StartDragMethod(Interpreter& vm, Object* self, Args& args) {
    SpriteState* clip = vm.ClipOf(Value(self));
    if (clip == nullptr) {
        return Value();
    }
    double box[4] = {};
    const bool constrain = args.size() >= 5;
    for (std::size_t i = 0; constrain && i < 4; ++i) {
        box[i] = vm.ToNumber(args[i + 1]);
    }
    StartDragging(vm, *clip, vm.ToBoolean(Arg(args, 0)), constrain ? box : nullptr);
    return Value();
}

Value StopDragMethod(Interpreter& vm, Object*, Args&) {
    StopDragging(vm);
    return Value();
}

constexpr MethodEntry kKeyMethods[] = {
    {"isDown", IsDown},     {"isToggled", IsToggled},       {"getCode", GetCode},
    {"getAscii", GetAscii}, {"isAccessible", IsAccessible},
};

constexpr MethodEntry kMouseMethods[] = {
    {"show", ShowPointer},
    {"hide", HidePointer},
};

// A broadcaster as the player builds its own: every property fixed, the
// listener methods of AsBroadcaster and a broadcastMessage of its own.
Object* InputBroadcaster(Interpreter& vm, const char* name) {
    Object* o = vm.NewObject();
    vm.global->SetOwn(name, Value(o), kDontEnum);
    o->SetOwn("constructor", vm.Get(vm.global, "Object"), kFixed);
    if (Property* p = o->FindOwn("__proto__")) {
        p->flags = kFixed;
    }
    // Read past the version bits: version 5 movies get the methods too,
    // marked as AsBroadcaster's are.
    const Property* found = vm.global->FindOwn("AsBroadcaster");
    Object* broadcaster = found ? found->value.AsObject() : nullptr;
    auto own = [&](const char* method) {
        return broadcaster ? broadcaster->FindOwn(method) : nullptr;
    };
    for (const char* method : {"addListener", "removeListener"}) {
        const Property* m = own(method);
        o->SetOwn(method, m ? m->value : Value(), kFixed).versionFlags = m ? m->versionFlags : 0;
    }
    const Property* shared = own("broadcastMessage");
    if (shared && shared->value.AsObject() && shared->value.AsObject()->native) {
        o->SetOwn("broadcastMessage", Value(vm.NewFunction(shared->value.AsObject()->native)),
                  kFixed)
            .versionFlags = shared->versionFlags;
    }
    // The player's own array: constructor and length (read live from the
    // elements) are properties of its own, as scripts enumerating it see.
    Object* listeners = vm.NewArray();
    listeners->SetOwn("constructor", vm.Get(vm.global, "Array"), kDontEnum | kDontDelete);
    listeners->SetOwn("length", Value(0), kDontEnum | kDontDelete);
    o->SetOwn("_listeners", Value(listeners), kFixed);
    return o;
}

template <std::size_t N>
void FixedMethods(Interpreter& vm, Object* target, const MethodEntry (&table)[N]) {
    for (const MethodEntry& m : table) {
        vm.Method(target, m.name, m.fn);
        target->FindOwn(m.name)->flags = kFixed;
    }
}

}  // namespace

void InstallInputObjects(Interpreter& vm) {
    Object* key = InputBroadcaster(vm, "Key");
    FixedMethods(vm, key, kKeyMethods);
    const std::pair<const char*, int> keys[] = {
        {"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46}, {"DOWN", 40},
        {"END", 35},      {"ENTER", 13},    {"ESCAPE", 27},  {"HOME", 36},      {"INSERT", 45},
        {"LEFT", 37},     {"PGDN", 34},     {"PGUP", 33},    {"RIGHT", 39},     {"SHIFT", 16},
        {"SPACE", 32},    {"TAB", 9},       {"UP", 38},      {"ALT", 18},
    };
    for (const auto& [name, code] : keys) {
        vm.Constant(key, name, Value(code));
    }
    Object* mouse = InputBroadcaster(vm, "Mouse");
    FixedMethods(vm, mouse, kMouseMethods);

    // Dragging replaces the clip class's placeholders, keeping their flags.
    constexpr MethodEntry kDragMethods[] = {
        {"startDrag", StartDragMethod},
        {"stopDrag", StopDragMethod},
    };
    for (const MethodEntry& m : kDragMethods) {
        if (Property* p = vm.movieClipProto->FindOwn(m.name)) {
            p->value = Value(vm.NewFunction(m.fn));
        }
    }
}

}  // namespace marlin::swf::avm1
