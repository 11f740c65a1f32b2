/*
 * Builds the general preferences pane in its constructor and keeps it in step with the general
 * settings in both directions. User edits run from signal handlers into the shared store, while
 * changes of the settings come back through observers that call reloadData to fill the widgets
 * again. m_reloading marks the time in which reloadData itself writes to the widgets, so that
 * handlers which check it do not take those writes for edits. The store also borrows the folder
 * chooser and the data location buttons from the pane, and the destructor takes them back.
 */
#include "TSGeneralPrefsView.h"

#include "TSPaths.h"

#include <QDir>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "TSFileDialogs.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSIndexSet.h"
#include "TSLocalizedString.h"
#include "TSPrefImageView.h"

namespace {

using TSLocalized::L;

TSGeneralDataController& store() { return TSGeneralDataController::sharedController(); }

QLabel* pathLabel(const char* name)
{
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Plain text keeps a folder name that holds characters such as < or & from being read as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The widgets come first, then the connections and observers, and reloadData last, because it uses
// nearly all the widgets without a null check. reveal is copied into three button handlers that
// call it unchecked, so it must hold a callable function.
TSGeneralPrefsView::TSGeneralPrefsView(std::function<void(int tag)> reveal, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("generalPrefsView"));
    auto* layout = new QVBoxLayout(this);

    // The logo the logo command shows.
    auto* logoBox = new QGroupBox(L("TS_LOGO", "Logo"), this);
    auto* logoRow = new QHBoxLayout(logoBox);
    m_logoWell = new TSPrefImageView(logoBox);
    m_logoWell->setFixedSize(160, 100);
    m_logoWell->setToolTip(L("TS_LOGO_TIP", "Click for the logo menu, or drop an image or movie file here."));
    logoRow->addWidget(m_logoWell);
    auto* logoSide = new QVBoxLayout;
    m_preserveAspect = new QCheckBox(L("TS_PRESERVE_LOGO_ASPECT", "Keep the logo's aspect ratio"), logoBox);
    m_preserveAspect->setObjectName(QStringLiteral("preserveLogoAspectRatio"));
    logoSide->addWidget(m_preserveAspect);
    logoSide->addStretch(1);
    logoRow->addLayout(logoSide, 1);
    layout->addWidget(logoBox);

    // The scoreboard bundle in use, and for whom its data is kept.
    auto* dataBox = new QGroupBox(L("TS_SCOREBOARD_DATA", "Scoreboard data"), this);
    auto* dataLayout = new QVBoxLayout(dataBox);
    m_appSupportButtons = new QButtonGroup(this);
    // The tags serve as button ids and are also the values stored as userDataType when a radio
    // button is clicked.
    const std::pair<int, QString> locations[] = {{1, L("TS_USER_DATA_SHARED", "All users")},
                                                 {2, L("TS_USER_DATA_USER", "This user only")}};
    auto* locationRow = new QHBoxLayout;
    locationRow->addWidget(new QLabel(L("TS_USER_DATA_FOR", "Kept for:"), dataBox));
    for (const auto& [tag, title] : locations) {
        auto* radio = new QRadioButton(title, dataBox);
        radio->setObjectName(QStringLiteral("appSupport%1").arg(tag));
        m_appSupportButtons->addButton(radio, tag);
        locationRow->addWidget(radio);
    }
    locationRow->addStretch(1);
    dataLayout->addLayout(locationRow);
    // reloadData selects the location through the store and not on the group, so the store needs
    // the group before the first reload at the end of the constructor.
    store().setAppSupportButtons(m_appSupportButtons);
    auto* dataRow = new QHBoxLayout;
    m_userDataPath = pathLabel("userDataPath");
    dataRow->addWidget(m_userDataPath, 1);
    auto* revealData = new QPushButton(L("TS_REVEAL", "Show…"), dataBox);
    revealData->setObjectName(QStringLiteral("viewInFinder1"));
    connect(revealData, &QPushButton::clicked, this, [reveal] { reveal(1); });
    dataRow->addWidget(revealData);
    dataLayout->addLayout(dataRow);
    layout->addWidget(dataBox);

    // Where managed media go.
    auto* mediaBox = new QGroupBox(L("TS_MEDIA_REPOSITORY", "Media repository"), this);
    auto* mediaLayout = new QVBoxLayout(mediaBox);
    m_mediaButtons = new QButtonGroup(this);
    // These ids are compared with mediaRepositoryType in reloadData, and 3 is also its fallback
    // for a folder that is neither default.
    const std::pair<int, QString> choices[] = {{1, L("TS_MEDIA_SHARED", "Shared folder")},
                                               {2, L("TS_MEDIA_USER", "My home folder")},
                                               {3, L("TS_MEDIA_OTHER", "Other folder…")}};
    auto* radios = new QHBoxLayout;
    for (const auto& [tag, title] : choices) {
        auto* radio = new QRadioButton(title, mediaBox);
        radio->setObjectName(QStringLiteral("mediaRepository%1").arg(tag));
        m_mediaButtons->addButton(radio, tag);
        radios->addWidget(radio);
    }
    radios->addStretch(1);
    mediaLayout->addLayout(radios);
    auto* mediaRow = new QHBoxLayout;
    m_mediaPath = pathLabel("mediaRepositoryPath");
    mediaRow->addWidget(m_mediaPath, 1);
    auto* revealMedia = new QPushButton(L("TS_REVEAL", "Show…"), mediaBox);
    revealMedia->setObjectName(QStringLiteral("viewInFinder2"));
    connect(revealMedia, &QPushButton::clicked, this, [reveal] { reveal(2); });
    mediaRow->addWidget(revealMedia);
    mediaLayout->addLayout(mediaRow);
    m_manageMedia = new QCheckBox(L("TS_MANAGE_MEDIA", "Copy imported media into the repository"), mediaBox);
    m_manageMedia->setObjectName(QStringLiteral("manageMedia"));
    mediaLayout->addWidget(m_manageMedia);
    layout->addWidget(mediaBox);

    // Folders searched for media.
    auto* searchBox = new QGroupBox(L("TS_SEARCH_PATHS", "Media search folders"), this);
    auto* searchLayout = new QVBoxLayout(searchBox);
    m_searchPaths = new QListWidget(searchBox);
    m_searchPaths->setObjectName(QStringLiteral("searchPathsTableView"));
    m_searchPaths->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_searchPaths->setMinimumHeight(90);
    searchLayout->addWidget(m_searchPaths);
    auto* searchButtons = new QHBoxLayout;
    m_addPath = new QPushButton(QStringLiteral("+"), searchBox);
    m_addPath->setObjectName(QStringLiteral("addSearchPath"));
    m_addPath->setToolTip(L("TS_ADD_SEARCH_PATH", "Add a folder"));
    m_removePath = new QPushButton(QStringLiteral("\u2212"), searchBox);
    m_removePath->setObjectName(QStringLiteral("removeSearchPath"));
    m_removePath->setToolTip(L("TS_REMOVE_SEARCH_PATH", "Remove the selected folders"));
    searchButtons->addWidget(m_addPath);
    searchButtons->addWidget(m_removePath);
    searchButtons->addStretch(1);
    auto* revealLibrary = new QPushButton(L("TS_REVEAL_LIBRARY", "Show Library…"), searchBox);
    revealLibrary->setObjectName(QStringLiteral("viewInFinder0"));
    connect(revealLibrary, &QPushButton::clicked, this, [reveal] { reveal(0); });
    searchButtons->addWidget(revealLibrary);
    searchLayout->addLayout(searchButtons);
    layout->addWidget(searchBox);
    layout->addStretch(1);

    // The store's folder chooser: a folder panel over this pane.
    store().setFolderChooser([this](const QString& prompt, const QString& title, const QString& start) {
        // The panel lives on the stack and exec blocks until it closes, so the store gets its
        // answer as a plain return value.
        QFileDialog panel(window(), title, TSFileDialogs::existingDirectoryOr(start));
        panel.setOption(QFileDialog::DontUseNativeDialog);
        panel.setFileMode(QFileDialog::Directory);
        panel.setOption(QFileDialog::ShowDirsOnly);
        panel.setLabelText(QFileDialog::Accept, prompt);
        // An empty string tells the store that no folder was chosen.
        if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
            return QString();
        return panel.selectedFiles().constFirst();
    });

    auto settings = store().generalSettings();
    // toggled is emitted for setChecked as well as for clicks, so without the m_reloading test a
    // reload would write the settings while it reads them.
    connect(m_preserveAspect, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_reloading)
            store().generalSettings()->setPreserveLogoAspectRatio(on);
    });
    connect(m_manageMedia, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_reloading)
            store().generalSettings()->setManageMedia(on);
    });
    // idClicked comes from clicks and not from setChecked, so the two radio groups need no
    // m_reloading test and can be set from code without calling their handlers again.
    connect(m_mediaButtons, &QButtonGroup::idClicked, this, &TSGeneralPrefsView::chooseMediaRepository);
    connect(m_appSupportButtons, &QButtonGroup::idClicked, this, [](int tag) {
        store().generalSettings()->setUserDataType(quint64(tag));
        store().updateAppSupportPath();
    });
    connect(m_addPath, &QPushButton::clicked, this, [this] {
        store().addSearchPath();
        reloadData();
    });
    connect(m_removePath, &QPushButton::clicked, this, [this] {
        // The selected rows are gathered before anything is removed. Removing them one at a time
        // would shift the rows below, and a reload in between would clear the selection.
        TSIndexSet rows;
        for (const QModelIndex& index : m_searchPaths->selectionModel()->selectedRows())
            rows.addIndex(index.row());
        store().removeSearchPath(rows);
        reloadData();
    });
    connect(m_searchPaths, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const int row = m_searchPaths->row(item);
        // Items show the expanded path while the store keeps its own form. Closing the editor
        // without a change must not replace a stored "~/Clips" with the full path on display, so
        // equal text is not written back.
        if (m_reloading || item->text() == TSPaths::expandTildeInPath(store().objectValueForRow(row)))
            return;
        store().setObjectValueForRow(item->text(), row);
    });
    // A change of one of these keys refreshes all the controls that reloadData covers, wherever
    // the change was made.
    for (const char* key : {"searchPaths", "userDataPath", "userDataType", "mediaRepositoryPath", "mediaRepositoryType",
                            "manageMedia", "preserveLogoAspectRatio"})
        m_observations.push_back(settings->observe(QString::fromLatin1(key), TSKeyValueObservingOption::New,
                                                   [this](const TSKeyValueChange&) { reloadData(); }));
    // The logo path needs its own observer, since reloadData does not touch the logo well.
    m_observations.push_back(settings->observe(QStringLiteral("logoFilePath"), TSKeyValueObservingOption::New,
                                               [this](const TSKeyValueChange&) { m_logoWell->refreshLogoImage(); }));
    reloadData();
}

TSGeneralPrefsView::~TSGeneralPrefsView()
{
    // The chooser captured this pane, so the store must let go of it before the pane is gone.
    store().setFolderChooser({});
    // The group is cleared only if it is still this pane's, which leaves a group registered later
    // by another pane in place.
    if (store().appSupportButtons() == m_appSupportButtons)
        store().setAppSupportButtons(nullptr);
}

void TSGeneralPrefsView::chooseMediaRepository(int tag)
{
    auto settings = store().generalSettings();
    // The store answers with the type that really applies, and that answer is saved instead of the
    // clicked tag. With 2 in use, a click on 3 and a cancelled panel give 2 again, although the
    // radio button for 3 is already checked.
    const quint64 chosen = store().updateMediaRepositoryPath(tag);
    settings->setMediaRepositoryType(chosen);
    // A cancelled folder choice selects the previous location again.
    if (QAbstractButton* button = m_mediaButtons->button(int(chosen)))
        button->setChecked(true);
    reloadData();
}

// Everything is read afresh from the store, so calling this twice in a row, once from an observer
// and once from a handler, gives the same result.
void TSGeneralPrefsView::reloadData()
{
    // The flag stays set until the last line. An early return added in between would leave it set,
    // and later edits in the check boxes and the folder list would be ignored.
    m_reloading = true;
    auto settings = store().generalSettings();
    m_preserveAspect->setChecked(settings->preserveLogoAspectRatio());
    m_manageMedia->setChecked(settings->manageMedia());
    m_userDataPath->setText(settings->userDataPath());
    // The folder in use, not the original layout's name for it.
    m_mediaPath->setText(TSPaths::expandTildeInPath(settings->mediaRepositoryPath()));
    // Whom the data is kept for is what its folder says: a folder in the user's home is this user's only.
    const auto inHome = [](const QString& path) {
        // The slash at the end of both paths makes the comparison stop at a folder border. With
        // the home "/home/tv", the path "/home/tv2/data" does not match, while "/home/tv" itself
        // does.
        const QString home = QDir::cleanPath(QDir::homePath()) + QLatin1Char('/');
        return !path.isEmpty() && (QDir::cleanPath(TSPaths::expandTildeInPath(path)) + QLatin1Char('/')).startsWith(home);
    };
    // The folder wins over the stored type: a path in the home folder selects 2 even if the type
    // says 1. The stored type counts only for a path elsewhere or an empty one.
    store().setAppSupportButtonsTag(inHome(settings->userDataPath()) ? 2 : qint64(settings->userDataType()));
    // A repository type no button stands for (older settings): the button that names its folder.
    int media = int(settings->mediaRepositoryType());
    // button returns null for an id that is not in the group, which is how an unknown type shows
    // up here.
    if (!m_mediaButtons->button(media)) {
        // Both sides of the comparison are cleaned, so a trailing slash or a doubled one does not
        // hide a match.
        const QString path = QDir::cleanPath(TSPaths::expandTildeInPath(settings->mediaRepositoryPath()));
        const QString homeDefault = QDir::cleanPath(QDir::homePath() + QStringLiteral("/Tessmoor Media"));
        // The shared folder as this system keeps it (the stored path is the original layout's).
        const QString sharedDefault =
            QDir::cleanPath(TSPaths::expandTildeInPath(QStringLiteral("/Users/Shared/Tessmoor Media")));
        // A type of 0 with the home default folder selects 2, with the shared default 1, and with
        // some other folder 3. Only the radio button changes; the stored type stays as it is.
        media = path == homeDefault ? 2 : path == sharedDefault ? 1 : 3;
    }
    if (QAbstractButton* button = m_mediaButtons->button(media))
        button->setChecked(true);
    m_searchPaths->clear();
    // The folders searched on this system, not the original layout's names
    // for them (the stored paths keep those).
    for (int row = 0; row < store().numberOfRows(); ++row) {
        // Passing the list as parent appends the item, so list rows and store rows have the same
        // numbers. The edit and remove handlers rely on that when they hand rows to the store.
        auto* item = new QListWidgetItem(TSPaths::expandTildeInPath(store().objectValueForRow(row)), m_searchPaths);
        // Changing the flags of an item already in the list emits itemChanged, which the handler
        // ignores because m_reloading is set.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    m_reloading = false;
}

#include "moc_TSGeneralPrefsView.cpp"
