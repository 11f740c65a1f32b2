/*
 * Builds the link panel's widgets on demand and keeps them in step with the live data controller.
 * Changes flow two ways: observers of the controller refresh the widgets, while clicks and the
 * Return key write to the controller and, for the on/off state, also tell its save delegate. The
 * controller is held weakly, so each action locks it first and does nothing when it is gone.
 * Widgets are held by QPointer and made by their getters, so an update may come before view() has
 * been called.
 */
#include "LiveDataViewController.h"

#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

#include "ConnectionStatus.h"
#include "LiveDataController.h"
#include "SportScreenCollaborators.h"
#include "TSFileDialogs.h"
#include "TSLocalizedString.h"
#include "TSMainThread.h"
#include "TSUserDefaults.h"

namespace {

QString localized(const char* key, const char* value)
{
    return TSLocalizedString(QLatin1String(key), QString(), QLatin1String(value));
}

// Opens in the remembered directory. Only a local choice changes that directory, and the empty URL
// of a cancelled dialog becomes nullopt.
std::optional<QUrl> chooseFileModally(QWidget* parent)
{
    const QString folderKey = QStringLiteral("TSLastLiveDataDirectory");
    const QUrl url = QFileDialog::getOpenFileUrl(parent, localized("TS_CHOOSE_FILE", "Select a File"),
                                                 QUrl::fromLocalFile(TSFileDialogs::startDirectory(folderKey)));
    if (url.isLocalFile())
        TSFileDialogs::rememberDirectory(folderKey, url.toLocalFile());
    return url.isEmpty() ? std::nullopt : std::optional<QUrl>(url);
}

} // namespace

LiveDataViewController::LiveDataViewController(const std::shared_ptr<LiveDataController>& dataSource, QObject* parent)
    : QObject(parent), m_dataSource(dataSource), m_fileChooser(chooseFileModally)
{
    // Without a source nothing is observed; the panel can still be built, but its on/off and link
    // actions return early.
    if (!dataSource)
        return;
    // Held weakly by blocks that go through dispatchMain: once the controller is destroyed the
    // lock fails, and the block leaves its members alone.
    std::weak_ptr<bool> alive = m_alive;
    m_liveDataObservers.push_back(dataSource->observe(
        QStringLiteral("dataEnabled"), TSKeyValueObservingOption::None, [this](const TSKeyValueChange&) {
            if (const auto source = m_dataSource.lock())
                setDataEnabled(source->dataEnabled());
        }));
    m_liveDataObservers.push_back(dataSource->observe(
        QStringLiteral("dataURL"), TSKeyValueObservingOption::None,
        [this](const TSKeyValueChange&) { updateURLControls(); }));
    m_liveDataObservers.push_back(dataSource->observe(
        QStringLiteral("lastUpdateDateString"), TSKeyValueObservingOption::None, [this, alive](const TSKeyValueChange&) {
            // The label is updated only if it already exists; otherwise viewDidLoad() fills in the
            // current text when the view is built.
            dispatchMain([this, alive] {
                const auto living = alive.lock();
                const auto source = m_dataSource.lock();
                if (living && source && m_lastUpdateDateTextField)
                    m_lastUpdateDateTextField->setText(source->lastUpdateDateString());
            });
        }));
}

LiveDataViewController::~LiveDataViewController()
{
    // The observations go before the view, because their callbacks touch its widgets.
    m_liveDataObservers.clear();
    // Null if the view was never built or its Qt parent has already deleted it; deleting null does
    // nothing.
    delete m_view.data();
}

// The flag changes at once and the widgets follow through dispatchMain. Nothing is written back to
// the source, so the observer that calls this cannot start a loop.
void LiveDataViewController::setDataEnabled(bool enabled)
{
    m_dataEnabled = enabled;
    std::weak_ptr<bool> alive = m_alive;
    dispatchMain([this, alive] {
        if (alive.lock())
            updateDataControls();
    });
}

QWidget* LiveDataViewController::view()
{
    // If a parent widget deletes the view, its child widgets go too and the QPointers turn null,
    // so the next call builds a complete new panel. m_view must be set before viewDidLoad(), which
    // captures it.
    if (!m_view) {
        m_view = loadView();
        viewDidLoad();
    }
    return m_view;
}

QLabel* LiveDataViewController::urlLabelField()
{
    if (!m_urlLabelField)
        m_urlLabelField = new QLabel(localized("TS_DATA_LINK", "Data Link") + QLatin1Char(':'));
    return m_urlLabelField;
}

QLineEdit* LiveDataViewController::urlField()
{
    if (!m_urlField) {
        m_urlField = new QLineEdit;
        m_urlField->setPlaceholderText(QStringLiteral("https://stats.example.com/teamdata.xml"));
        m_urlField->setFixedSize(420, 22);
        // Typing alone changes nothing; the link is taken over when Return is pressed.
        connect(m_urlField, &QLineEdit::returnPressed, this, &LiveDataViewController::updateDataFile);
    }
    return m_urlField;
}

QToolButton* LiveDataViewController::linkButton()
{
    if (!m_linkButton) {
        m_linkButton = new QToolButton;
        m_linkButton->setText(QStringLiteral("..."));
        m_linkButton->setMinimumWidth(25);
        m_linkButton->setFixedHeight(22);
        connect(m_linkButton, &QToolButton::clicked, this, &LiveDataViewController::linkToDataFile);
    }
    return m_linkButton;
}

QPushButton* LiveDataViewController::dataButton()
{
    if (!m_dataButton) {
        m_dataButton = new QPushButton(localized("TS_DATA_ON", "Data On"));
        m_dataButton->setCheckable(true);
        m_dataButton->setToolTip(localized("TS_KEEP_PERSISTENT_TOOL_TIP", "Continuously check data link for updates."));
        // Connected to clicked, not toggled: setChecked() in updateDataControls() emits toggled
        // only, so a refresh from the source never counts as an operator's click.
        connect(m_dataButton, &QPushButton::clicked, this, &LiveDataViewController::toggleDataOnOff);
    }
    return m_dataButton;
}

QLabel* LiveDataViewController::lastUpdateDateTextField()
{
    if (!m_lastUpdateDateTextField) {
        m_lastUpdateDateTextField = new QLabel(localized("TS_LAST_UPDATE", "Last update") + QLatin1Char(':'));
        m_lastUpdateDateTextField->setForegroundRole(QPalette::PlaceholderText); // the theme's secondary text
        m_lastUpdateDateTextField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    return m_lastUpdateDateTextField;
}

QLabel* LiveDataViewController::statusImageView()
{
    if (!m_statusImageView) {
        m_statusImageView = new QLabel;
        m_statusImageView->setPixmap(QPixmap::fromImage(statusImage(StatusImageName::none)));
    }
    return m_statusImageView;
}

// The widgets are created without a parent; adding them to the layouts makes them children of the
// frame, which then deletes them with itself.
QWidget* LiveDataViewController::loadView()
{
    auto* view = new QFrame;
    view->setObjectName(QStringLiteral("LiveDataPanel"));
    view->setStyleSheet(QStringLiteral("QFrame#LiveDataPanel { border: 1px solid lightgrey; }"));
    auto* grid = new QGridLayout(view);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->addWidget(urlLabelField(), 0, 0);
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(0);
    fieldRow->addWidget(urlField());
    fieldRow->addWidget(linkButton());
    grid->addLayout(fieldRow, 0, 1);
    auto* dataRow = new QHBoxLayout;
    dataRow->setSpacing(8);
    dataRow->addWidget(dataButton());
    dataRow->addWidget(statusImageView());
    dataRow->addStretch(1);
    dataRow->addWidget(lastUpdateDateTextField());
    grid->addLayout(dataRow, 1, 1);
    return view;
}

void LiveDataViewController::viewDidLoad()
{
    // Copies the source's present state into the new widgets, which may have missed changes made
    // before they existed.
    if (const auto source = m_dataSource.lock()) {
        setDataEnabled(source->dataEnabled());
        lastUpdateDateTextField()->setText(source->lastUpdateDateString());
        updateURLControls();
    }
    // Visible only while Stat Crew data is switched on.
    QPointer<QWidget> view = m_view;
    // The callback holds the view by QPointer and does nothing once it is deleted. Assigning the
    // member also replaces the observation made for an earlier view.
    m_hiddenObservation = TSUserDefaults::standardUserDefaults().observe(
        QStringLiteral("EnableStatCrew"),
        [view](const QVariant&, const QVariant&) {
            if (view)
                view->setHidden(!TSUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("EnableStatCrew")));
        },
        true);
}

void LiveDataViewController::updateDataControls()
{
    statusImageView()->setPixmap(
        QPixmap::fromImage(statusImage(m_dataEnabled ? StatusImageName::available : StatusImageName::none)));
    dataButton()->setChecked(m_dataEnabled);
    // The text names what a click will do, not the present state: with data enabled it reads "Data
    // Off".
    dataButton()->setText(m_dataEnabled ? localized("TS_DATA_OFF", "Data Off") : localized("TS_DATA_ON", "Data On"));
}

// The button can be used only while the source has a link. Setting or clearing the text does not
// emit returnPressed, so this does not lead back into updateDataFile().
void LiveDataViewController::updateURLControls()
{
    const auto source = m_dataSource.lock();
    if (source && source->dataURL()) {
        dataButton()->setEnabled(true);
        urlField()->setText(source->dataURL()->toString(QUrl::FullyEncoded));
    } else {
        dataButton()->setEnabled(false);
        urlField()->clear();
    }
}

void LiveDataViewController::toggleDataOnOff()
{
    const auto source = m_dataSource.lock();
    if (!source)
        return;
    // A checkable button flips before it emits clicked, so this is already the wanted state: a
    // click while data is off reads true.
    const bool on = dataButton()->isChecked();
    source->setDataEnabled(on);
    if (DataSourceSaveDelegate* delegate = source->saveDelegate())
        delegate->liveDataEnabledChanged(on);
}

void LiveDataViewController::updateDataFile()
{
    const auto source = m_dataSource.lock();
    if (!source)
        return;
    const QString text = urlField()->text();
    // Strict parsing refuses text that tolerant parsing would repair: an address with a bare space
    // in its path is invalid here, while the same address with %20 is accepted.
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid()) {
        // Empty or invalid text removes the link: data is switched off and the delegate told
        // before the address is cleared, so polling is not left enabled without a link.
        source->setDataEnabled(false);
        if (DataSourceSaveDelegate* delegate = source->saveDelegate())
            delegate->liveDataEnabledChanged(false);
        source->updateDataURL(std::nullopt);
        dataButton()->setEnabled(false);
        return;
    }
    source->updateDataURL(url);
}

void LiveDataViewController::linkToDataFile()
{
    // A missing chooser counts as a cancelled one, and both leave the present link untouched.
    const std::optional<QUrl> chosen = m_fileChooser ? m_fileChooser(m_view) : std::nullopt;
    if (!chosen)
        return;
    // The encoded form is needed because updateDataFile() parses the field strictly: a file "my
    // game.xml" is entered as "my%20game.xml". Setting the text emits no returnPressed, hence the
    // direct call.
    urlField()->setText(chosen->toString(QUrl::FullyEncoded));
    updateDataFile();
    dataButton()->setEnabled(true);
}

#include "moc_LiveDataViewController.cpp"
