#pragma once

#include <QIcon>
#include <QLabel>
#include <QString>

// An image view that shows one of the system's named images (the status
// lights "NSImageNameStatusAvailable", "NSImageNameStatusUnavailable",
// "NSImageNameStatusPartiallyAvailable", "NSImageNameStatusNone", and
// "NSImageNameCaution"), scaled proportionally to its size, and remembers the
// name it shows.
class VenueImageView : public QLabel {
    Q_OBJECT
public:
    explicit VenueImageView(QWidget* parent = nullptr);

    // An empty name shows no image.
    void setImageName(const QString& name);
    QString imageName() const { return m_imageName; }

    // The named image; a null icon for an unknown name.
    static QIcon namedImage(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_imageName;
};
