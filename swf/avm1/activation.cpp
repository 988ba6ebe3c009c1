/*
 * Runs AVM1 action bytecode. RunBlock and RunFunction build an Activation, holding an operand
 * stack, registers, a scope chain, a locals object, a target clip and a constant pool, and call
 * Run, which walks the code with RunRange: each code byte and, for codes from 0x80 up, its
 * length-prefixed payload go to Dispatch, whose handlers pop operands, push results and return a
 * Flow. Next goes on, while Return and Stop unwind; Try and CallFrame run nested ranges or blocks.
 * Each Activation sits on the interpreter's running list while it lives, and all share the
 * interpreter's limits, deadline and throw state.
 */
#include "swf/avm1/activation.h"
#include "swf/avm1/pointer_drag.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <random>

#include "swf/avm1/utf8.h"
#include "swf/movie.h"

namespace marlin::swf::avm1 {

namespace {

// Scripts check the clock every so many actions: often enough to stop a
// runaway loop quickly, rarely enough to cost nothing.
constexpr std::uint32_t kClockEvery = 4096;

// Little-endian, as every 16-bit field of an action record is read: the bytes 0x0A 0x00 give 10.
// Callers check that two bytes are there.
std::uint16_t U16At(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Reads a zero-terminated string inside [p, end); advances p past it.
bool ReadString(const std::uint8_t*& p, const std::uint8_t* end, std::string& out) {
    // The search is bounded by end; with no zero byte there it returns false and leaves p and out
    // unchanged.
    const void* zero = std::memchr(p, 0, static_cast<std::size_t>(end - p));
    if (!zero) {
        return false;
    }
    const auto* z = static_cast<const std::uint8_t*>(zero);
    out.assign(reinterpret_cast<const char*>(p), static_cast<std::size_t>(z - p));
    p = z + 1;
    return true;
}

// A string of the movie's actions as scripts see it: bytes widened from
// Latin-1 before version 6; later, UTF-8 that is not well-formed reads as
// the empty string.
std::string MovieString(const std::string& bytes, int version) {
    if (version < 6) {
        return Latin1ToUtf8(bytes);
    }
    return IsValidUtf8(bytes) ? bytes : std::string();
}

// Frame 1-based number from a value; "label" or "path:frame" strings are
// resolved by the caller.
bool IsNumeric(Interpreter& vm, const Value& v) {
    if (v.IsNumber()) {
        return true;
    }
    if (v.IsString()) {
        // A string counts when StringToNumber gives a number for the movie's version, so "5" is a
        // frame number while "intro" is left to the label lookup.
        return !std::isnan(StringToNumber(v.AsString(), vm.Version()));
    }
    return false;
}

// The object on a prototype chain that holds `name` itself.
Object* HolderOf(Object* start, const std::string& name) {
    int guard = 0;
    // The guard stops after 256 links, so a prototype chain that loops back on itself still ends,
    // with nullptr.
    for (Object* o = start; o && guard < 256; o = o->proto, ++guard) {
        if (o->FindOwn(name)) {
            return o;
        }
    }
    return nullptr;
}

// super(): the constructor of the class above runs on this. A built-in
// class makes this one of its own, as `new` would.
Value CallSuperConstructor(Interpreter& vm, Object* super, Args& args) {
    // slots[0] of a Super object is the home that makeSuper in RunFunction stored; __constructor__
    // is the superclass that Extends put on the prototype.
    Object* h = super->slots.empty() ? nullptr : super->slots[0].AsObject();
    const Value ctor = h ? vm.Get(h, "__constructor__") : Value();
    Object* self = super->superThis;
    Object* c = ctor.AsObject();
    // Only Plain, Array and Date objects are handed to a native constructor to be set up in place;
    // any other this, or a script constructor, gets an ordinary call.
    if (c && c->nativeConstruct && self &&
        (self->kind == ObjectKind::Plain || self->kind == ObjectKind::Array ||
         self->kind == ObjectKind::Date)) {
        c->nativeConstruct(vm, self, args);
        return Value();
    }
    // The home passed on is the holder's prototype, so a super() inside that constructor reaches
    // one class further up.
    return vm.Call(ctor, self, args, h ? h->proto : nullptr);
}

}  // namespace

// --- Entry points ------------------------------------------------------------

void RunBlock(Interpreter& vm, SpriteState& clip, const std::uint8_t* code, std::size_t size) {
    // The clip's object is this, the only scope entry and where local variables go; a block gets
    // the four registers an older-style function gets.
    Activation act(vm, &clip, vm.ClipObject(clip), code, size, nullptr);
    act.scope.push_back(vm.ClipObject(clip));
    act.locals = vm.ClipObject(clip);
    act.registers.resize(4);
    act.Run();
    // Clears a throw marked as lost by a finally block that returned, so it cannot be raised in a
    // later, unrelated block.
    vm.lostThrow = false;
}

Value RunFunction(Interpreter& vm, Object* fn, Object* self, Args& args, Object* home,
                  bool noThis) {
    const ScriptFunction& sf = *fn->script;
    SpriteState* target = nullptr;
    // The function's clip is used while it exists and has not been removed; when it is gone,
    // removed or was never set, the root clip is used instead.
    auto held = sf.target.lock();
    if (held && !held->removed) {
        target = held.get();
    } else if (!sf.target.expired() || !held) {
        target = vm.Host().Root();
    }
    if (!target) {
        target = vm.Host().Root();
    }
    // A function called without an object runs on its clip and has no super.
    const bool hasThis = self != nullptr;
    // hasThis is taken before this default: a function called without this still runs with its
    // clip as this, but makeSuper then sees that none was given and yields undefined.
    if (!self && !noThis) {
        self = vm.ClipObject(*target);
    }
    // Read before the new Activation is built, because its constructor appends itself to running;
    // the caller is the callee of the activation making the call, or none at top level.
    Object* caller = vm.running.empty() ? nullptr : vm.running.back()->callee;
    Activation act(vm, target, self, sf.code, sf.size, sf.constants);
    act.isFunction = true;
    // constructNext applies to this one call only; clearing it keeps calls made from the body from
    // being taken as constructions.
    act.constructing = vm.constructNext;
    vm.constructNext = false;
    act.callee = fn;
    // Without this, super still reaches the methods above the function's
    // own object.
    act.home = home ? home : (self ? self->proto : fn->proto);
    // The scope chain captured when the function was defined; the clip's object stands in when
    // none was captured.
    act.scope = sf.scope;
    if (act.scope.empty()) {
        act.scope.push_back(vm.ClipObject(*target));
    }
    // withBase is the index just after the locals object pushed below, where with objects begin;
    // DefineLocal searches only from there up.
    act.withBase = act.scope.size() + 1;
    Object* locals = vm.NewObject(nullptr);
    locals->kind = ObjectKind::Activation;
    act.locals = locals;
    act.scope.push_back(locals);

    // arguments holds the values passed, with callee and caller as hidden, undeletable members;
    // caller is null at top level.
    Object* arguments = vm.NewArray(args);
    arguments->SetOwn("callee", Value(fn), kDontEnum | kDontDelete);
    arguments->SetOwn("caller", caller ? Value(caller) : Value(Null{}), kDontEnum | kDontDelete);
    act.arguments = arguments;

    // The super object carries this (or the function itself when the call had noThis and no
    // object) and the home in slots[0], which CallSuperConstructor and CallMethod read back. With
    // no this given and noThis unset, super is undefined.
    auto makeSuper = [&]() -> Value {
        if (!hasThis && !noThis) {
            return Value();
        }
        Object* s = vm.NewObject(nullptr);
        s->kind = ObjectKind::Super;
        s->superThis = self ? self : fn;
        s->slots = {Value(act.home)};
        return Value(s);
    };

    // A function from the older record: four registers, arguments and parameters as named locals,
    // and super only from version 6 on. Missing arguments are undefined; extra ones are reachable
    // only through arguments.
    if (!sf.version2) {
        act.registers.resize(4);
        locals->SetOwn("arguments", Value(arguments));
        if (vm.Version() >= 6) {
            locals->SetOwn("super", makeSuper());
        }
        for (std::size_t i = 0; i < sf.params.size(); ++i) {
            locals->SetOwn(sf.params[i].second, i < args.size() ? args[i] : Value());
        }
        return act.Run();
    }
    // A function that declares no registers still gets the usual four.
    act.registers.resize(static_cast<std::size_t>(sf.registerCount == 0 ? 4 : sf.registerCount));
    // Preloaded values take registers from 1 up in a fixed order: this, arguments, super, root
    // clip, parent clip, global object. Each preload uses the next number even when that register
    // does not exist; flags 0x01, 0x04 and 0x40 put this in 1, arguments in 2 and the root clip in
    // 3.
    std::size_t r = 1;
    auto preload = [&](Value v) {
        if (r < act.registers.size()) {
            act.registers[r] = std::move(v);
        }
        ++r;
    };
    const std::uint16_t f = sf.flags;
    // Suppressing this also drops its preload; the other suppress flags
    // only keep the local variable away.
    if ((f & 0x01) && !(f & 0x02)) {
        preload(self ? Value(self) : Value());
    }
    // 0x04 preloads arguments into a register; otherwise 0x08 keeps it from being a local, and
    // with neither it is a local.
    if (f & 0x04) {
        preload(Value(arguments));
    } else if (!(f & 0x08)) {
        locals->SetOwn("arguments", Value(arguments));
    }
    // super follows the same rule with 0x10 to preload and 0x20 to suppress.
    if (f & 0x10) {
        preload(makeSuper());
    } else if (!(f & 0x20)) {
        locals->SetOwn("super", makeSuper());
    }
    if (f & 0x40) {
        preload(Value(vm.ClipObject(*vm.Host().Root())));
    }
    // A clip without a parent preloads undefined.
    if (f & 0x80) {
        preload(target->Parent() ? Value(vm.ClipObject(*target->Parent())) : Value());
    }
    if (f & 0x100) {
        preload(Value(vm.global));
    }
    // Parameters are stored after the preloads, so a parameter given the same register replaces
    // the preloaded value. Register 0 means a named local; a register number beyond the count
    // drops the argument.
    for (std::size_t i = 0; i < sf.params.size(); ++i) {
        const Value v = i < args.size() ? args[i] : Value();
        const int reg = sf.params[i].first;
        if (reg > 0 && static_cast<std::size_t>(reg) < act.registers.size()) {
            act.registers[static_cast<std::size_t>(reg)] = v;
        } else if (reg == 0) {
            locals->SetOwn(sf.params[i].second, v);
        }
    }
    return act.Run();
}

// --- Activation ----------------------------------------------------------------

Activation::Activation(Interpreter& vm, SpriteState* target, Object* selfObject,
                       const std::uint8_t* code, std::size_t size,
                       std::shared_ptr<const std::vector<std::string>> constants)
    : self(selfObject),
      version(vm.Version()),
      vm_(vm),
      target_(target),
      originalTarget_(target),
      code_(code),
      size_(size),
      constants_(std::move(constants)) {
    // running is a stack: the destructor pops the last entry, so Activations must end in the
    // reverse of the order they were made, which holding them as local variables, as the entry
    // points do, gives.
    vm_.running.push_back(this);
}

Activation::~Activation() {
    vm_.running.pop_back();
}

Value Activation::Run() {
    // returnValue_ stays undefined unless a Return action set it.
    RunRange(0, size_);
    return returnValue_;
}

Value Activation::Pop() {
    // An empty stack gives undefined instead of failing, so a script that pops more than it pushed
    // keeps running.
    if (stack.empty()) {
        return Value();
    }
    Value v = std::move(stack.back());
    stack.pop_back();
    return v;
}

void Activation::Push(Value v) {
    // Past maxStackDepth the whole run is aborted and the value dropped; RunRange sees the abort
    // before the next action and stops.
    if (stack.size() >= vm_.limits_.maxStackDepth) {
        vm_.Abort(RunStatus::GrowthLimit);
        return;
    }
    stack.push_back(std::move(v));
}

SpriteState* Activation::Target() {
    // A target removed since it was set leaves the script's own clip.
    if (target_ && target_->removed && originalTarget_ && !originalTarget_->removed) {
        return originalTarget_;
    }
    return target_;
}

Object* Activation::TargetObject() {
    SpriteState* t = Target();
    return t ? vm_.ClipObject(*t) : nullptr;
}

// Runs actions while pc stays within [begin, end); a jump outside the range ends it. exitPc_ keeps
// where control left, which Try compares with the range end to detect a jump out. Try runs its
// try, catch and finally blocks through this same loop.
Activation::Flow Activation::RunRange(std::size_t begin, std::size_t end) {
    std::size_t pc = begin;
    while (pc >= begin && pc < end) {
        // A throw stops every enclosing range until a Try takes it.
        if (vm_.Aborted() || vm_.Throwing()) {
            return Flow::Stop;
        }
        ++vm_.actionCount;
        // deadlineCheck_ lives on the interpreter, so the count of 4096 runs across all
        // activations and nested calls rather than per range.
        if (++vm_.deadlineCheck_ >= kClockEvery) {
            vm_.deadlineCheck_ = 0;
            if (std::chrono::steady_clock::now() > vm_.deadline_) {
                vm_.Abort(RunStatus::TimeLimit);
                return Flow::Stop;
            }
        }
        // Code 0 has no length field and ends the whole block: exitPc_ is set to the code's end,
        // not to the range end.
        const std::uint8_t code = code_[pc++];
        if (code == 0) {
            exitPc_ = size_;
            return Flow::Next;  // the end action ends the block
        }
        std::size_t length = 0;
        const std::uint8_t* data = nullptr;
        // Codes from 0x80 up carry a 16-bit length and that many payload bytes: 0x96 0x03 0x00
        // followed by three bytes leaves pc six bytes past the code byte.
        if (code >= 0x80) {
            // Both checks are against the whole code size, so a record may reach past a nested
            // range's end; only one that runs past the code ends the block.
            if (pc + 2 > size_) {
                exitPc_ = size_;
                return Flow::Next;
            }
            length = U16At(code_ + pc);
            pc += 2;
            if (pc + length > size_) {
                exitPc_ = size_;
                return Flow::Next;  // a record past the block's end ends it
            }
            data = code_ + pc;
            pc += length;
        }
        // pc goes to Dispatch by reference: jumps, With, Try and DefineFunction move it to targets
        // or past bodies.
        const Flow flow = Dispatch(code, data, length, pc);
        if (flow != Flow::Next) {
            exitPc_ = size_;
            return flow;
        }
        // After any action but the two jumps, open with blocks whose range no longer holds pc are
        // closed, innermost first; the scan stops at the first that still holds it.
        if (!openWiths_.empty() && code != 0x99 && code != 0x9D) {
            CloseWiths(pc, 0);
        }
    }
    // Normal end: pc is the range end, or wherever a jump left it.
    exitPc_ = pc;
    return Flow::Next;
}

Activation::Flow Activation::Dispatch(std::uint8_t code, const std::uint8_t* data,
                                      std::size_t length, std::size_t& pc) {
    // Each handler pops its operands and pushes its result; any Flow other than Next ends the
    // current range.
    switch (code) {
        case 0x04:
        case 0x05:
        case 0x06:
        case 0x07:
            // 0x04 to 0x07 step the target forward or back, let it play, or stop it.
            return FrameControl(code);
        case 0x08:  // ToggleQuality
        case 0x09:  // StopSounds
            return Flow::Next;
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x3F:
            return Arithmetic(code);
        case 0x47:
            return Add2();
        case 0x0E:
        case 0x0F:
        case 0x48:
        case 0x49:
        case 0x66:
        case 0x67:
            return Compare(code);
        case 0x10:
        case 0x11:
        case 0x12:
            return Logic(code);
        case 0x13:
        case 0x14:
        case 0x15:
        case 0x21:
        case 0x29:
        case 0x31:
        case 0x32:
        case 0x33:
        case 0x35:
        case 0x36:
        case 0x37:
        case 0x68:
            return StringOp(code);
        case 0x17:
            // Discards the top value; on an empty stack nothing changes.
            Pop();
            return Flow::Next;
        case 0x18: {
            // int() wraps to 32 bits; infinities and NaN give 0.
            const double n = vm_.ToNumber(Pop());
            Push(Value(static_cast<double>(avm1::ToInt32(n))));
            return Flow::Next;
        }
        case 0x1C: {
            // The name is converted with ToString, so a number names a variable too.
            const Value name = Pop();
            Push(GetVariable(vm_.ToString(name)));
            return Flow::Next;
        }
        case 0x1D: {
            // The value is on top and the name under it.
            const Value v = Pop();
            const Value name = Pop();
            SetVariable(vm_.ToString(name), v);
            return Flow::Next;
        }
        case 0x20: {
            const Value t = Pop();
            if (SpriteState* clip = vm_.ClipOf(t)) {
                // A clip is found again by its path: of two clips of one
                // name, the lower takes it.
                SpriteState* byPath = vm_.FindClip(originalTarget_, vm_.TargetPath(*clip));
                target_ = byPath ? byPath : clip;
                clip = target_;
                // scope[0] is replaced too, so unqualified variables resolve on the new target; a
                // value that is not a clip is taken as a path string.
                if (!scope.empty()) {
                    scope[0] = vm_.ClipObject(*clip);
                }
                return Flow::Next;
            }
            return SetTarget(vm_.ToString(t));
        }
        case 0x22:
            return GetProperty();
        case 0x23:
            return SetProperty();
        case 0x24:
            return CloneSprite();
        case 0x25:
            return RemoveSprite();
        case 0x26:
            return Trace();
        case 0x27:
            return StartDrag();
        case 0x28:  // EndDrag
            StopDragging(vm_);
            return Flow::Next;
        case 0x2A:
            return Throw();
        case 0x2B:
            return CastOp();
        case 0x2C:
            return ImplementsOp();
        case 0x30: {
            // max is truncated to 32 bits; 0 or less pushes 0 without drawing from the generator.
            const std::int32_t max = vm_.ToInt32(Pop());
            Push(Value(max > 0 ? static_cast<double>(
                                     RandomBelow(vm_.random, static_cast<std::uint32_t>(max)))
                               : 0.0));
            return Flow::Next;
        }
        case 0x34:
            // nowMs, floored.
            Push(Value(std::floor(vm_.nowMs)));
            return Flow::Next;
        case 0x3A:
            return DeleteOp(true);
        case 0x3B:
            return DeleteOp(false);
        case 0x3C:
            return DefineLocal(true);
        case 0x41:
            return DefineLocal(false);
        case 0x3D:
            return CallFunction();
        case 0x3E:
            return Return();
        case 0x40:
            return NewObject();
        case 0x42:
            return InitArray();
        case 0x43:
            return InitObject();
        case 0x44:
            return TypeOf();
        case 0x45:
            return TargetPath();
        case 0x46:
            return Enumerate(false);
        case 0x55:
            return Enumerate(true);
        case 0x4A: {
            const double n = vm_.ToNumber(Pop());
            Push(Value(n));
            return Flow::Next;
        }
        case 0x4B: {
            std::string s = vm_.ToString(Pop());
            Push(Value(std::move(s)));
            return Flow::Next;
        }
        case 0x4C: {
            // Duplicates the top value; on an empty stack it pushes undefined.
            Value v = stack.empty() ? Value() : stack.back();
            Push(std::move(v));
            return Flow::Next;
        }
        case 0x4D: {
            // Swaps the two top values: the old top ends up second.
            Value a = Pop();
            Value b = Pop();
            Push(std::move(a));
            Push(std::move(b));
            return Flow::Next;
        }
        case 0x4E:
            return GetMember();
        case 0x4F:
            return SetMember();
        case 0x50:
        case 0x51: {
            // 0x50 adds 1 and 0x51 subtracts 1, after conversion to a number.
            const double n = vm_.ToNumber(Pop());
            Push(Value(code == 0x50 ? n + 1 : n - 1));
            return Flow::Next;
        }
        case 0x52:
            return CallMethod();
        case 0x53:
            return NewMethod();
        case 0x54:
            return InstanceOf();
        case 0x60:
        case 0x61:
        case 0x62:
        case 0x63:
        case 0x64:
        case 0x65:
            return Bitwise(code);
        case 0x69:
            return Extends();
        case 0x81:
            return GotoFrame(data, length);
        case 0x83:
            return GetUrl(data, length);
        case 0x87:
            return StoreRegister(data, length);
        case 0x88:
            return ConstantPool(data, length);
        case 0x8A:
            return WaitForFrame(false);
        case 0x8D:
            return WaitForFrame(true);
        case 0x8B: {
            const std::uint8_t* p = data;
            std::string path;
            ReadString(p, data + length, path);
            return SetTarget(path);
        }
        case 0x8C:
            return GotoLabel(data, length);
        case 0x8E:
            return DefineFunction(data, length, pc, true);
        case 0x9B:
            return DefineFunction(data, length, pc, false);
        case 0x8F:
            return Try(data, length, pc);
        case 0x94:
            return With(data, length, pc);
        case 0x96:
            return Push(data, length);
        case 0x99:
            if (length >= 2) {
                // The offset is signed and counts from the end of this record: 0xFFF6 goes back 10
                // bytes, and 0 goes on to the next action.
                pc += static_cast<std::int16_t>(U16At(data));
            }
            return Flow::Next;
        case 0x9D: {
            // The condition is popped whether or not the jump is taken.
            const bool condition = vm_.ToBoolean(Pop());
            if (condition && length >= 2) {
                pc += static_cast<std::int16_t>(U16At(data));
            }
            return Flow::Next;
        }
        case 0x9A:
            return GetUrl2(data, length);
        case 0x9E:
            return CallFrame();
        case 0x9F:
            return GotoFrame2(data, length);
        default:
            return Flow::Next;  // unknown actions are skipped, as the player does
    }
}

// --- Timeline control ------------------------------------------------------

Activation::Flow Activation::FrameControl(std::uint8_t code) {
    SpriteState* t = Target();
    // Without a target the action does nothing.
    if (!t) {
        return Flow::Next;
    }
    switch (code) {
        case 0x04:
            // Goto takes a frame index; stepping either way also stops playback.
            vm_.Host().Goto(*t, t->currentFrame + 1);
            t->playing = false;
            break;
        case 0x05:
            vm_.Host().Goto(*t, t->currentFrame - 1);
            t->playing = false;
            break;
        case 0x06:
            t->playing = true;
            break;
        case 0x07:
            t->playing = false;
            break;
        default:
            break;
    }
    return Flow::Next;
}

Activation::Flow Activation::GotoFrame(const std::uint8_t* data, std::size_t length) {
    SpriteState* t = Target();
    if (t && length >= 2) {
        // The record's 16-bit frame goes to Goto unchanged, whereas GotoFrame2 subtracts 1 from
        // the number a script gives.
        vm_.Host().Goto(*t, U16At(data));
    }
    return Flow::Next;
}

Activation::Flow Activation::GotoLabel(const std::uint8_t* data, std::size_t length) {
    const std::uint8_t* p = data;
    std::string label;
    SpriteState* t = Target();
    if (t && ReadString(p, data + length, label)) {
        const int frame = vm_.Host().FindLabel(*t, label);
        // An unknown label (FindLabel below 0) leaves the clip where it is.
        if (frame >= 0) {
            vm_.Host().Goto(*t, frame);
        }
    }
    return Flow::Next;
}

Activation::Flow Activation::GotoFrame2(const std::uint8_t* data, std::size_t length) {
    if (length < 1) {
        return Flow::Next;
    }
    // Flag bit 0 chooses play or stop after the jump; bit 1 says a 16-bit bias follows, which is
    // added to numeric frames.
    const bool play = (data[0] & 1) != 0;
    const int bias = (data[0] & 2) && length >= 3 ? U16At(data + 1) : 0;
    const Value frame = Pop();
    SpriteState* t = Target();
    int index = -1;
    if (IsNumeric(vm_, frame)) {
        // Frame 3 with bias 10 goes to index 12. A numeric value carries no path, so it acts on
        // the current target.
        index = ClampToInt(vm_.ToNumber(frame)) - 1 + bias;
    } else {
        std::string text = vm_.ToString(frame);
        // The last colon splits "path:frame": "/menu:intro" looks for the label intro on /menu; a
        // path that finds no clip does nothing.
        const auto colon = text.rfind(':');
        if (colon != std::string::npos) {
            t = vm_.FindClip(Target(), text.substr(0, colon));
            text = text.substr(colon + 1);
        }
        if (!t) {
            return Flow::Next;
        }
        if (IsNumeric(vm_, Value(text))) {
            index = ClampToInt(StringToNumber(text, vm_.Version())) - 1 + bias;
        } else {
            index = vm_.Host().FindLabel(*t, text);
            if (index < 0) {
                return Flow::Next;
            }
        }
    }
    // A negative index, such as frame 0 without bias, goes nowhere.
    if (t && index >= 0) {
        vm_.Host().Goto(*t, index);
        t->playing = play;
    }
    return Flow::Next;
}

Activation::Flow Activation::WaitForFrame(bool fromStack) {
    if (fromStack) {
        // The frame is still popped so the stack stays balanced.
        Pop();
    }
    // The player skips the actions only while the movie is still loading; a
    // local file is loaded in full before it plays, so the wait is always
    // over, even for a frame past the end.
    return Flow::Next;
}

Activation::Flow Activation::SetTarget(const std::string& path) {
    // An empty path goes back to the clip the script started on.
    SpriteState* clip = path.empty() ? originalTarget_ : vm_.FindClip(originalTarget_, path);
    if (!clip) {
        clip = originalTarget_;  // a target that is not there leaves the script's own
    }
    target_ = clip;
    if (clip && !scope.empty()) {
        scope[0] = vm_.ClipObject(*clip);
    }
    return Flow::Next;
}

Activation::Flow Activation::GetUrl(const std::uint8_t* data, std::size_t length) {
    const std::uint8_t* p = data;
    std::string url;
    std::string window;
    ReadString(p, data + length, url);
    ReadString(p, data + length, window);
    // Only these two spellings count as a command, and only quit has an effect; the window string
    // is read but not used.
    if (url.rfind("FSCommand:", 0) == 0 || url.rfind("fscommand:", 0) == 0) {
        if (url.substr(10) == "quit") {
            vm_.quitRequested = true;
        }
    }
    return Flow::Next;
}

Activation::Flow Activation::GetUrl2(const std::uint8_t* data, std::size_t length) {
    const std::uint8_t flags = length >= 1 ? data[0] : 0;
    // The window is on top and the URL under it; both are popped, so the stack stays balanced even
    // when the URL is ignored.
    const std::string window = vm_.ToString(Pop());
    const std::string url = vm_.ToString(Pop());
    (void)flags;
    (void)window;
    // The prefix is compared through SameName; a URL shorter than 10 characters is never a
    // command.
    if (url.size() >= 10 && SameName(url.substr(0, 10), "FSCommand:", false)) {
        if (url.substr(10) == "quit") {
            vm_.quitRequested = true;
        }
    }
    // Network and file loads are inert here.
    return Flow::Next;
}

// Runs the action blocks of one frame at once on the clip named, without moving its playhead. The
// frame is a 1-based number or a label, and a string may carry a "path:" prefix, as in GotoFrame2
// but without bias.
Activation::Flow Activation::CallFrame() {
    const Value frame = Pop();
    SpriteState* t = Target();
    int index = -1;
    if (IsNumeric(vm_, frame)) {
        index = ClampToInt(vm_.ToNumber(frame)) - 1;
    } else {
        std::string text = vm_.ToString(frame);
        const auto colon = text.rfind(':');
        if (colon != std::string::npos) {
            t = vm_.FindClip(Target(), text.substr(0, colon));
            text = text.substr(colon + 1);
        }
        if (t) {
            index = IsNumeric(vm_, Value(text))
                        ? ClampToInt(StringToNumber(text, vm_.Version())) - 1
                        : vm_.Host().FindLabel(*t, text);
        }
    }
    // A clip without a timeline, or an index outside its frames, does nothing.
    if (!t || !t->timeline || index < 0 || index >= static_cast<int>(t->timeline->frames.size())) {
        return Flow::Next;
    }
    for (const ControlTag& tag : t->timeline->frames[static_cast<std::size_t>(index)].tags) {
        if (const auto* a = std::get_if<DoAction>(&tag)) {
            // Each block runs as its own top-level block on that clip, with a fresh stack and
            // registers; an abort skips the remaining blocks.
            RunBlock(vm_, *t, a->actions.data(), a->actions.size());
            if (vm_.Aborted()) {
                return Flow::Stop;
            }
        }
    }
    return Flow::Next;
}

// --- Arithmetic and comparison ------------------------------------------------

void Activation::PushTruth(bool v) {
    // Version 4 movies have no booleans: comparisons give 1 or 0.
    if (version < 5) {
        Push(Value(v ? 1.0 : 0.0));
    } else {
        Push(Value(v));
    }
}

Activation::Flow Activation::Arithmetic(std::uint8_t code) {
    // The top value is the right operand: push 7, push 2, subtract gives 5.
    const double b = vm_.ToNumber(Pop());
    const double a = vm_.ToNumber(Pop());
    double r = 0;
    switch (code) {
        case 0x0A:
            r = a + b;
            break;
        case 0x0B:
            r = a - b;
            break;
        case 0x0C:
            r = a * b;
            break;
        case 0x0D:
            // Before version 5, dividing by zero gives the string #ERROR#; from version 5 the
            // division follows IEEE rules, so 1/0 is Infinity and 0/0 is NaN.
            if (b == 0 && version < 5) {
                Push(Value("#ERROR#"));
                return Flow::Next;
            }
            r = a / b;
            break;
        default:
            // 0x3F is the remainder; fmod keeps the sign of the left operand, so -7 and 3 give -1.
            r = std::fmod(a, b);
            break;
    }
    Push(Value(r));
    return Flow::Next;
}

// Turns one operand of the add into what Add2 combines: undefined, a primitive, or the original
// value when conversion still gave a non-clip object.
Value Activation::AddOperand(const Value& raw) {
    Object* o = raw.AsObject();
    auto callable = [&](const char* name) {
        const Value f = vm_.Get(o, name);
        return f.AsObject() && f.AsObject()->IsFunction();
    };
    // An object with neither valueOf nor toString adds as undefined.
    if (o && o->kind != ObjectKind::MovieClip && !callable("valueOf") && !callable("toString")) {
        return Value();
    }
    // Before version 6 a function adds as undefined.
    if (o && o->IsFunction() && vm_.Version() < 6) {
        return Value();
    }
    const Value p = vm_.ToPrimitive(raw);
    // A clip stays the clip; it converts to its path.
    return p.IsObject() && p.AsObject()->kind != ObjectKind::MovieClip ? raw : p;
}

Activation::Flow Activation::Add2() {
    // valueOf first; an object it gives back leaves the operand as it was,
    // to be converted again (toString or valueOf) below.
    const Value rawB = Pop();
    const Value rawA = Pop();
    Value b = AddOperand(rawB);
    Value a = AddOperand(rawA);
    // If either converted operand is a string, both are joined as strings: 1 and "2" give "12".
    // Otherwise both are added as numbers.
    if (a.IsString() || b.IsString()) {
        std::string s = vm_.ToString(a);
        std::string t = vm_.ToString(b);
        // CheckString applies the interpreter's string size limit before the join; when it fails
        // the range stops.
        if (!vm_.CheckString(s.size() + t.size())) {
            return Flow::Stop;
        }
        Push(Value(s + t));
    } else {
        Push(Value(vm_.ToNumber(a) + vm_.ToNumber(b)));
    }
    return Flow::Next;
}

// 0x0E and 0x0F compare as numbers and push 1 or 0 before version 5; 0x48 and 0x67 call LessThan
// with the operands in opposite orders, so 0x67 tests greater-than; 0x49 is loose equality and
// 0x66 strict, with two objects compared by SameObject.
Activation::Flow Activation::Compare(std::uint8_t code) {
    const Value b = Pop();
    const Value a = Pop();
    switch (code) {
        case 0x0E:
            PushTruth(vm_.ToNumber(a) == vm_.ToNumber(b));
            break;
        case 0x0F:
            PushTruth(vm_.ToNumber(a) < vm_.ToNumber(b));
            break;
        case 0x48:
            Push(vm_.LessThan(a, b));
            break;
        case 0x67:
            Push(vm_.LessThan(b, a));
            break;
        case 0x49:
            Push(Value(vm_.LooseEquals(a, b)));
            break;
        default:
            Push(Value(a.IsObject() && b.IsObject() ? vm_.SameObject(a.AsObject(), b.AsObject())
                                                    : Interpreter::StrictEquals(a, b)));
            break;
    }
    return Flow::Next;
}

Activation::Flow Activation::Logic(std::uint8_t code) {
    if (code == 0x12) {
        PushTruth(!vm_.ToBoolean(Pop()));
        return Flow::Next;
    }
    // Both operands are already on the stack, so there is no short-circuit; 0x10 is and, 0x11 or,
    // 0x12 not.
    const bool b = vm_.ToBoolean(Pop());
    const bool a = vm_.ToBoolean(Pop());
    PushTruth(code == 0x10 ? (a && b) : (a || b));
    return Flow::Next;
}

Activation::Flow Activation::StringOp(std::uint8_t code) {
    switch (code) {
        case 0x13:
        case 0x29:
        case 0x68: {
            const std::string b = vm_.ToString(Pop());
            const std::string a = vm_.ToString(Pop());
            // The strings are compared as std::string compares them, byte by byte on their UTF-8
            // forms.
            PushTruth(code == 0x13 ? a == b : code == 0x29 ? a < b : a > b);
            break;
        }
        case 0x14: {
            const std::string s = vm_.ToString(Pop());
            Push(Value(static_cast<double>(Utf8Length(s))));
            break;
        }
        case 0x31: {
            const std::string s = vm_.ToString(Pop());
            Push(Value(static_cast<double>(Utf8Length(s))));
            break;
        }
        case 0x15:
        case 0x35: {
            // The count is on top, then the 1-based index, then the string: "hello", 2, 3 start at
            // 0-based 1; an index of 0 or less starts at 0.
            const int count = ClampToInt(vm_.ToNumber(Pop()));
            const int index = ClampToInt(vm_.ToNumber(Pop()));
            const std::string s = vm_.ToString(Pop());
            Push(Value(Utf8Substring(s, std::max(index - 1, 0), count)));
            break;
        }
        case 0x21: {
            const std::string b = vm_.ToString(Pop());
            const std::string a = vm_.ToString(Pop());
            // a is the lower operand, so it comes first in the result.
            if (!vm_.CheckString(a.size() + b.size())) {
                return Flow::Stop;
            }
            Push(Value(a + b));
            break;
        }
        case 0x32: {
            const std::string s = vm_.ToString(Pop());
            // An empty string gives 0.
            Push(Value(s.empty() ? 0.0 : static_cast<double>(Utf8CodeAt(s, 0))));
            break;
        }
        case 0x36: {
            const std::string s = vm_.ToString(Pop());
            Push(Value(s.empty() ? 0.0 : static_cast<double>(Utf8CodeAt(s, 0))));
            break;
        }
        case 0x33:
        case 0x37: {
            // 0x37 passes true to CharFromCode; both forms work on the code truncated to 32 bits.
            Push(Value(CharFromCode(vm_.ToInt32(Pop()), code == 0x37, version)));
            break;
        }
        default:
            break;
    }
    return Flow::Next;
}

Activation::Flow Activation::Bitwise(std::uint8_t code) {
    // Shift counts use only their low five bits: a shift by 33 acts as a shift by 1.
    const std::int32_t b = vm_.ToInt32(Pop());
    const std::int32_t a = vm_.ToInt32(Pop());
    double r = 0;
    switch (code) {
        case 0x60:
            r = a & b;
            break;
        case 0x61:
            r = a | b;
            break;
        case 0x62:
            r = a ^ b;
            break;
        case 0x63:
            // The left shift is done on the unsigned value, so bits moved into the sign bit are
            // defined, then read back as signed: 1 shifted by 31 gives -2147483648.
            r = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << (b & 31));
            break;
        case 0x64:
            // Shifting a signed value right keeps its sign: -8 by 1 gives -4.
            r = a >> (b & 31);
            break;
        default:
            // The player keeps the result as a signed 32-bit number, which
            // only a shift by 0 can make negative.
            r = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) >> (b & 31));
            break;
    }
    Push(Value(r));
    return Flow::Next;
}

// --- Stack and registers --------------------------------------------------------

Activation::Flow Activation::Push(const std::uint8_t* data, std::size_t length) {
    // Reads typed items one after another until the record ends. A truncated item, or a string
    // without terminator, ends the whole record; items already pushed stay.
    const std::uint8_t* p = data;
    const std::uint8_t* end = data + length;
    while (p < end) {
        const std::uint8_t type = *p++;
        switch (type) {
            case 0: {
                std::string s;
                // Type 0 is a string, widened or checked by MovieString for the movie's version.
                if (!ReadString(p, end, s)) {
                    return Flow::Next;
                }
                Push(Value(MovieString(s, version)));
                break;
            }
            case 1: {
                if (end - p < 4) {
                    return Flow::Next;
                }
                float f;
                // Type 1 is a 4-byte float, widened to double.
                std::memcpy(&f, p, 4);
                p += 4;
                Push(Value(static_cast<double>(f)));
                break;
            }
            case 2:
                Push(Value(Null{}));
                break;
            case 3:
                Push(Value());
                break;
            case 4: {
                if (end - p < 1) {
                    return Flow::Next;
                }
                const std::uint8_t r = *p++;
                // Type 4 copies a register; a number beyond the registers pushes undefined.
                Push(r < registers.size() ? registers[r] : Value());
                break;
            }
            case 5:
                if (end - p < 1) {
                    return Flow::Next;
                }
                // Type 5: any non-zero byte is true.
                Push(Value(*p++ != 0));
                break;
            case 6: {
                if (end - p < 8) {
                    return Flow::Next;
                }
                // The two 32-bit halves come high half first.
                std::uint8_t bytes[8];
                std::memcpy(bytes, p + 4, 4);
                std::memcpy(bytes + 4, p, 4);
                double d;
                std::memcpy(&d, bytes, 8);
                p += 8;
                Push(Value(d));
                break;
            }
            case 7: {
                if (end - p < 4) {
                    return Flow::Next;
                }
                std::int32_t i;
                std::memcpy(&i, p, 4);
                p += 4;
                Push(Value(static_cast<double>(i)));
                break;
            }
            case 8:
            case 9: {
                const std::size_t need = type == 8 ? 1 : 2;
                if (static_cast<std::size_t>(end - p) < need) {
                    return Flow::Next;
                }
                // Types 8 and 9 index the current constant pool with one or two bytes; no pool, or
                // an index past its end, pushes undefined.
                const std::size_t index = type == 8 ? *p : U16At(p);
                p += need;
                if (constants_ && index < constants_->size()) {
                    Push(Value((*constants_)[index]));
                } else {
                    Push(Value());
                }
                break;
            }
            default:
                break;  // an unknown type byte is skipped alone
        }
    }
    return Flow::Next;
}

// Replaces this activation's pool; functions defined earlier keep the pool they captured, since
// each holds its own shared pointer.
Activation::Flow Activation::ConstantPool(const std::uint8_t* data, std::size_t length) {
    if (length < 2) {
        return Flow::Next;
    }
    const std::uint16_t count = U16At(data);
    const std::uint8_t* p = data + 2;
    auto pool = std::make_shared<std::vector<std::string>>();
    pool->reserve(count);
    // Reading stops at the first string without terminator, so the pool can hold fewer than count
    // strings.
    for (int i = 0; i < count; ++i) {
        std::string s;
        if (!ReadString(p, data + length, s)) {
            break;
        }
        pool->push_back(MovieString(s, version));
    }
    constants_ = std::move(pool);
    return Flow::Next;
}

Activation::Flow Activation::StoreRegister(const std::uint8_t* data, std::size_t length) {
    // Copies the top value without popping it; a register number beyond the registers is ignored.
    if (length >= 1 && data[0] < registers.size()) {
        registers[data[0]] = stack.empty() ? Value() : stack.back();
    }
    return Flow::Next;
}

// --- Variables and paths -----------------------------------------------------

SpriteState* Activation::ClipFromValue(const Value& v) {
    // A clip value is used directly, a string is a path from the current target, and anything else
    // finds nothing.
    if (SpriteState* c = vm_.ClipOf(v)) {
        return c;
    }
    if (v.IsString()) {
        return vm_.FindClip(Target(), v.AsString());
    }
    return nullptr;
}

Activation::Flow Activation::DefineLocal(bool withValue) {
    // withValue is set for the form that pops a value first, then the name. The variable goes to
    // the innermost with object that already has it; otherwise to the locals object in a function,
    // or to the current target's clip object in a block.
    const Value v = withValue ? Pop() : Value();
    const std::string name = vm_.ToString(Pop());
    // An object of an enclosing with that has the variable takes it.
    Object* where = nullptr;
    // i runs from the top of scope down to withBase and never reaches index 0, so only with
    // objects are searched: with scope [clip, locals, w] and withBase 2, only w is checked.
    for (std::size_t i = scope.size(); i-- > withBase && i > 0;) {
        Object* o = scope[i];
        if (HasOwnVariable(o, name)) {
            where = o;
            break;
        }
    }
    // Declaring without a value never touches a with object's existing variable.
    if (where && !withValue) {
        return Flow::Next;
    }
    if (!where) {
        where = isFunction ? locals : TargetObject();
    }
    if (!where) {
        return Flow::Next;
    }
    if (!withValue && where->FindOwn(name)) {
        return Flow::Next;  // DefineLocal2 leaves an existing variable alone
    }
    vm_.Set(where, name, v);
    return Flow::Next;
}

Activation::Flow Activation::DeleteOp(bool withObject) {
    const std::string name = vm_.ToString(Pop());
    // With an object, the name is on top and the object under it; a value that is not an object
    // pushes false.
    if (withObject) {
        const Value target = Pop();
        Object* o = target.AsObject();
        Push(Value(o ? vm_.Delete(o, name) : false));
        return Flow::Next;
    }
    // Searches scope from the innermost entry down; at index 0 outside a function the current
    // target's object stands in, so a delete follows setTarget. The global object is tried last;
    // false when nothing has the name.
    for (std::size_t i = scope.size(); i-- > 0;) {
        // Only an object's own variable goes; one inherited through a
        // prototype leaves the search going down the chain.
        Object* o = (i == 0 && !isFunction) ? TargetObject() : scope[i];
        if (o && o->FindOwn(name)) {
            Push(Value(vm_.Delete(o, name)));
            return Flow::Next;
        }
    }
    if (vm_.global->FindOwn(name)) {
        Push(Value(vm_.Delete(vm_.global, name)));
        return Flow::Next;
    }
    Push(Value(false));
    return Flow::Next;
}

Activation::Flow Activation::GetMember() {
    const Value name = Pop();
    const Value target = Pop();
    // The name is on top and the object under it.
    Push(vm_.GetMember(target, vm_.ToString(name)));
    return Flow::Next;
}

Activation::Flow Activation::SetMember() {
    const Value v = Pop();
    const Value name = Pop();
    const Value target = Pop();
    // The name converts (and may run a toString) whatever the target is.
    const std::string key = vm_.ToString(name);
    // Setting a member of a value that is not an object does nothing, after the name has been
    // converted.
    if (Object* o = target.AsObject()) {
        vm_.Set(o, key, v);
    }
    return Flow::Next;
}

Activation::Flow Activation::GetProperty() {
    const int index = ClampToInt(vm_.ToNumber(Pop()));
    const Value target = Pop();
    SpriteState* clip = nullptr;
    // An empty string means the current target; other strings are paths. The property is chosen by
    // the number popped first; a clip that is not found pushes undefined.
    if (target.IsString() && target.AsString().empty()) {
        clip = Target();
    } else {
        clip = ClipFromValue(target);
    }
    if (!clip) {
        Push(Value());
        return Flow::Next;
    }
    Push(vm_.GetClipProperty(*clip, index));
    return Flow::Next;
}

Activation::Flow Activation::SetProperty() {
    // Stack order: value on top, then the property number, then the clip; with no clip found the
    // value is dropped.
    const Value v = Pop();
    const int index = ClampToInt(vm_.ToNumber(Pop()));
    const Value target = Pop();
    SpriteState* clip = nullptr;
    if (target.IsString() && target.AsString().empty()) {
        clip = Target();
    } else {
        clip = ClipFromValue(target);
    }
    if (clip) {
        vm_.SetClipProperty(*clip, index, v);
    }
    return Flow::Next;
}

// --- Functions and objects ----------------------------------------------------

Activation::Flow Activation::DefineFunction(const std::uint8_t* data, std::size_t length,
                                            std::size_t& pc, bool version2) {
    // The record holds the name, a 16-bit parameter count, for the newer form a register-count
    // byte and 16-bit flags, the parameters (each after a register byte in the newer form) and a
    // 16-bit body size. The body follows the record in the code; pc is moved past it, so defining
    // a function does not run it.
    const std::uint8_t* p = data;
    const std::uint8_t* end = data + length;
    auto fn = std::make_shared<ScriptFunction>();
    fn->version2 = version2;
    // A malformed record defines nothing.
    if (!ReadString(p, end, fn->name) || end - p < 2) {
        return Flow::Next;
    }
    const std::uint16_t count = U16At(p);
    p += 2;
    if (version2) {
        if (end - p < 3) {
            return Flow::Next;
        }
        fn->registerCount = *p++;
        fn->flags = U16At(p);
        p += 2;
    }
    for (int i = 0; i < count; ++i) {
        int reg = 0;
        if (version2) {
            if (p >= end) {
                return Flow::Next;
            }
            reg = *p++;
        }
        std::string name;
        if (!ReadString(p, end, name)) {
            return Flow::Next;
        }
        fn->params.emplace_back(reg, std::move(name));
    }
    if (end - p < 2) {
        return Flow::Next;
    }
    std::size_t bodySize = U16At(p);
    // A body longer than the rest of the code is cut at the code's end.
    if (pc + bodySize > size_) {
        bodySize = size_ - pc;
    }
    fn->code = code_ + pc;
    fn->size = bodySize;
    pc += bodySize;
    // The function keeps the constant pool and scope chain in effect now.
    fn->constants = constants_;
    fn->scope = scope;
    if (version < 6 && fn->scope.size() > 1) {
        // Version 5 functions see only their clip and the globals, not the
        // with blocks or functions around them.
        fn->scope.resize(1);
    }
    // Outside functions, scope[0] may have been changed by setTarget; the captured chain starts
    // from the script's own clip instead.
    if (!isFunction && !fn->scope.empty() && originalTarget_) {
        fn->scope[0] = vm_.ClipObject(*originalTarget_);
    }
    // A function belongs to the clip its script runs on, whatever
    // setTarget points at.
    if (SpriteState* t = originalTarget_) {
        // The weak link is stored only when the clip is the one placed in its display slot, so
        // RunFunction can tell when that clip is gone or removed.
        if (DisplayObject* place = vm_.Host().PlaceOf(*t); place && place->sprite.get() == t) {
            fn->target = place->sprite;
        }
    }
    // The function and its prototype object follow the Function and Object
    // classes there are now, which a script may have replaced.
    Object* f = vm_.NewFunction(nullptr);
    f->script = fn;
    Interpreter::LinkPrototype(f, vm_.CurrentPrototype("Function"));
    Object* proto = vm_.NewObject(nullptr);
    Interpreter::LinkPrototype(proto, vm_.CurrentPrototype("Object"));
    proto->SetOwn("constructor", Value(f), kDontEnum | kDontDelete);
    f->SetOwn("prototype", Value(proto), kDontEnum | kDontDelete);
    // An anonymous function is left on the stack; a named one is stored as a variable in the
    // locals (inside a function) or on the current target's clip object.
    if (fn->name.empty()) {
        Push(Value(f));
    } else {
        Object* where = isFunction ? locals : TargetObject();
        if (where) {
            vm_.Set(where, fn->name, Value(f));
        }
    }
    return Flow::Next;
}

namespace {

// Pops `countValue` values, first popped first. Calls take what the stack
// holds; with `pad`, an empty stack gives undefined (InitArray).
Args PopArgs(Interpreter& vm, std::vector<Value>& stack, double countValue, bool pad = false) {
    // The count is capped at what the stack holds, or with pad at 1024 more; a count that is zero,
    // negative, NaN or infinite takes nothing. A count of 3 with one value on the stack takes one
    // argument, or three with pad, two of them undefined.
    std::size_t count = 0;
    if (countValue > 0 && std::isfinite(countValue)) {
        count = static_cast<std::size_t>(
            std::min(countValue, static_cast<double>(stack.size()) + (pad ? 1024 : 0)));
    }
    // CheckArray applies the interpreter's array size limit; when it fails nothing is popped and
    // the call gets no arguments.
    if (!vm.CheckArray(count)) {
        return {};
    }
    Args args;
    args.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (stack.empty()) {
            args.emplace_back();
            continue;
        }
        args.push_back(std::move(stack.back()));
        stack.pop_back();
    }
    return args;
}

}  // namespace

Activation::Flow Activation::CallFunction() {
    // Stack order: the name on top, then the argument count, then the arguments, the first
    // argument nearest the top.
    const std::string name = vm_.ToString(Pop());
    Args args = PopArgs(vm_, stack, vm_.ToNumber(Pop()));
    Value fn = GetVariable(name);
    // super() runs the constructor of the class above.
    if (Object* o = fn.AsObject(); o && o->kind == ObjectKind::Super) {
        Push(CallSuperConstructor(vm_, o, args));
        return vm_.Throwing() || vm_.Aborted() ? Flow::Stop : Flow::Next;
    }
    // A function found on a with object or among a function's locals runs
    // with that object as this.
    Object* self = nullptr;
    // A path name (containing ':', '/' or '.') never takes a this from scope. Otherwise the
    // innermost scope entry above index 0 that has the name becomes this: a with object, a locals
    // object or an enclosing scope.
    if (name.find_first_of(":/.") == std::string::npos) {
        for (std::size_t i = scope.size(); i-- > 1;) {
            if (scope[i] && vm_.Has(scope[i], name)) {
                self = scope[i];
                break;
            }
        }
    }
    if (!self && fn.AsObject() && fn.AsObject()->native) {
        self = TargetObject();  // a built-in called plainly acts on the current clip
    }
    // The result is pushed first; a throw or abort during the call then stops this range so a Try
    // can see it.
    Push(vm_.Call(fn, self, args));
    return vm_.Throwing() || vm_.Aborted() ? Flow::Stop : Flow::Next;
}

Activation::Flow Activation::CallMethod() {
    // Stack order: the name on top, then the object, then the argument count and the arguments.
    const Value nameValue = Pop();
    const Value target = Pop();
    Args args = PopArgs(vm_, stack, vm_.ToNumber(Pop()));
    const std::string name = nameValue.IsUndefined() ? std::string() : vm_.ToString(nameValue);
    Object* obj = target.AsObject();
    // An undefined or empty name calls the object itself, with no this.
    if (name.empty()) {
        // Calling the object itself; on super, the parent class constructor.
        if (obj && obj->kind == ObjectKind::Super) {
            Push(CallSuperConstructor(vm_, obj, args));
        } else {
            Push(vm_.CallWithoutThis(target, args));
        }
        return vm_.Throwing() || vm_.Aborted() ? Flow::Stop : Flow::Next;
    }
    if (obj && obj->kind == ObjectKind::Super) {
        // On a super object, slots[0] is the home, the method is looked up through the super
        // object itself, and it runs with the original this.
        Object* h = obj->slots.empty() ? nullptr : obj->slots[0].AsObject();
        const Value fn = vm_.Get(obj, name);
        // The method's own super goes one class up; from version 7 on, to
        // just below the class that holds the method when that is further up.
        Object* next = h ? h->proto : nullptr;
        // With home H, H->proto P and the method held on Q above P, next climbs from P until
        // next->proto is Q.
        if (Object* holder = version >= 7 && next ? HolderOf(next, name) : nullptr;
            holder && holder != next) {
            while (next->proto && next->proto != holder) {
                next = next->proto;
            }
        }
        Push(vm_.Call(fn, obj->superThis, args, next));
        return vm_.Throwing() || vm_.Aborted() ? Flow::Stop : Flow::Next;
    }
    // A primitive target is converted to an object to serve as this; a target that cannot be
    // converted pushes undefined.
    Object* self = vm_.ToObject(target);
    if (!self) {
        Push(Value());
        return Flow::Next;
    }
    // Inside the method, super starts above the prototype of this, wherever
    // the method was found.
    // From version 7 on, super starts above the class that holds the method.
    Object* home = self->proto;
    if (version >= 7) {
        if (Object* holder = HolderOf(self, name); holder && holder != self) {
            home = holder;
        }
    }
    // The method is read from the original value, not from the converted object.
    const Value fn = vm_.GetMember(target, name);
    Push(vm_.Call(fn, self, args, home));
    return vm_.Throwing() || vm_.Aborted() ? Flow::Stop : Flow::Next;
}

Activation::Flow Activation::NewObject() {
    // Constructs through the constructor a variable names, with the same stack order as
    // CallFunction.
    const std::string name = vm_.ToString(Pop());
    Args args = PopArgs(vm_, stack, vm_.ToNumber(Pop()));
    const Value ctor = GetVariable(name);
    Push(vm_.Construct(ctor, args));
    return vm_.Throwing() || vm_.Aborted() ? Flow::Stop : Flow::Next;
}

Activation::Flow Activation::NewMethod() {
    const Value nameValue = Pop();
    const Value target = Pop();
    Args args = PopArgs(vm_, stack, vm_.ToNumber(Pop()));
    const std::string name = nameValue.IsUndefined() ? std::string() : vm_.ToString(nameValue);
    // An empty or undefined name constructs the object itself; otherwise its named member.
    const Value ctor = name.empty() ? target : vm_.GetMember(target, name);
    Push(vm_.Construct(ctor, args));
    return vm_.Throwing() || vm_.Aborted() ? Flow::Stop : Flow::Next;
}

Activation::Flow Activation::Return() {
    // Return unwinds every nested RunRange of this activation; Run then hands back returnValue_.
    returnValue_ = Pop();
    return Flow::Return;
}

Activation::Flow Activation::InitArray() {
    const double n = vm_.ToNumber(Pop());
    // The first value popped becomes element 0; with padding, missing elements are undefined.
    Args elements = PopArgs(vm_, stack, n, true);
    Push(Value(vm_.NewArray(std::move(elements))));
    return Flow::Next;
}

Activation::Flow Activation::InitObject() {
    const double n = vm_.ToNumber(Pop());
    Object* o = vm_.NewObject(nullptr);
    Interpreter::LinkPrototype(o, vm_.CurrentPrototype("Object"));
    // constructor points at the interpreter's Object constructor, hidden and undeletable.
    o->SetOwn("constructor", Value(vm_.objectCtor), kDontEnum | kDontDelete);
    std::size_t count = n > 0 && n < 1e9 ? static_cast<std::size_t>(n) : 0;
    // The count is capped at half the stack plus one, and is 0 when not positive or from 1e9 up;
    // each pair is a value on top with its name under it.
    count = std::min(count, stack.size() / 2 + 1);
    std::vector<std::pair<std::string, Value>> pairs;
    for (std::size_t i = 0; i < count; ++i) {
        Value v = Pop();
        std::string name = vm_.ToString(Pop());
        pairs.emplace_back(std::move(name), std::move(v));
    }
    // Members are set in the order the script pushed them, so of two equal names the later wins:
    // a:1, a:2 gives a = 2.
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
        vm_.Set(o, it->first, it->second);
    }
    Push(Value(o));
    return Flow::Next;
}

Activation::Flow Activation::Enumerate(bool objectOnStack) {
    const Value v = Pop();
    Value target = objectOnStack ? v : GetVariable(vm_.ToString(v));
    // null is pushed first as the end marker, then each enumerable name; the script pops names
    // until it reaches null. A value that is not an object leaves only the marker.
    Push(Value(Null{}));
    Object* o = target.AsObject();
    if (!o) {
        return Flow::Next;
    }
    for (const std::string& name : vm_.EnumerableNames(o)) {
        Push(Value(name));
    }
    return Flow::Next;
}

Activation::Flow Activation::TypeOf() {
    Push(Value(vm_.TypeOf(Pop())));
    return Flow::Next;
}

Activation::Flow Activation::TargetPath() {
    const Value v = Pop();
    // Only clips have a path; any other value gives undefined.
    if (SpriteState* clip = vm_.ClipOf(v)) {
        Push(Value(vm_.TargetPath(*clip)));
    } else {
        Push(Value());
    }
    return Flow::Next;
}

Activation::Flow Activation::InstanceOf() {
    // The constructor is on top and the object under it; a primitive is never an instance.
    const Value ctor = Pop();
    const Value obj = Pop();
    Object* o = obj.AsObject();
    Push(Value(o && vm_.InstanceOf(o, ctor.AsObject())));
    return Flow::Next;
}

Activation::Flow Activation::CastOp() {
    // The order is the reverse of InstanceOf: the object is on top. The object itself comes back
    // when it is an instance, otherwise null.
    const Value obj = Pop();
    const Value ctor = Pop();
    Object* o = obj.AsObject();
    Push(o && vm_.InstanceOf(o, ctor.AsObject()) ? obj : Value(Null{}));
    return Flow::Next;
}

Activation::Flow Activation::ImplementsOp() {
    const Value ctor = Pop();
    Args interfaces = PopArgs(vm_, stack, vm_.ToNumber(Pop()));
    Object* c = ctor.AsObject();
    Object* proto = c ? vm_.Get(c, "prototype").AsObject() : nullptr;
    if (proto) {
        // The interfaces are appended to the prototype's slots; values that are not objects are
        // skipped, and a constructor without a prototype object takes nothing.
        for (const Value& i : interfaces) {
            if (i.IsObject()) {
                proto->slots.push_back(i);
            }
        }
    }
    return Flow::Next;
}

Activation::Flow Activation::Extends() {
    const Value superclass = Pop();
    const Value subclass = Pop();
    Object* sub = subclass.AsObject();
    Object* super = superclass.AsObject();
    if (!sub || !super) {
        return Flow::Next;
    }
    // The new prototype inherits from the superclass's prototype; its own constructor member is
    // removed, and __constructor__, marked for version 6, records the superclass for super()
    // calls.
    Object* proto = vm_.NewObject(vm_.Get(super, "prototype").AsObject());
    proto->DeleteOwn("constructor");
    proto->SetOwn("__constructor__", superclass, kDontEnum).versionFlags = kVersion6;
    vm_.Set(sub, "prototype", Value(proto));
    return Flow::Next;
}

Activation::Flow Activation::Trace() {
    const Value v = Pop();
    // trace prints undefined by name in every version, and a String object
    // by the text it holds, whatever its methods say.
    Object* o = v.AsObject();
    const bool stringObject = o && o->kind == ObjectKind::String && o->primitive.IsString();
    const std::string text = v.IsUndefined() ? "undefined"
                             : stringObject  ? o->primitive.AsString()
                                             : vm_.ToString(v);
    // Without a trace sink the text is computed and discarded.
    if (vm_.traceSink) {
        vm_.traceSink(text);
    }
    return Flow::Next;
}

Activation::Flow Activation::With(const std::uint8_t* data, std::size_t length, std::size_t& pc) {
    if (length < 2) {
        return Flow::Next;
    }
    // The 16-bit size counts the block after the record; its end is capped at the code's end.
    const std::size_t end = std::min(pc + U16At(data), size_);
    Object* o = vm_.ToObject(Pop());
    if (!o) {
        // A value that is not an object skips the whole block.
        pc = end;
        return Flow::Next;
    }
    // The object leaves the scope chain when an action other than a jump
    // ends outside the block: a jump out and straight back in keeps it.
    openWiths_.push_back({pc, end, scope.size()});
    scope.push_back(o);
    return Flow::Next;
}

void Activation::CloseWiths(std::size_t pc, std::size_t keep) {
    // SIZE_MAX closes every with above keep whatever pc is; otherwise each is closed only while pc
    // lies outside its range, innermost first.
    while (openWiths_.size() > keep &&
           (pc == SIZE_MAX || pc < openWiths_.back().begin || pc >= openWiths_.back().end)) {
        // scope goes back to its depth when the with opened, dropping anything pushed since.
        scope.resize(std::min(scope.size(), openWiths_.back().depth));
        openWiths_.pop_back();
    }
}

Activation::Flow Activation::Try(const std::uint8_t* data, std::size_t length, std::size_t& pc) {
    if (length < 7) {
        return Flow::Next;
    }
    // The record holds flags, three 16-bit sizes (try, catch, finally) and then a register byte or
    // a variable name for the caught value. The three blocks follow the record one after another.
    const std::uint8_t flags = data[0];
    const std::size_t trySize = U16At(data + 1);
    const std::size_t catchSize = U16At(data + 3);
    const std::size_t finallySize = U16At(data + 5);
    const bool catchInRegister = (flags & 0x04) != 0;
    const bool hasCatch = (flags & 0x01) != 0;
    const bool hasFinally = (flags & 0x02) != 0;
    std::string catchName;
    int catchRegister = -1;
    const std::uint8_t* p = data + 7;
    if (catchInRegister) {
        if (length >= 8) {
            catchRegister = data[7];
        }
    } else {
        ReadString(p, data + length, catchName);
    }
    const std::size_t tryBegin = pc;
    // pc 100 with sizes 20, 10 and 5 gives catch at 120, finally at 130 and after at 135; all are
    // capped at the code's end.
    const std::size_t catchBegin = std::min(tryBegin + trySize, size_);
    const std::size_t after = std::min(catchBegin + catchSize + finallySize, size_);
    // Without the catch flag the player looks for the finally block right
    // after the try block, whatever the catch size says.
    const std::size_t finallyBegin =
        hasCatch ? std::min(catchBegin + catchSize, size_) : catchBegin;

    // On a throw, with blocks opened inside the try block are closed while those opened before it
    // stay.
    const std::size_t withsBefore = openWiths_.size();
    Flow flow = RunRange(tryBegin, catchBegin);
    // A throw that a finally block dropped by returning, inside the try block, is raised here
    // again, as undefined.
    if (vm_.lostThrow && !vm_.Throwing() && !vm_.Aborted()) {
        vm_.lostThrow = false;
        vm_.Throw(Value());
    }
    if (vm_.Throwing()) {
        CloseWiths(SIZE_MAX, withsBefore);  // a throw leaves the with blocks it was in
    }
    // A Next flow that left anywhere but the range end is a jump out of the try block; execution
    // goes on there and skips the catch and finally blocks.
    bool jumpedOut = flow == Flow::Next && exitPc_ != catchBegin;
    std::size_t next = jumpedOut ? exitPc_ : after;
    // The throw is taken only with the catch flag; the caught value goes to the register, when it
    // exists, or to the named variable in the locals or on the target.
    if (vm_.Throwing() && !vm_.Aborted() && hasCatch) {
        const Value error = vm_.TakeThrown();
        if (catchRegister >= 0) {
            if (static_cast<std::size_t>(catchRegister) < registers.size()) {
                registers[static_cast<std::size_t>(catchRegister)] = error;
            }
        } else {
            Object* where = isFunction ? locals : TargetObject();
            if (where) {
                vm_.Set(where, catchName, error);
            }
        }
        flow = RunRange(catchBegin, finallyBegin);
        jumpedOut = flow == Flow::Next && exitPc_ != finallyBegin;
        next = jumpedOut ? exitPc_ : after;
    }
    // A jump out of the block (break, continue) skips the finally block, as
    // the player does.
    if (hasFinally && !vm_.Aborted() && !jumpedOut) {
        // A pending throw or return waits for the finally block.
        const bool wasThrowing = vm_.Throwing();
        // A pending throw is taken off so the finally block can run, and is put back afterwards
        // unless the finally block returns or throws itself.
        Value pending = wasThrowing ? vm_.TakeThrown() : Value();
        // The return value of the try or catch block is kept through the finally block.
        const Value savedReturn = returnValue_;
        const Flow finallyFlow =
            RunRange(finallyBegin, std::min(finallyBegin + finallySize, size_));
        if (finallyFlow == Flow::Return || vm_.Throwing()) {
            // lostThrow marks that a return in the finally block swallowed a throw.
            vm_.lostThrow = wasThrowing && finallyFlow == Flow::Return && !vm_.Throwing();
            flow = finallyFlow;
        } else {
            if (wasThrowing) {
                vm_.Throw(pending);
            }
            returnValue_ = savedReturn;
        }
    }
    // pc moves past all three blocks, or to where a jump left.
    pc = next;
    // A throw still pending stops the range so an outer Try or the caller sees it.
    return vm_.Throwing() ? Flow::Stop : flow;
}

Activation::Flow Activation::Throw() {
    // The popped value becomes the thrown value; Stop unwinds the ranges until a Try takes it.
    vm_.Throw(Pop());
    return Flow::Stop;
}

// --- Clips ---------------------------------------------------------------------

Activation::Flow Activation::CloneSprite() {
    // The depth as lists keep it: the compiler has already added 16384.
    const double depth = std::trunc(vm_.ToNumber(Pop()));
    const std::string name = vm_.ToString(Pop());
    const Value source = Pop();
    SpriteState* clip = ClipFromValue(source);
    // Depths outside the 32-bit range, NaN included, clone nothing.
    if (clip && depth > -2147483647.0 && depth <= 2147483647.0) {
        vm_.Host().Duplicate(*clip, name, static_cast<int>(depth));
    }
    return Flow::Next;
}

Activation::Flow Activation::RemoveSprite() {
    const Value target = Pop();
    if (SpriteState* clip = ClipFromValue(target)) {
        // A clip is found by value or by path from the current target, as ClipFromValue does.
        vm_.Host().Remove(*clip);
    }
    return Flow::Next;
}

Activation::Flow Activation::StartDrag() {
    const Value target = Pop();
    // Stack order: the target on top, then the lock-centre flag, then the constrain flag, then the
    // four box values when constrained.
    const bool lockCenter = vm_.ToBoolean(Pop());
    const bool constrain = vm_.ToBoolean(Pop());
    double box[4] = {};  // left, top, right, bottom; popped bottom first
    if (constrain) {
        for (int i = 3; i >= 0; --i) {
            box[i] = vm_.ToNumber(Pop());
        }
    }
    if (SpriteState* clip = ClipFromValue(target)) {
        StartDragging(vm_, *clip, lockCenter, constrain ? box : nullptr);
    }
    return Flow::Next;
}

}  // namespace marlin::swf::avm1
