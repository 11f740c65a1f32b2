#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TSBonjourService.h"

// No mDNS daemon runs in the test environment: registering fails at once
// with a reason, and the object stays usable.
TEST(BonjourService, WithoutADaemonRegistrationFailsWithAReason)
{
    TSBonjourService service;
    QSignalSpy published(&service, &TSBonjourService::published);
    QString error;
    const bool ok = service.registerService(QStringLiteral("Test"), QStringLiteral("_tivora6._tcp"), QStringLiteral("local."),
                                            40000, QByteArray(), -1, &error);
    if (ok)
        GTEST_SKIP() << "an mDNS daemon answers here";
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(service.isRegistered());
    EXPECT_TRUE(service.publishedName().isEmpty());
    service.unregisterService();
    EXPECT_EQ(published.count(), 0);
}
