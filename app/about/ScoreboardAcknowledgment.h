#pragma once

// The outside packages the program acknowledges, and the window that shows
// one package's licence text.

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

class QPlainTextEdit;

enum class ScoreboardAcknowledgment : int {
    Qt,
    FFmpeg,
    LibXML2,
    LibXSLT,
    LibPNG,
    LibJPEGTurbo,
    Zlib,
    LibLTC,
    RabbitMQC,
    Mstch,
    RtMidi,
    RtAudio,
    QtKeychain,
};

struct ScoreboardAcknowledgmentInfo {
    QString title;
    QString author;
    QString description;
    std::optional<QUrl> url;
    // The licence text in the bundle; absent when the bundle lacks the file.
    std::optional<QUrl> license;
};

namespace ScoreboardAcknowledgments {
// All cases, in declaration order.
QList<ScoreboardAcknowledgment> allCases();
// Built anew on every call.
ScoreboardAcknowledgmentInfo info(ScoreboardAcknowledgment acknowledgment);
// The resource name of the case's licence file ("<short name>_License").
QString licenseResourceName(ScoreboardAcknowledgment acknowledgment);
} // namespace ScoreboardAcknowledgments

// The licence text of one acknowledgment, in a window whose frame all such
// windows share ("3rdPartyLicenseWindow").
class LicenseWindowController : public QObject {
    Q_OBJECT
public:
    static inline const QString frameName = QStringLiteral("3rdPartyLicenseWindow");

    explicit LicenseWindowController(const ScoreboardAcknowledgmentInfo& info, QObject* parent = nullptr);
    ~LicenseWindowController() override;

    // Made on first call.
    QDialog* window();
    bool isWindowLoaded() const { return m_window; }
    QPlainTextEdit* textView() const { return m_textView; }
    std::optional<ScoreboardAcknowledgmentInfo> info() const { return m_info; }
    std::optional<QString> licenseText() const { return m_licenseText; }
    void setLicenseText(const std::optional<QString>& text);
    // Fills the text from the licence file.
    void loadLicenseText();

signals:
    void windowWillClose();

private:
    void showText();

    QPointer<QDialog> m_window;
    QPlainTextEdit* m_textView = nullptr;
    std::optional<ScoreboardAcknowledgmentInfo> m_info;
    std::optional<QString> m_licenseText;
};
