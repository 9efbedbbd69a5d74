#pragma once

#include <QString>

namespace norva::mini::desktop {

// Sends one request line to whoever listens on the local socket `name`;
// whether someone took it.
bool sendLocalRequest(const QString& name, const char* request);

} // namespace norva::mini::desktop
