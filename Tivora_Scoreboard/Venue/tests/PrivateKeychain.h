#pragma once

// A private session bus with a Secret Service (gnome-keyring) for the test
// process, started once; false when either cannot be started.
bool startPrivateKeychain();
