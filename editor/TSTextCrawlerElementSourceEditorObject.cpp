/*
 * Fills a dialog from a text crawler's current source, lets the operator choose another and writes
 * the choice back. loadSheet() builds the dialog at the first editSourceForElement(), which sets
 * m_inEdit and holds the element; handleSourceInputChooser() is the common end for both buttons
 * and for a rejected dialog, and clears that state before it looks at the answer. chooseFilePath()
 * merely fills the path field in between.
 */
#include "TSTextCrawlerElementSourceEditorObject.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QUrl>

#include <utility>

#include "TSFileDialogs.h"
#include "TSNotificationCenter.h"
#include "TSTextCrawlerElement.h"
#include "TSUserDefaults.h"

Q_LOGGING_CATEGORY(lcCrawlerSource, "editor.crawler")

namespace {
const QString lastDirectoryKey = QStringLiteral("TSLastTextFileDirectory");
}

TSTextCrawlerElementSourceEditorObject::TSTextCrawlerElementSourceEditorObject(QObject* parent) : QObject(parent) {}

// m_sheet is a QPointer: if the main window, as parent, has already destroyed the dialog, it is
// null and the delete does nothing.
TSTextCrawlerElementSourceEditorObject::~TSTextCrawlerElementSourceEditorObject() { delete m_sheet; }

QString TSTextCrawlerElementSourceEditorObject::crawlerTextFromTypedText(const QString& text)
{
    if (text.isEmpty())
        return TSTextElement::placeholderText;
    QString line = text;
    // Each character is replaced by itself, so a carriage return followed by a line feed leaves
    // two spaces.
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

bool TSTextCrawlerElementSourceEditorObject::loadSheet()
{
    // Null again if the dialog was destroyed with its parent window; it is then rebuilt, and the
    // field pointers are replaced with it.
    if (m_sheet)
        return true;
    auto* sheet = new QDialog(m_mainWindowForModal);
    sheet->setObjectName(QStringLiteral("TSTextCrawlerElementSourceEditorView"));
    sheet->setWindowTitle(tr("Text Crawler Source"));
    sheet->setWindowModality(Qt::WindowModal);
    auto* grid = new QGridLayout(sheet);
    m_typeOfSource = new QButtonGroup(sheet);
    auto* typed = new QRadioButton(tr("Text"), sheet);
    auto* web = new QRadioButton(tr("Web Address"), sheet);
    auto* file = new QRadioButton(tr("Text File"), sheet);
    typed->setChecked(true);
    // The button ids are the SourceKind values that handleSourceInputChooser() reads back through
    // checkedId().
    m_typeOfSource->addButton(typed, TypedText);
    m_typeOfSource->addButton(web, WebAddress);
    m_typeOfSource->addButton(file, TextFile);
    m_textView = new QPlainTextEdit(sheet);
    m_textView->setObjectName(QStringLiteral("theTextView"));
    m_urlTextField = new QLineEdit(sheet);
    m_urlTextField->setObjectName(QStringLiteral("urlTextField"));
    m_urlTextField->setPlaceholderText(QStringLiteral("https://"));
    m_filePathTextField = new QLineEdit(sheet);
    m_filePathTextField->setObjectName(QStringLiteral("filePathTextField"));
    auto* choose = new QPushButton(tr("Choose…"), sheet);
    choose->setObjectName(QStringLiteral("chooseFilePath"));
    connect(choose, &QPushButton::clicked, this, &TSTextCrawlerElementSourceEditorObject::chooseFilePath);
    grid->addWidget(typed, 0, 0);
    grid->addWidget(m_textView, 0, 1, 1, 2);
    grid->addWidget(web, 1, 0);
    grid->addWidget(m_urlTextField, 1, 1, 1, 2);
    grid->addWidget(file, 2, 0);
    grid->addWidget(m_filePathTextField, 2, 1);
    grid->addWidget(choose, 2, 2);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(tr("Cancel"), sheet);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* ok = new QPushButton(tr("OK"), sheet);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    grid->addLayout(buttons, 3, 0, 1, 3);
    connect(ok, &QPushButton::clicked, this, [this] { handleSourceInputChooser(1); });
    connect(cancel, &QPushButton::clicked, this, [this] { handleSourceInputChooser(0); });
    // Closing the sheet by its window is a cancel.
    connect(sheet, &QDialog::rejected, this, [this] {
        // Escape rejects the dialog as well. The flag is already false once a button has ended the
        // edit, so that the end is not run twice.
        if (m_inEdit)
            handleSourceInputChooser(0);
    });
    m_sheet = sheet;
    return true;
}

void TSTextCrawlerElementSourceEditorObject::editSourceForElement(const std::shared_ptr<TSTextCrawlerElement>& element)
{
    if (m_inEdit || !element)
        return;
    if (!loadSheet()) {
        qCWarning(lcCrawlerSource) << "failed to load the text crawler source sheet";
        return;
    }
    // Marked open only once the sheet exists, so that a failure does not
    // block every later call.
    m_inEdit = true;
    m_representedObject = element;
    // A placeholder is shown as an empty field; left empty, it turns back into the placeholder
    // when OK is pressed.
    m_textView->setPlainText(element->isPlaceholder() ? QString() : element->text());
    const QUrl url = element->source();
    m_urlTextField->clear();
    m_filePathTextField->clear();
    if (url.isValid() && !url.isEmpty()) {
        if (url.isLocalFile()) {
            m_filePathTextField->setText(url.toLocalFile());
            m_typeOfSource->button(TextFile)->setChecked(true);
        } else {
            m_urlTextField->setText(url.toString());
            m_typeOfSource->button(WebAddress)->setChecked(true);
        }
    } else {
        m_typeOfSource->button(TypedText)->setChecked(true);
    }
    // setParent() without flags would make the dialog a plain child inside the window; handing
    // over its own flags keeps it a separate window.
    if (m_mainWindowForModal && m_sheet->parentWidget() != m_mainWindowForModal)
        m_sheet->setParent(m_mainWindowForModal, m_sheet->windowFlags());
    if (QWidget* main = m_mainWindowForModal)
        m_sheet->move(main->geometry().center() - m_sheet->rect().center());
    m_sheet->show();
    m_sheet->raise();
}

void TSTextCrawlerElementSourceEditorObject::handleSourceInputChooser(int returnCode)
{
    if (!m_inEdit)
        return;
    // Cleared before the sheet is hidden, so that a call made on the way finds the edit ended and
    // returns.
    m_inEdit = false;
    if (m_sheet)
        m_sheet->hide();
    // The element and the new mark are given up on cancel too, so setIsNew() counts for one edit.
    // The local pointer keeps the element alive until the end of this method.
    const std::shared_ptr<TSTextCrawlerElement> element = std::move(m_representedObject);
    m_representedObject.reset();
    const bool isNew = std::exchange(m_isNew, false);
    if (returnCode != 1 || !element)
        return;
    switch (m_typeOfSource->checkedId()) {
    case TextFile:
        element->setSource(QUrl::fromLocalFile(m_filePathTextField->text().trimmed()));
        break;
    case WebAddress: {
        const QString text = m_urlTextField->text().trimmed();
        const QUrl url(text, QUrl::StrictMode);
        // A text without a scheme, such as news/feed.xml, is taken as a local path even though it
        // parses as a URL.
        element->setSource(url.isValid() && !url.scheme().isEmpty() ? url : QUrl::fromLocalFile(text));
        break;
    }
    // Typed text, and also the case of no checked button, where checkedId() is -1.
    default:
        element->replaceTextContentsWithString(crawlerTextFromTypedText(m_textView->toPlainText()));
        element->setSource(QVariant());
        element->setTextCrawlerType(0);
        break;
    }
    if (isNew) {
        // Posted after the source is set, so that observers find the element filled. The shared
        // pointer in the dictionary lets them keep it beyond this call.
        TSNotificationCenter::defaultCenter().post(QStringLiteral("TSNewTextCrawlerElementCreated"), element.get(),
                                                   {{QStringLiteral("element"), QVariant::fromValue(element)}});
    }
}

void TSTextCrawlerElementSourceEditorObject::chooseFilePath()
{
    auto& defaults = TSUserDefaults::standardUserDefaults();
    const QString directory = TSFileDialogs::startDirectory(lastDirectoryKey);
    QString path;
    if (m_fileChooser) {
        path = m_fileChooser(directory);
    } else {
        path = QFileDialog::getOpenFileName(m_sheet, tr("Choose a Text file"), directory,
                                            tr("Text files (*.txt *.text *.rtf *.csv *.xml *.rss)"));
    }
    // A cancelled chooser leaves the path field and the remembered directory as they were.
    if (path.isEmpty())
        return;
    if (m_filePathTextField)
        m_filePathTextField->setText(path);
    defaults.setObject(QFileInfo(path).absolutePath(), lastDirectoryKey);
}

#include "moc_TSTextCrawlerElementSourceEditorObject.cpp"
