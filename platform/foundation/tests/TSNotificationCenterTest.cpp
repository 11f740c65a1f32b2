#include <gtest/gtest.h>

#include <QStringList>

#include <atomic>
#include <thread>
#include <vector>

#include "TSNotificationCenter.h"

TEST(TSNotificationCenter, MatchesByNameAndSender)
{
    TSNotificationCenter center;
    int sender = 0, otherSender = 0;
    QStringList log;
    TSNotificationToken any = center.addObserverForName(QString(), nullptr, [&](const TSNotification& n) { log << "any:" + n.name; });
    TSNotificationToken byName = center.addObserverForName("TSThingDidChange", nullptr, [&](const TSNotification& n) {
        log << "name:" + n.userInfo.value("key").toString();
    });
    TSNotificationToken bySender = center.addObserverForName("TSThingDidChange", &sender, [&](const TSNotification&) { log << "sender"; });

    center.post("TSThingDidChange", &sender, {{"key", "v"}});
    center.post("TSThingDidChange", &otherSender);
    center.post("TSOther");
    EXPECT_EQ(log, QStringList({"any:TSThingDidChange", "name:v", "sender", "any:TSThingDidChange", "name:", "any:TSOther"}));

    log.clear();
    bySender.invalidate();
    byName = TSNotificationToken();
    center.post("TSThingDidChange", &sender);
    EXPECT_EQ(log, QStringList({"any:TSThingDidChange"}));
}

TEST(TSNotificationCenter, RemoveObserverByObserverNameAndObject)
{
    TSNotificationCenter center;
    int observer = 0, sender = 0;
    QStringList log;
    center.addObserver(&observer, "A", nullptr, [&](const TSNotification&) { log << "A"; });
    center.addObserver(&observer, "B", nullptr, [&](const TSNotification&) { log << "B"; });
    center.addObserver(&observer, "B", &sender, [&](const TSNotification&) { log << "B from sender"; });

    center.removeObserver(&observer, QString(), &sender);
    center.post("B", &sender);
    EXPECT_EQ(log, QStringList({"B"}));
    center.removeObserver(&observer, "B");
    center.post("A");
    center.post("B");
    EXPECT_EQ(log, QStringList({"B", "A"}));
    center.removeObserver(&observer);
    center.post("A");
    EXPECT_EQ(log.size(), 2);
}

TEST(TSNotificationCenter, ObserversMayRemoveThemselvesAndOthersDuringDelivery)
{
    TSNotificationCenter center;
    int first = 0, second = 0, late = 0;
    TSNotificationToken secondToken;
    TSNotificationToken lateToken;
    TSNotificationToken firstToken = center.addObserverForName("N", nullptr, [&](const TSNotification&) {
        ++first;
        firstToken.invalidate();
        secondToken.invalidate();
        lateToken = center.addObserverForName("N", nullptr, [&](const TSNotification&) { ++late; });
    });
    secondToken = center.addObserverForName("N", nullptr, [&](const TSNotification&) { ++second; });
    center.post("N");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(late, 0);
    center.post("N");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(late, 1);
}

TEST(TSNotificationCenter, DeliversOnThePostingThreadAndRegistersFromManyThreads)
{
    TSNotificationCenter center;
    std::atomic<int> received{0};
    std::thread::id deliveredOn;
    TSNotificationToken token = center.addObserverForName("Where", nullptr, [&](const TSNotification&) {
        deliveredOn = std::this_thread::get_id();
    });
    std::thread poster([&] { center.post("Where"); });
    const std::thread::id posterId = poster.get_id();
    poster.join();
    EXPECT_EQ(deliveredOn, posterId);

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                TSNotificationToken local = center.addObserverForName("Count", nullptr, [&](const TSNotification&) { ++received; });
                center.post("Count", &t);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_GE(received.load(), 800);
    received = 0;
    center.post("Count");
    EXPECT_EQ(received.load(), 0); // every token is gone
}

TEST(TSNotificationCenter, TokenOutlivingItsCenterIsHarmless)
{
    TSNotificationToken token;
    {
        TSNotificationCenter center;
        token = center.addObserverForName("N", nullptr, [](const TSNotification&) {});
    }
    token.invalidate();
    EXPECT_FALSE(token.isValid());
    EXPECT_EQ(&TSNotificationCenter::defaultCenter(), &TSNotificationCenter::defaultCenter());
}
