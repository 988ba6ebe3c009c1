#pragma once
// The ActionScript 1 and 2 interpreter of one movie: the object heap, the
// global object and built-in classes, conversions that may call scripts,
// and the entry points the timeline uses to run frame actions and events.
// Every limit a script hits ends that script and is reported as a value.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "swf/avm1/clip_host.h"
#include "swf/avm1/input_state.h"
#include "swf/avm1/object.h"
#include "swf/avm1/random_numbers.h"
#include "swf/avm1/value.h"

namespace marlin::swf::avm1 {

// The player version scripts see ($version, getVersion()): the platform and
// version most movies were made for and test against.
inline constexpr const char* kPlayerVersion = "WIN 9,0,115,0";

// A fixed start for the scripts' clock (Mon Oct 28 2002 21:24:04 GMT), so
// that a movie plays the same in every run unless a caller gives the real
// time.
inline constexpr double kFixedClockOriginMs = 1035840244000.0;

struct Limits {
    std::chrono::milliseconds timePerRun{1000};  // one frame's scripts
    int maxCallDepth = 256;
    std::size_t maxStringLength = 16u << 20;
    std::size_t maxArrayLength = 4u << 20;
    std::size_t maxStackDepth = 1u << 20;
    std::size_t maxObjects = 4u << 20;
};

// Why a run of actions ended early.
enum class RunStatus {
    Ok,
    TimeLimit,       // the scripts of one frame ran too long
    RecursionLimit,  // calls nested too deep
    PrototypeLimit,  // a lookup went too far up a prototype chain
    GrowthLimit,     // a string, array, stack or the heap grew too large
    BadAction,       // damaged action bytes
};

const char* RunStatusText(RunStatus status);

class Activation;

class Interpreter {
  public:
    Interpreter(int swfVersion, ClipHost& host, Limits limits = {});
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    int Version() const { return version_; }
    ClipHost& Host() { return host_; }
    const Limits& GetLimits() const { return limits_; }

    // --- Entry points for the timeline -------------------------------
    // Runs a block of actions with `clip` as this and target. Returns how
    // it ended; a limit hit abandons only this block.
    RunStatus RunActions(SpriteState& clip, const std::uint8_t* code, std::size_t size);
    // Calls clip.name() when it is a function (onEnterFrame, onLoad, ...).
    RunStatus CallClipMethod(SpriteState& clip, const std::string& name);
    // Starts the time allowance of one frame's scripts. After calls nested
    // too deep no script runs again (the timeline plays on).
    void BeginFrame();
    // Runs due intervals; call once per frame.
    void RunTimers(double nowMs);
    // Frees objects no script can reach any more.
    void CollectGarbage();

    std::function<void(const std::string&)> traceSink;
    bool quitRequested = false;
    // Every limit hit since start, for reporting.
    std::vector<RunStatus> limitHits;

    // --- Conversions ---------------------------------------------------
    double ToNumber(const Value& v);
    std::string ToString(const Value& v);
    bool ToBoolean(const Value& v) const;
    Value ToPrimitive(const Value& v, bool preferString = false);
    Object* ToObject(const Value& v);  // wraps primitives; nullptr for undefined/null
    std::string TypeOf(const Value& v) const;
    std::int32_t ToInt32(const Value& v) { return avm1::ToInt32(ToNumber(v)); }
    // Equality as Equals2 does it (SWF 5+), and strict equality.
    bool LooseEquals(const Value& a, const Value& b);
    bool LooseEqualsVersion5(const Value& a, const Value& b);  // equality_v5.cpp
    static bool StrictEquals(const Value& a, const Value& b);
    // Object identity as both equalities see it (clip references compare
    // by the clip they find).
    bool SameObject(Object* a, Object* b);
    // a < b: true, false, or undefined when a number is NaN.
    Value LessThan(const Value& a, const Value& b);

    // --- Objects -------------------------------------------------------
    Object* NewObject(Object* proto);
    Object* NewObject() { return NewObject(objectProto); }
    Object* NewArray(std::vector<Value> elements = {});
    // The `prototype` of the global class `className` as it is now: scripts
    // may replace the class, and new objects follow (undefined when gone).
    Value CurrentPrototype(const std::string& className);
    // Links `o` to the prototype value `proto`, whatever it is: __proto__
    // reads it back, lookups follow it when it is an object.
    static void LinkPrototype(Object* o, const Value& proto);
    Object* NewFunction(NativeFn fn, NativeFn construct = nullptr);
    Object* NewError(const std::string& message);
    // A native method on `target`, hidden from enumeration as built-ins are.
    Object* Method(Object* target, const std::string& name, NativeFn fn);
    void Constant(Object* target, const std::string& name, Value v, std::uint8_t flags = 7);
    // The object standing for a clip, made on first use.
    Object* ClipObject(SpriteState& clip);
    // The clip an object stands for, when it is a live clip.
    SpriteState* ClipOf(const Value& v);
    // Whether a clip is on a list all the way up to the root.
    bool OnStage(SpriteState& clip);
    // What _root means inside a clip: the nearest clip up its parents that
    // set _lockroot, else the movie's root.
    SpriteState& RootOf(SpriteState& clip);

    // Property access along the prototype chain, with getters, setters,
    // watchers, array elements and clip properties.
    Value Get(Object* obj, const std::string& name);
    bool Has(Object* obj, const std::string& name);
    void Set(Object* obj, const std::string& name, const Value& v);
    bool Delete(Object* obj, const std::string& name);
    // Get on any value (primitives use their class prototype).
    Value GetMember(const Value& target, const std::string& name);
    // A missing name answered by the object's __resolve function; false
    // when it has none.
    bool Resolve(Object* self, const std::string& name, Value& out);
    // Enumerable names along the chain, as for..in sees them.
    std::vector<std::string> EnumerableNames(Object* obj);

    // Calls a function value with `self` as this. `superProto`: where
    // `super` looks for methods inside the call.
    Value Call(const Value& fn, Object* self, Args& args, Object* superProto = nullptr);
    // Calls a function with `this` undefined inside (a CallMethod of the
    // empty name, an interval set on a plain function).
    Value CallWithoutThis(const Value& fn, Args& args) {
        noThisNext_ = true;
        return Call(fn, nullptr, args);
    }
    Value CallMethod(const Value& target, const std::string& name, Args& args);
    Value Construct(const Value& ctor, Args& args);
    bool InstanceOf(Object* obj, Object* ctor);
    // The next object on a prototype chain as instanceof and for..in walk
    // it (a __proto__ hidden from the movie's version ends the chain).
    Object* ProtoOf(Object* o) const;

    // Script errors travel as a thrown value until a Try catches them.
    void Throw(const Value& v);
    bool Throwing() const { return throwing_; }
    Value TakeThrown();
    // A limit hit: every running activation unwinds.
    void Abort(RunStatus why);
    bool Aborted() const { return abort_ != RunStatus::Ok; }
    bool CheckString(std::size_t length);  // false (and abort) when too long
    bool CheckArray(std::size_t length);

    // A clip's child clip (or field) by instance name; nullptr when none.
    Object* ChildObject(SpriteState& clip, const std::string& name);
    // Path lookup: "a.b", "/a/b", "../x", "_level0", "_root" relative to
    // a clip; nullptr when no clip is there.
    SpriteState* FindClip(SpriteState* from, const std::string& path);
    std::string TargetPath(SpriteState& clip);       // _level0.a.b
    std::string SlashTargetPath(SpriteState& clip);  // /a/b

    // Clip display properties by index (GetProperty/SetProperty order).
    Value GetClipProperty(SpriteState& clip, int index);
    void SetClipProperty(SpriteState& clip, int index, const Value& v);
    static int ClipPropertyIndex(const std::string& name);  // -1 when none
    // Bounds of what a clip shows, in its own space (twips); false when it
    // shows nothing.
    bool LocalBounds(const SpriteState& clip, double& x0, double& y0, double& x1, double& y1);
    // The stage box (twips) of the clip a script gave the focus, when the
    // player marks it with a focus rectangle; false when none shows.
    bool FocusRectangle(double& x0, double& y0, double& x1, double& y1);

    // --- Global objects ------------------------------------------------
    Object* global = nullptr;
    Object* objectProto = nullptr;
    Object* functionProto = nullptr;
    Object* arrayProto = nullptr;
    Object* stringProto = nullptr;
    Object* numberProto = nullptr;
    Object* booleanProto = nullptr;
    Object* movieClipProto = nullptr;
    Object* errorProto = nullptr;
    Object* dateProto = nullptr;
    Object* textFieldProto = nullptr;  // the objects of edit texts start here
    Object* functionCtor = nullptr;    // every function's constructor
    Object* objectCtor = nullptr;      // the constructor of plain objects
    Object* stringCtor = nullptr;      // the built-in String
    // Native functions by number, as ASnative(a, b) finds them.
    std::unordered_map<int, NativeFn> nativeTable;
    std::unordered_map<int, NativeFn> nativeConstructTable;  // when `new` differs
    void RegisterNative(int a, int b, NativeFn fn, NativeFn construct = nullptr) {
        nativeTable[a * 65536 + b] = fn;
        if (construct) {
            nativeConstructTable[a * 65536 + b] = construct;
        }
    }
    // Object.registerClass: export name -> constructor.
    Object* classRegistry = nullptr;
    Object* selection = nullptr;  // holds the focus (Selection)

    struct Timer {
        int id;
        Value target;  // function, or object with method name
        std::string method;
        Args args;
        double intervalMs;
        double nextMs;
        bool once;
    };
    std::vector<Timer> timers;
    int nextTimerId = 1;
    double nowMs = 0;
    // The date scripts see when the movie starts, in ms since 1970 (UTC);
    // the clock then runs with the movie.
    double clockOriginMs = kFixedClockOriginMs;
    // The scripts' random numbers: a fixed start, so that a movie plays the
    // same way every time, and several players of one movie (the converter
    // draws frames with one per thread) agree frame by frame.
    RandomSource random{0};

    InputState input;  // kept up to date by the timeline's input handling

    int callDepth = 0;
    // A finally block returned while a throw was pending: the function
    // returns its value, and the throw comes back without its value at the
    // end of the try block that encloses the call.
    bool lostThrow = false;
    // Set by `new` for the script function it is about to run.
    bool constructNext = false;
    // Activations running now (their stacks and registers are GC roots).
    std::vector<Activation*> running;
    std::uint64_t actionCount = 0;  // actions run since start

  private:
    Value GetFromChain(Object* obj, Object* start, const std::string& name);
    static constexpr int kMaxChainObjects = 257;
    bool ChainTooLong(int depth);  // aborts when it is
    bool WatchMayRun(Object* obj, const std::string& name) const;
    static constexpr long kMaxWatchDepth = 65;
    std::vector<std::pair<Object*, std::string>> watching_;  // watchers running now
    bool VisibleToVersion(const Property& p) const;

    int version_;
    ClipHost& host_;
    Limits limits_;
    Heap heap_;
    friend void InstallBuiltins(Interpreter& vm);
    bool throwing_ = false;
    bool noThisNext_ = false;  // see CallWithoutThis
    Value thrown_;
    RunStatus abort_ = RunStatus::Ok;
    std::chrono::steady_clock::time_point deadline_;
    std::uint32_t deadlineCheck_ = 0;

    friend class Activation;
};

}  // namespace marlin::swf::avm1
