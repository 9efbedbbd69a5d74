#pragma once

#include "days/errors.h"

namespace norva {

// The session that a sync run or an account step began with is no longer the
// stored one: signed out, replaced by a log-in, or renewed by other work.
// What the work brought back belongs to nobody on this device now; it is
// dropped whole, and the work ends with this error.
class SessionSupersededError : public RecoverableError {
public:
    SessionSupersededError()
        : RecoverableError("The session this work began with is no longer signed in") {}
};

} // namespace norva
