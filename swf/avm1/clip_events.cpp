/*
 * Decodes the clip actions of a placed clip. After a reserved word and the all-events flags, each
 * handler is its event flags, a 32-bit little-endian length and its action bytes; for key-press
 * handlers the first of those bytes is a key code. Handlers point into the given bytes, which must
 * outlive them.
 */
#include "swf/avm1/clip_events.h"

namespace marlin::swf::avm1 {

std::vector<ClipEventHandler> DecodeClipActions(const std::vector<std::uint8_t>& bytes,
                                                int swfVersion) {
    std::vector<ClipEventHandler> out;
    const std::size_t flagBytes = swfVersion >= 6 ? 4 : 2;
    std::size_t p = 2 + flagBytes;  // reserved word, then all event flags
    auto readFlags = [&](std::uint32_t& flags) {
        if (p + flagBytes > bytes.size()) {
            return false;
        }
        flags = 0;
        for (std::size_t i = 0; i < flagBytes; ++i) {
            flags |= static_cast<std::uint32_t>(bytes[p + i]) << (8 * i);
        }
        p += flagBytes;
        return true;
    };
    while (true) {
        ClipEventHandler h;
        // Zero flags end the list, and so does too little data for the flags and the length.
        if (!readFlags(h.events) || h.events == 0 || p + 4 > bytes.size()) {
            break;
        }
        std::size_t size = bytes[p] | (bytes[p + 1] << 8) | (bytes[p + 2] << 16) |
                           (static_cast<std::size_t>(bytes[p + 3]) << 24);
        p += 4;
        // A length past the end is cut to what remains: 100 with 30 bytes left gives 30.
        if (size > bytes.size() - p) {
            size = bytes.size() - p;
        }
        std::size_t start = p;
        if ((h.events & kEventKeyPress) && size > 0) {
            h.keyCode = bytes[p];
            ++start;
            --size;
        }
        h.code = bytes.data() + start;
        h.size = size;
        out.push_back(h);
        p = start + size;
    }
    return out;
}

}  // namespace marlin::swf::avm1
