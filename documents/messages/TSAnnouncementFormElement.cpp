/*
 * Builds one labelled text input and keeps it in step with a user-defaults entry chosen by name.
 * Typing writes to the defaults, and a change made elsewhere comes back through an observation
 * into the field. One shared flag keeps the two directions from answering each other.
 */
#include "TSAnnouncementFormElement.h"

#include <QHBoxLayout>

#include "TSUserDefaults.h"

TSAnnouncementFormElement* TSAnnouncementFormElement::formElementForValue(const QString& name, QObject* parent)
{
    return new TSAnnouncementFormElement(name, parent);
}

TSAnnouncementFormElement::TSAnnouncementFormElement(const QString& name, QObject* parent)
    : QObject(parent), m_keyValue(name)
{
    m_formView = new QWidget;
    m_formView->setObjectName(QStringLiteral("TSFormElement"));
    auto* row = new QHBoxLayout(m_formView);
    row->setContentsMargins(8, 3, 8, 3);
    m_titleLabel = new QLabel(name, m_formView);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setMinimumWidth(110);
    m_userInputTextField = new QLineEdit(m_formView);
    m_userInputTextField->setObjectName(QStringLiteral("userInputTextField"));
    row->addWidget(m_titleLabel);
    row->addWidget(m_userInputTextField, 1);
    m_formView->setFixedHeight(m_formView->sizeHint().height());

    // The input follows the stored value both ways.
    TSUserDefaults& defaults = TSUserDefaults::standardUserDefaults();
    const QString key = defaultsKeyForName(name);
    m_userInputTextField->setText(defaults.stringForKey(key));
    connect(m_userInputTextField, &QLineEdit::textChanged, this, [this, key](const QString& text) {
        // Set while the observer below fills the field, so a value that just came from the
        // defaults isn't written back to them.
        if (m_updating)
            return;
        m_updating = true;
        TSUserDefaults::standardUserDefaults().setObject(text, key);
        m_updating = false;
    });
    m_binding = defaults.observe(key, [this](const QVariant&, const QVariant& value) {
        if (m_updating || !m_userInputTextField)
            return;
        m_updating = true;
        // Setting equal text would still move the cursor to the end.
        if (m_userInputTextField->text() != value.toString())
            m_userInputTextField->setText(value.toString());
        m_updating = false;
    });
}

TSAnnouncementFormElement::~TSAnnouncementFormElement() { removeAndCleanup(); }

void TSAnnouncementFormElement::removeAndCleanup()
{
    // The binding ends before its field goes. A second call is harmless: the guarded pointer is
    // null once the view is deleted, whoever deleted it.
    m_binding.invalidate();
    delete m_formView.data();
}

#include "moc_TSAnnouncementFormElement.cpp"
