// A key of the front panel. Its caption, in any of the key table's colours, reads as letters on
// the light key face, a light caption on a dark plate of its own hue; any caption the key
// editor allows fits inside the key.
#pragma once

#include <QColor>
#include <QPushButton>

namespace tallyrig {

// Captions read at their size from this contrast with what they stand on.
inline constexpr double kCaptionContrast = 3.0;

// Whether a caption of this colour stands on a plate of its own rather than on the face.
bool caption_needs_plate(const QColor& caption, const QColor& face);
// The plate such a caption stands on.
QColor caption_plate(const QColor& caption);

class CaptionKey : public QPushButton {
    Q_OBJECT

public:
    explicit CaptionKey(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tallyrig
