/*
 * Turns the game's messages into datagrams and back. Every datagram begins with the four magic
 * bytes, a protocol byte and a type byte, followed by that type's fields with multi-byte numbers
 * low byte first. Writer appends into a fixed-size Datagram and drops bytes past its capacity.
 * Reader walks a span and fails on any short read. Each encode overload writes one message type's
 * fields in the same order its reader expects them, and decode checks the size, magic, type,
 * protocol and each field's range, then rejects trailing bytes.
 */
#include "wire.h"

#include <algorithm>

namespace poyonpa::net {

namespace {

constexpr std::array<std::uint8_t, 4> kMagic{'P', 'Y', 'O', 'N'};

class Writer {
public:
    // Hello and Refuse pass the protocol byte they carry, and decode accepts any value there for
    // those two types. Every other type uses kProtocolVersion and must match it when read.
    Writer(MessageType type, std::uint8_t protocol = kProtocolVersion)
    {
        for (std::uint8_t b : kMagic)
            u8(b);
        u8(protocol);
        u8(static_cast<std::uint8_t>(type));
    }
    void u8(std::uint8_t v)
    {
        // Every message is built well inside the limit; a full buffer keeps
        // its size and the datagram is then cut, never overrun.
        if (out_.size < out_.bytes.size())
            out_.bytes[out_.size++] = v;
    }
    // Low byte first: 0x1234 is written as 0x34 then 0x12. u32 and u64 are built from halves in
    // the same order, so the lowest byte always comes first.
    void u16(std::uint16_t v)
    {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v)
    {
        u16(static_cast<std::uint16_t>(v));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    void u64(std::uint64_t v)
    {
        u32(static_cast<std::uint32_t>(v));
        u32(static_cast<std::uint32_t>(v >> 32));
    }
    // A length byte, then the characters. Text longer than kMaxVersionText arrives shortened
    // rather than refused.
    void text(const std::string &s)
    {
        const std::size_t n = std::min(s.size(), kMaxVersionText);
        u8(static_cast<std::uint8_t>(n));
        for (std::size_t k = 0; k < n; ++k)
            u8(static_cast<std::uint8_t>(s[k]));
    }
    // out_.size is the count of bytes written so far, so the datagram carries exactly those bytes.
    Datagram done() const { return out_; }

private:
    Datagram out_;
};

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool u8(std::uint8_t &v)
    {
        if (at_ >= bytes_.size())
            return false;
        v = bytes_[at_++];
        return true;
    }
    bool u16(std::uint16_t &v)
    {
        std::uint8_t a, b;
        if (!u8(a) || !u8(b))
            return false;
        // Reassembles what Writer::u16 wrote: a=0x34 and b=0x12 give 0x1234.
        v = static_cast<std::uint16_t>(a | (b << 8));
        return true;
    }
    bool u32(std::uint32_t &v)
    {
        std::uint16_t a, b;
        if (!u16(a) || !u16(b))
            return false;
        v = a | (std::uint32_t(b) << 16);
        return true;
    }
    bool u64(std::uint64_t &v)
    {
        std::uint32_t a, b;
        if (!u32(a) || !u32(b))
            return false;
        v = a | (std::uint64_t(b) << 32);
        return true;
    }
    // Printable ASCII only: it ends up in a message to the player.
    bool text(std::string &s)
    {
        std::uint8_t n;
        // The length is checked against the bytes left before any are consumed. at_ never passes
        // the size, so the subtraction cannot wrap.
        if (!u8(n) || n > kMaxVersionText || bytes_.size() - at_ < n)
            return false;
        s.clear();
        for (std::uint8_t k = 0; k < n; ++k) {
            const std::uint8_t c = bytes_[at_++];
            // One unprintable byte fails the whole string, and with it the whole decode.
            if (c < 0x20 || c > 0x7e)
                return false;
            s.push_back(static_cast<char>(c));
        }
        return true;
    }
    bool flag(bool &v)
    {
        std::uint8_t b;
        // Only 0 or 1 are accepted, so any other byte marks the datagram as malformed.
        if (!u8(b) || b > 1)
            return false;
        v = b == 1;
        return true;
    }
    bool atEnd() const { return at_ == bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

bool readHello(Reader &r, Hello &m) { return r.text(m.gameVersion) && r.u64(m.rules) && r.u32(m.joinerNonce); }

bool readRefuse(Reader &r, Refuse &m)
{
    std::uint8_t reason;
    // Only reasons 1 to 4 are accepted. The byte is checked before the cast to RefuseReason.
    if (!r.u8(reason) || reason < 1 || reason > 4)
        return false;
    m.reason = static_cast<RefuseReason>(reason);
    return r.text(m.gameVersion) && r.u64(m.rules) && r.u32(m.joinerNonce);
}

bool readPlay(Reader &r, Play &m)
{
    std::uint8_t runs;
    // echo is read even when hasEcho is false, because encode always writes it. The order checks
    // (confirmed ≤ tick, settled ≤ confirmed) run as soon as those three fields are in.
    if (!r.u32(m.session) || !r.u64(m.secret) || !r.u32(m.sentAt) || !r.flag(m.hasEcho) || !r.u32(m.echo) ||
        !r.u32(m.tick) || !r.u32(m.inputsHeld) || !r.u32(m.confirmed) || !r.u32(m.settled) || m.confirmed > m.tick ||
        m.settled > m.confirmed || !r.u32(m.firstTick) || !r.u8(runs) || runs > kMaxRuns)
        return false;
    m.runCount = runs;
    // Each run adds up to 255 ticks, and the sum is kept in 64 bits so it cannot wrap before the
    // limit check.
    std::uint64_t ticks = 0;
    for (std::size_t k = 0; k < m.runCount; ++k) {
        InputRun &run = m.runs[k];
        // A zero-length run, or an input with bits outside kInputBits, makes the whole Play
        // malformed.
        if (!r.u8(run.length) || run.length == 0 || !r.u8(run.input) || (run.input & ~kInputBits) != 0)
            return false;
        ticks += run.length;
    }
    // Ticks are counted in 32 bits; inputs past that would wrap.
    if (m.firstTick + ticks > UINT32_MAX)
        return false;
    if (!r.flag(m.hasDigest))
        return false;
    // The digest fields are present only when the flag is 1, matching what encode writes.
    if (m.hasDigest && (!r.u32(m.digestTick) || !r.u64(m.digest)))
        return false;
    return true;
}

bool readBye(Reader &r, Bye &m)
{
    std::uint8_t reason;
    if (!r.u32(m.session) || !r.u64(m.secret) || !r.u8(reason) || reason < 1 || reason > kLastByeReason ||
        !r.u32(m.tick))
        return false;
    m.reason = static_cast<ByeReason>(reason);
    return true;
}

} // namespace

Datagram encode(const Hello &m)
{
    Writer w(MessageType::Hello, m.protocol);
    w.text(m.gameVersion);
    w.u64(m.rules);
    w.u32(m.joinerNonce);
    return w.done();
}

Datagram encode(const Welcome &m)
{
    Writer w(MessageType::Welcome);
    w.u32(m.joinerNonce);
    w.u32(m.session);
    w.u64(m.secret);
    return w.done();
}

Datagram encode(const Refuse &m)
{
    Writer w(MessageType::Refuse, m.protocol);
    w.u8(static_cast<std::uint8_t>(m.reason));
    w.text(m.gameVersion);
    w.u64(m.rules);
    w.u32(m.joinerNonce);
    return w.done();
}

Datagram encode(const Play &m)
{
    Writer w(MessageType::Play);
    w.u32(m.session);
    w.u64(m.secret);
    w.u32(m.sentAt);
    w.u8(m.hasEcho ? 1 : 0);
    w.u32(m.echo);
    w.u32(m.tick);
    w.u32(m.inputsHeld);
    w.u32(m.confirmed);
    w.u32(m.settled);
    w.u32(m.firstTick);
    // The count byte holds the clamped number, so it always matches the runs that follow. readPlay
    // refuses any count above kMaxRuns.
    const std::size_t runs = std::min(m.runCount, kMaxRuns);
    w.u8(static_cast<std::uint8_t>(runs));
    for (std::size_t k = 0; k < runs; ++k) {
        w.u8(m.runs[k].length);
        w.u8(m.runs[k].input);
    }
    w.u8(m.hasDigest ? 1 : 0);
    if (m.hasDigest) {
        w.u32(m.digestTick);
        w.u64(m.digest);
    }
    return w.done();
}

Datagram encode(const Bye &m)
{
    Writer w(MessageType::Bye);
    w.u32(m.session);
    w.u64(m.secret);
    w.u8(static_cast<std::uint8_t>(m.reason));
    w.u32(m.tick);
    return w.done();
}

std::optional<Message> decode(std::span<const std::uint8_t> bytes)
{
    // Anything larger than kMaxDatagram is refused before a byte is read.
    if (bytes.size() > kMaxDatagram)
        return std::nullopt;
    Reader r(bytes);
    Message m;
    for (std::uint8_t b : kMagic) {
        std::uint8_t got;
        if (!r.u8(got) || got != b)
            return std::nullopt;
    }
    std::uint8_t type;
    if (!r.u8(m.protocol) || !r.u8(type))
        return std::nullopt;
    bool ok = false;
    switch (type) {
    case static_cast<std::uint8_t>(MessageType::Hello):
        m.hello.protocol = m.protocol;
        ok = readHello(r, m.hello);
        break;
    case static_cast<std::uint8_t>(MessageType::Refuse):
        m.refuse.protocol = m.protocol;
        ok = readRefuse(r, m.refuse);
        break;
    case static_cast<std::uint8_t>(MessageType::Welcome):
        // Welcome has no reader of its own. Its three fields are read in the order encode writes
        // them.
        ok = m.protocol == kProtocolVersion && r.u32(m.welcome.joinerNonce) && r.u32(m.welcome.session) &&
             r.u64(m.welcome.secret);
        break;
    case static_cast<std::uint8_t>(MessageType::Play):
        ok = m.protocol == kProtocolVersion && readPlay(r, m.play);
        break;
    case static_cast<std::uint8_t>(MessageType::Bye): ok = m.protocol == kProtocolVersion && readBye(r, m.bye); break;
    default: return std::nullopt;
    }
    // Trailing bytes are as wrong as missing ones.
    if (!ok || !r.atEnd())
        return std::nullopt;
    // The type is set only after the whole message has been read and checked.
    m.type = static_cast<MessageType>(type);
    return m;
}

} // namespace poyonpa::net
