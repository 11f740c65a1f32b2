#pragma once

#include <QList>
#include <QPointer>

#include <memory>
#include <vector>

#include "TSCGBackground.h"
#include "TSObject.h"

class QComboBox;
class QLabel;
class QPushButton;
class TSEffect;
class TSEffectMode;
class TSEffectVariable;

// What the controls of one effect ask of their owner (the effect's row).
class TSEffectsUIController {
public:
    virtual ~TSEffectsUIController() = default;
    virtual std::shared_ptr<TSEffect> representedObject() const = 0;
    virtual std::shared_ptr<TSEffect> prototype() const = 0;
    virtual void selectMode(const std::shared_ptr<TSEffectMode>& mode) = 0;
    virtual void setDefaults() = 0;
};

// The controls of one effect: a mode pop-up, one row per variable (colour
// well, slider with its value field, or number field) and a reset button.
// The effect edited is the delegate's represented object, else its
// prototype. heightConstant() is the height the controls need.
class TSEffectUIControllerView : public TSCGBackground {
    Q_OBJECT
public:
    explicit TSEffectUIControllerView(QWidget* parent = nullptr);
    ~TSEffectUIControllerView() override;

    // A view of 180 x 30 with its controls built for the delegate's effect.
    static TSEffectUIControllerView* controllerViewForEffect(const std::shared_ptr<TSEffect>& effect,
                                                            TSEffectsUIController* delegate);

    TSEffectsUIController* delegate() const { return m_delegate; }
    void setDelegate(TSEffectsUIController* delegate) { m_delegate = delegate; }
    std::shared_ptr<TSEffect> effect() const;
    int heightConstant() const { return m_height; }
    QLabel* modeLabel() const { return m_modeLabel; }
    QComboBox* modePopUp() const { return m_modePopUp; }
    QPushButton* resetButton() const { return m_resetButton; }
    // The labels of the variable rows laid out, top to bottom.
    QList<QLabel*> rowLabels() const;
    // The value control of the row of that label (slider, well or field).
    QWidget* valueControlOfRow(int row) const;
    // The slider row's value field.
    QWidget* valueIndicatorOfRow(int row) const;

    void setupUI();
    // Lays the variables out below the given label (the top without one);
    // returns the last label laid out, or null.
    QLabel* layoutVariables(const QList<std::shared_ptr<TSEffectVariable>>& variables, QLabel* below);
    void updateBindings();
    void updateVariablesForMode(const std::shared_ptr<TSEffectMode>& mode);

    // Decimal, at most two fraction digits, ties to the even digit.
    static QString formattedValue(double value);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Row {
        QLabel* label = nullptr;
        QWidget* value = nullptr;
        QWidget* indicator = nullptr;
        std::shared_ptr<TSEffectVariable> variable;
        TSObservation observation;
        int y = 0;
        bool ownVariable = false;
    };
    void layoutRows();
    void clearRows();
    void showValue(Row& row);
    void setHeightConstant(int height);

    TSEffectsUIController* m_delegate = nullptr;
    int m_height = 0;
    QLabel* m_modeLabel = nullptr;
    QComboBox* m_modePopUp = nullptr;
    QPushButton* m_resetButton = nullptr;
    std::vector<std::unique_ptr<Row>> m_rows;
    bool m_layingOutOwnVariables = false;
};
