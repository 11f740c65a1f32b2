#pragma once

#include "LiveDataImporter.h"

#include <memory>

class MLBDataImporter;

// The live data link's MLB source: the stats-service client's live feed,
// applied to baseball game data on the main thread.
class MLBLiveFeedImporter : public LiveFeedImporter {
public:
    MLBLiveFeedImporter();
    ~MLBLiveFeedImporter() override;

    MLBDataImporter* dataImporter() const { return m_importer.get(); }

    void fetchLiveFeed(const QString& gamePk, FeedCompletion completion, FeedFailure failure) override;
    bool isBaseballGameData(const std::shared_ptr<GameData>& game) const override;
    std::shared_ptr<GameData> makeBaseballGameData() const override;
    void updateWithGamePack(const std::shared_ptr<GameData>& game, const MLB::GamePack& pack) override;

private:
    std::unique_ptr<MLBDataImporter> m_importer;
};
