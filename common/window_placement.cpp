/*
 * Computes window frames against a bounding area. Each placement ends by clamping size and
 * position into the area. Candidates are tried in order, and a corner placement picks a side on
 * each axis before it is clamped. Frame margins come from the native window, and are empty when
 * there is none yet.
 */
#include "common/window_placement.h"

#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace tallyrig {

namespace {

// Where a window of length extent starts along one axis: after the anchor from after, else
// ending where the anchor starts at before, whichever stays between first and last.
int one_side(int after, int before, int extent, int first, int last) {
    // Example: after 100, before 80, extent 30, first 0, last 119 gives 129 > 119 and 50 >= 0, so
    // the window flips to 50. If neither side fits, after is kept and the clamp fixes it later.
    if (after + extent - 1 <= last || before - extent < first) {
        return after;
    }
    return before - extent;
}

} // namespace

QRect within_reach(const QRect& window, const QRect& area) {
    if (!area.isValid()) {
        return window;
    }
    // Shrinking first keeps the clamp's upper bound at or above its lower bound, which std::clamp
    // requires.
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
    // An empty list gives a null QRect.
    return places.size() == 0 ? QRect() : within_reach(*places.begin(), area);
}

QRect beside_corner(const QRect& anchor, const QSize& size, const QRect& area) {
    const int left =
        one_side(anchor.right() + 1, anchor.left(), size.width(), area.left(), area.right());
    const int top =
        one_side(anchor.bottom() + 1, anchor.top(), size.height(), area.top(), area.bottom());
    return within_reach(QRect(QPoint(left, top), size), area);
}

QMargins window_frame_margins(const QWidget& widget) {
    const QWindow* handle = widget.window()->windowHandle();
    return handle != nullptr ? handle->frameMargins() : QMargins();
}

} // namespace tallyrig
