/*
 * Walks the action records of a DoAction byte block and keeps only the timeline controls, as
 * FrameAction values. A ByteReader reads each record's code. Codes of 0x80 and above carry a
 * 16-bit length, and their payload is read through a sub-reader, which the GotoFrame and GotoLabel
 * cases read from. Unrecognised codes are skipped, while a zero code or a length running past the
 * data stops the walk.
 */
#include "swf/frame_actions.h"

#include "swf/byte_reader.h"

namespace marlin::swf {

namespace {

constexpr std::uint8_t kActionNextFrame = 0x04;
constexpr std::uint8_t kActionPreviousFrame = 0x05;
constexpr std::uint8_t kActionPlay = 0x06;
constexpr std::uint8_t kActionStop = 0x07;
constexpr std::uint8_t kActionGotoFrame = 0x81;
constexpr std::uint8_t kActionGotoLabel = 0x8C;

}  // namespace

std::vector<FrameAction> DecodeFrameActions(const std::vector<std::uint8_t>& bytes) {
    std::vector<FrameAction> actions;
    ByteReader in(bytes.data(), bytes.size());
    while (!in.AtEnd()) {
        const std::uint8_t code = in.U8();
        // A zero code is the end record, so no byte after it is read.
        if (code == 0) {
            break;
        }
        ByteReader payload(nullptr, 0);
        // Only codes with the high bit set have a length field; lower codes are a single byte and
        // keep the empty payload reader.
        if (code >= 0x80) {
            const std::uint16_t length = in.U16();
            payload = in.Sub(length);
            // A length past the end of the bytes ends the whole list rather than skipping that one
            // record.
            if (in.Overrun()) {
                break;
            }
        }
        FrameAction a;
        switch (code) {
            case kActionPlay:
                a.kind = FrameAction::Kind::Play;
                break;
            case kActionStop:
                a.kind = FrameAction::Kind::Stop;
                break;
            case kActionNextFrame:
                a.kind = FrameAction::Kind::NextFrame;
                break;
            case kActionPreviousFrame:
                a.kind = FrameAction::Kind::PreviousFrame;
                break;
            case kActionGotoFrame:
                a.kind = FrameAction::Kind::GotoFrame;
                a.frame = payload.U16();
                break;
            case kActionGotoLabel:
                a.kind = FrameAction::Kind::GotoLabel;
                a.label = payload.String();
                break;
            // An unknown code produces no entry, and the loop moves on to the next code.
            default:
                continue;
        }
        // A GotoFrame or GotoLabel payload too short for its field leaves the sub-reader overrun;
        // that action is dropped and decoding goes on.
        if (!payload.Overrun()) {
            actions.push_back(std::move(a));
        }
    }
    return actions;
}

}  // namespace marlin::swf
