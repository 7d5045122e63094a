// The picture of a Korvane document in file managers: a sheet with a folded corner and the
// program's slope with its slip circle on it. Painted, so every size is sharp.
#pragma once

#include <QByteArray>
#include <QImage>

// The picture at `size` × `size` pixels, transparent around the sheet.
QImage DocumentIconImage(int size);
// The same picture as PNG bytes (empty if it cannot be encoded).
QByteArray DocumentIconPng(int size);
