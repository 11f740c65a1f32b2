#pragma once

#include "Asset.h"

#include <QWidget>

#include <memory>

class QLabel;
class QToolButton;

// One row of the performance alert: thumbnail, file name, pixel size and
// DPI (red where they exceed the output or 72 DPI), the target size and a
// button that reveals the file.
class PerformanceAlertTableColumnView : public QWidget {
    Q_OBJECT
public:
    explicit PerformanceAlertTableColumnView(const std::shared_ptr<Asset>& asset, QWidget* parent = nullptr);

    std::shared_ptr<Asset> asset() const { return m_asset.lock(); }
    QLabel* nameLabel() const { return m_nameLabel; }
    QLabel* sizeLabel() const { return m_sizeLabel; }
    QLabel* dpiLabel() const { return m_dpiLabel; }
    QLabel* targetLabel() const { return m_targetLabel; }
    QLabel* thumbnailView() const { return m_thumbnail; }
    QToolButton* revealButton() const { return m_revealButton; }
    // Whether a label is drawn in the warning colour.
    static bool isWarning(const QLabel* label);

    // Shows the asset's file in the file browser; nothing once it is gone.
    void showInFinder();

private:
    std::weak_ptr<Asset> m_asset;
    QLabel* m_thumbnail = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_sizeLabel = nullptr;
    QLabel* m_dpiLabel = nullptr;
    QLabel* m_targetLabel = nullptr;
    QToolButton* m_revealButton = nullptr;
};

// The background of a row: a rounded box inset by 4 and 2, stroked in the
// grid colour and filled with the control background; a selected row gets a
// gradient of the selection colour.
class PerformanceAlertTableRowView : public QWidget {
    Q_OBJECT
public:
    explicit PerformanceAlertTableRowView(QWidget* parent = nullptr);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isEmphasized() const { return m_emphasized; }
    void setEmphasized(bool emphasized);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_selected = false;
    bool m_emphasized = true;
};
