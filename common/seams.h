#pragma once

#include "requests.h"

#include <QString>

namespace vz {

class Common;

enum class MessageIcon { Warning, Information };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

// Everything the common module asks of the platform, so that tests can
// script the clock, chance, dialogs and the end of the program.
class Seams {
public:
    virtual ~Seams() = default;

    virtual float clock() = 0;  // local time, seconds since midnight
    virtual float random() = 0; // uniform in [0, 1)
    virtual void seedFromClock() {}
    virtual void idle() {} // one step of a pause: repaint, hold input
    virtual void handlePendingInput() {}
    virtual void setBusy(bool busy) { (void)busy; } // hourglass pointer
    virtual void resetPointer() {}

    virtual MessageAnswer message(MessageIcon icon, const QString &title, const QString &text,
                                  MessageButtons buttons) = 0;
    // The missing-data window, modal: the user's answer; with TryAgain a
    // folder the user typed is in use.
    virtual NoDataAnswer showNoData(Common &common, const NoDataRequest &request) = 0;
    // After a fatal error's message, or when the user quits: close the frame
    // (its close handler runs) and ask the program to end. It returns: the
    // callers see Common::ended() and unwind to the event loop, which stops.
    virtual void endProgram() = 0;
};

// Shows the hourglass for the life of the guard, on every path.
class BusyPointer {
public:
    explicit BusyPointer(Seams &seams) : m_seams(seams) { m_seams.setBusy(true); }
    ~BusyPointer() { m_seams.setBusy(false); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

private:
    Seams &m_seams;
};

} // namespace vz
