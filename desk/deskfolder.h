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

// The data folder the games use for a class whose settings name none: the
// one the installed configuration names with this class folder (the games
// take it without asking and keep nothing of it in the class). Empty when
// the configuration names no such pair.
struct ConfiguredData {
    QString folder;
    QString configFile; // where the teacher is told it comes from
};
ConfiguredData configuredDataFolder(const QString &classFolder);

// True when a folder holds a class: the settings file every program of the
// family opens first.
bool holdsClass(const QString &folder);

// Why this account may look at the class in folder but not change it, in
// plain words with how to get the right; empty when it may change it.
QString classChangeRefusal(const QString &folder);

} // namespace vz
