#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QMenu;
class QMimeData;
class TSToken;
class TSTokenField;

// One object of a token field: a plain string, or a token drawn as a bubble.
struct TSTokenFieldObject {
    QString text;
    std::shared_ptr<TSToken> token;

    static TSTokenFieldObject string(const QString& text) { return {text, nullptr}; }
    static TSTokenFieldObject tokenObject(const std::shared_ptr<TSToken>& token) { return {QString(), token}; }
    bool isToken() const { return token != nullptr; }
    // The token's display string, or the string itself.
    QString displayString() const;
    // The token text, or the string itself.
    QString editingString() const;
};

// What a token field asks of its owner.
class TSTokenFieldDelegate {
public:
    virtual ~TSTokenFieldDelegate() = default;
    // Typed, pasted or dropped objects about to be added at index; the
    // answer is what is added.
    virtual QList<TSTokenFieldObject> shouldAddObjects(TSTokenField* field, const QList<TSTokenFieldObject>& objects,
                                                       int index) = 0;
    // The menu of a token, or null for none.
    virtual QMenu* menuForRepresentedObject(TSTokenField* field, const std::shared_ptr<TSToken>& token) = 0;
    // The objects changed by the operator (typing, removing, dropping).
    virtual void controlTextDidChange(TSTokenField* field) = 0;
};

// A field of plain pieces and token bubbles, laid out in rows. Typing goes
// into the editor after the last object; Return appends a line break ("\r")
// and ends the entry; Backspace in an empty editor removes the last object.
// Typed text in token syntax becomes the token it spells. Tokens are
// dragged and pasted as "TokenPboardType": a property list of their
// editing strings. Main thread only.
class TSTokenField : public QWidget {
    Q_OBJECT
public:
    explicit TSTokenField(QWidget* parent = nullptr);
    ~TSTokenField() override;

    static QString pasteboardType() { return QStringLiteral("TokenPboardType"); }

    TSTokenFieldDelegate* delegate() const { return m_delegate; }
    void setDelegate(TSTokenFieldDelegate* delegate) { m_delegate = delegate; }

    QList<TSTokenFieldObject> objects() const { return m_objects; }
    // Replaces the objects without telling the delegate.
    void setObjects(const QList<TSTokenFieldObject>& objects);
    // The text being typed, not yet an object.
    QLineEdit* editor() const { return m_editor; }
    // Ends typing: the typed text becomes an object (through the delegate).
    void commitEditing();
    // Adds objects at index through the delegate, as a drop or paste does.
    void addObjects(const QList<TSTokenFieldObject>& objects, int index);
    void removeObjectAtIndex(int index);

    // The pasteboard form, and objects read back from it.
    static QMimeData* mimeDataForObjects(const QList<TSTokenFieldObject>& objects);
    static QList<TSTokenFieldObject> objectsFromMimeData(const QMimeData* data, bool plainTextToo);
    // Token text gives its token; any other text stays a string.
    static TSTokenFieldObject objectForEditingString(const QString& text);

    // The view of the object at index (a bubble or a plain piece).
    QWidget* viewForObjectAtIndex(int index) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void objectsChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    int layoutPieces(int width, bool apply) const;
    int indexForPosition(const QPoint& position) const;
    void changed();

    TSTokenFieldDelegate* m_delegate = nullptr;
    QList<TSTokenFieldObject> m_objects;
    QList<QWidget*> m_pieces;
    QLineEdit* m_editor = nullptr;
    QPoint m_pressPosition;
    int m_pressedIndex = -1;
};
