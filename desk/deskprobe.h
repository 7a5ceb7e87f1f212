#pragma once

namespace vz {

class DeskWindow;

// With VZ_END_WHEN_SHOWN set, the desk prints what its window shows once
// it is up (the title, the class folder, the children, or why nothing is
// open), answers a question it asks with Cancel, and ends: how a check of
// an installed copy starts it on a screen nobody sees.
void endWhenShownWhenAsked(DeskWindow &desk);

} // namespace vz
