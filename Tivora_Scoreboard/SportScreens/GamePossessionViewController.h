#pragma once

#include <QPointer>
#include <QString>

#include <memory>

#include "SportPanelProtocols.h"
#include "SportsPanelController.h"

class QLabel;
class TSSportsTabView;

// The possession switch: a caption over a two-sided switch. Possession is
// stored under key through the data source: 0 the first (home) side, any
// other value the second; the panel itself writes only 0 and 1.
class GamePossessionViewController : public SportsPanelController, public UpdateControlValueProtocol {
    Q_OBJECT
public:
    explicit GamePossessionViewController(QObject* parent = nullptr);
    ~GamePossessionViewController() override;

    QLabel* titleField();
    TSSportsTabView* possessionView();
    QString key() const { return m_key; }
    void setKey(const QString& key) { m_key = key; }
    GameViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(GameViewControllerDelegate* delegate) { m_delegate = delegate; }
    GameViewControllerDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(GameViewControllerDataSource* dataSource) { m_dataSource = dataSource; }
    QString teamOneLabel() const { return m_teamOneLabel; }
    void setTeamOneLabel(const QString& label);
    QString teamTwoLabel() const { return m_teamTwoLabel; }
    void setTeamTwoLabel(const QString& label);
    bool isFirstSelected() const { return m_isFirstSelected; }
    void setFirstSelected(bool first);

    void setTitle(const QString& title) override;

    // Reads the stored possession; without a data source nothing changes.
    void updateValue() override;
    QWidget* view() override { return SportsPanelController::view(); }
    // The switch's action: the switch has flipped already.
    virtual void updateSelectedState(TSSportsTabView* sender);

    void viewWillAppear() override { updateValue(); }

    // Same delegate, data source, title and key; labels and selection are not copied.
    std::unique_ptr<GamePossessionViewController> copy() const;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    QPointer<QLabel> m_titleField;
    QPointer<TSSportsTabView> m_possessionView;
    QString m_key = QStringLiteral("possession");
    GameViewControllerDelegate* m_delegate = nullptr;
    GameViewControllerDataSource* m_dataSource = nullptr;
    QString m_teamOneLabel = QStringLiteral("Home");
    QString m_teamTwoLabel = QStringLiteral("Visitor");
    bool m_isFirstSelected = false;
};
