#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// One Hawk-Eye speed message. Every key is required, the nested ones too;
// other keys are ignored.
struct Response {
    struct Software {
        QString name;
        QString version;
    };
    struct Speed {
        float mph = 0; // miles per hour
        float kph = 0; // kilometres per hour
        float mps = 0; // metres per second
    };

    QString createdAtDateTime;
    QString updatedAtDateTime;
    QString uuid;
    QString message;
    float revision = 0;
    Software software;
    Speed speed;

    // The record of a message body; none, with error describing why, when a
    // key is missing, a value has the wrong JSON type or the body is no JSON.
    static std::optional<Response> decode(const QByteArray& body, QString* error = nullptr);
};
