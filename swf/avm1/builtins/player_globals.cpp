// Globals the player sets up for itself: trace and showRedrawRegions as
// functions, clearTimeout as another name of clearInterval, the inert
// enableDebugConsole, AsSetupError (a script function of the player's own),
// and the variable `o` its start-up script leaves behind.
#include <variant>

#include "swf/avm1/builtins/builtins.h"

namespace marlin::swf::avm1 {

namespace {

Value Nothing(Interpreter&, Object*, Args&) {
    return Value();
}

Value TraceFunction(Interpreter& vm, Object*, Args& args) {
    const Value v = Arg(args, 0);
    if (vm.traceSink) {
        vm.traceSink(v.IsUndefined() ? "undefined" : vm.ToString(v));
    }
    return Value();
}

// Action bytes of a function body, put together by name.
class ActionBytes {
  public:
    using Item = std::variant<const char*, int>;

    ActionBytes& Push(std::initializer_list<Item> values) {
        std::vector<std::uint8_t> body;
        for (const Item& v : values) {
            if (const char* const* s = std::get_if<const char*>(&v)) {
                body.push_back(0);  // string
                for (const char* c = *s; *c; ++c) {
                    body.push_back(static_cast<std::uint8_t>(*c));
                }
                body.push_back(0);
            } else {
                const auto n = static_cast<std::uint32_t>(std::get<int>(v));
                body.push_back(7);  // 32-bit integer
                for (int shift = 0; shift < 32; shift += 8) {
                    body.push_back(static_cast<std::uint8_t>(n >> shift));
                }
            }
        }
        bytes.push_back(0x96);
        AppendU16(body.size());
        bytes.insert(bytes.end(), body.begin(), body.end());
        return *this;
    }
    ActionBytes& Op(std::uint8_t code) {
        bytes.push_back(code);
        return *this;
    }
    std::size_t Here() const { return bytes.size(); }
    // An If or Jump whose target is filled in by Land.
    std::size_t Branch(std::uint8_t code) {
        bytes.push_back(code);
        AppendU16(2);
        AppendU16(0);
        return bytes.size();
    }
    void Land(std::size_t branch, std::size_t target) {
        const auto offset =
            static_cast<std::uint16_t>(static_cast<int>(target) - static_cast<int>(branch));
        bytes[branch - 2] = static_cast<std::uint8_t>(offset);
        bytes[branch - 1] = static_cast<std::uint8_t>(offset >> 8);
    }

    std::vector<std::uint8_t> bytes;

  private:
    void AppendU16(std::size_t n) {
        bytes.push_back(static_cast<std::uint8_t>(n));
        bytes.push_back(static_cast<std::uint8_t>(n >> 8));
    }
};

enum : std::uint8_t {
    kNot = 0x12,
    kPop = 0x17,
    kGetVariable = 0x1c,
    kSetVariable = 0x1d,
    kDefineLocal = 0x3c,
    kNewObject = 0x40,
    kLess2 = 0x48,
    kGetMember = 0x4e,
    kIncrement = 0x50,
    kCallMethod = 0x52,
    kJump = 0x99,
    kIf = 0x9d,
};

// AsSetupError(names): once meant to make the error classes named; the
// player now only makes one `new Error()` per name in the list.
const std::vector<std::uint8_t>& AsSetupErrorBody() {
    static const std::vector<std::uint8_t> body = [] {
        ActionBytes a;
        a.Push({"count", ",", 1, "names"}).Op(kGetVariable);
        a.Push({"split"}).Op(kCallMethod).Push({"length"}).Op(kGetMember).Op(kDefineLocal);
        a.Push({"i", 0}).Op(kDefineLocal);
        const std::size_t loop = a.Here();
        a.Push({"i"}).Op(kGetVariable).Push({"count"}).Op(kGetVariable).Op(kLess2).Op(kNot);
        const std::size_t exit = a.Branch(kIf);
        a.Push({0, "Error"}).Op(kNewObject).Op(kPop);
        a.Push({"i", "i"}).Op(kGetVariable).Op(kIncrement).Op(kSetVariable);
        a.Land(a.Branch(kJump), loop);
        a.Land(exit, a.Here());
        return a.bytes;
    }();
    return body;
}

Object* PlayerScriptFunction(Interpreter& vm, const std::vector<std::uint8_t>& body,
                             std::vector<std::pair<int, std::string>> params) {
    auto fn = std::make_shared<ScriptFunction>();
    fn->params = std::move(params);
    fn->code = body.data();
    fn->size = body.size();
    fn->constants = std::make_shared<const std::vector<std::string>>();
    Object* f = vm.NewFunction(nullptr);
    f->script = fn;
    Object* proto = vm.NewObject();
    proto->SetOwn("constructor", Value(f), kDontEnum | kDontDelete);
    f->SetOwn("prototype", Value(proto), kDontEnum | kDontDelete);
    return f;
}

}  // namespace

void InstallPlayerGlobals(Interpreter& vm) {
    Object* g = vm.global;
    vm.Method(g, "trace", TraceFunction);
    vm.Method(g, "showRedrawRegions", Nothing);
    if (Property* clear = g->FindOwn("clearInterval")) {
        g->SetOwn("clearTimeout", clear->value, kDontEnum | kDontDelete);
    }
    // A function with nothing of its own, not even a __proto__.
    Object* debugConsole = vm.Method(g, "enableDebugConsole", Nothing);
    for (const char* own : {"__proto__", "constructor"}) {
        debugConsole->FindOwn(own)->flags = 0;
        debugConsole->DeleteOwn(own);
    }
    g->SetOwn("AsSetupError", Value(PlayerScriptFunction(vm, AsSetupErrorBody(), {{0, "names"}})),
              kDontEnum);
    g->SetOwn("o", Value(Null{}), kDontEnum);
}

}  // namespace marlin::swf::avm1
