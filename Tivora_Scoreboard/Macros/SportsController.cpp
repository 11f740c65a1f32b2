/*
 * Draws the grid of sport tiles and, on a click, finds or installs that sport's template file and
 * opens it. The click goes through openScoreboard, which gives the delegate a completion handler;
 * loadScoreboardTemplateFor runs when the delegate calls it. Templates are looked for in a fixed
 * order: the name recorded in the plist, the path in the user defaults, then the shipped default
 * copied into the user data folder. The file found goes back to the delegate as a cue.
 */
#include "SportsController.h"

#include "TSAtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLoggingCategory>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "SportsDocumentCue.h"
#include "TSBundle.h"
#include "TSLocalizedString.h"
#include "TSPaths.h"
#include "TSPropertyList.h"
#include "TSUserDefaults.h"

Q_LOGGING_CATEGORY(lcSportsChooser, "macros.chooser")

namespace {
using TSLocalized::L;

// One tile of the chooser. The image is a resource name without extension and may differ from the
// sport's name, as "Lax" does for Lacrosse.
struct Tile {
    TSSportMode mode;
    const char* key;
    const char* english;
    const char* image;
};
// Two rows of five.
constexpr Tile kTiles[] = {
    {TSSportMode::AustralianFootball, "TS_AUSTRALIAN_FOOTBALL", "Australian Football", "AUS Football"},
    {TSSportMode::Baseball, "TS_BASEBALL", "Baseball", "Baseball"},
    {TSSportMode::Basketball, "TS_BASKETBALL", "Basketball", "Basketball"},
    {TSSportMode::Football, "TS_FOOTBALL", "Football", "Football"},
    {TSSportMode::Hockey, "TS_HOCKEY", "Hockey", "Hockey"},
    {TSSportMode::Lacrosse, "TS_LACROSSE", "Lacrosse", "Lax"},
    {TSSportMode::Soccer, "TS_SOCCER", "Soccer", "Soccer"},
    {TSSportMode::Tennis, "TS_TENNIS", "Tennis", "Tennis"},
    {TSSportMode::Volleyball, "TS_VOLLEYBALL", "Volleyball", "Volleyball"},
    {TSSportMode::CustomSport, "TS_CUSTOM", "Custom", "Custom"},
};

// Decides which modes may open a scoreboard. Mode 0 passes and is turned into the custom sport by
// scoreboardCueFor.
bool hasScoreboard(TSSportMode mode)
{
    // As an unsigned number a negative mode would become huge, so the one comparison below rejects
    // it too.
    const quint64 value = quint64(mode);
    return value <= 10 || mode == TSSportMode::CustomSport;
}
} // namespace

SportsController::SportsController(SportsControllerDelegate* delegate) : m_delegate(delegate) {}

// The view may already have been deleted by a parent widget; the QPointer is then null and the
// delete does nothing.
SportsController::~SportsController() { delete m_view.data(); }

// Builds one tile as a fixed-size container without a parent. The caller must put it in a layout,
// which gives it its owner.
QWidget* SportsController::makeTile(const QString& title, const QString& imageName, TSSportMode mode)
{
    auto* container = new QWidget;
    container->setFixedSize(120, 140);
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* button = new QPushButton;
    button->setObjectName(TSSportModeName(mode) + QStringLiteral("Button"));
    // The click handler below uses the mode it captured, not this property.
    button->setProperty("tag", quint64(mode));
    button->setToolTip(title);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The tile pictures are drawings (svg); a bitmap of the same name serves too.
    QString imagePath = TSBundle::mainBundle().pathForResource(imageName, QStringLiteral("png"), QStringLiteral("images"));
    if (imagePath.isEmpty())
        imagePath = TSBundle::mainBundle().pathForResource(imageName, QStringLiteral("svg"), QStringLiteral("images"));
    if (!imagePath.isEmpty()) {
        button->setIcon(QIcon(imagePath));
        button->setIconSize(QSize(100, 100));
    }
    // The container is the context object, so the connection ends with the tile. The destructor
    // deletes the view and its tiles, so no click reaches a controller that is gone.
    QObject::connect(button, &QPushButton::clicked, container, [this, mode] { openScoreboard(quint64(mode)); });
    layout->addWidget(button, 1);
    auto* label = new QLabel(title);
    label->setObjectName(TSSportModeName(mode) + QStringLiteral("Label"));
    label->setAlignment(Qt::AlignCenter);
    label->setFixedHeight(20);
    layout->addWidget(label);
    // Without its picture the tile shows the sport's name on the button itself.
    if (button->icon().isNull()) {
        button->setText(title);
        label->hide();
    }
    return container;
}

// If the widget was deleted elsewhere, the QPointer reads null and the next call builds a new
// view.
QWidget* SportsController::view()
{
    if (m_view)
        return m_view;
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("SportsChooser"));
    auto* layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(40, 20, 40, 40);
    layout->setSpacing(20);
    auto* title = new QLabel(L("TS_SELECT_A_SPORT", "Select a Sport"));
    title->setObjectName(QStringLiteral("SportsChooserTitle"));
    QFont font = title->font();
    font.setPixelSize(24);
    title->setFont(font);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(20);
    int i = 0;
    for (const Tile& tile : kTiles) {
        // The running index gives row and column: Soccer is the seventh tile, so i is 6 and it
        // lands in row 1, column 1, counted from zero.
        grid->addWidget(makeTile(L(tile.key, tile.english), QString::fromLatin1(tile.image), tile.mode), i / 5, i % 5);
        ++i;
    }
    // The grid had no parent while it was filled; adding it here makes the tiles children of the
    // view.
    layout->addLayout(grid);
    m_view->adjustSize();
    return m_view;
}

void SportsController::openScoreboard(quint64 tag)
{
    if (!m_delegate)
        return;
    // A tag that stands for no sport mode stops here, before the delegate prepares anything.
    const auto mode = TSSportModeFromValue(qint64(tag));
    if (!mode)
        return;
    // Loading waits in a callback because the delegate must prepare the bundle first. The callback
    // holds this controller by plain pointer, so the controller must still exist when it runs. The
    // mode is copied, as the local value is gone by then.
    m_delegate->prepareSportsForMode(*mode, [this, mode = *mode] { loadScoreboardTemplateFor(mode); });
}

QString SportsController::templateFilesPath(const QString& userDataPath)
{
    return TSPaths::expandTildeInPath(userDataPath) + QStringLiteral("/templateFiles.plist");
}

QString SportsController::defaultTemplatePath(TSSportMode mode)
{
    const QString name = TSSportModeName(mode);
    if (name.isEmpty())
        return QString();
    return TSBundle::mainBundle().pathForResource(name, QStringLiteral("tiv6"), QStringLiteral("templates"));
}

std::shared_ptr<SportsDocumentCue> SportsController::scoreboardCueFor(TSSportMode mode, const QString& path)
{
    if (!hasScoreboard(mode))
        return nullptr;
    // The custom sport stands in for mode 0 here, so the path is set on a custom sport cue.
    auto cue = SportsDocumentCue::cueForSportMode(mode == TSSportMode::None ? TSSportMode::CustomSport : mode);
    if (cue)
        cue->takeFilePath(path);
    return cue;
}

void SportsController::loadScoreboardTemplateFor(TSSportMode mode)
{
    // Checked before the disk is touched, so a mode without a scoreboard leaves the template table
    // as it was.
    if (!m_delegate || !hasScoreboard(mode))
        return;
    // The same decimal text is the key in the plist and in the user defaults; a mode of value 3
    // gives "3".
    const QString key = QString::number(quint64(mode));
    const QString userData = TSPaths::expandTildeInPath(m_delegate->userDataPath());
    const QString mappingPath = templateFilesPath(m_delegate->userDataPath());
    QVariantMap mapping;
    bool mappingWritable = true;
    if (QFileInfo::exists(mappingPath)) {
        TSError readError;
        const QVariant read = TSPropertyList::propertyListWithContentsOfFile(mappingPath, &readError);
        // A file that does not exist skips this block and leaves an empty, writable table. One
        // that reads as something other than a map is treated like one that cannot be read.
        if (read.metaType() == QMetaType::fromType<QVariantMap>()) {
            mapping = read.toMap();
        } else {
            // The other sports' choices are in there: kept aside, never written over.
            const QString reason = read.isValid() ? QStringLiteral("it holds no table of templates")
                                                  : readError.localizedDescription();
            // If the file could not be set aside, the result is empty and writing is off for this
            // call. The sport still opens, but its choice is not recorded.
            mappingWritable = !TSAtomicFile::setAsideUnreadableFile(mappingPath, reason).isEmpty();
        }
    }
    // Captures by reference, so it writes the table as it stands when called, including the other
    // sports' entries read above. A failed write is logged and does not stop the scoreboard from
    // opening.
    auto writeMapping = [&] {
        if (!mappingWritable)
            return;
        TSError error;
        if (!TSPropertyList::writePropertyListToFile(mapping, mappingPath, &error))
            qCWarning(lcSportsChooser, "Could not write %s: %s", qPrintable(mappingPath),
                      qPrintable(error.localizedDescription()));
    };

    QString candidate;
    const QVariant recorded = mapping.value(key);
    // The table holds a bare file name, joined here to the user data folder. An entry that is
    // empty or not a string counts as not recorded.
    if (recorded.metaType() == QMetaType::fromType<QString>() && !recorded.toString().isEmpty()) {
        candidate = userData + QLatin1Char('/') + recorded.toString();
    } else {
        // Older versions kept the full path in the user defaults.
        const QVariant legacy = TSUserDefaults::standardUserDefaults().objectForKey(key);
        if (legacy.metaType() == QMetaType::fromType<QString>() && !legacy.toString().isEmpty()) {
            candidate = legacy.toString();
            // The full path is used for this call, while the table gets its last part:
            // "/Sports/Game.tiv6" is recorded as "Game.tiv6".
            mapping.insert(key, QFileInfo(candidate).fileName());
            writeMapping();
        }
    }
    // A path that is gone or is a folder falls through to the default template below.
    if (!candidate.isEmpty() && QFileInfo(candidate).isFile()) {
        m_delegate->openItem(scoreboardCueFor(mode, candidate));
        return;
    }

    const QString resource = defaultTemplatePath(mode);
    if (resource.isEmpty())
        return;
    const QString destination = userData + QLatin1Char('/') + QFileInfo(resource).fileName();
    // The first two branches go on to record and open the destination; the last one returns by
    // itself.
    if (QFileInfo::exists(destination)) {
        // An earlier copy, kept as it is.
    } else if (QString reason; TSAtomicFile::replaceWithCopy(resource, destination, &reason)) {
        // The bundle's copy is edited (the installed resources may be read-only).
    } else {
        // No copy (a full disk): said under the sport's panels with the other
        // files that could not be saved; the shipped template is shown
        // meanwhile, and the choice is not recorded.
        qCWarning(lcSportsChooser, "Could not copy %s to %s: %s", qPrintable(resource), qPrintable(destination),
                  qPrintable(reason));
        // Returning before the insert below means the next opening tries the copy again.
        m_delegate->openItem(scoreboardCueFor(mode, resource));
        return;
    }
    // This also replaces an entry whose file was gone. The other sports' entries stay in the
    // table.
    mapping.insert(key, QFileInfo(destination).fileName());
    writeMapping();
    m_delegate->openItem(scoreboardCueFor(mode, destination));
}
