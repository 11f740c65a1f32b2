// The Hawk-Eye feed's records: the broker URI, the keychain errors, the link
// status and the speed message.
#include <gtest/gtest.h>

#include "ConnectionStatus.h"
#include "VenueText.h"
#include "HEURLComponents.h"
#include "TSPrivateKeychain.h"
#include "Response.h"
#include "TSKeychainAccess.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"

namespace {

HEURLComponents components()
{
    HEURLComponents record;
    record.scheme = QStringLiteral("amqps");
    record.user = QStringLiteral("venue");
    record.password = QStringLiteral("secret");
    record.host = QStringLiteral("broker.example.com");
    record.port = 5671;
    record.virtualHost = QStringLiteral("hawkeye");
    record.venueQueueName = QStringLiteral("speeds");
    return record;
}

const QByteArray kMessage = R"({"createdAtDateTime": "a", "updatedAtDateTime": "b", "uuid": "c", "message": "d",
    "revision": 1, "software": {"name": "e", "version": "f"}, "speed": {"mph": 92.4, "kph": 148.7, "mps": 41.3},
    "extra": true})";

} // namespace

TEST(HEURLComponents, buildsTheBrokerURI)
{
    struct Row {
        const char* name;
        std::function<void(HEURLComponents&)> change;
        const char* uri;
    } rows[] = {
        {"plain", [](HEURLComponents&) {}, "amqps://venue:secret@broker.example.com:5671/hawkeye"},
        {"port 0", [](HEURLComponents& r) { r.port = 0; }, "amqps://venue:secret@broker.example.com:0/hawkeye"},
        {"escaped password", [](HEURLComponents& r) { r.password = QStringLiteral("p@ss:w/rd"); },
         "amqps://venue:p%40ss%3Aw%2Frd@broker.example.com:5671/hawkeye"},
        {"slash in the virtual host", [](HEURLComponents& r) { r.virtualHost = QStringLiteral("venue/prod"); },
         "amqps://venue:secret@broker.example.com:5671/venue/prod"},
        {"space in the virtual host", [](HEURLComponents& r) { r.virtualHost = QStringLiteral("my host"); },
         "amqps://venue:secret@broker.example.com:5671/my%20host"},
    };
    for (const Row& row : rows) {
        HEURLComponents record = components();
        row.change(record);
        EXPECT_EQ(record.makeURLComponents().toString(QUrl::FullyEncoded), QLatin1String(row.uri)) << row.name;
    }
}

TEST(HEURLComponents, noUserMeansNoRecordAndNoKeychain)
{
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    defaults.setObject(QStringLiteral("amqp"), QStringLiteral("URIScheme"));
    defaults.setObject(QStringLiteral("127.0.0.1"), QStringLiteral("URIHost"));
    defaults.removeObjectForKey(QStringLiteral("URIUser"));
    bool called = false;
    std::optional<HEURLComponents> result = components();
    QObject context;
    HEURLComponents::fromUserDefaults(&context, [&](std::optional<HEURLComponents> record) {
        called = true;
        result = record;
    });
    ASSERT_TRUE(TSTestSupport::waitUntil([&] { return called; }));
    EXPECT_EQ(result, std::nullopt);
    defaults.removeObjectForKey(QStringLiteral("URIScheme"));
    defaults.removeObjectForKey(QStringLiteral("URIHost"));
}

TEST(TSKeychainAccess, errorsByStatus)
{
    struct Row {
        int status;
        const char* domain;
        qint64 code;
        const char* description;
    } rows[] = {
        {-26275, "KeychainDomain", -26275, "The keychain was unable to decode data given. Error -26275"},
        {-25308, "KeychainDomain", -25308,
         "Your keychain has faild to give you interaction with it. Please make sure you are a valid user of your "
         "keychain. Error -25308"},
        {-25300, "KeychainDomain", -25300, "The specified item could not be found in the keychain. Error -25300"},
        {-25291, "SystemDomain", -25291,
         "Failed to write to your keychain. It shows that it is not available. You may need to restart your computer. "
         "Error -25291"},
        {-1, "KeychainDomain", 0, "Keychain Error"},
    };
    for (const Row& row : rows) {
        const TSError error = TSKeychainAccess::keychainError(row.status);
        EXPECT_EQ(error.domain(), QLatin1String(row.domain)) << row.status;
        EXPECT_EQ(error.code(), row.code) << row.status;
        EXPECT_EQ(error.localizedDescription(), QLatin1String(row.description)) << row.status;
        EXPECT_EQ(error.userInfo().size(), 1) << row.status;
    }
}

TEST(ConnectionStatus, rawValuesImagesAndTitles)
{
    EXPECT_EQ(connectionStatusFromRaw(0), ConnectionStatus::unavailable);
    EXPECT_EQ(connectionStatusFromRaw(1), ConnectionStatus::none);
    EXPECT_EQ(connectionStatusFromRaw(2), ConnectionStatus::available);
    EXPECT_EQ(connectionStatusFromRaw(3), std::nullopt);
    EXPECT_EQ(connectionStatusFromRaw(-1), std::nullopt);
    EXPECT_EQ(connectionStatusImage(ConnectionStatus::available), statusImage(StatusImageName::available));
    EXPECT_EQ(connectionStatusImage(ConnectionStatus::unavailable), statusImage(StatusImageName::unavailable));
    EXPECT_EQ(connectionStatusImage(ConnectionStatus::none), statusImage(StatusImageName::none));
    EXPECT_NE(statusImage(StatusImageName::available), statusImage(StatusImageName::none));
    EXPECT_EQ(VenueText::localized(QStringLiteral("NoSuchVenueKey")), QStringLiteral("**NoSuchVenueKey**"));
    EXPECT_FALSE(connectionStatusTitle(ConnectionStatus::available).isEmpty());
}

TEST(Response, decodesTheSpeedMessage)
{
    QString error;
    const std::optional<Response> response = Response::decode(kMessage, &error);
    ASSERT_TRUE(response) << qPrintable(error);
    EXPECT_EQ(response->createdAtDateTime, QStringLiteral("a"));
    EXPECT_EQ(response->uuid, QStringLiteral("c"));
    EXPECT_EQ(response->software.version, QStringLiteral("f"));
    EXPECT_FLOAT_EQ(response->speed.mph, 92.4f);
    EXPECT_FLOAT_EQ(response->speed.kph, 148.7f);
    EXPECT_FLOAT_EQ(response->revision, 1.0f);
}

TEST(Response, refusesIncompleteOrMistypedMessages)
{
    struct Row {
        const char* name;
        QByteArray body;
    } rows[] = {
        {"no software", R"({"createdAtDateTime": "a", "updatedAtDateTime": "b", "uuid": "c", "message": "d",
            "revision": 1, "speed": {"mph": 92.4, "kph": 148.7, "mps": 41.3}})"},
        {"no revision", R"({"createdAtDateTime": "a", "updatedAtDateTime": "b", "uuid": "c", "message": "d",
            "software": {"name": "e", "version": "f"}, "speed": {"mph": 92.4, "kph": 148.7, "mps": 41.3}})"},
        {"no mps", R"({"createdAtDateTime": "a", "updatedAtDateTime": "b", "uuid": "c", "message": "d",
            "revision": 1, "software": {"name": "e", "version": "f"}, "speed": {"mph": 92.4, "kph": 148.7}})"},
        {"string speed", R"({"createdAtDateTime": "a", "updatedAtDateTime": "b", "uuid": "c", "message": "d",
            "revision": 1, "software": {"name": "e", "version": "f"}, "speed": {"mph": "92", "kph": 148.7, "mps": 4}})"},
        {"not json", "92 mph"},
        {"an array", "[1, 2]"},
    };
    for (const Row& row : rows) {
        QString error;
        EXPECT_FALSE(Response::decode(row.body, &error)) << row.name;
        EXPECT_FALSE(error.isEmpty()) << row.name;
    }
}

namespace {

TSError waitFor(const std::function<void(TSKeychainAccess::KeychainAccount::Completion)>& call)
{
    std::optional<TSError> result;
    call([&](const TSError& error) { result = error; });
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return result.has_value(); }, 10000));
    return result.value_or(TSError(QStringLiteral("test"), -1));
}

std::pair<std::optional<QString>, TSError> readBack(const TSKeychainAccess::KeychainAccount& account)
{
    std::optional<std::pair<std::optional<QString>, TSError>> result;
    account.readPassword(nullptr, [&](std::optional<QString> password, const TSError& error) {
        result = std::make_pair(password, error);
    });
    EXPECT_TRUE(TSTestSupport::waitUntil([&] { return result.has_value(); }, 10000));
    return result.value_or(std::make_pair(std::optional<QString>(), TSError()));
}

} // namespace

TEST(TSKeychainAccess, savesReadsAndDeletesTheFeedPassword)
{
    if (!startPrivateKeychain())
        GTEST_SKIP() << "no Secret Service for the test";
    const auto account = TSKeychainAccess::hawkEyeAccount(QStringLiteral("venue-user"));
    EXPECT_EQ(account.serviceName, QStringLiteral("com.tessmoor.HawkEye"));
    EXPECT_TRUE(waitFor([&](auto done) { account.savePassword(QStringLiteral("first"), nullptr, done); }).isNull());
    EXPECT_EQ(readBack(account).first, std::optional<QString>(QStringLiteral("first")));
    // A new password replaces the stored one.
    EXPECT_TRUE(waitFor([&](auto done) { account.savePassword(QStringLiteral("second"), nullptr, done); }).isNull());
    EXPECT_EQ(readBack(account).first, std::optional<QString>(QStringLiteral("second")));

    EXPECT_TRUE(waitFor([&](auto done) { account.deletePassword(nullptr, done); }).isNull());
    const auto [password, error] = readBack(account);
    EXPECT_EQ(password, std::nullopt);
    EXPECT_EQ(error.code(), TSKeychainAccess::errSecItemNotFound);
    EXPECT_EQ(error.localizedDescription(),
              QStringLiteral("The specified item could not be found in the keychain. Error -25300"));
}

TEST(HEURLComponents, readsTheSettingsAndTheKeychainPassword)
{
    if (!startPrivateKeychain())
        GTEST_SKIP() << "no Secret Service for the test";
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    const HEURLComponents expected = [] {
        HEURLComponents record = components();
        record.user = QStringLiteral("reader");
        record.port = 0;
        return record;
    }();
    defaults.setObject(expected.scheme, QStringLiteral("URIScheme"));
    defaults.setObject(expected.user, QStringLiteral("URIUser"));
    defaults.setObject(expected.host, QStringLiteral("URIHost"));
    defaults.removeObjectForKey(QStringLiteral("URIPort"));
    defaults.setObject(expected.virtualHost, QStringLiteral("URIVirtualHost"));
    defaults.setObject(expected.venueQueueName, QStringLiteral("URIVenueQueueName"));
    const auto account = TSKeychainAccess::hawkEyeAccount(expected.user);
    waitFor([&](auto done) { account.deletePassword(nullptr, done); });

    auto read = [] {
        std::optional<std::optional<HEURLComponents>> result;
        QObject context;
        HEURLComponents::fromUserDefaults(&context, [&](std::optional<HEURLComponents> record) { result = record; });
        EXPECT_TRUE(TSTestSupport::waitUntil([&] { return result.has_value(); }, 10000));
        return result.value_or(std::nullopt);
    };
    EXPECT_EQ(read(), std::nullopt) << "no keychain item";
    ASSERT_TRUE(waitFor([&](auto done) { account.savePassword(expected.password, nullptr, done); }).isNull());
    EXPECT_EQ(read(), std::optional<HEURLComponents>(expected)) << "port 0 without URIPort";
    for (const char* key : {"URIScheme", "URIUser", "URIHost", "URIVirtualHost", "URIVenueQueueName"})
        defaults.removeObjectForKey(QLatin1String(key));
}
