#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "TSObject.h"
#include "TSClassHierarchy.h"
#include "TSObjectChanges.h"

namespace {

// Collects the messages logged while it lives.
class MessageCapture {
public:
    MessageCapture() { s_messages.clear(); m_previous = qInstallMessageHandler(&MessageCapture::handler); }
    ~MessageCapture() { qInstallMessageHandler(m_previous); }
    const QStringList& messages() const { return s_messages; }
    bool contains(const QString& text) const
    {
        return std::any_of(s_messages.begin(), s_messages.end(), [&](const QString& m) { return m.contains(text); });
    }

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message) { s_messages.append(message); }
    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};

class TestTeam : public TSObject {
    TS_OBJECT(TestTeam, TSObject)
public:
    QString name() const { return m_name; }
    void setName(const QString& name) { changeValueForKey("name", m_name, name); }
    QStringList players() const { return m_players; }
    void insertPlayers(const QStringList& players, qsizetype at)
    {
        const TSIndexSet indexes = TSIndexSet::fromRange(at, players.size());
        willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, "players");
        for (qsizetype i = 0; i < players.size(); ++i)
            m_players.insert(at + i, players[i]);
        didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, indexes, "players");
    }
    void removePlayers(const TSIndexSet& indexes)
    {
        willChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, indexes, "players");
        const QList<qsizetype> list = indexes.toList();
        for (auto it = list.crbegin(); it != list.crend(); ++it)
            m_players.removeAt(*it);
        didChangeValuesAtIndexes(TSKeyValueChangeKind::Removal, indexes, "players");
    }
    void replacePlayer(qsizetype at, const QString& player)
    {
        willChangeValuesAtIndexes(TSKeyValueChangeKind::Replacement, TSIndexSet(at), "players");
        m_players[at] = player;
        didChangeValuesAtIndexes(TSKeyValueChangeKind::Replacement, TSIndexSet(at), "players");
    }

private:
    static void registerKeys(TSKeyRegistrar<TestTeam>& keys)
    {
        keys.key("name", &TestTeam::name, &TestTeam::setName).key("players", &TestTeam::players);
    }
    QString m_name;
    QStringList m_players;
};

class TestPerson : public TSObject {
    TS_OBJECT(TestPerson, TSObject)
public:
    QString name() const { return m_name; }
    void setName(const QString& name) { changeValueForKey("name", m_name, name); }
    int age() const { return m_age; }
    void setAge(int age) { m_age = age; } // notifies only through setValueForKey
    int score() const { return m_score; }
    void setScore(int score)
    {
        if (score == m_score)
            return;
        changeValueForKey("score", m_score, score);
    }
    std::shared_ptr<TestTeam> team() const { return m_team; }
    void setTeam(std::shared_ptr<TestTeam> team) { changeValueForKey("team", m_team, std::move(team)); }
    QString title() const { return m_name + QStringLiteral(" of ") + (m_team ? m_team->name() : QString()); }

    int nilCalls = 0;
    QStringList undefinedSets;
    void setNilValueForKey(const QString& key) override
    {
        ++nilCalls;
        TSObject::setNilValueForKey(key);
    }

private:
    static void registerKeys(TSKeyRegistrar<TestPerson>& keys)
    {
        keys.key("name", &TestPerson::name, &TestPerson::setName)
            .key("age", &TestPerson::age, &TestPerson::setAge)
            .key("score", &TestPerson::score, &TestPerson::setScore)
            .manualNotification("score")
            .key("team", &TestPerson::team, &TestPerson::setTeam)
            .key("title", &TestPerson::title)
            .dependsOn("title", {"name", "team.name"});
    }
    QString m_name;
    int m_age = 0;
    int m_score = 0;
    std::shared_ptr<TestTeam> m_team;
};

// Inherits the keys of TestPerson, adds one, and takes any other key.
class TestPlayer : public TestPerson {
    TS_OBJECT(TestPlayer, TestPerson)
public:
    int number() const { return m_number; }
    void setNumber(int number) { changeValueForKey("number", m_number, number); }
    QVariantMap extras;
    QVariant valueForUndefinedKey(const QString& key) const override { return extras.value(key); }
    void setValueForUndefinedKey(const QString& key, const QVariant& value) override
    {
        willChangeValueForKey(key);
        extras.insert(key, value);
        didChangeValueForKey(key);
    }

private:
    static void registerKeys(TSKeyRegistrar<TestPlayer>& keys) { keys.key("number", &TestPlayer::number, &TestPlayer::setNumber); }
    int m_number = 0;
};

// A Qt-owned controller holding a raw pointer and a map of values.
class TestController : public QObject, public TSObject {
    Q_OBJECT
    TS_OBJECT(TestController, TSObject)
public:
    TestPerson* person() const { return m_person; }
    void setPerson(TestPerson* person) { changeValueForKey("person", m_person, person); }
    QVariantMap values() const { return m_values; }
    void setValues(const QVariantMap& values) { changeValueForKey("values", m_values, values); }

private:
    static void registerKeys(TSKeyRegistrar<TestController>& keys)
    {
        keys.key("person", &TestController::person, &TestController::setPerson)
            .key("values", &TestController::values, &TestController::setValues);
    }
    TestPerson* m_person = nullptr;
    QVariantMap m_values;
};

// No keys of its own: it has those of its base under its own class name.
class TestSilentPlayer : public TestPerson {
    TS_OBJECT(TestSilentPlayer, TestPerson)
};

// A QObject without Q_OBJECT.
class TestPlainQObject : public QObject, public TSObject {
    TS_OBJECT(TestPlainQObject, TSObject)
public:
    TestPerson* person = nullptr;

private:
    static void registerKeys(TSKeyRegistrar<TestPlainQObject>& keys)
    {
        keys.variantKey("person", [](const TestPlainQObject& o) { return QVariant::fromValue(o.person); });
    }
};

// A to-many key of objects.
class TestLeague : public TSObject {
    TS_OBJECT(TestLeague, TSObject)
public:
    QList<std::shared_ptr<TestTeam>> teams() const { return m_teams; }
    void insertTeam(std::shared_ptr<TestTeam> team, qsizetype at)
    {
        willChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, TSIndexSet(at), "teams");
        m_teams.insert(at, std::move(team));
        didChangeValuesAtIndexes(TSKeyValueChangeKind::Insertion, TSIndexSet(at), "teams");
    }

private:
    static void registerKeys(TSKeyRegistrar<TestLeague>& keys) { keys.key("teams", &TestLeague::teams); }
    QList<std::shared_ptr<TestTeam>> m_teams;
};

// Two keys that depend on each other.
class TestCycle : public TSObject {
    TS_OBJECT(TestCycle, TSObject)
public:
    int a = 0;
    int b = 0;

private:
    static void registerKeys(TSKeyRegistrar<TestCycle>& keys)
    {
        keys.variantKey("a", [](const TestCycle& c) { return QVariant(c.a); })
            .variantKey("b", [](const TestCycle& c) { return QVariant(c.b); })
            .dependsOn("a", {"b"})
            .dependsOn("b", {"a"});
    }
};

struct Recorder {
    std::vector<TSKeyValueChange> changes;
    TSKeyValueCallback callback()
    {
        return [this](const TSKeyValueChange& change) { changes.push_back(change); };
    }
};

constexpr auto NewOld = TSKeyValueObservingOption::New | TSKeyValueObservingOption::Old;

} // namespace

TEST(TSObject, ValueForKeyConvertsAndInheritsKeys)
{
    TestPlayer player;
    player.setValueForKey("name", QStringLiteral("Ana"));
    player.setValueForKey("age", QStringLiteral("42"));
    player.setValueForKey("number", 7.0);
    EXPECT_EQ(player.valueForKey("name").toString(), QStringLiteral("Ana"));
    EXPECT_EQ(player.age(), 42);
    EXPECT_EQ(player.number(), 7);
    EXPECT_EQ(player.className(), QStringLiteral("TestPlayer"));
    EXPECT_TRUE(TestPlayer::staticKeyTable().keys().contains("title"));
    EXPECT_FALSE(TestPerson::staticKeyTable().keys().contains("number"));

    // The subclass takes keys it does not declare.
    player.setValueForKey("nickname", QStringLiteral("A"));
    EXPECT_EQ(player.valueForKey("nickname").toString(), QStringLiteral("A"));
}

TEST(TSObject, ClassesWithoutKeysOfTheirOwnAndPlainQObjects)
{
    TestSilentPlayer silent;
    silent.setValueForKey("name", QStringLiteral("Cy"));
    EXPECT_EQ(silent.name(), QStringLiteral("Cy"));
    EXPECT_EQ(silent.className(), QStringLiteral("TestSilentPlayer"));
    EXPECT_EQ(TestSilentPlayer::staticKeyTable().keys(), TestPerson::staticKeyTable().keys());
    // The class hierarchy of the tables built so far.
    EXPECT_EQ(TSSuperclassNameOfClass(QStringLiteral("TestSilentPlayer")), QStringLiteral("TestPerson"));
    EXPECT_EQ(TSSuperclassNameOfClass(QStringLiteral("TestPerson")), QStringLiteral("TSObject"));
    EXPECT_EQ(TSSuperclassNameOfClass(QStringLiteral("TSObject")), QString());

    TestPlainQObject holder;
    holder.person = &silent;
    EXPECT_EQ(holder.valueForKeyPath("person.name").toString(), QStringLiteral("Cy"));

    // A QObject-based TSObject in a QVariant needs no registration.
    TestController controller;
    EXPECT_EQ(TSObject::objectFromVariant(QVariant::fromValue(static_cast<QObject*>(&controller))).object,
              static_cast<TSObject*>(&controller));
    EXPECT_TRUE(TSObject::isNilValue(QVariant::fromValue(static_cast<QObject*>(nullptr))));
    QObject plain;
    EXPECT_FALSE(TSObject::objectFromVariant(QVariant::fromValue(&plain)));
}

TEST(TSObject, BadKeysAndValuesAreReportedAndIgnored)
{
    TestPerson person;
    person.setAge(5);
    person.setName("Bo");
    MessageCapture capture;

    EXPECT_FALSE(person.valueForKey("height").isValid());
    EXPECT_TRUE(capture.contains("TestPerson: valueForUndefinedKey: no key \"height\""));
    person.setValueForKey("height", 3);
    EXPECT_TRUE(capture.contains("setValueForUndefinedKey: no key \"height\""));

    person.setValueForKey("title", QStringLiteral("x"));
    EXPECT_TRUE(capture.contains("\"title\" is read-only"));

    person.setValueForKey("age", QStringLiteral("not a number"));
    EXPECT_EQ(person.age(), 5);
    EXPECT_TRUE(capture.contains("cannot be set for the key \"age\""));

    // Nothing for a scalar goes to setNilValueForKey; for a string it clears.
    person.setValueForKey("age", QVariant());
    EXPECT_EQ(person.nilCalls, 1);
    EXPECT_EQ(person.age(), 5);
    person.setValueForKey("name", QVariant());
    EXPECT_EQ(person.name(), QString());
    person.setValueForKey("team", 12);
    EXPECT_EQ(person.team(), nullptr);
}

TEST(TSObject, KeyPathsGoThroughSharedPointersRawPointersAndMaps)
{
    auto team = std::make_shared<TestTeam>();
    team->setName("Hawks");
    TestPerson person;
    person.setTeam(team);
    TestController controller;
    controller.setPerson(&person);
    controller.setValues({{"screen_color", "red"}, {"nested", QVariantMap{{"depth", 2}}}});

    EXPECT_EQ(person.valueForKeyPath("team.name").toString(), QStringLiteral("Hawks"));
    EXPECT_EQ(controller.valueForKeyPath("person.team.name").toString(), QStringLiteral("Hawks"));
    EXPECT_EQ(controller.valueForKeyPath("values.screen_color").toString(), QStringLiteral("red"));
    EXPECT_EQ(controller.valueForKeyPath("values.nested.depth").toInt(), 2);

    controller.setValueForKeyPath("person.team.name", QStringLiteral("Owls"));
    EXPECT_EQ(team->name(), QStringLiteral("Owls"));

    // A team given as a shared_ptr of the base class is taken by the typed setter.
    auto other = std::make_shared<TestTeam>();
    person.setValueForKey("team", QVariant::fromValue(std::static_pointer_cast<TSObject>(other)));
    EXPECT_EQ(person.team(), other);

    // Nothing along the path: nothing comes back, nothing is set.
    person.setTeam(nullptr);
    EXPECT_FALSE(person.valueForKeyPath("team.name").isValid());
    person.setValueForKeyPath("team.name", QStringLiteral("x"));
    MessageCapture capture;
    EXPECT_FALSE(person.valueForKeyPath("name.length").isValid());
    EXPECT_TRUE(capture.contains("has no key \"length\""));
}

TEST(TSObject, ObserverGetsOldNewInitialAndPrior)
{
    TestPerson person;
    person.setName("A");
    Recorder recorder;
    TSObservation token = person.observe("name", NewOld | TSKeyValueObservingOption::Initial | TSKeyValueObservingOption::Prior,
                                         recorder.callback());
    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(recorder.changes[0].newValue.toString(), QStringLiteral("A"));
    EXPECT_FALSE(recorder.changes[0].oldValue.isValid());

    person.setName("B");
    ASSERT_EQ(recorder.changes.size(), 3u);
    EXPECT_TRUE(recorder.changes[1].isPrior);
    EXPECT_EQ(recorder.changes[1].oldValue.toString(), QStringLiteral("A"));
    EXPECT_FALSE(recorder.changes[1].newValue.isValid());
    EXPECT_FALSE(recorder.changes[2].isPrior);
    EXPECT_EQ(recorder.changes[2].oldValue.toString(), QStringLiteral("A"));
    EXPECT_EQ(recorder.changes[2].newValue.toString(), QStringLiteral("B"));
    EXPECT_EQ(recorder.changes[2].object, &person);
    EXPECT_EQ(recorder.changes[2].keyPath, QStringLiteral("name"));

    // Options not asked for stay empty.
    Recorder bare;
    TSObservation bareToken = person.observe("name", TSKeyValueObservingOption::None, bare.callback());
    person.setName("C");
    ASSERT_EQ(bare.changes.size(), 1u);
    EXPECT_FALSE(bare.changes[0].oldValue.isValid());
    EXPECT_FALSE(bare.changes[0].newValue.isValid());

    token.invalidate();
    EXPECT_FALSE(token.isValid());
    person.setName("D");
    EXPECT_EQ(recorder.changes.size(), 5u);
    EXPECT_EQ(bare.changes.size(), 2u);
}

TEST(TSObject, TokenOutlivingTheObservedObjectIsHarmless)
{
    Recorder recorder;
    TSObservation token;
    TSObservation pathToken;
    auto team = std::make_shared<TestTeam>();
    {
        auto person = std::make_unique<TestPerson>();
        person->setTeam(team);
        token = person->observe("name", recorder.callback());
        pathToken = person->observe("team.name", recorder.callback());
    }
    // The person is gone; its team lives on and changes.
    team->setName("still here");
    EXPECT_TRUE(recorder.changes.empty());
    token = TSObservation();
    pathToken.invalidate();
    EXPECT_FALSE(team->hasObservers("name"));
}

TEST(TSObject, KeyPathObserverFollowsChangesAndReplacementOfTheIntermediateObject)
{
    auto first = std::make_shared<TestTeam>();
    first->setName("Hawks");
    auto second = std::make_shared<TestTeam>();
    second->setName("Owls");
    auto person = std::make_shared<TestPerson>();
    person->setTeam(first);

    Recorder recorder;
    TSObservation token = person->observe("team.name", NewOld, recorder.callback());

    first->setName("Eagles");
    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(recorder.changes[0].oldValue.toString(), QStringLiteral("Hawks"));
    EXPECT_EQ(recorder.changes[0].newValue.toString(), QStringLiteral("Eagles"));

    person->setTeam(second);
    ASSERT_EQ(recorder.changes.size(), 2u);
    EXPECT_EQ(recorder.changes[1].oldValue.toString(), QStringLiteral("Eagles"));
    EXPECT_EQ(recorder.changes[1].newValue.toString(), QStringLiteral("Owls"));

    // The replaced team is no longer watched; the new one is.
    first->setName("Ignored");
    EXPECT_EQ(recorder.changes.size(), 2u);
    EXPECT_FALSE(first->hasObservers("name"));
    second->setName("Falcons");
    ASSERT_EQ(recorder.changes.size(), 3u);
    EXPECT_EQ(recorder.changes[2].newValue.toString(), QStringLiteral("Falcons"));

    // Replacing with nothing, and the old team dying with it.
    std::weak_ptr<TestTeam> weakSecond = second;
    second.reset();
    person->setTeam(nullptr);
    EXPECT_TRUE(weakSecond.expired());
    ASSERT_EQ(recorder.changes.size(), 4u);
    EXPECT_EQ(recorder.changes[3].oldValue.toString(), QStringLiteral("Falcons"));
    EXPECT_FALSE(recorder.changes[3].newValue.isValid());
    person->setTeam(first);
    EXPECT_EQ(recorder.changes.back().newValue.toString(), QStringLiteral("Ignored"));
}

TEST(TSObject, ThreeLevelPathThroughARawPointer)
{
    auto team = std::make_shared<TestTeam>();
    TestPerson a;
    TestPerson b;
    a.setTeam(team);
    TestController controller;
    controller.setPerson(&a);
    Recorder recorder;
    TSObservation token = controller.observe("person.team.name", NewOld, recorder.callback());
    team->setName("X");
    controller.setPerson(&b);
    ASSERT_EQ(recorder.changes.size(), 2u);
    EXPECT_EQ(recorder.changes[1].oldValue.toString(), QStringLiteral("X"));
    EXPECT_FALSE(recorder.changes[1].newValue.isValid());
    b.setTeam(team);
    ASSERT_EQ(recorder.changes.size(), 3u);
    EXPECT_EQ(recorder.changes[2].newValue.toString(), QStringLiteral("X"));
}

TEST(TSObject, DependentKeysNotifyThroughKeysAndKeyPaths)
{
    auto team = std::make_shared<TestTeam>();
    team->setName("Hawks");
    TestPerson person;
    person.setName("Ana");
    person.setTeam(team);
    Recorder recorder;
    TSObservation token = person.observe("title", NewOld, recorder.callback());

    person.setName("Bo");
    team->setName("Owls");
    ASSERT_EQ(recorder.changes.size(), 2u);
    EXPECT_EQ(recorder.changes[0].oldValue.toString(), QStringLiteral("Ana of Hawks"));
    EXPECT_EQ(recorder.changes[0].newValue.toString(), QStringLiteral("Bo of Hawks"));
    EXPECT_EQ(recorder.changes[1].newValue.toString(), QStringLiteral("Bo of Owls"));

    // Keys that depend on each other do not loop.
    TestCycle cycle;
    Recorder cycleRecorder;
    TSObservation cycleToken = cycle.observe("a", NewOld, cycleRecorder.callback());
    cycle.willChangeValueForKey("b");
    cycle.b = 1;
    cycle.didChangeValueForKey("b");
    EXPECT_EQ(cycleRecorder.changes.size(), 1u);
}

TEST(TSObject, AutomaticAndManualNotification)
{
    TestPerson person;
    Recorder recorder;
    TSObservation names = person.observe("name", recorder.callback());
    TSObservation ages = person.observe("age", recorder.callback());
    TSObservation scores = person.observe("score", recorder.callback());

    // A setter that notifies itself, called through setValueForKey: one change.
    person.setValueForKey("name", QStringLiteral("Ana"));
    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(recorder.changes[0].keyPath, QStringLiteral("name"));
    // A plain setter: setValueForKey notifies for it.
    person.setValueForKey("age", 30);
    ASSERT_EQ(recorder.changes.size(), 2u);
    EXPECT_EQ(recorder.changes[1].newValue.toInt(), 30);
    // The manual key notifies only when its setter says so.
    person.setValueForKey("score", 0);
    EXPECT_EQ(recorder.changes.size(), 2u);
    person.setValueForKey("score", 3);
    ASSERT_EQ(recorder.changes.size(), 3u);
    EXPECT_EQ(recorder.changes[2].oldValue.toInt(), 0);
    EXPECT_EQ(recorder.changes[2].newValue.toInt(), 3);
    EXPECT_FALSE(person.automaticallyNotifiesObserversForKey("score"));
}

TEST(TSObject, NestedWillAndDidChange)
{
    TestPerson person;
    person.setName("A");
    std::vector<QString> log;
    TSObservation token = person.observe("name", NewOld | TSKeyValueObservingOption::Prior, [&](const TSKeyValueChange& c) {
        log.push_back(QStringLiteral("%1%2>%3").arg(c.isPrior ? "prior:" : "", c.oldValue.toString(), c.newValue.toString()));
    });
    person.willChangeValueForKey("name");
    person.setName("B");
    person.didChangeValueForKey("name");
    const std::vector<QString> expected{"prior:A>", "prior:A>", "A>B", "A>B"};
    EXPECT_EQ(log, expected);
}

TEST(TSObject, ChangeCountGrowsWithEveryDidChangeObservedOrNot)
{
    TestTeam team;
    const quint64 start = TSObjectChangeCount();
    EXPECT_EQ(team.name(), QString());
    team.valueForKey("name");
    EXPECT_EQ(TSObjectChangeCount(), start); // reading changes nothing
    team.setName("A"); // nobody observes
    const quint64 afterSet = TSObjectChangeCount();
    EXPECT_GT(afterSet, start);
    team.willChangeValueForKey("name");
    EXPECT_EQ(TSObjectChangeCount(), afterSet); // counted when the change is done
    team.didChangeValueForKey("name");
    const quint64 afterDid = TSObjectChangeCount();
    EXPECT_GT(afterDid, afterSet);
    TSObservation token = team.observe("players", [](const TSKeyValueChange&) {});
    team.insertPlayers({"x"}, 0);
    EXPECT_GT(TSObjectChangeCount(), afterDid);
}

TEST(TSObject, ChangeWatchIsCalledOncePerArmOnTheChangingThread)
{
    TestTeam team;
    std::atomic<int> calls{0};
    std::thread::id caller;
    TSObjectChangeWatch watch([&] {
        caller = std::this_thread::get_id();
        ++calls;
    });
    team.setName("A");
    EXPECT_EQ(calls, 0); // not armed
    watch.arm();
    watch.arm(); // once is once
    team.valueForKey("name");
    team.willChangeValueForKey("name");
    EXPECT_EQ(calls, 0); // reading and a prior notice are no change
    team.didChangeValueForKey("name");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(caller, std::this_thread::get_id());
    team.setName("B");
    EXPECT_EQ(calls, 1); // until armed again
    watch.arm();
    std::thread([&] { team.setName("C"); }).join();
    EXPECT_EQ(calls, 2);
    EXPECT_NE(caller, std::this_thread::get_id());
    {
        TSObjectChangeWatch gone([&] { ++calls; });
        gone.arm();
    }
    team.setName("D");
    EXPECT_EQ(calls, 2); // a destroyed watch is never called
}

// Another thread changes objects while this one arms and reads the count:
// whenever the count read after arm() is not the last, a call follows.
TEST(TSObject, ChangeWatchMissesNoChangeOfAnotherThread)
{
    TestTeam team;
    std::mutex mutex;
    std::condition_variable wake;
    bool called = false;
    TSObjectChangeWatch watch([&] {
        std::lock_guard lock(mutex);
        called = true;
        wake.notify_all();
    });
    constexpr int changes = 2000;
    const quint64 last = TSObjectChangeCount() + changes;
    std::thread changer([&] {
        for (int i = 0; i < changes; ++i) {
            team.setName(QString::number(i));
            if (i % 8 == 0)
                std::this_thread::yield();
        }
    });
    int cycles = 0;
    for (;;) {
        {
            std::lock_guard lock(mutex);
            called = false;
        }
        watch.arm();
        if (TSObjectChangeCount() >= last)
            break;
        std::unique_lock lock(mutex);
        // Generous: a missed call would wait here for good.
        if (!wake.wait_for(lock, std::chrono::seconds(60), [&] { return called; })) {
            ADD_FAILURE() << "no call after cycle " << cycles;
            break;
        }
        ++cycles;
    }
    changer.join();
    EXPECT_GT(cycles, 0);
}

TEST(TSObject, IndexedChangesCarryKindIndexesAndElements)
{
    auto team = std::make_shared<TestTeam>();
    team->insertPlayers({"a", "b", "c"}, 0);
    TestPerson person;
    person.setTeam(team);
    Recorder direct;
    Recorder throughPath;
    TSObservation token = team->observe("players", NewOld | TSKeyValueObservingOption::Prior, direct.callback());
    TSObservation pathToken = person.observe("team.players", NewOld, throughPath.callback());

    team->insertPlayers({"x", "y"}, 1);
    team->removePlayers(TSIndexSet{0, 3});
    team->replacePlayer(1, "z");
    EXPECT_EQ(team->players(), QStringList({"x", "z", "c"}));

    ASSERT_EQ(direct.changes.size(), 6u);
    const TSKeyValueChange& insertion = direct.changes[1];
    EXPECT_EQ(insertion.kind, TSKeyValueChangeKind::Insertion);
    EXPECT_EQ(insertion.indexes, TSIndexSet::fromRange(1, 2));
    EXPECT_FALSE(insertion.oldValue.isValid());
    EXPECT_EQ(insertion.newValue.toList(), QVariantList({"x", "y"}));

    const TSKeyValueChange& priorRemoval = direct.changes[2];
    EXPECT_TRUE(priorRemoval.isPrior);
    EXPECT_EQ(priorRemoval.oldValue.toList(), QVariantList({"a", "b"}));
    const TSKeyValueChange& removal = direct.changes[3];
    EXPECT_EQ(removal.kind, TSKeyValueChangeKind::Removal);
    EXPECT_EQ(removal.oldValue.toList(), QVariantList({"a", "b"}));
    EXPECT_FALSE(removal.newValue.isValid());

    const TSKeyValueChange& replacement = direct.changes[5];
    EXPECT_EQ(replacement.kind, TSKeyValueChangeKind::Replacement);
    EXPECT_EQ(replacement.oldValue.toList(), QVariantList({"y"}));
    EXPECT_EQ(replacement.newValue.toList(), QVariantList({"z"}));

    TestLeague league;
    Recorder leagueRecorder;
    TSObservation leagueToken = league.observe("teams", NewOld, leagueRecorder.callback());
    league.insertTeam(team, 0);
    ASSERT_EQ(leagueRecorder.changes.size(), 1u);
    const QVariantList inserted = leagueRecorder.changes[0].newValue.toList();
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(TSObject::objectFromVariant(inserted[0]).object, team.get());

    ASSERT_EQ(throughPath.changes.size(), 3u);
    EXPECT_EQ(throughPath.changes[0].kind, TSKeyValueChangeKind::Insertion);
    EXPECT_EQ(throughPath.changes[0].newValue.toList(), QVariantList({"x", "y"}));
}

TEST(TSObject, ObserversMayEndObservationsDuringDelivery)
{
    TestPerson person;
    int firstCalls = 0, secondCalls = 0, lateCalls = 0;
    TSObservation first, second, late;
    first = person.observe("name", [&](const TSKeyValueChange&) {
        ++firstCalls;
        first.invalidate();  // itself
        second.invalidate(); // another
        late = person.observe("name", [&](const TSKeyValueChange&) { ++lateCalls; });
    });
    second = person.observe("name", [&](const TSKeyValueChange&) { ++secondCalls; });
    person.setName("A");
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(lateCalls, 0); // added during delivery: hears the next change only
    person.setName("B");
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(lateCalls, 1);
}

TEST(TSObject, ObserverMayDestroyTheObservedObject)
{
    auto person = std::make_unique<TestPerson>();
    int calls = 0;
    TSObservation a = person->observe("name", [&](const TSKeyValueChange&) {
        ++calls;
        person.reset();
    });
    TSObservation b = person->observe("name", [&](const TSKeyValueChange&) { ++calls; });
    person->willChangeValueForKey("name");
    TestPerson* raw = person.get();
    raw->didChangeValueForKey("name");
    EXPECT_EQ(person, nullptr);
    EXPECT_EQ(calls, 1);
}

TEST(TSObject, CopiesStartWithoutObservers)
{
    TestPerson person;
    Recorder recorder;
    TSObservation token = person.observe("name", recorder.callback());
    TestPerson copy = person;
    copy.setName("copy");
    EXPECT_TRUE(recorder.changes.empty());
    EXPECT_FALSE(copy.hasObservers("name"));
}

#include "TSObjectTest.moc"
