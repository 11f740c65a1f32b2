/*
 * Builds the timer dialog in code, loads it from the presentation's selection and hands the
 * operator's answer back as one string. The constructor makes the widgets and then calls
 * awakeFromNib, which centres the dialog and reads the timer cues of a lone selected slide. Both
 * buttons lead to slots here: done formats the fields and calls the delegate before hiding, while
 * cancel closes the dialog without a result. No cue is changed here; acting on the string is left
 * to the delegate.
 */
#include "TSTimerController.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "TSDisplaySlide.h"
#include "TSDocumentLayoutView.h"
#include "TSPresentationViewController.h"
#include "TSSlideTimerCue.h"

TSTimerController::TSTimerController(TSPresentationViewController* presentationController, QObject* parent)
    : QObject(parent), m_presentationViewController(presentationController)
{
    m_window = new QDialog;
    m_window->setObjectName(QStringLiteral("TSTimerController"));
    m_window->setWindowTitle(tr("Go to Next Slide"));
    auto* form = new QFormLayout(m_window);
    m_slideTimerDurationField = new QLineEdit;
    m_slideTimerDurationField->setObjectName(QStringLiteral("slideTimerDurationField"));
    m_slideTimerDurationField->setPlaceholderText(tr("seconds"));
    form->addRow(tr("Go to the next slide after (seconds):"), m_slideTimerDurationField);
    m_slideTimerShouldGoToBeginningCheckbox = new QCheckBox(tr("After the last slide, go back to the first"));
    m_slideTimerShouldGoToBeginningCheckbox->setObjectName(QStringLiteral("slideTimerShouldGoToBeginningCheckbox"));
    form->addRow(m_slideTimerShouldGoToBeginningCheckbox);
    auto* buttons = new QDialogButtonBox;
    QPushButton* done = buttons->addButton(tr("Done"), QDialogButtonBox::AcceptRole);
    done->setObjectName(QStringLiteral("doneButton"));
    done->setDefault(true);
    QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(done, &QPushButton::clicked, this, &TSTimerController::done);
    connect(cancel, &QPushButton::clicked, this, &TSTimerController::cancel);
    form->addRow(buttons);
    // Comes last because it measures the finished form and writes to both fields.
    awakeFromNib();
}

// The dialog has no parent, so it is deleted here, and its fields go with it as children. If it
// died earlier, the QPointer is null and the delete does nothing.
TSTimerController::~TSTimerController() { delete m_window; }

QList<std::shared_ptr<TSDisplaySlide>> TSTimerController::selectedObjects() const
{
    return m_presentationViewController ? m_presentationViewController->selectedObjects() : QList<std::shared_ptr<TSDisplaySlide>>{};
}

void TSTimerController::awakeFromNib()
{
    m_window->setWindowFlag(Qt::WindowStaysOnTopHint);
    m_window->adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = m_window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
    m_slideTimerShouldGoToBeginningCheckbox->setChecked(false);
    const auto slides = selectedObjects();
    // With no slide or several, the duration stays blank and the box off.
    if (slides.size() != 1)
        return;
    for (const auto& cue : slides.first()->cues()) {
        const auto timer = std::dynamic_pointer_cast<TSSlideTimerCue>(cue);
        if (!timer)
            continue;
        if (timer->loopToBeginning())
            m_slideTimerShouldGoToBeginningCheckbox->setChecked(true);
        // "%f" writes six decimals, so 5 shows as 5.000000. With several timer cues the last
        // duration stays, while one looping cue is enough to check the box.
        m_slideTimerDurationField->setText(QString::asprintf("%f", timer->duration()));
    }
}

void TSTimerController::done()
{
    // The state is one digit, so the duration text starts at a fixed position; an empty field
    // gives "checkbox0".
    const QString result = QStringLiteral("checkbox%1%2")
                               .arg(m_slideTimerShouldGoToBeginningCheckbox->isChecked() ? 1 : 0)
                               .arg(m_slideTimerDurationField->text());
    // The delegate's action ends the modal loop.
    if (m_delegate)
        m_delegate(result);
    m_window->hide();
}

void TSTimerController::cancel()
{
    m_window->hide();
    // This is QDialog's done, not the slot above; it ends a running exec with 0, the rejected
    // result.
    m_window->done(0);
}

#include "moc_TSTimerController.cpp"
