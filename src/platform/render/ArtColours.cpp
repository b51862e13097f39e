/*
 * Turns names into repeatable hashes, and hues or packed numbers into opaque colours, keeping no
 * state between calls.
 */
#include "platform/render/ArtColours.hpp"

#include <cmath>

namespace engine {

uint32_t NameHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        // The cast makes bytes above 127 hash alike whether char is signed or not.
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return h;
}

Color HueColor(float hue, float sat, float val) {
    // Two fmod steps bring negative hues into range: -30 becomes 330, then 5.5, which is sector 5
    // with f at 0.5.
    hue = std::fmod(std::fmod(hue, 360.0f) + 360.0f, 360.0f) / 60.0f;
    int i = static_cast<int>(hue);
    float f = hue - static_cast<float>(i);
    float p = val * (1 - sat), q = val * (1 - sat * f), t = val * (1 - sat * (1 - f));
    switch (i) {
        case 0:
            return {val, t, p, 1};
        case 1:
            return {q, val, p, 1};
        case 2:
            return {p, val, t, 1};
        case 3:
            return {p, q, val, 1};
        case 4:
            return {t, p, val, 1};
        default:
            return {val, p, q, 1};
    }
}

Color HexColor(uint32_t rgb) {
    return Color::FromBytes(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xff),
                            static_cast<int>(rgb & 0xff));
}

}  // namespace engine
