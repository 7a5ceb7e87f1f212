#include "frmnodata.h"
#include "program.h"
#include "shell.h"

int main(int argc, char **argv)
{
    return vz::runProgram(vz::ProgramTraits::tula(), nullptr, vz::installDialogs, argc, argv);
}
