#include "panel/caption_key.h"

#include "common/caption_colour.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>
#include <cmath>

namespace tallyrig {

namespace {

// Below this the caption is condensed instead of made smaller still.
constexpr int kSmallestPixelSize = 9;
// A plate reaches this far past its caption's letters and keeps this far inside the key's
// label area.
constexpr qreal kPlateMarginX = 2;
constexpr qreal kPlateMarginY = 2;
constexpr qreal kPlateInset = 1;
constexpr qreal kPlateRadius = 2;

} // namespace

bool caption_needs_plate(const QColor& caption, const QColor& face) {
    return contrast_ratio(caption, face) < kCaptionContrast;
}

QColor caption_plate(const QColor& caption) {
    // Dark enough for the lightest caption to read at its size, still of the caption's hue.
    return QColor::fromHsvF(caption.hsvHueF(), caption.hsvSaturationF(), 0.25);
}

CaptionKey::CaptionKey(QWidget* parent) : QPushButton(parent) {}

void CaptionKey::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    if (caption.isEmpty())
        return;

    const QColor colour = option.palette.color(QPalette::ButtonText);
    // A light caption cannot read on the light face, and no outline the keys' size leaves room
    // for keeps its letters open: it stands on a dark plate of its own hue instead. A disabled
    // key keeps the style's faint caption, which says it is disabled.
    const bool plated =
        isEnabled() && caption_needs_plate(colour, option.palette.color(QPalette::Button));

    // The style would clip a caption wider than the key; a smaller size, and past that a
    // narrower one, keeps every letter, and its plate, on the key.
    const qreal inset = plated ? kPlateInset + kPlateMarginX : 1;
    const QRectF room =
        QRectF(style()->subElementRect(QStyle::SE_PushButtonContents, &option, this))
            .adjusted(inset, 1, -inset, -1);
    QFont caption_font = font();
    int pixel_size = QFontInfo(caption_font).pixelSize();
    qreal advance = QFontMetricsF(caption_font).horizontalAdvance(caption);
    while (advance > room.width() && pixel_size > kSmallestPixelSize) {
        caption_font.setPixelSize(--pixel_size);
        advance = QFontMetricsF(caption_font).horizontalAdvance(caption);
    }
    const qreal squeeze = std::min<qreal>(1.0, room.width() / advance);
    const QFontMetricsF metrics(caption_font);
    // Centred as the style centres a caption, on a whole-pixel baseline so the strokes stay
    // sharp.
    const QPointF centre = room.center();
    const qreal baseline = std::round(centre.y() + (metrics.ascent() - metrics.descent()) / 2);

    if (plated) {
        // From the capitals' top, or the caption's, to the baseline, or the caption's foot; a
        // narrow caption, "-" or "(", stands on a square.
        const QRectF ink = metrics.tightBoundingRect(caption);
        const qreal top = baseline + std::min(-metrics.capHeight(), ink.top()) - kPlateMarginY;
        const qreal bottom = baseline + std::max<qreal>(0, ink.bottom()) + kPlateMarginY;
        const qreal half_width =
            std::max(advance * squeeze / 2 + kPlateMarginX, (bottom - top) / 2);
        // Whole pixels, so its edges are as sharp as the key's.
        const QRectF plate(QPointF(std::floor(centre.x() - half_width), std::floor(top)),
                           QPointF(std::ceil(centre.x() + half_width), std::ceil(bottom)));
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(caption_plate(colour));
        painter.drawRoundedRect(plate, kPlateRadius, kPlateRadius);
        painter.restore();
    }

    painter.setFont(caption_font);
    painter.setPen(colour);
    painter.translate(centre.x(), 0);
    painter.scale(squeeze, 1.0);
    painter.drawText(QPointF(-advance / 2, baseline), caption);
}

} // namespace tallyrig
