#pragma once

// The entry points of the web module, looked up by name once it is open.
class TSSocialSignInWindow;
class TSWebPageSnapshotter;
class TSWebPageSnapshotterClient;

#define TS_WEB_MODULE_FILE "libtivora-scoreboard-web.so"
#define TS_WEB_MODULE_MAKE_SNAPSHOTTER "tsWebModuleMakeSnapshotter"
#define TS_WEB_MODULE_MAKE_SIGN_IN_WINDOW "tsWebModuleMakeSignInWindow"

// A new off-screen web view for a web-page element; the caller owns it.
using TSWebModuleMakeSnapshotter = TSWebPageSnapshotter* (*)(TSWebPageSnapshotterClient* client);
// A new sign-in window; the caller owns it.
using TSWebModuleMakeSignInWindow = TSSocialSignInWindow* (*)();
