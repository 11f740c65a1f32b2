#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>

#include "TSSportMode.h"

class OverlayWindowController;
class SportsDocumentCue;
class TSScoreCard;

// The base of every sport's operator screen.
class SportViewController : public QObject {
    Q_OBJECT
public:
    explicit SportViewController(QObject* parent = nullptr);
    SportViewController(std::shared_ptr<SportsDocumentCue> representedObject, TSSportMode mode,
                        QObject* parent = nullptr);
    ~SportViewController() override;

    // A raw frame from a scoreboard controller ("TSApplicationCommandParser",
    // "TSApplicationCommandRawDataParamData"), on the calling thread, for the
    // screen's decoder.
    virtual void interpretRawData(const QVariantMap& params);

    static QString scoreboardSlideIndexKeyExtension() { return QStringLiteral("_scoreboardSlideIndex"); }

    TSSportMode sportMode() const { return m_mode; }
    // The screen's view, made on first call and owned by the screen.
    QWidget* view();
    std::shared_ptr<SportsDocumentCue> representedObject() const { return m_representedObject; }
    void setRepresentedObject(std::shared_ptr<SportsDocumentCue> object) { m_representedObject = std::move(object); }
    void setOverlayController(OverlayWindowController* controller) { m_overlayController = controller; }
    OverlayWindowController* overlayController() const { return m_overlayController; }
    QString sportsName() const { return TSSportModeLocalizedName(m_mode); }

    virtual void exitSport() { m_exited = true; }
    bool hasExited() const { return m_exited; }
    virtual void saveSportsData() {}
    virtual void newGame() {}
    virtual QVariantMap scores() const { return {}; }
    // The screen's current score card, or none; main thread.
    virtual std::shared_ptr<TSScoreCard> scoreCard() const { return m_scoreCard; }
    void setScoreCard(std::shared_ptr<TSScoreCard> card) { m_scoreCard = std::move(card); }
    virtual QString remoteAction(const QString& action, const QString& argument);
    virtual void clearAll() {}
    virtual void clearScoreboard() {}
    virtual void clearProps() {}
    virtual void clearBackground() {}
    virtual void clearAds() {}
    virtual bool isScoreboardLive() const { return false; }
    virtual void showScoreboard() {}
    virtual void triggerAdvertisements() {}
    virtual void openPlayers() {}
    virtual void openSettingsEditor() {}
    virtual void liveVideoDidTrigger() {}

private:
    std::shared_ptr<SportsDocumentCue> m_representedObject;
    std::shared_ptr<TSScoreCard> m_scoreCard;
    TSSportMode m_mode = TSSportMode::None;
    QPointer<QWidget> m_view;
    OverlayWindowController* m_overlayController = nullptr;
    bool m_exited = false;
};
