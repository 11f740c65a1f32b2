// Art-Net and sACN datagrams as the receivers read them: byte 0 says how many
// of the following bytes are the sender's socket address (0 to 31), the rest
// is the datagram. A packet that reads keeps its slots inside the datagram,
// and its archive reads back to the same bytes.

#include "QorArtDMXPacket.h"
#include "QorArtNetPacket.h"
#include "QorMXPacket.h"
#include "QorSACNPacket.h"
#include "QorSockAddress.h"
#include "TSFuzzSupport.h"
#include "TSKeyedArchiver.h"
#include "TSKeyedUnarchiver.h"

template <typename Packet>
static void roundTrip(const Packet& packet)
{
    auto back = TSKeyedUnarchiver::unarchivedObjectOfClass<Packet>(TSKeyedArchiver::archivedDataWithRootObject(packet));
    TS_FUZZ_CHECK(back && back->data() == packet.data() && back->address() == packet.address());
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TSFuzz::initialize(argc, argv);
    QorMXPacket::registerCodingClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t addressLength = std::min<size_t>(data[0] % 32, size - 1);
    const QByteArray address = TSFuzz::bytes(data + 1, addressLength);
    const QByteArray datagram = TSFuzz::bytes(data + 1 + addressLength, size - 1 - addressLength);
    if (auto peer = QorSockAddress::sockAddressWithData(address))
        (void)peer->data();

    if (auto packet = QorArtNetPacket::packetWithData(datagram, address)) {
        (void)packet->opCode();
        if (auto dmx = std::dynamic_pointer_cast<const QorArtDMXPacket>(packet)) {
            TS_FUZZ_CHECK(dmx->DMXLength() >= 0 && dmx->DMXLength() <= QorArtDMXPacket::MaxSlots);
            TS_FUZZ_CHECK(dmx->DMXLength() <= datagram.size() - QorArtDMXPacket::HeaderLength);
            TS_FUZZ_CHECK(dmx->DMX().size() == dmx->DMXLength());
            (void)dmx->identity();
            roundTrip(*dmx);
        } else {
            roundTrip(*packet);
        }
    }
    // The receivers check a datagram first; the readers stay in bounds either way.
    (void)QorArtNetPacket::validatePacketData(datagram);
    const bool valid = QorSACNPacket::validatePacketData(datagram);
    if (auto sacn = QorSACNPacket::initWithData(datagram, address)) {
        TS_FUZZ_CHECK(sacn->DMXLength() >= 0 && sacn->DMXLength() <= QorSACNPacket::MaxSlots);
        TS_FUZZ_CHECK(sacn->DMX().size() == sacn->DMXLength());
        if (valid)
            TS_FUZZ_CHECK(sacn->DMXLength() <= datagram.size() - (sacn->draft() ? QorSACNPacket::DraftHeaderLength
                                                                                : QorSACNPacket::HeaderLength));
        (void)sacn->sourceName();
        (void)sacn->priority();
        (void)sacn->identity();
        (void)sacn->synchronizationAddress();
        roundTrip(*sacn);
    }
    return 0;
}
