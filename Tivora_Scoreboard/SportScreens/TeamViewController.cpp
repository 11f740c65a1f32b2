/*
 * Builds a team panel from a name field and a list of value controls, and passes reads and writes
 * to the data source with the panel itself as the side. The control list is separate from the list
 * of owned controls, so a control can be shown without being deleted by the panel.
 * layoutControls() rebuilds the row from the control list whenever it runs: a plain row for up to
 * six, a wrapping grid for more. Two local helpers serve the view: one fits the name's type to the
 * field, the other is the grid layout. Without a data source, writes are dropped and reads give
 * fixed defaults.
 */
#include "TeamViewController.h"

#include <QLayout>
#include <QHBoxLayout>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include "NumberDisplayController.h"
#include "TSLocalizedString.h"
#include "TSTheme.h"
#include "TSView.h"

#include <algorithm>

namespace {

// A team's name field whose type is made smaller, down to a floor, where the
// name would not fit its width whole (a narrow panel, fifteen capitals), and
// back up to its own size where it does. A name that does not fit even then
// is drawn cut with an ellipsis while the field is not being edited, whole in
// its tool tip. The field's room is the panel's: it never follows the name.
class TSNameFitter : public QObject {
public:
    // The fitter is a child of the field and is deleted with it, so m_field needs no guard. The
    // point size is the upper limit that fit() starts from each time.
    TSNameFitter(QLineEdit* field, int pointSize) : QObject(field), m_field(field), m_pointSize(pointSize)
    {
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, [this] { fit(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_field)
            return false;
        if (event->type() == QEvent::Resize)
            fit();
        // Returning true keeps the field from painting itself over the cut name. A field with the
        // focus paints itself, so the cursor and selection stay visible while typing.
        if (event->type() == QEvent::Paint && !m_field->hasFocus() &&
            QFontMetrics(m_field->font()).horizontalAdvance(m_field->text()) > room()) {
            paintElided();
            return true;
        }
        return false;
    }

private:
    // The field's frame as the style draws it, over its whole rectangle.
    QStyleOptionFrame frameOption() const
    {
        QStyleOptionFrame option;
        option.initFrom(m_field);
        option.rect = m_field->rect();
        option.lineWidth = m_field->hasFrame() ? m_field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, m_field) : 0;
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        return option;
    }

    // Where the style puts the field's text.
    QRect textRect(QStyleOptionFrame option) const
    {
        option.rect = m_field->contentsRect();
        return m_field->style()->subElementRect(QStyle::SE_LineEditContents, &option, m_field).marginsRemoved(m_field->textMargins());
    }

    // The field's room for text, by the style's own rule.
    int room() const { return textRect(frameOption()).width() - 2 * 2 - 2; }

    // Tries each size from the field's own downwards and stops at the first that fits. From 20 the
    // loop tests 20 to 12; if none fits it ends with 11, which is not tested in the loop, hence
    // the separate check afterwards. Starting from the top each time lets a shortened name grow
    // again.
    void fit()
    {
        const QString text = m_field->text();
        const int width = room();
        QFont font = m_field->font();
        int size = m_pointSize;
        for (; size > kFloor; --size) {
            font.setPointSize(size);
            if (QFontMetrics(font).horizontalAdvance(text) <= width)
                break;
        }
        font.setPointSize(size);
        // The font is set only when the size changes, so typing that needs no new size causes no
        // font change in the field.
        if (font.pointSize() != m_field->font().pointSize())
            m_field->setFont(font);
        const bool whole = QFontMetrics(font).horizontalAdvance(text) <= width;
        m_field->setToolTip(whole ? QString() : text);
        m_field->update();
    }

    // The field's frame and ground as the style draws them, and the name cut
    // with an ellipsis in the text's room.
    void paintElided()
    {
        QStyleOptionFrame option = frameOption();
        if (m_field->isReadOnly())
            option.state |= QStyle::State_ReadOnly;
        QPainter painter(m_field);
        m_field->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, m_field);
        // Two pixels are left free at each side, so contents 100 wide give the shortened name 96.
        const QRect contents = textRect(option).adjusted(2, 0, -2, 0);
        painter.setFont(m_field->font());
        painter.setPen(m_field->palette().color(m_field->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
        const QString shown = QFontMetrics(m_field->font()).elidedText(m_field->text(), Qt::ElideRight, contents.width());
        painter.drawText(contents, int(m_field->alignment()) | Qt::AlignVCenter, shown);
    }

    // The smallest point size; a name too wide even at this size is cut instead.
    static constexpr int kFloor = 11;
    QLineEdit* m_field;
    int m_pointSize;
};

// More controls than a row takes: rows of as many as the panel's width
// holds (at most the balanced count, six or fewer), each control at least
// its minimum width, so that titles and buttons are never squeezed. The
// rows follow the width: the layout's height is its height for a width.
class TSTeamControlsGrid : public QLayout {
public:
    explicit TSTeamControlsGrid(qsizetype count) : m_columns(balancedColumns(count)) { setSpacing(12); }
    // Deletes the layout items only; the widgets in them belong elsewhere.
    ~TSTeamControlsGrid() override { qDeleteAll(m_items); }

    // Spreads the controls evenly instead of filling the first row: 7 give 2 rows and so 4 columns
    // (4 and 3, not 6 and 1), 13 give 3 rows and 5 columns. A count of 0 still gives 1, so that
    // setGeometry() never divides by zero.
    static int balancedColumns(qsizetype count)
    {
        constexpr qsizetype perRow = 6;
        const qsizetype rows = std::max<qsizetype>(1, (count + perRow - 1) / perRow);
        return int(std::max<qsizetype>(1, (count + rows - 1) / rows));
    }

    void addItem(QLayoutItem* item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    // An index out of range gives null, which Qt's own loops over a layout's items rely on to end.
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override
    {
        // The item passes to the caller, who must delete it.
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const QMargins m = contentsMargins();
        return rowsHeight(columnsFor(width - m.left() - m.right())) + m.top() + m.bottom();
    }
    // The narrowest width is one cell, while the height is that of the full column count. The
    // extra height that a narrow panel needs comes from heightForWidth().
    QSize minimumSize() const override
    {
        const QMargins m = contentsMargins();
        return QSize(cellWidth(), rowsHeight(m_columns)) + QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    QSize sizeHint() const override
    {
        const QMargins m = contentsMargins();
        return QSize(m_columns * cellWidth() + (m_columns - 1) * spacing(), rowsHeight(m_columns)) +
               QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        const QRect room = rect.marginsRemoved(contentsMargins());
        const int columns = columnsFor(room.width());
        // The gaps are taken off first: 700 wide with 4 columns and a spacing of 12 gives (700 -
        // 36) / 4 = 166 for each cell.
        const int cell = std::max(1, (room.width() - (columns - 1) * spacing()) / columns);
        int top = room.top();
        for (qsizetype first = 0; first < m_items.size(); first += columns) {
            const qsizetype last = std::min<qsizetype>(m_items.size(), first + columns);
            int height = 0;
            for (qsizetype i = first; i < last; ++i) {
                QLayoutItem* item = m_items[i];
                // A control gets its preferred width within the cell and is centred there. The
                // lower bound is itself capped at the cell, because std::clamp needs its low limit
                // not to exceed the high one; in a cell narrower than the control's minimum, the
                // cell wins.
                const int width = std::clamp(item->sizeHint().width(), std::min(item->minimumSize().width(), cell), cell);
                const int h = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
                const int left = room.left() + int(i - first) * (cell + spacing()) + (cell - width) / 2;
                item->setGeometry(QRect(left, top, width, h));
                height = std::max(height, h);
            }
            top += height + spacing();
        }
    }

private:
    // The widest minimum among the controls, so that all columns are equal. A hidden control
    // counts as empty and does not widen the cells, though it keeps its place in the rows.
    int cellWidth() const
    {
        int width = 0;
        for (QLayoutItem* item : m_items)
            if (!item->isEmpty())
                width = std::max(width, item->minimumSize().width());
        return width;
    }
    // The last column needs no gap after it, so one spacing is added to the width before dividing:
    // 500 wide with cells of 150 and a spacing of 12 gives 512 / 162 = 3. At least one column
    // remains however narrow the panel is.
    int columnsFor(int width) const
    {
        const int fits = (width + spacing()) / std::max(1, cellWidth() + spacing());
        return std::clamp(fits, 1, m_columns);
    }
    // The tallest control sets each row's height, and spacing counts only between rows: rows of 60
    // and 80 with a spacing of 12 give 152.
    int rowsHeight(int columns) const
    {
        int total = 0;
        for (qsizetype first = 0; first < m_items.size(); first += columns) {
            int height = 0;
            for (qsizetype i = first; i < std::min<qsizetype>(m_items.size(), first + columns); ++i)
                height = std::max(height, m_items[i]->sizeHint().height());
            total += height + (first > 0 ? spacing() : 0);
        }
        return total;
    }

    QList<QLayoutItem*> m_items;
    // The most columns allowed, fixed by the count given at construction; items added later do not
    // change it.
    int m_columns;
};
} // namespace

TeamViewController::TeamViewController(QObject* parent) : SportsPanelController(parent) {}

// The owned controls go first, while the panel's view still holds theirs.
// The name field is made before the view when the name is set first.
TeamViewController::~TeamViewController()
{
    m_ownedControls.clear();
    // A field without a parent was never placed in a view, so no widget would delete it.
    if (m_teamNameTextField && !m_teamNameTextField->parent())
        delete m_teamNameTextField.data();
}

NumberDisplayController* TeamViewController::addNumberDisplay(const char* titleKey, const char* english,
                                                              const QString& key, const QList<qint64>& steps,
                                                              int orientation)
{
    return addOwnedControl(NumberDisplayController::initWithDelegate(
        this, this, TSLocalizedString(QLatin1String(titleKey), QString(), QString::fromUtf8(english)), key, steps,
        orientation));
}

// A null control, or one that is not on the panel, is ignored. The view is taken out before the
// control is deleted, since an owned control is gone after the erase and the pointer must not be
// used again.
void TeamViewController::removeControl(UpdateControlValueProtocol* control)
{
    if (!control || !m_controls.removeOne(control))
        return;
    if (QWidget* v = control->view(); m_stackView && m_stackView->indexOf(v) >= 0) {
        m_stackView->removeWidget(v);
        v->setParent(nullptr);
    }
    for (auto it = m_ownedControls.begin(); it != m_ownedControls.end(); ++it) {
        // The owned list holds another base class, so the cast finds the same object's protocol
        // part before the addresses are compared.
        if (dynamic_cast<UpdateControlValueProtocol*>(it->get()) == control) {
            m_ownedControls.erase(it);
            break;
        }
    }
}

// Made on first use, because setTeamName() may need it before the view exists. It has no parent
// until loadView() puts it in the column.
QLineEdit* TeamViewController::teamNameTextField()
{
    if (!m_teamNameTextField) {
        m_teamNameTextField = new QLineEdit;
        m_teamNameTextField->setObjectName(QStringLiteral("teamNameTextField"));
        m_teamNameTextField->setAlignment(Qt::AlignCenter);
        QFont font = m_teamNameTextField->font();
        font.setPointSize(20);
        m_teamNameTextField->setFont(font);
        m_teamNameTextField->setFixedHeight(30);
        // The size given here must match the font set above, as the fitter goes back to it
        // whenever the name fits.
        new TSNameFitter(m_teamNameTextField, 20);
        connect(m_teamNameTextField, &QLineEdit::returnPressed, this, &TeamViewController::setName);
    }
    return m_teamNameTextField;
}

// The column is installed on the root at once, so adding the name field also makes the root its
// parent. The row is held by a guarded pointer that turns null when the view is deleted, and
// layoutControls() then does nothing.
QWidget* TeamViewController::loadView()
{
    auto* root = new TSView;
    root->setColorOne(TSTheme::panelColor());
    root->setColorTwo(TSTheme::panelShadeColor());
    root->setBorderColor(Qt::lightGray);
    root->setBorderTop(true);
    root->setBorderBottom(true);
    root->setBorderLeft(true);
    root->setBorderRight(true);
    root->setBorderWidth(1);
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(8, 8, 8, 20);
    column->setSpacing(8);
    column->addWidget(teamNameTextField());
    m_stackView = new QHBoxLayout;
    m_stackView->setSpacing(0);
    column->addLayout(m_stackView);
    return root;
}

void TeamViewController::viewDidLoad() { layoutControls(); }

void TeamViewController::viewWillAppear() { readTeamName(); }

// Can run again at any time after loading: it empties the row and refills it from the control
// list. A control added later is not shown until this runs.
void TeamViewController::layoutControls()
{
    if (!m_stackView)
        return;
    // takeAt() hands over the item, which is deleted here. The views are only detached, since they
    // are used again below. The controls of a grid are one level deeper and must be detached
    // before the grid itself is deleted as the item.
    while (QLayoutItem* item = m_stackView->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->setParent(nullptr);
        else if (QLayout* rows = item->layout())
            while (QLayoutItem* inner = rows->takeAt(0)) {
                if (QWidget* w = inner->widget())
                    w->setParent(nullptr);
                delete inner;
            }
        delete item;
    }
    // Equal stretches at both ends keep the controls in the middle.
    m_stackView->addStretch(1);
    // Up to six controls side by side; more take further rows, so that each
    // keeps the width of its title and buttons.
    constexpr qsizetype perRow = 6;
    if (m_controls.size() <= perRow) {
        for (UpdateControlValueProtocol* control : std::as_const(m_controls))
            m_stackView->addWidget(control->view(), 0, Qt::AlignTop);
    } else {
        auto* grid = new TSTeamControlsGrid(m_controls.size());
        for (UpdateControlValueProtocol* control : std::as_const(m_controls))
            grid->addWidget(control->view());
        m_stackView->addLayout(grid);
    }
    m_stackView->addStretch(1);
}

// No name leaves the field's text as it is. Setting the text does not send returnPressed, so a
// name read from the data source is not written back to it.
void TeamViewController::setTeamName(const std::optional<QString>& name)
{
    m_teamName = name;
    if (m_teamName)
        teamNameTextField()->setText(*m_teamName);
}

void TeamViewController::readTeamName()
{
    if (m_dataSource)
        setTeamName(m_dataSource->teamViewStringValueForKey(this, QStringLiteral("name")));
    else
        m_teamName.reset();
}

void TeamViewController::reloadData()
{
    readTeamName();
    for (UpdateControlValueProtocol* control : std::as_const(m_controls))
        control->updateValue();
}

// Runs on Return in the name field. It does not change m_teamName, which readTeamName() fetches
// from the data source.
void TeamViewController::setName()
{
    if (m_dataSource)
        m_dataSource->teamViewSetStringValueForKey(this, teamNameTextField()->text(), QStringLiteral("name"));
}

void TeamViewController::setIntegerValue(qint64 value, const QString& key)
{
    if (m_dataSource)
        m_dataSource->teamViewSetIntValueForKey(this, value, key);
}

qint64 TeamViewController::integerValue(const QString& key)
{
    return m_dataSource ? m_dataSource->teamViewIntegerValueForKey(this, key) : 0;
}

void TeamViewController::setStringValue(const QString& value, const QString& key)
{
    if (m_dataSource)
        m_dataSource->teamViewSetStringValueForKey(this, value, key);
}

qint64 TeamViewController::minimumValue(const QString& key) { return m_dataSource ? m_dataSource->minIntegerForKey(key) : 0; }

// Without a data source the range is 0 to 1000 and integerValue() gives 0.
qint64 TeamViewController::maximumValue(const QString& key)
{
    return m_dataSource ? m_dataSource->maxIntegerForKey(key) : 1000;
}

// The plain number; a panel that shows some values as words overrides this and can use the key to
// tell its controls apart.
QString TeamViewController::displayString(qint64 value, const QString&) { return QString::number(value); }

#include "moc_TeamViewController.cpp"
