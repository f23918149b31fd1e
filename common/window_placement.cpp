#include "common/window_placement.h"

#include <algorithm>

namespace tallyrig {

QRect within_reach(const QRect& window, const QRect& area) {
    const QSize size = window.size().boundedTo(area.size());
    const int left =
        std::clamp(window.left(), area.left(), area.left() + area.width() - size.width());
    const int top =
        std::clamp(window.top(), area.top(), area.top() + area.height() - size.height());
    return {QPoint(left, top), size};
}

QRect first_place_within(std::initializer_list<QRect> places, const QRect& area) {
    for (const QRect& place : places) {
        if (area.contains(place)) {
            return place;
        }
    }
    return places.size() == 0 ? QRect() : within_reach(*places.begin(), area);
}

} // namespace tallyrig
