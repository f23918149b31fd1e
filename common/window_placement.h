// Where a window opens: within the user's reach, and beside what it belongs to rather than
// over it. Rectangles are frames, title bar and borders included, in the coordinates of the
// area they must lie in (the screen, or the main window's workspace).
#pragma once

#include <QRect>
#include <initializer_list>

namespace tallyrig {

// The window moved the least distance that puts it wholly inside area, so its title bar and
// close box can be reached; one larger than the area is cut to the area's size.
QRect within_reach(const QRect& window, const QRect& area);

// The first of places that lies wholly inside area; when none does, the first brought within
// reach.
QRect first_place_within(std::initializer_list<QRect> places, const QRect& area);

} // namespace tallyrig
