#pragma once

#include "engine/binary_messenger.h"
#include "engine/method_codec.h"

#include <QCoroTask>
#include <functional>
#include <string>

namespace norva::engine {

// Named method calls over a messenger with the standard method codec.
class MethodChannel {
public:
    using Handler = std::function<QCoro::Task<MethodResult>(MethodCall)>;

    MethodChannel(BinaryMessenger& messenger, std::string name)
        : m_messenger(messenger)
        , m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }

    // The other side's answer; "not implemented" when nobody handles the
    // channel or the method.
    QCoro::Task<MethodResult> invoke(std::string method, EncodableValue arguments = {});

    // Answers calls from the other side; an empty handler removes it.
    void setMethodCallHandler(Handler handler);

private:
    BinaryMessenger& m_messenger;
    std::string m_name;
};

} // namespace norva::engine
