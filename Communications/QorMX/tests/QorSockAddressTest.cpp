/*
 * Checks the socket-address values, the interface list built from the system's ifaddrs chain, and
 * the Art-Net destinations derived from them. Addresses travel between these classes as plain
 * bytes, with the length in byte 0 and the family in byte 1, and sockAddressWithData turns such
 * bytes back into an object whose text and port can be compared. Most input is made by hand, so
 * the expected values are fixed; one test walks the real interfaces of the machine and needs an
 * IPv4 loopback. The last test writes to the shared user defaults and clears its key again.
 */
#include <gtest/gtest.h>

#include "QorArtDMXIdentity.h"
#include "QorIPConfig.h"
#include "QorMXError.h"
#include "QorMXSettings.h"
#include "QorMXTestSupport.h"
#include "QorNetworkInterfaceManager.h"
#include "QorSockAddress.h"
#include "TSKeyedArchiver.h"
#include "TSKeyedUnarchiver.h"
#include "TSUserDefaults.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/un.h>

#include <cstring>

using QorMXTest::bytes;

namespace {

// Builds an otherwise zeroed address value. The length has to be at least 2, because both header
// bytes are written, and has to fit in one byte to be stored unchanged.
QByteArray valueBytes(qsizetype length, quint8 family)
{
    QByteArray data(length, '\0');
    data[0] = char(length);
    data[1] = char(family);
    return data;
}

} // namespace

// Size and family must agree: 16 bytes for IPv4 and 28 for IPv6. Sixteen bytes marked IPv6 are
// therefore refused, and so is a family other than these two, even at a length that would suit
// IPv6.
TEST(QorSockAddress, DataNeedsTheLengthOfItsFamily)
{
    struct Row {
        const char* name;
        QByteArray data;
        int expectedFamily; // 0: none
    } rows[] = {
        {"15 bytes", valueBytes(15, QorAddressFamilyIPv4), 0},
        {"16 bytes IPv4", valueBytes(16, QorAddressFamilyIPv4), QorAddressFamilyIPv4},
        {"16 bytes IPv6", valueBytes(16, QorAddressFamilyIPv6), 0},
        {"28 bytes IPv6", valueBytes(28, QorAddressFamilyIPv6), QorAddressFamilyIPv6},
        {"other family", valueBytes(28, AF_UNIX), 0},
        {"empty", QByteArray(), 0},
    };
    // The rows share the same assertions, so the row name is streamed into each to tell which one
    // failed.
    for (const Row& row : rows) {
        auto address = QorSockAddress::sockAddressWithData(row.data);
        if (row.expectedFamily == 0) {
            EXPECT_EQ(address, nullptr) << row.name;
        } else {
            ASSERT_NE(address, nullptr) << row.name;
            EXPECT_EQ(address->family(), row.expectedFamily) << row.name;
        }
    }
    // A longer buffer is accepted and cut to the 16 bytes of an IPv4 value, while 15 bytes are
    // refused. The pointer refers to a temporary that lives until the end of the full expression,
    // long enough for the call.
    auto v4 = QorSockAddressIPv4::initWithBytes(valueBytes(20, QorAddressFamilyIPv4).constData(), 20);
    ASSERT_NE(v4, nullptr);
    EXPECT_EQ(v4->data().size(), 16);
    EXPECT_EQ(QorSockAddressIPv4::initWithBytes(valueBytes(15, QorAddressFamilyIPv4).constData(), 15), nullptr);
}

TEST(QorSockAddress, IPv4FromAddressAndPort)
{
    // The address is passed in network byte order, hence htonl, but the port in host order.
    auto address = QorSockAddressIPv4::sockAddressWithAddress(htonl(0x7F000001), 6454);
    ASSERT_NE(address, nullptr);
    const QByteArray data = address->data();
    ASSERT_EQ(data.size(), 16);
    // The port is stored high byte first: 6454 is 0x1936, so 0x19 comes before 0x36.
    EXPECT_EQ(data.mid(0, 8), bytes({16, QorAddressFamilyIPv4, 0x19, 0x36, 0x7F, 0x00, 0x00, 0x01}));
    EXPECT_EQ(data.mid(8), QByteArray(8, '\0'));
    EXPECT_EQ(address->port(), 6454);
    EXPECT_EQ(address->addressString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(address->hostAddress(), QHostAddress(QHostAddress::LocalHost));

    const struct sockaddr_in in = address->sockaddr_in();
    EXPECT_EQ(in.sin_family, AF_INET);
    EXPECT_EQ(ntohs(in.sin_port), 6454);
    EXPECT_EQ(in.sin_addr.s_addr, htonl(0x7F000001));
    // A trip through the system's own struct must give an equal value, even where that struct has
    // no length byte to carry over, as on Linux.
    auto back = QorSockAddress::sockAddressWithSockAddr(reinterpret_cast<const struct sockaddr*>(&in));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isEqual(*address));
}

TEST(QorSockAddress, IPv6KeepsFlowAndScopeAsStored)
{
    struct sockaddr_in6 in6 {};
    in6.sin6_family = AF_INET6;
    in6.sin6_port = htons(5568);
    // Flow information is kept in network order exactly as given, so it is later compared with
    // this field without swapping. The port, by contrast, is converted and reads back as 5568.
    in6.sin6_flowinfo = htonl(0x12345);
    in6.sin6_scope_id = 3;
    inet_pton(AF_INET6, "fe80::1", &in6.sin6_addr);
    auto address = QorSockAddressIPv6::initWithSockAddrIn6(in6);
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->data().size(), 28);
    EXPECT_EQ(quint8(address->data().at(0)), 28);
    EXPECT_EQ(address->family(), QorAddressFamilyIPv6);
    EXPECT_EQ(address->port(), 5568);
    EXPECT_EQ(address->flowinfo(), in6.sin6_flowinfo);
    EXPECT_EQ(address->scope(), 3u);
    // The text leaves out the scope: no "%3" follows the address, although the scope is 3.
    EXPECT_EQ(address->addressString(), QStringLiteral("fe80::1"));
    const struct sockaddr_in6 back = address->sockaddr_in6();
    // Comparing whole structs also covers the fields not checked one by one above.
    EXPECT_EQ(std::memcmp(&back, &in6, sizeof in6), 0);

    // A Unix-domain address is a valid sockaddr but belongs to neither supported family, so the
    // result is null.
    struct sockaddr_un un {};
    un.sun_family = AF_UNIX;
    EXPECT_EQ(QorSockAddress::sockAddressWithSockAddr(reinterpret_cast<const struct sockaddr*>(&un)), nullptr);
}

TEST(QorSockAddress, AddressTextErrors)
{
    struct Row {
        QString text;
        qint64 code; // 0: parses
    } rows[] = {
        {QStringLiteral("127.0.0.1"), 0},
        {QStringLiteral("255.255.255.255"), 0},
        {QStringLiteral("256.1.1.1"), QorMXErrorNotAnAddress},
        {QStringLiteral("1.2.3"), QorMXErrorNotAnAddress},
        {QStringLiteral(""), QorMXErrorNotAnAddress},
        {QStringLiteral("::1"), QorMXErrorNotAnAddress},
        {QStringLiteral("127.0.0.1 "), QorMXErrorNotAnAddress},
        {QString::fromUtf8("127.0.0.\xd9\xa1"), QorMXErrorNotAnAddress},
        {QStringLiteral("127.0.0.1") + QChar(0) + QStringLiteral("x"), QorMXErrorNotAnAddress},
    };
    for (const Row& row : rows) {
        TSError error;
        const quint32 address = QorSockAddressIPv4::addressWithString(row.text, &error);
        if (row.code == 0) {
            EXPECT_TRUE(error.isNull()) << qPrintable(row.text);
            EXPECT_NE(address, 0u) << qPrintable(row.text);
        } else {
            EXPECT_EQ(error.domain(), QStringLiteral("com.varnhem.QorMX")) << qPrintable(row.text);
            EXPECT_EQ(error.code(), row.code) << qPrintable(row.text);
            // The error carries the refused text in full, including what follows an embedded null.
            EXPECT_EQ(error.userInfo().value(QStringLiteral("String")).toString(), row.text);
            EXPECT_EQ(address, 0u);
        }
    }
    EXPECT_EQ(QorSockAddressIPv4::sockAddressWithAddressString(QStringLiteral("256.1.1.1"), 1), nullptr);
    EXPECT_EQ(QorSockAddressIPv4::addressWithString(QStringLiteral("nope")), 0u); // no place for the error

    TSError error;
    EXPECT_EQ(QorSockAddressIPv6::addressWithString(QStringLiteral("::1"), &error), bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_TRUE(error.isNull());
    // For IPv6 a failure gives 16 zero bytes rather than an empty array. Those are also the bytes
    // of "::", so callers have to look at the error here too.
    EXPECT_EQ(QorSockAddressIPv6::addressWithString(QStringLiteral("1.2.3.4"), &error), QByteArray(16, '\0'));
    EXPECT_EQ(error.code(), QorMXErrorNotAnAddress);
}

TEST(QorSockAddress, ArchivesItsConcreteClass)
{
    // Registration comes before any unarchiving, because an archive refers to its classes by name.
    QorSockAddress::registerCodingClasses();
    auto v4 = QorSockAddressIPv4::sockAddressWithAddress(htonl(0x0A000001), 80);
    const QByteArray archive = TSKeyedArchiver::archivedDataWithRootObject(*v4);
    auto back = TSKeyedUnarchiver::unarchivedObjectOfClass<QorSockAddressIPv4>(archive);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isEqual(*v4));

    struct sockaddr_in6 in6 {};
    in6.sin6_family = AF_INET6;
    in6.sin6_port = htons(1);
    auto v6 = QorSockAddressIPv6::initWithSockAddrIn6(in6);
    // Asking for the base class must still bring back the concrete one, which the cast below
    // confirms.
    auto back6 = TSKeyedUnarchiver::unarchivedObjectOfClass<QorSockAddress>(TSKeyedArchiver::archivedDataWithRootObject(*v6));
    ASSERT_NE(std::dynamic_pointer_cast<const QorSockAddressIPv6>(back6), nullptr);

    // An archive whose bytes are too short for the class is refused.
    struct ShortAddress : TSCoding {
        // Borrows the name of the real class, so the archive looks as if an IPv4 address had
        // written it.
        QString classNameForCoder() const override { return QStringLiteral("QorSockAddressIPv4"); }
        // The first byte claims a length of 16 while only four bytes are present, so the stored
        // length cannot be taken at its word.
        void encodeWithCoder(TSKeyedArchiver& coder) const override { coder.encodeData(bytes({16, 2, 0, 1}), QStringLiteral("data")); }
        // The struct is only encoded in this test, so its decoding side simply refuses.
        bool initWithCoder(TSKeyedUnarchiver&) override { return false; }
    } shortAddress;
    EXPECT_EQ(TSKeyedUnarchiver::unarchivedObjectOfClass<QorSockAddressIPv4>(
                  TSKeyedArchiver::archivedDataWithRootObject(shortAddress)),
              nullptr);
}

namespace {

// A system interface-address list made by hand.
struct FakeIfaddrs {
    // Each entry, address and name has its own heap block. The list links them by raw pointer, and
    // those pointers stay valid when the vectors grow; they end with this object.
    std::vector<std::unique_ptr<struct ifaddrs>> entries;
    std::vector<std::unique_ptr<struct sockaddr_storage>> storage;
    std::vector<std::unique_ptr<char[]>> names;

    struct sockaddr* v4(const char* text)
    {
        // make_unique zeroes the storage, so the port stays 0. sockaddr_storage is large enough
        // for either family.
        auto s = std::make_unique<struct sockaddr_storage>();
        auto* in = reinterpret_cast<struct sockaddr_in*>(s.get());
        in->sin_family = AF_INET;
        inet_pton(AF_INET, text, &in->sin_addr);
        storage.push_back(std::move(s));
        return reinterpret_cast<struct sockaddr*>(storage.back().get());
    }
    struct sockaddr* v6(const char* text)
    {
        auto s = std::make_unique<struct sockaddr_storage>();
        auto* in6 = reinterpret_cast<struct sockaddr_in6*>(s.get());
        in6->sin6_family = AF_INET6;
        inet_pton(AF_INET6, text, &in6->sin6_addr);
        storage.push_back(std::move(s));
        return reinterpret_cast<struct sockaddr*>(storage.back().get());
    }
    void add(const char* name, unsigned flags, struct sockaddr* address, struct sockaddr* mask = nullptr,
             struct sockaddr* broadcast = nullptr)
    {
        auto entry = std::make_unique<struct ifaddrs>();
        // A zeroed ifa_next ends the chain until a later add() links another entry.
        std::memset(entry.get(), 0, sizeof(struct ifaddrs));
        names.push_back(std::make_unique<char[]>(std::strlen(name) + 1));
        std::strcpy(names.back().get(), name);
        entry->ifa_name = names.back().get();
        entry->ifa_flags = flags;
        entry->ifa_addr = address;
        entry->ifa_netmask = mask;
        // On common systems this slot doubles as the peer address of a point-to-point link; the
        // flags say which meaning applies.
        entry->ifa_broadaddr = broadcast;
        // Has to run before the push below, while entries.back() is still the previous entry.
        if (!entries.empty())
            entries.back()->ifa_next = entry.get();
        entries.push_back(std::move(entry));
    }
    const struct ifaddrs* list() const { return entries.empty() ? nullptr : entries.front().get(); }
};

} // namespace

// The system reports one entry per address, so an interface can occur several times. The six
// entries here fold into four interfaces, in the order in which their names first appear.
TEST(QorNetworkInterface, InterfacesFromTheSystemList)
{
    FakeIfaddrs fake;
    fake.add("tst0", IFF_UP | IFF_BROADCAST | IFF_RUNNING, fake.v4("10.1.0.5"), fake.v4("255.255.0.0"), fake.v4("10.1.255.255"));
    // The last address is the peer of the link, not a broadcast address. Without IFF_BROADCAST it
    // must not be taken for one, as checked further down.
    fake.add("tst1", IFF_UP | IFF_POINTOPOINT, fake.v4("10.9.0.1"), fake.v4("255.255.255.255"), fake.v4("10.9.0.2"));
    fake.add("tst0", IFF_UP | IFF_BROADCAST | IFF_RUNNING, fake.v6("fe80::5"));
    fake.add("tst0", IFF_UP | IFF_BROADCAST | IFF_RUNNING, fake.v4("192.168.7.5"), fake.v4("255.255.255.0"), fake.v4("192.168.7.255"));
    fake.add("tst2", IFF_UP | IFF_LOOPBACK, fake.v6("::1"));
    fake.add("tst3", IFF_UP, nullptr); // no address

    const QorNetworkInterfaceList interfaces = QorNetworkInterfaceManager::interfacesFromIfaddrs(fake.list());
    // tst0 occurs three times and is counted once; tst3 is kept although it has no address at all.
    ASSERT_EQ(interfaces.size(), 4);
    const auto& eth = interfaces[0];
    EXPECT_EQ(eth->name(), QStringLiteral("tst0"));
    EXPECT_TRUE(eth->isUp() && eth->supportsBroadcast() && eth->isRunning());
    EXPECT_FALSE(eth->isLoopback() || eth->isPointToPoint());
    ASSERT_EQ(eth->IPv4Configs().size(), 2);
    EXPECT_EQ(eth->IPv4Configs()[0]->address()->addressString(), QStringLiteral("10.1.0.5"));
    EXPECT_EQ(eth->IPv4Configs()[0]->mask()->addressString(), QStringLiteral("255.255.0.0"));
    EXPECT_EQ(eth->IPv4Configs()[1]->broadcast()->addressString(), QStringLiteral("192.168.7.255"));
    ASSERT_EQ(eth->IPv6Configs().size(), 1);
    EXPECT_EQ(eth->IPv6Configs()[0]->address()->addressString(), QStringLiteral("fe80::5"));
    // With no name given by the user, the display name falls back to the system name.
    EXPECT_TRUE(eth->userDefinedName().isNull());
    EXPECT_EQ(eth->displayName(), QStringLiteral("tst0"));
    // The text goes on with a hexadecimal number that is not predictable, so only the start is
    // compared.
    EXPECT_TRUE(eth->description().startsWith(QStringLiteral("<QorNetworkInterface: 0x")));

    const auto& ptp = interfaces[1];
    EXPECT_TRUE(ptp->isPointToPoint());
    ASSERT_EQ(ptp->IPv4Configs().size(), 1);
    EXPECT_EQ(ptp->IPv4Configs()[0]->broadcast(), nullptr); // no broadcast flag

    EXPECT_TRUE(interfaces[2]->IPv4Configs().isEmpty());
    EXPECT_EQ(interfaces[2]->IPv6Configs().size(), 1);
    EXPECT_TRUE(interfaces[3]->IPv4Configs().isEmpty() && interfaces[3]->IPv6Configs().isEmpty());

    // The Art-Net addresses of those interfaces.
    EXPECT_EQ(QorSockAddress::sockAddressWithData(QorArtDMXIdentity::addressWithNetworkInterface(*eth, 1))->addressString(),
              QStringLiteral("192.168.7.255"));
    // An empty result means there is no destination: the link has no broadcast address, and tst0
    // has only the indexes 0 and 1, so 2 and -1 are out of range.
    EXPECT_TRUE(QorArtDMXIdentity::addressWithNetworkInterface(*ptp, 0).isEmpty());
    EXPECT_TRUE(QorArtDMXIdentity::addressWithNetworkInterface(*eth, 2).isEmpty());
    EXPECT_TRUE(QorArtDMXIdentity::addressWithNetworkInterface(*eth, -1).isEmpty());
    const QByteArray broadcast = QorArtDMXIdentity::addressWithIPv4Config(*eth->IPv4Configs()[0]);
    // The hand-made broadcast address has port 0, so the port seen here was put in by
    // QorArtDMXIdentity.
    EXPECT_EQ(QorSockAddress::sockAddressWithData(broadcast)->port(), QorArtDMXIdentity::port());
    EXPECT_TRUE(QorArtDMXIdentity::addressWithIPv4Config(*ptp->IPv4Configs()[0]).isEmpty());

    // Anything but an IPv4 or IPv6 configuration is ignored.
    eth->addConfig(nullptr);
    // The count is still 2, so the null was neither stored nor counted.
    EXPECT_EQ(eth->IPv4Configs().size(), 2);
}

TEST(QorNetworkInterface, TheMachineHasALoopback)
{
    const auto interfaces = QorNetworkInterfaceManager::sharedInterfaces();
    ASSERT_TRUE(interfaces.has_value());
    bool found = false;
    for (const auto& interface : *interfaces) {
        // Index 0 is used below, so an interface without an IPv4 configuration is passed over.
        if (!interface->isLoopback() || interface->IPv4Configs().isEmpty())
            continue;
        found = true;
        EXPECT_EQ(QorSockAddress::sockAddressWithData(QorArtDMXIdentity::addressWithNetworkInterface(*interface, 0))->addressString(),
                  QStringLiteral("127.0.0.1"));
    }
    // Without this check the test would pass on a machine where the loop skipped every interface.
    EXPECT_TRUE(found);
}

TEST(QorArtDMXIdentity, DefaultAddressFollowsTheSetting)
{
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    defaults.setObject(QStringLiteral("127.0.0.9"), QorMXSettings::ArtNetBroadcastAddressKey);
    auto address = QorSockAddress::sockAddressWithData(QorArtDMXIdentity::defaultIPv4Address());
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->addressString(), QStringLiteral("127.0.0.9"));
    EXPECT_EQ(address->port(), 6454);
    EXPECT_EQ(QorArtDMXIdentity::defaultIdentityWithPortAddress(5).portAddress(), 5);

    // A setting that is no address falls back to the computed one.
    defaults.setObject(QStringLiteral("not an address"), QorMXSettings::ArtNetBroadcastAddressKey);
    auto fallback = QorSockAddress::sockAddressWithData(QorArtDMXIdentity::defaultIPv4Address());
    // The computed address depends on the interfaces of the machine, so only its presence and port
    // are checked.
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->port(), 6454);
    // The defaults are shared by the whole process; a value left here would steer later tests.
    defaults.removeObjectForKey(QorMXSettings::ArtNetBroadcastAddressKey);
}
