#pragma once

// The end-user agreement: the start-up window, a read-only view of the text,
// and a second, code-built agreement window.

#include <QDialog>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

// Modal responses, as the windows end their runs.
enum TSModalResponse : int {
    TSModalResponseOK = 1,
    TSModalResponseStop = -1000,
    TSModalResponseAbort = -1001,
};

namespace EULA {

// EULA.txt of the bundle as UTF-8; "no eula" when missing or unreadable.
QString agreementText();

// A read-only, scrolling view of the agreement text, read once, when the
// text view is first made.
class View : public QWidget {
    Q_OBJECT
public:
    explicit View(QWidget* parent = nullptr);
    QScrollArea* scrollView();
    QPlainTextEdit* textView();

private:
    QScrollArea* m_scrollView = nullptr;
    QPlainTextEdit* m_textView = nullptr;
};

class ViewController {
public:
    ViewController() = default;
    // The view goes too, shown or not.
    ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;
    // A new View, made on first call.
    QWidget* view();
    bool isViewLoaded() const { return m_view; }

private:
    QPointer<View> m_view;
};

} // namespace EULA

// The agreement window of the start-up gate: the text of EULA.txt, an agree
// button (closeEULA) and a disagree button, which ends the run without
// recording anything.
class TSEULAWindowController : public QDialog {
    Q_OBJECT
public:
    explicit TSEULAWindowController(QWidget* parent = nullptr);

    QPlainTextEdit* textView() const { return m_textView; }
    QPushButton* agreeButton() const { return m_agreeButton; }
    QPushButton* disagreeButton() const { return m_disagreeButton; }
    // EULA.txt of the bundle; empty when it is missing.
    QUrl contentURL() const { return m_contentURL; }
    void setContentURL(const QUrl& url);

    // Closes the window and ends the modal run with TSModalResponseStop.
    void closeEULA();
    // Ends the modal run with TSModalResponseAbort (the program then ends).
    void disagree();
    // The modal run: its response.
    int runModal();

    // Escape and the close box: as Disagree.
    void reject() override { disagree(); }

private:
    QPlainTextEdit* m_textView = nullptr;
    QPushButton* m_agreeButton = nullptr;
    QPushButton* m_disagreeButton = nullptr;
    QUrl m_contentURL;
};

// The agreement window built in code: icon, name, version, instructions,
// the agreement text and Quit / Accept. Nothing records an answer here: the
// caller decides with the response (TSModalResponseOK or
// TSModalResponseAbort). It has no close button.
class LicenseAgreementWindowController : public QObject {
    Q_OBJECT
public:
    explicit LicenseAgreementWindowController(QObject* parent = nullptr);
    ~LicenseAgreementWindowController() override;

    QString appName() const { return m_appName; }
    QString version() const { return m_version; }
    bool isWindowLoaded() const { return m_createdWindow; }
    // Made on first call.
    QDialog* window();
    QLabel* iconImageView();
    QLabel* nameLabel();
    QLabel* versionLabel();
    QLabel* instructionsLabel();
    EULA::View* eulaView();
    QPushButton* acceptButton();
    QPushButton* declineButton();
    QWidget* buttonContainer();

    void acceptAction();
    void declineAction();
    int runModal();

private:
    void loadWindow();

    QString m_appName;
    QString m_version;
    QPointer<QDialog> m_window;
    QLabel* m_iconImageView = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_versionLabel = nullptr;
    QLabel* m_instructionsLabel = nullptr;
    EULA::View* m_eulaView = nullptr;
    QPushButton* m_acceptButton = nullptr;
    QPushButton* m_declineButton = nullptr;
    QWidget* m_buttonContainer = nullptr;
    bool m_createdWindow = false;
};
