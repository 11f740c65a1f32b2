/*
 * Runs TSUserDefaults against real property-list files in a temporary folder. Values reach a store
 * in two layers, registered defaults and the persistent domain, and the tests check which layer
 * answers, how typed getters convert, what observers are told and what ends up on disk. Several
 * tests end one store's scope and open another on the same folder, so what the second one reads
 * can only have come from the file. The last test looks at the shared standard instance and only
 * asks for its identity and path.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "TSBundle.h"
#include "TSPropertyList.h"
#include "TSTestSupport.h"
#include "TSUserDefaults.h"

namespace {

// The fixture's stores are built from a folder alone, so this must equal the identifier
// TSUserDefaults picks by itself; file() depends on it for both the folder and the file name.
const QString kId = QStringLiteral("com.tessmoor.TivoraScoreboard");

// One observer call. The defaulted comparison lets a test match a whole sequence of calls in
// order, and an invalid QVariant stands for "no value".
struct Seen {
    QVariant oldValue;
    QVariant newValue;
    bool operator==(const Seen& other) const = default;
};

// Lets gtest print a mismatch readably. An invalid variant turns into empty text, so a first call
// with no old value prints as "( -> 1)".
std::ostream& operator<<(std::ostream& out, const Seen& seen)
{
    return out << "(" << seen.oldValue.toString().toStdString() << " -> " << seen.newValue.toString().toStdString() << ")";
}

// A controller that hands the defaults out under "values", as the shared
// defaults controller of the user interface does.
class TestDefaultsController : public TSObject {
    TS_OBJECT(TestDefaultsController, TSObject)
public:
    // The pointer is borrowed: the defaults must outlive the controller. The test below declares
    // them first, so they are destroyed last.
    explicit TestDefaultsController(TSUserDefaults* defaults) : m_defaults(defaults) {}
    TSUserDefaults* values() const { return m_defaults; }
    static void registerKeys(TSKeyRegistrar<TestDefaultsController>& keys)
    {
        // This registration makes the first step of a path such as "values.screen_color" resolve
        // to the defaults object; the rest of the path is then looked up there.
        keys.key("values", &TestDefaultsController::values);
    }

private:
    TSUserDefaults* m_defaults;
};

class TSUserDefaultsTest : public ::testing::Test {
protected:
    // The "prefs" level does not exist when a test starts, which lets a test tell whether merely
    // reading has created anything.
    QString folder() const { return m_dir.filePath(QStringLiteral("prefs/") + kId); }
    QString file() const { return folder() + QLatin1Char('/') + kId + QStringLiteral(".plist"); }
    // gtest builds a new fixture for each test, so each one starts with an empty folder. Stores
    // local to a test body are destroyed before this member, so a write made in their destructors
    // still finds the folder.
    QTemporaryDir m_dir;
};

// Three store lifetimes share one file: the first sets 120 over a registered 40, the second reads
// 120 back and removes it, the third finds nothing.
TEST_F(TSUserDefaultsTest, RegisteredValueIsReadUntilSetAndAgainAfterRemoval)
{
    {
        TSUserDefaults defaults(folder());
        EXPECT_EQ(defaults.filePath(), file());
        defaults.registerDefaults({{QStringLiteral("TSAudioDelay"), 40}});
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("TSAudioDelay")), 40);
        EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("prefs")))); // nothing made by reading

        defaults.setInteger(120, QStringLiteral("TSAudioDelay"));
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("TSAudioDelay")), 120);
        ASSERT_TRUE(defaults.synchronize());
    }
    {
        TSUserDefaults defaults(folder());
        // Registered values live only in the instance and never reach the file, so the second
        // store has to register 40 again to have something to fall back on.
        defaults.registerDefaults({{QStringLiteral("TSAudioDelay"), 40}});
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("TSAudioDelay")), 120);
        // The registered 40 stays in its own domain even while the stored 120 is the value in
        // force.
        EXPECT_EQ(defaults.registrationDomain().value(QStringLiteral("TSAudioDelay")).toLongLong(), 40);
        defaults.removeObjectForKey(QStringLiteral("TSAudioDelay"));
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("TSAudioDelay")), 40);
    }
    // Nothing is registered on this third store, so a value found here would have to come from the
    // file.
    TSUserDefaults defaults(folder());
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("TSAudioDelay")).isValid());
    // Removing the last key leaves a file with an empty dictionary, not a missing file. The second
    // store never called synchronize(), so its destructor wrote this.
    EXPECT_EQ(TSPropertyList::propertyListWithContentsOfFile(file()), QVariant(QVariantMap()));
}

TEST_F(TSUserDefaultsTest, ValuesKeepTheirTypesThroughTheFile)
{
    // Covers text, integer, real, flag, data, date, list and dictionary; the last two are nested
    // so that inner values are converted as well.
    const QVariantMap values{
        {QStringLiteral("string"), QStringLiteral("text")},
        {QStringLiteral("integer"), qint64(-7)},
        {QStringLiteral("real"), 254.7},
        {QStringLiteral("flag"), true},
        {QStringLiteral("data"), QByteArray("\x01\x02", 2)},
        {QStringLiteral("date"), QDateTime(QDate(2024, 3, 9), QTime(8, 0), Qt::UTC)},
        {QStringLiteral("list"), QVariantList{QStringLiteral("a"), 2}},
        {QStringLiteral("TSLastSelectedMessageDocumentTemplate"),
         QVariantMap{{QStringLiteral("filePath"), QStringLiteral("/x.tiv6")}, {QStringLiteral("slideIndex"), 3}}},
    };
    {
        TSUserDefaults defaults(folder());
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            defaults.setObject(it.value(), it.key());
        // int and float go in as their property-list types.
        defaults.setObject(int(5), QStringLiteral("int"));
        // 0.5 is exact in binary, so widening it from float to double leaves it unchanged and the
        // later comparison with 0.5 can be exact. A value such as 0.1f would differ from 0.1 after
        // widening.
        defaults.setFloat(0.5f, QStringLiteral("float"));
        // The conversion to a 64-bit integer happens when the value is set; the file has not been
        // read back at this point.
        EXPECT_EQ(defaults.objectForKey(QStringLiteral("int")).metaType().id(), QMetaType::LongLong);
    }
    // The first store ended without synchronize(), so this one also relies on the write at
    // destruction.
    TSUserDefaults defaults(folder());
    // The expected side is normalized because the list and the dictionary above hold plain ints,
    // while a property list has only one integer type.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        EXPECT_EQ(defaults.objectForKey(it.key()), TSPropertyList::normalized(it.value())) << it.key().toStdString();
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("int")), QVariant(qint64(5)));
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("float")), QVariant(0.5));
    EXPECT_EQ(defaults.dictionaryForKey(QStringLiteral("TSLastSelectedMessageDocumentTemplate")).value(QStringLiteral("slideIndex")).toLongLong(), 3);
}

TEST_F(TSUserDefaultsTest, TypedGettersConvertAsThePlatformDoes)
{
    TSUserDefaults defaults(folder());
    // Registering puts the values straight into memory with no file in between, so the getters
    // alone are tested here.
    defaults.registerDefaults({
        {QStringLiteral("text 12abc"), QStringLiteral("12abc")},
        {QStringLiteral("text abc"), QStringLiteral("abc")},
        {QStringLiteral("text YES"), QStringLiteral("YES")},
        {QStringLiteral("text no"), QStringLiteral("no")},
        {QStringLiteral("text 007"), QStringLiteral(" 007")},
        {QStringLiteral("text real"), QStringLiteral("-2.5e1x")},
        {QStringLiteral("real"), 254.7},
        {QStringLiteral("integer"), 88},
        {QStringLiteral("flag"), true},
        {QStringLiteral("zero"), 0},
        {QStringLiteral("list"), QStringList{QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("mixed list"), QVariantList{QStringLiteral("a"), 1}},
    });
    // Each row sends one value through four getters. Numbers are read from the front of a text:
    // "12abc" gives 12, and " 007" gives 7 after the space. "-2.5e1x" gives -2 as an integer,
    // stopping at the point, but -25 as a double, which takes the exponent and drops the "x".
    // "YES" is 0 as a number and still true as a flag. A list has no scalar form and answers like
    // a missing key.
    const struct {
        const char* key;
        qint64 integer;
        double real;
        bool flag;
        // Text made from a real carries 17 significant digits, which is why 254.7 is expected as
        // "254.69999999999999".
        const char* string; // nullptr: null string
    } rows[] = {
        {"text 12abc", 12, 12, true, "12abc"},
        {"text abc", 0, 0, false, "abc"},
        {"text YES", 0, 0, true, "YES"},
        {"text no", 0, 0, false, "no"},
        {"text 007", 7, 7, true, " 007"},
        {"text real", -2, -25, true, "-2.5e1x"},
        {"real", 254, 254.7, true, "254.69999999999999"},
        {"integer", 88, 88, true, "88"},
        {"flag", 1, 1, true, "1"},
        {"zero", 0, 0, false, "0"},
        {"list", 0, 0, false, nullptr},
        {"missing", 0, 0, false, nullptr},
    };
    for (const auto& row : rows) {
        // Names the row in a failure message, as all rows share the same expectations.
        SCOPED_TRACE(row.key);
        const QString key = QString::fromLatin1(row.key);
        EXPECT_EQ(defaults.integerForKey(key), row.integer);
        EXPECT_DOUBLE_EQ(defaults.doubleForKey(key), row.real);
        EXPECT_EQ(defaults.boolForKey(key), row.flag);
        EXPECT_EQ(defaults.stringForKey(key), row.string ? QString::fromLatin1(row.string) : QString());
        // QString treats null and empty as equal, so the comparison above cannot tell them apart;
        // this check does.
        EXPECT_EQ(defaults.stringForKey(key).isNull(), row.string == nullptr);
    }
    EXPECT_EQ(defaults.stringArrayForKey(QStringLiteral("list")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // One element that is not text spoils the whole list: the result is empty, not just the "a".
    // arrayForKey() below still returns both elements.
    EXPECT_TRUE(defaults.stringArrayForKey(QStringLiteral("mixed list")).isEmpty());
    EXPECT_EQ(defaults.arrayForKey(QStringLiteral("mixed list")).size(), 2);
    // A getter for a container or for data gives an empty result when the stored type does not
    // fit; it does not wrap or convert the value.
    EXPECT_TRUE(defaults.arrayForKey(QStringLiteral("integer")).isEmpty());
    EXPECT_TRUE(defaults.dictionaryForKey(QStringLiteral("list")).isEmpty());
    EXPECT_TRUE(defaults.dataForKey(QStringLiteral("text abc")).isEmpty());
}

TEST_F(TSUserDefaultsTest, ColoursAreStoredAsArchivedData)
{
    TSUserDefaults defaults(folder());
    const QColor color = QColor::fromRgbF(0.25f, 0.5f, 0.75f, 1.0f);
    defaults.setColor(color, QStringLiteral("screen_color"));
    // A property list has no colour type, so the stored object is a byte array and colorForKey()
    // has to decode it.
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("screen_color")).metaType().id(), QMetaType::QByteArray);
    // Asserted, not expected, because the next line dereferences the result.
    ASSERT_TRUE(defaults.colorForKey(QStringLiteral("screen_color")));
    EXPECT_EQ(*defaults.colorForKey(QStringLiteral("screen_color")), color);

    // Three ways to have no colour: a value that is text, even though it names a colour, bytes
    // that do not decode, and a key with no value.
    defaults.setObject(QStringLiteral("red"), QStringLiteral("text"));
    defaults.setObject(QByteArray("not an archive"), QStringLiteral("data"));
    EXPECT_FALSE(defaults.colorForKey(QStringLiteral("text")));
    EXPECT_FALSE(defaults.colorForKey(QStringLiteral("data")));
    EXPECT_FALSE(defaults.colorForKey(QStringLiteral("missing")));

    // Setting an invalid colour acts as a removal: the key is gone afterwards, not stored as an
    // empty archive.
    defaults.setColor(QColor(), QStringLiteral("screen_color"));
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("screen_color")).isValid());
    // A colour is no property-list value: refused as such.
    defaults.setObject(QColor(Qt::red), QStringLiteral("raw colour"));
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("raw colour")).isValid());
}

TEST_F(TSUserDefaultsTest, DomainsAreSeparateForResetAndRevert)
{
    TSUserDefaults defaults(folder());
    // The split view key exists in both domains, 200 registered and 254 stored, so each later
    // check can tell which domain answered.
    defaults.registerDefaults({{QStringLiteral("TSMainSplitViewLeftPosition"), 200}, {QStringLiteral("OnlyRegistered"), true}});
    defaults.setInteger(254, QStringLiteral("TSMainSplitViewLeftPosition"));
    defaults.setObject(QStringLiteral("5"), QStringLiteral("_lastSportsMode"));

    // keys() of a QMap comes sorted, and "T" sorts before "_", hence this order. OnlyRegistered is
    // missing because it was never set.
    EXPECT_EQ(defaults.persistentDomainForName(kId).keys(),
              (QStringList{QStringLiteral("TSMainSplitViewLeftPosition"), QStringLiteral("_lastSportsMode")}));
    EXPECT_TRUE(defaults.persistentDomainForName(QStringLiteral("com.other.App")).isEmpty());
    EXPECT_EQ(defaults.registrationDomain().value(QStringLiteral("TSMainSplitViewLeftPosition")).toLongLong(), 200);
    // A merged view in which the stored 254 hides the registered 200. It is a copy, so the loop
    // below can still take the old values from it while the store is being emptied.
    const QVariantMap all = defaults.dictionaryRepresentation();
    EXPECT_EQ(all.value(QStringLiteral("TSMainSplitViewLeftPosition")).toLongLong(), 254);
    EXPECT_TRUE(all.value(QStringLiteral("OnlyRegistered")).toBool());

    // Reset: move the persistent keys into a backup; registered keys stay.
    QVariantMap backup;
    // keys() returns a list of its own, so removing entries inside the loop does not disturb the
    // iteration.
    for (const QString& key : defaults.persistentDomainForName(kId).keys()) {
        backup.insert(key, all.value(key));
        defaults.removeObjectForKey(key);
    }
    EXPECT_FALSE(backup.contains(QStringLiteral("OnlyRegistered")));
    EXPECT_TRUE(defaults.persistentDomain().isEmpty());
    // With the stored 254 gone, the registered 200 shows through again.
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("TSMainSplitViewLeftPosition")), 200);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("OnlyRegistered")));

    // Revert.
    for (auto it = backup.cbegin(); it != backup.cend(); ++it)
        defaults.setValueForKey(it.key(), it.value());
    ASSERT_TRUE(defaults.synchronize());
    // A second store reads the file while the first is still alive, so the synchronize() above is
    // what puts 254 within its reach.
    EXPECT_EQ(TSUserDefaults(folder()).integerForKey(QStringLiteral("TSMainSplitViewLeftPosition")), 254);

    // Replaces the whole domain: the two reverted keys disappear and only "a" remains. The next
    // call names another domain and must leave this one as it is.
    defaults.setPersistentDomain({{QStringLiteral("a"), 1}}, kId);
    defaults.setPersistentDomain({{QStringLiteral("b"), 1}}, QStringLiteral("com.other.App"));
    EXPECT_EQ(defaults.persistentDomain(), (QVariantMap{{QStringLiteral("a"), qint64(1)}}));
    defaults.removePersistentDomainForName(kId);
    EXPECT_TRUE(defaults.persistentDomain().isEmpty());
    // Both keys registered at the top are still there; clearing the persistent domain does not
    // touch them.
    EXPECT_EQ(defaults.registrationDomain().size(), 2);
}

TEST_F(TSUserDefaultsTest, ObserversSeeOldAndNewValuesAndAnInitialCall)
{
    // The observer is told the value in force, whichever domain it comes from, so changes in
    // either domain can trigger a call.
    TSUserDefaults defaults(folder());
    defaults.registerDefaults({{QStringLiteral("masterVolumeLevel"), 1.0}});
    std::vector<Seen> seen;
    {
        // The final true asks for one call at once with the current value. The observation lasts
        // as long as the token, which the inner scope ends before the last setDouble().
        TSObservation token = defaults.observe(
            QStringLiteral("masterVolumeLevel"),
            [&](const QVariant& oldValue, const QVariant& newValue) { seen.push_back({oldValue, newValue}); }, true);
        defaults.setDouble(0.5, QStringLiteral("masterVolumeLevel"));
        // Setting an equal value is still reported, as 0.5 to 0.5. Replacing the whole domain
        // further down behaves differently and reports only keys whose value changed.
        defaults.setDouble(0.5, QStringLiteral("masterVolumeLevel"));
        // The new value reported for a removal is the registered 1.0 it falls back to, not an
        // invalid one.
        defaults.removeObjectForKey(QStringLiteral("masterVolumeLevel"));
        defaults.removeObjectForKey(QStringLiteral("masterVolumeLevel")); // nothing to remove: no change
        // No stored value hides the key at this moment, so registering 0.8 over 1.0 changes the
        // value in force and is reported.
        defaults.registerDefaults({{QStringLiteral("masterVolumeLevel"), 0.8}, {QStringLiteral("other"), 1}});
        defaults.setPersistentDomain({{QStringLiteral("masterVolumeLevel"), 0.1}});
        defaults.setPersistentDomain({{QStringLiteral("masterVolumeLevel"), 0.1}, {QStringLiteral("other"), 2}}); // key unchanged
        // Falls back to 0.8, the value registered last, not to the first 1.0.
        defaults.removePersistentDomainForName(kId);
        // setValueForKey() takes the key first, the reverse of setObject() and its typed
        // relatives.
        defaults.setValueForKey(QStringLiteral("masterVolumeLevel"), 0.3);
    }
    defaults.setDouble(0.9, QStringLiteral("masterVolumeLevel")); // token gone
    // Eight calls: the initial one, with no old value, and seven changes. The second removal, the
    // replacement that kept 0.1 and the change after the token ended add nothing.
    const std::vector<Seen> expected{
        {QVariant(), 1.0}, {1.0, 0.5}, {0.5, 0.5}, {0.5, 1.0}, {1.0, 0.8}, {0.8, 0.1}, {0.1, 0.8}, {0.8, 0.3},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(TSUserDefaultsTest, KeyPathsReachTheDefaultsThroughAController)
{
    TSUserDefaults defaults(folder());
    TestDefaultsController controller(&defaults);
    QVariantList priors;
    QVariantList values;
    // Prior adds a call before each change to the usual one after it. There is no initial call, as
    // that option is not given.
    TSObservation token = controller.observe(QStringLiteral("values.screen_color"),
                                             TSKeyValueObservingOption::New | TSKeyValueObservingOption::Prior,
                                             [&](const TSKeyValueChange& change) {
                                                 // The handler reads the store itself during the
                                                 // prior call, which shows that the old value is
                                                 // still in place at that time.
                                                 if (change.isPrior)
                                                     priors.append(defaults.objectForKey(QStringLiteral("screen_color")));
                                                 else
                                                     values.append(change.newValue);
                                             });
    // This change bypasses the controller and the next one goes through it; the observer of the
    // path must see both.
    defaults.setObject(QStringLiteral("blue"), QStringLiteral("screen_color"));
    controller.setValueForKeyPath(QStringLiteral("values.screen_color"), QStringLiteral("red"));
    // Before the first change there was no value, before the second it was "blue".
    EXPECT_EQ(priors, (QVariantList{QVariant(), QStringLiteral("blue")}));
    EXPECT_EQ(values, (QVariantList{QStringLiteral("blue"), QStringLiteral("red")}));
    EXPECT_EQ(controller.valueForKeyPath(QStringLiteral("values.screen_color")), QVariant(QStringLiteral("red")));
}

TEST_F(TSUserDefaultsTest, ChangesAreWrittenSoonAndAtDestruction)
{
    TSUserDefaults defaults(folder());
    defaults.setBool(true, QStringLiteral("TSDidAgreeToEULA"));
    // Nothing calls synchronize(), so the store has 3000 ms to write by itself. A result without
    // the key gives an invalid variant, whose toBool() is false, and the wait goes on.
    EXPECT_TRUE(TSTestSupport::waitUntil([&] {
        return TSPropertyList::propertyListWithContentsOfFile(file()).toMap().value(QStringLiteral("TSDidAgreeToEULA")).toBool();
    }, 3000));

    {
        // Uses a folder of its own, so the first store's file plays no part in the check.
        TSUserDefaults other(m_dir.filePath(QStringLiteral("other")));
        other.setObject(QStringLiteral("kept"), QStringLiteral("value"));
    } // no event loop ran in between
    EXPECT_EQ(TSUserDefaults(m_dir.filePath(QStringLiteral("other"))).stringForKey(QStringLiteral("value")), QStringLiteral("kept"));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{kId + QStringLiteral(".plist")}); // no temporary files left
}

TEST_F(TSUserDefaultsTest, AnUnreadableFileIsSetAsideNeverOverwritten)
{
    // Cut off in the middle of an element, so it cannot be parsed at all. The array below is a
    // well-formed property list whose top level has the wrong type.
    const QByteArray garbage = "<plist><dict><key>half";
    const QByteArray array = TSPropertyList::dataWithPropertyList(QVariantList{1});
    ASSERT_TRUE(TSTestSupport::writeFile(file(), garbage));
    {
        TSUserDefaults defaults(folder());
        EXPECT_TRUE(defaults.persistentDomain().isEmpty());
        // The original bytes must already sit under the new name here, before anything is set or
        // written.
        EXPECT_EQ(TSTestSupport::readFile(file() + QStringLiteral(".unreadable")), garbage);
        // With the bad file moved away, the normal name is free and the store saves as usual.
        defaults.setObject(QStringLiteral("fresh"), QStringLiteral("value"));
        ASSERT_TRUE(defaults.synchronize());
    }
    EXPECT_EQ(TSUserDefaults(folder()).stringForKey(QStringLiteral("value")), QStringLiteral("fresh"));

    // A second unreadable file (a list, not a dictionary) does not replace the first one set aside.
    ASSERT_TRUE(TSTestSupport::writeFile(file(), array));
    TSUserDefaults defaults(folder());
    EXPECT_TRUE(defaults.persistentDomain().isEmpty());
    EXPECT_EQ(TSTestSupport::readFile(file() + QStringLiteral(".unreadable")), garbage);
    // The ".unreadable" name is taken, so the second file gets a number and both sets of bytes
    // survive.
    EXPECT_EQ(TSTestSupport::readFile(file() + QStringLiteral(".unreadable.2")), array);
}

TEST_F(TSUserDefaultsTest, AFileThatCannotBeSetAsideIsNotOverwritten)
{
    // A file name so long that ".unreadable" does not fit after it: the file
    // cannot be renamed, whoever runs the test.
    const QString identifier = QString(240, QLatin1Char('x'));
    // The name is 240 + 6 = 246 characters, which fits the usual limit of 255. With the 11 of
    // ".unreadable" it would be 257, which does not.
    const QString path = folder() + QLatin1Char('/') + identifier + QStringLiteral(".plist");
    const QByteArray garbage = "not a property list";
    ASSERT_TRUE(TSTestSupport::writeFile(path, garbage));
    {
        TSUserDefaults defaults(folder(), identifier);
        defaults.setObject(QStringLiteral("x"), QStringLiteral("value"));
        TSError error;
        // Since the old file could not be moved, saving has to fail and say so.
        EXPECT_FALSE(defaults.synchronize(&error));
        EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("not overwritten"))) << error.localizedDescription().toStdString();
    }
    // Checked after the store is gone, so the write at destruction must have left the file alone
    // too.
    EXPECT_EQ(TSTestSupport::readFile(path), garbage);
}

TEST_F(TSUserDefaultsTest, RegistersTheShippedDefaultsFile)
{
    TSUserDefaults defaults(folder());
    const QString shipped = TSBundle::mainBundle().pathForResource(QStringLiteral("standard_defaults"), QStringLiteral("plist"));
    // An empty path means the resource was not found, and registering from it would test nothing.
    ASSERT_FALSE(shipped.isEmpty());
    TSError error;
    EXPECT_TRUE(defaults.registerDefaultsFromFile(shipped, &error)) << error.localizedDescription().toStdString();

    const QString path = m_dir.filePath(QStringLiteral("defaults.plist"));
    TSTestSupport::writeFile(path, TSPropertyList::dataWithPropertyList(QVariantMap{{QStringLiteral("HornDelay"), 2.5}}));
    EXPECT_TRUE(defaults.registerDefaultsFromFile(path));
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("HornDelay")), 2.5);

    // The same path now holds a valid property list that is a text, so loading works but there are
    // no keys to register.
    TSTestSupport::writeFile(path, TSPropertyList::dataWithPropertyList(QStringLiteral("no dict")));
    EXPECT_FALSE(defaults.registerDefaultsFromFile(path, &error));
    EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("no dictionary")));
    EXPECT_FALSE(defaults.registerDefaultsFromFile(m_dir.filePath(QStringLiteral("absent.plist")), &error));
    // Neither the wrong type nor the absent file has disturbed what was registered before.
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("HornDelay")), 2.5);
}

TEST(TSUserDefaultsStandard, LivesInThePreferencesFolder)
{
    // This is the real preferences location, not the fixture's folder, so the test sets nothing.
    // Equal addresses show that each call returns the same instance.
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    EXPECT_EQ(&defaults, &TSUserDefaults::standardUserDefaults());
    EXPECT_EQ(defaults.identifier(), kId);
    EXPECT_EQ(defaults.filePath(), TSPaths::preferencesFolder() + QLatin1Char('/') + kId + QStringLiteral(".plist"));
}

} // namespace
