/*
 * Turns the peer-session layer's messages into bytes and back. Received stream bytes are collected
 * and cut into frames of a length, a channel and a payload; a system message travels as such a
 * payload, while an enumeration message is a whole datagram with its own magic and version.
 * Encoders and parsers share one little-endian writer and reader, so both sides of a message must
 * name the same fields in the same order. Parsers read straight through and check once at the end,
 * because the first failure sticks and makes the later reads yield empty values. The stream side
 * keeps its first error too, and a reader that met one delivers no more frames.
 */
#include "platform/net/NetFrames.h"

#include <cstring>
#include <type_traits>

namespace plat::net
{

namespace
{

// Stands as the seventh byte of a datagram, after four bytes of magic and two of version.
enum class EEnumKind : uint8_t
{
    Query = 1,
    Answer = 2,
};

// Appends fields without any padding or tags, so the reader can find a field only by reading the
// ones before it.
class CWriter
{
public:
    void U8(uint8_t v) { m_Bytes.push_back(v); }
    // Low byte first whatever the machine's own order: 0x1234 becomes 34 12.
    void U16(uint16_t v)
    {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v)
    {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    void Raw(const uint8_t* data, size_t size) { m_Bytes.insert(m_Bytes.end(), data, data + size); }
    void Id(const Guid& guid) { Raw(guid.data(), guid.size()); }
    // A text: a unit count byte, then the units (the writer's caller keeps to the limits).
    void Text(const std::u16string& text, size_t maxUnits)
    {
        // A longer text is cut without notice. The count goes out as a single byte, so maxUnits
        // must not exceed 255; with 300 units the byte would say 44 while all 300 followed.
        const size_t count = text.size() < maxUnits ? text.size() : maxUnits;
        U8(static_cast<uint8_t>(count));
        for (size_t i = 0; i < count; ++i)
            U16(static_cast<uint16_t>(text[i]));
    }
    // Bytes: a 16-bit count, then the bytes.
    void Blob(const std::vector<uint8_t>& bytes, size_t maxBytes)
    {
        // Cut like a text; here the count has 16 bits, so maxBytes must stay within 65,535.
        const size_t count = bytes.size() < maxBytes ? bytes.size() : maxBytes;
        U16(static_cast<uint16_t>(count));
        Raw(bytes.data(), count);
    }
    // Moves the bytes out, so this is the last call on a writer.
    std::vector<uint8_t> Take() { return std::move(m_Bytes); }

private:
    std::vector<uint8_t> m_Bytes;
};

// Bounds-checked reading over bytes it does not own; they and the error string must outlive it.
// After a failure each read returns zero or an empty value and the position stands still, which
// lets callers skip the check after each field.
class CReader
{
public:
    CReader(const uint8_t* data, size_t size, std::string& error) : m_Data(data), m_Size(size), m_Error(error) {}

    // Keeps the text of the first failure, since later ones are mostly its consequences. Returns
    // false so that it can close a condition.
    bool Fail(const char* what)
    {
        if (m_Ok)
            m_Error = what;
        m_Ok = false;
        return false;
    }
    // m_At never passes m_Size, so the subtraction cannot wrap, whereas m_At + n could for a huge
    // n.
    bool Have(size_t n, const char* what) { return m_Ok && (m_Size - m_At >= n || Fail(what)); }
    uint8_t U8(const char* what)
    {
        if (!Have(1, what))
            return 0;
        return m_Data[m_At++];
    }
    uint16_t U16(const char* what)
    {
        if (!Have(2, what))
            return 0;
        const uint16_t v = static_cast<uint16_t>(m_Data[m_At] | (m_Data[m_At + 1] << 8));
        m_At += 2;
        return v;
    }
    uint32_t U32(const char* what)
    {
        // Two statements fix the order of the reads; inside one expression the operands could be
        // evaluated in either order and swap the halves.
        const uint32_t low = U16(what);
        const uint32_t high = U16(what);
        return low | (high << 16);
    }
    Guid Id(const char* what)
    {
        Guid guid{};
        if (Have(guid.size(), what))
        {
            std::memcpy(guid.data(), m_Data + m_At, guid.size());
            m_At += guid.size();
        }
        return guid;
    }
    std::u16string Text(size_t maxUnits, const char* what)
    {
        const size_t count = U8(what);
        // Unlike the writer, which cuts, the reader refuses a count above the limit. The check
        // below then fails as well, so nothing is allocated for it.
        if (m_Ok && count > maxUnits)
            Fail(what);
        std::u16string text;
        if (!Have(count * 2, what))
            return text;
        text.resize(count);
        for (size_t i = 0; i < count; ++i)
            text[i] = static_cast<char16_t>(m_Data[m_At + 2 * i] | (m_Data[m_At + 2 * i + 1] << 8));
        m_At += count * 2;
        return text;
    }
    std::vector<uint8_t> Blob(size_t maxBytes, const char* what)
    {
        const size_t count = U16(what);
        if (m_Ok && count > maxBytes)
            Fail(what);
        std::vector<uint8_t> bytes;
        // The announced bytes must be present before any are copied, so a false count cannot cause
        // a large allocation.
        if (!Have(count, what))
            return bytes;
        bytes.assign(m_Data + m_At, m_Data + m_At + count);
        m_At += count;
        return bytes;
    }
    // The message must end where the reader stands.
    bool End() { return m_Ok && (m_At == m_Size || Fail("bytes after the message's end")); }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
    bool m_Ok = true;
    std::string& m_Error;
};

} // namespace

void CFrameReader::Feed(const uint8_t* data, size_t size)
{
    // After an error the frame boundaries are lost, so further bytes are dropped rather than
    // collected.
    if (!m_Error.empty() || size == 0)
        return;
    // Everything held was already read: start again at the front without moving any bytes.
    if (m_Start > 0 && m_Start == m_Bytes.size())
    {
        m_Bytes.clear();
        m_Start = 0;
    }
    m_Bytes.insert(m_Bytes.end(), data, data + size);
}

void CFrameReader::SetMaxPayload(uint32_t maxPayload, const char* limitText)
{
    // Can lower the limit but not raise it above kMaxFramePayload. It also applies to frames
    // already held but not yet taken out by Next.
    m_MaxPayload = maxPayload < kMaxFramePayload ? maxPayload : kMaxFramePayload;
    m_LimitText = limitText;
}

// Gives at most one frame a call, so after a Feed it is called until it answers something other
// than Frame. The payload is a copy and stays valid when more bytes are fed.
CFrameReader::EStatus CFrameReader::Next(Frame& frame, std::string& error)
{
    if (!m_Error.empty())
    {
        error = m_Error;
        return EStatus::Error;
    }
    const size_t available = m_Bytes.size() - m_Start;
    if (available < kFrameHeaderSize)
        return EStatus::NeedMore;
    const uint8_t* head = m_Bytes.data() + m_Start;
    // Widened before shifting, because a top byte of 0x80 or more shifted by 24 would not fit a
    // signed int.
    const uint32_t length = static_cast<uint32_t>(head[0]) | (static_cast<uint32_t>(head[1]) << 8) |
                            (static_cast<uint32_t>(head[2]) << 16) | (static_cast<uint32_t>(head[3]) << 24);
    const uint8_t channel = head[4];
    // Judged from the header alone, before the payload arrives; otherwise an oversized length
    // would keep the buffer growing while waiting for it.
    if (length > m_MaxPayload)
        m_Error = "a frame of " + std::to_string(length) + " bytes, more than the " + std::to_string(m_MaxPayload) +
                  " " + m_LimitText;
    else if (channel != static_cast<uint8_t>(EChannel::System) && channel != static_cast<uint8_t>(EChannel::Game))
        m_Error = "a frame on the unknown channel " + std::to_string(channel);
    if (!m_Error.empty())
    {
        m_Bytes.clear();
        m_Bytes.shrink_to_fit();
        m_Start = 0;
        error = m_Error;
        return EStatus::Error;
    }
    // m_Start has not moved, so the next call reads the same header again. A length of 0 passes
    // and gives an empty payload.
    if (available - kFrameHeaderSize < length)
        return EStatus::NeedMore;
    frame.channel = static_cast<EChannel>(channel);
    frame.payload.assign(head + kFrameHeaderSize, head + kFrameHeaderSize + length);
    m_Start += kFrameHeaderSize + length;
    // Drop what was read once it is a large share of what is held, so the buffer does not grow forever.
    if (m_Start > 65536 && m_Start * 2 > m_Bytes.size())
    {
        // With 70,000 bytes read of 100,000 held, the other 30,000 move to the front; of 200,000
        // held, nothing moves yet. The erase invalidates head, so it comes after the payload is
        // copied.
        m_Bytes.erase(m_Bytes.begin(), m_Bytes.begin() + static_cast<std::ptrdiff_t>(m_Start));
        m_Start = 0;
    }
    return EStatus::Frame;
}

// The length counts the payload only: three bytes go out as 03 00 00 00, the channel, then the
// three bytes. The size is not checked here; the caller keeps it within the receiving reader's
// limit.
std::vector<uint8_t> MakeFrame(EChannel channel, const uint8_t* payload, size_t size)
{
    CWriter writer;
    writer.U32(static_cast<uint32_t>(size));
    writer.U8(static_cast<uint8_t>(channel));
    writer.Raw(payload, size);
    return writer.Take();
}

// Yields the payload only; MakeFrame adds the header. The final else takes whatever type is not
// named before it, so a new message type needs its own branch or it would go out as a heartbeat.
std::vector<uint8_t> EncodeSystemMessage(const SystemMessage& message)
{
    CWriter writer;
    std::visit(
        [&writer](const auto& m)
        {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, Hello>)
            {
                writer.U8(static_cast<uint8_t>(ESystemKind::Hello));
                writer.U32(m.magic);
                writer.U16(m.protocolVersion);
                writer.Id(m.application);
                writer.Text(m.versionText, kMaxVersionTextUnits);
                writer.Text(m.name, kMaxNameUnits);
                writer.Blob(m.data, kMaxPlayerDataBytes);
            }
            else if constexpr (std::is_same_v<T, Welcome>)
            {
                writer.U8(static_cast<uint8_t>(ESystemKind::Welcome));
                writer.U32(m.yourId);
                writer.U32(m.hostId);
                // Exactly 0 or 1, since the parser refuses other values.
                writer.U8(m.hostMayMigrate ? 1 : 0);
                writer.Text(m.hostName, kMaxNameUnits);
                writer.Blob(m.hostData, kMaxPlayerDataBytes);
            }
            else if constexpr (std::is_same_v<T, Refuse>)
            {
                writer.U8(static_cast<uint8_t>(ESystemKind::Refuse));
                writer.U8(static_cast<uint8_t>(m.reason));
            }
            else if constexpr (std::is_same_v<T, Goodbye>)
                writer.U8(static_cast<uint8_t>(ESystemKind::Goodbye));
            else
                writer.U8(static_cast<uint8_t>(ESystemKind::Heartbeat));
        },
        message);
    return writer.Take();
}

std::optional<SystemMessage> ParseSystemMessage(const uint8_t* data, size_t size, std::string& error)
{
    CReader reader(data, size, error);
    // An empty frame reads as kind 0; whichever branch follows, the first error text stands and
    // End refuses the message.
    const uint8_t kind = reader.U8("an empty system frame");
    std::optional<SystemMessage> message;
    switch (static_cast<ESystemKind>(kind))
    {
    case ESystemKind::Hello:
    {
        Hello hello;
        hello.magic = reader.U32("a hello cut short");
        if (hello.magic != kMagic)
            reader.Fail("a hello without the layer's magic");
        // Not compared here: version, application and version text are handed on as received,
        // unlike the version of a datagram, which must match.
        hello.protocolVersion = reader.U16("a hello cut short");
        hello.application = reader.Id("a hello cut short");
        hello.versionText = reader.Text(kMaxVersionTextUnits, "a hello's version text too long or cut short");
        hello.name = reader.Text(kMaxNameUnits, "a hello's name too long or cut short");
        hello.data = reader.Blob(kMaxPlayerDataBytes, "a hello's player data too long or cut short");
        message = std::move(hello);
        break;
    }
    case ESystemKind::Welcome:
    {
        Welcome welcome;
        welcome.yourId = reader.U32("a welcome cut short");
        welcome.hostId = reader.U32("a welcome cut short");
        const uint8_t migrate = reader.U8("a welcome cut short");
        if (migrate > 1)
            reader.Fail("a welcome's migration flag not 0 or 1");
        welcome.hostMayMigrate = migrate == 1;
        welcome.hostName = reader.Text(kMaxNameUnits, "a welcome's host name too long or cut short");
        welcome.hostData = reader.Blob(kMaxPlayerDataBytes, "a welcome's host data too long or cut short");
        // Zero is no valid player id, and the welcomed player and the host must differ.
        if (welcome.yourId == 0 || welcome.hostId == 0 || welcome.yourId == welcome.hostId)
            reader.Fail("a welcome with player id 0 or one id for both players");
        message = std::move(welcome);
        break;
    }
    case ESystemKind::Refuse:
    {
        const uint8_t reason = reader.U8("a refusal cut short");
        // Relies on the reasons being numbered without gaps from ProtocolVersion to GameBegun; a
        // reason added after the last one must move this bound.
        if (reason < static_cast<uint8_t>(ERefusal::ProtocolVersion) || reason > static_cast<uint8_t>(ERefusal::GameBegun))
            reader.Fail("a refusal with an unknown reason");
        message = Refuse{static_cast<ERefusal>(reason)};
        break;
    }
    case ESystemKind::Goodbye:
        message = Goodbye{};
        break;
    case ESystemKind::Heartbeat:
        message = Heartbeat{};
        break;
    default:
        reader.Fail("a system frame of an unknown kind");
        break;
    }
    // The one check for all reads above: a message is returned only if each succeeded and no bytes
    // are left over.
    if (!reader.End())
        return std::nullopt;
    return message;
}

const char* RefusalText(ERefusal reason)
{
    // Without a default label a compiler can warn about a reason that has no text; the return
    // below serves values outside the enumeration.
    switch (reason)
    {
    case ERefusal::ProtocolVersion:
        return "another protocol version";
    case ERefusal::VersionText:
        return "another version text";
    case ERefusal::Application:
        return "another application";
    case ERefusal::SessionFull:
        return "the session is full";
    case ERefusal::GameBegun:
        return "the game has begun";
    }
    return "an unknown reason";
}

std::vector<uint8_t> EncodeEnumDatagram(const EnumDatagram& datagram)
{
    CWriter writer;
    // Magic and version lead in both kinds, so a receiver can turn down a foreign datagram before
    // interpreting the rest.
    writer.U32(kMagic);
    writer.U16(kProtocolVersion);
    if (const auto* query = std::get_if<EnumQuery>(&datagram))
    {
        writer.U8(static_cast<uint8_t>(EEnumKind::Query));
        writer.Id(query->application);
    }
    else
    {
        const auto& answer = std::get<EnumAnswer>(datagram);
        writer.U8(static_cast<uint8_t>(EEnumKind::Answer));
        writer.Id(answer.application);
        writer.Id(answer.instance);
        writer.U16(answer.port);
        writer.Text(answer.sessionName, kMaxNameUnits);
        writer.Blob(answer.applicationData, kMaxApplicationDataBytes);
    }
    return writer.Take();
}

std::optional<EnumDatagram> ParseEnumDatagram(const uint8_t* data, size_t size, std::string& error)
{
    CReader reader(data, size, error);
    if (reader.U32("a datagram cut short") != kMagic)
        reader.Fail("a datagram without the layer's magic");
    // With five bytes the magic is read but the version is not: U16 reports the datagram as cut
    // short and returns 0, and this second complaint is ignored.
    if (reader.U16("a datagram cut short") != kProtocolVersion)
        reader.Fail("a datagram of another protocol version");
    const uint8_t kind = reader.U8("a datagram cut short");
    std::optional<EnumDatagram> datagram;
    if (kind == static_cast<uint8_t>(EEnumKind::Query))
        datagram = EnumQuery{reader.Id("a query cut short")};
    else if (kind == static_cast<uint8_t>(EEnumKind::Answer))
    {
        EnumAnswer answer;
        answer.application = reader.Id("an answer cut short");
        answer.instance = reader.Id("an answer cut short");
        answer.port = reader.U16("an answer cut short");
        // Port 0 cannot be connected to, so such an answer would be of no use.
        if (answer.port == 0)
            reader.Fail("an answer naming port 0");
        answer.sessionName = reader.Text(kMaxNameUnits, "an answer's session name too long or cut short");
        answer.applicationData =
            reader.Blob(kMaxApplicationDataBytes, "an answer's application data too long or cut short");
        datagram = std::move(answer);
    }
    else
        reader.Fail("a datagram of an unknown kind");
    if (!reader.End())
        return std::nullopt;
    return datagram;
}

std::string LogText(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size());
    // Only printable ASCII passes, so control characters and line breaks cannot disturb a log
    // line. Each other UTF-16 unit becomes one question mark, hence two for a surrogate pair.
    for (char16_t unit : text)
        out.push_back(unit >= 0x20 && unit < 0x7f ? static_cast<char>(unit) : '?');
    return out;
}

} // namespace plat::net
