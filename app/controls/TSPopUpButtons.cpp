/*
 * Draws the program's small pop-up buttons by hand and turns presses on them into menus, stored
 * settings or signals. The pop-ups share one arrow painter, which each calls with its own x
 * offset. Choices go to the user defaults and not to a listener: the count-down menu stores a type
 * number, and the volume slider stores a level that comes back through an observer to update the
 * image and the slider. The volume view is built once and moved into a new pop-up window at each
 * opening, so its parent changes over its life.
 */
#include "TSPopUpButtons.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <cmath>

#include "TSImageNamed.h"
#include "TSUserDefaults.h"

namespace {
const QString masterVolumeKey = QStringLiteral("masterVolumeLevel");
}

void TSDrawPopUpArrows(QPainter& painter, const QRectF& rect, double x)
{
    // Both arrows are laid out from the middle line: in a rect 20 high at y 0, mid is 10, so the
    // upper one runs from its base at 9 to its tip at 4, the lower from 11 to 16.
    const double mid = rect.y() + rect.height() / 2;
    QPainterPath up;
    up.moveTo(x, mid - 1);
    up.lineTo(x + 5, mid - 1);
    up.lineTo(x + 2.5, mid - 6);
    up.closeSubpath();
    QPainterPath down;
    down.moveTo(x, mid + 1);
    down.lineTo(x + 5, mid + 1);
    down.lineTo(x + 2.5, mid + 6);
    down.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The arrows in the colour of the button's text.
    const QColor ink = QGuiApplication::palette().color(QPalette::ButtonText);
    painter.fillPath(up, ink);
    painter.fillPath(down, ink);
    painter.restore();
}

// -- AM/PM

TivAMPMPopUpButton::TivAMPMPopUpButton(QWidget* parent) : QComboBox(parent)
{
    m_font = QFont(QStringLiteral("Helvetica"));
    m_font.setPixelSize(9);
}

void TivAMPMPopUpButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF r = rect();
    painter.setFont(m_font);
    painter.setPen(palette().color(QPalette::ButtonText));
    // Lowering only the top edge by 2 moves the vertically centred text down by 1.
    painter.drawText(r.adjusted(0, 2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, currentText());
    TSDrawPopUpArrows(painter, r, std::floor(r.width() - 10));
}

// -- Count-down type

TivStandardPopUpButton::TivStandardPopUpButton(QWidget* parent) : QPushButton(parent) { setCheckable(true); }

QMenu* TivStandardPopUpButton::menuForEvent()
{
    auto* menu = new QMenu(QStringLiteral("Count Down Type"));
    // The position in this table is the number stored for the type (Elapsed Time is 2), so
    // reordering the rows would change what saved choices mean.
    struct Type { const char* title; const char* image; } types[] = {
        {"Count Down Timer", "CountDownTimer"}, {"Count Down to Time", "CountDownToTime"}, {"Elapsed Time", "ElapsedTime"}};
    for (int tag = 0; tag < 3; ++tag) {
        QAction* item = menu->addAction(QIcon(QPixmap::fromImage(TSImageNamed(QString::fromLatin1(types[tag].image)))),
                                        QString::fromLatin1(types[tag].title));
        item->setData(tag);
        connect(item, &QAction::triggered, this, [this, item] { selectCountDownType(item); });
    }
    return menu;
}

void TivStandardPopUpButton::selectCountDownType(const QAction* item)
{
    TSUserDefaults::standardUserDefaults().setObject(QVariant(qint64(item->data().toInt())), defaultsKey());
}

// The base handler is not called, so a press opens the menu without toggling the check. The button
// becomes checked when the menu hides, whether or not a type was chosen.
void TivStandardPopUpButton::mousePressEvent(QMouseEvent* event)
{
    QMenu* menu = menuForEvent();
    // popup() returns while the menu is still open and the menu has no parent, so closing it is
    // what deletes it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TivStandardPopUpButton> guard(this);
    connect(menu, &QMenu::aboutToHide, this, [guard] {
        if (guard)
            guard->setChecked(true);
    });
    menu->popup(event->globalPosition().toPoint());
    event->accept();
}

void TivStandardPopUpButton::paintEvent(QPaintEvent* event)
{
    // The base class paints first and ends its own painter; the arrows then go on top of the
    // finished button.
    QPushButton::paintEvent(event);
    QPainter painter(this);
    TSDrawPopUpArrows(painter, rect(), std::floor(width() - 10.0));
}

// -- Titled pop-up

TivPopUpButton::TivPopUpButton(QWidget* parent) : QComboBox(parent) {}

void TivPopUpButton::paintEvent(QPaintEvent*)
{
    const QString title = currentText();
    if (title.isEmpty())
        return;
    QPainter painter(this);
    QFont titleFont = font();
    titleFont.setPixelSize(11);
    painter.setFont(titleFont);
    painter.setPen(palette().color(QPalette::ButtonText));
    const QRectF r = rect();
    // The text box starts 7 above the middle and the text hangs from its top: in a button 30 high
    // it begins at y 8.
    painter.drawText(QRectF(r.x(), r.y() + r.height() / 2 - 7, r.width(), r.height()), Qt::AlignHCenter | Qt::AlignTop, title);
    TSDrawPopUpArrows(painter, r, std::floor(r.width() - 15));
}

// -- Volume

TivVolumePopUp::TivVolumePopUp(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TivVolumePopUp"));
    const char* names[] = {"TBVolumeMute", "TBVolumeLow", "TBVolumeMedium", "TBVolumeHigh"};
    for (int i = 0; i < 4; ++i)
        m_vol[i] = TSImageNamed(QString::fromLatin1(names[i]));
    m_popButton = m_vol[0];
    m_imageView = new QLabel(this);
    m_imageView->setAlignment(Qt::AlignCenter);
    m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imageView->setPixmap(QPixmap::fromImage(m_popButton));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_imageView);
    setFixedSize(32, 32);
    setToolTip(tr("Volume"));

    // The volume view: a slider over the master volume.
    m_popView = new QWidget;
    m_popView->setObjectName(QStringLiteral("volumeView"));
    auto* popLayout = new QVBoxLayout(m_popView);
    popLayout->setContentsMargins(6, 6, 6, 6);
    m_slider = new QSlider(Qt::Vertical, m_popView);
    m_slider->setObjectName(QStringLiteral("volumeSlider"));
    m_slider->setRange(0, 100);
    m_slider->setFixedHeight(100);
    popLayout->addWidget(m_slider);
    // Slider steps are whole percents, stored as a fraction: 50 becomes 0.5.
    connect(m_slider, &QSlider::valueChanged, this, [](int value) {
        TSUserDefaults::standardUserDefaults().setDouble(value / 100.0, masterVolumeKey);
    });

    // Bound to the master volume; a missing or null value shows full volume.
    QPointer<TivVolumePopUp> guard(this);
    m_binding = TSUserDefaults::standardUserDefaults().observe(
        masterVolumeKey,
        [guard](const QVariant&, const QVariant& value) {
            if (guard)
                guard->setVolumeLevel(value.isValid() && !value.isNull() ? value.toFloat() : 1.0f);
        },
        true);
}

// The window is a child of this control and would take the volume view with it, so the view is
// detached first and deleted once, at the end. The filter goes before that, because deleting a
// visible window hides it and would run eventFilter() halfway through.
TivVolumePopUp::~TivVolumePopUp()
{
    if (m_popUpWindow) {
        m_popUpWindow->removeEventFilter(this);
        m_popView->setParent(nullptr);
        delete m_popUpWindow.data();
    }
    delete m_popView;
}

void TivVolumePopUp::setVolumeLevel(float level)
{
    m_volumeLevel = level;
    const double v = double(level);
    // Only exactly 0 shows the mute image. Below 0.33 is low and below 0.66 medium, so 0.5 shows
    // medium and 0.7 high.
    m_popButton = v == 0 ? m_vol[0] : v < 0.33 ? m_vol[1] : v < 0.66 ? m_vol[2] : m_vol[3];
    m_imageView->setPixmap(QPixmap::fromImage(m_popButton));
    // Without the blocker, setValue() would write the level back to the defaults rounded to a
    // percent: 0.333 would become 0.33.
    const QSignalBlocker block(m_slider);
    m_slider->setValue(int(std::lround(v * 100)));
    update();
}

QString TivVolumePopUp::imageName() const { return TSImageName(m_popButton); }

void TivVolumePopUp::showPopUp()
{
    // One window at a time: the pointer stays set until eventFilter() sees the window hide.
    if (m_popUpWindow)
        return;
    auto* window = new QWidget(this, Qt::Popup);
    window->setObjectName(QStringLiteral("volumePopUpWindow"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    m_popView->setParent(window);
    layout->addWidget(m_popView);
    // setParent() hides a widget, so the view must be shown again explicitly or the window would
    // open empty.
    m_popView->show();
    window->installEventFilter(this);
    m_popUpWindow = window;
    m_hilited = true;
    update();
    // The window's corner lies 10 left of and above the control's centre, at (6, 6) in the fixed
    // 32 by 32 size.
    window->move(mapToGlobal(QPoint(width() / 2 - 10, height() / 2 - 10)));
    window->show();
}

bool TivVolumePopUp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_popUpWindow && event->type() == QEvent::Hide) {
        // The volume view outlives the window that showed it.
        m_popView->hide();
        // Detaching must come before the window is deleted, or the view and its slider would go
        // with it. The window is still handling its Hide event here, hence deleteLater(); clearing
        // the pointer lets the next press open a new one.
        m_popView->setParent(nullptr);
        m_popUpWindow->deleteLater();
        m_popUpWindow = nullptr;
        m_hilited = false;
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void TivVolumePopUp::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    showPopUp();
}

void TivVolumePopUp::paintEvent(QPaintEvent*)
{
    if (!m_hilited)
        return;
    QPainter painter(this);
    // The tint lies behind the speaker image, since the child label paints after its parent.
    painter.fillRect(rect(), QColor(0, 0, 0, 60));
}

// -- Transport

TSTransportButton::TSTransportButton(QWidget* parent) : QPushButton(parent) {}

// The base handler is skipped, so a mouse press emits action but not the usual pressed signal;
// setDown() only changes the look.
void TSTransportButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit action(this);
    setDown(true);
    update();
}

void TSTransportButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // For tag 4 this return skips both the signal and setDown(false), so releasing the mouse
    // leaves the button down until other code raises it.
    if (m_tag == 4)
        return;
    emit resumePlayRate(this);
    setDown(false);
    update();
}

#include "moc_TSPopUpButtons.cpp"
