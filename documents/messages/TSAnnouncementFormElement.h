#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "TSObject.h"

// One text row of the messages form: the token's name and its input. The
// input is stored under "<name>_MessageValue" in the user defaults, so every
// row of one name shares one value.
class TSAnnouncementFormElement : public QObject {
    Q_OBJECT
public:
    static TSAnnouncementFormElement* formElementForValue(const QString& name, QObject* parent = nullptr);
    explicit TSAnnouncementFormElement(const QString& name, QObject* parent = nullptr);
    ~TSAnnouncementFormElement() override;

    QString keyValue() const { return m_keyValue; }
    QWidget* formView() const { return m_formView; }
    QLineEdit* userInputTextField() const { return m_userInputTextField; }
    QLabel* titleLabel() const { return m_titleLabel; }
    static QString defaultsKeyForName(const QString& name) { return name + QStringLiteral("_MessageValue"); }
    // Takes the row's view away and ends its binding.
    void removeAndCleanup();

private:
    QString m_keyValue;
    QPointer<QWidget> m_formView;
    QPointer<QLineEdit> m_userInputTextField;
    QPointer<QLabel> m_titleLabel;
    TSObservation m_binding;
    bool m_updating = false;
};
