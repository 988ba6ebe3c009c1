// Array: elements kept in a vector, methods of the player's Array class.
#include <algorithm>
#include <cmath>

#include "swf/avm1/builtins/builtins.h"

namespace marlin::swf::avm1 {

namespace {

constexpr int kCaseInsensitive = 1;
constexpr int kDescending = 2;
constexpr int kUniqueSort = 4;
constexpr int kReturnIndexedArray = 8;
constexpr int kNumeric = 16;

// Elements of any object: an array's own, or 0..length-1 of another.
std::vector<Value> ElementsOf(Interpreter& vm, Object* self) {
    if (!self) {
        return {};
    }
    if (self->kind == ObjectKind::Array) {
        return self->elements;
    }
    const double n = vm.ToNumber(vm.Get(self, "length"));
    std::vector<Value> out;
    const std::size_t count = n > 0 && n < 1e6 ? static_cast<std::size_t>(n) : 0;
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(vm.Get(self, std::to_string(i)));
    }
    return out;
}

void Store(Interpreter& vm, Object* self, std::vector<Value> elements) {
    if (!self) {
        return;
    }
    if (self->kind == ObjectKind::Array) {
        self->elements = std::move(elements);
        return;
    }
    for (std::size_t i = 0; i < elements.size(); ++i) {
        vm.Set(self, std::to_string(i), elements[i]);
    }
    vm.Set(self, "length", Value(static_cast<double>(elements.size())));
}

Value ArrayConstruct(Interpreter& vm, Object* self, Args& args) {
    self->kind = ObjectKind::Array;
    if (args.size() == 1 && args[0].IsNumber()) {
        const double n = args[0].AsNumber();
        if (n >= 0 && n < 1e12 && n == std::floor(n) &&
            vm.CheckArray(static_cast<std::size_t>(n))) {
            self->elements.resize(static_cast<std::size_t>(n));
        }
        return Value(self);
    }
    self->elements = args;
    return Value(self);
}

Value ArrayCall(Interpreter& vm, Object*, Args& args) {
    Object* a = vm.NewArray();
    return ArrayConstruct(vm, a, args);
}

std::string Join(Interpreter& vm, Object* self, const std::string& separator) {
    std::string out;
    const std::vector<Value> elements = ElementsOf(vm, self);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (i > 0) {
            out += separator;
        }
        out += vm.ToString(elements[i]);
        if (!vm.CheckString(out.size())) {
            break;
        }
    }
    return out;
}

Value JoinMethod(Interpreter& vm, Object* self, Args& args) {
    const Value sep = Arg(args, 0);
    return Value(Join(vm, self, sep.IsUndefined() ? "," : vm.ToString(sep)));
}

Value ToStringMethod(Interpreter& vm, Object* self, Args&) {
    return Value(Join(vm, self, ","));
}

Value Push(Interpreter& vm, Object* self, Args& args) {
    std::vector<Value> e = ElementsOf(vm, self);
    if (!vm.CheckArray(e.size() + args.size())) {
        return Value();
    }
    e.insert(e.end(), args.begin(), args.end());
    const double n = static_cast<double>(e.size());
    Store(vm, self, std::move(e));
    return Value(n);
}

Value Pop(Interpreter& vm, Object* self, Args&) {
    std::vector<Value> e = ElementsOf(vm, self);
    if (e.empty()) {
        return Value();
    }
    Value last = e.back();
    e.pop_back();
    Store(vm, self, std::move(e));
    return last;
}

Value Shift(Interpreter& vm, Object* self, Args&) {
    std::vector<Value> e = ElementsOf(vm, self);
    if (e.empty()) {
        return Value();
    }
    Value first = e.front();
    e.erase(e.begin());
    Store(vm, self, std::move(e));
    return first;
}

Value Unshift(Interpreter& vm, Object* self, Args& args) {
    std::vector<Value> e = ElementsOf(vm, self);
    if (!vm.CheckArray(e.size() + args.size())) {
        return Value();
    }
    e.insert(e.begin(), args.begin(), args.end());
    const double n = static_cast<double>(e.size());
    Store(vm, self, std::move(e));
    return Value(n);
}

// Index from a possibly negative argument, clamped to [0, size].
std::size_t Clamp(Interpreter& vm, const Value& v, std::size_t size, std::size_t fallback) {
    if (v.IsUndefined()) {
        return fallback;
    }
    double n = ToInteger(vm.ToNumber(v));
    if (n < 0) {
        n += static_cast<double>(size);
    }
    return static_cast<std::size_t>(std::clamp(n, 0.0, static_cast<double>(size)));
}

Value Slice(Interpreter& vm, Object* self, Args& args) {
    const std::vector<Value> e = ElementsOf(vm, self);
    const std::size_t begin = Clamp(vm, Arg(args, 0), e.size(), 0);
    const std::size_t end = Clamp(vm, Arg(args, 1), e.size(), e.size());
    std::vector<Value> out;
    if (begin < end) {
        out.assign(e.begin() + static_cast<std::ptrdiff_t>(begin),
                   e.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return Value(vm.NewArray(std::move(out)));
}

Value Splice(Interpreter& vm, Object* self, Args& args) {
    if (args.empty()) {
        return Value();
    }
    std::vector<Value> e = ElementsOf(vm, self);
    const std::size_t start = Clamp(vm, args[0], e.size(), 0);
    std::size_t count = e.size() - start;
    if (args.size() > 1) {
        const double n = ToInteger(vm.ToNumber(args[1]));
        count = n < 0 ? 0 : std::min(static_cast<std::size_t>(std::min(n, 1e9)), count);
    }
    std::vector<Value> removed(e.begin() + static_cast<std::ptrdiff_t>(start),
                               e.begin() + static_cast<std::ptrdiff_t>(start + count));
    e.erase(e.begin() + static_cast<std::ptrdiff_t>(start),
            e.begin() + static_cast<std::ptrdiff_t>(start + count));
    if (args.size() > 2) {
        e.insert(e.begin() + static_cast<std::ptrdiff_t>(start), args.begin() + 2, args.end());
    }
    if (!vm.CheckArray(e.size())) {
        return Value();
    }
    Store(vm, self, std::move(e));
    return Value(vm.NewArray(std::move(removed)));
}

Value Concat(Interpreter& vm, Object* self, Args& args) {
    std::vector<Value> e = ElementsOf(vm, self);
    for (const Value& a : args) {
        Object* o = a.AsObject();
        if (o && o->kind == ObjectKind::Array) {
            e.insert(e.end(), o->elements.begin(), o->elements.end());
        } else {
            e.push_back(a);
        }
        if (!vm.CheckArray(e.size())) {
            return Value();
        }
    }
    return Value(vm.NewArray(std::move(e)));
}

Value Reverse(Interpreter& vm, Object* self, Args&) {
    std::vector<Value> e = ElementsOf(vm, self);
    std::reverse(e.begin(), e.end());
    Store(vm, self, std::move(e));
    return Value(self);
}

std::string Lower(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// Three-way comparison under the sort flags.
int CompareValues(Interpreter& vm, const Value& a, const Value& b, int flags) {
    if (flags & kNumeric) {
        if (a.IsNumber() && b.IsNumber()) {
            const double x = a.AsNumber();
            const double y = b.AsNumber();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
    }
    std::string x = vm.ToString(a);
    std::string y = vm.ToString(b);
    if (flags & kCaseInsensitive) {
        x = Lower(std::move(x));
        y = Lower(std::move(y));
    }
    return x < y ? -1 : (x > y ? 1 : 0);
}

Value SortWith(Interpreter& vm, Object* self, const std::vector<Value>& keys, Object* compare,
               int flags) {
    std::vector<Value> e = ElementsOf(vm, self);
    std::vector<std::size_t> order(e.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    bool equalFound = false;
    auto cmp = [&](std::size_t i, std::size_t j) {
        int c = 0;
        if (compare) {
            Args args{keys[i], keys[j]};
            const double r = vm.ToNumber(vm.Call(Value(compare), nullptr, args));
            c = r < 0 ? -1 : (r > 0 ? 1 : 0);
        } else {
            c = CompareValues(vm, keys[i], keys[j], flags);
        }
        if (c == 0) {
            equalFound = true;
        }
        return (flags & kDescending) ? c > 0 : c < 0;
    };
    std::stable_sort(order.begin(), order.end(), cmp);
    if ((flags & kUniqueSort) && equalFound) {
        return Value(0.0);
    }
    if (flags & kReturnIndexedArray) {
        std::vector<Value> indices;
        for (std::size_t i : order) {
            indices.emplace_back(static_cast<double>(i));
        }
        return Value(vm.NewArray(std::move(indices)));
    }
    std::vector<Value> sorted;
    for (std::size_t i : order) {
        sorted.push_back(e[i]);
    }
    Store(vm, self, std::move(sorted));
    return Value(self);
}

Value Sort(Interpreter& vm, Object* self, Args& args) {
    Object* compare = nullptr;
    int flags = 0;
    std::size_t next = 0;
    if (Object* f = Arg(args, 0).AsObject(); f && f->IsFunction()) {
        compare = f;
        next = 1;
    }
    if (next < args.size()) {
        flags = vm.ToInt32(args[next]);
    }
    return SortWith(vm, self, ElementsOf(vm, self), compare, flags);
}

Value SortOn(Interpreter& vm, Object* self, Args& args) {
    const std::string field = vm.ToString(Arg(args, 0));
    const int flags = args.size() > 1 ? vm.ToInt32(args[1]) : 0;
    std::vector<Value> keys;
    for (const Value& v : ElementsOf(vm, self)) {
        keys.push_back(vm.GetMember(v, field));
    }
    return SortWith(vm, self, keys, nullptr, flags);
}

constexpr MethodEntry kPrototypeMethods[] = {
    {"push", Push},       {"pop", Pop},
    {"shift", Shift},     {"unshift", Unshift},
    {"slice", Slice},     {"splice", Splice},
    {"concat", Concat},   {"reverse", Reverse},
    {"join", JoinMethod}, {"toString", ToStringMethod},
    {"sort", Sort},       {"sortOn", SortOn},
};

}  // namespace

void InstallArrayClass(Interpreter& vm) {
    vm.arrayProto = vm.NewObject(vm.objectProto);
    Object* ctor = DefineClass(vm, "Array", vm.arrayProto, ArrayCall, ArrayConstruct);
    InstallMethods(vm, vm.arrayProto, kPrototypeMethods);
    vm.Constant(ctor, "CASEINSENSITIVE", Value(kCaseInsensitive));
    vm.Constant(ctor, "DESCENDING", Value(kDescending));
    vm.Constant(ctor, "UNIQUESORT", Value(kUniqueSort));
    vm.Constant(ctor, "RETURNINDEXEDARRAY", Value(kReturnIndexedArray));
    vm.Constant(ctor, "NUMERIC", Value(kNumeric));
}

}  // namespace marlin::swf::avm1
