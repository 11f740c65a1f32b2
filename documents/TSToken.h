#pragma once

#include "TSCoding.h"
#include "TSObject.h"
#include "TSXMLSerializing.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>

// One named placeholder of a message, with an optional value (for a clock
// token, the time format it is shown in). Its text form, the token text, is
// "${", the name, optionally ": " and the value, then "}". Tokens have no
// equality of their own: lists compare them by identity.
class TSToken : public TSObject, public TSXMLSerializing, public TSCoding, public std::enable_shared_from_this<TSToken> {
    TS_OBJECT(TSToken, TSObject)
public:
    TSToken() = default;
    TSToken(const QString& name, std::optional<QString> value) : m_name(name), m_value(std::move(value)) {}
    ~TSToken() override;

    static std::shared_ptr<TSToken> tokenWithName(const QString& name);
    static std::shared_ptr<TSToken> tokenWithName(const QString& name, const QString& value);
    // Parses token text; the text must be token text (isToken).
    static std::shared_ptr<TSToken> initWithStorage(const QString& text);
    // Longer than 3 characters, beginning with "${" and ending with "}".
    static bool isToken(const QString& text);

    QString name() const;
    void setName(const QString& name);
    // No value is distinct from the empty value.
    std::optional<QString> value() const;
    void setValue(const std::optional<QString>& value);

    // The name, or name, ": " and the value.
    QString tokenDisplayString() const;
    // The token text: "${" + display string + "}".
    QString tokenEditingString() const;
    QString description() const { return tokenEditingString(); }
    // 0: drawn as a token bubble (plain strings answer 1).
    int tokenStyle() const { return 0; }

    // Archiving keeps the name only.
    QString classNameForCoder() const override { return QStringLiteral("TSToken"); }
    void encodeWithCoder(TSKeyedArchiver& coder) const override;
    bool initWithCoder(TSKeyedUnarchiver& coder) override;
    static void registerCoderClass();

    QString tsXMLClassName() const override { return QStringLiteral("TSToken"); }
    TSXMLElement tsXMLElement() const override;
    void deserializeWithTSXMLNode(const TSXMLNode& node) override;
    static std::shared_ptr<TSToken> initWithTSXMLNode(const TSXMLNode& node);
    static TSXMLElement tsXMLSchemaElementDefinition();
    static TSXMLElement tsXMLSchemaTypeDefinition();
    static void registerXMLClass();

private:
    static void registerKeys(TSKeyRegistrar<TSToken>& keys);
    mutable std::mutex m_lock;
    QString m_name;
    std::optional<QString> m_value;
};

// The token questions plain strings answer, so that lists mixing strings and
// tokens are handled alike.
inline int tokenStyle(const QString&) { return 1; }
inline QString tokenEditingString(const QString& text) { return text; }
inline QString tokenDisplayString(const QString& text) { return text; }
