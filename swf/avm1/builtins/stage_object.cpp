// Stage: the movie's scale mode, alignment and display state. The player
// window here always has the movie's own size; full screen is the screen
// size that System.capabilities reports. In noScale mode the stage size
// scripts see is the window's, so going full screen resizes it.
#include <cctype>

#include "swf/avm1/builtins/class_kit.h"

namespace marlin::swf::avm1 {

namespace {

constexpr double kScreenWidth = 1024;
constexpr double kScreenHeight = 768;

enum StageSlot : std::size_t { kScaleMode, kAlign, kDisplayState, kStageSlots };

// The settings live in the Stage object's slots (three strings); an
// object a script put in its place starts from the defaults.
Object* StageOf(Interpreter& vm) {
    Object* stage = vm.Get(vm.global, "Stage").AsObject();
    if (!stage) {
        return nullptr;
    }
    bool ours = stage->slots.size() == kStageSlots;
    for (std::size_t i = 0; ours && i < kStageSlots; ++i) {
        ours = stage->slots[i].IsString();
    }
    if (!ours) {
        stage->slots = {Value("showAll"), Value(""), Value("normal")};
    }
    return stage;
}

std::string Slot(Interpreter& vm, StageSlot slot) {
    Object* stage = StageOf(vm);
    return stage ? stage->slots[slot].AsString() : std::string();
}

void SetSlot(Interpreter& vm, StageSlot slot, const std::string& v) {
    if (Object* stage = StageOf(vm)) {
        stage->slots[slot] = Value(v);
    }
}

bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool FullScreenNoScale(Interpreter& vm) {
    return Slot(vm, kScaleMode) == "noScale" && Slot(vm, kDisplayState) == "fullScreen";
}

Value Width(Interpreter& vm, Object*, Args&) {
    return Value(FullScreenNoScale(vm) ? kScreenWidth : vm.Host().StageWidth());
}

Value Height(Interpreter& vm, Object*, Args&) {
    return Value(FullScreenNoScale(vm) ? kScreenHeight : vm.Host().StageHeight());
}

void Broadcast(Interpreter& vm, Args message) {
    vm.CallMethod(Value(StageOf(vm)), "broadcastMessage", message);
}

Value GetScaleMode(Interpreter& vm, Object*, Args&) {
    return Value(Slot(vm, kScaleMode));
}

// Unknown modes fall back to showAll; names match without regard to case.
// A call without an argument changes nothing.
Value SetScaleMode(Interpreter& vm, Object*, Args& args) {
    if (args.empty()) {
        return Value();
    }
    const std::string wanted = vm.ToString(Arg(args, 0));
    std::string mode = "showAll";
    for (const char* known : {"noBorder", "exactFit", "showAll", "noScale"}) {
        if (SameText(wanted, known)) {
            mode = known;
        }
    }
    const bool resized = FullScreenNoScale(vm);
    SetSlot(vm, kScaleMode, mode);
    if (resized != FullScreenNoScale(vm)) {
        Broadcast(vm, Args{Value("onResize")});
    }
    return Value();
}

Value GetAlign(Interpreter& vm, Object*, Args&) {
    return Value(Slot(vm, kAlign));
}

// Any of the letters L, T, R and B, in any case and order, written back in
// the order LTRB.
Value SetAlign(Interpreter& vm, Object*, Args& args) {
    const std::string wanted = vm.ToString(Arg(args, 0));
    std::string align;
    for (char letter : {'L', 'T', 'R', 'B'}) {
        for (char c : wanted) {
            if (std::toupper(static_cast<unsigned char>(c)) == letter) {
                align += letter;
                break;
            }
        }
    }
    SetSlot(vm, kAlign, align);
    return Value();
}

Value GetDisplayState(Interpreter& vm, Object*, Args&) {
    return Value(Slot(vm, kDisplayState));
}

Value SetDisplayState(Interpreter& vm, Object*, Args& args) {
    const std::string wanted = vm.ToString(Arg(args, 0));
    std::string state;
    if (SameText(wanted, "fullScreen")) {
        state = "fullScreen";
    } else if (SameText(wanted, "normal")) {
        state = "normal";
    } else {
        return Value();
    }
    if (state == Slot(vm, kDisplayState)) {
        return Value();
    }
    const bool resized = Slot(vm, kScaleMode) == "noScale";
    SetSlot(vm, kDisplayState, state);
    if (resized) {
        Broadcast(vm, Args{Value("onResize")});
    }
    Broadcast(vm, Args{Value("onFullScreen"), Value(state == "fullScreen")});
    return Value();
}

}  // namespace

void InstallStageObject(Interpreter& vm) {
    Object* stage = vm.NewObject();
    vm.global->SetOwn("Stage", Value(stage), kDontEnum);
    MakeBroadcaster(vm, stage);
    StageOf(vm);
    AddNativeProperty(vm, stage, "width", Width, nullptr);
    AddNativeProperty(vm, stage, "height", Height, nullptr);
    AddNativeProperty(vm, stage, "scaleMode", GetScaleMode, SetScaleMode);
    AddNativeProperty(vm, stage, "align", GetAlign, SetAlign);
    AddNativeProperty(vm, stage, "displayState", GetDisplayState, SetDisplayState);
    stage->SetOwn("showMenu", Value(true), kDontEnum);
}

}  // namespace marlin::swf::avm1
