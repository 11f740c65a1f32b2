/*
 * Shows a page of checkboxes and popups that edit the shared general settings, writing each change
 * at once. The user's change goes from a control through a lambda to a setter; a change to one of
 * the five watched keys, from here or elsewhere, comes back through the observers to reloadData,
 * which refreshes the whole page. m_reloading is set during that refresh so that the checkboxes'
 * own signals do not write the values back.
 */
#include "TSAdvancedPrefsView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSLocalizedString.h"

namespace {

QString advancedText(const char* key, const char* english)
{
    return TSLocalizedString(QString::fromLatin1(key), QString(), QString::fromUtf8(english));
}

std::shared_ptr<TSGeneralSettings> advancedSettings() { return TSGeneralDataController::sharedController().generalSettings(); }

// The scale behaviours a new media element can start with (the custom one
// needs a size the operator sets on the element itself).
QComboBox* advancedScalePopup(const char* name, QWidget* parent)
{
    auto* popup = new QComboBox(parent);
    popup->setObjectName(QString::fromLatin1(name));
    // The second argument is the value stored in the settings, not the row: Stretch sits at index
    // 2 but stores 3.
    popup->addItem(advancedText("TS_SCALE_FIT", "Fit"), 0);
    popup->addItem(advancedText("TS_SCALE_FILL", "Fill"), 1);
    popup->addItem(advancedText("TS_SCALE_STRETCH", "Stretch"), 3);
    return popup;
}

void selectScaleItem(QComboBox* popup, int value)
{
    // findData gives -1 for a value not offered here, such as 2, and index -1 leaves the popup
    // with nothing selected while the setting stays as it is.
    popup->setCurrentIndex(popup->findData(value));
}

} // namespace

TSAdvancedPrefsView::TSAdvancedPrefsView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("advancedPrefsView"));
    auto* layout = new QVBoxLayout(this);

    auto* slides = new QGroupBox(advancedText("TS_SLIDES_AND_MEDIA", "Slides and media"), this);
    auto* form = new QFormLayout(slides);
    m_anamorphic = new QCheckBox(advancedText("TS_ANAMORPHIC", "Stretch slides to the output (anamorphic)"), slides);
    m_anamorphic->setObjectName(QStringLiteral("anamorphic"));
    form->addRow(m_anamorphic);
    m_suppressAutoStart = new QCheckBox(advancedText("TS_SUPPRESS_AUTO_START", "Videos do not start by themselves"), slides);
    m_suppressAutoStart->setObjectName(QStringLiteral("suppressAutoStartVideo"));
    form->addRow(m_suppressAutoStart);
    m_backgroundScale = advancedScalePopup("backgroundScaleBehavior", slides);
    form->addRow(advancedText("TS_BACKGROUND_SCALE", "New background media:"), m_backgroundScale);
    m_foregroundScale = advancedScalePopup("foregroundScaleBehavior", slides);
    form->addRow(advancedText("TS_FOREGROUND_SCALE", "New foreground media:"), m_foregroundScale);
    layout->addWidget(slides);

    auto* games = new QGroupBox(advancedText("TS_GAMES", "Games"), this);
    auto* gamesLayout = new QVBoxLayout(games);
    m_visitorFirst = new QCheckBox(advancedText("TS_VISITOR_FIRST", "A new game puts the visitor in team one"), games);
    m_visitorFirst->setObjectName(QStringLiteral("defaultTeamLayout"));
    gamesLayout->addWidget(m_visitorFirst);
    layout->addWidget(games);
    layout->addStretch(1);

    // toggled also fires when setChecked changes the box from code, hence the m_reloading test.
    connect(m_anamorphic, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_reloading)
            advancedSettings()->setAnamorphic(on);
    });
    connect(m_suppressAutoStart, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_reloading)
            advancedSettings()->setSuppressAutoStartVideo(on);
    });
    // activated comes only from the user's choice, not from setCurrentIndex, so the popups need no
    // such test.
    connect(m_backgroundScale, &QComboBox::activated, this, [this](int index) {
        advancedSettings()->setBackgroundScaleBehavior(m_backgroundScale->itemData(index).toInt());
    });
    connect(m_foregroundScale, &QComboBox::activated, this, [this](int index) {
        advancedSettings()->setForegroundScaleBehavior(m_foregroundScale->itemData(index).toInt());
    });
    connect(m_visitorFirst, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_reloading)
            advancedSettings()->setDefaultTeamLayout(on ? 1 : 0);
    });
    // Each key leads to the same full refresh. The lambdas capture this, so the observations are
    // kept in a member of the view.
    for (const char* key : {"anamorphic", "suppressAutoStartVideo", "backgroundScaleBehavior", "foregroundScaleBehavior",
                            "defaultTeamLayout"})
        m_observations.push_back(advancedSettings()->observe(QString::fromLatin1(key), TSKeyValueObservingOption::New,
                                                     [this](const TSKeyValueChange&) { reloadData(); }));
    // The first fill comes after the connections are made, and the flag keeps it from writing to
    // the settings.
    reloadData();
}

void TSAdvancedPrefsView::reloadData()
{
    m_reloading = true;
    const auto s = advancedSettings();
    m_anamorphic->setChecked(s->anamorphic());
    m_suppressAutoStart->setChecked(s->suppressAutoStartVideo());
    selectScaleItem(m_backgroundScale, s->backgroundScaleBehavior());
    selectScaleItem(m_foregroundScale, s->foregroundScaleBehavior());
    // A value above 0 counts as visitor first: a stored 2 shows a ticked box and stays 2 until the
    // user clears it, when 0 is written.
    m_visitorFirst->setChecked(s->defaultTeamLayout() > 0);
    m_reloading = false;
}

#include "moc_TSAdvancedPrefsView.cpp"
