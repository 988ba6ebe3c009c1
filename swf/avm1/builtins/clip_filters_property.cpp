// MovieClip.filters: the filters a clip is drawn with, read as new filter
// objects and set from an array of them (scripts never hold the clip's own).
#include "swf/avm1/builtins/filter_classes.h"
#include "swf/avm1/builtins/flash_helpers.h"

namespace marlin::swf::avm1 {

namespace {

// Resolves the script object to the display-list entry that holds its clip. Gives null when the
// object is no clip or the host finds no place for it.
DisplayObject* PlaceOfClip(Interpreter& vm, Object* self) {
    SpriteState* clip = vm.ClipOf(Value(self));
    return clip ? vm.Host().PlaceOf(*clip) : nullptr;
}

Value GetFilters(Interpreter& vm, Object* self, Args&) {
    DisplayObject* place = PlaceOfClip(vm, self);
    if (!place) {
        return Value();
    }
    // Each stored filter is rebuilt as a fresh script object, so editing what a script reads
    // leaves the clip unchanged. A filter that FromRenderFilter cannot express comes back as a
    // non-object and is left out, rather than showing as undefined.
    std::vector<Value> out;
    if (place->filters) {
        for (const Filter& f : *place->filters) {
            const Value v = FromRenderFilter(vm, f);
            if (v.IsObject()) {
                out.push_back(v);
            }
        }
    }
    return Value(vm.NewArray(std::move(out)));
}

Value SetFilters(Interpreter& vm, Object* self, Args& args) {
    DisplayObject* place = PlaceOfClip(vm, self);
    Object* list = Arg(args, 0).AsObject();
    if (!place || !list || list->kind != ObjectKind::Array) {
        return Value();
    }
    // The whole list is built before it replaces the clip's list. Entries that ToRenderFilter
    // rejects are skipped, so [aBlurFilter, 5] gives a list of one filter.
    auto filters = std::make_shared<FilterList>();
    for (const Value& v : list->elements) {
        Filter f;
        if (ToRenderFilter(vm, v.AsObject(), f)) {
            filters->push_back(f);
        }
    }
    // An array with no usable filter, including an empty array, clears the clip's filters instead
    // of storing an empty list.
    if (filters->empty()) {
        place->filters.reset();
    } else {
        place->filters = std::move(filters);
    }
    return Value();
}

}  // namespace

void InstallClipFiltersProperty(Interpreter& vm) {
    if (!vm.movieClipProto) {
        return;
    }
    NativeAccessor(vm, vm.movieClipProto, "filters", GetFilters, SetFilters);
    Property* p = vm.movieClipProto->FindOwn("filters");
    p->flags = kDontEnum | kDontDelete;
    p->versionFlags = kVersion8;
}

}  // namespace marlin::swf::avm1
