// What a peer sends the peer-session layer: the first byte chooses. Even: the rest is a TCP byte
// stream, split into frames (fed in two pieces, cut where the second byte says) and every system frame
// parsed, read as a connection before its handshake (the handshake's frame limit) when bit 1 is set too;
// odd: the rest is one enumeration datagram. A frame never holds more than the reader's limit,
// a refused stream stays refused, and whatever parses writes back to exactly the bytes it came from.
#include "FuzzSupport.h"

#include "platform/net/NetFrames.h"

#include <variant>

namespace
{
using namespace plat::net;

void Stream(const uint8_t* data, size_t size, bool beforeHandshake)
{
    const size_t cut = size > 0 ? data[0] % (size + 1) : 0;
    CFrameReader reader;
    const uint32_t limit = beforeHandshake ? kMaxHandshakePayload : kMaxFramePayload;
    if (beforeHandshake)
        reader.SetMaxPayload(kMaxHandshakePayload, "a frame may hold before the handshake");
    reader.Feed(data, cut);
    bool fedRest = false;
    Frame frame;
    std::string error;
    for (;;)
    {
        const CFrameReader::EStatus status = reader.Next(frame, error);
        if (status == CFrameReader::EStatus::NeedMore)
        {
            if (fedRest)
                break;
            reader.Feed(data + cut, size - cut);
            fedRest = true;
            continue;
        }
        if (status == CFrameReader::EStatus::Error)
        {
            FUZZ_CHECK(!error.empty());
            std::string again;
            FUZZ_CHECK(reader.Next(frame, again) == CFrameReader::EStatus::Error);
            break;
        }
        FUZZ_CHECK(frame.payload.size() <= limit);
        const std::vector<uint8_t> whole = MakeFrame(frame.channel, frame.payload.data(), frame.payload.size());
        FUZZ_CHECK(whole.size() == kFrameHeaderSize + frame.payload.size());
        if (frame.channel != EChannel::System)
            continue;
        std::string problem;
        const std::optional<SystemMessage> message =
            ParseSystemMessage(frame.payload.data(), frame.payload.size(), problem);
        if (!message)
        {
            FUZZ_CHECK(!problem.empty());
            continue;
        }
        FUZZ_CHECK(EncodeSystemMessage(*message) == frame.payload);
        if (const auto* hello = std::get_if<Hello>(&*message))
            FUZZ_CHECK(hello->versionText.size() <= kMaxVersionTextUnits && hello->name.size() <= kMaxNameUnits &&
                       hello->data.size() <= kMaxPlayerDataBytes);
    }
}

void Datagram(const uint8_t* data, size_t size)
{
    std::string problem;
    const std::optional<EnumDatagram> datagram = ParseEnumDatagram(data, size, problem);
    if (!datagram)
    {
        FUZZ_CHECK(!problem.empty());
        return;
    }
    FUZZ_CHECK(EncodeEnumDatagram(*datagram) == std::vector<uint8_t>(data, data + size));
    if (const auto* answer = std::get_if<EnumAnswer>(&*datagram))
        FUZZ_CHECK(answer->port != 0 && answer->applicationData.size() <= kMaxApplicationDataBytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] % 2 == 0)
        Stream(data + 1, size - 1, (data[0] & 2) != 0);
    else
        Datagram(data + 1, size - 1);
    return 0;
}
