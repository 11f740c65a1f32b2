#pragma once

// The About window: icon, name, version and copyright, and two buttons that
// open a content area below: the agreement text (License) and the list of
// acknowledged packages (Acknowledgments).

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include "ScoreboardAcknowledgment.h"
#include "TSEULAWindowController.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QVariantAnimation;
class QVBoxLayout;

// One entry of the acknowledgments list: title, "by" author, details, and
// the Website and License buttons.
class AcknowledgmentView : public QWidget {
    Q_OBJECT
public:
    explicit AcknowledgmentView(ScoreboardAcknowledgment acknowledgment, QWidget* parent = nullptr);

    std::optional<ScoreboardAcknowledgmentInfo> info() const { return m_info; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* authorLabel() const { return m_authorLabel; }
    QLabel* detailsLabel() const { return m_detailsLabel; }
    QPushButton* websiteButton() const { return m_websiteButton; }
    QPushButton* licenseButton() const { return m_licenseButton; }
    LicenseWindowController* licenseWindowController() const { return m_licenseWindowController.get(); }

    void clickAction();
    void viewLicense();
    void windowWillClose();

    // Opens web pages (the desktop's browser unless replaced).
    static void setURLOpener(std::function<void(const QUrl&)> opener);

private:
    std::optional<ScoreboardAcknowledgmentInfo> m_info;
    QString m_title, m_author, m_details;
    std::optional<QUrl> m_url;
    QPushButton* m_websiteButton = nullptr;
    QPushButton* m_licenseButton = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_authorLabel = nullptr;
    QLabel* m_detailsLabel = nullptr;
    std::unique_ptr<LicenseWindowController> m_licenseWindowController;
};

// The scrolling list of all acknowledgments, in catalogue order.
class AcknowledgmentsViewController {
public:
    AcknowledgmentsViewController();
    // The view goes too, shown or not.
    ~AcknowledgmentsViewController();
    AcknowledgmentsViewController(const AcknowledgmentsViewController&) = delete;
    AcknowledgmentsViewController& operator=(const AcknowledgmentsViewController&) = delete;
    QList<ScoreboardAcknowledgment> acknowledgments() const { return m_acknowledgments; }
    // Made on first call.
    QWidget* view();
    QScrollArea* scrollView() const { return m_scrollView; }
    QList<AcknowledgmentView*> entries() const;
    // Each time the list shows: back to the top.
    void viewWillAppear();

private:
    QList<ScoreboardAcknowledgment> m_acknowledgments;
    QPointer<QWidget> m_view;
    QScrollArea* m_scrollView = nullptr;
    QWidget* m_stackView = nullptr;
};

class AboutWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr int contentHeight = 400;
    static constexpr int animationMs = 200;

    explicit AboutWindowController(QObject* parent = nullptr);
    ~AboutWindowController() override;

    QString appName() const { return m_appName; }
    QString version() const { return m_version; }
    QString copyright() const { return m_copyright; }

    bool isWindowLoaded() const { return m_createdWindow; }
    QWidget* window();
    // Brings the window forward (loading it on first use).
    void showWindow();

    QLabel* iconImageView() const { return m_iconImageView; }
    QLabel* nameLabel() const { return m_nameLabel; }
    QLabel* versionLabel() const { return m_versionLabel; }
    QLabel* copyrightLabel() const { return m_copyrightLabel; }
    QPushButton* licenseButton() const { return m_licenseButton; }
    QPushButton* acknowledgmentsButton() const { return m_acknowledgmentsButton; }
    QWidget* additionalContentContainer() const { return m_container; }
    // The height the content area is set to (0 or 400); the area reaches it
    // at the end of its animation.
    int additionalContentHeight() const { return m_targetHeight; }
    EULA::ViewController* licenseViewController();
    AcknowledgmentsViewController* acknowledgmentsViewController();

    void licenseAction();
    void acknowledgmentsAction();

private:
    void loadWindow();
    void toggleContent(QWidget* view, QPushButton* pressed, QPushButton* other);
    void showContent(QWidget* view);
    void hideContent();
    void animateHeight(int height, std::function<void()> completion);

    QString m_appName, m_version, m_copyright;
    QPointer<QWidget> m_window;
    QLabel* m_iconImageView = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_versionLabel = nullptr;
    QLabel* m_copyrightLabel = nullptr;
    QPushButton* m_licenseButton = nullptr;
    QPushButton* m_acknowledgmentsButton = nullptr;
    QWidget* m_container = nullptr;
    QVBoxLayout* m_containerLayout = nullptr;
    QPointer<QVariantAnimation> m_animation;
    int m_targetHeight = 0;
    bool m_createdWindow = false;
    std::unique_ptr<EULA::ViewController> m_licenseViewController;
    std::unique_ptr<AcknowledgmentsViewController> m_acknowledgmentsViewController;
};
