#pragma once

#include <functional>
#include <optional>

#include "TSKeychain.h"

// A private session bus with a Secret Service (gnome-keyring) for the test
// process: started once, ended at exit. False when it cannot run here.
bool startPrivateKeychain();

// Runs a keychain call and waits for its answer; none when it does not come.
std::optional<TSKeychain::Status> waitForKeychain(const std::function<void(TSKeychain::Completion)>& call);
