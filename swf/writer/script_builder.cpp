/*
 * ScriptBuilder collects action records as entries holding a code, a payload and an optional jump
 * label, and Label notes entry positions by index. Code lays the entries out into bytes in two
 * passes and fills in jump offsets then, so a label may be placed before or after the jumps that
 * name it. Function bodies are built in separate builders, encoded, and appended as one-byte raw
 * entries, so later offsets count their bytes. ToActionList splits the finished bytes back into
 * records. The builder methods return the builder so that calls can be chained.
 */
#include "swf/writer/script_builder.h"

#include <cstring>

namespace marlin::swf::writer {

namespace {

void PutString(std::vector<std::uint8_t>& out, const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

// Low byte first, as the record lengths and counts require.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

std::size_t RecordSize(std::uint8_t code, std::size_t payload) {
    // Codes from 0x80 up carry a 2-byte length and a payload. Pushing the string "a" has a 3-byte
    // payload, so it takes 6 bytes.
    return code >= 0x80 ? 3 + payload : 1;
}

}  // namespace

ScriptBuilder& ScriptBuilder::Push(std::vector<Pushed> values) {
    // All values share one 0x96 record. Each value is prefixed by a type byte: 0 string, 6 double,
    // 5 bool and 4 register, and any other alternative gets 3 with no data.
    std::vector<std::uint8_t> p;
    for (const Pushed& v : values) {
        if (const auto* s = std::get_if<std::string>(&v)) {
            p.push_back(0);
            PutString(p, *s);
        } else if (const auto* d = std::get_if<double>(&v)) {
            // Doubles are stored high 32 bits first.
            std::uint8_t bytes[8];
            // On a little-endian host, bytes 4 to 7 hold the high half, so they are written first.
            std::memcpy(bytes, d, 8);
            p.push_back(6);
            p.insert(p.end(), bytes + 4, bytes + 8);
            p.insert(p.end(), bytes, bytes + 4);
        } else if (const auto* b = std::get_if<bool>(&v)) {
            p.push_back(5);
            p.push_back(*b ? 1 : 0);
        } else if (const auto* r = std::get_if<Register>(&v)) {
            p.push_back(4);
            p.push_back(r->index);
        } else {
            p.push_back(3);
        }
    }
    records_.push_back({0x96, std::move(p), {}});
    return *this;
}

ScriptBuilder& ScriptBuilder::Op(std::uint8_t code) {
    // An Op with a code from 0x80 up is written with a zero length.
    records_.push_back({code, {}, {}});
    return *this;
}

ScriptBuilder& ScriptBuilder::Trace(const std::string& text) {
    return Push({text}).Op(0x26);
}

ScriptBuilder& ScriptBuilder::GetVariable(const std::string& name) {
    return Push({name}).Op(0x1C);
}

ScriptBuilder& ScriptBuilder::SetVariable(const std::string& name, Pushed value) {
    return Push({name, std::move(value)}).Op(0x1D);
}

ScriptBuilder& ScriptBuilder::CallMethod(const std::string& target, const std::string& method,
                                         const std::vector<Pushed>& args) {
    // The arguments are pushed last-first, then their count, then the target object and the method
    // name. For (a, b), the pushes are b, a, 2.0, then target, then method.
    std::vector<Pushed> pushed(args.rbegin(), args.rend());
    pushed.emplace_back(static_cast<double>(args.size()));
    return Push(pushed).GetVariable(target).Push({method}).Op(op::kCallMethod);
}

ScriptBuilder& ScriptBuilder::StoreRegister(std::uint8_t index) {
    records_.push_back({0x87, {index}, {}});
    return *this;
}

ScriptBuilder& ScriptBuilder::Label(const std::string& name) {
    // The label marks the index of the next entry. A label placed at the very end resolves to the
    // end of the code, and defining a name again moves it.
    labels_[name] = records_.size();
    return *this;
}

ScriptBuilder& ScriptBuilder::Jump(const std::string& label) {
    // The two zero bytes are a placeholder. Code replaces them with the real offset.
    records_.push_back({0x99, {0, 0}, label});
    return *this;
}

ScriptBuilder& ScriptBuilder::If(const std::string& label) {
    records_.push_back({0x9D, {0, 0}, label});
    return *this;
}

ScriptBuilder& ScriptBuilder::Function(const std::string& name,
                                       const std::vector<std::string>& params,
                                       std::uint8_t registers, const ScriptBuilder& body) {
    const std::vector<std::uint8_t> code = body.Code();
    std::vector<std::uint8_t> p;
    PutString(p, name);
    // The record holds the name, the parameter count, the register count and the flags, then one
    // register and name pair per parameter, then the body size.
    PutU16(p, static_cast<std::uint16_t>(params.size()));
    p.push_back(registers);
    PutU16(p, 0x0002 | 0x0008 | 0x0020);  // no this, arguments or super
    for (std::size_t i = 0; i < params.size(); ++i) {
        // Parameters are given registers 1, 2 and so on, in order.
        p.push_back(static_cast<std::uint8_t>(i + 1));
        PutString(p, params[i]);
    }
    PutU16(p, static_cast<std::uint16_t>(code.size()));
    records_.push_back({0x8E, std::move(p), {}});
    return Append(code);  // the body follows the definition record
}

ScriptBuilder& ScriptBuilder::PlainFunction(const std::string& name, const ScriptBuilder& body) {
    const std::vector<std::uint8_t> code = body.Code();
    std::vector<std::uint8_t> p;
    PutString(p, name);
    PutU16(p, 0);  // no parameters
    // The parameter count is 0, so the body size follows straight after it.
    PutU16(p, static_cast<std::uint16_t>(code.size()));
    records_.push_back({0x9B, std::move(p), {}});
    return Append(code);  // the body follows the definition record
}

ScriptBuilder& ScriptBuilder::GetUrl(const std::string& url, const std::string& target) {
    std::vector<std::uint8_t> p;
    // The URL and the target are both written as zero-terminated strings.
    PutString(p, url);
    PutString(p, target);
    records_.push_back({0x83, std::move(p), {}});
    return *this;
}

ScriptBuilder& ScriptBuilder::Record(std::uint8_t code, std::vector<std::uint8_t> payload) {
    records_.push_back({code, std::move(payload), {}});
    return *this;
}

ScriptBuilder& ScriptBuilder::Append(const std::vector<std::uint8_t>& code) {
    // One entry per byte keeps the body's bytes in the offset count. Any jumps inside the body
    // were already resolved by its own Code, relative to themselves, so they stay valid here.
    for (std::uint8_t byte : code) {
        records_.push_back({0xFF, {byte}, {}});
    }
    return *this;
}

std::vector<std::uint8_t> ScriptBuilder::Code() const {
    // Byte offset of every record, then the bytes with jumps filled in.
    std::vector<std::size_t> offsets;
    std::size_t at = 0;
    for (const Entry& r : records_) {
        offsets.push_back(at);
        // Raw entries take exactly 1 byte each.
        at += r.code == 0xFF ? 1 : RecordSize(r.code, r.payload.size());
    }
    // The extra end offset lets a label at the very end, or a label that was never placed, resolve
    // to the end of the code.
    offsets.push_back(at);
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        const Entry& r = records_[i];
        // Any entry with code 0xFF is taken as one raw byte, the first byte of its payload.
        if (r.code == 0xFF) {  // raw body byte of a function
            out.push_back(r.payload[0]);
            continue;
        }
        out.push_back(r.code);
        if (r.code < 0x80) {
            continue;
        }
        std::vector<std::uint8_t> payload = r.payload;
        if (!r.jumpTo.empty()) {
            auto it = labels_.find(r.jumpTo);
            // Offsets count from the start of the next record. A jump at offset 10 is 5 bytes
            // long, so to reach 30 it stores 15, and to reach 0 it stores -15, written as F1 FF.
            const std::size_t target = it == labels_.end() ? offsets.back() : offsets[it->second];
            const auto offset = static_cast<std::int16_t>(static_cast<long>(target) -
                                                          static_cast<long>(offsets[i + 1]));
            payload = {static_cast<std::uint8_t>(offset & 0xFF),
                       static_cast<std::uint8_t>((offset >> 8) & 0xFF)};
        }
        // The length of the patched payload is written first, then the payload itself.
        PutU16(out, static_cast<std::uint16_t>(payload.size()));
        out.insert(out.end(), payload.begin(), payload.end());
    }
    return out;
}

ActionList ScriptBuilder::ToActionList() const {
    // ActionList takes whole records; feed it ours one by one.
    ActionList list;
    const std::vector<std::uint8_t> code = Code();
    std::size_t i = 0;
    while (i < code.size()) {
        const std::uint8_t c = code[i++];
        // A code below 0x80 is a record of one byte.
        if (c < 0x80) {
            list.Raw(c);
            continue;
        }
        // The length is little-endian. The payload bytes after it become the record's payload, and
        // the read then moves past them.
        const std::size_t length = code[i] | (code[i + 1] << 8);
        i += 2;
        list.Raw(c,
                 std::vector<std::uint8_t>(code.begin() + static_cast<std::ptrdiff_t>(i),
                                           code.begin() + static_cast<std::ptrdiff_t>(i + length)));
        i += length;
    }
    return list;
}

}  // namespace marlin::swf::writer
