/*
 * Holds the two programs' trait sets. Each is a function-local static, built on its first call and
 * returned by reference, and its braced values follow the member order of ProgramTraits.
 */
#include "program.h"

#include "settings.h"

namespace vz {

const ProgramTraits &ProgramTraits::bram()
{
    static const ProgramTraits t{QStringLiteral("Blendwise"),
                                 QStringLiteral("frmBramBig"),
                                 UserSettings::BramSlot,
                                 20.0f,
                                 20.0f,
                                 true,
                                 QStringLiteral("   Blendwise"),
                                 1};
    return t;
}

const ProgramTraits &ProgramTraits::tula()
{
    // The Sentences log label is padded on both sides, and minutesForm 0 selects "mins".
    static const ProgramTraits t{QStringLiteral("Sentences"),
                                 QStringLiteral("frmTulaBig"),
                                 UserSettings::TulaSlot,
                                 10.0f,
                                 2.0f,
                                 false,
                                 QStringLiteral("   Sentences    "),
                                 0};
    return t;
}

} // namespace vz
