/*
 * Passes feed requests on to the MLB data importer and applies game packs to baseball game data.
 * Games arrive as the base type and are narrowed by a dynamic cast, so null or another kind of
 * game fails the check and is left unchanged by an update.
 */
#include "MLBLiveFeedImporter.h"

#include "BaseballData.h"
#include "MLBDataImporter.h"
#include "TSDocument.h"
#include "TSUndoManager.h"

MLBLiveFeedImporter::MLBLiveFeedImporter() : m_importer(std::make_unique<MLBDataImporter>()) {}
MLBLiveFeedImporter::~MLBLiveFeedImporter() = default;

void MLBLiveFeedImporter::fetchLiveFeed(const QString& gamePk, FeedCompletion completion, FeedFailure failure)
{
    m_importer->fetchLiveFeed(gamePk, std::move(completion), std::move(failure));
}

bool MLBLiveFeedImporter::isBaseballGameData(const std::shared_ptr<GameData>& game) const
{
    return std::dynamic_pointer_cast<BaseballGameData>(game) != nullptr;
}

std::shared_ptr<GameData> MLBLiveFeedImporter::makeBaseballGameData() const
{
    return std::make_shared<BaseballGameData>();
}

void MLBLiveFeedImporter::updateWithGamePack(const std::shared_ptr<GameData>& game, const MLB::GamePack& pack)
{
    auto baseball = std::dynamic_pointer_cast<BaseballGameData>(game);
    if (!baseball)
        return;
    // Polled updates stay out of the document's undo history.
    TSUndoManager* undo = nullptr;
    if (const std::shared_ptr<TSDocument> document = baseball->document())
        undo = document->undoManager();
    if (undo)
        undo->disableUndoRegistration();
    baseball->updateWithGamePack(pack);
    // Document and undo manager are looked up again because the update may have changed them;
    // registration is enabled only on the manager it was disabled on, which keeps the calls
    // paired.
    if (const std::shared_ptr<TSDocument> document = baseball->document())
        if (TSUndoManager* again = document->undoManager(); again && again == undo)
            again->enableUndoRegistration();
}
