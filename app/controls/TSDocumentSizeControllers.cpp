/*
 * Lets the user choose a document size and applies it, either to open documents or to files on
 * disk, and collects the name, size and category of a new document. One size table feeds the menu,
 * the title list and the tag lookup, so a choice travels as an integer tag until sizeForTag turns
 * it into a width and height. Every resize goes through applySize, which groups the change for
 * undo. The new-document dialog reuses the same menu to fill its pop-up and takes its picture from
 * a template controller shared by the whole process.
 */
#include "TSDocumentSizeControllers.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QMetaProperty>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "TSDocumentController.h"
#include "TSLocalizedString.h"
#include "TSModalProgressController.h"
#include "TSOutputFunctions.h"
#include "TSRowViews.h"
#include "TSPresentationDocument.h"
#include "TSTemplateDocument.h"
#include "TSUndoManager.h"

namespace {

// The title is what menus show and what gets compared as text, so it must spell out the same width
// and height as the numbers beside it.
struct SizeRow {
    const char* title;
    int tag;
    int width, height;
};
// Tags must be unique and must not be 0 or -1: sizeForTag takes 0 for the default size before it
// searches here, and -1 for the typed size afterwards.
const SizeRow sizeTable[] = {
    {"800 x 600", 8, 800, 600}, {"1024 x 768", 10, 1024, 768}, {"1280 x 720", 12, 1280, 720}, {"1920 x 1080", 19, 1920, 1080}};

QString localized(const char* key, const char* fallback)
{
    return TSLocalizedString(QString::fromLatin1(key), QString(), QString::fromUtf8(fallback));
}

// The two numbers of a "W x H" title.
std::pair<QString, QString> splitTitle(const QString& title)
{
    // For "1024 x 768" the separator is at 4, so the parts are the first 4 characters, "1024", and
    // the text from 7 on, "768". A title without a separator comes back whole, with an empty
    // second part.
    const qsizetype at = title.indexOf(QStringLiteral(" x "));
    if (at < 0)
        return {title, QString()};
    return {title.left(at), title.mid(at + 3)};
}

// The QPointer does not own the controller and turns null when that object is destroyed, so
// readers must check it each time.
QPointer<QObject>& sharedTemplateController()
{
    static QPointer<QObject> controller;
    return controller;
}

const char* const kTemplateImage = "documentTemplateImage";

QLineEdit* numberField()
{
    // The field owns its validator. The validator leaves an empty field possible, which is why
    // sizeForTag checks the numbers again.
    auto* field = new QLineEdit;
    // Sizes are positive: 0 or a sign cannot be typed.
    field->setValidator(new QIntValidator(1, 100000, field));
    return field;
}

} // namespace

// -- Sizes

TSTivCustomFileSizeController::TSTivCustomFileSizeController(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TSCustomFileSize"));
    setWindowTitle(localized("TS_CUSTOM_SIZE", "Custom Size"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_width = numberField();
    m_width->setObjectName(QStringLiteral("width"));
    m_height = numberField();
    m_height->setObjectName(QStringLiteral("height"));
    // Both fields start with the default size, so pressing OK without typing yields that size.
    const auto [w, h] = splitTitle(titleForSize(defaultSize()));
    m_width->setText(w);
    m_height->setText(h);
    form->addRow(tr("Width:"), m_width);
    form->addRow(tr("Height:"), m_height);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The code passed here is what exec() returns; the callers below go on only when it is 1.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { closeSheet(1); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { closeSheet(0); });
    layout->addWidget(buttons);
}

QStringList TSTivCustomFileSizeController::docSizeArray()
{
    QStringList titles;
    for (const SizeRow& row : sizeTable)
        titles << QString::fromLatin1(row.title);
    return titles;
}

QString TSTivCustomFileSizeController::titleForSize(const QSize& size)
{
    // The spacing must match the table's titles and the " x " that splitTitle looks for, since
    // sizes are matched by comparing these strings.
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}

QSize TSTivCustomFileSizeController::defaultSize()
{
    // The output size is fractional. Rounding turns 1919.6 into 1920, where a plain cast would
    // give 1919 and miss the table's title.
    const QSizeF size = OutputDocumentSize();
    return QSize(int(std::lround(size.width())), int(std::lround(size.height())));
}

QMenu* TSTivCustomFileSizeController::resizeMenu(const std::function<void(QAction*)>& onChoose)
{
    // The menu has no parent, so the caller must take ownership of it.
    auto* menu = new QMenu;
    auto add = [&](const QString& title, int tag) {
        QAction* item = menu->addAction(title);
        item->setProperty("tag", tag);
        // The inner lambda copies onChoose and item because it runs long after this function has
        // returned; the menu as context ends the connection when the menu goes. With an empty
        // onChoose the items do nothing when triggered.
        if (onChoose)
            QObject::connect(item, &QAction::triggered, menu, [onChoose, item] { onChoose(item); });
        return item;
    };
    for (const SizeRow& row : sizeTable)
        add(QString::fromLatin1(row.title), row.tag);
    const QString defaultTitle = titleForSize(defaultSize());
    // A default of 1920 x 1080 is already listed under tag 19, so nothing is added. A default of
    // 1600 x 900 gets its own item with tag 0.
    if (!docSizeArray().contains(defaultTitle))
        add(defaultTitle, 0);
    menu->addSeparator();
    add(localized("TS_CUSTOM_SIZE", "Custom Size"), -1);
    return menu;
}

std::optional<QSize> TSTivCustomFileSizeController::sizeForTag(int tag) const
{
    // The default is worked out at the time of the call, so it can differ from the title of a menu
    // built earlier.
    if (tag == 0)
        return defaultSize();
    for (const SizeRow& row : sizeTable)
        if (row.tag == tag)
            return QSize(row.width, row.height);
    if (tag == -1) {
        // toInt reports failure for an empty field, and the flags keep that apart from a typed
        // number.
        bool okW = false, okH = false;
        const int w = m_width->text().toInt(&okW), h = m_height->text().toInt(&okH);
        // A size of 0 (or no number) is refused.
        if (!okW || !okH || w <= 0 || h <= 0)
            return std::nullopt;
        return QSize(w, h);
    }
    // A tag that is neither in the table nor 0 or -1, such as 7, has no size.
    return std::nullopt;
}

namespace {
void applySize(TSTemplateDocument* document, const QSize& size)
{
    // The undo manager may be null; the size is then changed without any undo grouping.
    TSUndoManager* undo = document->undoManager();
    if (undo)
        undo->beginUndoGrouping();
    document->setWidth(size.width());
    document->setHeight(size.height());
    // This comes after both setters, so the update runs with the new width and the new height in
    // place, not with one of them still old.
    document->updateForNewDocumentSize();
    if (undo) {
        undo->endUndoGrouping();
        undo->setActionName(localized("TS_RESIZE", "Resize"));
    }
}
} // namespace

void TSTivCustomFileSizeController::changeSizeToSelectionTag(int tag, TSTemplateDocument* document)
{
    if (!document)
        return;
    // Without a valid size the document is left untouched and no undo group is opened.
    if (const std::optional<QSize> size = sizeForTag(tag))
        applySize(document, *size);
}

void TSTivCustomFileSizeController::setDefaultSizeForDocument(TSTemplateDocument* document)
{
    if (document)
        applySize(document, defaultSize());
}

bool TSTivCustomFileSizeController::resizeDocuments(const QList<TSTemplateDocument*>& documents, QWidget* parent)
{
    TSTivCustomFileSizeController controller(parent);
    if (controller.exec() != 1)
        return false;
    // The dialog is closed by now, but the controller still lives on the stack, so tag -1 reads
    // the numbers left in its fields.
    for (TSTemplateDocument* document : documents)
        controller.changeSizeToSelectionTag(-1, document);
    return true;
}

int TSTivCustomFileSizeController::resizeDocumentsForPaths(const QStringList& paths, int tag, QWidget* parent)
{
    // The controller is needed for every tag because sizeForTag is a member; its window is shown
    // only for tag -1. A cancel there returns before the shared progress window is touched.
    TSTivCustomFileSizeController controller(parent);
    if (tag == -1) {
        if (controller.exec() != 1) {
            controller.hide();
            return 0;
        }
    }
    TSModalProgressController* progress = TSModalProgressController::sharedModalController();
    // The flag is kept so that beginSession and endSession stay paired. A cancel only breaks out
    // of the loop and therefore still reaches endSession.
    const bool session = paths.size() > 1;
    if (session)
        progress->beginSession();
    else
        progress->setCancel(false); // a cancel of an earlier session does not stop this one
    const int total = int(paths.size());
    const auto message = [total](int done) {
        // A format of two integers, each "%d".
        QString format = localized("TS_RESIZING_DOCUMENTS_PROGRESS", "Resizing documents: %d of %d");
        // Each pass replaces the first "%d" still left, so "%d of %d" becomes "%1 of %2", and with
        // 2 done out of 5 it reads "2 of 5". A translation with fewer places is left as it is from
        // there on.
        for (const char* place : {"%1", "%2"})
            if (const qsizetype at = format.indexOf(QStringLiteral("%d")); at >= 0)
                format.replace(at, 2, QLatin1String(place));
        return format.arg(done).arg(total);
    };
    progress->setMessage(message(0));
    progress->setIndeterminate(false);
    progress->setProgress(0);
    TSDocumentController& documents = TSDocumentController::sharedDocumentController();
    int done = 0;
    int resized = 0;
    for (const QString& path : paths) {
        // The cancel button is pressed while the files are done.
        QCoreApplication::processEvents();
        if (progress->cancel())
            break;
        // The cast gives null when no document is open for the path or when it is of another type;
        // both cases go on to the file itself.
        if (auto open = std::dynamic_pointer_cast<TSTemplateDocument>(documents.documentForURL(path))) {
            // changeSizeToSelectionTag reports nothing back, so the size is checked here first to
            // count only documents that really change.
            if (controller.sizeForTag(tag)) {
                controller.changeSizeToSelectionTag(tag, open.get());
                ++resized;
            }
        } else {
            auto document = std::make_shared<TSPresentationDocument>();
            TSError error;
            // The order matters: a file that fails to read, or a tag without a size, stops the
            // condition here, so the file is never written back.
            if (document->readFromURL(path, TSPresentationDocumentType, &error) && controller.sizeForTag(tag)) {
                controller.changeSizeToSelectionTag(tag, document.get());
                if (document->writeToURL(path, TSPresentationDocumentType, &error))
                    ++resized;
                else
                    documents.presentError(error);
            }
        }
        // Counts files handled, including failed ones, so that the bar reaches its end. With 3
        // files of which one is unreadable, done ends at 3 and the result is 2. An empty list
        // never enters the loop, so the division by total cannot meet 0.
        ++done;
        progress->setMessage(message(done));
        progress->setProgress(double(done) / double(total));
    }
    progress->setIndeterminate(true);
    if (tag == -1)
        controller.hide();
    if (session)
        progress->endSession();
    return resized;
}

// -- New document

TSTivNewFileViewController::TSTivNewFileViewController(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TSNewFile"));
    setWindowTitle(localized("TS_NEW_DOCUMENT", "New Document"));
    auto* layout = new QVBoxLayout(this);
    m_imageView = new TSPopUpImageView;
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_imageView->setFixedSize(172, 90);
    // A purpose other than Bible, message or alternative slide: the menu for
    // new files, whose choice is the presentation template.
    m_imageView->setProperty("tag", 3);
    layout->addWidget(m_imageView, 0, Qt::AlignHCenter);
    auto* form = new QFormLayout;
    m_nameField = new QLineEdit;
    m_nameField->setObjectName(QStringLiteral("newNameField"));
    form->addRow(tr("Name:"), m_nameField);
    m_sizePopUp = new QComboBox;
    m_sizePopUp->setObjectName(QStringLiteral("docSizePopUp"));
    form->addRow(tr("Size:"), m_sizePopUp);
    auto* fields = new QHBoxLayout;
    m_widthField = numberField();
    m_widthField->setObjectName(QStringLiteral("width"));
    m_heightField = numberField();
    m_heightField->setObjectName(QStringLiteral("height"));
    fields->addWidget(m_widthField);
    fields->addWidget(new QLabel(QStringLiteral("x")));
    fields->addWidget(m_heightField);
    form->addRow(QString(), fields);
    m_categoryPopUp = new QComboBox;
    m_categoryPopUp->setObjectName(QStringLiteral("categoryPopUp"));
    auto* categoryRow = new QHBoxLayout;
    categoryRow->addWidget(m_categoryPopUp, 1);
    auto* addCategory = new QPushButton(QStringLiteral("+"));
    addCategory->setObjectName(QStringLiteral("newCategoryButton"));
    connect(addCategory, &QPushButton::clicked, this, &TSTivNewFileViewController::newCategory);
    categoryRow->addWidget(addCategory);
    form->addRow(tr("Category:"), categoryRow);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox;
    QPushButton* create = buttons->addButton(tr("Create"), QDialogButtonBox::AcceptRole);
    create->setObjectName(QStringLiteral("createButton"));
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(create, &QPushButton::clicked, this, [this] { continueNewFileFromModal(1); });
    connect(cancel, &QPushButton::clicked, this, [this] { continueNewFileFromModal(0); });
    layout->addWidget(buttons);

    // The size table in the pop-up; the fields show the default size.
    const QString defaultTitle = TSTivCustomFileSizeController::titleForSize(TSTivCustomFileSizeController::defaultSize());
    // The default title is split into the two fields and is also used below to find the matching
    // pop-up entry.
    const auto [w, h] = splitTitle(defaultTitle);
    m_widthField->setText(w);
    m_heightField->setText(h);
    // No callback is given, so this menu serves only as the list of titles and tags behind the
    // pop-up.
    m_sizeMenu = TSTivCustomFileSizeController::resizeMenu(nullptr);
    // The one-argument setParent would clear the window type and turn the menu into an ordinary
    // child widget. Passing the flags keeps it a pop-up while the dialog takes ownership.
    m_sizeMenu->setParent(this, m_sizeMenu->windowFlags());
    // Leaving out the separator makes the positions differ: with a default from the table, "Custom
    // Size" is entry 4 in the pop-up but action 5 in the menu. The handler below therefore matches
    // by text, not by index.
    for (QAction* item : m_sizeMenu->actions())
        if (!item->isSeparator())
            m_sizePopUp->addItem(item->text(), item->property("tag"));
    // resizeMenu lists the default size in either case, so the search finds an entry. The
    // activated signal comes from user choices only, so this does not run the handler.
    m_sizePopUp->setCurrentIndex(m_sizePopUp->findText(defaultTitle));
    connect(m_sizePopUp, &QComboBox::activated, this, [this](int index) {
        for (QAction* item : m_sizeMenu->actions())
            if (!item->isSeparator() && item->text() == m_sizePopUp->itemText(index))
                resizeSelectedDocuments(item);
    });

    m_newCategoryWindow = new QDialog(this);
    m_newCategoryWindow->setObjectName(QStringLiteral("newCategoryWindow"));
    auto* categoryLayout = new QVBoxLayout(m_newCategoryWindow);
    m_newCategoryField = new QLineEdit;
    m_newCategoryField->setObjectName(QStringLiteral("newCategoryTextField"));
    categoryLayout->addWidget(m_newCategoryField);
    auto* addButton = new QPushButton(tr("Add"));
    connect(addButton, &QPushButton::clicked, this, &TSTivNewFileViewController::addNewCategory);
    categoryLayout->addWidget(addButton);
    // Binding happens once, here, so the template controller must be registered before the dialog
    // is made for the image to follow its changes.
    bindTemplateImage();
    resetUI();
}

void TSTivNewFileViewController::setTemplateController(QObject* controller) { sharedTemplateController() = controller; }

QObject* TSTivNewFileViewController::templateController() { return sharedTemplateController(); }

void TSTivNewFileViewController::bindTemplateImage()
{
    QObject* source = templateController();
    if (!source)
        return;
    // The delegate interface is looked up across the object's classes; a controller that does not
    // implement it gives null here.
    m_imageView->setDelegate(dynamic_cast<TSPopUpImageViewDelegate*>(source));
    const QMetaObject* meta = source->metaObject();
    const int at = meta->indexOfProperty(kTemplateImage);
    if (at < 0)
        return;
    const QMetaProperty property = meta->property(at);
    // The signal is known only at run time, so signal and slot are joined through their
    // meta-methods. updateTemplateImage must stay a slot without arguments under this name, or the
    // lookup finds nothing.
    if (property.hasNotifySignal())
        connect(source, property.notifySignal(), this, metaObject()->method(metaObject()->indexOfSlot("updateTemplateImage()")));
}

void TSTivNewFileViewController::updateTemplateImage()
{
    QObject* source = templateController();
    // A missing controller, or a property that holds no image, results in a null image.
    m_imageView->setImage(source ? source->property(kTemplateImage).value<QImage>() : QImage());
}

// Resets the picture, the name and the categories; the size fields and the size pop-up keep their
// values.
void TSTivNewFileViewController::resetUI()
{
    updateTemplateImage();
    m_nameField->setText(localized("TS_UNTITLED", "Untitled"));
    m_categoryPopUp->clear();
    delete categoryMenu();
}

QMenu* TSTivNewFileViewController::categoryMenu() { return new QMenu; }

QString TSTivNewFileViewController::category() const { return m_categoryPopUp->currentText(); }

QString TSTivNewFileViewController::name() const { return m_nameField->text().isEmpty() ? QString() : m_nameField->text(); }

void TSTivNewFileViewController::continueNewFileFromModal(int code) { done(code); }

void TSTivNewFileViewController::resizeSelectedDocuments(QAction* item)
{
    const int tag = item->property("tag").toInt();
    // Set before the early return, so it is also cleared when a fixed size is chosen after the
    // custom one. For the custom size the fields keep their numbers as a starting point for
    // editing.
    m_customSelected = tag == -1;
    if (m_customSelected)
        return;
    const auto [w, h] = splitTitle(item->text());
    m_widthField->setText(w);
    m_heightField->setText(h);
}

void TSTivNewFileViewController::newCategory()
{
    // Puts the window's middle on the dialog's middle. For a dialog at (100, 100) of 400 x 300 and
    // a window of 200 x 100, the centres are (299, 249) and (99, 49), which gives (200, 200).
    m_newCategoryWindow->move(geometry().center() - m_newCategoryWindow->rect().center());
    m_newCategoryWindow->show();
    m_newCategoryWindow->raise();
}

void TSTivNewFileViewController::addNewCategory()
{
    // Surrounding spaces are dropped, so " Songs " becomes "Songs". A blank name leaves the window
    // open with nothing added.
    const QString category = m_newCategoryField->text().trimmed();
    if (category.isEmpty())
        return;
    // The new category is offered and chosen.
    if (m_categoryPopUp->findText(category) < 0)
        m_categoryPopUp->addItem(category);
    // Searching again covers both cases, a name just added and one already listed. The match is
    // case-sensitive, so "songs" and "Songs" are separate entries.
    m_categoryPopUp->setCurrentIndex(m_categoryPopUp->findText(category));
    m_newCategoryField->clear();
    m_newCategoryWindow->hide();
}

#include "moc_TSDocumentSizeControllers.cpp"
