#pragma once

#include <QMutex>
#include <QString>

#include <memory>

class QProcess;
class QThread;
class FakeAuthorityObject;

// A polkit authority for tests: a private bus (its own dbus-daemon) that
// the process takes as its system bus, and on it an object that answers
// CheckAuthorization from a thread of its own, as the operator would in
// polkit's dialog. Start it before anything in the process uses the system
// bus.
class TSFakePolkitAuthority {
public:
    enum class Answer { Grant, Refuse, Dismiss };

    // The authority of the process, started once; null when no bus can run
    // here.
    static TSFakePolkitAuthority* start();
    ~TSFakePolkitAuthority();

    void setAnswer(Answer answer);
    int checks() const;
    // What the last check asked.
    QString lastActionId() const;
    QString lastSubjectKind() const;
    quint32 lastFlags() const;
    // The bus stays, without the authority on it.
    void withdraw();
    void endBus();

    // Used by the authority's object.
    struct State {
        mutable QMutex mutex;
        Answer answer = Answer::Refuse;
        int checks = 0;
        QString actionId;
        QString subjectKind;
        quint32 flags = 0;
    };

private:
    TSFakePolkitAuthority() = default;
    bool run();
    State m_state;
    std::unique_ptr<QProcess> m_bus;
    QThread* m_thread = nullptr;
    FakeAuthorityObject* m_object = nullptr;
};
