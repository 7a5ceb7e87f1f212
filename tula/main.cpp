#include "builtin.h"
#include "frmnodata.h"
#include "frmtula.h"
#include "program.h"
#include "shell.h"

int main(int argc, char **argv)
{
    // Remembered for the whole run, whichever story is open.
    static vz::SentenceMemory memory;
    return vz::runProgram(
        vz::ProgramTraits::tula(),
        [](vz::Shell &shell) { return new vz::frmTula(shell, vz::builtInSentenceTable(), memory); }, vz::installDialogs,
        argc, argv);
}
