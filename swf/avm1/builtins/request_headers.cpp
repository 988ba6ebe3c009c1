// addRequestHeader(name, value) or addRequestHeader([name, value, ...]):
// string pairs go to _customHeaders through its push method, the array
// made on first use. A _customHeaders that is no object is left alone.
#include "swf/avm1/builtins/request_headers.h"

namespace marlin::swf::avm1 {

namespace {

void PushPair(Interpreter& vm, Object* headers, const Value& name, const Value& value) {
    if (!name.IsString() || !value.IsString()) {
        return;
    }
    Args pair{name, value};
    vm.CallMethod(Value(headers), "push", pair);
}

}  // namespace

Value AddRequestHeader(Interpreter& vm, Object* self, Args& args) {
    if (!self) {
        return Value();
    }
    Value current = vm.Get(self, "_customHeaders");
    // Version 5 makes no array of its own.
    if (current.IsUndefined() && vm.Version() >= 6) {
        Args none;
        current = vm.Construct(vm.Get(vm.global, "Array"), none);
        vm.Set(self, "_customHeaders", current);
        if (Property* p = self->FindOwn("_customHeaders")) {
            p->flags = kDontEnum | kDontDelete;
        }
    }
    Object* headers = current.AsObject();
    if (!headers) {
        return Value();
    }
    Object* list = Arg(args, 0).AsObject();
    if (list && list->kind == ObjectKind::Array) {
        const std::vector<Value> items = list->elements;
        for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
            PushPair(vm, headers, items[i], items[i + 1]);
        }
        return Value();
    }
    if (args.size() >= 2) {
        PushPair(vm, headers, args[0], args[1]);
    }
    return Value();
}

}  // namespace marlin::swf::avm1
