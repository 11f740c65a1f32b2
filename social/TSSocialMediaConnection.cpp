/*
 * Turns social posts into slides made from a template document, and runs the transfers and the
 * sign-in window that go with them. loadDataFile installs the template when it is absent and opens
 * it; the result lands in m_templateDoc, which feeds the menu, the thumbnails and the slide
 * copies. slideForItem and slideForItems copy one template slide, size it to the output and fill
 * its elements according to their display names. Running transfers stay in m_fetchedItems until
 * they end or are cancelled, and the destructor cancels what is left because their callbacks use
 * the connection. Windows, alerts and editing go through optional hooks of one shared host, so
 * each hook is tested before it is called.
 */
#include "TSSocialMediaConnection.h"

#include "TSAtomicFile.h"
#include "TSAttributedString.h"
#include "TSBezierPathElement.h"
#include "TSBundle.h"
#include "TSDisplaySlide.h"
#include "TSGeneralDataController.h"
#include "TSGeneralSettings.h"
#include "TSImageElement.h"
#include "TSImageNamed.h"
#include "TSLayoutRenderer.h"
#include "TSLocalizedString.h"
#include "TSNotificationCenter.h"
#include "TSOAFetchedItem.h"
#include "TSOutputFunctions.h"
#include "TSPaths.h"
#include "TSTemplateDocument.h"
#include "TSTextAttributes.h"
#include "TSTextElement.h"
#include "TSTransition.h"
#include "TSUserDefaults.h"
#include "TivDocumentController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>

#include <memory>
#include <typeinfo>
#include <utility>

Q_LOGGING_CATEGORY(lcSocial, "social.connection")

using TSDefaults::defaults;

namespace {

// The one factory slot for the whole program. As a function-local static it is made at first use,
// so setFactory may run before other globals are ready. Until a factory is set the slot is empty
// and make() returns null.
TSSocialSignInWindow::Factory& signInFactory()
{
    static TSSocialSignInWindow::Factory factory;
    return factory;
}

// Casts only when the element's dynamic type is T itself. A subclass of T gives null, unlike with
// a dynamic cast, so the fill methods leave such elements as the template has them. A null element
// gives null too.
template <typename T>
std::shared_ptr<T> exactly(const std::shared_ptr<TSDisplayElement>& element)
{
    if (!element || typeid(*element) != typeid(T))
        return nullptr;
    return std::static_pointer_cast<T>(element);
}

// Replaces the whole text; the new text takes the attributes of the old.
void setElementText(TSTextElement& element, const QString& text)
{
    TSAttributedString storage = element.textStorage();
    storage.replaceCharacters(storage.fullRange(), text);
    element.setTextStorage(storage);
}

QString elementDescription(const TSDisplayElement& element)
{
    return QStringLiteral("<%1 %2>").arg(element.className(), element.displayName());
}

// Accepts a null item so that it can be used in log lines without a test.
QString itemDescription(const TSSocialItemPtr& item) { return item ? item->description() : QStringLiteral("(null)"); }

} // namespace

TSSocialMediaHost& TSSocialMediaHost::shared()
{
    static TSSocialMediaHost host;
    return host;
}

// Affects windows made later only: a connection keeps the window it already has.
void TSSocialSignInWindow::setFactory(Factory factory) { signInFactory() = std::move(factory); }

std::unique_ptr<TSSocialSignInWindow> TSSocialSignInWindow::make()
{
    return signInFactory() ? signInFactory()() : nullptr;
}

QColor TSSocialHighlightColor() { return QColor::fromRgbF(0.1f, 0.61f, 0.9f, 1.0f); }

// Gives start and length of each hashtag and user name, with the leading sign included. The ranges
// come pattern by pattern, not in text order: "Hi @bob #fun" gives {8, 4} for the hashtag and then
// {3, 4} for the name. Positions count QString's UTF-16 units, which is what the attribute ranges
// in fillText are built from.
QList<QPair<qsizetype, qsizetype>> TSSocialHighlightRanges(const QString& text)
{
    QList<QPair<qsizetype, qsizetype>> ranges;
    for (const char* pattern : {"#(\\w+)", "@(\\w+)"}) {
        // With Unicode properties \w also matches accented and non-Latin letters, so a tag such as
        // "#été" is taken whole.
        const QRegularExpression expression(QString::fromLatin1(pattern), QRegularExpression::UseUnicodePropertiesOption);
        for (auto it = expression.globalMatch(text); it.hasNext();) {
            const auto match = it.next();
            ranges.append({match.capturedStart(0), match.capturedLength(0)});
        }
    }
    return ranges;
}

TSSocialMediaConnection::TSSocialMediaConnection(QObject* parent) : QObject(parent)
{
    // The callback captures this, so the token is kept in a cleanup that the destructor runs. The
    // shared pointer makes the lambda that holds the token copyable.
    auto token = std::make_shared<TSNotificationToken>(TSNotificationCenter::defaultCenter().addObserverForName(
        QStringLiteral("ReloadTemplate"), nullptr, [this](const TSNotification&) { reloadTemplate(); }));
    m_cleanups.push_back([token]() mutable { token.reset(); });
}

TSSocialMediaConnection::~TSSocialMediaConnection()
{
    // The cleanups go first, so the template observer is let go before the transfers and the
    // stream callback are taken down.
    for (auto& cleanup : m_cleanups)
        cleanup();
    cancelAllTransfers();
    m_streamCallback = nullptr;
}

void TSSocialMediaConnection::loadSelectedIndex()
{
    // A negative stored value becomes 0. The member is written directly, so unlike the setter this
    // emits no change signal.
    m_selectedTemplateSlideIndex = qMax<qint64>(0, defaults().integerForKey(templateUserDefaultsKey()));
}

// Without a host hook the message is dropped; runAlert below writes to the log in that case.
void TSSocialMediaConnection::presentError(const QString& message) const
{
    if (TSSocialMediaHost::shared().presentError)
        TSSocialMediaHost::shared().presentError(message);
}

void TSSocialMediaConnection::runAlert(const QString& message, const QString& informative) const
{
    if (TSSocialMediaHost::shared().runAlert)
        TSSocialMediaHost::shared().runAlert(message, informative, TSLocalizedString(QStringLiteral("TS_OK"), QString(), QStringLiteral("OK")));
    else
        qCWarning(lcSocial, "%s: %s", qPrintable(message), qPrintable(informative));
}

// ---- template document

void TSSocialMediaConnection::setTemplateDoc(const std::shared_ptr<TSTemplateDocument>& document)
{
    // A null document is allowed here and is what a failed opening passes. templateMenu,
    // editTemplate and templateSlideCopy each test for it.
    m_templateDoc = document;
    emit templateDocChanged();
}

QString TSSocialMediaConnection::templateFilePath()
{
    const auto settings = TSGeneralDataController::sharedController().generalSettings();
    const QString folder = TSPaths::expandTildeInPath(settings ? settings->userDataPath() : QString());
    return QDir(folder).filePath(QStringLiteral("SocialMedia.tiv6Template"));
}

// Copies without ever overwriting: an existing target counts as a failure with its own message.
// The message pointer may be null when the caller does not need the reason.
bool TSSocialMediaConnection::copyFileUnlessPresent(const QString& from, const QString& to, QString* message)
{
    if (QFileInfo::exists(to)) {
        if (message)
            *message = QStringLiteral("%1 exists").arg(to);
        return false;
    }
    QFile source(from);
    if (!source.copy(to)) {
        if (message)
            *message = source.errorString();
        return false;
    }
    return true;
}

void TSSocialMediaConnection::loadDataFile()
{
    const QString path = templateFilePath();
    // An existing file is opened as it stands, so templates the user has edited are not replaced
    // by the bundled one. isFile follows links, so a link to a regular file counts as present.
    if (QFileInfo(path).isFile()) {
        openDocumentAtPath(path);
        return;
    }
    // Whatever else stands at the path goes (a dangling link, an empty folder).
    if (QFileInfo(path).isSymLink() || QFileInfo::exists(path)) {
        // QFile::remove deletes a link but not a folder, and rmdir deletes a folder only when it
        // is empty. A folder with contents therefore stays, and the copy below has to deal with
        // the occupied path.
        if (!QFile::remove(path))
            QDir().rmdir(path);
    }
    const QString resource = TSBundle::mainBundle().pathForResource(QStringLiteral("SocialMedia"), QStringLiteral("tiv6Template"),
                                                                    QStringLiteral("templates"));
    TSPaths::makeFolder(QFileInfo(path).absolutePath(), nullptr, 0755);
    QString reason;
    // Told once for a path, however many connections share the template.
    static QSet<QString> told;
    // When the bundle has no such resource the copy is not tried, so the reason in the log line is
    // empty. The warning is logged on each failure, while the user's message depends on the told
    // set.
    if (resource.isEmpty() || !TSAtomicFile::replaceWithCopy(resource, path, &reason)) {
        if (!told.contains(path)) {
            told.insert(path);
            presentError(QStringLiteral("The social-media template could not be copied to %1.").arg(path));
        }
        qCWarning(lcSocial, "*** Failed to copy %s template from bundle to %s: %s", qPrintable(className()), qPrintable(path),
                  qPrintable(reason));
        return;
    }
    // After a successful copy the path is forgotten, so a failure at a later time is shown to the
    // user again.
    told.remove(path);
    // Sets read and write for the owner and read for everyone else, whatever permissions the
    // bundled file had.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // The template's pictures go into "Template Images" of the support folder.
    QString support = defaults().stringForKey(QStringLiteral("TivAppSupport"));
    support = support.isEmpty() ? TSPaths::applicationSupportFolder() : TSPaths::expandTildeInPath(support);
    const QString images = QDir(support).filePath(QStringLiteral("Template Images"));
    TSPaths::makeFolder(images);
    // Only absent pictures are written, so files already in the folder keep their contents. A
    // picture that cannot be loaded is skipped without stopping the others.
    for (const char* name : {"UserIcon", "twitterLogo", "Image_Placeholder"}) {
        const QString target = QDir(images).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
        if (QFileInfo::exists(target))
            continue;
        const QImage image = TSImageNamed(QString::fromLatin1(name));
        if (!image.isNull())
            TSAtomicFile::write(target, [&image](QIODevice& device) { return image.save(&device, "PNG"); });
    }
    openDocumentAtPath(path);
}

// The document arrives through the callback. When opening fails, or yields a document of another
// kind, the cast gives null and that null replaces the former template, so no stale document stays
// in use.
void TSSocialMediaConnection::openDocumentAtPath(const QString& path)
{
    TivDocumentController::sharedDocumentController().openDocumentWithContentsOfURL(
        path, true, [this](std::shared_ptr<TSDocument> document, bool, const TSError& error) {
            auto templateDocument = std::dynamic_pointer_cast<TSTemplateDocument>(document);
            if (!templateDocument && !error.isNull())
                qCWarning(lcSocial) << "social-media template:" << error.localizedDescription();
            setTemplateDoc(templateDocument);
        });
}

// Opens the file again after a change elsewhere. Unlike loadDataFile it does not install a
// template when none is there; the current document then stays.
void TSSocialMediaConnection::reloadTemplate()
{
    const QString path = templateFilePath();
    if (QFileInfo(path).isFile())
        openDocumentAtPath(path);
}

// Changes the selection in memory only and signals just on a real change. selectATemplateSlide is
// the one that also stores it in the defaults.
void TSSocialMediaConnection::setSelectedTemplateSlideIndex(qint64 index)
{
    if (m_selectedTemplateSlideIndex == index)
        return;
    m_selectedTemplateSlideIndex = index;
    emit selectedTemplateSlideIndexChanged();
}

// Gives a picture 80 wide in the shape of the output: 1920 by 1080 gives 80 by 45. The height is
// at least 1, so a very wide output still gives a usable image. When the slide, its renderer or
// the rendered bitmap is absent, a transparent picture with a thin grey frame is returned instead
// of a null image.
QImage TSSocialMediaConnection::thumbnailForSlide(const std::shared_ptr<TSDisplaySlide>& slide)
{
    QSizeF output = OutputDocumentSize();
    if (output.width() <= 0 || output.height() <= 0)
        output = QSizeF(1920, 1080);
    const QSizeF size(80, qMax(1.0, 80 * output.height() / output.width()));
    if (slide) {
        const QVariant object = QVariant::fromValue(slide);
        if (TSLayoutRenderer* renderer = TSLayoutRenderer::sharedRendererForDataObject(object)) {
            const TSLayoutRendererImage image = renderer->imageForDataObject(object, size, 0);
            if (!image.bitmap.isNull())
                return image.bitmap;
        }
    }
    QImage frame(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setPen(QColor(211, 211, 211));
    // With a one-pixel pen drawRect paints its right and bottom lines one pixel beyond the
    // rectangle, so it is made one smaller to keep them inside the image.
    painter.drawRect(frame.rect().adjusted(0, 0, -1, -1));
    return frame;
}

// Returns null while no template is open. Otherwise it makes a new menu at each call, with one
// checkable entry per slide and a last entry for editing. The parent owns the menu; without a
// parent the caller does.
QMenu* TSSocialMediaConnection::templateMenu(QWidget* parent)
{
    const auto document = m_templateDoc;
    if (!document)
        return nullptr;
    const QSizeF output = OutputDocumentSize();
    const QSizeF current(document->width(), document->height());
    // This resizes the open template itself, not a copy, so that the thumbnails and the slides
    // taken from it have the output's proportions.
    if (output.isValid() && !output.isEmpty() && current != output)
        document->resizeToSize(output, current, true);
    auto* menu = new QMenu(parent);
    const auto slides = document->slides();
    // The slides' pictures are drawn when the menu is first shown: the
    // menus are made at every start and whenever the template changes.
    QList<QPair<QPointer<QAction>, std::weak_ptr<TSDisplaySlide>>> pictures;
    for (qsizetype i = 0; i < slides.size(); ++i) {
        QAction* action = menu->addAction(slides[i]->label());
        // Both references are weak: an action or a slide may be gone by the time the menu is first
        // shown, and the drawing loop then passes over that pair.
        pictures.append({QPointer<QAction>(action), slides[i]});
        // The data is the slide's index, the same number that selectATemplateSlide stores. The
        // editing entry below carries -1, which can never be an index.
        action->setData(int(i));
        action->setCheckable(true);
        action->setChecked(i == m_selectedTemplateSlideIndex);
        connect(action, &QAction::triggered, this, [this, i] { selectATemplateSlide(int(i)); });
    }
    // The flag is shared because the lambda holds its captures as constants; through the pointer
    // it can still be changed. The exchange sets it and returns its former value, so the icons are
    // drawn at the first showing only.
    auto drawn = std::make_shared<bool>(false);
    connect(menu, &QMenu::aboutToShow, this, [this, pictures, drawn] {
        if (std::exchange(*drawn, true))
            return;
        for (const auto& [action, slide] : pictures)
            if (const auto shown = slide.lock(); action && shown)
                action->setIcon(QIcon(QPixmap::fromImage(thumbnailForSlide(shown))));
    });
    menu->addSeparator();
    QAction* edit = menu->addAction(QStringLiteral("Edit Templates"));
    edit->setData(-1);
    connect(edit, &QAction::triggered, this, [this] { editTemplate(); });
    return menu;
}

void TSSocialMediaConnection::selectATemplateSlide(int tag)
{
    // -1 is the tag of the editing entry and must not be stored as a slide index.
    if (tag == -1)
        return;
    setSelectedTemplateSlideIndex(tag);
    defaults().setInteger(tag, templateUserDefaultsKey());
}

void TSSocialMediaConnection::editTemplate()
{
    if (!m_templateDoc)
        return;
    const TSSocialMediaHost& host = TSSocialMediaHost::shared();
    // The view is switched before the document is handed over for editing. Each hook is tested by
    // itself, so a host may supply only one of them.
    if (host.setMainViewType)
        host.setMainViewType(6);
    if (host.editObject)
        host.editObject(m_templateDoc);
}

// ---- slides

QString TSSocialMediaConnection::socialItemPropertyKeyForTemplateString(const QString& token)
{
    // Several spellings lead to one property of the post, and the lookup is case-sensitive: "Date"
    // and "date" are both listed, while "Name" is not and gives an empty key. fillCustom leaves a
    // token with an empty key as it stands in the text.
    static const QHash<QString, QString> table{
        {QStringLiteral("Social Name"), QStringLiteral("presentableName")},
        {QStringLiteral("full name"), QStringLiteral("presentableName")},
        {QStringLiteral("name"), QStringLiteral("presentableName")},
        {QStringLiteral("Social Screen Name"), QStringLiteral("screenName")},
        {QStringLiteral("Social Screenname"), QStringLiteral("screenName")},
        {QStringLiteral("screenname"), QStringLiteral("screenName")},
        {QStringLiteral("screen name"), QStringLiteral("screenName")},
        {QStringLiteral("Social Text"), QStringLiteral("text")},
        {QStringLiteral("caption"), QStringLiteral("text")},
        {QStringLiteral("text"), QStringLiteral("text")},
        {QStringLiteral("Social Date"), QStringLiteral("date")},
        {QStringLiteral("Date"), QStringLiteral("date")},
        {QStringLiteral("date"), QStringLiteral("date")},
    };
    return table.value(token);
}

// Writes the date in the default locale's short form and the time on a twelve-hour clock, both in
// the local time zone, so 15:04:05 becomes "3:04:05 PM" in an English locale. An invalid date
// gives a null string, which fillText reports as a failure.
QString TSSocialMediaConnection::slideDateText(const QDateTime& date)
{
    if (!date.isValid())
        return QString();
    const QLocale locale;
    const QDateTime local = date.toLocalTime();
    return locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + locale.toString(local.time(), QStringLiteral("h:mm:ss AP"));
}

// Names the lasting copy of a profile picture in the media repository and creates its folder on
// the way. Without a repository path or a usable cache name the URL is empty, and the caller must
// then skip the copy.
QUrl TSSocialMediaConnection::createImageDirectoryURLWithItem(const TSSocialItemPtr& item) const
{
    const auto settings = TSGeneralDataController::sharedController().generalSettings();
    const QString repository = TSPaths::expandTildeInPath(settings ? settings->mediaRepositoryPath() : QString());
    const QString name = TSTweet::cacheFileName(item ? item->itemID() : QString());
    if (repository.isEmpty() || name.isEmpty())
        return {};
    const QString folder = QDir(repository).filePath(QStringLiteral("ImportedImages"));
    TSPaths::makeFolder(folder, nullptr, 0755);
    return QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("TwitterProfileImage") + name));
}

// Hands out a copy, so filling a slide never alters the template. Null means there is no template,
// the index is out of range or the copy failed. The stored transition is set only when the
// defaults hold one that can be built, and the copy is then scaled from the document's size to the
// output's.
std::shared_ptr<TSDisplaySlide> TSSocialMediaConnection::templateSlideCopy(qint64 index) const
{
    const auto document = m_templateDoc;
    if (!document || index < 0 || index >= document->countOfSlides())
        return nullptr;
    auto slide = document->objectInSlidesAtIndex(index)->copy();
    if (!slide)
        return nullptr;
    if (auto transition = TSTransition::transitionObjectWithDictionary(
            defaults().dictionaryForKey(QStringLiteral("TSSocialMediaTransitionObject"))))
        slide->setTransitionObject(transition);
    const QSizeF output = OutputDocumentSize();
    if (output.isValid() && !output.isEmpty())
        slide->resizeToSize(output, QSizeF(document->width(), document->height()), true);
    return slide;
}

// Makes the slide of a single post. With toSave the profile picture is also copied into the media
// repository, and both the item and the slide then refer to that copy.
std::shared_ptr<TSDisplaySlide> TSSocialMediaConnection::slideForItem(const TSSocialItemPtr& item, bool toSave)
{
    if (!item)
        return nullptr;
    qint64 index = m_selectedTemplateSlideIndex;
    auto tweet = std::dynamic_pointer_cast<TSTweet>(item);
    // A post with a media link uses its own template choice, read from the defaults at each call,
    // in place of the selected slide.
    if (tweet && tweet->hasMediaLink())
        index = defaults().integerForKey(QStringLiteral("TSTwitterMediaTemplateSelectionIndex"));
    // A stored index beyond the template's slides gives no slide.
    auto slide = templateSlideCopy(index);
    if (!slide)
        return nullptr;
    fillSlide(slide, item, toSave);
    return slide;
}

namespace {

// False means there was nothing to show, and the caller then blanks the element. The test is for a
// null string, not an empty one, so callers turn empty texts into QString() first.
bool fillText(TSTextElement& element, const QString& value, bool highlight)
{
    if (value.isNull())
        return false;
    if (!highlight) {
        setElementText(element, value);
        return true;
    }
    // The string is built anew with the element's attributes and the highlight colour is laid over
    // the found ranges. Font and size therefore stay the same inside hashtags and names.
    TSAttributedString styled(value, element.textAttributes());
    for (const auto& [start, length] : TSSocialHighlightRanges(value))
        styled.addAttribute(TSTextAttributeName::foregroundColor, TSSocialHighlightColor(), TSTextRange{start, length});
    element.setTextStorage(styled);
    return true;
}

// "<#token#>" replaced from the end towards the start.
void fillCustom(TSTextElement& element, const TSSocialItemPtr& item)
{
    TSAttributedString text = element.textStorage();
    const QString s = text.string();
    if (!s.contains(QLatin1String("<#")) || !s.contains(QLatin1String("#>")))
        return;
    // In "<#name#> on <#date#>" the date token is replaced first. Its new length moves only the
    // characters after it, so the position of the name token stays valid. The search then ends
    // where the replaced token began, so token signs inside an inserted post text are not expanded
    // in turn.
    qsizetype searchEnd = text.length();
    while (searchEnd > 0) {
        const QString current = text.string().left(searchEnd);
        const qsizetype open = current.lastIndexOf(QLatin1String("<#"));
        const qsizetype close = current.lastIndexOf(QLatin1String("#>"));
        if (open < 0 || close < 0 || close < open)
            break;
        const QString token = current.mid(open + 2, close - open - 2);
        if (!token.isEmpty()) {
            const QString key = TSSocialMediaConnection::socialItemPropertyKeyForTemplateString(token);
            const QVariant value = key.isEmpty() ? QVariant() : item->valueForKey(key);
            QString valueText;
            if (value.metaType() == QMetaType::fromType<QDateTime>())
                valueText = TSSocialMediaConnection::slideDateText(value.toDateTime());
            else
                valueText = value.toString();
            // A token with an unknown name, or a property with no text, is left visible in the
            // slide, unlike the fixed roles, which are blanked.
            if (!key.isEmpty() && value.isValid() && !valueText.isEmpty()) {
                // The inserted text takes the attributes of the token's first character, so a
                // token styled in the template gives its style to the whole value.
                const QVariantMap attributes = text.attributesAtIndex(open);
                text.replaceCharacters(TSTextRange{open, close + 2 - open}, TSAttributedString(valueText, attributes));
            }
        }
        searchEnd = open;
    }
    element.setTextStorage(text);
}

} // namespace

// Fills the elements by their display names. A value that is absent is logged and its element
// cleared, so the template's sample text or picture is not shown as part of the post. Elements
// with other names keep their contents.
void TSSocialMediaConnection::fillSlide(const std::shared_ptr<TSDisplaySlide>& slide, const TSSocialItemPtr& item, bool toSave)
{
    const bool highlight = defaults().integerForKey(QStringLiteral("TSHightlightHashtagsUsers")) == 1;
    auto failed = [&](const char* what, TSDisplayElement& element) {
        qCWarning(lcSocial, "%s caught exception on displayElement:%s TSSocialItem:%s", what,
                  qPrintable(elementDescription(element)), qPrintable(itemDescription(item)));
    };
    for (const auto& element : slide->displayElements()) {
        if (auto path = exactly<TSBezierPathElement>(element)) {
            path->constructFromPoints();
            continue;
        }
        const QString name = element ? element->displayName() : QString();
        if (auto text = exactly<TSTextElement>(element)) {
            // Only the named roles can clear ok, and each sets what before it does, so failed() is
            // never given a null name. Custom texts do not report failures here.
            bool ok = true;
            const char* what = nullptr;
            if (name == QLatin1String("Social Text")) {
                what = "Social Text";
                ok = fillText(*text, item->text().isEmpty() ? QString() : item->text(), highlight);
            } else if (name == QLatin1String("Social Name")) {
                what = "Social Name";
                ok = fillText(*text, item->presentableName().isEmpty() ? QString() : item->presentableName(), false);
            } else if (name == QLatin1String("Social Screen Name")) {
                what = "Social Screenname";
                ok = !item->screenName().isEmpty() && fillText(*text, QStringLiteral("@%1").arg(item->screenName()), false);
            } else if (name == QLatin1String("Social Date")) {
                what = "Social Date";
                ok = item->date().isValid() && fillText(*text, slideDateText(item->date()), false);
            } else if (name == QLatin1String("Social Custom")) {
                fillCustom(*text, item);
            }
            if (!ok) {
                failed(what, *text);
                setElementText(*text, QString());
            }
            continue;
        }
        if (auto image = exactly<TSImageElement>(element)) {
            if (name == QLatin1String("Social Image Profile")) {
                const QImage picture = item->profileImage();
                const QUrl url = item->profileImageURL();
                // Both the picture and its URL are required. If either is absent the element is
                // cleared, and the continue goes on with the next element.
                if (picture.isNull() || url.isEmpty()) {
                    failed("Social Profile Image", *image);
                    image->setSource(QVariant());
                    continue;
                }
                // The picture in memory is set first, so the slide shows it even when the copy
                // below is skipped or fails.
                image->setImage(picture);
                if (toSave && url.isLocalFile()) {
                    const QUrl copy = createImageDirectoryURLWithItem(item);
                    QString message;
                    if (copy.isEmpty())
                        continue;
                    // A copy made earlier for the same item is used again without being rewritten;
                    // otherwise the cached file is copied. Only after one of these are the two
                    // URLs changed, so neither points to a file that was not written.
                    if (!QFileInfo::exists(copy.toLocalFile()) && !copyFileUnlessPresent(url.toLocalFile(), copy.toLocalFile(), &message)) {
                        qCWarning(lcSocial, "Writing social item picture %s", qPrintable(message));
                        continue;
                    }
                    item->setProfileImageURL(copy);
                    image->setSource(QVariant(copy));
                }
            } else if (name == QLatin1String("Service Logo")) {
                const QImage logo = TSImageNamed(QStringLiteral("twitterLogo"));
                if (logo.isNull()) {
                    failed("Service Logo", *image);
                    image->setSource(QVariant());
                } else {
                    image->setImage(logo);
                }
            }
        }
    }
}

// Puts several posts on one slide. The elements of each role are gathered in the slide's order,
// and item i fills the element at place i of every role. With two posts and three "Social Text"
// elements the third keeps its template text; with three posts and two elements the third post's
// text has no place. Nothing is copied to the media repository here.
std::shared_ptr<TSDisplaySlide> TSSocialMediaConnection::slideForItems(const Items& items, qint64 index)
{
    auto slide = templateSlideCopy(index);
    if (!slide)
        return nullptr;
    const QStringList textRoles{QStringLiteral("Social Text"), QStringLiteral("Social Name"),
                                QStringLiteral("Social Screen Name"), QStringLiteral("Social Date")};
    QHash<QString, QList<std::shared_ptr<TSTextElement>>> texts;
    QList<std::shared_ptr<TSTextElement>> customs;
    QHash<QString, QList<std::shared_ptr<TSImageElement>>> images;
    for (const auto& element : slide->displayElements()) {
        if (auto path = exactly<TSBezierPathElement>(element)) {
            path->constructFromPoints();
            continue;
        }
        const QString name = element ? element->displayName() : QString();
        if (auto text = exactly<TSTextElement>(element)) {
            if (textRoles.contains(name))
                texts[name].append(text);
            else if (name == QLatin1String("Social Custom"))
                customs.append(text);
        } else if (auto image = exactly<TSImageElement>(element)) {
            if (name == QLatin1String("Social Image Media") || name == QLatin1String("Social Image Profile")
                || name == QLatin1String("Service Logo"))
                images[name].append(image);
        }
    }
    const bool highlight = defaults().integerForKey(QStringLiteral("TSHightlightHashtagsUsers")) == 1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const TSSocialItemPtr& item = items[i];
        // A null item is passed over but keeps its number, so later posts do not move up into its
        // places.
        if (!item)
            continue;
        // Both lookups fall back to a default: an unknown role gives an empty list, and a place
        // beyond the list gives a null element, which skips that role.
        auto textAt = [&](const QString& role) { return texts.value(role).value(i); };
        if (auto e = textAt(QStringLiteral("Social Text")))
            if (!fillText(*e, item->text().isEmpty() ? QString() : item->text(), highlight))
                setElementText(*e, QString());
        if (auto e = textAt(QStringLiteral("Social Name")))
            if (!fillText(*e, item->presentableName().isEmpty() ? QString() : item->presentableName(), false))
                setElementText(*e, QString());
        if (auto e = textAt(QStringLiteral("Social Screen Name")))
            if (item->screenName().isEmpty() || !fillText(*e, QStringLiteral("@%1").arg(item->screenName()), false))
                setElementText(*e, QString());
        if (auto e = textAt(QStringLiteral("Social Date")))
            if (!item->date().isValid() || !fillText(*e, slideDateText(item->date()), false))
                setElementText(*e, QString());
        if (auto e = customs.value(i))
            fillCustom(*e, item);
        if (auto e = images.value(QStringLiteral("Social Image Media")).value(i)) {
            auto tweet = std::dynamic_pointer_cast<TSTweet>(item);
            // A post without a media link leaves the template's picture standing. With a link but
            // no loaded image the element is cleared.
            if (tweet && !tweet->linkedMediaURL().isEmpty()) {
                if (tweet->mediaImage().isNull()) {
                    qCWarning(lcSocial, "caught exception on displayElement:%s tweet:%s", qPrintable(elementDescription(*e)),
                              qPrintable(itemDescription(item)));
                    e->setSource(QVariant());
                } else {
                    e->setImage(tweet->mediaImage());
                }
            }
        }
        if (auto e = images.value(QStringLiteral("Social Image Profile")).value(i)) {
            if (!item->profileImage().isNull() && !item->profileImageURL().isEmpty())
                e->setImage(item->profileImage());
            else
                e->setSource(QVariant());
        }
        if (auto e = images.value(QStringLiteral("Service Logo")).value(i))
            e->setImage(TSImageNamed(QStringLiteral("twitterLogo")));
    }
    return slide;
}

// ---- transfers

TSOAFetchedItem* TSSocialMediaConnection::beginFetchedItem(TSOAFetchedItem* item)
{
    m_fetchedItems.append(item);
    item->beginTransfer();
    return item;
}

// The completion gets data with an empty error when the transfer finished, and empty data with the
// error text in any other state. It runs before the item is removed, so the transfer is still in
// the list while the caller handles the result.
TSOAFetchedItem* TSSocialMediaConnection::fetchDataForURL(const QUrl& url, const QString& itemID, DataCompletion completion)
{
    auto* item = TSOAFetchedItem::itemWithRequest(QNetworkRequest(url), itemID,
        [this, completion](const QString& id, const QByteArray& data, qint32 state, const QString& error) {
            if (completion)
                completion(state == TSOAFetchedItem::Finished ? data : QByteArray(),
                           state == TSOAFetchedItem::Finished ? QString() : error);
            cancelTransferWithID(id);
        }, this);
    // Without an identifier the transfer's own address names it, so that
    // every running transfer has its own.
    if (itemID.isEmpty())
        item->setItemID(QString::asprintf("%p", static_cast<void*>(item)));
    return beginFetchedItem(item);
}

// The completion is called only with a decoded image; a failure of any kind is silent. For a local
// file it runs before this method returns, for a web address later, so callers must cope with
// both.
void TSSocialMediaConnection::retrieveImageAtURL(const QUrl& url, std::function<void(const QImage&)> completion)
{
    if (url.isEmpty() || !completion)
        return;
    if (url.isLocalFile()) {
        // Cache files of the pictures only.
        const QString folder = TSTweet::tempProfileImageFolderPath();
        const QFileInfo info(url.toLocalFile());
        // The file must lie directly in the cache folder: one in a subfolder is refused, and so
        // are links.
        if (!folder.isEmpty() && info.absolutePath() == QFileInfo(folder).absoluteFilePath() && info.isFile()
            && !info.isSymLink()) {
            QFile file(info.absoluteFilePath());
            if (file.open(QIODevice::ReadOnly)) {
                const QImage image = TSOAFetchedItem::imageFromData(file.read(TSOAFetchedItem::defaultMaximumBodySize));
                if (!image.isNull())
                    completion(image);
            }
        }
        return;
    }
    // Any other scheme ends here without a call to the completion. QUrl keeps schemes in lower
    // case, so the plain comparison is enough.
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return;
    fetchDataForURL(url, QString(), [completion](const QByteArray& data, const QString& error) {
        if (!error.isEmpty())
            return;
        const QImage image = TSOAFetchedItem::imageFromData(data);
        if (!image.isNull())
            completion(image);
    });
}

// Leaves out null entries, so callers need not test the pointers.
QList<TSOAFetchedItem*> TSSocialMediaConnection::fetchedItems() const
{
    QList<TSOAFetchedItem*> items;
    for (const auto& item : m_fetchedItems)
        if (item)
            items.append(item);
    return items;
}

// Ends the first transfer with this identifier and no other, so identifiers should differ among
// running transfers. An unknown identifier does nothing.
void TSSocialMediaConnection::cancelTransferWithID(const QString& itemID)
{
    for (qsizetype i = 0; i < m_fetchedItems.size(); ++i) {
        TSOAFetchedItem* item = m_fetchedItems[i];
        if (item && item->itemID() == itemID) {
            item->cancelTransfer();
            m_fetchedItems.removeAt(i);
            // Deletion waits for the event loop because this method is also called from the item's
            // own completion, where deleting it at once would destroy the object whose code is
            // still running.
            item->deleteLater();
            return;
        }
    }
}

void TSSocialMediaConnection::cancelAllTransfers()
{
    // The list is copied and emptied first, so a callback during the cancelling finds nothing to
    // remove and cannot change the list being walked.
    const auto items = m_fetchedItems;
    m_fetchedItems.clear();
    for (const auto& item : items) {
        if (item) {
            item->cancelTransfer();
            item->deleteLater();
        }
    }
}

void TSSocialMediaConnection::cancelAllSearchTransfers()
{
    // Walks from the end because removeAt moves later entries down by one; going forwards, the
    // entry after a removed one would be missed. Transfers whose identifier lacks "SEARCH_" go on.
    for (qsizetype i = m_fetchedItems.size() - 1; i >= 0; --i) {
        TSOAFetchedItem* item = m_fetchedItems[i];
        if (item && item->itemID().contains(QLatin1String("SEARCH_"))) {
            item->cancelTransfer();
            m_fetchedItems.removeAt(i);
            item->deleteLater();
        }
    }
}

// A parsing error is only logged, with the size of the data and not its contents. The caller gets
// whatever dictionary the parser returned and must look there for the keys it needs.
QVariantMap TSSocialMediaConnection::dictionaryForJSONData(const QByteArray& data)
{
    QString error;
    const QVariantMap dictionary = TSTweet::dictionaryWithJSONData(data, maximumJSONSize, &error);
    if (!error.isEmpty())
        qCWarning(lcSocial, "*** %s %lld bytes: %s", "-[TSSocialMediaConnection dictionaryForJSONData:]",
                  qint64(data.size()), qPrintable(error));
    return dictionary;
}

// Encodes only the listed signs: "#a&b" becomes "%23a%26b", while spaces and non-ASCII letters
// pass unchanged. The percent sign is in the list, so text that is already encoded is encoded
// again: "%20" becomes "%2520". Call it once per value.
QString TSSocialMediaConnection::percentEncodeReserved(const QString& text)
{
    static const QString reserved = QStringLiteral("!*'();:@&=+$,/?%#[]");
    QString result;
    for (const QChar c : text) {
        // The listed signs are all ASCII, so two hexadecimal digits always suffice.
        if (reserved.contains(c))
            result += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            result += c;
    }
    return result;
}

// Spaces are removed, not encoded, so "two words" is searched as "twowords". Other white space
// stays.
QString TSSocialMediaConnection::cleanupSearchString(const QString& text) const
{
    if (text.isEmpty())
        return QString();
    QString stripped = text;
    stripped.remove(QLatin1Char(' '));
    return percentEncodeReserved(stripped);
}

// ---- sign-in window

TSSocialSignInWindow* TSSocialMediaConnection::signInWindow()
{
    if (!m_signInWindow) {
        m_signInWindow = TSSocialSignInWindow::make();
        if (m_signInWindow)
            m_signInWindow->setRedirectHandler([this](const QUrl& url) { return webViewWillRedirectToURL(url); });
    }
    return m_signInWindow.get();
}

void TSSocialMediaConnection::beginWebViewForURL(const QUrl& url)
{
    if (TSSocialSignInWindow* window = signInWindow())
        window->beginWithURL(url);
    else
        presentError(QStringLiteral("No sign-in window is available in this program."));
}

void TSSocialMediaConnection::endWebView()
{
    // Tests the member instead of calling signInWindow(), so ending a sign-in that never began
    // does not create a window.
    if (m_signInWindow)
        m_signInWindow->end();
}

QString TSSocialMediaConnection::loginButtonTitle() const
{
    return isLoggedIn() ? TSLocalizedString(QStringLiteral("TS_LOGOUT"), QString(), QStringLiteral("Sign Out"))
                        : TSLocalizedString(QStringLiteral("TS_LOGIN"), QString(), QStringLiteral("Sign In"));
}

// The callback is dropped before the activity signal goes out, so a receiver of that signal
// already finds the stream without one.
void TSSocialMediaConnection::stopStream()
{
    m_streamCallback = nullptr;
    setNetworkActivity(false);
}

void TSSocialMediaConnection::setNetworkActivity(bool active)
{
    // Repeated reports of the same state emit nothing, so listeners see only real changes.
    if (m_networkActivity == active)
        return;
    m_networkActivity = active;
    emit networkActivityChanged(active);
}

#include "moc_TSSocialMediaConnection.cpp"
