#pragma once

namespace vz {

class Shell;

// With VZ_END_ON_TITLE_PAGE set, the program prints which story's title page
// it shows once it gets there, and ends by File > Exit (its session goes to
// the log as usual): how a check of an installed copy starts the programs
// on a screen nobody sees.
void endOnTitlePageWhenAsked(Shell &shell);

} // namespace vz
