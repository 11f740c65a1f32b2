/*
 * Connects widgets to key paths of one shared record. Each binding holds an observation of the
 * current content; setContent() moves them all to the new record through rebind(), then updates
 * the enabled views and last emits contentChanged(). Edits travel the other way, from a field's
 * editingFinished into the record.
 */
#include "PlayerObjectController.h"

#include <QLineEdit>
#include <QWidget>

struct PlayerObjectController::Binding {
    QPointer<QObject> view;
    QString keyPath;
    std::function<void(const QVariant&)> update;
    TSObservation observation;
};

PlayerObjectController::PlayerObjectController(QObject* parent) : QObject(parent) {}

// Defined here, where Binding is complete, because destroying the unique_ptr elements needs the
// full type.
PlayerObjectController::~PlayerObjectController() = default;

void PlayerObjectController::setContent(const std::shared_ptr<RootData>& content)
{
    m_content = content;
    for (auto& binding : m_bindings)
        rebind(*binding);
    for (const QPointer<QWidget>& view : m_enabledViews) {
        if (view)
            view->setEnabled(m_content != nullptr);
    }
    emit contentChanged();
}

void PlayerObjectController::rebind(Binding& binding)
{
    binding.observation.invalidate();
    if (!binding.view)
        return;
    if (!m_content) {
        // An invalid value stands for no content; bindText() turns it into an empty field.
        binding.update(QVariant());
        return;
    }
    const QPointer<QObject> view = binding.view;
    // The plain pointer stays valid while m_bindings grows, since the vector moves the unique_ptrs
    // and not the bindings.
    Binding* raw = &binding;
    binding.observation = m_content->observe(
        binding.keyPath, TSKeyValueObservingOption::New, [this, view, raw](const TSKeyValueChange&) {
            if (view && m_content)
                raw->update(m_content->valueForKeyPath(raw->keyPath));
        });
    binding.update(m_content->valueForKeyPath(binding.keyPath));
}

void PlayerObjectController::bindValue(QObject* view, const QString& keyPath,
                                       std::function<void(const QVariant&)> update)
{
    auto binding = std::make_unique<Binding>();
    binding->view = view;
    binding->keyPath = keyPath;
    binding->update = std::move(update);
    rebind(*binding);
    m_bindings.push_back(std::move(binding));
}

void PlayerObjectController::bindText(QLineEdit* field, const QString& keyPath)
{
    const QPointer<QLineEdit> guarded = field;
    bindValue(field, keyPath, [guarded](const QVariant& value) {
        if (!guarded)
            return;
        const QString text = value.metaType().id() == QMetaType::QString || value.canConvert<QString>()
            ? value.toString()
            : QString();
        // setText() moves the cursor and drops the undo history, so equal text is left alone.
        if (guarded->text() != text)
            guarded->setText(text);
    });
    connect(field, &QLineEdit::editingFinished, this, [this, guarded, keyPath] {
        if (!guarded || !m_content || guarded->isReadOnly())
            return;
        const QVariant current = m_content->valueForKeyPath(keyPath);
        const QString text = guarded->text();
        // editingFinished also comes when focus leaves an unchanged field. With "7" stored, "7"
        // writes nothing, "8" is stored, and a cleared field stores an empty string.
        if (current.isValid() && current.toString() == text)
            return;
        if (!current.isValid() && text.isEmpty())
            return;
        m_content->setValueForKeyPath(keyPath, text);
    });
}

void PlayerObjectController::bindEnabledToContent(QWidget* view)
{
    m_enabledViews.emplace_back(view);
    view->setEnabled(m_content != nullptr);
}

#include "moc_PlayerObjectController.cpp"
