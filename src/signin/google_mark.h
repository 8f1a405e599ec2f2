#pragma once

#include <QWidget>

class QSvgRenderer;

namespace wexa {

// Google's mark on the Google door, 18 by 18 pixels. Without its image it
// draws a bold blue "G" in the same room.
class GoogleMark : public QWidget {
    Q_OBJECT

public:
    explicit GoogleMark(QWidget* parent = nullptr);
    // Draws this image instead of the shared one; nullptr draws the letter.
    GoogleMark(QSvgRenderer* image, QWidget* parent);

    // The mark from the application's resources, read once per run; nullptr
    // when it is missing or unreadable.
    static QSvgRenderer* sharedImage();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer* m_image;
};

} // namespace wexa
