#pragma once

#include <QString>

#include <functional>

// Asks the system to confirm an administrator before a protected operation
// (the preferences window, the sport screens' protected actions) when the
// user default "RequireUserAuthentication" is on. A confirmation is
// remembered for the process for 600 s from the moment it was given.
//
// The question goes to polkit (CheckAuthorization on the system bus) for
// the application's own action, whose policy asks for an administrator every
// time ("auth_admin"); polkit's agent shows the dialog. Without a system bus
// or polkit the answer is false and the reason is logged. The switch is a
// plain user default: this is a convenience gate, not access control.
class TSAuthorizeAccess {
public:
    static bool authorizeAccess();

    static QString actionIdentifier() { return QStringLiteral("com.tessmoor.TivoraScoreboard.authorize-access"); }
    static constexpr qint64 rememberedMilliseconds = 600 * 1000;
    // How long polkit may take to answer (the operator types a password).
    static constexpr int answerTimeoutMs = 5 * 60 * 1000;

    // The clock the remembered confirmation is measured with, in
    // milliseconds (a monotonic clock unless set; tests set their own).
    static void setClock(std::function<qint64()> clock);
    // Forgets a remembered confirmation.
    static void forgetConfirmation();
};
