#pragma once

#include <QImage>
#include <QStringList>

namespace vz::art {

class SpriteLibrary;

// Every sprite, and every pose of every figure, in labelled cells on one
// sheet; only: restrict to these sprite names (empty: all).
QImage contactSheet(const SpriteLibrary &library, const QStringList &only = {});

} // namespace vz::art
