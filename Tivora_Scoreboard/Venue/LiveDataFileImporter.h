#pragma once

#include <QObject>
#include <QSet>

#include <atomic>
#include <memory>
#include <optional>

#include "LiveDataImporter.h"

class MLBData;
class QNetworkAccessManager;
class TSDispatchQueue;

// The live data link's importer of game-statistics files: a local file or an
// http(s) address holding a Stat Crew game file or an MLB box score. Files are
// read and parsed on the importer's own queue, web addresses fetched by the
// main thread's network access; game data is made and changed on the main
// thread, with the undo registration of its document off meanwhile. XML is
// read without DTDs or entities, and documents above kMaximumDocumentSize are
// refused. A document of no known kind gets the "No Parser" alert, once per
// address.
class LiveDataFileImporter : public QObject, public LiveDataImporter {
    Q_OBJECT
public:
    static constexpr qint64 kMaximumDocumentSize = 32 * 1024 * 1024;
    static constexpr int kTransferTimeoutMs = 60000;

    explicit LiveDataFileImporter(QObject* parent = nullptr);
    ~LiveDataFileImporter() override;

    SportsDataType dataType() const override { return m_dataType.load(); }
    void importGameData(const QUrl& url, ImportCompletion completion) override;
    void updateGameData(const std::shared_ptr<GameData>& game, const QUrl& url,
                        UpdateCompletion completion) override;
    void parseFootballData(const QByteArray& data, const FootballCompletion& completion) override;
    // The kind of the document at url, as its raw value (0 also when it
    // cannot be read); completion runs on the main thread.
    void identify(const QUrl& url, std::function<void(int dataType)> completion);

    // Shows the "No Parser" alert (replaceable by tests); called on the main
    // thread, at most once per address and importer.
    std::function<void(const QString& message, const QString& informative)> noParserAlert;
    static void showNoParserAlert(const QString& message, const QString& informative);

    // The kind of a document by its elements: the last Stat Crew root or
    // "boxscore" in document order decides; unidentified when malformed.
    static SportsDataType identify(const QByteArray& document);

private:
    struct Parsed {
        SportsDataType type = SportsDataType::unidentified;
        std::shared_ptr<StatCrewGame> game;
        std::shared_ptr<MLBData> boxScore;
    };
    using ParsedCompletion = std::function<void(std::optional<Parsed> parsed)>;
    // Reads and parses url; parsed is absent when the document cannot be read.
    void readAndParse(const QUrl& url, ParsedCompletion completion, bool identifyOnly = false);
    static Parsed parseDocument(const QByteArray& document, const QString& path, bool identifyOnly);
    void alertNoParser(const QUrl& url);
    // Hands the result to the main thread, unless the importer is gone by then.
    void deliver(std::optional<Parsed> parsed, ParsedCompletion completion);

    std::atomic<SportsDataType> m_dataType{SportsDataType::unidentified};
    std::unique_ptr<TSDispatchQueue> m_queue;
    QNetworkAccessManager* m_network = nullptr;
    std::shared_ptr<bool> m_alive;
    QSet<QString> m_alerted;
};
