#pragma once
// Writes script action records for test movies and benchmarks: pushes,
// variable access, calls, jumps to labels, and function definitions, on
// top of ActionList.
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "swf/writer/swf_writer.h"

namespace marlin::swf::writer {

// Codes of the actions without payload that test movies use.
namespace op {
constexpr std::uint8_t kMultiply = 0x0C;
constexpr std::uint8_t kStop = 0x07;
constexpr std::uint8_t kNot = 0x12;
constexpr std::uint8_t kStringExtract = 0x15;
constexpr std::uint8_t kPop = 0x17;
constexpr std::uint8_t kSetVariable = 0x1D;
constexpr std::uint8_t kTrace = 0x26;
constexpr std::uint8_t kThrow = 0x2A;
constexpr std::uint8_t kCallFunction = 0x3D;
constexpr std::uint8_t kReturn = 0x3E;
constexpr std::uint8_t kInitArray = 0x42;
constexpr std::uint8_t kInitObject = 0x43;
constexpr std::uint8_t kTypeOf = 0x44;
constexpr std::uint8_t kAdd2 = 0x47;
constexpr std::uint8_t kLess2 = 0x48;
constexpr std::uint8_t kEquals2 = 0x49;
constexpr std::uint8_t kGetMember = 0x4E;
constexpr std::uint8_t kSetMember = 0x4F;
constexpr std::uint8_t kIncrement = 0x50;
constexpr std::uint8_t kCallMethod = 0x52;
}  // namespace op

class ScriptBuilder {
  public:
    struct Register {
        std::uint8_t index;
    };
    struct UndefinedValue {};
    using Pushed = std::variant<std::string, double, bool, Register, UndefinedValue>;

    ScriptBuilder& Push(std::vector<Pushed> values);
    ScriptBuilder& Op(std::uint8_t code);  // an action without payload
    ScriptBuilder& Trace(const std::string& text);
    ScriptBuilder& GetVariable(const std::string& name);
    ScriptBuilder& SetVariable(const std::string& name, Pushed value);
    ScriptBuilder& StoreRegister(std::uint8_t index);
    // target.method(args...), the result left on the stack.
    ScriptBuilder& CallMethod(const std::string& target, const std::string& method,
                              const std::vector<Pushed>& args = {});
    // Jumps and branches to a label set with Label (before or after).
    ScriptBuilder& Label(const std::string& name);
    ScriptBuilder& Jump(const std::string& label);
    ScriptBuilder& If(const std::string& label);
    // DefineFunction2 with `registers` registers; params go to registers
    // 1, 2, ...; the body is another builder.
    ScriptBuilder& Function(const std::string& name, const std::vector<std::string>& params,
                            std::uint8_t registers, const ScriptBuilder& body);
    // DefineFunction, the first form: no parameters or registers; this,
    // arguments and super are variables as usual.
    ScriptBuilder& PlainFunction(const std::string& name, const ScriptBuilder& body);
    ScriptBuilder& GetUrl(const std::string& url, const std::string& target);
    // Any record, and raw bytes that follow a record as its blocks (Try,
    // With).
    ScriptBuilder& Record(std::uint8_t code, std::vector<std::uint8_t> payload);
    ScriptBuilder& Append(const std::vector<std::uint8_t>& code);

    // The records, jumps resolved (without the end record).
    std::vector<std::uint8_t> Code() const;
    ActionList ToActionList() const;

  private:
    struct Entry {
        std::uint8_t code;
        std::vector<std::uint8_t> payload;
        std::string jumpTo;  // Jump/If: label resolved in Code()
    };
    std::vector<Entry> records_;
    std::map<std::string, std::size_t> labels_;  // label -> record index
};

}  // namespace marlin::swf::writer
