/*
 * Builds the dialog's controls on demand and turns their contents into a link that is tested
 * before it is handed over. A control getter creates its widget on the first call and returns the
 * same one afterwards; view() arranges them and loads stored values. A menu choice or finished
 * edit writes its part into m_urlComponent and calls testURL(), which gives currentURL() to the
 * identifier and lets setLook() show the outcome. m_testSequence drops answers of older tests,
 * m_alive those that come after destruction.
 */
#include "URLBuilderViewController.h"

#include "MLBDataImporter.h"
#include "TSLocalizedString.h"
#include "TSMainThread.h"
#include "TSUserDefaults.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QString text(const char* key, const char* value)
{
    return TSLocalizedString(QString::fromLatin1(key), QString(), QString::fromUtf8(value));
}

const QString kLastImportURLKey = QStringLiteral("LastImportURL");
// Stored as the integer 1 for on and 0 for off; a value other than 1 shows as unchecked.
const QString kPersistentDataKey = QStringLiteral("PersistentDataKey");

TSUserDefaults& urlDefaults() { return TSUserDefaults::standardUserDefaults(); }

// A plain view that takes the free width of its row.
QWidget* spacer()
{
    auto* view = new QWidget;
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return view;
}

// Puts the views side by side in a new holder. Adding a view to the layout makes the holder its
// parent, so the holder deletes it and the destructor below leaves it alone.
QWidget* row(const QList<QWidget*>& views, const QString& name)
{
    auto* holder = new QWidget;
    holder->setObjectName(name);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* view : views)
        layout->addWidget(view);
    return holder;
}

// The status lights: none (grey ring), available (green), unavailable (red).
QPixmap statusImage(URLBuilderViewController::Look look)
{
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (look) {
    case URLBuilderViewController::Look::Passed:
        painter.setBrush(QColor(40, 180, 60));
        painter.setPen(QColor(20, 120, 40));
        break;
    case URLBuilderViewController::Look::Failed:
        painter.setBrush(QColor(220, 50, 40));
        painter.setPen(QColor(150, 30, 20));
        break;
    default:
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(140, 140, 140), 1.5));
        break;
    }
    painter.drawEllipse(QRectF(2, 2, 12, 12));
    return image;
}

// Gives "01", "02" and so on up to count. menu() looks the selected part up by its exact text, so
// "05" finds the fifth entry.
QStringList twoDigitTitles(int count)
{
    QStringList titles;
    for (int i = 1; i <= count; ++i)
        titles << QString::asprintf("%02d", i);
    return titles;
}

} // namespace

// Test callbacks hold m_alive through weak pointers; the destructor sets it to false and releases
// it, which tells a late callback not to touch this object.
URLBuilderViewController::URLBuilderViewController(QObject* parent)
    : QObject(parent), m_alive(std::make_shared<bool>(true))
{
    m_urlComponent.year = QStringLiteral("2019");
    m_urlComponent.month = QStringLiteral("1");
    m_urlComponent.day = QStringLiteral("1");
    m_urlComponent.league = QStringLiteral("asx");
    m_urlComponent.gameNumber = QStringLiteral("1");
}

URLBuilderViewController::~URLBuilderViewController()
{
    *m_alive = false;
    // Controls asked for before (or without) the view have no parent yet.
    // Containers first: their children go with them.
    const auto dropUnplaced = [](auto& field) {
        // A QPointer turns null when its widget dies, so a child already deleted with its
        // container is skipped, and a widget that has a parent is left to that parent.
        if (field && !field->parent())
            delete field.data();
    };
    dropUnplaced(m_mainStack);
    for (QPointer<QWidget>* stack : {&m_dateStack, &m_optionsStack, &m_urlStack, &m_progressStack, &m_buttonsStack})
        dropUnplaced(*stack);
    for (QPointer<QComboBox>* menu : {&m_year, &m_month, &m_day, &m_gameNumber})
        dropUnplaced(*menu);
    for (QPointer<QLineEdit>* field : {&m_league, &m_home, &m_visitor, &m_url})
        dropUnplaced(*field);
    dropUnplaced(m_status);
    dropUnplaced(m_progressLabel);
    dropUnplaced(m_progress);
    for (QPointer<QPushButton>* button : {&m_enter, &m_test, &m_cancel})
        dropUnplaced(*button);
    dropUnplaced(m_persistent);
}

QLabel* URLBuilderViewController::label(const char* key, const char* value)
{
    auto* field = new QLabel(text(key, value) + QLatin1Char(':'));
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return field;
}

QComboBox* URLBuilderViewController::menu(QPointer<QComboBox>& field, const QString& name, const QStringList& titles,
                                          const QString& selected, void (URLBuilderViewController::*action)(int))
{
    // An existing menu is returned untouched, so titles and selected count only on the first call;
    // later changes to m_urlComponent do not move it.
    if (field)
        return field;
    field = new QComboBox;
    field->setObjectName(name);
    field->addItems(titles);
    // A text that is not among the titles gives index -1, which leaves the menu without a current
    // entry.
    field->setCurrentIndex(titles.indexOf(selected));
    // activated fires for a user's choice only, not for setCurrentIndex(), so building the menu
    // starts no test.
    connect(field, &QComboBox::activated, this, action);
    return field;
}

QComboBox* URLBuilderViewController::yearPopUpButton()
{
    if (m_year)
        return m_year;
    const std::optional<qint64> year = m_urlComponent.year.isEmpty() ? std::nullopt
                                                                      : MLBDataImporter::strictInteger(m_urlComponent.year);
    // The menu runs from the stored year down over eleven entries: "2019" gives 2019 to 2009. An
    // empty, unreadable or out-of-range year starts it at 2020 instead, and the bounds keep the
    // subtraction far from overflow.
    const qint64 base = year && *year > -100000 && *year < 100000 ? *year : 2020;
    QStringList titles;
    for (qint64 y = base; y >= base - 10; --y)
        titles << QString::number(y);
    return menu(m_year, QStringLiteral("yearPopUpButton"), titles, m_urlComponent.year, &URLBuilderViewController::selectYear);
}

QComboBox* URLBuilderViewController::monthPopUpButton()
{
    return menu(m_month, QStringLiteral("monthPopUpButton"), twoDigitTitles(12), m_urlComponent.month,
                &URLBuilderViewController::selectMonth);
}

QComboBox* URLBuilderViewController::dayPopUpButton()
{
    return menu(m_day, QStringLiteral("dayPopUpButton"), twoDigitTitles(31), m_urlComponent.day,
                &URLBuilderViewController::selectDay);
}

QComboBox* URLBuilderViewController::gameNumberPopUpButton()
{
    return menu(m_gameNumber, QStringLiteral("gameNumberPopUpButton"), {QStringLiteral("1"), QStringLiteral("2")},
                m_urlComponent.gameNumber, &URLBuilderViewController::selectGame);
}

// Makes a short field whose text lives in the user defaults under key. The object name must be the
// key followed by "TextField", because currentURL() cuts that ending off to find the key again.
QLineEdit* URLBuilderViewController::defaultsField(QPointer<QLineEdit>& field, const QString& name, const QString& key)
{
    if (field)
        return field;
    field = new QLineEdit;
    field->setObjectName(name);
    field->setFixedWidth(56);
    // setText() emits no textEdited and clears the modified flag, so a restored text does not
    // count as an edit.
    field->setText(urlDefaults().stringForKey(key));
    QLineEdit* edit = field;
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { controlTextDidBeginEditing(edit); });
    // Comes with Return or when the field loses focus; the text is stored first, then goes into
    // the link and its test.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, key] {
        urlDefaults().setObject(edit->text(), key);
        controlTextDidEndEditing(edit);
    });
    return field;
}

QLineEdit* URLBuilderViewController::leagueIDTextField()
{
    return defaultsField(m_league, QStringLiteral("leagueIDTextField"), QStringLiteral("leagueID"));
}
QLineEdit* URLBuilderViewController::homeIDTextField()
{
    return defaultsField(m_home, QStringLiteral("homeIDTextField"), QStringLiteral("homeID"));
}
QLineEdit* URLBuilderViewController::visitorIDTextField()
{
    return defaultsField(m_visitor, QStringLiteral("visitorIDTextField"), QStringLiteral("visitorID"));
}

QLineEdit* URLBuilderViewController::urlTextField()
{
    if (m_url)
        return m_url;
    m_url = new QLineEdit;
    m_url->setObjectName(QStringLiteral("urlTextField"));
    m_url->setMinimumHeight(28);
    QLineEdit* edit = m_url;
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { controlTextDidBeginEditing(edit); });
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] { controlTextDidEndEditing(edit); });
    return m_url;
}

QLabel* URLBuilderViewController::statusImageView()
{
    if (!m_status) {
        m_status = new QLabel;
        m_status->setObjectName(QStringLiteral("statusImageView"));
        m_status->setPixmap(statusImage(Look::Idle));
    }
    return m_status;
}

QProgressBar* URLBuilderViewController::progressIndicator()
{
    if (!m_progress) {
        m_progress = new QProgressBar;
        m_progress->setObjectName(QStringLiteral("progressIndicator"));
        m_progress->setRange(0, 0);
        m_progress->setTextVisible(false);
        m_progress->setFixedSize(48, 10);
        m_progress->hide();
    }
    return m_progress;
}

QLabel* URLBuilderViewController::progressLabel()
{
    if (!m_progressLabel) {
        m_progressLabel = new QLabel(text("TS_VALID_GAME_URL", "Valid Game URL"));
        m_progressLabel->setObjectName(QStringLiteral("progressLabel"));
        m_progressLabel->setForegroundRole(QPalette::PlaceholderText);
    }
    return m_progressLabel;
}

QPushButton* URLBuilderViewController::enterButton()
{
    if (!m_enter) {
        m_enter = new QPushButton(text("TS_OK", "OK"));
        m_enter->setObjectName(QStringLiteral("enterButton"));
        m_enter->hide();
        connect(m_enter, &QPushButton::clicked, this, &URLBuilderViewController::enterURL);
    }
    return m_enter;
}

QPushButton* URLBuilderViewController::testButton()
{
    if (!m_test) {
        m_test = new QPushButton(text("TS_TEST", "TEST"));
        m_test->setObjectName(QStringLiteral("testButton"));
        connect(m_test, &QPushButton::clicked, this, &URLBuilderViewController::testData);
    }
    return m_test;
}

QPushButton* URLBuilderViewController::cancelButton()
{
    if (!m_cancel) {
        m_cancel = new QPushButton(text("TS_CANCEL", "Cancel"));
        m_cancel->setObjectName(QStringLiteral("cancelButton"));
        connect(m_cancel, &QPushButton::clicked, this, &URLBuilderViewController::cancel);
    }
    return m_cancel;
}

QCheckBox* URLBuilderViewController::persistentCheckbox()
{
    if (!m_persistent) {
        m_persistent = new QCheckBox(text("TS_KEEP_PERSISTENT", "Keep persistent data"));
        m_persistent->setObjectName(QStringLiteral("persistentCheckbox"));
        m_persistent->setToolTip(text("TS_KEEP_PERSISTENT_TOOL_TIP", "Continuously check data link for updates."));
        // Set before the connection is made, so restoring the tick does not write it back to the
        // defaults.
        m_persistent->setChecked(urlDefaults().integerForKey(kPersistentDataKey) == 1);
        connect(m_persistent, &QCheckBox::toggled, this,
                [](bool on) { urlDefaults().setInteger(on ? 1 : 0, kPersistentDataKey); });
    }
    return m_persistent;
}

QWidget* URLBuilderViewController::dateStack()
{
    if (!m_dateStack)
        m_dateStack = row({label("TS_YEAR", "Year"), yearPopUpButton(), label("TS_MONTH", "Month"), monthPopUpButton(),
                           label("TS_DAY", "Day"), dayPopUpButton(), label("TS_GAME", "Game"), gameNumberPopUpButton(),
                           spacer()},
                          QStringLiteral("dateStack"));
    return m_dateStack;
}

QWidget* URLBuilderViewController::optionsStack()
{
    if (!m_optionsStack) {
        m_optionsStack = row({label("TS_VISITOR_ID", "Visitor ID"), visitorIDTextField(), label("TS_HOME_ID", "Home ID"),
                              homeIDTextField(), label("TS_LEAGUE_ID", "League ID"), leagueIDTextField(), spacer()},
                             QStringLiteral("optionsStack"));
        // Tab goes from home to visitor and back; the league is outside that loop.
        homeIDTextField()->installEventFilter(this);
        visitorIDTextField()->installEventFilter(this);
    }
    return m_optionsStack;
}

QWidget* URLBuilderViewController::urlStack()
{
    if (!m_urlStack) {
        auto* labels = new QWidget;
        auto* column = new QVBoxLayout(labels);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(label("TS_URL", "URL"));
        column->addWidget(new QWidget);
        m_urlStack = row({labels, urlTextField()}, QStringLiteral("urlStack"));
    }
    return m_urlStack;
}

QWidget* URLBuilderViewController::view()
{
    if (m_mainStack)
        return m_mainStack;
    m_mainStack = new QWidget;
    m_mainStack->setObjectName(QStringLiteral("urlBuilderView"));
    auto* layout = new QVBoxLayout(m_mainStack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dateStack());
    layout->addWidget(optionsStack());
    layout->addWidget(urlStack());
    m_progressStack = row({spacer(), progressIndicator(), progressLabel(), statusImageView()}, QStringLiteral("progressStack"));
    layout->addWidget(m_progressStack);
    auto* gap = new QWidget;
    gap->setFixedHeight(8);
    layout->addWidget(gap);
    m_buttonsStack = row({persistentCheckbox(), spacer(), cancelButton(), testButton(), enterButton()},
                         QStringLiteral("buttonsStack"));
    // TEST and OK take turns in the same row; with one width for all three buttons the swap shifts
    // nothing.
    const int width = std::max({enterButton()->sizeHint().width(), testButton()->sizeHint().width(),
                                cancelButton()->sizeHint().width()});
    for (QPushButton* button : {cancelButton(), testButton(), enterButton()})
        button->setFixedWidth(width);
    layout->addWidget(m_buttonsStack);

    // Filling the fields from the defaults ran no edit handler, so their texts are copied into the
    // link parts here; otherwise a test could use codes other than those shown.
    m_urlComponent.homeID = homeIDTextField()->text();
    m_urlComponent.visitorID = visitorIDTextField()->text();
    // The league shown is the league used.
    if (!leagueIDTextField()->text().isEmpty())
        m_urlComponent.league = leagueIDTextField()->text();
    const QVariant last = urlDefaults().objectForKey(kLastImportURLKey);
    if (last.isValid()) {
        const QUrl url(last.toString(), QUrl::StrictMode);
        if (url.isValid() && !url.isEmpty())
            urlTextField()->setText(url.toString(QUrl::FullyEncoded));
    }
    // Has to come after the rows are in the layout: a widget without a parent opens as a window of
    // its own when made visible.
    updateOptionVisibility();
    return m_mainStack;
}

bool URLBuilderViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Only plain Tab is caught; Shift+Tab arrives as Key_Backtab and takes the usual way.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab
        && (watched == m_home || watched == m_visitor)) {
        (watched == m_home ? m_visitor : m_home)->setFocus(Qt::TabFocusReason);
        // True ends the event here; otherwise Qt would move the focus on a second time.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void URLBuilderViewController::updateOptionVisibility()
{
    // The flag that picks the visible rows also picks the source of the link in currentURL().
    // setShowMLBOptions() only stores it, so once the view exists a change shows only after this
    // call.
    dateStack()->setVisible(m_showMLBOptions);
    optionsStack()->setVisible(m_showMLBOptions);
    urlStack()->setVisible(!m_showMLBOptions);
}

void URLBuilderViewController::viewWillAppear() { setLook(Look::Idle); }

// TEST shows when idle or failed and OK when testing or passed, so one of the two is always
// offered, and OK can be pressed only after a pass. The running test keeps the grey ring.
void URLBuilderViewController::setLook(Look look)
{
    m_look = look;
    testButton()->setVisible(look == Look::Idle || look == Look::Failed);
    enterButton()->setVisible(look == Look::Testing || look == Look::Passed);
    enterButton()->setEnabled(look == Look::Passed);
    statusImageView()->setPixmap(statusImage(look == Look::Testing ? Look::Idle : look));
    if (look == Look::Testing)
        progressIndicator()->show();
    else if (look != Look::Idle)
        progressIndicator()->hide();
}

void URLBuilderViewController::selectYear(int index)
{
    // The index may come from the menu's signal or a direct call; one out of range, such as -1,
    // changes nothing and starts no test.
    if (index < 0 || index >= yearPopUpButton()->count())
        return;
    m_urlComponent.year = yearPopUpButton()->itemText(index);
    testURL();
}

void URLBuilderViewController::selectMonth(int index)
{
    if (index < 0 || index >= monthPopUpButton()->count())
        return;
    m_urlComponent.month = monthPopUpButton()->itemText(index);
    testURL();
}

void URLBuilderViewController::selectDay(int index)
{
    if (index < 0 || index >= dayPopUpButton()->count())
        return;
    m_urlComponent.day = dayPopUpButton()->itemText(index);
    testURL();
}

void URLBuilderViewController::selectGame(int index)
{
    if (index < 0 || index >= gameNumberPopUpButton()->count())
        return;
    m_urlComponent.gameNumber = gameNumberPopUpButton()->itemText(index);
    testURL();
}

void URLBuilderViewController::controlTextDidBeginEditing(QLineEdit*)
{
    // A test still under way no longer sets the look.
    ++m_testSequence;
    setLook(Look::Idle);
}

// The URL field matches none of the branches: currentURL() reads its text directly, so only the
// test follows.
void URLBuilderViewController::controlTextDidEndEditing(QLineEdit* field)
{
    if (field == m_home)
        m_urlComponent.homeID = field->text();
    else if (field == m_visitor)
        m_urlComponent.visitorID = field->text();
    else if (field == m_league)
        m_urlComponent.league = field->text();
    testURL();
}

// Gives the link to test or hand over, or nothing when the typed text is unusable. More than a
// getter: an edit still in the focused field is taken over, which starts a test of its own.
std::optional<QUrl> URLBuilderViewController::currentURL()
{
    // A field being edited is stored (and tested) first.
    if (m_mainStack) {
        if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            field && m_mainStack->isAncestorOf(field) && field->isModified()) {
            // Cleared first because controlTextDidEndEditing() calls testURL(), which comes back
            // here; with the flag still set the calls would never end.
            field->setModified(false);
            // While blocked, the field cannot emit editingFinished, which would store and test the
            // same text once more.
            const QSignalBlocker block(field);
            // The key is the object name without its last 9 letters: "leagueIDTextField" becomes
            // "leagueID". The URL field has no such key and is not stored.
            if (field == m_league || field == m_home || field == m_visitor)
                urlDefaults().setObject(field->text(), field->objectName().chopped(9));
            controlTextDidEndEditing(field);
        }
    }
    if (m_showMLBOptions)
        return m_urlComponent.boxScoreURL();
    // Strict parsing refuses malformed text instead of repairing it, and a text without a scheme
    // gives no link.
    const QUrl url(urlTextField()->text().trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

void URLBuilderViewController::testURL()
{
    const std::optional<QUrl> url = currentURL();
    if (!url)
        return;
    // Taken before the identifier runs, so answers of earlier tests are outdated from here on.
    const quint64 sequence = ++m_testSequence;
    setLook(Look::Testing);
    // Nothing could read the link, so the test fails at once instead of staying in Testing.
    if (!m_identifier) {
        setLook(Look::Failed);
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    m_identifier(*url, [this, alive, sequence](int dataType) {
        // The checks wait until the main thread has the answer. Made before the hop, they would
        // leave time for a newer test to start or for this object to go.
        TSMainThread::runOnMain([this, alive, sequence, dataType] {
            const auto living = alive.lock();
            // The flag comes first, because m_testSequence may be read only while the object
            // lives. If test 4 answers after test 5 has begun, 4 no longer equals m_testSequence
            // and is dropped.
            if (!living || !*living || sequence != m_testSequence)
                return;
            setLook(dataType == 1 || dataType == 2 ? Look::Passed : Look::Failed);
        });
    });
}

void URLBuilderViewController::enterURL()
{
    const std::optional<QUrl> url = currentURL();
    if (url && m_delegate)
        m_delegate->urlBuilderDidEnterURL(*url);
}

void URLBuilderViewController::cancel()
{
    if (m_delegate)
        m_delegate->urlBuilderDidCancel();
}

#include "moc_URLBuilderViewController.cpp"
