/*
 * Shows the end-user agreement in two separate modal windows and reports the user's choice as the
 * response of the run. TSEULAWindowController builds its widgets in the constructor and loads the
 * text through setContentURL(), while LicenseAgreementWindowController builds its window on the
 * first call of window() from accessors that each make their widget once. In both, a button calls
 * done() with a response code, which ends exec() and becomes the result of runModal(). The codes
 * for agreement differ: TSModalResponseStop from the first window, TSModalResponseOK from the
 * second. EULA::View, which the second window embeds, reads the text by itself.
 */
#include "TSEULAWindowController.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "TSAboutStrings.h"
#include "TSScrollViews.h"
#include "TivWindowController.h"
#include "TSBundle.h"
#include "TSLocalizedString.h"
#include "TSWindowPlacement.h"

namespace {

QString eulaPath() { return TSBundle::mainBundle().pathForResource(QStringLiteral("EULA"), QStringLiteral("txt")); }

// Sets *ok on every path, so ok must not be null. It is what tells an empty file (true, empty
// text) from one that is missing or cannot be opened (false, empty text).
QString readText(const QString& path, bool* ok)
{
    QFile file(path);
    *ok = !path.isEmpty() && file.open(QIODevice::ReadOnly);
    return *ok ? QString::fromUtf8(file.readAll()) : QString();
}

// Only the window's two buttons end its run: Escape does nothing.
class TSButtonsOnlyDialog : public QDialog {
public:
    using QDialog::QDialog;
    // QDialog sends both Escape and a close request through reject(), and ignores the close when
    // the dialog is still visible afterwards. The buttons call done() directly, so they are not
    // held back by this.
    void reject() override {}
};

// Changes a copy of the application font, so the family follows the application while the size and
// weight are set per label.
QFont eulaFont(qreal size, QFont::Weight weight = QFont::Normal)
{
    QFont font = QApplication::font();
    font.setPointSizeF(size);
    font.setWeight(weight);
    return font;
}

} // namespace

namespace EULA {

QString agreementText()
{
    bool ok = false;
    const QString text = readText(eulaPath(), &ok);
    // A file that opens but is empty gives an empty text, not "no eula".
    return ok ? text : QStringLiteral("no eula");
}

View::View(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // This one call builds everything: scrollView() makes the scroll area, which in turn asks
    // textView() for the text widget and so reads the agreement.
    layout->addWidget(scrollView());
}

QScrollArea* View::scrollView()
{
    if (!m_scrollView) {
        m_scrollView = new FlippedClipView(this);
        m_scrollView->setObjectName(QStringLiteral("scrollView"));
        m_scrollView->setWidgetResizable(true);
        m_scrollView->setFrameShape(QFrame::NoFrame);
        m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The text view is made without a parent; setWidget() hands it to the scroll area, which
        // then owns it.
        m_scrollView->setWidget(textView());
    }
    return m_scrollView;
}

QPlainTextEdit* View::textView()
{
    if (!m_textView) {
        m_textView = new QPlainTextEdit;
        m_textView->setObjectName(QStringLiteral("textView"));
        m_textView->setReadOnly(true);
        // Must follow setReadOnly(), which sets interaction flags of its own. These let the user
        // select and copy the text but not edit it.
        m_textView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        m_textView->setFrameShape(QFrame::NoFrame);
        m_textView->viewport()->setAutoFillBackground(false);
        m_textView->setPlainText(agreementText());
    }
    return m_textView;
}

// The view is made without a parent, so it is deleted here unless a parent it was given later has
// already done so; the QPointer is null in that case.
ViewController::~ViewController() { delete m_view.data(); }

QWidget* ViewController::view()
{
    // Also makes a fresh View if the earlier one was destroyed from outside, since the QPointer
    // then reads null.
    if (!m_view)
        m_view = new View;
    return m_view;
}

} // namespace EULA

TSEULAWindowController::TSEULAWindowController(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TSEULAWindow"));
    setWindowTitle(TSLocalizedString(QStringLiteral("TS_LICENSE_AGREEMENT"), QString(), QStringLiteral("License Agreement")));
    auto* layout = new QVBoxLayout(this);
    m_textView = new QPlainTextEdit(this);
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setReadOnly(true);
    // Also after setReadOnly(), which would otherwise bring back text selection.
    m_textView->setTextInteractionFlags(Qt::NoTextInteraction);
    layout->addWidget(m_textView, 1);
    auto* buttons = new QHBoxLayout;
    m_disagreeButton = new QPushButton(TSLocalizedString(QStringLiteral("TS_DISAGREE"), QString(), QStringLiteral("Disagree")), this);
    m_disagreeButton->setObjectName(QStringLiteral("disagreeButton"));
    m_agreeButton = new QPushButton(TSLocalizedString(QStringLiteral("TS_AGREE"), QString(), QStringLiteral("Agree")), this);
    m_agreeButton->setObjectName(QStringLiteral("agreeButton"));
    // Return agrees unless the focus is on another button.
    m_agreeButton->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(m_disagreeButton);
    buttons->addWidget(m_agreeButton);
    layout->addLayout(buttons);
    connect(m_agreeButton, &QPushButton::clicked, this, &TSEULAWindowController::closeEULA);
    connect(m_disagreeButton, &QPushButton::clicked, this, &TSEULAWindowController::disagree);
    resize(560, 480);
    // The text of the bundle's EULA.txt, when there is one.
    const QString path = eulaPath();
    if (!path.isEmpty() && QFile::exists(path))
        setContentURL(QUrl::fromLocalFile(path));
}

// The URL is kept even when nothing can be read from it. A URL that is not a local file, or a file
// that fails to open, clears the view rather than leaving the former text under the new URL.
void TSEULAWindowController::setContentURL(const QUrl& url)
{
    m_contentURL = url;
    bool ok = false;
    const QString text = url.isLocalFile() ? readText(url.toLocalFile(), &ok) : QString();
    m_textView->setPlainText(text);
}

void TSEULAWindowController::closeEULA()
{
    // done() both closes the window and ends the run.
    done(TSModalResponseStop);
}

// Calls done() and not reject(), because this class's reject() calls disagree() and the two would
// recurse without end.
void TSEULAWindowController::disagree() { done(TSModalResponseAbort); }

int TSEULAWindowController::runModal()
{
    // Modality has to be set while the window is hidden; a change to a visible window takes effect
    // only once it is hidden and shown again.
    setWindowModality(Qt::ApplicationModal);
    TSWindowPlacement::centerOverMainWindow(this);
    // Blocks in its own event loop until done() is called, then returns the code given there.
    return exec();
}

// ---------------------------------------------------------------- code-built window

LicenseAgreementWindowController::LicenseAgreementWindowController(QObject* parent) : QObject(parent)
{
    // The name and version are fixed here, since the labels copy them when they are first made.
    m_appName = TSAboutStrings::displayName();
    if (m_appName.isEmpty())
        m_appName = QStringLiteral("tiv");
    // The first placeholder takes the short version, the second the bundle version. If the text is
    // missing from the bundle, baseString() gives "**licenseWindowLabel**", which has no
    // placeholders and is shown as it stands.
    m_version = TSAboutStrings::format(TSAboutStrings::baseString(QStringLiteral("licenseWindowLabel")),
                                       {TSAboutStrings::shortVersionString(), TSAboutStrings::bundleVersion()});
}

// The window's layout has adopted the widgets placed in it, so they are deleted along with the
// window.
LicenseAgreementWindowController::~LicenseAgreementWindowController() { delete m_window.data(); }

QDialog* LicenseAgreementWindowController::window()
{
    // The flag is never cleared, so a controller builds its window at most once.
    if (!m_createdWindow)
        loadWindow();
    return m_window;
}

// Lays the window out in eight grid rows. The icon spans rows 0 and 1 beside the name and version;
// the instructions, agreement and buttons span both columns below. The accessors return widgets
// without a parent, and adding them to the grid gives them to the window.
void LicenseAgreementWindowController::loadWindow()
{
    // No title, close, minimise or zoom button; not resizable.
    m_window = new TSButtonsOnlyDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
    m_window->setObjectName(QStringLiteral("LicenseAgreementWindow"));
    m_createdWindow = true;
    auto* grid = new QGridLayout(m_window);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(0);
    grid->addWidget(iconImageView(), 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(nameLabel(), 0, 1);
    grid->addWidget(versionLabel(), 1, 1, Qt::AlignTop);
    // Vertical spacing is 0, so the gaps come from spacer rows: 8 pixels in row 2 and 20 each in
    // rows 4 and 6.
    grid->addItem(new QSpacerItem(0, 8), 2, 0);
    grid->addWidget(instructionsLabel(), 3, 0, 1, 2);
    grid->addItem(new QSpacerItem(0, 20), 4, 0);
    grid->addWidget(eulaView(), 5, 0, 1, 2);
    grid->addItem(new QSpacerItem(0, 20), 6, 0);
    grid->addWidget(buttonContainer(), 7, 0, 1, 2, Qt::AlignHCenter);
    // Ties the window's size to the layout's size hint. adjustSize() then applies it before the
    // window is centred, as centring depends on the final size.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    m_window->adjustSize();
    TSWindowPlacement::centerOverScreen(m_window, m_window->screen());
}

QLabel* LicenseAgreementWindowController::iconImageView()
{
    if (!m_iconImageView) {
        m_iconImageView = new QLabel;
        m_iconImageView->setObjectName(QStringLiteral("iconImageView"));
        // Fits the icon into 96 by 96 without distortion: an image of 512 by 256 becomes 96 by 48.
        m_iconImageView->setPixmap(QPixmap::fromImage(TivWindowController::applicationIcon())
                                       .scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        // A fixed width leaves spare room in the row to the name and version.
        m_iconImageView->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    }
    return m_iconImageView;
}

QLabel* LicenseAgreementWindowController::nameLabel()
{
    if (!m_nameLabel) {
        m_nameLabel = new QLabel(m_appName);
        m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
        m_nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_nameLabel->setFont(eulaFont(64));
    }
    return m_nameLabel;
}

QLabel* LicenseAgreementWindowController::versionLabel()
{
    if (!m_versionLabel) {
        m_versionLabel = new QLabel(m_version);
        m_versionLabel->setObjectName(QStringLiteral("versionLabel"));
        m_versionLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_versionLabel->setFont(eulaFont(16, QFont::Thin));
    }
    return m_versionLabel;
}

QLabel* LicenseAgreementWindowController::instructionsLabel()
{
    if (!m_instructionsLabel) {
        m_instructionsLabel = new QLabel(TSAboutStrings::baseString(QStringLiteral("eulaInstructions")));
        m_instructionsLabel->setObjectName(QStringLiteral("instructionsLabel"));
        m_instructionsLabel->setWordWrap(true);
        m_instructionsLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_instructionsLabel->setFont(eulaFont(14));
        QPalette palette = m_instructionsLabel->palette();
        // Dims the instructions with the palette's own placeholder colour instead of a fixed one.
        // palette is a copy, so it has to be set back on the label.
        palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
        m_instructionsLabel->setPalette(palette);
    }
    return m_instructionsLabel;
}

EULA::View* LicenseAgreementWindowController::eulaView()
{
    if (!m_eulaView) {
        m_eulaView = new EULA::View;
        m_eulaView->setObjectName(QStringLiteral("eulaView"));
        // Spans both columns, so with the 20-pixel margins the window is at least 590 pixels wide.
        // Text taller than 150 pixels scrolls.
        m_eulaView->setFixedSize(550, 150);
    }
    return m_eulaView;
}

QPushButton* LicenseAgreementWindowController::acceptButton()
{
    if (!m_acceptButton) {
        m_acceptButton = new QPushButton(TSLocalizedString(QStringLiteral("TS_ACCEPT"), QString(), QStringLiteral("Accept")));
        m_acceptButton->setObjectName(QStringLiteral("acceptButton"));
        connect(m_acceptButton, &QPushButton::clicked, this, &LicenseAgreementWindowController::acceptAction);
    }
    return m_acceptButton;
}

QPushButton* LicenseAgreementWindowController::declineButton()
{
    if (!m_declineButton) {
        m_declineButton = new QPushButton(TSLocalizedString(QStringLiteral("TS_QUIT"), QString(), QStringLiteral("Quit")));
        m_declineButton->setObjectName(QStringLiteral("declineButton"));
        connect(m_declineButton, &QPushButton::clicked, this, &LicenseAgreementWindowController::declineAction);
    }
    return m_declineButton;
}

QWidget* LicenseAgreementWindowController::buttonContainer()
{
    if (!m_buttonContainer) {
        m_buttonContainer = new QWidget;
        m_buttonContainer->setObjectName(QStringLiteral("buttonContainer"));
        auto* row = new QHBoxLayout(m_buttonContainer);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(20);
        QPushButton* quit = declineButton();
        QPushButton* accept = acceptButton();
        // Equal widths: both take the wider one's.
        const int width = std::max(quit->sizeHint().width(), accept->sizeHint().width());
        // Measured at run time because the captions are translated: hints of 60 and 75 pixels make
        // both buttons 75 wide.
        quit->setFixedWidth(width);
        accept->setFixedWidth(width);
        row->addWidget(quit);
        row->addWidget(accept);
    }
    return m_buttonContainer;
}

// TSModalResponseOK is 1, the same value as QDialog::Accepted, so done() also emits accepted().
// Before the window is built the call does nothing.
void LicenseAgreementWindowController::acceptAction()
{
    if (m_window)
        m_window->done(TSModalResponseOK);
}

// Ends the run with the same code as TSEULAWindowController::disagree(), so callers can treat a
// refusal alike for both windows.
void LicenseAgreementWindowController::declineAction()
{
    if (m_window)
        m_window->done(TSModalResponseAbort);
}

int LicenseAgreementWindowController::runModal()
{
    // Builds the window on the first run, where loadWindow() also centres it; later runs reuse it
    // and do not centre it again.
    QDialog* w = window();
    w->setWindowModality(Qt::ApplicationModal);
    return w->exec();
}

#include "moc_TSEULAWindowController.cpp"
