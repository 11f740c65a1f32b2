#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSize>

class TSPopUpImageView;
class TSTemplateDocument;

// The document sizes: the size menu, and sizes applied to documents with
// one undo step each.
class TSTivCustomFileSizeController : public QDialog {
    Q_OBJECT
public:
    explicit TSTivCustomFileSizeController(QWidget* parent = nullptr);

    static QStringList docSizeArray();
    // "800 x 600" (8), "1024 x 768" (10), "1280 x 720" (12), "1920 x 1080"
    // (19), the default size (0) when it is none of these, a separator and
    // "Custom Size" (-1). Each item's tag is its "tag" property; triggering
    // an item calls onChoose with it.
    static QMenu* resizeMenu(const std::function<void(QAction*)>& onChoose);
    static QString titleForSize(const QSize& size);
    // The default document size (the output's).
    static QSize defaultSize();
    // The size of a tag; none for a tag outside the table (-1 reads the fields).
    std::optional<QSize> sizeForTag(int tag) const;

    void changeSizeToSelectionTag(int tag, TSTemplateDocument* document);
    void setDefaultSizeForDocument(TSTemplateDocument* document);
    // Asks for a custom size and applies it to each document; true when applied.
    static bool resizeDocuments(const QList<TSTemplateDocument*>& documents, QWidget* parent = nullptr);
    // Resizes the presentation documents of the files, in order, under the
    // shared progress window (shown for more than one file; its cancel stops
    // before the next file). An open document is resized undoably and left
    // unsaved; any other is read, resized and written back. Files that
    // cannot be read are skipped; a file that cannot be written back is
    // reported through the document controller. Tag -1 asks for the size
    // first (anything but 1 ends the operation). The number of documents
    // resized.
    static int resizeDocumentsForPaths(const QStringList& paths, int tag, QWidget* parent = nullptr);

    QLineEdit* widthField() const { return m_width; }
    QLineEdit* heightField() const { return m_height; }
    void closeSheet(int code) { done(code); }

private:
    QLineEdit* m_width;
    QLineEdit* m_height;
};

// The new-document sheet: name, size and category of a new document. Its
// image shows the template controller's "documentTemplateImage" and follows
// its changes; a click on it opens the controller's menu of templates.
class TSTivNewFileViewController : public QDialog {
    Q_OBJECT
public:
    explicit TSTivNewFileViewController(QWidget* parent = nullptr);

    // The shared template controller (it registers itself when made): an
    // object with the property "documentTemplateImage" and its change
    // signal, and the image view's menu delegate.
    static void setTemplateController(QObject* controller);
    static QObject* templateController();

    void resetUI();
    // 1 creates the document.
    void continueNewFileFromModal(int code);
    void resizeSelectedDocuments(QAction* item);
    void newCategory();
    void addNewCategory();

    bool customSelected() const { return m_customSelected; }
    QMenu* categoryMenu();
    QString category() const;
    // None when the field is empty.
    QString name() const;
    QString width() const { return m_widthField->text(); }
    QString height() const { return m_heightField->text(); }

    QLineEdit* newNameField() const { return m_nameField; }
    QComboBox* docSizePopUp() const { return m_sizePopUp; }
    QComboBox* categoryPopUp() const { return m_categoryPopUp; }
    TSPopUpImageView* imageView() const { return m_imageView; }
    QDialog* newCategoryWindow() const { return m_newCategoryWindow; }
    QLineEdit* newCategoryTextField() const { return m_newCategoryField; }

private slots:
    void updateTemplateImage();

private:
    void bindTemplateImage();

    QLineEdit* m_nameField;
    QLineEdit* m_widthField;
    QLineEdit* m_heightField;
    QComboBox* m_sizePopUp;
    QComboBox* m_categoryPopUp;
    TSPopUpImageView* m_imageView;
    QDialog* m_newCategoryWindow;
    QLineEdit* m_newCategoryField;
    QPointer<QMenu> m_sizeMenu;
    bool m_customSelected = false;
};
