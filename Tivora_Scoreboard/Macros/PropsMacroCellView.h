#pragma once

#include <QWidget>

#include <optional>

class QCheckBox;

// What the overlay-slide table's check boxes change in the selected macro.
class PropsMacroSelectionDelegate {
public:
    virtual ~PropsMacroSelectionDelegate() = default;
    virtual void addOverlay(const QString& uuid) = 0;
    virtual void removeOverlay(const QString& uuid) = 0;
};

// The check box of one overlay slide in the macro editor's table.
class PropsMacroCellView : public QWidget {
    Q_OBJECT
public:
    explicit PropsMacroCellView(QWidget* parent = nullptr);

    std::optional<QString> propUUID() const { return m_propUUID; }
    void setPropUUID(const std::optional<QString>& uuid) { m_propUUID = uuid; }
    PropsMacroSelectionDelegate* delegate() const { return m_delegate; }
    void setDelegate(PropsMacroSelectionDelegate* delegate) { m_delegate = delegate; }
    QCheckBox* checkBox() const { return m_checkBox; }

    // The box's action: adds or removes the slide.
    void updatePropSelection(bool on);

private:
    std::optional<QString> m_propUUID;
    PropsMacroSelectionDelegate* m_delegate = nullptr;
    QCheckBox* m_checkBox = nullptr;
};
