#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "MLBURLComponent.h"

// Receives the URL builder's result.
class URLBuilderDelegate {
public:
    virtual ~URLBuilderDelegate() = default;
    virtual void urlBuilderDidEnterURL(const QUrl& url) = 0;
    virtual void urlBuilderDidCancel() = 0;
};

// The data-link dialog: either the parts of an MLB box-score link (date,
// game, club and league codes) or a typed URL. Every choice and finished edit
// tests the link (read off the main thread, its kind learnt by the game-data
// importer) and OK, shown only after a passed test, hands it to the delegate.
class URLBuilderViewController : public QObject {
    Q_OBJECT
public:
    enum class Look { Idle, Testing, Passed, Failed };
    // Reads url and calls back on the main thread with the kind of document
    // found: 0 none, 1 Stat Crew, 2 MLB box score.
    using Identifier = std::function<void(const QUrl& url, std::function<void(int dataType)> completion)>;

    explicit URLBuilderViewController(QObject* parent = nullptr);
    ~URLBuilderViewController() override;

    URLBuilderDelegate* delegate() const { return m_delegate; }
    void setDelegate(URLBuilderDelegate* delegate) { m_delegate = delegate; }
    // Year "2019", month "1", day "1", league "asx", game "1" at first; set
    // the date parts before the view loads.
    const MLBURLComponent& urlComponent() const { return m_urlComponent; }
    void setUrlComponent(const MLBURLComponent& component) { m_urlComponent = component; }
    bool showMLBOptions() const { return m_showMLBOptions; }
    void setShowMLBOptions(bool show) { m_showMLBOptions = show; }
    void updateOptionVisibility();
    void setIdentifier(Identifier identifier) { m_identifier = std::move(identifier); }

    // Built and filled on first call.
    QWidget* view();
    // Back to the idle look (each time the dialog is shown).
    void viewWillAppear();

    QComboBox* yearPopUpButton();
    QComboBox* monthPopUpButton();
    QComboBox* dayPopUpButton();
    QComboBox* gameNumberPopUpButton();
    QLineEdit* leagueIDTextField();
    QLineEdit* homeIDTextField();
    QLineEdit* visitorIDTextField();
    QLineEdit* urlTextField();
    QLabel* statusImageView();
    QProgressBar* progressIndicator();
    QLabel* progressLabel();
    QPushButton* enterButton();
    QPushButton* testButton();
    QPushButton* cancelButton();
    QCheckBox* persistentCheckbox();
    QWidget* dateStack();
    QWidget* optionsStack();
    QWidget* urlStack();
    Look look() const { return m_look; }

    // Menu actions: the item's title into its part, then a test.
    void selectYear(int index);
    void selectMonth(int index);
    void selectDay(int index);
    void selectGame(int index);
    void testData() { testURL(); }
    void enterURL();
    void cancel();
    void controlTextDidBeginEditing(QLineEdit* field);
    void controlTextDidEndEditing(QLineEdit* field);

    std::optional<QUrl> currentURL();
    void testURL();

protected:
    // Tab in the club fields goes from home to visitor and back.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setLook(Look look);
    QLabel* label(const char* key, const char* value);
    QComboBox* menu(QPointer<QComboBox>& field, const QString& name, const QStringList& titles,
                    const QString& selected, void (URLBuilderViewController::*action)(int));
    QLineEdit* defaultsField(QPointer<QLineEdit>& field, const QString& name, const QString& key);

    URLBuilderDelegate* m_delegate = nullptr;
    MLBURLComponent m_urlComponent;
    bool m_showMLBOptions = false;
    Identifier m_identifier;
    Look m_look = Look::Idle;
    // Each test's number; only the latest test's result sets the look.
    quint64 m_testSequence = 0;
    QPointer<QWidget> m_mainStack;
    QPointer<QComboBox> m_year, m_month, m_day, m_gameNumber;
    QPointer<QLineEdit> m_league, m_home, m_visitor, m_url;
    QPointer<QLabel> m_status, m_progressLabel;
    QPointer<QProgressBar> m_progress;
    QPointer<QPushButton> m_enter, m_test, m_cancel;
    QPointer<QCheckBox> m_persistent;
    QPointer<QWidget> m_dateStack, m_optionsStack, m_urlStack, m_progressStack, m_buttonsStack;
    std::shared_ptr<bool> m_alive;
};
