#pragma once

#include <QDateTime>
#include <QImage>
#include <QLineEdit>
#include <QScrollArea>
#include <QTableWidget>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "TSLogOnce.h"
#include "TSNotificationCenter.h"
#include "TSObject.h"
#include "TSRowViews.h"

class QAction;
class QCheckBox;
class QDialog;
class QMenu;
class QToolButton;
class TSDisplaySlide;
class TSMessage;
class TSPresentationDocument;
class TSTemplateDocument;

// The application's one manager of slide templates: template documents in
// the default-template and user-template folders, opened once and kept, their
// slides handed out resized to the output, 80-point thumbnails, the chosen
// template slide per purpose in the user defaults, and the menus of
// templates. It also saves, edits, removes and exports templates and installs
// the shipped ones. Main thread, except the bundle writing of an export.
//
// Menu items carry their tag as data(); a template's submenu carries its
// file path in the property "templatePath" (the submenu's title is the
// template's name). A menu's kind (0 presentation, 1 Bible, 2 message, 6 to 8
// alternative slides) is its property "kind", set when a pop-up image view
// asks for it.
class TSTemplateController : public QObject, public TSPopUpImageViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QImage documentTemplateImage READ documentTemplateImage NOTIFY documentTemplateImageChanged)
public:
    // Posted on the main thread with "message" and "detail" when building the
    // menus met slide templates that could not be read (the window says it).
    static inline const QString unreadableTemplatesNotification = QStringLiteral("TSTemplateFilesUnreadableNotification");
    static TSTemplateController& sharedTemplateController();

    static constexpr qint64 NotFound = std::numeric_limits<qint64>::max();
    enum MenuOption { HeaderOption = 2, EditingOption = 4 };

    // The slides a template menu's item is applied to: the program registers
    // the slide editor's selected slides of its presentation document.
    struct RefactorTarget {
        std::shared_ptr<TSPresentationDocument> document;
        QList<std::shared_ptr<TSDisplaySlide>> slides;
    };
    using RefactorTargetProvider = std::function<RefactorTarget()>;
    static void setRefactorTargetProvider(RefactorTargetProvider provider);
    static RefactorTarget refactorTarget();

    // Folders and files.
    QString cachedDefaultDirectory();
    QString userTemplateDirectory() const;
    QString defaultTemplatePath();

    // Documents and slides.
    std::shared_ptr<TSTemplateDocument> _templateDocumentAtPath(const QString& path);
    std::shared_ptr<TSDisplaySlide> templateSlideInDocumentAtPath(const QString& path, qint64 index, const QSizeF& size);
    std::shared_ptr<TSDisplaySlide> templateSlideInDocumentAtPath(const QString& path, qint64 index);
    std::shared_ptr<TSDisplaySlide> templateSlideForMenuItem(QAction* item);
    std::shared_ptr<TSDisplaySlide> userDefaultTemplateSlide();
    // The slide at the size its template file was made at (*size; empty when
    // there is no such file), for an output that fits it as it fits the
    // scoreboard, rather than stretched to the output's shape.
    std::shared_ptr<TSDisplaySlide> templateSlideAtItsOwnSize(const QString& path, qint64 index, QSizeF* size);
    std::shared_ptr<TSDisplaySlide> userDefaultTemplateSlideAtItsOwnSize(QSizeF* size);
    std::shared_ptr<TSDisplaySlide> bibleTemplateSlide();
    std::shared_ptr<TSDisplaySlide> messageTemplateSlide();
    std::shared_ptr<TSDisplaySlide> blankSlide();
    std::shared_ptr<TSDisplaySlide> emptySlide() const;
    QImage thumbnailForSlide(const std::shared_ptr<TSDisplaySlide>& slide) const;
    void updateMessageTemplateWithMessage(const std::shared_ptr<TSMessage>& message);

    // The stored selections ({"filePath", "slideIndex"}).
    static QString selectionKeyForKind(int kind);
    QString storedPathForKind(int kind) const;
    qint64 storedIndexForKind(int kind) const;
    void storeSelection(const QString& key, const QString& path, qint64 index);
    void removeSelection(const QString& key);
    void storeAlternativeTemplate(int number, const QString& path, qint64 index); // 1 to 3
    void removeAlternativeTemplate(int number);                                   // 0 to 2

    // Menus.
    void generateAllMenus();
    QMenu* _menuWithTarget(QObject* target, const char* action, int options);
    QMenu* _menuWithAction(const char* action, int options) { return _menuWithTarget(this, action, options); }
    QMenu* contextualMenuForMultiScreenAlternativeTarget(QObject* target);
    void updateSelectedItemInContextualMenu();
    QMenu* menuForEvent(QMouseEvent* event, TSPopUpImageView* sender) override;
    void resetDefaults();
    QMenu* contextualMenu() const { return m_contextualMenu; }
    QMenu* contextualMenuForApplyNewTemplate() const { return m_contextualMenuForApplyNewTemplate; }
    QMenu* contextualMenuForNewSlide() const { return m_contextualMenuForNewSlide; }
    QMenu* contextualMenuForMultiScreenAlternative() const { return m_contextualMenuForMultiScreenAlternative; }
    QMenu* contextualMenuForNewFile() const { return m_contextualMenuForNewFile; }
    QAction* contextualMenuItem() const { return m_contextualMenuItem; }
    QStringList templatePaths() const { return m_templatePaths; }
    void setTemplatePaths(const QStringList& paths) { m_templatePaths = paths; }
    QVariantList templateListing() const { return m_templateListing; }
    void setTemplateListing(const QVariantList& listing);

    // The chosen template per purpose.
    QString documentTemplateName() const { return m_names.value(0); }
    QImage documentTemplateImage() const { return m_images.value(0); }
    QString bibleTemplateName() const { return m_names.value(1); }
    QImage bibleTemplateImage() const { return m_images.value(1); }
    QString messageTemplateName() const { return m_names.value(2); }
    QImage messageTemplateImage() const { return m_images.value(2); }
    QString alternativeSlideTemplateName(int number) const { return m_names.value(5 + number); }
    QImage alternativeSlideTemplateImage(int number) const { return m_images.value(5 + number); }

    // Saving, editing, removing (the window's and menus' actions).
    void saveAsTemplate(QAction* sender);
    void saveNewTemplateWithSlides(const QList<std::shared_ptr<TSDisplaySlide>>& slides, bool edit);
    void saveChangesToTemplateFromDocument(const std::shared_ptr<TSTemplateDocument>& document);
    void editTemplate(const QString& path);
    void removeTemplate(QAction* item);
    void selectTarget(int row);
    void endRenameSession(int tag);
    void refactorPreferencesMenuItemAction(QAction* item);

    // Export.
    void openExportWindow();
    void completeExport(int tag);
    void displayTemplateList(bool on);
    void _exportToTemplateBundleInBackgroundToPath(const QString& destination);
    bool _doTemplateExportToPath(const QString& destination, const QStringList& paths);
    // The running export, for whoever must wait for it.
    std::shared_future<void> exportFuture() const { return m_exportFuture; }

    // Installing the shipped templates: what is missing, and shipped files
    // cut short by an earlier failed install; "TSDefaultTempaltesInstalled"
    // is set only when every file is in place. False when a step failed.
    bool _installDefaultTemplates();
    // Once installed: only the shipped files that were cut short.
    bool mendDefaultTemplates();

    // The windows (made on first use).
    QDialog* saveTemplateWindow();
    QDialog* exportTemplateWindow();
    QTableWidget* templateTableView() const { return m_templateTableView; }
    QLineEdit* templateSaveTextField() const { return m_templateSaveTextField; }
    QTableWidget* exportTableView() const { return m_exportTableView; }
    QScrollArea* templateScrollView() const { return m_templateScrollView; }

signals:
    // The menus were rebuilt; menus handed out before are deleted soon.
    void menusChanged();
    void documentTemplateImageChanged();

public slots:
    void doAction();
    // Applies the template slide of the sending item to the target slides.
    void refactor();
    void createSlideWithTemplate() {}
    void updateTemplateSelection() { doAction(); }

private:
    bool installDefaultTemplates(bool missingToo);
    TSTemplateController();
    ~TSTemplateController() override;
    void ensureDefaultTemplateFile();
    void addDocumentItem(QMenu* menu, const QString& path, QObject* target, const char* action, bool editing);
    void _resetTemplateWithTag(int kind, const QString& name, const QImage& image, const QString& path, qint64 index);
    void setNameAndImage(int kind, const QString& name, const QImage& image);
    void observeOutputSize();
    void fillListingTable(QTableWidget* table, bool withPathColumn);
    void alert(QWidget* parent, const QString& message, const QString& informative = QString());

    std::map<QString, std::shared_ptr<TSTemplateDocument>> _documentsByPath;
    // Slide templates that could not be read, with the reason, and the time
    // stamp each was told for (a file is told again once it changes).
    std::map<QString, QString> _unreadableByPath;
    std::map<QString, QDateTime> _toldUnreadable;
    // Each unreadable file is logged once while it stays as it is (a start
    // asks for one several times), with its count when it is read or changes.
    struct FailedRead {
        QDateTime changed;
        TSLogOnce log;
    };
    std::map<QString, FailedRead> _failedReads;
    void noteUnreadableTemplate(const QString& path, const QString& reason);
    void tellUnreadableTemplates();
    QString m_cachedDefaultDirectory;
    QString m_cachedSupportFolder;
    std::shared_ptr<TSDisplaySlide> m_blankSlide;
    bool m_blankSlideLoaded = false;

    QPointer<QMenu> m_contextualMenu;
    QPointer<QMenu> m_contextualMenuForApplyNewTemplate;
    QPointer<QMenu> m_contextualMenuForNewSlide;
    QPointer<QMenu> m_contextualMenuForMultiScreenAlternative;
    QPointer<QMenu> m_contextualMenuForNewFile;
    QPointer<QAction> m_contextualMenuItem;
    QStringList m_templatePaths;
    QVariantList m_templateListing;
    mutable std::mutex m_listingMutex;
    QMap<int, QString> m_names;
    QMap<int, QImage> m_images;

    QPointer<QDialog> m_saveTemplateWindow;
    QPointer<QDialog> m_exportTemplateWindow;
    QPointer<QTableWidget> m_templateTableView;
    QPointer<QTableWidget> m_exportTableView;
    QPointer<QLineEdit> m_templateSaveTextField;
    QPointer<QScrollArea> m_templateScrollView;
    QPointer<QToolButton> m_disclosure;
    QList<std::shared_ptr<TSDisplaySlide>> m_slidesToSave;
    bool m_saveWindowClosed = false;
    std::shared_future<void> m_exportFuture;

    std::vector<TSNotificationToken> m_notifications;
    std::vector<TSObservation> m_observations;
};
