/*
 * Keeps a list of strings and tokens and shows it as one label per object, followed by a line
 * editor for new text. Typing, pasting and drops from elsewhere meet in addObjects, where the
 * delegate may change or refuse what comes in; the labels are then rebuilt and the change
 * announced. Labels and objects share their indexes, which hit testing, dragging and key handling
 * rely on, so a change to the list has to be followed by a rebuild. The field filters the events
 * of its editor and labels, and so sees their keys and mouse moves first.
 */
#include "TSTokenField.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include "TSPropertyList.h"
#include "TSToken.h"

namespace {
constexpr int kSpacing = 3;
constexpr int kMargin = 3;

// Turns the carriage return that ends an entry into a newline, at which a label breaks the line.
// Only the copy for display changes; the object keeps its "\r".
QString shownText(const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}
} // namespace

QString TSTokenFieldObject::displayString() const { return token ? token->tokenDisplayString() : text; }

QString TSTokenFieldObject::editingString() const { return token ? token->tokenEditingString() : text; }

TSTokenField::TSTokenField(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
    setAutoFillBackground(true);
    // A light field whatever the theme: its editor and plain text read black on white.
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);
    setFocusPolicy(Qt::StrongFocus);
    m_editor = new QLineEdit(this);
    m_editor->setObjectName(QStringLiteral("tokenFieldEditor"));
    m_editor->setFrame(false);
    m_editor->installEventFilter(this);
    // Giving focus to the field puts the cursor into the editor.
    setFocusProxy(m_editor);
    // Return is consumed by the event filter, so this mainly serves the loss of focus: text left
    // in the editor still becomes an object.
    connect(m_editor, &QLineEdit::editingFinished, this, [this] { commitEditing(); });
    // The editor is as wide as its text, so typing can push it onto a new row.
    connect(m_editor, &QLineEdit::textChanged, this, [this] { layoutPieces(width(), true); });
    setMinimumHeight(28);
}

TSTokenField::~TSTokenField() = default;

// Typed text and pasteboard entries both come through here, so a token's editing string turns back
// into a token after a copy.
TSTokenFieldObject TSTokenField::objectForEditingString(const QString& text)
{
    if (TSToken::isToken(text))
        return TSTokenFieldObject::tokenObject(TSToken::initWithStorage(text));
    return TSTokenFieldObject::string(text);
}

void TSTokenField::setObjects(const QList<TSTokenFieldObject>& objects)
{
    m_objects = objects;
    rebuild();
}

// Throws away the labels and makes new ones from m_objects, in the same order, which keeps index i
// of one list matching index i of the other.
void TSTokenField::rebuild()
{
    qDeleteAll(m_pieces);
    m_pieces.clear();
    for (const TSTokenFieldObject& object : std::as_const(m_objects)) {
        auto* piece = new QLabel(this);
        // Plain text, so that markup typed by the operator is shown as typed and not rendered.
        piece->setTextFormat(Qt::PlainText);
        piece->setText(shownText(object.displayString()));
        if (object.isToken()) {
            piece->setObjectName(QStringLiteral("tokenBubble"));
            piece->setStyleSheet(QStringLiteral("QLabel { background: #d5e3fa; border: 1px solid #8eaee0; "
                                                "border-radius: 8px; padding: 0px 6px; color: black; }"));
        } else {
            piece->setObjectName(QStringLiteral("tokenPlainText"));
            piece->setStyleSheet(QStringLiteral("QLabel { color: black; }"));
        }
        piece->setFocusPolicy(Qt::ClickFocus);
        piece->installEventFilter(this);
        // A child added to a parent that is already visible stays hidden until it is shown.
        piece->show();
        m_pieces.append(piece);
    }
    layoutPieces(width(), true);
    updateGeometry();
}

// Places the labels and then the editor from left to right and returns the height needed. With
// apply false nothing moves, which lets the size queries run the same arithmetic for a width the
// field does not have yet.
int TSTokenField::layoutPieces(int width, bool apply) const
{
    int x = kMargin;
    int y = kMargin;
    int rowHeight = 0;
    auto place = [&](QWidget* w, QSize size) {
        // The first widget of a row is placed even if it is too wide, so a row is never left
        // empty. In a width of 100, a piece 50 wide goes to x 3 and moves x to 56; one 60 wide
        // would then end at 116, past 97, and wraps. With a row height of 20 its y is 3 + 20 + 3 =
        // 26.
        if (x > kMargin && x + size.width() > width - kMargin) {
            x = kMargin;
            y += rowHeight + kSpacing;
            rowHeight = 0;
        }
        if (apply)
            w->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + kSpacing;
        rowHeight = qMax(rowHeight, size.height());
    };
    for (QWidget* piece : m_pieces)
        place(piece, piece->sizeHint().boundedTo(QSize(qMax(20, width - 2 * kMargin), 10000)));
    // The editor gets 20 pixels beyond its text and at least 60 in all, so an empty one can still
    // be clicked.
    const QSize editorSize(qMax(60, m_editor->fontMetrics().horizontalAdvance(m_editor->text()) + 20),
                           m_editor->sizeHint().height());
    place(m_editor, editorSize.boundedTo(QSize(qMax(40, width - 2 * kMargin), 100)));
    return y + rowHeight + kMargin;
}

int TSTokenField::heightForWidth(int width) const { return layoutPieces(width, false); }

// Measured at no less than the 300 it asks for, so a field that is still narrow does not request
// the height of many short rows.
QSize TSTokenField::sizeHint() const { return QSize(300, qMax(28, layoutPieces(qMax(width(), 300), false))); }

QSize TSTokenField::minimumSizeHint() const { return QSize(80, 28); }

void TSTokenField::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPieces(width(), true);
}

QWidget* TSTokenField::viewForObjectAtIndex(int index) const
{
    return index >= 0 && index < m_pieces.size() ? m_pieces[index] : nullptr;
}

// Tells signal listeners first and the delegate second. The objects and labels must be up to date
// by then, as either may read them.
void TSTokenField::changed()
{
    emit objectsChanged();
    if (m_delegate)
        m_delegate->controlTextDidChange(this);
}

void TSTokenField::commitEditing()
{
    const QString typed = m_editor->text();
    if (typed.isEmpty())
        return;
    // Cleared before the object is added, so a second commit set off by the delegate or a listener
    // finds an empty editor and adds nothing twice.
    m_editor->clear();
    addObjects({objectForEditingString(typed)}, int(m_objects.size()));
}

void TSTokenField::addObjects(const QList<TSTokenFieldObject>& objects, int index)
{
    // The delegate sees the index as the caller gave it; it is clamped to the list only
    // afterwards. An empty answer refuses the addition, with no rebuild and no notice.
    const QList<TSTokenFieldObject> added = m_delegate ? m_delegate->shouldAddObjects(this, objects, index) : objects;
    if (added.isEmpty())
        return;
    index = qBound(0, index, int(m_objects.size()));
    // Adding i keeps the order: two objects inserted at 1 land at 1 and 2.
    for (int i = 0; i < added.size(); ++i)
        m_objects.insert(index + i, added[i]);
    rebuild();
    changed();
}

void TSTokenField::removeObjectAtIndex(int index)
{
    if (index < 0 || index >= m_objects.size())
        return;
    m_objects.removeAt(index);
    rebuild();
    changed();
}

// Writes the editing strings as a property list; the caller, or the clipboard or drag it is handed
// to, owns the result.
QMimeData* TSTokenField::mimeDataForObjects(const QList<TSTokenFieldObject>& objects)
{
    QVariantList strings;
    for (const TSTokenFieldObject& object : objects) {
        strings.append(object.editingString());
    }
    auto* data = new QMimeData;
    data->setData(pasteboardType(), TSPropertyList::dataWithPropertyList(strings));
    return data;
}

QList<TSTokenFieldObject> TSTokenField::objectsFromMimeData(const QMimeData* data, bool plainTextToo)
{
    QList<TSTokenFieldObject> objects;
    if (!data)
        return objects;
    // The token format wins over plain text. If it is present but holds no strings the result is
    // empty, without falling back to the text.
    if (data->hasFormat(pasteboardType())) {
        const QVariant list = TSPropertyList::propertyListWithData(data->data(pasteboardType()));
        for (const QVariant& entry : list.toList())
            if (entry.typeId() == QMetaType::QString)
                objects.append(objectForEditingString(entry.toString()));
    } else if (plainTextToo && data->hasText()) {
        // Kept as a string even if it is in token syntax; turning it into a token is left to the
        // delegate.
        objects.append(TSTokenFieldObject::string(data->text()));
    }
    return objects;
}

// Gives the insertion place for a point. The left half of a piece means before it, the right half
// after it: for a piece covering x 3 to 52 the centre is 27, so 20 gives its own index and 40 goes
// on to the next. A point above a piece's row that matched nothing earlier also lands before that
// piece, which covers the end of the previous row. Past the last piece the answer is the end.
int TSTokenField::indexForPosition(const QPoint& position) const
{
    for (int i = 0; i < m_pieces.size(); ++i) {
        const QRect r = m_pieces[i]->geometry();
        if (position.y() < r.top())
            return i;
        if (position.y() <= r.bottom() && position.x() < r.center().x())
            return i;
    }
    return int(m_objects.size());
}

void TSTokenField::mousePressEvent(QMouseEvent* event)
{
    m_editor->setFocus();
    QWidget::mousePressEvent(event);
}

void TSTokenField::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(pasteboardType()) || event->mimeData()->hasText())
        event->acceptProposedAction();
}

void TSTokenField::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(pasteboardType()) || event->mimeData()->hasText())
        event->acceptProposedAction();
}

void TSTokenField::dropEvent(QDropEvent* event)
{
    const QList<TSTokenFieldObject> objects = objectsFromMimeData(event->mimeData(), true);
    if (objects.isEmpty())
        return;
    // Typed text becomes an object first, so the position below is measured against labels that
    // already include it.
    commitEditing();
    const int index = indexForPosition(event->position().toPoint());
    // A move inside the field takes the object from its old place.
    if (m_pressedIndex >= 0 && event->dropAction() == Qt::MoveAction && event->source() == this) {
        const int from = m_pressedIndex;
        m_pressedIndex = -1;
        TSTokenFieldObject moved = m_objects.value(from);
        m_objects.removeAt(from);
        // Removing the object shifts later ones down by one. Moving A in A, B, C to before C gives
        // index 2 from place 0; after the removal C is at 1, so A goes in at 1 and the list reads
        // B, A, C.
        m_objects.insert(index > from ? index - 1 : index, moved);
        rebuild();
        changed();
        event->acceptProposedAction();
        return;
    }
    event->acceptProposedAction();
    addObjects(objects, index);
}

// Handles keys in the editor first, then mouse, menu and key events of a label, found by its place
// in m_pieces. Returning true ends the event here; whatever is not handled goes on to the widget
// itself.
bool TSTokenField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Return appends a line break to the text, then ends the entry.
            m_editor->setText(m_editor->text() + QLatin1Char('\r'));
            commitEditing();
            // Consumed, so the editor does not handle Return a second time.
            return true;
        }
        if (key->key() == Qt::Key_Backspace && m_editor->text().isEmpty() && !m_objects.isEmpty()) {
            removeObjectAtIndex(int(m_objects.size()) - 1);
            return true;
        }
        if (key->matches(QKeySequence::Paste)) {
            // Plain text is not asked for here: an ordinary paste yields no objects and falls
            // through to the editor, which inserts it at the cursor.
            const QList<TSTokenFieldObject> objects = objectsFromMimeData(QApplication::clipboard()->mimeData(), false);
            if (!objects.isEmpty()) {
                commitEditing();
                addObjects(objects, int(m_objects.size()));
                return true;
            }
        }
    }
    const int index = m_pieces.indexOf(qobject_cast<QWidget*>(watched));
    if (index >= 0) {
        if (event->type() == QEvent::ContextMenu) {
            const TSTokenFieldObject& object = m_objects[index];
            if (object.isToken() && m_delegate)
                if (QMenu* menu = m_delegate->menuForRepresentedObject(this, object.token)) {
                    menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
                    return true;
                }
        } else if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                // Only remembered: a drag starts once the pointer has moved far enough.
                m_pressPosition = mouse->position().toPoint();
                m_pressedIndex = index;
            }
        } else if (event->type() == QEvent::MouseMove && m_pressedIndex == index) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if ((mouse->buttons() & Qt::LeftButton)
                && (mouse->position().toPoint() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
                auto* drag = new QDrag(this);
                drag->setMimeData(mimeDataForObjects({m_objects[index]}));
                drag->setPixmap(m_pieces[index]->grab());
                // Copy is the default action; dropEvent moves the object within the field only
                // when the action is a move.
                drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
                m_pressedIndex = -1;
                return true;
            }
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
                removeObjectAtIndex(index);
                return true;
            }
            if (key->matches(QKeySequence::Copy)) {
                QApplication::clipboard()->setMimeData(mimeDataForObjects({m_objects[index]}));
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_TSTokenField.cpp"
