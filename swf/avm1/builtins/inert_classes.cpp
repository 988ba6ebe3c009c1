// Classes for things an offline renderer has none of: cameras, microphones,
// local connections, printing, file dialogs, sockets, remote shared-object
// usage, accessibility and the page around the player. They exist with the
// members movies look for; their calls do nothing and answer as the player
// does when the device or service is absent.
#include "swf/avm1/builtins/class_kit.h"
#include "swf/avm1/builtins/flash_helpers.h"

namespace marlin::swf::avm1 {

namespace {

// Answers false, the reply that connect, browse, start and similar calls give here.
Value False(Interpreter&, Object*, Args&) {
    return Value(false);
}

// ContextMenu(callback): the callback, no custom items and every built-in
// item shown.
Object* NewBuiltInItems(Interpreter& vm, bool shown) {
    // A plain object with a hidden constructor member pointing at Object, plus the eight item
    // switches.
    Object* items = vm.NewObject();
    items->SetOwn("constructor", vm.Get(vm.global, "Object"), kHidden);
    // This name list is repeated in ContextMenuHideBuiltIns, and the two must match.
    for (const char* name :
         {"forward_back", "loop", "play", "print", "quality", "rewind", "save", "zoom"}) {
        vm.Set(items, name, Value(shown));
    }
    return items;
}

Object* ScriptArray(Interpreter& vm) {
    Args none;
    // Built through the current global Array, so a movie's replacement of Array is used.
    return vm.Construct(vm.Get(vm.global, "Array"), none).AsObject();
}

// Called without an object, it does nothing.
Value ContextMenuInit(Interpreter& vm, Object* self, Args& args) {
    if (!self) {
        return Value();
    }
    vm.Set(self, "onSelect", Arg(args, 0));
    // Each menu gets its own custom item array and its own switches object.
    vm.Set(self, "customItems", Value(ScriptArray(vm)));
    vm.Set(self, "builtInItems", Value(NewBuiltInItems(vm, true)));
    return Value();
}

Value ContextMenuCopy(Interpreter& vm, Object* self, Args&) {
    if (!self) {
        return Value();
    }
    Args none;
    // The copy is built through the current global ContextMenu with no callback, and the callback
    // is copied afterwards.
    Object* copy = vm.Construct(vm.Get(vm.global, "ContextMenu"), none).AsObject();
    if (!copy) {
        return Value();
    }
    vm.Set(copy, "onSelect", vm.Get(self, "onSelect"));
    // The built-in item switches are shared; custom items are copied one by one.
    vm.Set(copy, "builtInItems", vm.Get(self, "builtInItems"));
    Object* items = vm.Get(self, "customItems").AsObject();
    Object* copied = vm.Get(copy, "customItems").AsObject();
    // Each item's own copy method is called, and the result is pushed whatever it is. If
    // customItems is not an array, the copy keeps its empty list.
    if (items && copied && items->kind == ObjectKind::Array) {
        for (const Value& item : items->elements) {
            Args a;
            Value c = vm.CallMethod(item, "copy", a);
            copied->elements.push_back(c);
        }
    }
    return Value(copy);
}

Value ContextMenuHideBuiltIns(Interpreter& vm, Object* self, Args&) {
    // Writes false to the switches of the current builtInItems. Copies share that object, so
    // hiding on one menu also hides on its copies.
    Object* items = self ? vm.Get(self, "builtInItems").AsObject() : nullptr;
    if (!items) {
        return Value();
    }
    for (const char* name :
         {"forward_back", "loop", "play", "print", "quality", "rewind", "save", "zoom"}) {
        vm.Set(items, name, Value(false));
    }
    return Value();
}

// ContextMenuItem(caption, callback, separatorBefore, enabled, visible).
Value ContextMenuItemInit(Interpreter& vm, Object* self, Args& args) {
    if (!self) {
        return Value();
    }
    // Only undefined is replaced; null and 0 are kept as given.
    auto orDefault = [&](std::size_t i, bool fallback) {
        const Value v = Arg(args, i);
        return v.IsUndefined() ? Value(fallback) : v;
    };
    vm.Set(self, "caption", Arg(args, 0));
    vm.Set(self, "onSelect", Arg(args, 1));
    vm.Set(self, "separatorBefore", orDefault(2, false));
    vm.Set(self, "enabled", orDefault(3, true));
    vm.Set(self, "visible", orDefault(4, true));
    return Value();
}

Value ContextMenuItemCopy(Interpreter& vm, Object* self, Args&) {
    if (!self) {
        return Value();
    }
    // The copy is rebuilt through the current global ContextMenuItem with the five members in
    // constructor order, so undefined members take the defaults again.
    Args a{vm.Get(self, "caption"), vm.Get(self, "onSelect"), vm.Get(self, "separatorBefore"),
           vm.Get(self, "enabled"), vm.Get(self, "visible")};
    return vm.Construct(vm.Get(vm.global, "ContextMenuItem"), a);
}

// The page properties go on the class's prototype of the moment when the
// first print job is made, not before.
Value PrintJobInit(Interpreter& vm, Object* self, Args&) {
    Object* proto = self ? self->proto : nullptr;
    // Once the prototype has orientation, later jobs add nothing. A prototype a movie puts in its
    // place gets the properties on its first job.
    if (!proto || proto->FindOwn("orientation")) {
        return Value();
    }
    for (const char* name :
         {"orientation", "pageHeight", "pageWidth", "paperHeight", "paperWidth"}) {
        // Each page property has no getter or setter, and flags 0.
        AddNativeProperty(vm, proto, name, nullptr, nullptr, 0);
    }
    return Value();
}

void AddFileProperties(Interpreter& vm, Object* self) {
    for (const char* name :
         {"creationDate", "creator", "modificationDate", "name", "size", "type"}) {
        AddNativeProperty(vm, self, name, nullptr, nullptr, 0);
    }
    // postData holds the string "undefined", not the undefined value.
    vm.Set(self, "postData", Value("undefined"));
}

Object* PlainListeners(Interpreter& vm) {
    // A fresh array with its own hidden constructor member pointing at Array.
    Object* list = vm.NewArray();
    list->SetOwn("constructor", vm.Get(vm.global, "Array"), kHidden);
    return list;
}

// The file properties go on the instance itself, along with a fresh listener list for each
// instance.
Value FileReferenceInit(Interpreter& vm, Object* self, Args&) {
    if (self) {
        AddFileProperties(vm, self);
        vm.Set(self, "_listeners", Value(PlainListeners(vm)));
    }
    return Value();
}

// ASnative(2204, 200)(object): the file properties alone, on the object it
// is given or else on `this`; the listeners come from the class's own
// constructor.
Value FileReferenceNative(Interpreter& vm, Object* self, Args& args) {
    // A non-object argument falls back to this; with neither, nothing happens.
    Object* target = Arg(args, 0).AsObject();
    if (!target) {
        target = self;
    }
    if (target) {
        AddFileProperties(vm, target);
    }
    return Value();
}

Value FileReferenceListInit(Interpreter& vm, Object* self, Args&) {
    if (self) {
        vm.Set(self, "_listeners", Value(PlainListeners(vm)));
        vm.Set(self, "fileList", Value(ScriptArray(vm)));
    }
    return Value();
}

void InstallContextMenus(Interpreter& vm) {
    Object* menu = MakeClass(vm, vm.global, "ContextMenu", ContextMenuInit);
    Object* proto = vm.Get(menu, "prototype").AsObject();
    AddMethods(vm, proto,
               {{"copy", ContextMenuCopy}, {"hideBuiltInItems", ContextMenuHideBuiltIns}}, kHidden,
               true);
    // __proto__ and constructor are marked kVersion7 along with the two methods.
    SetVersion(proto, {"__proto__", "copy", "hideBuiltInItems", "constructor"}, kVersion7);

    Object* item = MakeClass(vm, vm.global, "ContextMenuItem", ContextMenuItemInit);
    proto = vm.Get(item, "prototype").AsObject();
    AddMethods(vm, proto, {{"copy", ContextMenuItemCopy}}, kHidden, true);
    SetVersion(proto, {"__proto__", "copy", "constructor"}, kVersion7);
}

void InstallFileReferences(Interpreter& vm) {
    // The flash package stays hidden from movies before version 8.
    Object* net = FlashPackage(vm, "net");
    Object* file = MakeClass(vm, net, "FileReference", FileReferenceInit, nullptr, 0);
    vm.RegisterNative(2204, 200, FileReferenceNative);
    Object* proto = vm.Get(file, "prototype").AsObject();
    // The prototype is made a broadcaster, while each instance gets its own _listeners from its
    // init.
    MakeBroadcaster(vm, proto);
    AddMethods(vm, proto,
               {{"browse", False}, {"cancel", NoOp}, {"download", False}, {"upload", False}},
               kHidden, false, kVersion8);

    Object* list = MakeClass(vm, net, "FileReferenceList", FileReferenceListInit, nullptr, 0);
    proto = vm.Get(list, "prototype").AsObject();
    MakeBroadcaster(vm, proto);
    AddMethods(vm, proto, {{"browse", False}}, kHidden, false, kVersion8);
    // Both classes are marked kVersion6 on the net package.
    SetVersion(net, {"FileReference", "FileReferenceList"}, kVersion6);
}

Value GetDevice(Interpreter&, Object*, Args&) {
    // Camera.get and Microphone.get answer null: no device is present.
    return Value(Null{});
}

}  // namespace

void InstallInertClasses(Interpreter& vm) {
    Object* camera = MakeClass(vm, vm.global, "Camera", NoOp);
    // get goes on the class object itself, not on its prototype.
    AddMethods(vm, camera, {{"get", GetDevice}}, 0, true);
    AddMethods(vm, vm.Get(camera, "prototype").AsObject(),
               {{"setCursor", NoOp},
                {"setKeyFrameInterval", NoOp},
                {"setLoopback", NoOp},
                {"setMode", NoOp},
                {"setMotionLevel", NoOp},
                {"setQuality", NoOp}},
               kHidden, false, kVersion6);

    Object* mic = MakeClass(vm, vm.global, "Microphone", NoOp);
    AddMethods(vm, mic, {{"get", GetDevice}}, 0, true);
    AddMethods(vm, vm.Get(mic, "prototype").AsObject(),
               {{"setGain", NoOp},
                {"setRate", NoOp},
                {"setSilenceLevel", NoOp},
                {"setUseEchoSuppression", NoOp}},
               kHidden, false, kVersion6);

    Object* lc = MakeClass(vm, vm.global, "LocalConnection", NoOp);
    AddMethods(vm, vm.Get(lc, "prototype").AsObject(),
               {{"close", NoOp}, {"connect", False}, {"domain", NoOp}, {"send", False}});

    Object* print = MakeClass(vm, vm.global, "PrintJob", PrintJobInit);
    Object* printProto = vm.Get(print, "prototype").AsObject();
    AddMethods(vm, printProto, {{"addPage", False}, {"send", NoOp}, {"start", False}}, kHidden,
               false, kVersion7);
    SetVersion(printProto, {"__proto__", "constructor"}, kVersion7);

    Object* access = vm.NewObject();
    // Accessibility is a plain object, not a class; its constructor and __proto__ members get
    // kHiddenConst.
    access->SetOwn("constructor", vm.Get(vm.global, "Object"), kHiddenConst);
    if (Property* p = access->FindOwn("__proto__")) {
        p->flags = kHiddenConst;
    }
    AddMethods(vm, access, {{"isActive", False}, {"sendEvent", NoOp}, {"updateProperties", NoOp}},
               kDontDelete | kReadOnly);
    vm.global->SetOwn("Accessibility", Value(access), kDontEnum);

    Object* socket = MakeClass(vm, vm.global, "XMLSocket", NoOp);
    Object* socketProto = vm.Get(socket, "prototype").AsObject();
    AddMethods(vm, socketProto, {{"close", NoOp}, {"connect", False}, {"send", NoOp}});
    // onData goes on as a separate hidden method, apart from close, connect and send.
    AddMethods(vm, socketProto, {{"onData", NoOp}}, kHidden, true);

    Object* lso = MakeClass(vm, vm.global, "RemoteLSOUsage", NoOp);
    AddMethods(vm, lso, {{"getURLPageSupport", NoOp}}, kDontEnum, true);

    Object* video = MakeClass(vm, vm.global, "Video", NoOp);
    AddMethods(vm, vm.Get(video, "prototype").AsObject(), {{"attachVideo", NoOp}, {"clear", NoOp}});
    // The Video global is marked kVersion6.
    vm.global->FindOwn("Video")->versionFlags = kVersion6;

    // Context menus and file references are installed last, after the other classes.
    InstallContextMenus(vm);
    InstallFileReferences(vm);
}

}  // namespace marlin::swf::avm1
