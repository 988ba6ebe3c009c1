// Array: elements kept in a vector, methods of the player's Array class.
#include <algorithm>
#include <cmath>

#include "swf/avm1/builtins/builtins.h"

namespace marlin::swf::avm1 {

namespace {

// Flags are single bits that scripts OR together: for example 1 | 2 = 3 asks for a
// case-insensitive descending sort. CompareValues and SortWith each test their own bit.
constexpr int kCaseInsensitive = 1;
constexpr int kDescending = 2;
constexpr int kUniqueSort = 4;
constexpr int kReturnIndexedArray = 8;
constexpr int kNumeric = 16;

// Elements of any object: an array's own, or 0..length-1 of another.
std::vector<Value> ElementsOf(Interpreter& vm, Object* self) {
    // A null self has no elements, so every method called on nothing sees an empty list.
    if (!self) {
        return {};
    }
    if (self->kind == ObjectKind::Array) {
        return self->elements;
    }
    // For a non-array, length is read through vm.Get, so an inherited length also counts. The cast
    // truncates, so a length of 2.7 gives two elements. Any value not strictly between 0 and 1e6
    // (negative, NaN, huge) gives none.
    const double n = vm.ToNumber(vm.Get(self, "length"));
    std::vector<Value> out;
    const std::size_t count = n > 0 && n < 1e6 ? static_cast<std::size_t>(n) : 0;
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(vm.Get(self, std::to_string(i)));
    }
    return out;
}

// An array has its element vector replaced whole. Any other object gets indexes 0..size-1 and
// length written through vm.Set; Store deletes nothing itself.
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

// One numeric argument sets the length: new Array(3) gives three undefined elements, and new
// Array(2.5) gives two after ToInt32. Zero, a negative number, or a size CheckArray refuses leaves
// the array empty. Any other arguments become the elements, so new Array("3") holds the one string
// "3".
Value ArrayConstruct(Interpreter& vm, Object* self, Args& args) {
    self->kind = ObjectKind::Array;
    AddArrayLength(self);
    if (args.size() == 1 && args[0].IsNumber()) {
        // One number is the length, as a 32-bit integer; none when negative.
        const std::int32_t n = ToInt32(args[0].AsNumber());
        if (n > 0 && vm.CheckArray(static_cast<std::size_t>(n))) {
            self->elements.resize(static_cast<std::size_t>(n));
        }
        return Value(self);
    }
    self->elements = args;
    return Value(self);
}

// Array(...) without new builds a fresh array and runs the same constructor, so Array(3) and new
// Array(3) agree.
Value ArrayCall(Interpreter& vm, Object*, Args& args) {
    Object* a = vm.NewArray();
    return ArrayConstruct(vm, a, args);
}

// An element as join shows it: a String object its text, an object
// without a toString its type.
std::string ElementText(Interpreter& vm, const Value& v) {
    // A String object yields its primitive text without any toString call. A non-clip object whose
    // toString does not resolve to a function is shown by its type instead of being converted.
    Object* o = v.AsObject();
    if (o && o->kind == ObjectKind::String && o->primitive.IsString()) {
        return o->primitive.AsString();
    }
    if (o && o->kind != ObjectKind::MovieClip) {
        const Value f = vm.Get(o, "toString");
        if (!f.AsObject() || !f.AsObject()->IsFunction()) {
            return o->IsFunction() ? "[type Function]" : "[type Object]";
        }
    }
    return vm.ToString(v);
}

std::string Join(Interpreter& vm, Object* self, const std::string& separator) {
    std::string out;
    const std::vector<Value> elements = ElementsOf(vm, self);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (i > 0) {
            out += separator;
        }
        out += ElementText(vm, elements[i]);
        // Join stops appending as soon as the text grows past what CheckString allows, and returns
        // the text built so far.
        if (!vm.CheckString(out.size())) {
            break;
        }
    }
    return out;
}

Value JoinMethod(Interpreter& vm, Object* self, Args& args) {
    // Only undefined selects the default comma; any other value, null included, is converted with
    // ToString.
    const Value sep = Arg(args, 0);
    return Value(Join(vm, self, sep.IsUndefined() ? "," : vm.ToString(sep)));
}

Value ToStringMethod(Interpreter& vm, Object* self, Args&) {
    return Value(Join(vm, self, ","));
}

// The new total is checked before anything changes, so a refused push leaves the array as it was
// and returns undefined. Otherwise it returns the new length as a number.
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
    // Popping an empty list returns undefined without calling Store, so nothing is written back.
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

// The arguments keep their order at the front: with [c], unshift(a, b) gives [a, b, c].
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
    // A negative index counts from the end. With size 5, -2 gives 3 and -7 gives -2, which clamps
    // to 0. An index of 9 clamps to 5.
    if (v.IsUndefined()) {
        return fallback;
    }
    double n = ToInteger(vm.ToNumber(v));
    if (n < 0) {
        n += static_cast<double>(size);
    }
    return static_cast<std::size_t>(std::clamp(n, 0.0, static_cast<double>(size)));
}

// With four elements, slice(1, -1) takes indexes 1 and 2. A begin at or past the end gives an
// empty array. The source array is only read.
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
    // splice() with no arguments changes nothing and returns undefined.
    if (args.empty()) {
        return Value();
    }
    std::vector<Value> e = ElementsOf(vm, self);
    const std::size_t start = Clamp(vm, args[0], e.size(), 0);
    // Without a delete count, everything from start to the end is removed.
    std::size_t count = e.size() - start;
    if (args.size() > 1) {
        // A negative count becomes 0. The count is capped at 1e9 before the size_t cast and then
        // at the elements left: with five elements, splice(1, 10) removes four.
        const double n = ToInteger(vm.ToNumber(args[1]));
        count = n < 0 ? 0 : std::min(static_cast<std::size_t>(std::min(n, 1e9)), count);
    }
    std::vector<Value> removed(e.begin() + static_cast<std::ptrdiff_t>(start),
                               e.begin() + static_cast<std::ptrdiff_t>(start + count));
    e.erase(e.begin() + static_cast<std::ptrdiff_t>(start),
            e.begin() + static_cast<std::ptrdiff_t>(start + count));
    // Arguments from the third on are inserted where the removed run was.
    if (args.size() > 2) {
        e.insert(e.begin() + static_cast<std::ptrdiff_t>(start), args.begin() + 2, args.end());
    }
    // The size check comes after the edit but before Store. On failure it returns undefined and
    // the original array stays unchanged.
    if (!vm.CheckArray(e.size())) {
        return Value();
    }
    Store(vm, self, std::move(e));
    return Value(vm.NewArray(std::move(removed)));
}

// Only Array-kind arguments are flattened, and only one level: [1].concat([2, [3]], 4) gives [1,
// 2, [3], 4]. self itself is never modified.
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

// Three-way comparison of two values under the sort flags: numbers by
// value when NUMERIC is asked for and both are numbers, else as strings.
int CompareValues(Interpreter& vm, const Value& a, const Value& b, int flags) {
    // NUMERIC applies only when both values are numbers. Mixed pairs compare as strings byte by
    // byte, so "10" sorts before 9. DESCENDING negates whichever result was reached.
    int c = 0;
    if ((flags & kNumeric) && a.IsNumber() && b.IsNumber()) {
        const double x = a.AsNumber();
        const double y = b.AsNumber();
        c = x < y ? -1 : (x > y ? 1 : 0);
    } else {
        std::string x = vm.ToString(a);
        std::string y = vm.ToString(b);
        if (flags & kCaseInsensitive) {
            x = Lower(std::move(x));
            y = Lower(std::move(y));
        }
        c = x < y ? -1 : (x > y ? 1 : 0);
    }
    return (flags & kDescending) ? -c : c;
}

// How two elements of a sort compare: a script function, fields of
// objects (sortOn), or the values themselves.
struct SortOrder {
    Object* function = nullptr;
    std::vector<std::pair<std::string, int>> fields;  // sortOn: name, flags
    bool byFields = false;
    int flags = 0;

    // A script comparator is called with a null this, and only the sign of its result is kept. A
    // NaN result counts as equal.
    int Compare(Interpreter& vm, const Value& a, const Value& b) const {
        if (function) {
            Args args{a, b};
            const double r = vm.ToNumber(vm.Call(Value(function), nullptr, args));
            return r < 0 ? -1 : (r > 0 ? 1 : 0);
        }
        Object* x = a.AsObject();
        Object* y = b.AsObject();
        // Field comparison needs both elements to be objects. Otherwise the values are compared
        // under flags, which SortOn sets to the first field's flags.
        if (!byFields || !x || !y) {
            return CompareValues(vm, a, b, flags);
        }
        for (const auto& [name, fieldFlags] : fields) {
            // Only own properties count, and a missing field compares as undefined. The first
            // field that differs decides; later fields only break ties.
            const Property* p = x->FindOwn(name);
            const Property* q = y->FindOwn(name);
            const int c =
                CompareValues(vm, p ? p->value : Value(), q ? q->value : Value(), fieldFlags);
            if (c != 0) {
                return c;
            }
        }
        return 0;
    }
};

// The player's quicksort: the first element is the pivot; from the left
// find one not below it, from the right one below it, swap, until they
// cross; the pivot goes between the parts. Scripts see every comparison,
// so the order of comparisons is the player's too.
void QuickSort(Interpreter& vm, std::vector<std::size_t>& order, std::size_t lo, std::size_t n,
               const std::vector<Value>& e, const SortOrder& sortOrder) {
    // The left part recurses and the right part is handled by looping, so recursion follows only
    // the left part. An abort or a pending script throw stops the sort early.
    while (n >= 2 && !vm.Aborted() && !vm.Throwing()) {
        auto cmp = [&](std::size_t i, std::size_t j) {
            return sortOrder.Compare(vm, e[order[lo + i]], e[order[lo + j]]);
        };
        // Two elements take exactly one comparison.
        if (n == 2) {
            if (cmp(0, 1) > 0) {
                std::swap(order[lo], order[lo + 1]);
            }
            return;
        }
        // Trace [3, 1, 2]: left stops at 2 because left reaches right, and right stays at 2
        // because 3 > 2. The pivot then swaps with index 2, giving [2, 1, 3]. The two-element left
        // part becomes [1, 2].
        std::size_t left = 1;
        std::size_t right = n - 1;
        for (;;) {
            while (left < right && cmp(0, left) > 0) {
                ++left;
            }
            while (right > 0 && cmp(0, right) <= 0) {
                --right;
            }
            if (left >= right || vm.Aborted()) {
                break;
            }
            std::swap(order[lo + left], order[lo + right]);
        }
        // After the swap the pivot sits at right, with right elements before it and n - right - 1
        // after it.
        std::swap(order[lo], order[lo + right]);
        QuickSort(vm, order, lo, right, e, sortOrder);
        lo += right + 1;
        n -= right + 1;
    }
}

// Sorting works on a list of indexes into the snapshot e, so comparisons always see the elements
// as they were when the sort began.
Value SortWith(Interpreter& vm, Object* self, SortOrder sortOrder, bool sortOn) {
    const std::vector<Value> e = ElementsOf(vm, self);
    const int flags = sortOrder.flags;
    // sort() sorts up and reverses for DESCENDING; sortOn compares down.
    if (!sortOn) {
        // sort() compares in ascending order and reverses later using the saved flags, while
        // sortOn keeps DESCENDING inside CompareValues.
        sortOrder.flags &= ~kDescending;
    }
    std::vector<std::size_t> order(e.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    QuickSort(vm, order, 0, order.size(), e, sortOrder);
    // When a script aborted or threw, the array is left unchanged and undefined is returned.
    if (vm.Aborted() || vm.Throwing()) {
        return Value();
    }
    if (!sortOn && (flags & kDescending)) {
        std::reverse(order.begin(), order.end());
    }
    if (flags & kUniqueSort) {
        // Neighbours that compare equal (by value, or by the fields for
        // sortOn) make the sort fail.
        SortOrder check = sortOrder;
        // For sort, the uniqueness check ignores the script comparator and compares the values
        // themselves under the flags. Any equal neighbours return 0 and leave the array unchanged.
        if (!sortOn) {
            check.function = nullptr;
        }
        for (std::size_t i = 1; i < order.size(); ++i) {
            if (check.Compare(vm, e[order[i - 1]], e[order[i]]) == 0) {
                return Value(0.0);
            }
        }
    }
    // Returns the original positions in sorted order and leaves the array untouched: ["b", "a"]
    // gives [1, 0].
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

// sort(), sort(flags), sort(compare), sort(compare, flags).
Value Sort(Interpreter& vm, Object* self, Args& args) {
    // A first argument that is an object becomes the comparator. A numeric first argument gives
    // the flags, unless a numeric second argument is present, which wins. Any other first
    // argument, undefined included when passed explicitly, returns undefined without sorting.
    SortOrder order;
    const Value first = Arg(args, 0);
    const Value second = Arg(args, 1);
    if (Object* f = first.AsObject()) {
        order.function = f;
        order.flags = second.IsNumber() ? ToInt32(second.AsNumber()) : 0;
    } else if (first.IsNumber()) {
        order.flags = ToInt32(second.IsNumber() ? second.AsNumber() : first.AsNumber());
    } else if (!args.empty()) {
        return Value();
    }
    return SortWith(vm, self, std::move(order), false);
}

// sortOn(name, flags) or sortOn([names], [flags for each] or flags).
Value SortOn(Interpreter& vm, Object* self, Args& args) {
    // sortOn() with no arguments returns undefined.
    if (args.empty()) {
        return Value();
    }
    SortOrder order;
    order.byFields = true;
    Object* names = args[0].AsObject();
    const Value options = Arg(args, 1);
    // A non-array object as the name sorts the elements by value with flags 0.
    if (names && names->kind != ObjectKind::Array) {
        order.byFields = false;
        return SortWith(vm, self, std::move(order), true);
    }
    if (!names) {
        order.fields.emplace_back(vm.ToString(args[0]),
                                  options.IsNumber() ? ToInt32(options.AsNumber()) : 0);
    } else {
        // An empty list of names returns self unsorted.
        if (names->elements.empty()) {
            return Value(self);
        }
        Object* flagList = options.AsObject();
        // Per-field flags apply only when the options array has one entry per name. Otherwise a
        // numeric or other non-object option is shared by all fields, and an object option gives
        // 0.
        const bool flagEach = flagList && flagList->kind == ObjectKind::Array &&
                              flagList->elements.size() == names->elements.size();
        const int shared = options.IsObject() || options.IsUndefined() ? 0 : vm.ToInt32(options);
        for (std::size_t i = 0; i < names->elements.size(); ++i) {
            const int f = flagEach ? vm.ToInt32(flagList->elements[i]) : shared;
            order.fields.emplace_back(vm.ToString(names->elements[i]), f);
        }
    }
    // The first field's flags also drive the value fallback in Compare and the DESCENDING,
    // UNIQUESORT and RETURNINDEXEDARRAY handling in SortWith.
    order.flags = order.fields.front().second;
    return SortWith(vm, self, std::move(order), true);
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
    // The prototype inherits from objectProto and is kept in vm.arrayProto.
    vm.arrayProto = vm.NewObject(vm.objectProto);
    Object* ctor = DefineClass(vm, "Array", vm.arrayProto, ArrayCall, ArrayConstruct);
    InstallMethods(vm, vm.arrayProto, kPrototypeMethods);
    // The sort flags are plain properties; the prototype may be replaced.
    vm.Constant(ctor, "CASEINSENSITIVE", Value(kCaseInsensitive), 0);
    vm.Constant(ctor, "DESCENDING", Value(kDescending), 0);
    vm.Constant(ctor, "UNIQUESORT", Value(kUniqueSort), 0);
    vm.Constant(ctor, "RETURNINDEXEDARRAY", Value(kReturnIndexedArray), 0);
    vm.Constant(ctor, "NUMERIC", Value(kNumeric), 0);
    // prototype is made non-enumerable and non-deletable, but it is not made read-only.
    SetFlags(ctor, {"prototype"}, kDontEnum | kDontDelete);
}

}  // namespace marlin::swf::avm1
