// The small pictures beside the load and anchor tables that explain how their angle columns are
// measured. Drawn on demand, `side` pixels square, on a transparent background.
#pragma once

#include <QPixmap>

// A point load's arrow pointing at its point of action, the +x direction from that point, and
// the angle the table shows: counter-clockwise from +x to the line from the point back towards
// the arrow's tail.
QPixmap LoadAngleIcon(int side);
// An anchor going down into the slope from its head, and its angle counter-clockwise from the
// +x direction at the head.
QPixmap AnchorAngleIcon(int side);
