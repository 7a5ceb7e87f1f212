#pragma once

#include <QString>

namespace vz {

// The class folder the desk opens when it is given none and remembers none:
// the one place where that is decided.
QString defaultClassFolder();

// True when a folder holds a class: the settings file every program of the
// family opens first.
bool holdsClass(const QString &folder);

} // namespace vz
