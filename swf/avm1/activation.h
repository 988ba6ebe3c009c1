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

    // Variables and paths.
    Value GetVariable(const std::string& name);
    void SetVariable(const std::string& name, const Value& v);
    bool SplitPath(const std::string& path, Value& owner, std::string& var);
    Value ResolvePath(const std::string& path);
    SpriteState* ClipFromValue(const Value& v);

    // One method per action (or per family of close variants).
    Flow FrameControl(std::uint8_t code);
    Flow GotoFrame(const std::uint8_t* data, std::size_t length);
    Flow GotoLabel(const std::uint8_t* data, std::size_t length);
    Flow GotoFrame2(const std::uint8_t* data, std::size_t length);
    Flow GetUrl(const std::uint8_t* data, std::size_t length);
    Flow GetUrl2(const std::uint8_t* data, std::size_t length);
    Flow WaitForFrame(const std::uint8_t* data, std::size_t length, std::size_t& pc,
                      bool fromStack);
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
};

}  // namespace marlin::swf::avm1
