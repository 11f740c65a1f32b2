#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QButtonGroup;
#include <QDialog>
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class TSTextCrawlerElement;

// The sheet in which the operator picks what a text crawler shows: typed
// text, a web address or a text file. The canvas makes one and reuses it;
// the element is held only while the sheet is open. A new element is
// announced with "TSNewTextCrawlerElementCreated" when the sheet is
// confirmed, never when it is cancelled.
class TSTextCrawlerElementSourceEditorObject : public QObject {
    Q_OBJECT
public:
    // Source kinds, the tags of the radio buttons.
    enum SourceKind { TypedText = 0, WebAddress = 1, TextFile = 2 };

    explicit TSTextCrawlerElementSourceEditorObject(QObject* parent = nullptr);
    ~TSTextCrawlerElementSourceEditorObject() override;

    QWidget* mainWindowForModal() const { return m_mainWindowForModal; }
    void setMainWindowForModal(QWidget* window) { m_mainWindowForModal = window; }
    std::shared_ptr<TSTextCrawlerElement> representedObject() const { return m_representedObject; }
    bool isNew() const { return m_isNew; }
    void setIsNew(bool isNew) { m_isNew = isNew; }
    bool inEdit() const { return m_inEdit; }

    // Opens the sheet (window modal on the main window) for the element;
    // ignored while a sheet is open.
    void editSourceForElement(const std::shared_ptr<TSTextCrawlerElement>& element);
    // Ends the sheet: 1 applies the chosen source, any other code changes nothing.
    void handleSourceInputChooser(int returnCode);
    void chooseFilePath();
    // The file chooser (a test answers it; empty cancels).
    void setFileChooser(std::function<QString(const QString& directory)> chooser) { m_fileChooser = std::move(chooser); }

    QDialog* sourceChooserWindow() const { return m_sheet; }
    QLineEdit* filePathTextField() const { return m_filePathTextField; }
    QLineEdit* urlTextField() const { return m_urlTextField; }
    QPlainTextEdit* textView() const { return m_textView; }
    QButtonGroup* typeOfSource() const { return m_typeOfSource; }

    // The crawler shows one line: line breaks become spaces; nothing typed
    // gives the placeholder.
    static QString crawlerTextFromTypedText(const QString& text);

private:
    bool loadSheet();

    QPointer<QWidget> m_mainWindowForModal;
    QPointer<QDialog> m_sheet;
    QLineEdit* m_filePathTextField = nullptr;
    QLineEdit* m_urlTextField = nullptr;
    QPlainTextEdit* m_textView = nullptr;
    QButtonGroup* m_typeOfSource = nullptr;
    bool m_inEdit = false;
    std::shared_ptr<TSTextCrawlerElement> m_representedObject;
    bool m_isNew = false;
    std::function<QString(const QString&)> m_fileChooser;
};
