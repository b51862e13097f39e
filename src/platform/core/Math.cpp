/*
 * Eases a value towards a target with a critically damped step, using a polynomial in place of the
 * exponential decay.
 */
#include "platform/core/Math.hpp"

namespace engine {

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Overshoot snaps to the target and zeroes velocity: going from 0 to 10, an output of 10.5
    // becomes 10.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = deltaTime > 0 ? (output - target) / deltaTime : 0.0f;
    }
    return output;
}

}  // namespace engine
