#pragma once
// One running block of actions: a frame script, an event handler or a
// function call. It owns its stack, registers, scope chain and constant
// pool, and dispatches each action code to one short method.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "swf/avm1/interpreter.h"

namespace marlin::swf::avm1 {

// Runs a frame's actions on `clip`.
void RunBlock(Interpreter& vm, SpriteState& clip, const std::uint8_t* code, std::size_t size);
// Runs a script function (DefineFunction/DefineFunction2 body). `noThis`:
// this stays undefined instead of standing for the function's clip.
Value RunFunction(Interpreter& vm, Object* fn, Object* self, Args& args, Object* home,
                  bool noThis = false);

class Activation {
  public:
    Activation(Interpreter& vm, SpriteState* target, Object* self, const std::uint8_t* code,
               std::size_t size, std::shared_ptr<const std::vector<std::string>> constants);
    ~Activation();

    Value Run();

    std::vector<Value> stack;
    std::vector<Value> registers;
    std::vector<Object*> scope;  // scope[0] is the target clip's object
    Object* locals = nullptr;    // where DefineLocal puts variables
    Object* self = nullptr;      // this
    Object* home = nullptr;      // where `super` starts (see Interpreter::Call)
    Object* callee = nullptr;
    Object* arguments = nullptr;
    bool isFunction = false;
    bool constructing = false;  // a function run by `new`
    std::size_t withBase = 1;   // first scope entry a with statement added
    int version = 0;

  private:
    enum class Flow { Next, Return, Stop };

    Flow RunRange(std::size_t begin, std::size_t end);
    Flow Dispatch(std::uint8_t code, const std::uint8_t* data, std::size_t length, std::size_t& pc);

    Value Pop();
    void Push(Value v);
    void PushTruth(bool v);
    SpriteState* Target();
    Object* TargetObject();

    // Variables and paths (variable_paths.cpp).
    Value GetVariable(const std::string& name);
    void SetVariable(const std::string& name, const Value& v);
    // A plain name along the scope chain; `holder` takes the object that
    // has it (nullptr for the names every clip answers).
    Value LookupVariable(const std::string& name, Object** holder);
    bool HasOwnVariable(Object* o, const std::string& name);
    enum class PathKind { Plain, Clip, Member, Missing };
    // "path:var" or "path.var" -> Member with the owner; slashes alone that
    // name a clip -> Clip; no path -> Plain; a path to nothing -> Missing.
    PathKind SplitVariablePath(const std::string& name, Object*& owner, std::string& var);
    Object* PathObject(const std::string& path, std::size_t end);
    Object* PathStep(Object* from, const std::string& name);
    Object* SlashPathClip(const std::string& path);
    SpriteState* ClipFromValue(const Value& v);

    // One method per action (or per family of close variants).
    Flow FrameControl(std::uint8_t code);
    Flow GotoFrame(const std::uint8_t* data, std::size_t length);
    Flow GotoLabel(const std::uint8_t* data, std::size_t length);
    Flow GotoFrame2(const std::uint8_t* data, std::size_t length);
    Flow GetUrl(const std::uint8_t* data, std::size_t length);
    Flow GetUrl2(const std::uint8_t* data, std::size_t length);
    Flow WaitForFrame(bool fromStack);
    Flow SetTarget(const std::string& path);
    Flow Arithmetic(std::uint8_t code);
    // An operand of Add2 after valueOf (see there).
    Value AddOperand(const Value& raw);
    Flow Add2();
    Flow Compare(std::uint8_t code);
    Flow Logic(std::uint8_t code);
    Flow StringOp(std::uint8_t code);
    Flow Bitwise(std::uint8_t code);
    Flow Push(const std::uint8_t* data, std::size_t length);
    Flow ConstantPool(const std::uint8_t* data, std::size_t length);
    Flow StoreRegister(const std::uint8_t* data, std::size_t length);
    Flow DefineFunction(const std::uint8_t* data, std::size_t length, std::size_t& pc,
                        bool version2);
    Flow CallFunction();
    Flow CallMethod();
    Flow NewObject();
    Flow NewMethod();
    Flow Return();
    Flow GetMember();
    Flow SetMember();
    Flow GetProperty();
    Flow SetProperty();
    Flow DeleteOp(bool withObject);
    Flow DefineLocal(bool withValue);
    Flow InitArray();
    Flow InitObject();
    Flow Enumerate(bool objectOnStack);
    Flow TypeOf();
    Flow InstanceOf();
    Flow CastOp();
    Flow ImplementsOp();
    Flow Extends();
    Flow Trace();
    Flow With(const std::uint8_t* data, std::size_t length, std::size_t& pc);
    // Ends the with blocks (above the first `keep`) that do not hold `pc`;
    // SIZE_MAX ends them all.
    void CloseWiths(std::size_t pc, std::size_t keep);
    Flow Try(const std::uint8_t* data, std::size_t length, std::size_t& pc);
    Flow Throw();
    Flow CloneSprite();
    Flow RemoveSprite();
    Flow TargetPath();
    Flow StartDrag();
    Flow CallFrame();

    Interpreter& vm_;
    SpriteState* target_;
    SpriteState* originalTarget_;
    // Where the last RunRange stopped: past its end, or where a jump out
    // of it landed.
    std::size_t exitPc_ = 0;
    const std::uint8_t* code_;
    std::size_t size_;
    std::shared_ptr<const std::vector<std::string>> constants_;
    Value returnValue_;
    struct OpenWith {
        std::size_t begin;  // the block's first action
        std::size_t end;    // where the block ends
        std::size_t depth;  // scope entries below its object
    };
    std::vector<OpenWith> openWiths_;
};

}  // namespace marlin::swf::avm1
