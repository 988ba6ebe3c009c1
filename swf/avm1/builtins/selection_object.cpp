// Selection: which text field or clip has the keyboard focus, and the
// selected range of a focused field. Without a user typing, focus moves
// only when scripts move it; a field takes focus with all its text
// selected and the caret at its end.
#include "swf/avm1/builtins/builtins.h"
#include "swf/avm1/builtins/text_field_model.h"
#include "swf/movie.h"

namespace marlin::swf::avm1 {

namespace {

// The focused object lives in the Selection object's only slot.
SpriteState* Focused(Interpreter& vm, Object* selection) {
    if (!selection || selection->slots.empty()) {
        return nullptr;
    }
    SpriteState* clip = vm.ClipOf(selection->slots[0]);
    return clip && !clip->removed ? clip : nullptr;
}

void SetFocused(Object* selection, const Value& v) {
    if (selection) {
        selection->slots = {v};
    }
}

// A clip takes focus when its focusEnabled says so, or, without one, when
// it reacts to the mouse as a button does.
bool Focusable(Interpreter& vm, SpriteState& clip) {
    if (clip.textField) {
        return true;
    }
    if (!clip.Parent()) {
        return false;  // the root never has the focus
    }
    Object* obj = vm.ClipObject(clip);
    const Value enabled = vm.Get(obj, "focusEnabled");
    if (!enabled.IsUndefined()) {
        return vm.ToBoolean(enabled);
    }
    for (const char* handler : {"onPress", "onRelease", "onReleaseOutside", "onRollOver",
                                "onRollOut", "onDragOver", "onDragOut"}) {
        if (!vm.Get(obj, handler).IsUndefined()) {
            return true;
        }
    }
    return false;
}

// Moves the focus and tells about it: the object losing it first (the
// focus still on it), then the one taking it, then the listeners.
void MoveFocus(Interpreter& vm, Object* self, const Value& to) {
    SpriteState* from = Focused(vm, self);
    const Value old = from ? Value(vm.ClipObject(*from)) : Value(Null{});
    if (Interpreter::StrictEquals(old, to)) {
        return;
    }
    if (Object* o = old.AsObject()) {
        Args args{to};
        vm.CallMethod(Value(o), "onKillFocus", args);
    }
    SetFocused(self, to);
    if (Object* o = to.AsObject()) {
        Args args{old};
        vm.CallMethod(Value(o), "onSetFocus", args);
    }
    Args message{Value("onSetFocus"), old, to};
    vm.CallMethod(Value(self), "broadcastMessage", message);
}

Value GetFocus(Interpreter& vm, Object* self, Args&) {
    SpriteState* clip = Focused(vm, self);
    return clip ? Value(vm.TargetPath(*clip)) : Value(Null{});
}

// setFocus(target): true when the focus goes away (no target), false
// otherwise, whether or not the target took it.
Value SetFocus(Interpreter& vm, Object* self, Args& args) {
    if (args.empty()) {
        return Value(false);
    }
    if (args[0].IsNullish()) {
        MoveFocus(vm, self, Value(Null{}));
        return Value(true);
    }
    SpriteState* clip = vm.ClipOf(args[0]);
    if (!clip && args[0].IsString()) {
        clip = vm.FindClip(vm.Host().Root(), args[0].AsString());
    }
    if (clip && !clip->removed && Focusable(vm, *clip)) {
        MoveFocus(vm, self, Value(vm.ClipObject(*clip)));
    }
    return Value(false);
}

// The selected range of the focused field: all of its text; -1 when no
// field has the focus.
double FieldLength(Interpreter& vm, Object* self) {
    SpriteState* clip = Focused(vm, self);
    if (!clip || !clip->textField) {
        return -1;
    }
    return static_cast<double>(ModelOf(vm.Host().MovieData(), *clip->textField).text.size());
}

Value GetBeginIndex(Interpreter& vm, Object* self, Args&) {
    return Value(FieldLength(vm, self) < 0 ? -1.0 : 0.0);
}

Value GetEndIndex(Interpreter& vm, Object* self, Args&) {
    return Value(FieldLength(vm, self));
}

Value Nothing(Interpreter&, Object*, Args&) {
    return Value();
}

constexpr MethodEntry kMethods[] = {
    {"getFocus", GetFocus},       {"setFocus", SetFocus},         {"getBeginIndex", GetBeginIndex},
    {"getEndIndex", GetEndIndex}, {"getCaretIndex", GetEndIndex}, {"setSelection", Nothing},
};

}  // namespace

void InstallSelectionObject(Interpreter& vm) {
    Object* selection = vm.NewObject();
    vm.selection = selection;  // the focus stays when a script drops the name
    vm.global->SetOwn("Selection", Value(selection), kDontEnum);
    selection->slots = {Value(Null{})};
    // Read past the version bits, so version 5 gets a broadcaster too.
    const Property* found = vm.global->FindOwn("AsBroadcaster");
    Object* broadcaster = found ? found->value.AsObject() : nullptr;
    const Property* initialize = broadcaster ? broadcaster->FindOwn("initialize") : nullptr;
    if (initialize && initialize->value.AsObject()) {
        Args args{Value(selection)};
        vm.Call(initialize->value, broadcaster, args);
    }
    InstallMethods(vm, selection, kMethods);
    selection->SetOwn("constructor", vm.Get(vm.global, "Object"));
    // Everything on it is hidden, permanent and read-only.
    for (const Property* p : selection->OwnInOrder()) {
        selection->FindOwn(p->name)->flags = kDontEnum | kDontDelete | kReadOnly;
    }
}

}  // namespace marlin::swf::avm1
