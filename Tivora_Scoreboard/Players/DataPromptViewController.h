#pragma once

#include "PlayerProtocols.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <functional>

// The URL builder's and the MLB game selector's reports to the prompt.
class URLBuilderDelegate {
public:
    virtual ~URLBuilderDelegate() = default;
    virtual void urlBuilderDidEnterURL(const QUrl& url) = 0;
    virtual void urlBuilderDidCancel() = 0;
};

class MLBViewDelegate {
public:
    virtual ~MLBViewDelegate() = default;
    virtual void mlbSelectorDidChooseGame(const QString& gamePk, bool keepUpdating) = 0;
    virtual void mlbSelectorDidCancel() = 0;
};

// The data source prompt: a framed 500 x 300 panel laid over the players
// view. It asks whether to start a new players document, then how teams get
// into it (by hand, a Stat Crew XML file, a Stat Crew data URL or an MLB
// game), validates the choice and hands it to its DataLinkDelegate.
class DataPromptViewController : public QObject, public URLBuilderDelegate, public MLBViewDelegate {
    Q_OBJECT
public:
    explicit DataPromptViewController(QObject* parent = nullptr);
    ~DataPromptViewController() override;

    DataLinkDelegate* delegate() const { return m_delegate; }
    void setDelegate(DataLinkDelegate* delegate) { m_delegate = delegate; }

    // The prompt's view, made on first call.
    QWidget* view();
    // Puts the prompt into host, centred, and shows its first panel.
    void showPrompt(QWidget* host);
    void showDocumentSelector();
    void showDataOptions();
    void showURLBuilder();
    void showMLBSelector();
    void showResponse(const QString& text);
    void clearResponse();

    // The URL builder and the MLB game selector views (owned by their
    // controllers); without one its panel is not shown.
    void setURLBuilderView(QWidget* view, std::function<void(bool showMLBOptions)> prepare = {});
    void setMLBSelectorView(QWidget* view) { m_mlbSelectorView = view; }

    // Actions of the prompt's buttons.
    void close();
    void newDocument(QObject* sender);
    void showOptions();
    void addNewTeam();
    void getFile();
    // The file the open panel chose: its folder is remembered, then importData.
    void chooseFile(const QUrl& url);
    void showURLEntry(int tag);
    void showMLBSelections();

    // A chosen file or URL: validated, then given to the delegate with the
    // "PersistentDataKey" choice; an invalid one gets the alert.
    void importData(const QUrl& url);
    static bool isValidDataURL(const QUrl& url);

    void urlBuilderDidEnterURL(const QUrl& url) override;
    void urlBuilderDidCancel() override;
    void mlbSelectorDidChooseGame(const QString& gamePk, bool keepUpdating) override;
    void mlbSelectorDidCancel() override;

    // What the panels show, for the module's tests.
    QLabel* responseField();
    QWidget* documentSelectorView();
    QWidget* optionsSelectorView();
    QWidget* currentPanel() const { return m_currentPanel; }

    // Shown for an invalid URL (replaceable by tests).
    std::function<void(const QString& message, const QString& informative)> alert;

private:
    void showPanel(QWidget* panel, bool pinned);
    QPushButton* pushButton(const QString& title, std::function<void()> action);

    DataLinkDelegate* m_delegate = nullptr;
    QPointer<QWidget> m_view;
    QPointer<QLabel> m_responseField;
    QPointer<QPushButton> m_closeButton;
    QPointer<QWidget> m_documentSelectorView;
    QPointer<QWidget> m_optionsSelectorView;
    QPointer<QWidget> m_urlBuilderView;
    QPointer<QWidget> m_mlbSelectorView;
    QPointer<QWidget> m_currentPanel;
    std::function<void(bool)> m_prepareURLBuilder;
};
