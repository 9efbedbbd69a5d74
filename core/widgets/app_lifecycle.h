#pragma once

namespace norva {

// Where the application stands towards the user: in front and taking input
// (resumed), or one of the ways of being away.
enum class AppLifecycleState { resumed, inactive, paused, hidden, detached };

} // namespace norva
