#pragma once

#include "TSSocialItem.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

class QMenu;
class QWidget;
class TSDisplaySlide;
class TSOAFetchedItem;
class TSTemplateDocument;
class TSObject;

// What the social-media connections and module ask of the application: the
// main view type, the slide editor, the error alert and the modal alerts.
// The application shell fills it in at start-up; tests fill in their own.
struct TSSocialMediaHost {
    std::function<void(int type)> setMainViewType;
    std::function<void(const std::shared_ptr<TSObject>& object)> editObject;
    std::function<void(const QString& message)> presentError;
    // A modal alert with one button.
    std::function<void(const QString& message, const QString& informative, const QString& button)> runAlert;
    static TSSocialMediaHost& shared();
};

// The sign-in window: shows a page and reports every address the page is
// about to go to; a handler answering true stops that navigation.
class TSSocialSignInWindow {
public:
    virtual ~TSSocialSignInWindow() = default;
    using RedirectHandler = std::function<bool(const QUrl& url)>;
    virtual void setRedirectHandler(RedirectHandler handler) = 0;
    // Centres the window, loads the page and brings the window to the front.
    virtual void beginWithURL(const QUrl& url) = 0;
    // Loads "about:blank" and hides the window.
    virtual void end() = 0;
    virtual bool isVisible() const = 0;
    virtual QWidget* window() = 0;
    using Factory = std::function<std::unique_ptr<TSSocialSignInWindow>()>;
    // The window kind of the program (the web view); none makes sign-in
    // report that no sign-in window is available.
    static void setFactory(Factory factory);
    static std::unique_ptr<TSSocialSignInWindow> make();
};

// Between one social-media service and the module: the template document and
// the slides made from it, the running transfers and picture fetches, the
// template menus and the sign-in window. Service subclasses override the
// service operations. Main thread only.
class TSSocialMediaConnection : public QObject {
    Q_OBJECT
public:
    using Items = QList<TSSocialItemPtr>;
    using ItemsCallback = std::function<void(const Items& items, const QString& error)>;

    TSSocialMediaConnection(QObject* parent = nullptr);
    ~TSSocialMediaConnection() override;

    static QString selectedTemplateUserDefaultsKey() { return QStringLiteral("TSSocialMediaSelectedTemplateIndex"); }
    virtual QString templateUserDefaultsKey() const { return selectedTemplateUserDefaultsKey(); }
    virtual QString className() const { return QStringLiteral("TSSocialMediaConnection"); }

    // The template document.
    std::shared_ptr<TSTemplateDocument> templateDoc() const { return m_templateDoc; }
    void setTemplateDoc(const std::shared_ptr<TSTemplateDocument>& document);
    // "SocialMedia.tiv6Template" in the user-data folder, tilde expanded.
    static QString templateFilePath();
    void loadDataFile();
    void openDocumentAtPath(const QString& path);
    void reloadTemplate();

    qint64 selectedTemplateSlideIndex() const { return m_selectedTemplateSlideIndex; }
    void setSelectedTemplateSlideIndex(qint64 index);
    // The slide menu of the template (caller owns it); null without a template.
    virtual QMenu* templateMenu(QWidget* parent = nullptr);
    virtual QMenu* alternateTemplateMenu(QWidget* parent = nullptr) { Q_UNUSED(parent); return nullptr; }
    // Menu actions carry their tag as data; tag -1 is "Edit Templates".
    void selectATemplateSlide(int tag);
    void editTemplate();
    // The image of a template slide in the menus: 80 wide, the output's
    // aspect ratio; a light-grey frame without a slide.
    static QImage thumbnailForSlide(const std::shared_ptr<TSDisplaySlide>& slide);

    // Slides.
    virtual std::shared_ptr<TSDisplaySlide> slideForItem(const TSSocialItemPtr& item, bool toSave);
    std::shared_ptr<TSDisplaySlide> slideForItems(const Items& items, qint64 index);
    static QString socialItemPropertyKeyForTemplateString(const QString& token);
    QUrl createImageDirectoryURLWithItem(const TSSocialItemPtr& item) const;
    // The text of a date on slides: short date, medium time, user's locale.
    static QString slideDateText(const QDateTime& date);

    // Transfers.
    using DataCompletion = std::function<void(const QByteArray& data, const QString& error)>;
    TSOAFetchedItem* fetchDataForURL(const QUrl& url, const QString& itemID, DataCompletion completion);
    void retrieveImageAtURL(const QUrl& url, std::function<void(const QImage&)> completion);
    // Starts a transfer kept in fetchedItems until it ends or is cancelled.
    TSOAFetchedItem* beginFetchedItem(TSOAFetchedItem* item);
    QList<TSOAFetchedItem*> fetchedItems() const;
    void cancelTransferWithID(const QString& itemID);
    void cancelAllTransfers();
    void cancelAllSearchTransfers();
    // Network answers are untrusted: bigger than this they are refused.
    static constexpr qint64 maximumJSONSize = 8 * 1024 * 1024;
    static QVariantMap dictionaryForJSONData(const QByteArray& data);

    // Search text.
    virtual QString cleanupSearchString(const QString& text) const;
    static QString percentEncodeReserved(const QString& text);

    // The sign-in window.
    void beginWebViewForURL(const QUrl& url);
    void endWebView();
    TSSocialSignInWindow* signInWindow();
    // Called with every address the sign-in page is about to go to; true
    // stops the navigation.
    virtual bool webViewWillRedirectToURL(const QUrl& url) { Q_UNUSED(url); return false; }

    // Service operations.
    virtual void loginLogout() {}
    virtual void searchForTerm(const QString& term, ItemsCallback completion) { Q_UNUSED(term); Q_UNUSED(completion); }
    virtual void startStreamWithKeywords(const QString& keywords) { Q_UNUSED(keywords); }
    virtual void stopStream();
    virtual bool isStreaming() const { return false; }
    virtual bool isLoggedIn() const { return false; }
    virtual QString screenName() const { return QString(); }
    QString loginButtonTitle() const;

    bool networkActivity() const { return m_networkActivity; }
    void setNetworkActivity(bool active);
    qint64 maxItems() const { return m_maxItems; }
    void setMaxItems(qint64 count) { m_maxItems = count; }
    ItemsCallback streamCallback() const { return m_streamCallback; }
    void setStreamCallback(ItemsCallback callback) { m_streamCallback = std::move(callback); }

signals:
    void templateDocChanged();
    void selectedTemplateSlideIndexChanged();
    void networkActivityChanged(bool active);
    // isLoggedIn, loginButtonTitle and screenName changed.
    void loginStateChanged();

protected:
    void fillSlide(const std::shared_ptr<TSDisplaySlide>& slide, const TSSocialItemPtr& item, bool toSave);
    std::shared_ptr<TSDisplaySlide> templateSlideCopy(qint64 index) const;
    // Copies a file unless the destination exists; false with message.
    static bool copyFileUnlessPresent(const QString& from, const QString& to, QString* message);
    void presentError(const QString& message) const;
    void runAlert(const QString& message, const QString& informative) const;
    qint64 m_maxItems = 0;
    ItemsCallback m_streamCallback;

private:
    std::shared_ptr<TSTemplateDocument> m_templateDoc;
    qint64 m_selectedTemplateSlideIndex = 0;
    bool m_networkActivity = false;
    bool m_indexLoaded = false;
    QList<QPointer<TSOAFetchedItem>> m_fetchedItems;
    std::unique_ptr<TSSocialSignInWindow> m_signInWindow;
    std::vector<std::function<void()>> m_cleanups;

protected:
    // Reads the selected index under the class's key (after construction).
    void loadSelectedIndex();
};

// The colour of hashtags and mentions in post texts.
QColor TSSocialHighlightColor();
// The regular expressions "#(\w+)" and then "@(\w+)": each match, with its sign.
QList<QPair<qsizetype, qsizetype>> TSSocialHighlightRanges(const QString& text);
