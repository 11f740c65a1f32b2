/*
 * Supplies the credits for the outside packages and shows the licence text of one of them. A
 * static table indexed by the enum's value feeds info(), which adds the package's URL and the path
 * of its licence file when that file exists. LicenseWindowController takes such an info, reads the
 * licence at construction and keeps the text, so it is at hand before a window exists. window()
 * builds the dialog on demand, and showText() copies the kept text into it; setLicenseText() goes
 * through the same step.
 */
#include "ScoreboardAcknowledgment.h"

#include <QCloseEvent>
#include <QFile>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QVBoxLayout>

#include "TSBundle.h"
#include "TSWindowPlacement.h"

Q_LOGGING_CATEGORY(lcAcknowledgments, "app.about")

namespace {

struct Row {
    // Also the stem of the licence file's name, so a change here must be matched by the name of
    // that file.
    const char* shortName;
    const char* title;
    const char* author;
    const char* description;
    const char* url;
};

// The enum's value is the index, so the rows must stand in the enum's declaration order: Zlib is 6
// and picks the seventh row. A new enumerator needs its row at the same position, or the later
// packages get their neighbours' credits.
const Row& row(ScoreboardAcknowledgment a)
{
    static const Row rows[] = {
        {"Qt", "Qt", "The Qt Company and the Qt Project", "The cross-platform toolkit of the program's windows, text, images and networking.", "https://www.qt.io"},
        {"FFmpeg", "FFmpeg", "The FFmpeg developers", "Decodes and encodes the audio and video the program plays and records.", "https://ffmpeg.org"},
        {"libxml2", "libxml2", "Daniel Veillard and the GNOME Project", "Reads and writes the XML documents and settings files.", "https://gitlab.gnome.org/GNOME/libxml2"},
        {"libxslt", "libxslt", "Daniel Veillard and the GNOME Project", "Applies the stylesheets that upgrade older documents.", "https://gitlab.gnome.org/GNOME/libxslt"},
        {"libpng", "libpng", "The PNG Development Group", "Reads and writes PNG images.", "http://www.libpng.org/pub/png/libpng.html"},
        {"libjpeg-turbo", "libjpeg-turbo", "The libjpeg-turbo Project and the Independent JPEG Group", "Reads and writes JPEG images.", "https://libjpeg-turbo.org"},
        {"zlib", "zlib", "Jean-loup Gailly and Mark Adler", "Compresses and decompresses data.", "https://zlib.net"},
        {"libltc", "libltc", "Robin Gareus", "Reads and writes linear timecode.", "https://x42.github.io/libltc/"},
        {"rabbitmq-c", "rabbitmq-c", "Alan Antonuk and contributors", "Talks to message brokers over AMQP.", "https://github.com/alanxz/rabbitmq-c"},
        {"mstch", "mstch", "Daniel Sipka", "Fills the Mustache templates of the web remote.", "https://github.com/no1msd/mstch"},
        {"RtMidi", "RtMidi", "Gary P. Scavone", "Sends and receives MIDI messages.", "https://www.music.mcgill.ca/~gary/rtmidi/"},
        {"RtAudio", "RtAudio", "Gary P. Scavone", "Plays and captures audio.", "https://www.music.mcgill.ca/~gary/rtaudio/"},
        {"QtKeychain", "QtKeychain", "Frank Osterfeld and contributors", "Keeps passwords in the desktop's keyring.", "https://github.com/frankosterfeld/qtkeychain"},
    };
    return rows[int(a)];
}

// Escape and the close box close the window; its frame is kept.
class LicenseWindow : public QDialog {
public:
    std::function<void()> willClose;
    void closeEvent(QCloseEvent* event) override
    {
        // The frame is saved before willClose runs, so listeners are told only after that.
        TSWindowPlacement::saveWindowFrame(this, LicenseWindowController::frameName);
        if (willClose)
            willClose();
        QDialog::closeEvent(event);
    }
    void reject() override { close(); }
};

} // namespace

namespace ScoreboardAcknowledgments {

QList<ScoreboardAcknowledgment> allCases()
{
    QList<ScoreboardAcknowledgment> cases;
    // Counts from 0 up to the last enumerator, which holds only while QtKeychain stays last and
    // the values have no gaps.
    for (int i = 0; i <= int(ScoreboardAcknowledgment::QtKeychain); ++i)
        cases.append(ScoreboardAcknowledgment(i));
    return cases;
}

QString licenseResourceName(ScoreboardAcknowledgment acknowledgment)
{
    return QString::fromLatin1(row(acknowledgment).shortName) + QStringLiteral("_License");
}

ScoreboardAcknowledgmentInfo info(ScoreboardAcknowledgment acknowledgment)
{
    const Row& r = row(acknowledgment);
    ScoreboardAcknowledgmentInfo info;
    info.title = QString::fromUtf8(r.title);
    info.author = QString::fromUtf8(r.author);
    info.description = QString::fromUtf8(r.description);
    const QUrl url(QString::fromLatin1(r.url));
    // Text that does not parse as a URL leaves the field unset instead of storing an invalid QUrl.
    if (url.isValid())
        info.url = url;
    // For Zlib this asks for "zlib_License" of type "txt" in "licenses".
    const QString path = TSBundle::mainBundle().pathForResource(licenseResourceName(acknowledgment), QStringLiteral("txt"),
                                                                QStringLiteral("licenses"));
    if (!path.isEmpty() && QFile::exists(path))
        info.license = QUrl::fromLocalFile(path);
    return info;
}

} // namespace ScoreboardAcknowledgments

LicenseWindowController::LicenseWindowController(const ScoreboardAcknowledgmentInfo& info, QObject* parent)
    : QObject(parent), m_info(info)
{
    // No text view exists yet, so this only stores the text; window() shows it later.
    loadLicenseText();
}

// The window has no parent and its willClose callback captures this, so it must not outlive the
// controller. The QPointer is null if the window is already gone, and deleting null does nothing.
LicenseWindowController::~LicenseWindowController() { delete m_window.data(); }

QDialog* LicenseWindowController::window()
{
    if (m_window)
        return m_window;
    auto* window = new LicenseWindow;
    window->willClose = [this] { emit windowWillClose(); };
    m_window = window;
    window->setObjectName(QStringLiteral("LicenseWindowController"));
    window->resize(520, 480);
    auto* layout = new QVBoxLayout(window);
    m_textView = new QPlainTextEdit(window);
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setReadOnly(true);
    layout->addWidget(m_textView);
    window->setWindowTitle(m_info ? m_info->title : QString());
    showText();
    return window;
}

void LicenseWindowController::setLicenseText(const std::optional<QString>& text)
{
    m_licenseText = text;
    showText();
}

void LicenseWindowController::showText()
{
    if (m_textView)
        m_textView->setPlainText(m_licenseText.value_or(QString()));
}

// Without a licence file, or when it cannot be opened, m_licenseText keeps its earlier value. An
// empty file sets it to an empty string, which differs from absent.
void LicenseWindowController::loadLicenseText()
{
    if (!m_info || !m_info->license)
        return;
    QFile file(m_info->license->toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcAcknowledgments, "Error getting 3rd party license file %s", qPrintable(file.errorString()));
        return;
    }
    const QByteArray data = file.readAll();
    // UTF-8 unless a byte-order mark says otherwise; Latin-1 for bytes UTF-8 cannot read.
    auto encoding = QStringConverter::encodingForData(data);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    // The bytes are decoded as the result becomes a QString, so hasError() can only be asked after
    // this line. A lone byte 0xE9 before a space, for instance, is not valid UTF-8, and the whole
    // file is then read again as Latin-1.
    QString text = decoder(data);
    if (decoder.hasError())
        text = QString::fromLatin1(data);
    setLicenseText(text);
}

#include "moc_ScoreboardAcknowledgment.cpp"
