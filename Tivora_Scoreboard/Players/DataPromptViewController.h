#pragma once

#include "MLBViewController.h"
#include "PlayerProtocols.h"
#include "URLBuilderViewController.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class LiveDataFileImporter;
class MLBDataImporter;

// The data source prompt: a framed 500 x 300 panel laid over the players
// view. It asks whether to start a new players document, then how teams get
// into it (by hand, a Stat Crew XML file, a Stat Crew data URL or an MLB
// game), validates the choice and hands it to its DataLinkDelegate. It makes
// the URL builder and the MLB game chooser on first use and is their delegate.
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

    // The URL builder (its date preset from today) and the MLB game chooser
    // (with the prompt's importer, reloading its games on each new date);
    // each made on first use.
    URLBuilderViewController* selectorViewController();
    MLBViewController* mlbSelector();
    MLBDataImporter* mlbDataController() const { return m_mlbDataController.get(); }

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
    void mlbViewDidChooseGame(const QString& gamePk, bool dataEnabled) override;
    void mlbViewDidCancel() override;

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
    QPointer<QWidget> m_currentPanel;
    std::unique_ptr<MLBDataImporter> m_mlbDataController;
    std::unique_ptr<URLBuilderViewController> m_selectorViewController;
    std::unique_ptr<MLBViewController> m_mlbSelector;
    std::vector<std::unique_ptr<LiveDataFileImporter>> m_testImporters;
};
