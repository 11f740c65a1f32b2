/*
 * Runs a small question window and turns the button pressed into an integer answer. Setters pass
 * through onMain(), which builds the window if needed before touching its views. Each button, and
 * Escape by way of the cancel button, ends in noticeAction(), which stores the button's tag and
 * hides the window. modalResponse() then returns that stored tag, or reuses an earlier one while
 * the check box is on. The answer and the check state are atomics, because a worker may read them
 * while the main thread changes them.
 */
#include "TSNoticeObject.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "TSMainThread.h"
#include "TSUserDefaults.h"

namespace {

// Escape and the window's close button answer as the cancel button does,
// and do nothing while it is hidden.
class TSNoticeWindow : public QDialog {
public:
    std::function<void()> cancelAction;
    // QDialog::reject() is not called, so the window stays open unless the action hides it.
    // Closing the window also comes through here, since QDialog's close handling calls reject().
    void reject() override
    {
        if (cancelAction)
            cancelAction();
    }
};

// Drops a leading "values.", which is 7 characters long: "values.askFirst" becomes "askFirst", and
// a key without the prefix is returned unchanged.
QString defaultsKey(const QString& keyPath)
{
    return keyPath.startsWith(QLatin1String("values.")) ? keyPath.mid(7) : keyPath;
}

} // namespace

// Widgets may be made on the main thread only. An object made elsewhere gets its window when its
// first onMain() work runs.
TSNoticeObject::TSNoticeObject(QObject* parent) : QObject(parent)
{
    if (TSMainThread::isMainThread())
        ensureWindow();
}

// Defined here because the unique_ptr needs the complete QDialog type to delete it.
TSNoticeObject::~TSNoticeObject() = default;

void TSNoticeObject::ensureWindow()
{
    if (m_window)
        return;
    auto* window = new TSNoticeWindow;
    m_window.reset(window);
    window->setWindowTitle(QStringLiteral("Notice"));
    m_noticeField = new QLabel(window);
    m_noticeField->setObjectName(QStringLiteral("noticeField"));
    m_noticeField->setWordWrap(true);
    m_noticeField->setMinimumWidth(360);
    m_noticeField->setTextFormat(Qt::PlainText);
    m_noticeField->setText(m_notice);
    m_checkbox = new QCheckBox(QStringLiteral("Do not ask again"), window);
    m_checkbox->setObjectName(QStringLiteral("checkbox"));
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), window);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // noticeAction() reads this property back as the answer, so a button without it would answer
    // 0, the same as cancel.
    m_cancelButton->setProperty("tag", int(CancelTag));
    m_newVersionButton = new QPushButton(QStringLiteral("Keep Both"), window);
    m_newVersionButton->setObjectName(QStringLiteral("newVersionButton"));
    m_newVersionButton->setProperty("tag", int(SecondaryTag));
    m_defaultButton = new QPushButton(QStringLiteral("OK"), window);
    m_defaultButton->setObjectName(QStringLiteral("defaultButton"));
    m_defaultButton->setProperty("tag", int(DefaultTag));
    m_defaultButton->setDefault(true);
    m_defaultButton->setAutoDefault(true);
    // With autoDefault on, a focused button would take over the Return key; off, Return stays with
    // the default button.
    m_cancelButton->setAutoDefault(false);
    m_newVersionButton->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_checkbox);
    buttons->addStretch(1);
    buttons->addWidget(m_newVersionButton);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_defaultButton);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(m_noticeField);
    layout->addSpacing(12);
    layout->addLayout(buttons);

    for (QPushButton* button : {m_cancelButton, m_defaultButton, m_newVersionButton})
        connect(button, &QPushButton::clicked, this, [this, button] { noticeAction(button); });
    // toggled fires for changes made in code as well, which keeps m_checked in step with the box.
    // clicked fires only for a click, so showing the box off while binding does not overwrite the
    // stored default.
    connect(m_checkbox, &QCheckBox::toggled, this, [this](bool on) { m_checked = on; });
    connect(m_checkbox, &QCheckBox::clicked, this, [this](bool on) {
        if (!m_boundKey.isEmpty())
            TSUserDefaults::standardUserDefaults().setBool(on, m_boundKey);
    });
    window->cancelAction = [this] {
        // isHidden() tells whether the button itself was hidden; isVisible() would also be false
        // whenever the window is not on screen.
        if (m_cancelButton && !m_cancelButton->isHidden())
            noticeAction(m_cancelButton);
    };
}

void TSNoticeObject::onMain(std::function<void()> work)
{
    TSMainThread::runOnMain([this, work = std::move(work)] {
        ensureWindow();
        work();
    });
}

QDialog* TSNoticeObject::window()
{
    ensureWindow();
    return m_window.get();
}

QPushButton* TSNoticeObject::cancelButton()
{
    ensureWindow();
    return m_cancelButton;
}

QPushButton* TSNoticeObject::newSecondaryButton()
{
    ensureWindow();
    return m_newVersionButton;
}

QPushButton* TSNoticeObject::defaultButton()
{
    ensureWindow();
    return m_defaultButton;
}

QCheckBox* TSNoticeObject::checkbox()
{
    ensureWindow();
    return m_checkbox;
}

void TSNoticeObject::reset()
{
    // Only the answer is forgotten. The check box keeps its state, but with -1 stored
    // modalResponse() has to ask again.
    m_modalResponse = -1;
}

void TSNoticeObject::bindCheckBoxTo(const QString& keyPath)
{
    onMain([this, key = defaultsKey(keyPath)] {
        m_boundKey = key;
        m_binding = TSUserDefaults::standardUserDefaults().observe(key, [this](const QVariant&, const QVariant& value) {
            if (m_checkbox)
                m_checkbox->setChecked(value.toBool());
        });
        // Shown off; the stored value changes only when the operator clicks.
        m_checkbox->setChecked(false);
    });
}

void TSNoticeObject::setCancelTitle(const QString& title)
{
    onMain([this, title] { m_cancelButton->setText(title); });
}

void TSNoticeObject::setDefaultTitle(const QString& title)
{
    onMain([this, title] { m_defaultButton->setText(title); });
}

void TSNoticeObject::setSecondaryTitle(const QString& title)
{
    onMain([this, title] { m_newVersionButton->setText(title); });
}

void TSNoticeObject::setCheckBoxTitle(const QString& title)
{
    onMain([this, title] { m_checkbox->setText(title); });
}

void TSNoticeObject::hideCancelButton()
{
    onMain([this] { m_cancelButton->hide(); });
}

void TSNoticeObject::hideNewVersionButton()
{
    onMain([this] { m_newVersionButton->hide(); });
}

int TSNoticeObject::checkBoxState() const
{
    // Reads the atomic copy, not the widget, so it needs no window and no main thread.
    return m_checked ? 1 : 0;
}

void TSNoticeObject::setNotice(const QString& notice)
{
    onMain([this, notice] {
        m_notice = notice;
        m_noticeField->setText(notice);
    });
}

void TSNoticeObject::openNotice()
{
    onMain([this] {
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    });
}

void TSNoticeObject::runModal()
{
    // The notice may be deleted before the queued call runs; the guard is then null and nothing
    // opens.
    QPointer<TSNoticeObject> guard(this);
    dispatchMain([guard] {
        if (guard)
            guard->runModalNow();
    });
}

void TSNoticeObject::runModalNow()
{
    ensureWindow();
    // exec() runs a nested event loop in which another queued run can arrive; it returns here
    // rather than entering exec() again on the same window.
    if (m_isModel)
        return;
    m_isModel = true;
    m_window->setWindowModality(Qt::ApplicationModal);
    m_window->exec();
    m_isModel = false;
}

void TSNoticeObject::noticeAction(QPushButton* button)
{
    if (!button)
        return;
    // Stored before done(), because done() ends exec() and the waiting modalResponse() reads this
    // member, not the dialog's result code. In a window opened by openNotice() there is no exec()
    // to end, and hide() alone puts it away.
    setModalResponse(button->property("tag").toInt());
    if (m_isModel)
        m_window->done(m_modalResponse);
    // Hidden, not closed: closing would answer as the cancel button.
    m_window->hide();
}

int TSNoticeObject::modalResponse()
{
    // Both conditions must hold. With 2 stored and the box on, 2 comes back without a window; with
    // the box off, the stored 2 is dropped and the window runs. A stored cancel, 0, is reused as
    // well, since only -1 means no answer.
    if (m_modalResponse != -1 && m_checked)
        return m_modalResponse;
    auto run = [this] {
        // An answer from an earlier run is not taken for this one.
        m_modalResponse = -1;
        runModalNow();
    };
    if (TSMainThread::isMainThread())
        run();
    else
        TSMainThread::runOnMainSync(run);
    return m_modalResponse;
}

#include "moc_TSNoticeObject.cpp"
