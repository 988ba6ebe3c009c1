// NetConnection and NetStream without a network: a connection to null (the
// local mode for progressive video) succeeds at once; any stream played
// is not found, reported on the next frame to the stream's onStatus, or to
// System.onStatus when the stream has none.
#include "swf/avm1/builtins/class_kit.h"

namespace marlin::swf::avm1 {

namespace {

// Builds the {code, level} object that every onStatus handler here receives.
Object* StatusInfo(Interpreter& vm, const char* code, const char* level) {
    Object* info = vm.NewObject();
    vm.Set(info, "code", Value(code));
    vm.Set(info, "level", Value(level));
    return info;
}

// Serves as both constructors and as every stub method, and always returns undefined.
Value Nothing(Interpreter&, Object*, Args&) {
    return Value();
}

Value Connect(Interpreter& vm, Object* self, Args& args) {
    if (!self) {
        return Value();
    }
    // Any argument other than null or undefined fails: onStatus receives Connect.Failed and
    // connect returns false. Both outcomes call onStatus synchronously, before connect returns.
    if (!Arg(args, 0).IsNullish()) {
        Args status{Value(StatusInfo(vm, "NetConnection.Connect.Failed", "error"))};
        vm.CallMethod(Value(self), "onStatus", status);
        return Value(false);
    }
    // Only the null connection sets isConnected; here connect returns undefined, not true.
    vm.Set(self, "isConnected", Value(true));
    Args status{Value(StatusInfo(vm, "NetConnection.Connect.Success", "status"))};
    vm.CallMethod(Value(self), "onStatus", status);
    return Value();
}

// Arguments: the stream and the status code.
Value ReportStatus(Interpreter& vm, Object*, Args& args) {
    // Runs a frame later through CallLater. If the stream or its onStatus has gone by then, the
    // report goes to System.onStatus, or nowhere.
    Object* stream = Arg(args, 0).AsObject();
    if (!stream) {
        return Value();
    }
    Args status{Value(StatusInfo(vm, vm.ToString(Arg(args, 1)).c_str(), "error"))};
    const Value handler = vm.Get(stream, "onStatus");
    // The stream's onStatus is used only when it is a function; any other value sends the status
    // to System.
    if (handler.AsObject() && handler.AsObject()->IsFunction()) {
        return vm.Call(handler, stream, status);
    }
    return vm.CallMethod(vm.GetMember(Value(vm.global), "System"), "onStatus", status);
}

Value Play(Interpreter& vm, Object* self, Args& args) {
    if (!self || args.empty()) {
        return Value();
    }
    // Any argument, even an unplayable one, schedules StreamNotFound. play() with no arguments
    // schedules nothing.
    CallLater(vm, Value(vm.NewFunction(ReportStatus)), "",
              Args{Value(self), Value("NetStream.Play.StreamNotFound")});
    return Value();
}

// Getter for each stream property below, so each one always reads 0.
Value Zero(Interpreter&, Object*, Args&) {
    return Value(0);
}

}  // namespace

void InstallNetStreamClasses(Interpreter& vm) {
    Object* connection = MakeClass(vm, vm.global, "NetConnection", Nothing, Nothing);
    AddMethods(
        vm, vm.Get(connection, "prototype").AsObject(),
        {{"connect", Connect}, {"close", Nothing}, {"call", Nothing}, {"addHeader", Nothing}});

    Object* stream = MakeClass(vm, vm.global, "NetStream", Nothing, Nothing);
    Object* proto = vm.Get(stream, "prototype").AsObject();
    AddMethods(vm, proto,
               {{"play", Play},
                {"pause", Nothing},
                {"close", Nothing},
                {"seek", Nothing},
                {"setBufferTime", Nothing},
                {"attachAudio", Nothing},
                {"attachVideo", Nothing},
                {"publish", Nothing},
                {"receiveAudio", Nothing},
                {"receiveVideo", Nothing},
                {"send", Nothing}});
    for (const char* name : {"bufferLength", "bufferTime", "bytesLoaded", "bytesTotal",
                             "currentFps", "liveDelay", "time"}) {
        // Added as hidden native properties with a getter and no setter.
        AddNativeProperty(vm, proto, name, Zero, nullptr, kHidden);
    }
    for (const char* name : {"NetConnection", "NetStream"}) {
        // Hides both classes from version 5 content; both were just created as own globals, so
        // FindOwn finds them.
        vm.global->FindOwn(name)->versionFlags = kVersion6;
    }
}

}  // namespace marlin::swf::avm1
