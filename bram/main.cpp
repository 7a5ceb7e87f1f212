/*
 * Starts the word-start game: its traits, a factory for frmBram over the built-in table, and the
 * install dialogs.
 */
#include "builtin.h"
#include "frmbram.h"
#include "frmnodata.h"
#include "program.h"
#include "shell.h"

int main(int argc, char **argv)
{
    return vz::runProgram(
        vz::ProgramTraits::bram(), [](vz::Shell &shell) { return new vz::frmBram(shell, vz::builtInWordStartTable()); },
        vz::installDialogs, argc, argv);
}
