#pragma once

#include "sharedfile.h"

namespace vz {

// The waits of the desk for the class folder's lock: the window stays
// painted, input waits until the write is done.
class DeskWaiter : public SteadyWaiter {
public:
    void pause(int ms) override;
};

} // namespace vz
