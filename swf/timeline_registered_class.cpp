// Clips the timeline places take the class scripts registered for their
// symbol (Object.registerClass) when they are constructed.
#include "swf/avm1/clip_events.h"
#include "swf/timeline_runner.h"

namespace marlin::swf {

// A character may be exported under several names; the first whose class registry entry is an
// object wins, else an empty Value.
avm1::Value TimelineRunner::RegisteredClass(std::uint16_t characterId) {
    for (const auto& [name, id] : movie_->exports) {
        if (id != characterId) {
            continue;
        }
        const avm1::Value k = scripts_->Get(scripts_->classRegistry, name);
        if (k.AsObject()) {
            return k;
        }
    }
    return avm1::Value();
}

void TimelineRunner::ConstructPlaced(const StatePtr& clip, std::uint16_t characterId) {
    const avm1::Value k = RegisteredClass(characterId);
    avm1::Object* self = scripts_->ClipObject(*clip);
    if (k.AsObject()) {
        // The prototype is set before the construct handlers run, so they already see the class's
        // methods.
        self->SetProto(scripts_->Get(k.AsObject(), "prototype").AsObject());
    }
    RunClipEventNow(clip, avm1::kEventConstruct);
    // The constructor runs only after the handlers, and not if they removed the clip.
    if (k.AsObject() && !clip->removed) {
        avm1::Args none;
        scripts_->Call(k, self, none);
        // An exception the constructor throws is dropped here.
        if (scripts_->Throwing()) {
            scripts_->TakeThrown();
        }
    }
}

}  // namespace marlin::swf
