#include "data/secure_uuid_source.h"

#include "days/uuid_text.h"

#include <QRandomGenerator>
#include <array>

namespace norva {

std::string SecureUuidSource::newUuid() {
    // QRandomGenerator::system() reads the system's cryptographic source
    // (getrandom on Linux, BCryptGenRandom on Windows).
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    std::array<unsigned char, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<unsigned char>(words[i / 4] >> (8 * (i % 4)));
    }
    return uuidV4Text(bytes);
}

} // namespace norva
