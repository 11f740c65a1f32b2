/*
 * Builds the line score's header row and keeps its inning numbers in step with the data source.
 * loadView lays out an empty gap over the team names, an inner row for the inning labels and the
 * three total titles; viewDidLoad then fills the inner row with ten labels. Each refresh reuses
 * those labels, changing just their text and visibility, so scrolling to later innings does not
 * rebuild the layout.
 */
#include "InningLabelsViewController.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

#include "TSLocalizedString.h"

namespace {

QLabel* titleLabel()
{
    auto* label = new QLabel;
    label->setAlignment(Qt::AlignCenter);
    label->setFixedWidth(InningLabelsViewController::kTotalWidth);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

} // namespace

InningLabelsViewController::InningLabelsViewController(QObject* parent) : SportsPanelController(parent) {}

QWidget* InningLabelsViewController::loadView()
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("InningLabelsViewController"));
    auto* row = new QHBoxLayout(root);
    // The team rows have a left margin of 2 and a gap of 2 after the name field; with no margins
    // here, the extra 4 in the name gap puts the labels above their fields.
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The name column of the team rows.
    row->addSpacing(teamNameWidth() + 4);
    m_stackView = new QHBoxLayout;
    m_stackView->setSpacing(0);
    row->addLayout(m_stackView);
    m_runsLabel = titleLabel();
    m_runsLabel->setObjectName(QStringLiteral("runsLabel"));
    m_hitsLabel = titleLabel();
    m_hitsLabel->setObjectName(QStringLiteral("hitsLabel"));
    m_errorsLabel = titleLabel();
    m_errorsLabel->setObjectName(QStringLiteral("errorsLabel"));
    row->addSpacing(8);
    row->addWidget(m_runsLabel);
    row->addWidget(m_hitsLabel);
    row->addWidget(m_errorsLabel);
    row->addStretch(1);
    return root;
}

void InningLabelsViewController::viewDidLoad()
{
    for (int k = 0; k < 10; ++k) {
        QLabel* label = makeInningLabel();
        m_labels.append(label);
        m_stackView->addWidget(label);
    }
    m_runsLabel->setText(TSLocalizedString(QStringLiteral("TS_RUNS"), QString(), QStringLiteral("Runs")));
    m_hitsLabel->setText(TSLocalizedString(QStringLiteral("TS_HITS"), QString(), QStringLiteral("Hits")));
    m_errorsLabel->setText(TSLocalizedString(QStringLiteral("TS_ERROR"), QString(), QStringLiteral("Error")));
}

QLabel* InningLabelsViewController::makeInningLabel()
{
    auto* label = new QLabel;
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(kColumnWidth, 20);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0xE0, 0xE0, 0xE0));
    label->setPalette(palette);
    return label;
}

void InningLabelsViewController::updateInningLabels()
{
    if (!m_dataSource)
        return;
    // The labels are made in viewDidLoad, so the view is asked for before the list is walked.
    view();
    const qint64 n = m_dataSource->numberOfInnings();
    const qint64 offset = TSInningColumnOffset(n, m_dataSource->currentInning());
    for (int k = 1; k <= m_labels.size(); ++k) {
        QLabel* label = m_labels.at(k - 1);
        label->setText(QString::number(k + offset));
        // With 7 innings the labels 8 to 10 are hidden; with an offset of 2 the first label reads
        // 3.
        label->setHidden(k > n);
    }
}


QFont InningLabelsViewController::teamNameFont()
{
    // 14 points: fifteen W keep the line score inside a 1280 x 800 screen.
    QFont font;
    font.setPointSize(14);
    return font;
}

// Shared by the header's gap and the rows' name fields: a measured text of 200 gives 214, one of
// 120 gives 134 and so the minimum of 156.
int InningLabelsViewController::teamNameWidth()
{
    // W is the widest capital; the field's frame and margins take 8.
    return std::max(156, QFontMetrics(teamNameFont()).horizontalAdvance(QString(15, QLatin1Char('W'))) + 14);
}

#include "moc_InningLabelsViewController.cpp"
