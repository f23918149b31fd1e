// Where a window opens: within the user's reach, and beside what it belongs to rather than
// over it. Rectangles are frames, title bar and borders included, in the coordinates of the
// area they must lie in (the screen, or the main window's workspace).
#pragma once

#include <QMargins>
#include <QRect>
#include <initializer_list>

class QWidget;

namespace tallyrig {

// The window moved the least distance that puts it wholly inside area, so its title bar and
// close box can be reached; one larger than the area is cut to the area's size.
QRect within_reach(const QRect& window, const QRect& area);

// The first of places that lies wholly inside area; when none does, the first brought within
// reach.
QRect first_place_within(std::initializer_list<QRect> places, const QRect& area);

// A window of size opened at anchor's bottom right corner, like a context menu: along each
// axis it turns to the anchor's other side where the area ends first, and then lies within
// reach.
QRect beside_corner(const QRect& anchor, const QSize& size, const QRect& area);

// The title bar and borders the desktop gives the window that widget lies in: what a new
// window of the program will get, before it has been shown and decorated itself.
QMargins window_frame_margins(const QWidget& widget);

} // namespace tallyrig
