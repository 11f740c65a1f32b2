#pragma once

#include <functional>

#include <QUrl>
#include <QVariantMap>

#include "TSError.h"

class HelperManager;

// File operations that may need root: each tries the ordinary operation
// first and, only when that fails with a permission error, repeats it
// through the privileged helper (which is installed on first need). Any other
// failure is the caller's answer as it is.
class AuthenticatedFileOperations {
public:
    using Completion = std::function<void(const TSError& error)>;

    // manager defaults to HelperManager::shared(); it must outlive this.
    explicit AuthenticatedFileOperations(HelperManager* manager = nullptr);

    bool authenticatedRemoveItemAt(const QUrl& url, TSError* error = nullptr);
    bool authenticatedCopyItemAt(const QUrl& source, const QUrl& destination, TSError* error = nullptr);
    bool authenticatedMoveItemAt(const QUrl& source, const QUrl& destination, TSError* error = nullptr);
    bool authenticatedCreateDirectoryAt(const QUrl& url, bool withIntermediateDirectories, const QVariantMap& attributes,
                                        TSError* error = nullptr);
    bool authenticatedSetAttributes(const QVariantMap& attributes, const QUrl& url, TSError* error = nullptr);
    // Moves source to destination, replacing an item there. The replaced
    // item is set aside first and put back when the move fails.
    bool safeAuthenticatedMoveItemAt(const QUrl& source, const QUrl& destination, TSError* error = nullptr);

    // The same operations with a handler called exactly once.
    void authenticatedRemoveItemAt(const QUrl& url, Completion completion);
    void authenticatedCopyItemAt(const QUrl& source, const QUrl& destination, Completion completion);
    void authenticatedMoveItemAt(const QUrl& source, const QUrl& destination, Completion completion);
    void authenticatedCreateDirectoryAt(const QUrl& url, bool withIntermediateDirectories, const QVariantMap& attributes,
                                        Completion completion);
    void authenticatedSetAttributes(const QVariantMap& attributes, const QUrl& url, Completion completion);
    void safeAuthenticatedMoveItemAt(const QUrl& source, const QUrl& destination, Completion completion);

    // The maker's folder in the user's application-support folder
    // ($XDG_DATA_HOME/Tessmoor). Not created here.
    static QUrl applicationSupportFolderURL();

private:
    HelperManager& manager() const;
    HelperManager* m_manager;
};
