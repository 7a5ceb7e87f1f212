#pragma once

#include <QString>

namespace vz {

// The class folder the desk opens when it is given none and remembers none,
// or why it cannot open the one the installation names: the one place where
// that is decided.
struct DefaultFolder {
    QString folder;  // empty: none to open
    QString problem; // set: what the teacher is told instead
};
DefaultFolder defaultClassFolder();

// True when a folder holds a class: the settings file every program of the
// family opens first.
bool holdsClass(const QString &folder);

// Why this account may look at the class in folder but not change it, in
// plain words with how to get the right; empty when it may change it.
QString classChangeRefusal(const QString &folder);

} // namespace vz
