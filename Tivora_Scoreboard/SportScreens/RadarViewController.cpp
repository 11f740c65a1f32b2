/*
 * Shows a radar speed that can be typed, cleared or read back from the data source. Typing and
 * clearing both end in store, which updates the cached number, repaints the field and writes to
 * the source; updateValue runs the other way and writes nothing back. Widgets are made on first
 * request, so a speed can be displayed before the view is loaded, and loadView then places those
 * same widgets.
 */
#include "RadarViewController.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "TSLocalizedString.h"
#include "TSScoreCard.h"
#include "TSScoreTextFieldView.h"

RadarViewController::RadarViewController(QObject* parent) : SportsPanelController(parent) {}

// The fields are made before the view when a value comes first.
RadarViewController::~RadarViewController()
{
    // Adding a widget to the grid in loadView gives it a parent, which then deletes it. Only a
    // widget that was made but never placed is deleted here.
    const QList<QPointer<QWidget>> fields{m_titleField.data(), m_valueField.data(), m_clearButton.data()};
    for (const QPointer<QWidget>& field : fields)
        if (field && !field->parent())
            delete field.data();
}

QLabel* RadarViewController::titleField()
{
    if (!m_titleField) {
        m_titleField = new QLabel(TSLocalizedString(QStringLiteral("TS_RADAR"), QString(), QStringLiteral("Radar")));
        m_titleField->setObjectName(QStringLiteral("titleField"));
        m_titleField->setAlignment(Qt::AlignCenter);
        QPalette palette = m_titleField->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        m_titleField->setPalette(palette);
    }
    return m_titleField;
}

TSScoreTextFieldView* RadarViewController::representedObjectValueField()
{
    if (!m_valueField) {
        m_valueField = new TSScoreTextFieldView;
        m_valueField->setObjectName(QStringLiteral("representedObjectValueField"));
        m_valueField->setAutoFillBackground(true);
        m_valueField->setAlignment(Qt::AlignCenter);
        QPalette palette = m_valueField->palette();
        palette.setColor(QPalette::Window, Qt::black);
        palette.setColor(QPalette::WindowText, QColor(255, 165, 0));
        m_valueField->setPalette(palette);
        QFont font = m_valueField->font();
        font.setPointSize(28);
        m_valueField->setFont(font);
        m_valueField->setMinimumWidth(60);
        m_valueField->setFixedHeight(42);
        // Typed text goes through the virtual setStringValue, so a subclass that overrides it also
        // changes what an edit in the field does.
        m_valueField->setAction([this](TSScoreTextFieldView* field) { setStringValue(field->stringValue()); });
    }
    return m_valueField;
}

QPushButton* RadarViewController::clearButton()
{
    if (!m_clearButton) {
        m_clearButton = new QPushButton;
        m_clearButton->setObjectName(QStringLiteral("clearRadarButton"));
        m_clearButton->setIcon(QIcon::fromTheme(QStringLiteral("view-refresh")));
        // An icon theme that lacks the icon yields a null QIcon; the arrow character keeps the
        // button from being blank.
        if (m_clearButton->icon().isNull())
            m_clearButton->setText(QStringLiteral("\u21BA"));
        m_clearButton->setFixedSize(30, 30);
        connect(m_clearButton, &QPushButton::clicked, this, &RadarViewController::clearRadar);
    }
    return m_clearButton;
}

QWidget* RadarViewController::loadView()
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("RadarViewController"));
    auto* grid = new QGridLayout(root);
    grid->setContentsMargins(8, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->addWidget(titleField(), 0, 0);
    grid->addWidget(representedObjectValueField(), 1, 0);
    grid->addWidget(clearButton(), 1, 1, Qt::AlignVCenter);
    return root;
}

void RadarViewController::display()
{
    // A speed of 87 shows as "87" and 0 as a single space. The accessor is used instead of the
    // member because the field may not exist yet.
    representedObjectValueField()->setText(m_radar != 0 ? QString::number(m_radar) : QStringLiteral(" "));
}

void RadarViewController::store(qint64 value)
{
    // The member is set first because display reads it and takes no argument. Without a data
    // source the number is kept only here, until an updateValue with a source replaces it.
    m_radar = value;
    display();
    if (m_dataSource)
        m_dataSource->setIntegerValue(value, QStringLiteral("radar"));
}

void RadarViewController::setStringValue(const QString& text)
{
    // Text for which integerValue returns nothing is stored as 0, so it clears the speed in the
    // data source as well as in the field.
    store(TSScoreCardText::integerValue(text.trimmed()).value_or(0));
}

void RadarViewController::clearRadar() { store(0); }

void RadarViewController::updateValue()
{
    // This also runs from viewDidLoad, so a speed stored while there was no data source survives
    // the loading of the view.
    if (!m_dataSource)
        return;
    m_radar = m_dataSource->integerValue(QStringLiteral("radar"));
    display();
}

#include "moc_RadarViewController.cpp"
