#pragma once

#include <QString>

// Qt WebEngine is linked only by a module of the program's own
// (libtivora-scoreboard-web.so, beside the engine library), opened on first
// use: the web-page elements' views and the social sign-in window come from
// it, so that a start that shows neither loads no browser.
namespace TSWebModule {

// Before the QApplication: the attribute the browser needs of it.
void prepareApplication();
// Registers the module's makers for the web-page elements and the sign-in
// window; the first one asked for opens the module. Without the module both
// make nothing (pages never load, no sign-in window).
void install();
// Why no web view can be made here (the browser refuses to run as root with
// its sandbox, and would end the program); empty when one can.
QString refusalReason();

} // namespace TSWebModule
