#include "SportViewController.h"

#include <QLabel>
#include <QVBoxLayout>

SportViewController::SportViewController(QObject* parent) : QObject(parent) {}

SportViewController::SportViewController(std::shared_ptr<SportsDocumentCue> representedObject, TSSportMode mode,
                                         QObject* parent)
    : QObject(parent), m_representedObject(std::move(representedObject)), m_mode(mode)
{
}

void SportViewController::interpretRawData(const QVariantMap&)
{
    // The decoders come with the sport screens.
}

SportViewController::~SportViewController() { delete m_view.data(); }

QWidget* SportViewController::view()
{
    if (!m_view) {
        m_view = new QWidget;
        m_view->setObjectName(QStringLiteral("SportView"));
        m_view->setAutoFillBackground(true);
        QPalette palette = m_view->palette();
        palette.setColor(QPalette::Window, QColor::fromRgbF(0.2f, 0.2f, 0.2f));
        palette.setColor(QPalette::WindowText, Qt::white);
        m_view->setPalette(palette);
        auto* layout = new QVBoxLayout(m_view);
        auto* title = new QLabel(sportsName());
        title->setObjectName(QStringLiteral("SportTitle"));
        QFont font = title->font();
        font.setPointSize(22);
        font.setBold(true);
        title->setFont(font);
        title->setAlignment(Qt::AlignCenter);
        layout->addWidget(title);
    }
    return m_view;
}

QString SportViewController::remoteAction(const QString&, const QString&) { return QString(); }
