#pragma once

#include "RootData.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QWidget;

// Holds one record as its content and keeps views bound to key paths of it:
// a text field shows the value at "content.<keyPath>" and stores what the
// user enters there; a view can be enabled only while there is content. A
// new content re-binds every view at once.
class PlayerObjectController : public QObject {
    Q_OBJECT
public:
    explicit PlayerObjectController(QObject* parent = nullptr);
    ~PlayerObjectController() override;

    std::shared_ptr<RootData> content() const { return m_content; }
    void setContent(const std::shared_ptr<RootData>& content);

    // The field shows the text at keyPath of the content (empty without
    // content or value) and, when the user ends an edit, stores its text there.
    void bindText(QLineEdit* field, const QString& keyPath);
    // update is run with the value at keyPath now and on each change.
    void bindValue(QObject* view, const QString& keyPath, std::function<void(const QVariant&)> update);
    // The view is enabled exactly while there is content.
    void bindEnabledToContent(QWidget* view);

signals:
    void contentChanged();

private:
    struct Binding;
    void rebind(Binding& binding);

    std::shared_ptr<RootData> m_content;
    std::vector<std::unique_ptr<Binding>> m_bindings;
    std::vector<QPointer<QWidget>> m_enabledViews;
};
